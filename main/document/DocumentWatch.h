// The document watch: Lumenfield follows the documents of the session with its current record definition. A
// service provider asks for the seventeen document signals, a responder acts on them, and an observer of the
// session's document list follows the front document while documents are open.
//
//   after a new document            bind it to the current definition; attach the observer
//   after opening                   attach the observer; the document a script opened for the current output
//                                   job makes its definition current
//   before a new document           close the data preview
//   before saving (also save as)    refused for the data preview's document while the preview is open (with
//                                   its print simulation on); bind it to the current definition
//   before reverting                refused for the data preview's document, as saving
//   after saving (also save as)     tell the plug-in that started the current output job
//   before saving a copy            bind it to the current definition
//   after reverting                 make its definition current
//   before closing                  the data preview's document closes the preview
//   after closing                   follow the new front document (a missing definition is reported); tell the
//                                   plug-in that started the current output job; detach
//
// While a merge run opens and closes documents (documentWatchSuppressed), the front document is not followed.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"

constexpr ClassID kORVSDocWatchBoss{0x1B9C01};
constexpr ImplementationID kORVSDocWatchServiceProviderImpl{0x1B9C02};
constexpr ImplementationID kORVSDocWatchResponderImpl{0x1B9C03};
constexpr ImplementationID kORVSDocWatchObserverImpl{0x1B9C04};
// The observer's interface on the watch's boss.
constexpr InterfaceID IID_IORVSDOCWATCHOBSERVER{0x1B9C00};
constexpr const char* kDocWatchServiceName = "ORVS DocWatch Responder Service";
constexpr const char* kDataPreviewSaveDocErrorKey = "0x1B9D00kORVSDataPreviewSaveDocErrorKey";
constexpr const char* kDataPreviewRevertDocErrorKey = "0x1B9D00kORVSDataPreviewRevertDocErrorKey";

struct DocumentWatchState {
    // Whether the observer is attached to the document list.
    bool observerAttached = false;
    // Set whenever the front document was followed; the variable-link panel clears it.
    int16_t documentChanged = 0;

    void Reset() { *this = DocumentWatchState{}; }
};
DocumentWatchState& GetDocumentWatchState();

// Reads the front document's slug into the global slug and applies it (ApplyDocumentRecordDefinition); with no
// front document the global slug is cleared. reportMissing: after a close. Answers what applying the slug answers
// (0 without a front document).
int16_t FollowFrontDocument(bool reportMissing);
