/*
 * Turns the host's document signals and front-document changes into work on the current record
 * definition, the data preview and the output job. The responder gets each signal and reaches the
 * observer through their shared boss: it asks for the attachment after a document was made or
 * opened and for the detachment after one closed. Once attached, the observer calls
 * FollowFrontDocument when another document comes to the front, while the responder calls it
 * directly after a close. Both calls are held back while documentWatchSuppressed is set. The
 * attachment flag lives in DocumentWatchState rather than in the observer.
 */
#include "main/document/DocumentWatch.h"

#include <cstring>
#include <vector>

#include "host/doc/CResponder.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/om/IObserver.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/om/IServices.h"
#include "host/om/shell/PlugInShell.h"
#include "host/om/ISession.h"
#include "main/document/DocumentDefinitionUpkeep.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/DocumentSlug.h"
#include "main/document/FrontDocumentSlug.h"
#include "host/doc/ErrorUtils.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/DataPreviewState.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/JobRequester.h"
#include "main/foundation/MergePrefs.h"

namespace {

// Looked up afresh through session and application on each call, so nothing is held between
// signals. The pointer is empty without a session, and callers test it before use.
InterfacePtr<IDocumentList> DocumentList()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return {};
    InterfacePtr<IApplication> application(session->QueryApplication());
    return InterfacePtr<IDocumentList>(application, IID_IDOCUMENTLIST);
}

// Adds nothing to its base but a type of its own, which the registration below ties to the watch's
// implementation ID.
class DocWatchServiceProvider : public CDocSignalServiceProvider {
public:
    using CDocSignalServiceProvider::CDocSignalServiceProvider;
};

// Follows changes of the front document while documents are open.
class DocWatchObserver : public CObserver {
public:
    explicit DocWatchObserver(IPMUnknown* boss) : CObserver(boss) {}
    // Attached once, with the first document.
    void AutoAttach() override
    {
        DocumentWatchState& state = GetDocumentWatchState();
        auto documents = DocumentList();
        // A count of 0 or 1 passes, so the document just made or opened may already be in the
        // list. With a second document open, nothing is attached.
        if (state.observerAttached || !documents || documents->GetDocCount() > 1) return;
        InterfacePtr<ISubject> subject(documents, IID_ISUBJECT);
        if (!subject) return;
        subject->AttachObserver(this, IID_IDOCUMENTLIST);
        // Set only after the attachment, so that a missing subject leaves the flag false and a
        // later call may try again.
        state.observerAttached = true;
    }
    // Detached when the last document closed.
    void AutoDetach() override
    {
        DocumentWatchState& state = GetDocumentWatchState();
        auto documents = DocumentList();
        // Closing one of several documents leaves the count above 0, and the observer stays
        // attached for the rest.
        if (!state.observerAttached || !documents || documents->GetDocCount() > 0) return;
        InterfacePtr<ISubject> subject(documents, IID_ISUBJECT);
        if (subject) subject->DetachObserver(this, IID_IDOCUMENTLIST);
        state.observerAttached = false;
    }
    void Update(ClassID change, ISubject*, InterfaceID protocol, void*) override
    {
        // The data preview shows its own document: another document in front ends it.
        if (GetOpenDataPreview() && GetFrontDocumentRef() != GetDataPreviewState().document) CloseDataPreview();
        // The preview check above runs for every change delivered, even a suppressed one;
        // following the front document needs this exact message from the document list.
        if (change != kFrontDocumentChangedMessage || protocol != IID_IDOCUMENTLIST) return;
        if (GetEngineGlobals().documentWatchSuppressed) return;
        (void)FollowFrontDocument(false);  // nothing is reported without reportMissing
    }
};

// While the data preview fills its document with record data (with the print simulation on, byte 19885), the
// document is neither saved nor reverted: the alert says so and the host's global error code cancels it.
void RefuseWhilePreviewed(const UIDRef& document, const char* key)
{
    if (!GetOpenDataPreview() || document != GetDataPreviewState().document) return;
    if (GetMergePrefs().missingFileQuestionSwitch == 0) return;
    ShowErrorAlertByKey(key);
    ErrorUtils::PMSetGlobalErrorCode(1);
}

