/*
 * Connects a list of record definitions and its buttons to the engine's definition set. The
 * observer turns widget messages into work: New, Duplicate, Delete and Rename fill the one request
 * the controller owns, pass it to EditRecordDefinition and store the result with the front
 * document, after which the controller rebuilds what is shown. The current definition lives in the
 * engine and is read back by name, so SetCurrentRecordDefinition has to come before FillList and
 * Refresh. The controller keeps the state that outlives a click, namely the name Cancel returns to
 * and the changed flag.
 */
#include "main/dialogs/RecordDefinitionsDialog.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "host/base/CAlert.h"
#include "host/base/FileTypeRegistry.h"
#include "host/base/StringTables.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "host/ui/SDKFileChoosers.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataFileSelection.h"
#include "main/datasource/DataSourceChoice.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/CurrentDefinitionRequests.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/FrontDocumentDefinition.h"
#include "main/dialogs/QuickSetup.h"
#include "main/dialogs/RecordDefinitionEditorDialog.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/DataPreviewState.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/ui/PopupHelpers.h"
#include "main/ui/UserRecordName.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WidgetAccessors.h"

// Assigns only the fields listed and leaves the rest as the caller had them, so the structure must
// be zeroed first, as the New button does with its memset of the whole request.
void SetNewRecordDefinitionDefaults(RecordDefinition& definition)
{
    definition.signature = nullptr;  // the program's
    definition.dataAccessMode = DataAccessMode::kDataFile;
    definition.dataType = DataType::kDetect;
    definition.fileType = FileType::kTab;
    SetSlotText(definition.fDelimiter, sizeof definition.fDelimiter, ",");
    definition.textQualifierOn = 1;
    definition.textQualifier[0] = 0;
    definition.autoDetectTextQualifier = 1;
    definition.osType = RecordDelimiter::kDetect;
    definition.useKeyfieldCase = 1;
}

// The path decides the result, not the status call's return value: the buffer starts zeroed, so if
// nothing is written into it the tip falls back to the "none" text. A missing current definition
// leaves earlier, with an empty tip.
PMString ORVSDataFilePathStaticTextWidgetTip::GetTipText(const PMPoint&)
{
    PMString tip;
    tip.SetTranslatable(false);
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) != 0 || !definition) return tip;
    bool present = false;
    bool current = false;
    char path[kRecordDefinitionPathSize] = {};
    CheckDataSourceStatus(definition, &present, &current, path, nullptr, nullptr, 0);
    if (path[0] == 0) return TranslateKey(kNoneTextKey);
    tip.SetCString(path);
    tip.SetTranslatable(false);
    return tip;
}
CREATE_PMINTERFACE(ORVSDataFilePathStaticTextWidgetTip, kDataFilePathTipImpl.Get())

namespace {

bool AlwaysUseDocumentDefinition() { return GetMergePrefs().useDocumentDefinition != 0; }

void DefaultDefinitionName(uint8_t (&name)[kNameSlotSize]) { GetMessageName(kDefaultDefinitionNameKey, name); }

// EqualPStringsNoCase is used like a comparison: 0 means the names match. Letter case is ignored,
// so a definition whose name differs from the default one only in case is also treated as the
// default and can be neither deleted nor renamed here.
bool IsDefaultDefinition(const uint8_t* name)
{
    uint8_t defaultName[kNameSlotSize] = {};
    DefaultDefinitionName(defaultName);
    return EqualPStringsNoCase(name, defaultName) == 0;
}

PMString NameText(const uint8_t* name) { return PStringSlotText(name); }

// Holds the dialog's state and draws it; the observer reaches both through the public methods.
// Nothing here caches the list of definitions, so a change to the set shows only after FillList,
// and a change to the current definition's data only after Refresh.
class ORVSDbDefsDialogController : public CDialogController {
public:
    explicit ORVSDbDefsDialogController(IPMUnknown* boss)
        : CDialogController(boss), fRequest(std::make_unique<RecordDefinitionRequest>())
    {
    }

