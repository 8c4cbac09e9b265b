#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QXmlStreamReader>

#include <utility>

// What the cells of a worksheet refer to: the workbook's shared strings and
// the number formats of its cell styles, and how a cell's value reads as text.

// The shared strings, kept as one text with the end of each: a workbook of
// many rows has hundreds of thousands of them. Parsed as the part's XML
// comes in, block by block.
class SharedStrings
{
public:
    void feed(QByteArrayView block);
    // The part has ended.
    void finish();

    QString at(qsizetype index) const;

private:
    QString m_text;
    QList<qsizetype> m_ends; // of each string in m_text
    QXmlStreamReader m_reader;
    bool m_collecting = false;
    bool m_phonetic = false; // the reading aid of East Asian text is not the text
};

enum class NumberKind { Plain, Date, Time, DateTime };

// The kind of number of each cell style, by its index.
QList<NumberKind> styleKinds(const QByteArray &xml);

// A number cell's value as a person would type it or see it under its style.
QString numberAs(NumberKind kind, const QString &raw);

// "BC12" -> (row 11, column 54), both from 0; (-1, -1) when it is no reference.
std::pair<int, int> cellPosition(QStringView reference);
