#include "EditBespeak.h"

#include "Appointments.h"
#include "Categories.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBLookupComboBox.h"
#include "DBMemo.h"
#include "DBTimeEdit.h"
#include "DM.h"
#include "EditorLayout.h"
#include "FieldLink.h"
#include "Guard.h"
#include "MainWindowServices.h"
#include "Modal.h"
#include "Prompt.h"
#include "RecordEditors.h"
#include "SavedRecord.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using data::Dataset;

TEditBespeakForm *EditBespeakForm = nullptr;

namespace {

void refreshAgenda()
{
    if (MainWindowServices *main = MainWindowServices::instance())
        main->ShowCalendar();
}

void conversionFailed()
{
    showMessage(QStringLiteral("错误"), QStringLiteral("数据转化过程出现意外失败！"), MessageIcon::Error);
}

// Shows the row `num` of `list` as the database holds it now, if the list is open.
void showAsStored(Dataset *list, const QVariant &num)
{
    if (list->isActive())
        list->refreshRecord(QStringLiteral("Num"), num);
}

} // namespace

TEditBespeakForm::TEditBespeakForm(QWidget *parent)
    : EditorDialog(DM1->ADODataSet8, {QStringLiteral("您确定要放弃对客户预约记录的修改吗？")}, parent)
{
    EditBespeakForm = this;
    setObjectName(QStringLiteral("EditBespeakForm"));
    setWindowTitle(QStringLiteral("客户预约"));
    data::DataSource *appointment = DM1->DataSource8;

    auto *box = new QGroupBox(QStringLiteral("预约内容"), this);
    motif = new DBEdit(appointment, QStringLiteral("Motif"), box);
    RzDBComboBox1 = new DBComboBox(appointment, QStringLiteral("RelationMode"), DBComboBox::Mode::FreeText, box);
    RzDBComboBox1->setItemModel(DM1->BespeakRelationModeItems);
    RzDBComboBox1->setAutoCompletion(false);
    clientName = new DBEdit(appointment, QStringLiteral("ClientName"), box);
    clientName->setReadOnly(true);
    clientName->setEnabled(false);
    // The contact persons of the appointment's own client.
    principal = new DBLookupComboBox(appointment, QStringLiteral("Principal"), DM1->DataSource2,
                                     QStringLiteral("LinkManID"), box);
    dates = new DBDateEdit(appointment, QStringLiteral("Dates"), box);
    times = new DBTimeEdit(appointment, QStringLiteral("Times"), box);
    remark = new DBMemo(appointment, QStringLiteral("Remark"), box);

    EditorGrid grid(box);
    grid.pair(QStringLiteral("相关主题："), motif, QStringLiteral("联系方式："), RzDBComboBox1);
    grid.pair(QStringLiteral("相关客户："), clientName, QStringLiteral("相关联系人："), principal);
    auto *when = new QHBoxLayout;
    // A day and a time of day need no more room than this.
    dates->setMaximumWidth(180);
    times->setMaximumWidth(90);
    when->addWidget(dates);
    when->addWidget(times);
    when->addStretch();
    grid.wide(QStringLiteral("联系时间："), when);
    grid.wide(QStringLiteral("备注："), remark, Qt::AlignTop | Qt::AlignRight);

    RzBitBtn1 = new QPushButton(QStringLiteral("转化为会面记录"), this);
    RzBitBtn2 = new QPushButton(QStringLiteral("保存"), this);
    RzBitBtn3 = new QPushButton(QStringLiteral("退出"), this);
    RzBitBtn1->setObjectName(QStringLiteral("convertButton"));
    RzBitBtn2->setObjectName(QStringLiteral("saveButton"));
    RzBitBtn3->setObjectName(QStringLiteral("quitButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(editorButtonRow(nullptr, {RzBitBtn1, RzBitBtn2, RzBitBtn3}));
    resize(560, 340);

    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { RzBitBtn1Click(); }); });
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { guarded([this] { RzBitBtn2Click(); }); });
    connect(RzBitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzDBComboBox1, &DBComboBox::exited, this, [this] { guarded([this] { RzDBComboBox1Exit(); }); });
}

void TEditBespeakForm::RzBitBtn2Click()
{
    Dataset *appointments = DM1->ADODataSet8;
    // A date or time typed wrongly is refused here with its box, and kept out.
    if (!FieldLink::submitFocused(appointments))
        return;
    if (dates->text().isEmpty() || motif->text().isEmpty()) {
        showMessage(QStringLiteral("重要"), QStringLiteral("请输入联系主题或客户预约的日期！"), MessageIcon::Warning);
        return;
    }
    // The reminder announces an appointment at its minute: one without a
    // time would never be announced.
    if (times->text().isEmpty()) {
        showMessage(QStringLiteral("重要"), QStringLiteral("请输入客户预约的时间！"), MessageIcon::Warning);
        return;
    }
    // A refused row ends here: the save-error box has been shown, the editor
    // stays open on the stored values.
    if (appointments->isEditing() && appointments->isModified()) {
        saveAndShowInList(appointments, DM1->ADODataSet9);
        refreshAgenda();
    }
    accept();
}

void TEditBespeakForm::RzBitBtn1Click()
{
    Dataset *appointments = DM1->ADODataSet8;
    Dataset *visits = DM1->ADODataSet4;
    if (appointments->isEditing() || !appointments->isActive() || appointments->isEmpty()) {
        showMessage(QStringLiteral("提示"),
                    QStringLiteral("不能将空记录或正在编辑中的记录转化成正式联系记录！请保存后再试！"),
                    MessageIcon::Warning);
        return;
    }
    if (const QString problem = conversionProblem(*appointments); !problem.isEmpty()) {
        showMessage(QStringLiteral("提示"), problem, MessageIcon::Warning);
        return;
    }
    if (showMessage(QStringLiteral("询问"), QStringLiteral("您确定已经完成了预约过程并要将其转化成正式联系记录吗？"),
                    MessageIcon::Question, MessageButton::Yes | MessageButton::No)
        != MessageButton::Yes)
        return;

    const QVariant appointment = appointments->fieldByName(QStringLiteral("Num")).value();
    try {
        const int visit = convertToVisit(*appointments, *visits);
        showAsStored(DM1->ADODataSet9, appointment);
        showAsStored(DM1->ADODataSet10, visit);
        accept();
        refreshAgenda();
        // The visit stands in ADODataSet4, to be completed ("我方人员").
        if (QDialog *visitEditor = recordEditor(visits))
            showModal(visitEditor);
    } catch (const data::RowChanged &) {
        // Another workstation converted, changed or deleted it meanwhile:
        // nothing was written. The lists show it as it is now.
        showMessage(QStringLiteral("错误"),
                    QStringLiteral("这条预约记录已经被其他用户修改、转化或删除，没有生成会面记录。请刷新数据后再试。"),
                    MessageIcon::Warning);
        showAsStored(appointments, appointment);
        showAsStored(DM1->ADODataSet9, appointment);
        refreshAgenda();
        reject();
    } catch (const std::exception &) {
        // A visit the database refused has had its save-error box already
        // (data::Abort); the conversion's own message follows all the same.
        conversionFailed();
        if (visits->isEditing())
            visits->cancel();
    }
}

void TEditBespeakForm::RzDBComboBox1Exit()
{
    TestDataType(RzDBComboBox1->currentText(), QStringLiteral("联系方式"), DM1->BespeakRelationModeItems);
}
