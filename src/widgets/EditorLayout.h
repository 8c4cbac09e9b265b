#pragma once

#include <QList>
#include <QString>

class QGridLayout;
class QHBoxLayout;
class QLayout;
class QPushButton;
class QWidget;

// The captions and boxes of a record editor, row by row: one or two boxes a
// row, each after its right-aligned caption, or one box across the row.
class EditorGrid
{
public:
    explicit EditorGrid(QWidget *box);

    // `right` may come without a caption (a check box beside its box).
    void pair(const QString &leftCaption, QWidget *left, const QString &rightCaption = QString(),
              QWidget *right = nullptr);
    // Boxes side by side under one caption (a date and a time).
    void pair(const QString &leftCaption, QLayout *left, const QString &rightCaption, QWidget *right);
    void wide(const QString &caption, QWidget *widget,
              Qt::Alignment captionAlignment = Qt::AlignRight | Qt::AlignVCenter);
    void wide(const QString &caption, QLayout *layout);

    QGridLayout *layout() const { return m_grid; }

private:
    void addCaption(const QString &caption, int column, Qt::Alignment alignment);

    QWidget *m_box;
    QGridLayout *m_grid;
    int m_row = 0;
};

// The row under a record editor's boxes: the navigator at the left (or
// nothing), the buttons at the right; the buttons never take Enter for themselves.
QHBoxLayout *editorButtonRow(QWidget *navigator, const QList<QPushButton *> &buttons);
