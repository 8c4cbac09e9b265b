/*
 * A dialog that narrows one of six list datasets by up to two conditions and then shows that
 * list's window. Choosing a module sets the target dataset, its table, the whole-table statement
 * and the window number, and fills both field lists with that table's captions from
 * TransformTable. A search checks that every ticked row has a value, checks dates and times,
 * builds the statement with bound values and reopens the target; only when rows come back does it
 * give the target a narrowing text and show the window. Dates and times are also checked when a
 * value box loses the focus, and m_reportedText keeps one message from showing twice.
 */
#include "Search.h"

#include "DM.h"
#include "Guard.h"
#include "MainWindowServices.h"
#include "Prompt.h"
#include "SearchCondition.h"
#include "TextFormats.h"
#include "TransformData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

using data::Dataset;

// Set by the constructor, so the global names the dialog built last.
TSearchForm *SearchForm = nullptr;

namespace {

// The decoration at the left of the dialog: a magnifier.
QLabel *picture(QWidget *parent)
{
    // The picture is drawn in code on a transparent 64 by 64 pixmap: a ring and a handle.
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x1d, 0x4e, 0x89), 6));
    painter.drawEllipse(QRect(8, 8, 34, 34));
    painter.drawLine(QPoint(38, 38), QPoint(56, 56));
    auto *label = new QLabel(parent);
    label->setPixmap(pixmap);
    return label;
}

} // namespace

TSearchForm::TSearchForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    SearchForm = this;
    setObjectName(QStringLiteral("SearchForm"));
    setWindowTitle(QStringLiteral("搜索记录"));
    auto *box = new QGroupBox(QStringLiteral("搜索匹配记录"), this);

    Mode = new QComboBox(box);
    Mode->setObjectName(QStringLiteral("Mode"));
    // Items are added in the order of modules(), so ModeChange can use the selected index to pick
    // the module.
    for (const Module &m : modules())
        Mode->addItem(m.caption);
    // No module is selected at first; until one is, ModeChange sets no target, table or statement.
    Mode->setCurrentIndex(-1);

    andButton = new QRadioButton(QStringLiteral("逻辑与"), box);
    orButton = new QRadioButton(QStringLiteral("逻辑或"), box);
    // The two radio buttons share a group, so one of and and or is checked at a time, and starts
    // on and.
    andButton->setChecked(true);
    auto *join = new QButtonGroup(this);
    join->addButton(andButton);
    join->addButton(orButton);

    auto *conditions = new QGroupBox(QStringLiteral("数据查询条件"), box);
    row1 = new QCheckBox(QStringLiteral("1"), conditions);
    row2 = new QCheckBox(QStringLiteral("2"), conditions);
    RzComboBox1 = new QComboBox(conditions);
    RzComboBox2 = new QComboBox(conditions);
    RzComboBox3 = new QComboBox(conditions);
    RzComboBox4 = new QComboBox(conditions);
    for (QComboBox *comparison : {RzComboBox3, RzComboBox4}) {
        // The captions follow the order of SearchCondition's comparisons, since the selected index
        // is used as the comparison and is compared with Empty and NotEmpty.
        comparison->addItems(SearchCondition::captions());
        comparison->setCurrentIndex(0);
    }
    RzEdit1 = new QLineEdit(conditions);
    RzEdit2 = new QLineEdit(conditions);
    // The tag tells eventFilter which row a value box belongs to.
    RzEdit1->setProperty("tag", 1);
    RzEdit2->setProperty("tag", 2);
    // The dialog receives the value boxes' focus-out events, which start the date and time check.
    RzEdit1->installEventFilter(this);
    RzEdit2->installEventFilter(this);
    auto *rows = new QGridLayout(conditions);
    rows->addWidget(row1, 0, 0);
    rows->addWidget(RzComboBox1, 0, 1);
    rows->addWidget(RzComboBox3, 0, 2);
    rows->addWidget(RzEdit1, 0, 3);
    rows->addWidget(row2, 1, 0);
    rows->addWidget(RzComboBox2, 1, 1);
    rows->addWidget(RzComboBox4, 1, 2);
    rows->addWidget(RzEdit2, 1, 3);

    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(new QLabel(QStringLiteral("选择查询模块："), box));
    modeRow->addWidget(Mode, 1);
    auto *joinRow = new QHBoxLayout;
    joinRow->addWidget(new QLabel(QStringLiteral("数据查询方式："), box));
    joinRow->addWidget(andButton);
    joinRow->addWidget(orButton);
    joinRow->addStretch();
    auto *right = new QVBoxLayout;
    right->addLayout(modeRow);
    right->addLayout(joinRow);
    right->addWidget(conditions);
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->addWidget(picture(box), 0, Qt::AlignTop);
    boxLayout->addLayout(right);

    SearchButton = new QPushButton(QStringLiteral("搜索记录"), this);
    SearchButton->setObjectName(QStringLiteral("SearchButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SearchButton);
    auto *layout = new QVBoxLayout(this);
    // The dialog takes the size its layout needs and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(box);
    layout->addLayout(buttons);

    connect(Mode, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { ModeChange(); }); });
    connect(RzComboBox3, &QComboBox::currentIndexChanged, this, [this] { RzComboBox3Change(); });
    connect(RzComboBox4, &QComboBox::currentIndexChanged, this, [this] { RzComboBox4Change(); });
    connect(SearchButton, &QPushButton::clicked, this, [this] { guarded([this] { SearchButtonClick(); }); });
    // A value typed into a row means that row is wanted.
    connect(RzEdit1, &QLineEdit::textEdited, row1, [this] { row1->setChecked(true); });
    // textEdited fires only on the user's typing, so the space that comparisonChanged puts in a
    // box ticks no row.
    connect(RzEdit2, &QLineEdit::textEdited, row2, [this] { row2->setChecked(true); });
}

