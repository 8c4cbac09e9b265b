/*
 * Reads and writes the integer and text settings of one INI file through QSettings, each value
 * addressed as "section/key". Reads sync first, so writes by another object on the same file are
 * seen. Writes sync at once and throw data::Error naming the file when the file, or the folder it
 * would be created in, is not writable.
 */
#include "IniFile.h"

#include "Error.h"

#include <QDir>
#include <QFileInfo>

IniFile::IniFile(const QString &path)
    : m_path(path)
    , m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
}

IniFile::~IniFile() = default;

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    m_settings->sync();
    const QVariant value = m_settings->value(section + QLatin1Char('/') + key);
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    // Trimmed first: " 12 " reads as 12, while "12a" or an empty value gives defaultValue.
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    m_settings->sync();
    const QVariant value = m_settings->value(section + QLatin1Char('/') + key);
    return value.isValid() ? value.toString() : defaultValue;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    write(section, key, value);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    write(section, key, value);
}

void IniFile::write(const QString &section, const QString &key, const QVariant &value)
{
    const QFileInfo file(m_path);
    // QSettings does not report a file it could not replace until it syncs,
    // and then silently; test the way there first.
    const bool writable = file.exists() ? file.isWritable() : QFileInfo(file.absolutePath()).isWritable();
    if (writable) {
        m_settings->setValue(section + QLatin1Char('/') + key, value);
        m_settings->sync();
    }
    // The sync may still fail after the test passed, which QSettings shows only in its status.
    if (!writable || m_settings->status() == QSettings::AccessError)
        throw data::Error(QStringLiteral("无法写入设置文件“%1”。").arg(QDir::toNativeSeparators(m_path)));
}
