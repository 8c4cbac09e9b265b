#pragma once

#include <QFrame>
#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;

namespace data {
class DataSource;
}

// The line under a list: how many rows it shows and, while a search narrows
// it, by what ("已筛选：公司名称 像 科技 — 50 条"), with "复位" beside it, so
// that a narrowed list never passes for the whole one.
class ListStatus : public QFrame
{
    Q_OBJECT
public:
    explicit ListStatus(data::DataSource *source, QWidget *parent = nullptr);

    // What "复位" does: the list's own reset (every row again).
    void setResetAction(std::function<void()> reset);

    QString text() const;
    QPushButton *resetButton() const { return m_reset; }

private:
    void attach();
    void refresh();

    QPointer<data::DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    QLabel *m_text;
    QPushButton *m_reset;
    std::function<void()> m_resetAction;
};