    void InitializeDialogFields(IPMUnknown*) override
    {
        // Must be empty before the first Refresh, which records the current name only into an
        // empty slot. That is how the name Cancel needs gets captured at opening.
        fNameAtOpening[0] = 0;
        fChanged = 0;
        FillList();
        Refresh();
        // Opening writes nothing into the front document (Cancel could not take it back); the default definition
        // takes the copy the front document keeps, as when it is chosen in the list.
        if (ReimportDocumentCopyWhenDefault(GetCurrentRecordDefinitionName())) Refresh();
        ApplyEnabling();
    }

    // Reports a change to the opener even when no button was pressed. The front document's record
    // of the current name is written here, not when the user picks another list entry.
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        if (HasFrontDocument()) RecordCurrentDefinitionNameWithFrontDocument();
        fChanged = 1;
        OrIntoOpenerFlag(GetDialogGlobals().recordDefinitionsOpenerFlag, fChanged & 1);
    }

    void UserCancelled() override
    {
        // The definition current at opening again, or the first when it is gone.
        RecordDefinition* definition = nullptr;
        // The name is looked up again because the definition may have left the set since it was
        // recorded. An empty name passed to SetCurrentRecordDefinition selects the first
        // definition.
        const bool there = fNameAtOpening[0] != 0 && FindRecordDefinition(fNameAtOpening, &definition, 0) == 0 && definition;
        const uint8_t empty[1] = {0};
        SetCurrentRecordDefinition(there ? fNameAtOpening : empty);
        // Cancel does not take back edits already made to the set, so the flag still has to reach
        // the opener.
        OrIntoOpenerFlag(GetDialogGlobals().recordDefinitionsOpenerFlag, fChanged);
    }

    // ---- For the observer

    int16_t* ChangedFlag() { return &fChanged; }

    // When the name is the default definition's and the front document has settings and keeps a definition,
    // the kept copy is imported again under the default name. True when it was.
    static bool ReimportDocumentCopyWhenDefault(const uint8_t* name)
    {
        if (!IsDefaultDefinition(name)) return false;
        uint8_t defaultName[kNameSlotSize] = {};
        DefaultDefinitionName(defaultName);
        return ReimportFrontDocumentDefinitionAsDefault(defaultName);
    }

    void FillList()
    {
        IPanelControlData* panel = GetPanel();
        // Declared first so that it covers the clearing, the additions and the final selection
        // until the method returns. ListChanged itself calls FillList, so a change message sent
        // from here would lead back into it.
        const QuietWidget quiet(panel, kDefinitionListWidgetID);
        ClearPopup(panel, kDefinitionListWidgetID);
        // Runs without a count: the first index for which the engine returns an error or no
        // definition ends the list.
        for (int32_t i = 0;; ++i) {
            RecordDefinition* definition = nullptr;
            if (GetRecordDefinitionAt(i, &definition, 0) != 0 || !definition) break;
            AddPopupItemFromPString(panel, kDefinitionListWidgetID, definition->name, kPopupAppend, false);
        }
        // Selects by name, not by position, because adding, deleting or renaming can shift the
        // entries.
        SelectPopupItemByPString(panel, kDefinitionListWidgetID, GetCurrentRecordDefinitionName(), true);
    }

