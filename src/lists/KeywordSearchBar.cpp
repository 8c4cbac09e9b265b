/*
 * Builds the bar's widgets and wires them: 搜索 and Enter in the keyword box run RzBitBtn1Click()
 * wrapped in guarded(), which checks the inputs before search() turns the field, operator and
 * keyword into a SearchCondition, rewrites the dataset's statement with its where clause and bound
 * parameters, and reopens it. An empty result or a failed search falls back to showEveryRow(), the
 * same statement 复位 runs. The operator box's indices stand for the Operator enum throughout.
 */
#include "KeywordSearchBar.h"

#include "Dataset.h"
#include "Guard.h"
#include "Prompt.h"
#include "SearchCondition.h"
#include "TextFormats.h"
#include "TransformData.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

KeywordSearchBar::KeywordSearchBar(KeywordSearchValues values, data::Dataset *list, QWidget *parent)
    : QWidget(parent)
    , m_values(std::move(values))
    , m_list(list)
{
    setObjectName(QStringLiteral("searchBar"));
    KeyList = new QComboBox(this);
    KeyList->setObjectName(QStringLiteral("KeyList"));
    KeyList->addItems(m_values.fields);
    // -1 leaves no field chosen, and RzBitBtn1Click() refuses to search until one is.
    KeyList->setCurrentIndex(-1);
    List = new QComboBox(this);
    List->setObjectName(QStringLiteral("List"));
    // The items' order is the Operator enum's, index 0 Equal to 3 NotEmpty; ListChange(),
    // KeyListChange() and search() index by it.
    List->addItems({QStringLiteral("等于"), QStringLiteral("近似于"), QStringLiteral("是空"), QStringLiteral("非空")});
    List->setCurrentIndex(-1);
    for (QComboBox *box : {KeyList, List}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->setMinimumContentsLength(4);
    }
    Key = new QLineEdit(this);
    Key->setObjectName(QStringLiteral("Key"));
    Key->installEventFilter(this);
    RzBitBtn1 = new QPushButton(QStringLiteral("搜索"), this);
    RzBitBtn2 = new QPushButton(QStringLiteral("复位"), this);
    RzBitBtn3 = new QPushButton(QStringLiteral("打印"), this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(new QLabel(QStringLiteral("字段："), this));
    layout->addWidget(KeyList);
    layout->addWidget(new QLabel(QStringLiteral("关键词语："), this));
    layout->addWidget(List);
    layout->addWidget(Key, 1);
    for (QPushButton *b : {RzBitBtn1, RzBitBtn2, RzBitBtn3}) {
        b->setAutoDefault(false);
        layout->addWidget(b);
    }
    layout->addStretch();

    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { RzBitBtn1Click(); }); });
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { guarded([this] { RzBitBtn2Click(); }); });
    connect(RzBitBtn3, &QPushButton::clicked, this, &KeywordSearchBar::printRequested);
    // activated comes only from the user's choice, not from setCurrentIndex().
    connect(List, &QComboBox::activated, this, [this] { ListChange(); });
    connect(KeyList, &QComboBox::activated, this, [this] { KeyListChange(); });
}

QString KeywordSearchBar::fullStatement() const
{
    return QStringLiteral("Select * from ") + data::Dialect::quote(m_values.table);
}

bool KeywordSearchBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Key && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and the keypad's Enter both search; returning true keeps the key from reaching
        // the line edit.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded([this] { RzBitBtn1Click(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KeywordSearchBar::ListChange()
{
    const int op = List->currentIndex();
    // The keyword keeps its text while the box is off.
    Key->setEnabled(op != Empty && op != NotEmpty);
}

void KeywordSearchBar::KeyListChange()
{
    if (!m_values.dateFieldLocksOperator)
        return;
    if (KeyList->currentText() == m_values.dateField) {
        // Set without running ListChange: the keyword box keeps its state.
        const QSignalBlocker blocker(List);
        List->setCurrentIndex(Equal);
        List->setEnabled(false);
    } else {
        List->setEnabled(true);
    }
}

