/*
 * Runs the appointment list window: a ListWindow configured with the appointment columns and
 * commands, plus a row of radio buttons whose ids are the BespeakPeriod indexes. Checking a button
 * calls ChangeBespeak, which reloads the list's dataset with periodStatement for that index and
 * today's date. A reload with any other statement, such as a search's, unchecks every button.
 * FormCreate, the Reset command and refreshList all act through setPeriod or ChangeBespeak, which
 * keeps the buttons and the loaded statement in step.
 */
#include "Bespeak.h"

#include "Appointments.h"
#include "Clock.h"
#include "DM.h"
#include "ExportFile.h"
#include "Guard.h"
#include "ICalendar.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "Prompt.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace {

ListWindowValues appointmentListValues()
{
    const Qt::Alignment centre = Qt::AlignCenter;
    ListWindowValues v;
    v.objectName = QStringLiteral("BespeakForm");
    v.caption = QStringLiteral("客户预约记录");
    v.source = DM1->DataSource10;
    v.detail = DM1->ADODataSet8;
    v.report = 4;
    v.columns = {
        {QStringLiteral("Dates"), QStringLiteral("日期"), 90, GridColumn::Date, centre, centre},
        {QStringLiteral("Times"), QStringLiteral("时间"), 70, GridColumn::Time, centre, centre},
        {QStringLiteral("ClientName"), QStringLiteral("客户名称"), 200, GridColumn::Text, centre, centre},
        {QStringLiteral("Motif"), QStringLiteral("主题"), 200, GridColumn::Text, centre, centre},
        {QStringLiteral("RelationMode"), QStringLiteral("联系方式"), 90, GridColumn::Text, centre, centre},
        {QStringLiteral("Principal"), QStringLiteral("负责人"), 80, GridColumn::Text, centre, centre},
    };
    v.sort = QStringLiteral("Dates ASC, Times ASC");
    v.menu = {
        {QStringLiteral("查看详情"), ListWindow::Detail, QKeySequence(Qt::ALT | Qt::Key_A), {}, true},
        CommandItem::separator(),
        {QStringLiteral("过滤显示"), ListWindow::Filter, {}, QStringLiteral("过滤数据表显示的内容")},
        {QStringLiteral("刷新"), ListWindow::Refresh, QKeySequence(Qt::Key_F5)},
        CommandItem::separator(),
        {QStringLiteral("复位"), TBespeakForm::Reset, {}, QStringLiteral("复位搜索后的数据库")},
        CommandItem::separator(),
        {QStringLiteral("打印记录"), ListWindow::Print},
        CommandItem::separator(),
        {QStringLiteral("导出为iCalendar日历..."), TBespeakForm::ExportCalendar, {},
         QStringLiteral("把列表中的预约存为iCalendar(.ics)文件，供日历程序和手机导入")},
    };
    return v;
}

// The order must follow BespeakPeriod. A button's id is its position here, and ChangeBespeak takes
// that id as the period.
const QStringList kPeriods = {QStringLiteral("今日要事"), QStringLiteral("明日行程"), QStringLiteral("本周安排"),
                              QStringLiteral("近期安排"), QStringLiteral("过期记录"), QStringLiteral("全部显示")};

} // namespace

TBespeakForm::TBespeakForm(QWidget *parent)
    : ListWindow(appointmentListValues(), parent)
{
    RadioGroup = new QGroupBox(this);
    RadioGroup->setObjectName(QStringLiteral("RadioGroup"));
    periods = new QButtonGroup(RadioGroup);
    auto *row = new QHBoxLayout(RadioGroup);
    for (int i = 0; i < kPeriods.size(); ++i) {
        auto *button = new QRadioButton(kPeriods.at(i), RadioGroup);
        periods->addButton(button, i);
        row->addWidget(button);
    }
    row->addStretch();
    setTopBar(RadioGroup);
    // RadioGroupChanging: whoever changes the choice, the list follows it.
    connect(periods, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked)
            guarded([this, index] { ChangeBespeak(index); });
    });
    // A search that fills the list lists no period.
    connect(list(), &data::Dataset::reset, this, [this] {
        if (list()->isActive() && !isPeriodStatement(list()->commandText()))
            clearPeriod();
    });
    // Runs after the connections are made, so the first setPeriod goes through idToggled and loads
    // the list.
    guarded([this] { FormCreate(); });
}

int TBespeakForm::period() const
{
    return periods->checkedId();
}

void TBespeakForm::setPeriod(int index)
{
    if (QAbstractButton *button = periods->button(index))
        button->setChecked(true);
}

