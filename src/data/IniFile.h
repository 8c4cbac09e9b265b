#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// An INI file read and written through at every access, so that two objects
// on the same file see each other's writes. The settings are integers; the
// program's own memory (the last folder of a file dialog) is text.
class IniFile
{
public:
    explicit IniFile(const QString &path);
    ~IniFile();

    QString path() const { return m_path; }
    // A missing file, section or key, or a value that is not a whole number, reads as `defaultValue`.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Throws data::Error naming the file when it cannot be written.
    void writeInteger(const QString &section, const QString &key, int value);
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    void writeString(const QString &section, const QString &key, const QString &value);

private:
    void write(const QString &section, const QString &key, const QVariant &value);

    QString m_path;
    std::unique_ptr<QSettings> m_settings;
};
