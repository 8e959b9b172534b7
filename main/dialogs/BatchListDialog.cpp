/*
 * Edits the documents of a batch run in a vector that the controller owns. Opening fills the
 * vector from the processor, the buttons change the vector alone, and OK replaces the processor's
 * list with it. The observer turns button presses into Act calls; a dragged row travels from the
 * list box's drop target, as a subject change carrying a BatchListRowDrop, to MoveDropped. Row i
 * of the list box stands for entry i of the vector, so Act and MoveDropped refill the box after
 * they change the vector.
 */
#include "main/dialogs/BatchListDialog.h"

#include <vector>

#include "common/batch/BatchList.h"
#include "common/batch/BatchProcessor.h"
#include "common/foundation/WidgetAccessors.h"
#include "host/base/StringTables.h"
#include "host/om/HostIDs.h"
#include "host/om/ISubject.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IListBoxDropTarget.h"
#include "host/ui/IListControlData.h"
#include "host/ui/SDKFileChoosers.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/foundation/LumenfieldIDs.h"
#include "common/widgets/ZOTListBoxHelper.h"

namespace {

constexpr int32_t kTextFileType = 0x54455854;  // 'TEXT'
constexpr int32_t kTextCreator = 0x522A6368;   // 'R*ch'

class ORVSBatchListDialogController : public CDialogController {
public:
    explicit ORVSBatchListDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        // Starts from 0 so that the Cancel bit of an earlier opening does not survive into this
        // one.
        globals.batchListResult = 0;
        fWorking.clear();
        // Without a processor the dialog still opens, with an empty list, and ApplyDialogFields
        // then writes nothing.
        if (BatchProcessor* processor = globals.batchListProcessor) {
            for (int32_t i = 0; i < processor->GetBatchItemCount(); ++i) {
                BatchItemEntry entry;
                processor->GetBatchItem(i, &entry.done, &entry.file);
                fWorking.push_back(entry);
            }
        }
        Refill(-1);
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        BatchProcessor* processor = GetDialogGlobals().batchListProcessor;
        if (!processor) return;
        // The processor's list is emptied first, since the working copy stands for the whole list
        // and not for additions to it. Only the files go back: the done flags read on opening are
        // not handed over.
        processor->ClearBatchList();
        for (const BatchItemEntry& entry : fWorking) processor->AddBatchItem(entry.file);
    }

    void UserCancelled() override
    {
        fWorking.clear();
        SetFieldText(GetPanel(), kBatchListNoteWidgetID, PMString());
        // Sets bit 0 and keeps the other bits; the opener reads it to tell Cancel from OK. The
        // processor's list needs no undoing, because nothing before OK writes to it.
        GetDialogGlobals().batchListResult |= 1;
    }

