/*
 * The contact list window. contactListValues fills in the columns, grouping, menu and keyword
 * search for ListWindow. TLinkManForm adds two commands: export to a vCard file and import from
 * one. It handles these in runCommand and passes every other code to ListWindow. Export turns the
 * rows shown into cards and writes them through saveExportFile. Import finds a client, reads the
 * cards, asks for confirmation, files them with importContactCards, then requeries both contact
 * datasets and reports the counts.
 */
#include "LinkManlist.h"

#include "ContactCards.h"
#include "DM.h"
#include "DataGrid.h"
#include "ExportFile.h"
#include "FileChooser.h"
#include "Prompt.h"

#include <QFile>

namespace {

ListWindowValues contactListValues()
{
    ListWindowValues v;
    v.objectName = QStringLiteral("LinkManForm");
    v.caption = QStringLiteral("联系人列表");
    v.source = DM1->DataSource15;
    v.detail = DM1->ADODataSet2;
    v.report = 2;
    // Each column gives field, caption and width in pixels; only Birthday is shown as a date.
    v.columns = {
        {QStringLiteral("ClientName"), QStringLiteral("所属公司"), 150},
        {QStringLiteral("MostlyLinkMan"), QStringLiteral("主联系人"), 75},
        {QStringLiteral("Duty"), QStringLiteral("职务"), 80},
        {QStringLiteral("Branch"), QStringLiteral("部门"), 80},
        {QStringLiteral("Email"), QStringLiteral("电子邮件"), 200},
        {QStringLiteral("HomeAddress"), QStringLiteral("家庭地址"), 200},
        {QStringLiteral("OfficeTEL"), QStringLiteral("办公电话"), 90},
        {QStringLiteral("MobileTEL"), QStringLiteral("手机"), 90},
        {QStringLiteral("HomeTEL"), QStringLiteral("家庭电话"), 90},
        {QStringLiteral("FAX"), QStringLiteral("传真"), 90},
        {QStringLiteral("Birthday"), QStringLiteral("生日"), 80, GridColumn::Date},
    };
    // Rows are grouped under the contact's name, LinkManID.
    v.groupField = QStringLiteral("LinkManID");
    v.groupCaption = QStringLiteral("联系人");
    v.menu = {
        {QStringLiteral("显示详情"), ListWindow::Detail, {}, {}, true},
        CommandItem::separator(),
        {QStringLiteral("过滤显示"), ListWindow::Filter, {}, QStringLiteral("过滤数据表显示的内容")},
        CommandItem::separator(),
        {QStringLiteral("刷新"), ListWindow::Refresh},
        CommandItem::separator(),
        {QStringLiteral("打印联系人列表"), ListWindow::Print},
        CommandItem::separator(),
        {QStringLiteral("导出为vCard名片..."), TLinkManForm::ExportCards, {},
         QStringLiteral("把列表中的联系人存为vCard名片文件，供通讯录和手机导入")},
        {QStringLiteral("从vCard名片导入..."), TLinkManForm::ImportCards, {},
         QStringLiteral("把vCard名片文件中的联系人加入所选联系人的公司")},
    };
    v.search = KeywordSearchValues{QStringLiteral("LinkMan"),
                                   {QStringLiteral("联系人"), QStringLiteral("职务"), QStringLiteral("部门"),
                                    QStringLiteral("电子邮件"), QStringLiteral("办公电话"), QStringLiteral("手机"),
                                    QStringLiteral("家庭电话"), QStringLiteral("家庭住址"), QStringLiteral("传真"),
                                    QStringLiteral("生日")},
                                   QStringLiteral("生日"),
                                   QStringLiteral("联系人记录")};
    return v;
}

} // namespace

TLinkManForm::TLinkManForm(QWidget *parent)
    : ListWindow(contactListValues(), parent)
{
}

void TLinkManForm::runCommand(int code)
{
    switch (code) {
    case ExportCards:
        exportCards();
        break;
    case ImportCards:
        importCards();
        break;
    // Detail, Filter, Refresh, Print and any other code are left to ListWindow.
    default:
        ListWindow::runCommand(code);
        break;
    }
}

