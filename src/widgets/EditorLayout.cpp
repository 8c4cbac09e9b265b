/*
 * Lays out record-editor forms on a QGridLayout set on the given widget: captions go in columns 0
 * and 2, boxes in columns 1 and 3, or one box spans columns 1 to 3. Each pair or wide call fills
 * the row at m_row and then moves to the next, so rows appear in call order. editorButtonRow
 * builds the separate button row.
 */
#include "EditorLayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

EditorGrid::EditorGrid(QWidget *box)
    : m_box(box)
    , m_grid(new QGridLayout(box))
{
}

void EditorGrid::addCaption(const QString &caption, int column, Qt::Alignment alignment)
{
    // An empty caption adds no label and leaves its column's cell empty.
    if (caption.isEmpty())
        return;
    auto *label = new QLabel(caption, m_box);
    label->setAlignment(alignment);
    // The cell is aligned to the top only when the caption asks for it, so a caption beside a tall
    // box can sit at its top. Otherwise the label fills the cell, and its own alignment places the
    // text.
    m_grid->addWidget(label, m_row, column, alignment.testFlag(Qt::AlignTop) ? Qt::AlignTop : Qt::Alignment());
}

void EditorGrid::pair(const QString &leftCaption, QWidget *left, const QString &rightCaption, QWidget *right)
{
    addCaption(leftCaption, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(left, m_row, 1);
    if (right) {
        addCaption(rightCaption, 2, Qt::AlignRight | Qt::AlignVCenter);
        m_grid->addWidget(right, m_row, 3);
    }
    ++m_row;
}

void EditorGrid::pair(const QString &leftCaption, QLayout *left, const QString &rightCaption, QWidget *right)
{
    addCaption(leftCaption, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addLayout(left, m_row, 1);
    addCaption(rightCaption, 2, Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(right, m_row, 3);
    ++m_row;
}

void EditorGrid::wide(const QString &caption, QWidget *widget, Qt::Alignment captionAlignment)
{
    addCaption(caption, 0, captionAlignment);
    // One row high and three columns wide, so the box covers columns 1, 2 and 3.
    m_grid->addWidget(widget, m_row, 1, 1, 3);
    ++m_row;
}

void EditorGrid::wide(const QString &caption, QLayout *layout)
{
    addCaption(caption, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addLayout(layout, m_row, 1, 1, 3);
    ++m_row;
}

QHBoxLayout *editorButtonRow(QWidget *navigator, const QList<QPushButton *> &buttons)
{
    auto *row = new QHBoxLayout;
    if (navigator)
        row->addWidget(navigator);
    // The stretch pushes the buttons to the right whether or not a navigator sits at the left.
    row->addStretch();
    for (QPushButton *b : buttons) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    return row;
}
