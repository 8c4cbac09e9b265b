#pragma once

#include "ListWindow.h"

class QButtonGroup;
class QGroupBox;

// The appointment list: the appointments of one period (today, tomorrow,
// this week, the coming days, overdue, all), chosen above the grid; its
// detail command opens the appointment editor.
class TBespeakForm : public ListWindow
{
    Q_OBJECT
public:
    enum BespeakCommand { Reset = Print + 1, ExportCalendar };

    explicit TBespeakForm(QWidget *parent = nullptr);

    QGroupBox *RadioGroup;
    QButtonGroup *periods;

    // The period chosen, -1 when none is (the list holds a search's rows).
    int period() const;
    // Chooses a period as the user would: the list is loaded again when the
    // choice changes, and nothing happens when it is already chosen.
    void setPeriod(int index);

    // "全部显示"; a window that the search opened keeps the search's rows.
    // "复位" chooses "全部显示" as well.
    void FormCreate();
    // Loads ADODataSet9 with the appointments of period `index` as of today;
    // a failure is said and all appointments are listed.
    void ChangeBespeak(int index);
    void runCommand(int code) override;
    // 刷新: the period again as of today (after midnight "今日要事" is the new
    // day), or a search's rows again; the current appointment stays current.
    void refreshList();
    // The appointments listed now to an .ics file.
    void exportCalendar();
    // Makes the appointment `num` current; false when the list does not hold it.
    bool showAppointment(int num);

private:
    void clearPeriod();
};
