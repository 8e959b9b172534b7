// The open data preview: the modeless dialog that shows a preview run's records in a document, registered by
// the code that opens it, and the document the preview runs in. While it is open the record definition cannot
// be changed, and the preview's document cannot be saved or reverted (the document watch refuses it when the
// preview fills it with record data).
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "host/base/PMRect.h"
#include "host/doc/UIDRef.h"

class IDialog;
struct MergePrefsRecord;

constexpr const char* kCantChangeDefinitionDuringPreviewKey = "0x1B9B00kORVSWarningCantChangeDDFDuringDataPreview";

// The dialog's expanded panel size until the user resizes it (its right-bottom corner).
constexpr PMPoint kDataPreviewExpandedSize{768, 245};

struct DataPreviewState {
    // The registration of the open dialog.
    IDialog* dialog = nullptr;  // kept by the host's dialog manager while it is open
    UIDRef document;
    bool busy = false;          // a preview step is running: the preview is not closed under it

    // What the dialog and the preview run share while one preview lasts.
    int16_t runStopped = 0;     // the run stopped a preview step; the dialog shows it until acknowledged
    int16_t rowSourceStop = 0;  // the link rows cannot go on; the dialog closes at its next notification
    int16_t keepChanges = 0;    // the user chose to keep the preview's changes when closing
    // The opener's hand-over: an int16 that receives the run-stopped flag on closing, and a preferences record
    // that receives the dialog's two preview bytes (each may be null).
    int16_t* openerFlag = nullptr;
    MergePrefsRecord* openerPrefs = nullptr;

    // Kept for the session: the sorted column (0 before the first sort) and its direction, the layout.
    WidgetID sortColumn{};
    bool sortAscending = true;
    bool compact = false;
    PMPoint expandedSize = kDataPreviewExpandedSize;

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