void KeywordSearchBar::showEveryRow()
{
    // The statement is swapped between close() and open(), so the reopen runs the new one.
    m_list->close();
    m_list->setCommandText(fullStatement());
    m_list->open();
}

void KeywordSearchBar::RzBitBtn2Click()
{
    try {
        showEveryRow();
    } catch (const std::exception &) {
        // A reset that fails shows what it can.
    }
}

void KeywordSearchBar::RzBitBtn1Click()
{
    const int op = List->currentIndex();
    const QString keyword = Key->text();
    // Example: a field with 近似于 and an empty keyword is refused; with 是空 an empty keyword passes.
    if (KeyList->currentIndex() < 0 || op < 0 || ((op == Equal || op == Like) && keyword.isEmpty())) {
        showMessage(QStringLiteral("提示"), QStringLiteral("请输入完整的搜索信息后再试！"), MessageIcon::Warning);
        return;
    }
    const QString caption = KeyList->currentText();
    const bool dateField = caption == m_values.dateField;
    // A date field compares the day typed, whatever the operator (and even
    // from a keyword box that "是空" switched off).
    if (dateField && !data::parseUserDate(keyword).isValid()) {
        showMessage(QStringLiteral("错误"), QStringLiteral("您输入的日期格式不正确，请按照“2008-01-01”的格式重新输入！"),
                    MessageIcon::Error);
        return;
    }
    try {
        search();
    } catch (const std::exception &) {
        // The list is reset to every row before the error is shown; a reset that fails as well
        // passes silently.
        RzBitBtn2Click();
        showMessage(QStringLiteral("错误"),
                    QStringLiteral("搜索%1失败，请检查所输入的关键词是否正确！").arg(m_values.recordNoun),
                    MessageIcon::Error);
    }
}

void KeywordSearchBar::search()
{
    // Indexed by the operator box's index, which RzBitBtn1Click() has checked is not -1.
    static const SearchCondition::Comparison comparisons[] = {SearchCondition::Equal, SearchCondition::Like,
                                                              SearchCondition::Empty, SearchCondition::NotEmpty};
    SearchCondition condition;
    condition.table = m_values.table;
    // No Transforms row for the caption gives no column, and the search fails.
    condition.column = TransformData(m_values.table, KeyList->currentText());
    const bool dateField = KeyList->currentText() == m_values.dateField;
    // The date field compares with Equal whatever the operator box shows, as it may when the field
    // does not lock it.
    condition.comparison = dateField ? SearchCondition::Equal : comparisons[List->currentIndex()];
    condition.value = Key->text();
    data::NamedValues values;
    // toSql() returns the where clause and fills `values` with the parameters it names, which are
    // bound below.
    const QString where = condition.toSql(QStringLiteral("KD"), values, m_list->connection()->dialect());

    m_list->close();
    m_list->setCommandText(fullStatement() + QStringLiteral(" where ") + where);
    for (const auto &[name, value] : values)
        m_list->setParameter(name, value);
    m_list->open();
    if (!m_list->isEmpty()) {
        const bool noKeyword = condition.comparison == SearchCondition::Empty
                            || condition.comparison == SearchCondition::NotEmpty;
        // Field, operator and keyword joined by spaces: 备注 近似于 abc; for 是空 or 非空 the keyword is
        // left out and the trailing space trimmed, giving 备注 是空.
        m_list->setNarrowing(QStringList{KeyList->currentText(), dateField ? List->itemText(Equal) : List->currentText(),
                                         noKeyword ? QString() : Key->text()}
                                 .join(QLatin1Char(' '))
                                 .trimmed());
        return;
    }
    showMessage(QStringLiteral("信息"),
                QStringLiteral("没有找到任何关于“%1”的%2，请点击确定返回！").arg(Key->text(), m_values.recordNoun),
                MessageIcon::Information);
    // An empty result shows every row again rather than an empty grid.
    showEveryRow();
}
