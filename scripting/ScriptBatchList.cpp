/*
 * Gives scripts access to the plug-in's batch list: they can open a dialog to edit it, count its
 * entries and read the file of one entry. The script call puts its parameters in a shared request,
 * opens the dialog and then resets the request. The dialog controller copies the processor's list,
 * edits that copy as buttons are pressed, and writes it back when the dialog is applied. The
 * observer turns button presses into calls on the controller. Both sides reach the same processor
 * and request through the plug-in's state.
 */
#include "scripting/ScriptBatchList.h"

#include <string>
#include <vector>

#include "common/batch/BatchList.h"
#include "common/foundation/PluginDialogs.h"
#include "common/foundation/WidgetAccessors.h"
#include "host/base/StringTables.h"
#include "host/om/CPMUnknown.h"
#include "host/om/ISession.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IListBoxAttributes.h"
#include "host/ui/IListBoxController.h"
#include "host/ui/IListControlData.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/RsrcSpec.h"
#include "host/ui/ISubject.h"
#include "host/ui/IWindow.h"
#include "host/ui/SDKFileChoosers.h"
#include "scripting/OmbrelState.h"

namespace {

constexpr const char* kChooseFilesTitleKey = "0x12d800kQVRBatProcEditListChooseFileDialogTitleKey";
constexpr const char* kAllFilesKey = "0x12d800kQVRBatProcEditListAllDocumentsKey";
constexpr const char* kScanFolderTitleKey = "0x12d800kQVRBatProcEditListScanFolderDialogTitleKey";

BatchProcessor& Processor() { return GetOmbrelState().batchProcessor; }

// The extensions of a comma-separated list, each trimmed and without a leading '.'; empty ones left out.
std::vector<std::string> ExtensionsOf(const std::string& list)
{
    // A list of " .txt, ,pdf" gives "txt" and "pdf": the blank middle part trims to nothing and is
    // dropped. Only one leading dot is removed from each part.
    std::vector<std::string> extensions;
    size_t start = 0;
    while (start <= list.size()) {
        // With no comma left, find returns npos and min turns it into the list size, so the last
        // part runs to the end. start then becomes size + 1, which ends the loop, also for an
        // empty list.
        const size_t comma = std::min(list.find(',', start), list.size());
        std::string part = list.substr(start, comma - start);
        const size_t first = part.find_first_not_of(" \t");
        const size_t last = part.find_last_not_of(" \t");
        part = first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
        if (!part.empty() && part[0] == '.') part.erase(0, 1);
        if (!part.empty()) extensions.push_back(part);
        start = comma + 1;
    }
    return extensions;
}

// Edits a private copy of the batch list, so leaving the dialog without applying it keeps the
// processor's list as it was when the dialog opened.
class QVRBatProcEditListDialogController : public CDialogController {
public:
    explicit QVRBatProcEditListDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        OmbrelState::BatchEditList& request = GetOmbrelState().batchEditList;
        // Starts as "not confirmed"; only ApplyDialogFields sets it to 1, so a cancelled dialog
        // leaves 0 with the caller.
        if (request.confirmed) *request.confirmed = 0;
        // A null title and an empty one both leave the window with the title it already has.
        if (request.hasTitle && !request.title.IsEmpty()) {
            InterfacePtr<IWindow> window(this, IID_IWINDOW);
            if (window) window->SetTitle(request.title);
        }
        IPanelControlData* panel = GetPanel();
        // A null preset pointer counts as off, the same as a preset of 0.
        SetCheckBoxState(panel, kBatchEditListFirstCheckBoxWidgetID,
                         request.firstPreset && *request.firstPreset != 0 ? kCheckBoxOn : kCheckBoxOff);
        SetCheckBoxState(panel, kBatchEditListSecondCheckBoxWidgetID,
                         request.secondPreset && *request.secondPreset != 0 ? kCheckBoxOn : kCheckBoxOff);
        // Emptied first so that a second initialisation doesn't list the entries twice.
        fWorking.clear();
        for (int32_t i = 0; i < Processor().GetBatchItemCount(); ++i) {
            BatchItemEntry entry;
            Processor().GetBatchItem(i, &entry.done, &entry.file);
            fWorking.push_back(entry);
        }
        Refill();
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        // The processor's list is replaced as a whole, in the order of the working copy. Only the
        // file of each entry is handed over, not its done flag.
        Processor().ClearBatchList();
        for (const BatchItemEntry& entry : fWorking) Processor().AddBatchItem(entry.file);
        if (int16_t* confirmed = GetOmbrelState().batchEditList.confirmed) *confirmed = 1;
    }