    // A press of one of the action buttons or a change of the no-duplicates box.
    void Act(WidgetID widget)
    {
        IPanelControlData* panel = GetPanel();
        const bool noDuplicates = CheckBoxFlag(panel, kBatchListNoDuplicatesWidgetID) != 0;
        // Read before any change to the vector, because the refill at the end removes the rows and
        // their selection with them.
        const int32_t selected = List().GetSelectedRow();
        // Stays -1, which leaves no row selected after the refill, unless a row is moved.
        int32_t select = -1;
        if (widget == kBatchListAddFilesWidgetID) {
            SDKFileOpenChooser chooser;
            chooser.SetTitle(TranslateKey(kBatchListChooseFileTitleKey));
            chooser.SetAllowMultipleSelection(true);
            const PMString extension = TranslateKey(kBatchListExtensionKey);
            chooser.AddFilter(0, 0, extension, PMString(kBatchListFamily1Key));
            chooser.AddFilter(0, 0, extension, PMString(kBatchListFamily2Key));
            chooser.AddFilter(0, 0, PMString(), PMString(kBatchListAllDocumentsKey));
            if (chooser.ShowDialog()) {
                for (const IDFile& file : chooser.GetChosenFiles()) AddBatchFile(fWorking, file, noDuplicates);
            }
        } else if (widget == kBatchListScanFolderWidgetID) {
            SDKFolderChooser chooser;
            chooser.SetTitle(TranslateKey(kBatchListScanFolderTitleKey));
            if (chooser.ShowDialog())
                ScanFolderIntoBatchList(fWorking, chooser.GetIDFile(),
                                        CheckBoxFlag(panel, kBatchListSubfoldersWidgetID) != 0, "", noDuplicates);
        } else if (widget == kBatchListRemoveWidgetID) {
            // The bounds test covers a press with no row selected; erasing at an index outside the
            // vector would be undefined behaviour.
            if (selected >= 0 && selected < static_cast<int32_t>(fWorking.size())) fWorking.erase(fWorking.begin() + selected);
        } else if (widget == kBatchListClearWidgetID) {
            fWorking.clear();
            SetFieldText(panel, kBatchListNoteWidgetID, PMString());
        } else if (widget == kBatchListSortWidgetID) {
            SortBatchList(fWorking);
        } else if (widget == kBatchListExportWidgetID) {
            SDKFileSaveChooser chooser;
            chooser.SetTitle(TranslateKey(kBatchListExportTitleKey));
            chooser.SetFilename(TranslateKey(kBatchListExportFilenameKey));
            chooser.AddFilter(kTextFileType, kTextCreator, PMString("txt"), PMString("Text Filter"));
            if (chooser.ShowDialog()) ExportBatchList(fWorking, chooser.GetIDFile());
        } else if (widget == kBatchListImportWidgetID) {
            SDKFileOpenChooser chooser;
            chooser.SetTitle(TranslateKey(kBatchListImportTitleKey));
            if (chooser.ShowDialog()) ImportBatchList(fWorking, chooser.GetIDFile());
        } else if (widget == kBatchListMoveUpWidgetID || widget == kBatchListMoveDownWidgetID) {
            // With row 2 selected, Move Up gives 1 and Move Down gives 3. The target may fall
            // outside the list (row 0 moved up gives -1), so the selection follows only when
            // MoveBatchItem reports that it moved the entry.
            const int32_t to = selected + (widget == kBatchListMoveUpWidgetID ? -1 : 1);
            if (MoveBatchItem(fWorking, selected, to)) select = to;
        } else if (widget == kBatchListNoDuplicatesWidgetID) {
            // Ticking the box cleans the list already there; unticking it changes no entry and
            // just lets later additions repeat a file.
            if (noDuplicates) RemoveDuplicateBatchItems(fWorking);
        } else {
            // Other buttons, such as the dialog's own, end here before the refill, so they leave
            // the rows and the selection alone.
            return;
        }
        Refill(select);
    }

    // A row dragged within the list: it moves to its new place and is selected there.
    void MoveDropped(const BatchListRowDrop& drop)
    {
        // A move that is refused skips the refill, which keeps the present rows and selection.
        if (MoveBatchItem(fWorking, drop.from, drop.to)) Refill(drop.to);
    }

    // The buttons follow the list and its selection; the count shows the rows.
    void RefreshButtons()
    {
        IPanelControlData* panel = GetPanel();
        const int32_t rows = static_cast<int32_t>(fWorking.size());
        const int32_t selected = List().GetSelectedRow();
        // Of 3 rows with row 2 selected, Remove and Move Up are enabled and Move Down is not, as 2
        // < 2 fails. With no selection all three are off, whatever the number of rows.
        const bool hasSelection = selected >= 0 && selected < rows;
        EnableWidget(panel, kBatchListRemoveWidgetID, hasSelection);
        for (WidgetID widget : {kBatchListClearWidgetID, kBatchListSortWidgetID, kBatchListExportWidgetID})
            EnableWidget(panel, widget, rows > 0);
        EnableWidget(panel, kBatchListMoveUpWidgetID, hasSelection && selected > 0);
        EnableWidget(panel, kBatchListMoveDownWidgetID, hasSelection && selected < rows - 1);
        SetFieldText(panel, kBatchListCountWidgetID, NumberText(rows));
    }

private:
    ZOTListBoxHelper List()
    {
        return ZOTListBoxHelper(this, kLumenfieldPluginID, kBatchListBoxWidgetID, kBatchListDialogWidgetID);
    }
    // Rebuilds all rows from the vector, then selects the given row; a negative number selects
    // none. RefreshButtons must come last, because it reads the selection back from the list box.
    void Refill(int32_t select)
    {
        ZOTListBoxHelper list = List();
        list.RemoveAllRows();
        for (const BatchItemEntry& entry : fWorking) {
            PMString name(entry.file.GetName().c_str(), PMString::kDontTranslateDuringCall);
            // A file name is shown as it stands, and must not be looked up as a key of the string
            // tables.
            name.SetTranslatable(false);
            list.AddRow(name, kListRowNameCellWidgetID, -1);
        }
        if (select >= 0) list.SelectRow(select, false);
        RefreshButtons();
    }