    // The information area: mode, status and source of the current definition.
    void Refresh()
    {
        IPanelControlData* panel = GetPanel();
        (void)FetchCurrentDefinition(*fRequest);
        bool present = false;
        bool inSync = false;
        char path[kRecordDefinitionPathSize] = {};
        DataSourceLogin odbc{};
        DataSourceLogin http{};
        // On failure the information area keeps its previous texts and the name for Cancel is not
        // recorded, since both happen further down.
        if (CheckDataSourceStatus(&fRequest->definition, &present, &inSync, path, &odbc, &http, 0) != 0) return;
        const DataAccessMode mode = ResolveDataAccessMode(fRequest->definition.dataAccessMode);
        // The row is the mode number (0 data file, 1 ODBC, 2 HTTP), the column is 1 only when the
        // source is both present and in sync. An ODBC source that is present but out of sync gives
        // [1][0], the "UnSyncd" text. A new mode needs a row here and an entry in kModeTexts.
        static constexpr const char* kStatusKeys[3][2] = {
            {"0x1B9B00kORVSMsgStr24Key", "0x1B9B00kORVSMsgStr23Key"},
            {"0x1B9B00kORVSVarLinkPanelODBCModeUnSyncdKey", "0x1B9B00kORVSVarLinkPanelODBCModeSyncdKey"},
            {"0x1B9B00kORVSVarLinkPanelHTTPModeUnSyncdKey", "0x1B9B00kORVSVarLinkPanelHTTPModeSyncdKey"},
        };
        SetFieldTextByKey(panel, kDefinitionStatusTextWidgetID, kStatusKeys[DataAccessModeNumber(mode)][present && inSync ? 1 : 0]);
        PMString source;
        if (present) {
            if (mode == DataAccessMode::kODBC) source = NameText(odbc.source);
            else if (mode == DataAccessMode::kHTTP) source = NameText(http.source);
            else {
                const std::string full(path);
                // Keeps what follows the last slash: in "/data/list.txt" that slash is at 5, so
                // substr(6) gives "list.txt". A path without a slash is shown whole.
                source.SetCString(full.substr(full.rfind('/') == std::string::npos ? 0 : full.rfind('/') + 1));
            }
        }
        // The "none" text covers two cases: no source present, and a source whose name is empty.
        SetFieldText(panel, kDefinitionSourceTextWidgetID, source.IsEmpty() ? TranslateKey(kNoneTextKey) : source);
        static constexpr const char* kModeTexts[3] = {"Text File", "ODBC", "HTTP"};
        SetFieldText(panel, kDefinitionModeTextWidgetID, PMString(kModeTexts[DataAccessModeNumber(mode)]));
        // Disabled for HTTP only; the button stays usable in ODBC mode as well as for data files.
        EnableWidget(panel, kSelectDataFileWidgetID, mode != DataAccessMode::kHTTP ? 1 : 0);
        // Also refills the slot after ForgetNameAtOpening has emptied it. When the definition
        // current at opening is renamed, the next Refresh records the new name, and Cancel then
        // returns to that one.
        if (fNameAtOpening[0] == 0) CopyPString(fNameAtOpening, GetCurrentRecordDefinitionName());
    }

    // Makes the name current (empty: the first of the set) and shows it.
    void MakeCurrentAndRefresh(const uint8_t* name)
    {
        SetCurrentRecordDefinition(name);
        FillList();
        Refresh();
    }

    // Runs at opening and again after each message the observer handles, so the four buttons
    // follow the preference while the dialog is open. The other buttons are not touched here.
    void ApplyEnabling()
    {
        const int16_t free = AlwaysUseDocumentDefinition() ? 0 : 1;
        for (WidgetID button : {kNewDefinitionWidgetID, kDuplicateDefinitionWidgetID, kDeleteDefinitionWidgetID,
                                kRenameDefinitionWidgetID})
            EnableWidget(GetPanel(), button, free);
    }

    // The name at opening is forgotten when that definition is renamed or deleted, and after an import.
    void ForgetNameAtOpening(const uint8_t* name)
    {
        // ComparePStrings returns 0 for equal names, so changes to a definition other than the
        // recorded one leave the slot alone.
        if (ComparePStrings(fNameAtOpening, name) == 0) fNameAtOpening[0] = 0;
    }
    void ForgetNameAtOpening() { fNameAtOpening[0] = 0; }

    RecordDefinitionRequest& Request() { return *fRequest; }

private:
    // Shared by Refresh and the button handlers, and overwritten by each. Its contents hold only
    // until the next Fetch or Refresh, so a name needed afterwards must be kept in a buffer of its
    // own.
    std::unique_ptr<RecordDefinitionRequest> fRequest;
    uint8_t fNameAtOpening[256] = {};
    // The observer writes to it through ChangedFlag, and its address is handed to the editor
    // dialog and the data source setup, so it has to stay a 16-bit field that lives as long as the
    // controller.
    int16_t fChanged = 0;
};
CREATE_PMINTERFACE(ORVSDbDefsDialogController, kRecordDefinitionsDialogControllerImpl.Get())

class ORVSDbDefsDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSDbDefsDialogObserver(IPMUnknown* boss) : AttachedDialogObserver(boss, Attachments()) {}

protected:
    void Changed(ClassID theChange, WidgetID widget, InterfaceID) override
    {
        ORVSDbDefsDialogController* controller = ControllerAs<ORVSDbDefsDialogController>();
        if (!controller) return;
        if (widget == kDefinitionListWidgetID && theChange == kPopupChangeStateMessage) ListChanged(*controller);
        else if (theChange == kTrueStateMessage) Press(*controller, widget);
        controller->ApplyEnabling();
    }