    // A press of one of the dialog's own buttons.
    void Act(WidgetID widget)
    {
        IPanelControlData* panel = GetPanel();
        // The box is read at each press, so a change to it affects later additions and doesn't
        // remove duplicates already listed.
        const bool noDuplicates = GetCheckBoxState(panel, kBatchEditListFirstCheckBoxWidgetID) == kCheckBoxOn;
        const std::string extensions = GetOmbrelState().batchEditList.extensions.GetUTF8String();
        if (widget == kBatchEditListAddFilesWidgetID) {
            SDKFileOpenChooser chooser;
            chooser.SetTitle(TranslateKey(kChooseFilesTitleKey));
            chooser.SetAllowMultipleSelection(true);
            // One filter for each extension; if the list holds no usable extension, a single
            // all-files filter is added instead.
            for (const std::string& extension : ExtensionsOf(extensions))
                chooser.AddFilter(0, 0, PMString(extension), PMString(extension));
            if (ExtensionsOf(extensions).empty()) chooser.AddFilter(0, 0, PMString(), PMString(kAllFilesKey));
            if (chooser.ShowDialog()) {
                // Chosen files are tested against the extensions again here, so the chooser's
                // filter isn't the only thing that decides what gets in.
                for (const IDFile& file : chooser.GetChosenFiles())
                    if (ExtensionPasses(file.GetName(), extensions)) AddBatchFile(fWorking, file, noDuplicates);
            }
        } else if (widget == kBatchEditListScanFolderWidgetID) {
            SDKFolderChooser chooser;
            chooser.SetTitle(TranslateKey(kScanFolderTitleKey));
            if (chooser.ShowDialog())
                ScanFolderIntoBatchList(fWorking, chooser.GetIDFile(),
                                        GetCheckBoxState(panel, kBatchEditListSecondCheckBoxWidgetID) == kCheckBoxOn, extensions,
                                        noDuplicates);
        } else if (widget == kBatchEditListRemoveWidgetID) {
            const int32_t selected = SelectedRow();
            // The row number serves directly as an index into fWorking, so rows must keep its
            // order. SelectedRow gives -1 without a list box controller, and the range test keeps
            // erase off an invalid position.
            if (selected >= 0 && selected < static_cast<int32_t>(fWorking.size()))
                fWorking.erase(fWorking.begin() + selected);
        } else if (widget == kBatchEditListClearWidgetID) {
            fWorking.clear();
        } else {
            // Other widgets change nothing, so the rows aren't rebuilt for them.
            return;
        }
        Refill();
    }

private:
    IControlView* ListBox() const
    {
        IPanelControlData* panel = GetPanel();
        return panel ? panel->FindWidget(kBatchEditListBoxWidgetID, IPanelControlData::kAnyDepth) : nullptr;
    }
    int32_t SelectedRow() const
    {
        InterfacePtr<IListBoxController> controller(ListBox(), IID_ILISTBOXCONTROLLER);
        return controller ? controller->GetSelected() : -1;
    }
    // One row per entry, made from the list box's row resource, showing the file name.
    void Refill()
    {
        IControlView* listBox = ListBox();
        InterfacePtr<IListBoxAttributes> attributes(listBox, IID_ILISTBOXATTRIBUTES);
        InterfacePtr<IListControlData> rows(listBox, IID_ILISTCONTROLDATA);
        if (!attributes || !rows) return;
        rows->Clear(false);
        for (const BatchItemEntry& entry : fWorking) {
            // InterfacePtr takes over the reference that CreateObject returns and releases it at
            // the end of each pass.
            InterfacePtr<IControlView> row(static_cast<IControlView*>(CreateObject(
                RsrcSpec{WLocaleSetting::GetLocale(), kOmbrelPluginID, kViewRsrcType, attributes->GetRowRsrcID()},
                IID_ICONTROLVIEW)));
            InterfacePtr<IPanelControlData> cells(row, IID_IPANELCONTROLDATA);
            InterfacePtr<ITextControlData> cell(
                cells ? cells->FindWidget(kBatchEditListRowNameWidgetID, IPanelControlData::kAnyDepth) : nullptr,
                IID_ITEXTCONTROLDATA);
            if (!cell) continue;
            // A file name is literal text, so translation is turned off to keep it from being
            // looked up as a string key.
            PMString name(entry.file.GetName().c_str(), PMString::kDontTranslateDuringCall);
            name.SetTranslatable(false);
            cell->SetString(name, true, true);
            rows->Add(row.get(), -1, false);
        }
        rows->Refresh();
        PMString count;
        // The number shown comes from the working copy, not from the rows in the list box.
        count.AppendNumber(static_cast<int32_t>(fWorking.size()));
        count.SetTranslatable(false);
        SetWidgetText(GetPanel(), kBatchEditListCountWidgetID, count);
    }

