// The verify data file dialog: before a merge job or a filtered record search opens the data source, the user
// sees which data source the current record definition uses and how many records it holds, and continues with
// it (OK), asks to choose another data file (a button that closes the dialog at once), or cancels. A check box
// switches this verification on and off (the preference at 9425, edited in a working copy that OK stores and
// saves). Results in DialogGlobals: verifyDataFileCancelled and verifyDataFileChooseAnother.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kVerifyDataFileDialogRsrc = 311;
constexpr ClassID kVerifyDataFileDialogBoss{0x1B9EB0};
constexpr ImplementationID kVerifyDataFileDialogControllerImpl{0x1B9EB0};
constexpr ImplementationID kVerifyDataFileDialogObserverImpl{0x1B9EB1};
constexpr WidgetID kVerifyDataFileDialogWidgetID{0x1DB402};

constexpr WidgetID kVerifyDataSourceNameWidgetID{0x1DB403};
constexpr WidgetID kVerifyChooseAnotherWidgetID{0x1DB404};
constexpr WidgetID kVerifyDataFileCheckWidgetID{0x1DB407};
constexpr WidgetID kVerifyRecordCountWidgetID{0x1DB469};

// What the openers do before they open the current definition's data source: only while the preference is on,
// the definition's index file exists and the data source has a name, the dialog is shown. Answers true to go
// on (*chooseAnew then says whether the user asked for another data file), false when the user cancelled.
bool ConfirmDataFileIfWanted(bool* chooseAnew);
// The same without the preference: for openers that decide themselves (a merge run, from its options).
bool ConfirmDataFile(bool* chooseAnew);
