// The missing-file question (resource 280) that a merge into the open document asks when a link's data or file
// is missing: "Leave" keeps the link's content as it is (answer 1), "Delete" deletes it or its frame (2), "Note"
// puts the link-deleted note in its place (3); the check box makes the answer stand for the rest of the run. A
// dialog closed without a button (cancelled) answers 3, so that nothing is deleted unseen. Start-up installs
// AskMissingFile as the merge run's question (MergeRunContext::askMissingData).
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "host/base/PMString.h"
#include "main/foundation/MergeRunContext.h"

constexpr int32_t kMissingFileDialogRsrc = 280;
constexpr ClassID kMissingFileDialogBoss{0x1B9D20};
constexpr ImplementationID kMissingFileDialogControllerImpl{0x1B9D20};
constexpr ImplementationID kMissingFileDialogObserverImpl{0x1B9D21};
constexpr WidgetID kMissingFileDialogWidgetID{0x1B9DC6};
constexpr WidgetID kMissingFileLeaveWidgetID{0x1B9DC7};
constexpr WidgetID kMissingFileDeleteWidgetID{0x1B9DC8};
constexpr WidgetID kMissingFileNoteWidgetID{0x1B9DC9};
constexpr WidgetID kMissingFileMessageWidgetID{0x1B9DCB};
constexpr WidgetID kMissingFileForRunWidgetID{0x1B9DCC};

// The message's texts: the question with "^0" for the file ("this field's data" without one), and the page.
constexpr const char* kMissingFileMessageKey = "0x1B9D00kORVSDeletePhMessageFieldTextKey";
constexpr const char* kMissingFileNoNameKey = "0x1B9E00kORVSPhDialogDataForThisFieldString";
constexpr const char* kMissingFileOnPageKey = "0x1B9E00kORVSPhDialogDataOnPageString";

// The dialog's message for the file (or link) name and the page name, each possibly empty.
PMString MissingFileMessage(const PMString& fileName, const PMString& pageName);

// Asks the question about the file (or link) on the page. A script's request that shows no prompts is not asked:
// it answers kDelete, as a run without the question does. *forRestOfRun is set when the user ticked the box.
MissingDataAnswer AskMissingFile(const PMString& fileName, const PMString& pageName, bool* forRestOfRun);
