// The one progress dialog of Lumenfield's long operations (dialog 250): a message line and a bar from 0 to
// 100. One call opens, updates and closes it; each call redraws what it changed at once, because the work
// runs on the main thread without events in between. The caller's status passes through unchanged, so an
// update can sit inside a chain of status checks.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

class IDialog;

constexpr int32_t kProgressDialogRsrc = 250;
constexpr WidgetID kProgressMessageWidgetID{0x1B9C4E};
constexpr WidgetID kProgressBarWidgetID{0x1B9C50};
constexpr ImplementationID kProgressDialogControllerImpl{0x1B9B10};

// The percent that closes the dialog (any value with the top bit set closes it).
constexpr int16_t kProgressClose = -1;

// The progress dialog this plug-in opened. The dialog manager holds the open dialog; the pointer is only
// trusted while the manager still lists it as open (a host that closes its dialogs, or a user who cancels it,
// leaves no dangling dialog here). A member of LumenfieldState.
struct ProgressDialogState {
    IDialog* dialog = nullptr;
    void Reset() { dialog = nullptr; }
};
ProgressDialogState& GetProgressDialogState();

// message: length-prefixed, shown as it is (ignored when closing).
// percent: 0 opens the dialog or resets the open one; 1 to 32767 updates an open dialog (above 100 shows as
//          100; a closed dialog is not opened by an update); a value with the top bit set closes it.
// show: 0 makes the call do nothing at all.
// cancel: enables the dialog's cancel button when non-zero, disables it otherwise.
// dialogTypeFlag: when the dialog is made, non-zero makes it modal (type 1), zero modeless (type 2).
int16_t UpdateMergeProgressDialog(const uint8_t* message, int16_t percent, uint8_t show, uint8_t cancel,
                                  int16_t status, uint8_t dialogTypeFlag);
// The same with the translated text of a string key, cut to 255 bytes.
int16_t UpdateMergeProgressDialogByKey(const char* key, int16_t percent, uint8_t show, uint8_t cancel,
                                       int16_t status, uint8_t dialogTypeFlag);

// The open progress dialog (no reference added), or nullptr when none is open.
IDialog* GetOpenProgressDialog();
