/*
 * Builds the three sales windows with `owner` as their parent, installs the sales rules on DM1,
 * then registers the product and order editors for their datasets.
 */
#include "SalesWindows.h"

#include "DM.h"
#include "Editproduct.h"
#include "Editsell.h"
#include "ProductRules.h"
#include "RecordEditors.h"
#include "productForm.h"

SalesWindows::SalesWindows(QWidget *owner)
    : productEditor(std::make_unique<TEditProductForm>(owner))
    , productPicker(std::make_unique<TProductListForm>(owner))
    , orderEditor(std::make_unique<TEditSellForm>(owner))
{
    installSalesRules(*DM1);
    registerRecordEditor(DM1->ADODataSet5, productEditor.get());
    registerRecordEditor(DM1->ADODataSet6, orderEditor.get());
}

// Defined here, where the three form types are complete, so the unique pointers can delete them.
SalesWindows::~SalesWindows() = default;
