/*
 * Shows a list's row count under it, or the active narrowing text with the count, plus a reset
 * button that appears only while the list is narrowed and a reset action is set. attach() follows
 * the data source's current dataset and re-subscribes refresh() to its reset, row and narrowing
 * signals.
 */
#include "ListStatus.h"

#include "Dataset.h"
#include "Guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using data::Dataset;

ListStatus::ListStatus(data::DataSource *source, QWidget *parent)
    : QFrame(parent)
    , m_source(source)
    , m_text(new QLabel(this))
    , m_reset(new QPushButton(QStringLiteral("复位"), this))
{
    setObjectName(QStringLiteral("listStatus"));
    setFrameShape(QFrame::StyledPanel);
    m_reset->setToolTip(QStringLiteral("重新读取数据库记录(还原搜索后的数据显示)"));
    // Kept from becoming a dialog's default button and from taking focus, so Enter and keyboard
    // focus stay with the list.
    m_reset->setAutoDefault(false);
    m_reset->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 1, 6, 1);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_reset);
    connect(m_reset, &QPushButton::clicked, this, [this] {
        if (m_resetAction)
            guarded(m_resetAction);
    });
    if (source)
        connect(source, &data::DataSource::datasetChanged, this, &ListStatus::attach);
    attach();
}

void ListStatus::setResetAction(std::function<void()> reset)
{
    m_resetAction = std::move(reset);
    refresh();
}

QString ListStatus::text() const
{
    return m_text->text();
}

void ListStatus::attach()
{
    // Connections to the previous dataset are dropped first, so a replaced dataset no longer
    // triggers refresh().
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (Dataset *d = m_source ? m_source->dataset() : nullptr) {
        m_connections << connect(d, &Dataset::reset, this, &ListStatus::refresh)
                      << connect(d, &Dataset::rowInserted, this, &ListStatus::refresh)
                      << connect(d, &Dataset::rowRemoved, this, &ListStatus::refresh)
                      << connect(d, &Dataset::narrowingChanged, this, &ListStatus::refresh);
    }
    refresh();
}

void ListStatus::refresh()
{
    Dataset *d = m_source ? m_source->dataset() : nullptr;
    // A missing or inactive dataset counts as 0 rows.
    const int rows = d && d->isActive() ? d->recordCount() : 0;
    const QString narrowing = d ? d->narrowing() : QString();
    if (narrowing.isEmpty())
        m_text->setText(QStringLiteral("共 %1 条").arg(rows));
    else
        m_text->setText(QStringLiteral("已筛选：%1 — %2 条").arg(narrowing).arg(rows));
    // Hidden without a reset action even when narrowed, which is why setResetAction() refreshes.
    m_reset->setVisible(!narrowing.isEmpty() && m_resetAction);
}