// Each module gives the list's caption, its table, the dataset to reopen and the number passed to
// ShowWindows.
QList<TSearchForm::Module> TSearchForm::modules() const
{
    return {{QStringLiteral("全部客户列表"), QStringLiteral("ClientData"), DM1->ADODataSet1, 51},
            {QStringLiteral("客户拜访记录"), QStringLiteral("ClientVisit"), DM1->ADODataSet10, 52},
            {QStringLiteral("客户预约记录"), QStringLiteral("ClientBespeak"), DM1->ADODataSet9, 53},
            {QStringLiteral("联系人列表"), QStringLiteral("LinkMan"), DM1->LinkManList, 62},
            {QStringLiteral("产品销售列表"), QStringLiteral("ProductSell"), DM1->SellList, 63},
            {QStringLiteral("产品信息列表"), QStringLiteral("ProductInfo"), DM1->ADODataSet5, 54}};
}

void TSearchForm::ModeChange()
{
    const int index = Mode->currentIndex();
    if (index < 0)
        return;
    // The index is in range because the items were added from this same list.
    const Module module = modules().at(index);
    m_target = module.dataset;
    m_table = module.table;
    // Gives, for instance, Select * from "ClientData"; restoreTarget reopens the target on this
    // same statement.
    m_base = QStringLiteral("Select * from ") + data::Dialect::quote(module.table);
    m_window = module.window;
    // Both field lists are cleared first so they hold only the new table's captions.
    RzComboBox1->clear();
    RzComboBox2->clear();
    try {
        Dataset *transforms = DM1->TransformTable;
        // Filtering is switched off while the filter is replaced and back on afterwards, so the
        // walk below sees only this table's rows.
        transforms->setFiltered(false);
        transforms->setFilter({{QStringLiteral("Tables"), module.table}});
        transforms->setFiltered(true);
        for (transforms->first(); !transforms->eof(); transforms->next()) {
            const QString caption = transforms->fieldByName(QStringLiteral("TransformFields")).asString();
            RzComboBox1->addItem(caption);
            RzComboBox2->addItem(caption);
        }
    } catch (const std::exception &) {
        // Without captions the lists stay empty.
    }
    // The first caption is preselected, or none when the table has no captions.
    RzComboBox1->setCurrentIndex(RzComboBox1->count() > 0 ? 0 : -1);
    RzComboBox2->setCurrentIndex(RzComboBox2->count() > 0 ? 0 : -1);
}

