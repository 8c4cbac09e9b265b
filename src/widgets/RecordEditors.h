#pragma once

class QDialog;

namespace data {
class Dataset;
}

// The modal editor of the records a dataset holds (the contact editor of
// ADODataSet2, the visit editor of ADODataSet4 ...). The windows that create
// records of another folder's kind find its editor here, so the client list
// does not depend on the contact or visit windows. Editors register at start.
void registerRecordEditor(data::Dataset *dataset, QDialog *editor);
// nullptr when no editor is registered (or it is gone).
QDialog *recordEditor(data::Dataset *dataset);