    // The list as edited so far; it reaches the processor only through ApplyDialogFields.
    std::vector<BatchItemEntry> fWorking;
};

class QVRBatProcEditListDialogObserver : public CDialogObserver {
public:
    explicit QVRBatProcEditListDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
    void AutoAttach() override
    {
        // The base class attaches first and, in AutoDetach, detaches last, so the two methods
        // mirror each other.
        CDialogObserver::AutoAttach();
        for (const WidgetID widget : kButtons) AttachToWidget(widget, IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override
    {
        for (const WidgetID widget : kButtons) DetachFromWidget(widget, IID_IBOOLEANCONTROLDATA);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, InterfaceID protocol, void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        // Only the change to the true state counts as a press; other messages end here, after the
        // base class has seen them.
        if (change != kTrueStateMessage) return;
        InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
        // Act belongs to the concrete controller and not to IDialogController, hence the cast. A
        // missing or different controller gives null and the press is ignored.
        if (auto* own = dynamic_cast<QVRBatProcEditListDialogController*>(controller.get())) own->Act(WidgetOf(subject));
    }

private:
    // Attaching and detaching share this table so that they stay matched. A new button needs an
    // entry here and a branch in Act.
    static constexpr WidgetID kButtons[] = {kBatchEditListAddFilesWidgetID, kBatchEditListScanFolderWidgetID,
                                            kBatchEditListRemoveWidgetID, kBatchEditListClearWidgetID};
};

class QVRBatchProcessor : public CPMUnknown<IQVRBatchProcessor> {
public:
    explicit QVRBatchProcessor(IPMUnknown* boss) : CPMUnknown(boss) {}

    int32_t ShowEditListDialog(PluginID, const PMString* title, int16_t clear, const PMString& extensions,
                               int16_t* firstPreset, int16_t* secondPreset, int16_t* confirmed) override
    {
        // This happens before the dialog copies the list, so it opens empty; cancelling doesn't
        // bring the old entries back.
        if (clear) Processor().ClearBatchList();
        OmbrelState::BatchEditList& request = GetOmbrelState().batchEditList;
        request.hasTitle = title != nullptr;
        request.title = title ? *title : PMString();
        request.title.SetTranslatable(false);
        request.extensions = extensions;
        // These are the caller's own pointers, kept without copying the values, so they must stay
        // valid while the dialog is open.
        request.firstPreset = firstPreset;
        request.secondPreset = secondPreset;
        request.confirmed = confirmed;
        // The dialog is Ombrel's whoever asks for it.
        OpenPluginDialogAt(kBatchEditListDialogRsrc, kPluginDialogMovableModal, false, -1, -1, true, WidgetID(0),
                           kOmbrelPluginID);
        // Drops the caller's pointers before returning. This relies on the open call coming back
        // only once the dialog is closed, since the controller reads the request until then.
        request = OmbrelState::BatchEditList{};
        return 0;
    }
    int32_t GetEntryCount(PluginID, int32_t* count) override
    {
        // A null count is accepted and still returns 0.
        if (count) *count = Processor().GetBatchItemCount();
        return 0;
    }
    int32_t GetEntryFile(PluginID, int32_t index, IDFile& file) override
    {
        // Unlike the other two methods, this one passes on the processor's own result.
        return Processor().GetBatchItemFile(index, file);
    }
};

}  // namespace

InterfacePtr<IQVRBatchProcessor> QueryScriptBatchProcessor()
{
    // Without a session the result is an empty pointer, so callers must test it before use.
    ISession* session = GetExecutionContextSession();
    return session ? InterfacePtr<IQVRBatchProcessor>(session, IID_IQVRBATCHPROCESSOR) : InterfacePtr<IQVRBatchProcessor>();
}

// Ties each class to its implementation ID, through which the host creates it.
CREATE_PMINTERFACE(QVRBatchProcessor, kQVRBatchProcessorImpl.Get())
CREATE_PMINTERFACE(QVRBatProcEditListDialogController, kQVRBatProcEditListDialogControllerImpl.Get())
CREATE_PMINTERFACE(QVRBatProcEditListDialogObserver, kQVRBatProcEditListDialogObserverImpl.Get())