void TSearchForm::comparisonChanged(QComboBox *comparison, QLineEdit *value)
{
    const int index = comparison->currentIndex();
    // Empty and NotEmpty take no value: the box is disabled and given a space, so TestSearchTerm
    // sees the row filled and dateTimeProblem skips it.
    if (index == SearchCondition::Empty || index == SearchCondition::NotEmpty) {
        // A row compared with "empty" needs no value, yet counts as filled.
        value->setEnabled(false);
        value->setText(QStringLiteral(" "));
    } else {
        // Any other comparison enables the box again and keeps whatever text it has, including a
        // space left by an earlier choice.
        value->setEnabled(true);
    }
}

// True means incomplete: no row is ticked, or a ticked row has an empty box. Row 1 ticked with
// "abc" and row 2 unticked gives false, so the search goes on.
bool TSearchForm::TestSearchTerm() const
{
    if (!row1->isChecked() && !row2->isChecked())
        return true;
    return (row1->isChecked() && RzEdit1->text().isEmpty()) || (row2->isChecked() && RzEdit2->text().isEmpty());
}

// Returns an empty text when the row's value reads or needs no check; otherwise the message to
// show.
QString TSearchForm::dateTimeProblem(int row) const
{
    QComboBox *field = row == 1 ? RzComboBox1 : RzComboBox2;
    QLineEdit *box = row == 1 ? RzEdit1 : RzEdit2;
    const QString caption = field->currentText();
    const QString text = box->text();
    if (text.isEmpty() || !box->isEnabled())
        return QString();
    // The caption tells, and so does the column's own type.
    const data::Table *table = data::Schema::table(m_table);
    const data::Column *column = table ? table->column(TransformData(m_table, caption)) : nullptr;
    // A caption containing 日期 makes the value a date whatever its column's type, and one
    // containing 时间 makes it a time.
    const bool isDate = caption.contains(QStringLiteral("日期")) || (column && column->type == data::ColumnType::Date);
    const bool isTime = caption.contains(QStringLiteral("时间")) || (column && column->type == data::ColumnType::Time);
    if (isDate && !data::parseUserDate(text).isValid())
        return QStringLiteral("您输入的日期格式不正确，请按照“2008-01-01”的格式重新输入!");
    if (isTime && !data::parseUserTime(text).isValid())
        return QStringLiteral("您输入的时间格式不正确，请按照“12:00”的格式重新输入!");
    return QString();
}

void TSearchForm::TestDateTime(int row)
{
    const QString problem = dateTimeProblem(row);
    if (problem.isEmpty())
        return;
    QLineEdit *box = row == 1 ? RzEdit1 : RzEdit2;
    // The text is remembered so that the search button does not report the same value again.
    m_reportedText[row - 1] = box->text();
    showMessage(QStringLiteral("错误"), problem, MessageIcon::Warning);
    box->setFocus();
}

// The row number goes into the parameter prefix, V1 or V2, so both rows' values can share one list
// without their names meeting.
QString TSearchForm::condition(int row, QList<std::pair<QString, QVariant>> &values) const
{
    SearchCondition c;
    c.table = m_table;
    c.column = TransformData(m_table, (row == 1 ? RzComboBox1 : RzComboBox2)->currentText());
    c.comparison = (row == 1 ? RzComboBox3 : RzComboBox4)->currentIndex();
    c.value = (row == 1 ? RzEdit1 : RzEdit2)->text();
    return c.toSql(QStringLiteral("V%1").arg(row), values, DM1->ADOConnection1->dialect());
}

// At least one row is ticked here, as TestSearchTerm ensured. With both ticked, each condition is
// bracketed, giving "... where (A) and (B)", so the joining word cannot regroup an or inside
// either condition.
QString TSearchForm::SQLBuild(QList<std::pair<QString, QVariant>> &values) const
{
    const bool first = row1->isChecked();
    const bool second = row2->isChecked();
    if (first && second)
        return m_base + QStringLiteral(" where (") + condition(1, values)
             + (andButton->isChecked() ? QStringLiteral(") and (") : QStringLiteral(") or (")) + condition(2, values)
             + QLatin1Char(')');
    if (first)
        return m_base + QStringLiteral(" where ") + condition(1, values);
    // Reached only when row 2 alone is ticked.
    return m_base + QStringLiteral(" where ") + condition(2, values);
}