void TBespeakForm::clearPeriod()
{
    QAbstractButton *checked = periods->checkedButton();
    if (!checked)
        return;
    // An exclusive group will not uncheck its only checked button, so exclusivity is lifted for
    // the uncheck. The unchecked toggle this emits is ignored by the handler, so nothing reloads.
    periods->setExclusive(false);
    checked->setChecked(false);
    periods->setExclusive(true);
}

void TBespeakForm::FormCreate()
{
    // The search opens this window on its rows; they stay.
    if (list()->isActive() && !isPeriodStatement(list()->commandText()))
        return;
    // If PeriodAll is already checked, this emits no toggle and nothing is reloaded.
    setPeriod(PeriodAll);
}

void TBespeakForm::ChangeBespeak(int index)
{
    // -1 is what checkedId gives when no period is chosen.
    if (index < 0)
        return;
    data::Dataset *appointments = list();
    try {
        const IniFile ini(ProgramFolder::settingsFile());
        // The settings are read on every load, so a changed week start or number of coming days
        // takes effect at the next reload. Missing keys give Sunday-based weeks and 7 coming days.
        const PeriodStatement statement =
            periodStatement(index, currentDate(), ini.readInteger(QStringLiteral("SetWeek"), QStringLiteral("Set"), 0),
                            ini.readInteger(QStringLiteral("TermSet"), QStringLiteral("Set"), 7));
        // The dataset is closed before the text changes, so the parameters bind to the new
        // statement.
        appointments->close();
        appointments->setCommandText(statement.sql);
        for (const auto &[name, value] : statement.values)
            appointments->setParameter(name, value);
        appointments->open();
    } catch (const std::exception &) {
        showMessage(QStringLiteral("错误"), QStringLiteral("数据库操作出现意外错误！"), MessageIcon::Error);
        appointments->close();
        // PeriodAll binds no values, so an empty date and zero settings are enough to produce its
        // text.
        appointments->setCommandText(periodStatement(PeriodAll, {}, 0, 0).sql);
        appointments->open();
    }
}

void TBespeakForm::runCommand(int code)
{
    switch (code) {
    case Refresh:
        refreshList();
        break;
    case Reset:
        setPeriod(PeriodAll);
        break;
    case ExportCalendar:
        exportCalendar();
        break;
    default:
        ListWindow::runCommand(code);
        break;
    }
}

void TBespeakForm::refreshList()
{
    data::Dataset *appointments = list();
    // Keeps the Num of the current row only when there is one. An inactive or empty list gives an
    // invalid QVariant, and no relocation follows.
    const QVariant current = appointments->isActive() && !appointments->isEmpty()
                               ? appointments->fieldByName(QStringLiteral("Num")).value()
                               : QVariant();
    // period() is -1 while the list holds a search's rows, which no period statement can reload,
    // so N3Click runs instead.
    if (period() < 0)
        N3Click();
    else
        ChangeBespeak(period());
    // If the reload no longer holds that Num, locate does not find it.
    if (current.isValid())
        appointments->locate(QStringLiteral("Num"), current);
}

bool TBespeakForm::showAppointment(int num)
{
    // isActive is checked first, so locate is never tried on a closed list.
    return list()->isActive() && list()->locate(QStringLiteral("Num"), num);
}

void TBespeakForm::exportCalendar()
{
    data::Dataset *appointments = list();
    int undated = 0;
    // undated receives the number of rows left out because they have no date; it is reported after
    // the export.
    const QList<CalendarEvent> events =
        appointments->isActive() ? calendarEventsOf(*appointments, &undated) : QList<CalendarEvent>();
    if (events.isEmpty()) {
        showMessage(QStringLiteral("提示"), QStringLiteral("列表中没有可导出的预约记录。"), MessageIcon::Information);
        return;
    }
    // The file's text comes from the lambda, stamped with the current date and time. An empty path
    // ends the export here with no message.
    const QString path = saveExportFile(this, QStringLiteral("导出为iCalendar日历"), QStringLiteral("客户预约.ics"),
                                        QStringLiteral("iCalendar 日历 (*.ics)"), QStringLiteral(".ics"),
                                        [&] { return writeICalendar(events, currentDateTime()); });
    if (path.isEmpty())
        return;
    // For example, 12 exported and 2 undated give one message that carries both counts.
    QString text = QStringLiteral("已将 %1 条预约记录导出到“%2”。").arg(events.size()).arg(path);
    if (undated > 0)
        text += QStringLiteral("另有 %1 条没有日期的预约未导出。").arg(undated);
    showMessage(QStringLiteral("提示"), text, MessageIcon::Information);
}
