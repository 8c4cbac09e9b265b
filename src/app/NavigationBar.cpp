/*
 * Builds a scrollable column of collapsible groups. NavigationBar stacks NavigationGroup widgets
 * above a trailing stretch, and each group has a header button that shows or hides a body of flat,
 * link-like buttons. These come in two kinds: addCommand makes one that mirrors a QAction and
 * triggers it, while addEntry makes one that carries an integer tag and reports clicks through
 * entryClicked. Only entry buttons are tracked, so clearEntries can rebuild a group's entries
 * while its command buttons stay.
 */
#include "NavigationBar.h"

#include <QAction>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

// An entry of the bar. A caption longer than the bar is wide ends in "…"
// (a long company name in the agenda); its text stays whole for whoever reads it.
class NavigationEntry : public QPushButton
{
public:
    using QPushButton::QPushButton;

    // As narrow as the bar: the caption gives way, not the bar.
    QSize minimumSizeHint() const override { return {0, QPushButton::sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // Text room is the width less 10 for padding, less the icon plus a 4-pixel gap if there is
        // one. A width of 120 with a 16-pixel icon leaves 120 - 10 - 20 = 90 pixels. A negative
        // result is clamped to 0 before eliding.
        const int room = width() - 10 - (icon().isNull() ? 0 : iconSize().width() + 4);
        option.text = fontMetrics().elidedText(text(), Qt::ElideRight, std::max(room, 0));
        painter.drawControl(QStyle::CE_PushButton, option);
    }
};

} // namespace

NavigationGroup::NavigationGroup(const QString &caption, bool open, bool highlighted, QWidget *parent)
    : QWidget(parent)
    , m_header(new QPushButton(this))
    , m_body(new QWidget(this))
    , m_bodyLayout(new QVBoxLayout(m_body))
{
    // The caption doubles as the object name. It is kept apart from the header's text, which
    // setOpen prefixes with an arrow.
    setObjectName(caption);
    m_caption = caption;
    m_header->setFlat(true);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setStyleSheet(highlighted ? QStringLiteral("QPushButton { font-weight: bold; color: white; text-align: left; "
                                                         "background: #2f6fb3; border: none; padding: 5px; }")
                                        : QStringLiteral("QPushButton { font-weight: bold; color: #1d3557; text-align: left; "
                                                         "background: #c9daf0; border: none; padding: 5px; }"));
    m_body->setStyleSheet(QStringLiteral("background: #eef3fa;"));
    m_bodyLayout->setContentsMargins(8, 4, 4, 6);
    m_bodyLayout->setSpacing(2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
    // Clicking the header flips the group between open and closed.
    connect(m_header, &QPushButton::clicked, this, [this] { setOpen(!m_open); });
    // Called last, so the header text and body visibility match the initial state.
    setOpen(open);
}

QString NavigationGroup::caption() const
{
    return m_caption;
}

void NavigationGroup::setOpen(bool open)
{
    m_open = open;
    m_body->setVisible(open);
    // A group captioned Clients shows "▾ Clients" when open and "▸ Clients" when closed.
    m_header->setText((open ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + m_caption);
}

QPushButton *NavigationGroup::newButton()
{
    // Buttons are children of the body, so closing the group hides them and deleting the group
    // deletes them.
    auto *button = new NavigationEntry(m_body);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setIconSize(QSize(16, 16));
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; padding: 3px; }"
                                         "QPushButton:hover { color: #1d4e89; text-decoration: underline; }"));
    m_bodyLayout->addWidget(button);
    return button;
}

void NavigationGroup::addCommand(QAction *command)
{
    QPushButton *button = newButton();
    // The button follows its command, as a menu item does: a hidden command disappears.
    const auto follow = [button, command] {
        button->setText(command->text());
        button->setIcon(command->icon());
        button->setToolTip(command->toolTip());
        button->setStatusTip(command->statusTip());
        button->setEnabled(command->isEnabled());
        button->setVisible(command->isVisible());
    };
    // The button is the connection's context, so deleting the button drops the connection.
    // follow() then runs once, so the button starts in step with the command.
    connect(command, &QAction::changed, button, follow);
    connect(button, &QPushButton::clicked, command, &QAction::trigger);
    follow();
}

QPushButton *NavigationGroup::addEntry(const QString &caption, int tag)
{
    QPushButton *button = newButton();
    button->setText(caption);
    button->setToolTip(caption);
    button->setProperty("tag", tag);
    // Tag 0 makes a bold heading that emits nothing when clicked. Any other tag is kept in the
    // "tag" property, for whoever handles entryClicked to read.
    if (tag != 0)
        connect(button, &QPushButton::clicked, this, [this, button] { emit entryClicked(button); });
    else
        button->setStyleSheet(button->styleSheet() + QStringLiteral("QPushButton { font-weight: bold; }"));
    // Tracked so that clearEntries can find it; command buttons are never added here.
    m_entries.append(button);
    return button;
}

void NavigationGroup::clearEntries()
{
    // Deleting each button also takes it out of the body layout. Command buttons and the group
    // itself stay.
    qDeleteAll(m_entries);
    m_entries.clear();
}

NavigationBar::NavigationBar(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("NavigationBar"));
    auto *content = new QWidget(this);
    m_layout = new QVBoxLayout(content);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(2);
    // The stretch stays last, so the groups pack at the top.
    m_layout->addStretch();
    setWidget(content);
    setWidgetResizable(true);
    // With the content resized to the viewport and no horizontal scrolling, long captions elide
    // instead of widening the bar.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

NavigationGroup *NavigationBar::addGroup(const QString &caption, bool open, bool highlighted)
{
    auto *group = new NavigationGroup(caption, open, highlighted, widget());
    // Inserted just before the trailing stretch. With two groups, count() is 3, so the new group
    // goes to index 2.
    m_layout->insertWidget(m_layout->count() - 1, group);
    m_groups.append(group);
    return group;
}

NavigationGroup *NavigationBar::group(const QString &caption) const
{
    // Linear search by caption. With duplicate captions the first added wins; no match returns
    // nullptr.
    for (NavigationGroup *g : m_groups) {
        if (g->caption() == caption)
            return g;
    }
    return nullptr;
}