void TLinkManForm::exportCards()
{
    data::Dataset *contacts = list();
    // list() may be null or closed; an empty list gets a notice instead of an empty file.
    if (!contacts || !contacts->isActive() || contacts->isEmpty()) {
        showMessage(QStringLiteral("提示"), QStringLiteral("列表中没有可导出的联系人。"), MessageIcon::Information);
        return;
    }
    // The cards are built before the file dialog, so the count reported afterwards is the number
    // written. The lambda runs only once a path is chosen, so cancelling builds no file contents.
    const QList<ContactCard> cards = contactCardsOf(*contacts);
    const QString path = saveExportFile(this, QStringLiteral("导出为vCard名片"), QStringLiteral("联系人.vcf"),
                                        QStringLiteral("vCard 名片 (*.vcf)"), QStringLiteral(".vcf"),
                                        [&] { return writeVCards(cards); });
    if (path.isEmpty())
        return;
    showMessage(QStringLiteral("提示"), QStringLiteral("已将 %1 个联系人导出到“%2”。").arg(cards.size()).arg(path),
                MessageIcon::Information);
}

void TLinkManForm::importCards()
{
    data::Dataset *contacts = list();
    // The client of the chosen contact, else the client chosen in the client list.
    QString client;
    // The contact list takes precedence; ADODataSet1's CoName is used only when no contact row is
    // current.
    if (contacts && contacts->isActive() && !contacts->isEmpty())
        client = contacts->fieldByName(QStringLiteral("ClientName")).asString();
    else if (DM1->ADODataSet1->isActive() && !DM1->ADODataSet1->isEmpty())
        client = DM1->ADODataSet1->fieldByName(QStringLiteral("CoName")).asString();
    if (client.isEmpty()) {
        showMessage(QStringLiteral("提示"), QStringLiteral("请先选择要导入联系人的公司。"), MessageIcon::Information);
        return;
    }
    const QString path = chooseOpenFile(this, QStringLiteral("从vCard名片导入"), QStringLiteral("vCard 名片 (*.vcf)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showMessage(QStringLiteral("错误"), QStringLiteral("无法读取文件“%1”：%2").arg(path, file.errorString()),
                    MessageIcon::Error);
        return;
    }
    // The whole file is parsed at once; cards that cannot be read come back as problem lines, not
    // as an error.
    const VCardReadResult read = readVCards(file.readAll());
    // With no usable card, the reasons from the reader follow the message so the user sees why.
    if (read.cards.isEmpty()) {
        showMessage(QStringLiteral("错误"),
                    QStringLiteral("文件“%1”中没有可导入的联系人。").arg(path) + QLatin1Char('\n')
                        + read.problems.join(QLatin1Char('\n')),
                    MessageIcon::Warning);
        return;
    }
    if (showMessage(QStringLiteral("询问"),
                    QStringLiteral("将文件中的 %1 个联系人导入到公司“%2”吗？").arg(read.cards.size()).arg(client),
                    MessageIcon::Question, MessageButton::Yes | MessageButton::No)
        != MessageButton::Yes)
        return;
    // Runs in one transaction: a refusal by the database adds none of the cards.
    const ContactImport imported = importContactCards(*DM1->ADOConnection1, client, read.cards);
    // Both the list and ADODataSet2, the current client's contacts, are requeried so the new rows
    // show up at once.
    contacts->requery();
    DM1->ADODataSet2->requery();
    // The summary gives the counts, then one line per skipped card, then the reader's problems.
    // For example, five cards with one name already present give 4 added and 1 skipped, followed
    // by that card's reason.
    QStringList lines = {QStringLiteral("已导入 %1 个联系人，跳过 %2 个。").arg(imported.added).arg(imported.skipped.size())};
    lines << imported.skipped << read.problems;
    showMessage(QStringLiteral("信息"), lines.join(QLatin1Char('\n')), MessageIcon::Information);
}
