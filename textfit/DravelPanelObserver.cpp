// The copy-fit panel's observer (DravelCPObserver): the panel shows one preset of the preferences in its fields;
// choosing a preset shows it, choosing a scope relabels the Fit button, and the buttons fit, undo the last fit,
// step through overset frames, load, clear and set tags and store or reset presets. The fields reach the
// current preset only when stored (or when the panel goes); fits and tags use them as they stand. Results that
// are neither 0 nor a cancel are shown with the plug-in's error text.
//
// The buttons are enabled as the selection allows (RefreshPanelEnables): the panel's selection observer runs the
// rules as the selection and the undo history change, and the observer runs them after each of its own actions.
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <vector>

#include "common/foundation/WidgetAccessors.h"
#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/base/UIDriver.h"
#include "host/doc/ErrorStringService.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/LayoutViewUtils.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IPanelMgr.h"
#include "host/ui/IStringListControlData.h"
#include "host/ui/SDKFileChoosers.h"
#include "host/ui/ToolUtils.h"
#include "platform/os/OSServices.h"
#include "textfit/DravelFacade.h"
#include "textfit/DravelPanel.h"
#include "textfit/DravelPanelDetail.h"
#include "textfit/DravelPanelWidgets.h"
#include "textfit/DravelPrefsDialog.h"
#include "textfit/DravelStartup.h"
#include "textfit/DravelState.h"
#include "textfit/DravelSuites.h"

