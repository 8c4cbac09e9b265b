#pragma once

namespace data {
class Dataset;
}

// Writes the record being edited in `record` (a client's contact, visit or
// appointment) and shows it as written in `list`, the list window's dataset
// of every such record, without reading the whole list again. A refused row
// throws as the write does (the save-error handler has spoken by then).
void saveAndShowInList(data::Dataset *record, data::Dataset *list);