private:
    // Names the widgets whose messages Changed handles: the buttons through their boolean data,
    // the list through its string list data. A new button needs an entry here as well as a branch
    // in Press.
    static std::vector<Attachment> Attachments()
    {
        std::vector<Attachment> attached =
            Each({kDuplicateDefinitionWidgetID, kDeleteDefinitionWidgetID, kNewDefinitionWidgetID,
                  kRenameDefinitionWidgetID, kEditDefinitionWidgetID, kSetUpDataSourceWidgetID, kSelectDataFileWidgetID,
                  kImportDefinitionsWidgetID, kExportDefinitionsWidgetID},
                 IID_IBOOLEANCONTROLDATA);
        attached.emplace_back(kDefinitionListWidgetID, IID_ISTRINGLISTCONTROLDATA);
        return attached;
    }

    void ListChanged(ORVSDbDefsDialogController& controller)
    {
        IPanelControlData* panel = GetPanel();
        // The preference overrides the choice: after the alert the default definition is made
        // current and the list is rebuilt, so the entry the user clicked does not stay selected.
        if (AlwaysUseDocumentDefinition()) {
            CAlert::InformationAlert(TranslateKey(kAlwaysUseDocumentDefinitionKey));
            uint8_t defaultName[kNameSlotSize] = {};
            DefaultDefinitionName(defaultName);
            controller.MakeCurrentAndRefresh(defaultName);
            return;
        }
        // While the data preview is open the current definition stays: the list shows it again.
        if (IsDataPreviewOpen(1)) {
            controller.FillList();
            return;
        }
        uint8_t name[kPStringBufferSize] = {};
        // The -1 takes the place of an index and stands for the entry just chosen.
        GetListItemPString(panel, kDefinitionListWidgetID, -1, name, kPStringBufferSize);
        SetCurrentRecordDefinition(name);
        // Does nothing unless the chosen name is the default one. The result can be ignored
        // because Refresh follows either way, and it has to follow so that it shows the data of a
        // copy imported here.
        controller.ReimportDocumentCopyWhenDefault(name);
        controller.Refresh();
        *controller.ChangedFlag() = 1;
    }

    void Press(ORVSDbDefsDialogController& controller, WidgetID button)
    {
        // Every button but Export changes definitions, which the open data preview does not allow.
        if (button != kExportDefinitionsWidgetID && IsDataPreviewOpen(1)) return;
        // A reference into the controller, not a copy: assignments below take effect there at
        // once, and its address can be passed on to other dialogs.
        int16_t& changed = *controller.ChangedFlag();
        uint8_t current[kPStringBufferSize] = {};
        // Copied because the handlers still need the old name after the set has been edited, for
        // example to compare it with the name recorded for Cancel.
        CopyPString(current, GetCurrentRecordDefinitionName());
        if (button == kNewDefinitionWidgetID) {
            changed = 1;
            uint8_t name[kPStringBufferSize] = {};
            uint8_t cancelled = 0;
            if (GetUserRecordName(kUserNameRecordDefinition, name, &cancelled, 0) != 0 || cancelled) return;
            RecordDefinitionRequest& request = controller.Request();
            // Clears what the last Refresh or button left in the shared request; the defaults set
            // below cover only some of the fields.
            std::memset(&request, 0, sizeof request);
            CopyPString(request.name, name);
            SetNewRecordDefinitionDefaults(request.definition);
            request.operation = RequestOperation::kStoreCopy;
            if (!Done(EditRecordDefinition(&request, 0))) return;
            controller.MakeCurrentAndRefresh(name);
        } else if (button == kDuplicateDefinitionWidgetID) {
            changed = 1;
            uint8_t name[kPStringBufferSize] = {};
            CopyPString(name, current);
            uint8_t cancelled = 0;
            if (GetUserRecordName(kUserNameRecordDefinition, name, &cancelled, 0) != 0 || cancelled) return;
            RecordDefinitionRequest& request = controller.Request();
            if (!Fetch(request, current)) return;
            // Only now, after the fetch: Fetch needs the original's name in this field to find the
            // definition, while the store needs the new one.
            CopyPString(request.name, name);
            // The copy must not point at the original's database file. Delete and Rename queue the
            // file at this path for deletion, so a shared path would cost the copy its database
            // once the original is deleted or renamed.
            std::memset(request.definition.databasePath, 0, sizeof request.definition.databasePath);
            request.operation = RequestOperation::kStoreCopy;
            if (!Done(EditRecordDefinition(&request, 0))) return;
            controller.MakeCurrentAndRefresh(name);
        } else if (button == kDeleteDefinitionWidgetID) {
            changed = 1;
            Delete(controller, current);
        } else if (button == kRenameDefinitionWidgetID) {
            changed = 1;
            Rename(controller, current);
        } else if (button == kEditDefinitionWidgetID) {
            // Has to be set before the dialog runs, since the editor reports its changes through
            // this pointer when it closes.
            GetDialogGlobals().editorOpenerFlag = &changed;
            RunLumenfieldDialog(kRecordDefinitionEditorDialogRsrc);
            controller.FillList();
            controller.Refresh();
        } else if (button == kSetUpDataSourceWidgetID) {
            // The list and texts are rebuilt whatever status comes back, so they show the set as
            // the setup left it.
            KeepUserActionFailure(RunDataSourceSetup(&changed));
            controller.FillList();
            controller.Refresh();
        } else if (button == kSelectDataFileWidgetID) {
            bool cancelled = false;
            const int16_t status = SelectDataFileForCurrentDefinition(&cancelled, 0, nullptr);
            if (status != 0 || cancelled) {
                KeepUserActionFailure(status);
                return;
            }
            // The front document gets both the definition and its name, because the new data file
            // belongs to a definition the document may keep a copy of.
            KeepUserActionFailure(StoreCurrentDefinitionWithFrontDocument(0));
            RecordCurrentDefinitionNameWithFrontDocument();
            GetDialogGlobals().varLinkPanelRefreshFlag = 1;
            controller.FillList();
            controller.Refresh();
        } else if (button == kImportDefinitionsWidgetID) {
            Import(controller);
        } else if (button == kExportDefinitionsWidgetID) {
            bool cancelled = false;
            // Export leaves the set as it is, so neither the list nor the texts are rebuilt.
            KeepUserActionFailure(ExportRecordDefinitionsToFile(&cancelled, nullptr, 0));
        }
    }

    // An engine call's status: kept as the button's failure when it failed.
    static bool Done(int16_t status)
    {
        // The front document is updated only after the engine call succeeded. False can therefore
        // also mean that the set was changed but storing with the document failed; callers then
        // return without rebuilding the list.
        if (status == 0) status = StoreCurrentDefinitionWithFrontDocument(0);
        KeepUserActionFailure(status);
        return status == 0;
    }

    // Loads a definition into the shared request and leaves it filled, so a caller changes only
    // what differs and must replace the operation, which is still kFetch. Success needs both a
    // zero status and a zero request.result, but only the status is kept as the button's failure.
    static bool Fetch(RecordDefinitionRequest& request, const uint8_t* name)
    {
        std::memset(&request, 0, sizeof request);
        CopyPString(request.name, name);
        request.operation = RequestOperation::kFetch;
        const int16_t status = EditRecordDefinition(&request, 0);
        KeepUserActionFailure(status);
        return status == 0 && request.result == 0;
    }

    void Delete(ORVSDbDefsDialogController& controller, const uint8_t* current)
    {
        if (IsDefaultDefinition(current)) {
            ShowErrorAlertText(TranslateKey(kCantDeleteDefaultKey, NameText(current)));
            return;
        }
        // At least one definition has to remain: with two in the set one may go, with one the
        // deletion is refused.
        if (CountRecordDefinitions(GetCurrentRecordDefinitionSet() ? GetCurrentRecordDefinitionSet()->definitions
                                                                   : nullptr) < 2) {
            ShowErrorAlert(nullptr, kLastDefinitionError);
            return;
        }
        // Chooses the wording of the question: messages 35 and 36 when the front document's
        // settings name this definition, otherwise 6 and 7. The definition's name is placed
        // between the two parts.
        const bool namedByDocument =
            HasFrontDocument() && ComparePStrings(GetDocumentSettingsDefinitionName(), current) == 0;
        uint8_t question[kPStringBufferSize] = {};
        uint8_t ending[kPStringBufferSize] = {};
        GetMessageString(question, namedByDocument ? 35 : 6);
        GetMessageString(ending, namedByDocument ? 36 : 7);
        AppendPString(question, current);
        AppendPString(question, ending);
        if (!AskYesNo(question, true, kAlertQuestionIcon)) return;
        RecordDefinitionRequest& request = controller.Request();
        // The fetch supplies the database path for the next step, and the same request then serves
        // for the deletion with only its operation changed.
        if (!Fetch(request, current)) return;
        QueueFileForDeletion(request.definition.databasePath, 0);
        request.operation = RequestOperation::kDelete;
        if (!Done(EditRecordDefinition(&request, 0))) return;
        // Has to precede MakeCurrentAndRefresh, whose Refresh puts the newly current name into the
        // emptied slot. In the reverse order the slot would end up empty.
        controller.ForgetNameAtOpening(current);
        const uint8_t first[1] = {0};
        controller.MakeCurrentAndRefresh(first);
    }

    // Fetches the definition under its old name and stores it under the new one. The request goes
    // in as kStore, where New and Duplicate use kStoreCopy to add an entry.
    void Rename(ORVSDbDefsDialogController& controller, const uint8_t* current)
    {
        if (IsDefaultDefinition(current)) {
            ShowErrorAlertText(TranslateKey(kCantRenameDefaultKey, NameText(current)));
            return;
        }
        uint8_t name[kPStringBufferSize] = {};
        CopyPString(name, current);
        uint8_t cancelled = 0;
        if (GetUserRecordName(kUserNameRecordDefinition, name, &cancelled, 0) != 0 || cancelled) return;
        RecordDefinitionRequest& request = controller.Request();
        if (!Fetch(request, current)) return;
        QueueFileForDeletion(request.definition.databasePath, 0);
        CopyPString(request.name, name);
        // The file at this path was just queued for deletion, so the renamed definition must not
        // go on referring to it.
        std::memset(request.definition.databasePath, 0, sizeof request.definition.databasePath);
        request.operation = RequestOperation::kStore;
        if (!Done(EditRecordDefinition(&request, 0))) return;
        controller.ForgetNameAtOpening(current);
        controller.MakeCurrentAndRefresh(name);
    }

    void Import(ORVSDbDefsDialogController& controller)
    {
        SDKFileOpenChooser chooser;
        chooser.SetTitle(TranslateKey(kImportDefinitionsTitleKey));
        if (!chooser.ShowDialog()) return;
        const std::string path = chooser.GetIDFile().GetPath();
        // Without a dot the start is path.size(), which gives an empty extension instead of an
        // exception. The loop below lowers ASCII capitals, so "Shop.DDF" yields "ddf".
        std::string extension = path.substr(path.rfind('.') == std::string::npos ? path.size() : path.rfind('.') + 1);
        for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        uint8_t name[kPStringBufferSize] = {};
        FileTypeInfo document;
        // "ddf" and "txt" go straight to the definition reader; the registry is asked only about
        // other extensions. A file that does not match the document extension is also tried as a
        // definition file.
        const bool isDocument = extension != "ddf" && extension != "txt" &&
                                FileTypeRegistry::GetCurrentFileTypeInfo(FileTypeRegistry::kDocumentFileTypeInfoID, document) &&
                                PMString(extension) == document.extension;
        if (isDocument) {
            if (ImportRecordDefinitionFromDocumentFile(path.c_str(), name) != 0) return;
        } else {
            bool cancelled = false;
            const int16_t status = OpenRecordDefinitionFile(&cancelled, name, path.c_str(), 0);
            if (status != 0) {
                KeepUserActionFailure(status);
                return;
            }
            if (cancelled) return;
        }
        *controller.ChangedFlag() = 1;
        controller.ForgetNameAtOpening();
        // The import call filled in the name, so the imported definition becomes the current one.
        controller.MakeCurrentAndRefresh(name);
    }
};
CREATE_PMINTERFACE(ORVSDbDefsDialogObserver, kRecordDefinitionsDialogObserverImpl.Get())

}  // namespace