// At most one branch of Respond runs for a signal, and a signal without a branch passes with no
// effect.
class DocWatchResponder : public CResponder {
public:
    explicit DocWatchResponder(IPMUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* signalManager) override
    {
        InterfacePtr<IDocumentSignalData> data(signalManager, IID_IDOCUMENTSIGNALDATA);
        const UIDRef document = data ? data->GetDocument() : UIDRef();
        const uint32_t signal = signalManager->GetSignal().Get();
        // Queried on the responder's own boss, so attaching and detaching go to the same observer
        // object.
        InterfacePtr<IObserver> observer(this, IID_IORVSDOCWATCHOBSERVER);
        if (signal == kBeforeNewDocSignalResponderService.Get()) {
            // A new document closes the preview whichever document it shows; the close branch
            // below does so only for the preview's own document.
            CloseDataPreview();
        } else if (signal == kBeforeSaveDocSignalResponderService.Get() ||
                   signal == kBeforeSaveAsDocSignalResponderService.Get()) {
            RefuseWhilePreviewed(document, kDataPreviewSaveDocErrorKey);
            // RefuseWhilePreviewed answers nothing, so the binding runs whether or not the save
            // was refused.
            BindDocumentToCurrentDefinition(document);
        } else if (signal == kBeforeRevertDocSignalResponderService.Get()) {
            RefuseWhilePreviewed(document, kDataPreviewRevertDocErrorKey);
        } else if (signal == kBeforeCloseDocSignalResponderService.Get()) {
            if (GetOpenDataPreview() && document == GetDataPreviewState().document) CloseDataPreview();
        } else if (signal == kAfterNewDocSignalResponderService.Get()) {
            BindDocumentToCurrentDefinition(document);
            if (observer) observer->AutoAttach();
        } else if (signal == kAfterOpenDocSignalResponderService.Get()) {
            if (observer) observer->AutoAttach();
            // The document a script opened for the current output job brings its definition with it.
            if (IsJobDocument(document)) {
                KeepUserActionFailure(ActivateDocumentRecordDefinition(document));
                ClearJobDocumentFile();
            }
        } else if (signal == kAfterSaveDocSignalResponderService.Get() ||
                   signal == kAfterSaveAsDocSignalResponderService.Get()) {
            NotifyJobRequester(0, 0);
        } else if (signal == kBeforeSaveACopyDocSignalResponderService.Get()) {
            BindDocumentToCurrentDefinition(document);
        } else if (signal == kAfterRevertDocSignalResponderService.Get()) {
            KeepUserActionFailure(ActivateDocumentRecordDefinition(document));
        } else if (signal == kAfterCloseDocSignalResponderService.Get()) {
            // Here a missing definition is reported, unlike in the observer's call. Suppression
            // skips only this step: the job requester is still told, and AutoDetach still checks
            // whether documents remain.
            if (!GetEngineGlobals().documentWatchSuppressed) KeepUserActionFailure(FollowFrontDocument(true));
            NotifyJobRequester(0, 0);
            if (observer) observer->AutoDetach();
        }
    }
};

}  // namespace

// The classes can stay in the unnamed namespace because the object model creates them by
// implementation ID, through what these macros register.
CREATE_PMINTERFACE(DocWatchServiceProvider, kORVSDocWatchServiceProviderImpl.Get())
CREATE_PMINTERFACE(DocWatchResponder, kORVSDocWatchResponderImpl.Get())
CREATE_PMINTERFACE(DocWatchObserver, kORVSDocWatchObserverImpl.Get())

int16_t FollowFrontDocument(bool reportMissing)
{
    int16_t status = 0;
    EngineGlobals& globals = GetEngineGlobals();
    const UIDRef front = GetFrontDocumentRef();
    if (!front.IsValid()) {
        // Without a front document the status stays 0, and no settings of the last document
        // linger.
        std::memset(globals.frontDocumentSettings, 0, sizeof globals.frontDocumentSettings);
    } else {
        // Any answer but 1 puts the current definition's name into the settings, so that the next
        // step applies the definition already in use.
        if (AccessDocumentSlug(front, kAccessRead, globals.frontDocumentSettings, GetMergePrefsState().productMode) != 1)
            SetSlugDefinitionName(globals.frontDocumentSettings, globals.currentDefinitionName);
        status = ApplyDocumentRecordDefinition(front, reportMissing);
    }
    // Set on both paths and whatever the status, so the flag's reader also learns of a failed
    // apply or of the last document going away.
    GetDocumentWatchState().documentChanged = 1;
    return status;
}