    std::vector<BatchItemEntry> fWorking;
};
CREATE_PMINTERFACE(ORVSBatchListDialogController, kBatchListDialogControllerImpl.Get())

class ORVSBatchListDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSBatchListDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, Buttons())
    {
    }

protected:
    // Buttons act on the change to the true state only, while the no-duplicates box acts on both
    // states. A dropped row is told apart by its own message.
    void Changed(ClassID change, WidgetID widget, InterfaceID) override
    {
        auto* controller = ControllerAs<ORVSBatchListDialogController>();
        if (!controller) return;
        // The pointer leads to a local variable of RowDropped, so it is valid only during this
        // notification and must not be kept.
        if (change == kBatchListRowDroppedMessage && widget == kBatchListBoxWidgetID && ChangedBy())
            controller->MoveDropped(*static_cast<const BatchListRowDrop*>(ChangedBy()));
        else if (change == kTrueStateMessage || (widget == kBatchListNoDuplicatesWidgetID && change == kFalseStateMessage))
            controller->Act(widget);
        // Runs for selection changes of the list box too, which call neither method above but
        // decide which buttons make sense.
        controller->RefreshButtons();
    }

private:
    static std::vector<Attachment> Buttons()
    {
        // The list box is attached twice, once for dropped rows and once for its list data. The
        // subfolders box is not attached: Act reads its state when a folder is scanned.
        std::vector<Attachment> attached =
            Each({kBatchListAddFilesWidgetID, kBatchListScanFolderWidgetID, kBatchListRemoveWidgetID,
                  kBatchListClearWidgetID, kBatchListSortWidgetID, kBatchListExportWidgetID, kBatchListImportWidgetID,
                  kBatchListMoveUpWidgetID, kBatchListMoveDownWidgetID},
                 IID_IBOOLEANCONTROLDATA);
        attached.emplace_back(kBatchListNoDuplicatesWidgetID, IID_ITRISTATECONTROLDATA);
        attached.emplace_back(kBatchListBoxWidgetID, IID_IBATCHLISTROWDROP);
        attached.emplace_back(kBatchListBoxWidgetID, IID_ILISTCONTROLDATA);
        return attached;
    }
};
CREATE_PMINTERFACE(ORVSBatchListDialogObserver, kBatchListDialogObserverImpl.Get())

// The list box's side of a row dragged within it: the row's new place, told to the dialog's observer.
class ORVSBatchListDropTarget : public CPMUnknown<IListBoxDropTarget> {
public:
    explicit ORVSBatchListDropTarget(IPMUnknown* boss) : CPMUnknown(boss) {}
    // Turns the gap where the row was dropped into the index the row will have, and sends that to
    // the observer. Nothing is changed here: the controller moves the entry and refills the box.
    void RowDropped(int32_t from, int32_t dropBefore) override
    {
        InterfacePtr<IListControlData> rows(this, IID_ILISTCONTROLDATA);
        InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
        if (!rows || !subject) return;
        BatchListRowDrop drop{from, DropTargetIndex(from, dropBefore, rows->Length())};
        // A negative index means there is no move to make, so no message is sent.
        if (drop.to < 0) return;
        subject->Change(kBatchListRowDroppedMessage, IID_IBATCHLISTROWDROP, &drop);
    }
};
CREATE_PMINTERFACE(ORVSBatchListDropTarget, kBatchListDropTargetImpl.Get())

}  // namespace
