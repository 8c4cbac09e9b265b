/*
 * Builds the product editor over DataSource5, with a box for each product field, a navigator and
 * save and quit buttons. Saving submits the box being typed in, refuses a code or name another
 * product already has, writes the batch and closes. Leaving the code or name box runs the same
 * check early, unless focus went to one of the buttons or the check could not reach the database.
 */
#include "Editproduct.h"

#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "DBNavigator.h"
#include "DM.h"
#include "EditorLayout.h"
#include "FieldLink.h"
#include "Guard.h"
#include "ProductRules.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

using data::Dataset;

TEditProductForm *EditProductForm = nullptr;

TEditProductForm::TEditProductForm(QWidget *parent)
    : EditorDialog(DM1->ADODataSet5, {QStringLiteral("您确定要放弃对产品信息的修改吗？")}, parent)
{
    // The global points at the most recently built editor.
    EditProductForm = this;
    setObjectName(QStringLiteral("EditProductForm"));
    setWindowTitle(QStringLiteral("编辑产品信息"));
    data::DataSource *product = DM1->DataSource5;

    auto *box = new QGroupBox(QStringLiteral("产品信息"), this);
    RzDBEdit1 = new DBEdit(product, QStringLiteral("ID"), box);
    RzDBEdit2 = new DBEdit(product, QStringLiteral("ProductName"), box);
    spec = new DBEdit(product, QStringLiteral("Spec"), box);
    unit = new DBComboBox(product, QStringLiteral("Unit"), DBComboBox::Mode::FreeText, box);
    unit->setItems({QStringLiteral("件"), QStringLiteral("套"), QStringLiteral("个"), QStringLiteral("桶")});
    // The unit is free text; the listed units are choices, and typing is not completed from them.
    unit->setAutoCompletion(false);
    costPrice = new DBEdit(product, QStringLiteral("CostPrice"), box);
    costPrice->setAlignment(Qt::AlignRight);
    price = new DBEdit(product, QStringLiteral("Price"), box);
    price->setAlignment(Qt::AlignRight);
    remark = new DBMemo(product, QStringLiteral("Remark"), box);

    EditorGrid grid(box);
    grid.pair(QStringLiteral("产品代码："), RzDBEdit1, QStringLiteral("产品名称："), RzDBEdit2);
    grid.wide(QStringLiteral("产品规格："), spec);
    grid.pair(QStringLiteral("成本价："), costPrice, QStringLiteral("销售价："), price);
    grid.pair(QStringLiteral("单位："), unit);
    grid.wide(QStringLiteral("备注："), remark, Qt::AlignTop | Qt::AlignRight);
    setTabOrder(RzDBEdit1, RzDBEdit2);
    setTabOrder(RzDBEdit2, spec);
    setTabOrder(spec, costPrice);
    setTabOrder(costPrice, price);
    setTabOrder(price, unit);
    setTabOrder(unit, remark);

    navigator = new DBNavigator(product, this);
    RzBitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    RzBitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    RzBitBtn1->setObjectName(QStringLiteral("saveButton"));
    RzBitBtn2->setObjectName(QStringLiteral("quitButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(editorButtonRow(navigator, {RzBitBtn1, RzBitBtn2}));
    resize(520, 360);

    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { RzBitBtn1Click(); }); });
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // The check number tells TestProduct which box was left: 1 for the code, 2 for the name.
    connect(RzDBEdit1, &DBEdit::exited, this, [this] { guarded([this] { TestProduct(1); }); });
    connect(RzDBEdit2, &DBEdit::exited, this, [this] { guarded([this] { TestProduct(2); }); });
}

void TEditProductForm::RzBitBtn1Click()
{
    Dataset *products = DM1->ADODataSet5;
    // What a box still holds (a half-typed price) belongs to the save.
    if (!FieldLink::submitFocused(products))
        return;
    // Without an edit in progress or any change, nothing is written and the dialog simply closes.
    if (products->isEditing() && products->isModified()) {
        // The taken column decides which box gets the focus: "ID" the code box, anything else the
        // name box.
        if (const QString column = takenProductColumn(*products); !column.isEmpty()) {
            showMessage(QStringLiteral("错误"), productTakenMessage(column), MessageIcon::Error);
            (column == QLatin1String("ID") ? RzDBEdit1 : RzDBEdit2)->setFocus();
            return;
        }
        // A refused row ends here (its box has been shown); the editor stays open.
        products->updateBatch();
    }
    accept();
}

void TEditProductForm::TestProduct(int check)
{
    // Leaving for "退出" is leaving the product: the close question follows;
    // leaving for "保存" leaves the check to the save.
    const QWidget *next = QApplication::focusWidget();
    // A hidden dialog is not checked, nor a box left for one of the buttons.
    if (!isVisible() || next == RzBitBtn2 || next == RzBitBtn1)
        return;
    DBEdit *box = check == 1 ? RzDBEdit1 : RzDBEdit2;
    const QString column = check == 1 ? QStringLiteral("ID") : QStringLiteral("ProductName");
    bool taken = false;
    try {
        taken = productValueTaken(*DM1->ADODataSet5, column);
    } catch (const std::exception &) {
        return; // the check is not reported when the database fails: "保存" checks again
    }
    if (!taken)
        return;
    showMessage(QStringLiteral("错误"), productTakenMessage(column), MessageIcon::Error);
    box->setFocus();
    // The focus goes back to the box before its last change is undone, so the user can type a
    // different value at once.
    box->undoLastChange();
}