namespace {

constexpr WidgetID kPanelButtons[] = {kDravelUndoButton, kDravelPreviousButton, kDravelNextButton, kDravelFitButton,
                                      kDravelFirstOversetButton, kDravelLoadTagButton, kDravelClearTagButton,
                                      kDravelTagButton, kDravelStoreButton, kDravelPrefsButton,
                                      kDravelRenameButton, kDravelDetailButton};

void ShowErrorCodeAlert(FitStatus code)
{
    const PMString text = ErrorUtils::PMGetErrorString(code);
    if (!text.IsEmpty()) CAlert::ErrorAlert(text);
}

const char* FitButtonLabel(int16_t scope)
{
    return scope == kFitScopeAll ? "F4BFitAll" : scope == kFitScopeTagged ? "F4BFitTgd" : "F4BFitBox";
}

UIDRef FrontDocument()
{
    if (GetDravelState().prefs.suspend != 0) return UIDRef();
    IDocument* front = LayoutUtils::GetFrontDocument();
    return front ? GetUIDRef(front) : UIDRef();
}

class DravelCPObserver : public CDialogObserver {
public:
    explicit DravelCPObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(kDravelScopeListWidgetID, IID_ISTRINGLISTCONTROLDATA);
        AttachToWidget(kDravelPresetListWidgetID, IID_ISTRINGLISTCONTROLDATA);
        for (const WidgetID button : kPanelButtons) AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
        if (!fPrefsRead) {
            fPrefsRead = 1;
            ReadDravelPrefs();
            FillPresetList();
            const DravelState& state = GetDravelState();
            ScopeChosen(static_cast<int32_t>(state.prefs.fitScope) - 1);
            PresetChosen(state.prefs.currentPreset);
        }
        // The level the panel was left in (the host keeps it with the panel).
        if (InterfacePtr<IPanelDetailController> detail(this, IID_IPANELDETAILCONTROLLER); detail)
            detail->ShowLevel(detail->GetCurrentLevel());
        // The selection observer runs the enable rules now and whenever what they depend on changes.
        if (InterfacePtr<IDravelCPSelectionObserver> selection(this, IID_IDRAVELCPSELECTIONOBSERVER); selection)
            selection->AutoAttach();
        else
            RefreshPanelEnables();
    }
    void AutoDetach() override
    {
        // The panel goes: the fields are stored into the current preset and written.
        StoreFields();
        WriteDravelPrefs();
        fPrefsRead = 0;
        DetachFromWidget(kDravelScopeListWidgetID, IID_ISTRINGLISTCONTROLDATA);
        DetachFromWidget(kDravelPresetListWidgetID, IID_ISTRINGLISTCONTROLDATA);
        for (const WidgetID button : kPanelButtons) DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
        if (InterfacePtr<IDravelCPSelectionObserver> selection(this, IID_IDRAVELCPSELECTIONOBSERVER); selection)
            selection->AutoDetach();
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, InterfaceID protocol, void* changedBy) override
    {
        const WidgetID widget = WidgetOf(subject);
        if (change == kPopupChangeStateMessage) {
            if (widget == kDravelScopeListWidgetID) ScopeChosen(GetPanelListSelection(kDravelScopeListWidgetID));
            if (widget == kDravelPresetListWidgetID) PresetChosen(GetPanelListSelection(kDravelPresetListWidgetID));
            RefreshPanelEnables();
            return;
        }
        if (change != kTrueStateMessage) {
            CDialogObserver::Update(change, subject, protocol, changedBy);
            return;
        }
        const ClassID tool = ToolUtils::GetCurrentLayoutTool();
        DravelState& state = GetDravelState();
        const bool whiteSpace = state.prefs.whiteSpace != 0;
        InterfacePtr<IDravelSuite> suite(state.prefs.suspend ? nullptr : QueryDravelSuite());
        if (widget == kDravelUndoButton) {
            if (const FitStatus result = DravelFit::UndoLastFit(); result != 0) ShowErrorCodeAlert(result);
        } else if (widget == kDravelPreviousButton || widget == kDravelNextButton) {
            const bool found = suite && (widget == kDravelNextButton ? suite->GoToNextOversetFrame()
                                                                      : suite->GoToPreviousOversetFrame());
            if (suite && !found) Beep();
            else ToolUtils::SetCurrentLayoutTool(tool);
        } else if (widget == kDravelFitButton) {
            Fit(suite.get());
        } else if (widget == kDravelFirstOversetButton) {
            const UIDRef frame = DravelFit::FindFirstOversetFrame(FrontDocument(), whiteSpace);
            if (frame.IsValid()) {
                DravelFit::SelectFitItem(frame);
                DravelFit::ShowFitItem(frame);
            } else {
                Beep();
            }
            ToolUtils::SetCurrentLayoutTool(tool);
        } else if (widget == kDravelLoadTagButton) {
            dravelslug slug;
            if (suite && suite->GetSelectionTag(slug)) LoadPanelPrm(slug.parameters);
        } else if (widget == kDravelClearTagButton) {
            if (suite) suite->UntagSelection();
        } else if (widget == kDravelTagButton) {
            dravelslug slug;
            const FitStatus result = suite && BuildPanelSlug(slug) ? suite->TagSelection(slug) : 1;
            if (result != 0) ShowErrorCodeAlert(result);
        } else if (widget == kDravelStoreButton) {
            // Alt resets the current preset, Alt and Shift all ten (names included); otherwise the fields are stored.
            if (OSServices::IsKeyDown(HostKey::kAlt)) {
                if (OSServices::IsKeyDown(HostKey::kShift))
                    ResetAllPresets(state.prefs);
                else
                    ResetPreset(state.prefs, state.prefs.currentPreset % kFitPresetCount);
                LoadPanelPrm(state.prefs.presets[static_cast<size_t>(state.prefs.currentPreset % kFitPresetCount)]);
                FillPresetList();
                SelectPanelListItem(kDravelPresetListWidgetID, state.prefs.currentPreset);
            } else {
                StoreFields();
            }
            WriteDravelPrefs();
        } else if (widget == kDravelDetailButton) {
            if (InterfacePtr<IPanelDetailController> detail(this, IID_IPANELDETAILCONTROLLER); detail)
                detail->ShowPreviousLevel();
        } else if (widget == kDravelPrefsButton) {
            OpenDravelPrefsDialog();
        } else if (widget == kDravelRenameButton) {
            if (RenameCurrentPreset()) {
                FillPresetList();
                SelectPanelListItem(kDravelPresetListWidgetID, GetDravelState().prefs.currentPreset);
            }
        }
        RefreshPanelEnables();
    }

private:
    void FillPresetList()
    {
        InterfacePtr<IPanelControlData> panel(QueryDravelPanel());
        InterfacePtr<IStringListControlData> items = WidgetInterfaceOf<IStringListControlData>(panel.get(), kDravelPresetListWidgetID);
        if (!items) return;
        items->Clear(false, false);
        for (const std::string& name : GetDravelState().prefs.presetNames)
            items->AddString(PMString(name.c_str(), PMString::kDontTranslateDuringCall), IStringListControlData::kEnd, false, false);
    }
    void ScopeChosen(int32_t index)
    {
        DravelState& state = GetDravelState();
        state.prefs.fitScope = static_cast<int16_t>(index >= 0 && index <= 2 ? index + 1 : kFitScopeSelection);
        InterfacePtr<IPanelControlData> panel(QueryDravelPanel());
        if (!panel) return;
        SelectListIndex(panel.get(), kDravelScopeListWidgetID, state.prefs.fitScope - 1);
        SetWidgetText(panel.get(), kDravelFitButton, PMString(FitButtonLabel(state.prefs.fitScope)));
    }
    void PresetChosen(int32_t index)
    {
        DravelState& state = GetDravelState();
        if (index < 0 || index >= kFitPresetCount) return;
        state.prefs.currentPreset = static_cast<int16_t>(index);
        SelectPanelListItem(kDravelPresetListWidgetID, index);
        LoadPanelPrm(state.prefs.presets[static_cast<size_t>(index)]);
    }
    // The fields into the current preset, when they hold a set the engine accepts.
    void StoreFields()
    {
        prm fields;
        if (ReadPanelPrm(fields) == 0 || !AreFitParametersUsable(fields)) return;
        DravelState& state = GetDravelState();
        state.prefs.presets[static_cast<size_t>(state.prefs.currentPreset) % kFitPresetCount] = fields;
    }
    void Fit(IDravelSuite* suite)
    {
        prm fields;
        if (ReadPanelPrm(fields) == 0) {
            ShowErrorCodeAlert(1);
            return;
        }
        DravelState& state = GetDravelState();
        const bool whiteSpace = state.prefs.whiteSpace != 0;
        FitStatus result = 0;
        if (state.prefs.fitScope == kFitScopeSelection) {
            if (!suite) return;
            // A frame tagged with other settings than the fields: the user picks the tag's (Yes), the fields' (No)
            // or nothing (Cancel).
            dravelslug tag;
            if (suite->GetSelectionTag(tag) && tag.version == kDravelSlugVersion &&
                !SamePrmBytes(tag.parameters, fields)) {
                const int16_t answer = CAlert::ModalAlert(TranslateKey("F4BCnfltAlrt"), PMString("Yes"), PMString("No"),
                                                          PMString("Cancel"), 1, 3);
                if (answer == 3) return;
                if (answer == 1) {
                    LoadPanelPrm(tag.parameters);
                    fields = tag.parameters;
                }
            }
            BracketFitDisplay display;
            suite->FitSelection(fields, result);
            if (result != 0 && result != kFitCancelled && DravelFit::IsLastUndoAFit() &&
                CAlert::ModalAlert(TranslateKey("F4BDfltsAlrt"), PMString("Yes"), PMString("No"), PMString(), 1, 2) == 1)
                DravelFit::UndoLastFit();
        } else {
            const UIDRef document = FrontDocument();
            if (!document.IsValid()) return;
            const char* confirm = state.prefs.fitScope == kFitScopeTagged ? "F4BFtTgdAlrt" : "F4BFtAllAlrt";
            if (state.prefs.confirm != 0 &&
                CAlert::ModalAlert(TranslateKey(confirm), PMString("Yes"), PMString("Cancel"), PMString(), 1, 2) != 1)
                return;
            if (!OfferToSave(document, state)) return;
            BracketFitDisplay display;
            const prm* parameters = state.prefs.fitScope == kFitScopeAll ? &fields : nullptr;
            const UIDRef page = LayoutViewUtils::GetCurrentPage(document);
            const UID spread = page.IsValid() ? LayoutUtils::GetSpreadUID(page) : kInvalidUID;
            result = spread != kInvalidUID ? DravelFit::FitSpread(UIDRef(document.GetDataBase(), spread), parameters, whiteSpace)
                                           : DravelFit::FitDocument(document, parameters, whiteSpace, -1, -1);
        }
        if (result != 0 && result != kFitCancelled) ShowErrorCodeAlert(result);
    }
    static void Beep() { OSServices::Beep(); }
    // Whether two sets have the same 296 bytes as they are stored.
    static bool SamePrmBytes(const prm& a, const prm& b)
    {
        uint8_t left[kPrmSize];
        uint8_t right[kPrmSize];
        EncodePrm(a, left, FitByteOrder::kLittle);
        EncodePrm(b, right, FitByteOrder::kLittle);
        return std::memcmp(left, right, kPrmSize) == 0;
    }
    // Before all or tagged frames are fitted, a document with unsaved changes is offered to be saved: Yes saves
    // it under a file the user chooses, No goes on, Cancel (or a save that does not happen) ends the fit.
    static bool OfferToSave(const UIDRef& document, const DravelState& state)
    {
        IDataBase* db = document.GetDataBase();
        if (!db || !db->IsModified()) return true;
        const char* key = state.prefs.confirm != 0                        ? "F4BSvDocAlrt"
                          : state.prefs.fitScope == kFitScopeTagged ? "F4BSDFTAlrt"
                                                                    : "F4BSDFAAlrt";
        const int16_t answer = CAlert::ModalAlert(TranslateKey(key), PMString("Yes"), PMString("No"),
                                                  PMString("Cancel"), 1, 3);
        if (answer == 3) return false;
        if (answer == 2) return true;
        return SaveFrontDocumentAs(document);
    }
    // Saves the document to a file the user chooses; false when nothing was saved.
    static bool SaveFrontDocumentAs(const UIDRef& document)
    {
        InterfacePtr<IDocument> data(document, IID_IDOCUMENT);
        SDKFileSaveChooser chooser;
        chooser.SetTitle(TranslateKey("F4BSaveTitle"));
        if (data) {
            const IDFile current = data->GetFile();
            if (!current.IsEmpty()) {
                chooser.SetStartFolder(current.GetParent());
                chooser.SetFilename(PMString(current.GetName().c_str(), PMString::kDontTranslateDuringCall));
            }
        }
        if (!chooser.ShowDialog()) return false;
        ISession* session = GetExecutionContextSession();
        InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
        if (!files) return false;
        if (files->SaveAs(document, chooser.GetIDFile()) != kSuccess) {
            CAlert::ErrorAlert(TranslateKey("F4BSaveFailed"));
            return false;
        }
        return true;
    }
    template <typename T>
    static InterfacePtr<T> WidgetInterfaceOf(IPanelControlData* panel, WidgetID widget)
    {
        IControlView* view = panel ? FindPanelWidgetByID(panel, widget) : nullptr;
        return InterfacePtr<T>(view ? static_cast<T*>(view->QueryInterface(T::kDefaultIID)) : nullptr);
    }

    int16_t fPrefsRead = 0;
};

}  // namespace

CREATE_PMINTERFACE(DravelCPObserver, kDravelCPObserverImpl.Get())
