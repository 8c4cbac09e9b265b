#pragma once

#include <memory>

class QWidget;
class TEditProductForm;
class TEditSellForm;
class TProductListForm;

// The product editor, the product picker and the order editor, created once
// for the whole run. The product and order editors are known as the editors
// of ADODataSet5 and ADODataSet6 (see RecordEditors.h), so that the client
// list and the sales list open them; the rules of products and order lines
// are installed on the data module with them.
struct SalesWindows
{
    explicit SalesWindows(QWidget *owner);
    ~SalesWindows();

    std::unique_ptr<TEditProductForm> productEditor;
    std::unique_ptr<TProductListForm> productPicker;
    std::unique_ptr<TEditSellForm> orderEditor;
};
