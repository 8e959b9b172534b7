// The open data preview: the modeless dialog that shows a preview run's records in a document, registered by
// the code that opens it, and the document the preview runs in. While it is open the record definition cannot
// be changed, and the preview's document cannot be saved or reverted (the document watch refuses it when the
// preview fills it with record data).
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"

class IDialog;

constexpr const char* kCantChangeDefinitionDuringPreviewKey = "0x1B9B00kORVSWarningCantChangeDDFDuringDataPreview";

struct DataPreviewState {
    IDialog* dialog = nullptr;  // kept by the host's dialog manager while it is open
    UIDRef document;
    bool busy = false;          // a preview step is running: the preview is not closed under it
    void Reset() { *this = DataPreviewState{}; }
};
DataPreviewState& GetDataPreviewState();

void RegisterDataPreview(IDialog* dialog, const UIDRef& document);
void ClearDataPreviewRegistration();
// The registered preview while the dialog manager still has it open (no reference added), else null.
IDialog* GetOpenDataPreview();
// 1 while the preview is open, after showing the warning that definitions cannot change when warn is set;
// 0 otherwise.
int16_t IsDataPreviewOpen(int16_t warn);
// Closes the open preview and forgets it; nothing while a preview step runs.
void CloseDataPreview();