// Builds the narrowing given to the target in the dialog's own words: the field caption,
// comparison caption and value of each ticked row, joined by 并且 or 或者.
QString TSearchForm::narrowingText() const
{
    const auto words = [](QComboBox *field, QComboBox *comparison, QLineEdit *value) {
        const int op = comparison->currentIndex();
        // For Empty and NotEmpty the value is left out so the box's space does not show; trimmed
        // removes the trailing space.
        const bool noValue = op == SearchCondition::Empty || op == SearchCondition::NotEmpty;
        return QStringList{field->currentText(), comparison->currentText(), noValue ? QString() : value->text()}
            .join(QLatin1Char(' '))
            .trimmed();
    };
    QStringList conditions;
    if (row1->isChecked())
        conditions << words(RzComboBox1, RzComboBox3, RzEdit1);
    if (row2->isChecked())
        conditions << words(RzComboBox2, RzComboBox4, RzEdit2);
    return conditions.join(andButton->isChecked() ? QStringLiteral(" 并且 ") : QStringLiteral(" 或者 "));
}

// Reopens the target on its module's whole table after a failed or empty search.
void TSearchForm::restoreTarget()
{
    try {
        m_target->close();
        m_target->setCommandText(m_base);
        m_target->open();
    } catch (const std::exception &) {
        // The list stays closed; refreshing it later reports the database's trouble.
    }
}

void TSearchForm::SearchButtonClick()
{
    // An incomplete search stops before anything is checked or run.
    if (TestSearchTerm()) {
        showMessage(QStringLiteral("错误"), QStringLiteral("您输入的搜索条件不完全，请重新输入。"), MessageIcon::Warning);
        return;
    }
    // A date or time that does not read stops the search with its own box,
    // once: leaving the box for the button has just shown it.
    for (int row : {1, 2}) {
        QCheckBox *used = row == 1 ? row1 : row2;
        QLineEdit *box = row == 1 ? RzEdit1 : RzEdit2;
        // Only ticked rows have their date or time checked.
        const QString problem = used->isChecked() ? dateTimeProblem(row) : QString();
        if (problem.isEmpty())
            continue;
        // The remembered text is cleared here in every case; when the box still holds the text
        // that a focus-out has just reported, no second box appears, but the search stops all the
        // same.
        if (std::exchange(m_reportedText[row - 1], QString()) != box->text()) {
            showMessage(QStringLiteral("错误"), problem, MessageIcon::Warning);
            box->setFocus();
        }
        return;
    }
    const auto failed = [] {
        showMessage(QStringLiteral("错误"), QStringLiteral("数据查询出现意外错误，请点击确定返回!"), MessageIcon::Error);
    };
    // Without a target there is nothing to reopen, so only the error box shows.
    if (!m_target) {
        failed();
        return;
    }
    try {
        QList<std::pair<QString, QVariant>> values;
        const QString sql = SQLBuild(values);
        // The target is closed before its statement and values change, then opened with them.
        m_target->close();
        m_target->setCommandText(sql);
        for (const auto &[name, value] : values)
            m_target->setParameter(name, value);
        m_target->open();
        // No rows: the warning shows and the target goes back to its whole table.
        if (m_target->isEmpty()) {
            showMessage(QStringLiteral("提示"), QStringLiteral("没有找到任何记录，请点击确定后重新设置查询条件!"),
                        MessageIcon::Warning);
            restoreTarget();
            return;
        }
        // The narrowing is set only once rows have been found.
        m_target->setNarrowing(narrowingText());
    } catch (const std::exception &) {
        failed();
        restoreTarget();
        return;
    }
    // With no main window services the list's window is not shown, yet the dialog still closes.
    if (MainWindowServices *main = MainWindowServices::instance())
        main->ShowWindows(m_window);
    accept();
}

bool TSearchForm::eventFilter(QObject *watched, QEvent *event)
{
    // A box or a popup taking the focus is no leaving of the value box.
    if (event->type() == QEvent::FocusOut && (watched == RzEdit1 || watched == RzEdit2)
        && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        // The tag gives 1 or 2, the row of the box that lost the focus.
        const int row = watched->property("tag").toInt();
        // After the focus has gone, so that the box can take it back.
        QMetaObject::invokeMethod(this, [this, row] { guarded([this, row] { TestDateTime(row); }); },
                                  Qt::QueuedConnection);
    }
    // The event is passed on, so the box still handles its own focus change.
    return QDialog::eventFilter(watched, event);
}
