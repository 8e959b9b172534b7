/*
 * Shows the current record definition's field names as list rows and writes them back, with an
 * observer that turns button presses into row edits and a controller that loads, refreshes and
 * stores. On opening, the name table is spread into slots indexed by field number and the slots
 * become rows; on saving, the rows go back through the slots into a packed table. Between those
 * two moments the list itself holds the names, so the observer edits rows directly and then asks
 * the controller to refresh labels and buttons. Rebuilding the links is the exception: it stores
 * links and rows immediately, before OK.
 */
#include "main/dialogs/FieldNamesDialog.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "host/base/StringTables.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/CurrentDefinitionRequests.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/FrontDocumentDefinition.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/ui/UserRecordName.h"
#include "main/ui/FieldRowLabel.h"
#include "common/widgets/ZOTListBoxHelper.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/SystemServices.h"
#include "common/foundation/WidgetAccessors.h"


namespace {

// A slot is as large as a whole table entry although just the length-prefixed name at its start is
// used, so copying an entry's name into a slot fits.
constexpr size_t kSlotSize = sizeof(FieldNameEntry);  // 66 bytes: a name slot of the working names

ZOTListBoxHelper Rows(IPMUnknown* owner)
{
    return ZOTListBoxHelper(owner, kLumenfieldPluginID, kFieldNamesListWidgetID, kFieldNamesPanelWidgetID);
}

class ORVSFieldNamesDialogController : public CDialogController {
public:
    explicit ORVSFieldNamesDialogController(IPMUnknown* boss)
        : CDialogController(boss), fRequest(std::make_unique<RecordDefinitionRequest>())
    {
        // The working names: one slot per field number.
        fSlots = reinterpret_cast<uint8_t*>(MemNewPtrClear(static_cast<uint32_t>(kSlotSize * kMaxFieldNames)));
        // Without the slots the dialog still opens, but with an empty list, and Save returns
        // before touching the definition, so the stored names are not overwritten by nothing.
        if (!fSlots) Beep();
    }
    ~ORVSFieldNamesDialogController() override { MemDisposePtr(reinterpret_cast<Ptr>(fSlots)); }

    void InitializeDialogFields(IPMUnknown*) override
    {
        fRowsChanged = 0;
        fChanged = 0;
        ZOTListBoxHelper rows = Rows(Boss());
        rows.RemoveAllRows();
        if (fSlots) {
            Fetch();
            std::memset(fSlots, 0, kSlotSize * kMaxFieldNames);
            int32_t count = 0;
            const FieldNameEntry* table = fRequest->definition.fieldNames;
            // The table ends at its first entry with an empty name. Entries may come in any order,
            // since each is placed by its number: (3, "C") and (1, "A") give a count of 3 and the
            // rows "A", empty, "C". If two entries share a number, the later one wins.
            for (int32_t i = 0; i < kMaxFieldNames && table[i].name[0] != 0; ++i) {
                const int16_t number = table[i].fieldNumber;
                // A number outside 1 to kMaxFieldNames would address memory outside the slots, so
                // the entry is passed over and is gone from the table after the next save.
                if (number <= 0 || number > kMaxFieldNames) continue;
                std::memcpy(Slot(number - 1), table[i].name, sizeof table[i].name);
                count = std::max<int32_t>(count, number);
            }
            for (int32_t i = 0; i < count; ++i) rows.AddRow(PStringSlotText(Slot(i)), kFieldNameCellWidgetID, -1);
            rows.SelectRow(0, false);
        }
        Refresh();
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        // The definition is stored before its name is recorded with the document. The two flags
        // differ: fieldNamesEdited is overwritten with this dialog's value, while the opener's
        // flag is only added to, so a change noted earlier survives.
        Save();
        RecordCurrentDefinitionNameWithFrontDocument();
        DialogGlobals& globals = GetDialogGlobals();
        globals.fieldNamesEdited = fRowsChanged;
        OrIntoOpenerFlag(globals.fieldNamesOpenerFlag, fChanged);
    }

    // Cancel drops the row edits but cannot take back a link rebuild, which is already stored, so
    // the opener is told of it here too.
    void UserCancelled() override { OrIntoOpenerFlag(GetDialogGlobals().fieldNamesOpenerFlag, fChanged); }

    // ---- For the observer

    void RowsChanged() { fRowsChanged = 1; }
    void SetChanged() { fChanged = 1; }

    // The number column, the row count, the definition's name and what the buttons offer.
    void Refresh()
    {
        IPanelControlData* panel = GetPanel();
        ZOTListBoxHelper rows = Rows(Boss());
        const bool letters = CheckBoxFlag(panel, kLetterLabelsWidgetID) != 0;
        const int32_t count = rows.GetRowCount();
        // Every row is labelled anew because an insert or a delete shifts the numbers of the rows
        // below it, and the letter check box changes the labels of all of them.
        for (int32_t i = 0; i < count; ++i) rows.SetCellText(FieldRowLabel(i, letters), kFieldNumberCellWidgetID, i, false);
        SetFieldText(panel, kFieldNamesCountWidgetID, NumberText(count));
        SetFieldText(panel, kFieldNamesDefinitionWidgetID, PStringSlotText(GetCurrentRecordDefinitionName()));
        EnableWidget(panel, kRenameNameWidgetID, rows.GetSelectedRow() >= 0 ? 1 : 0);
        // Add and insert share one limit: a row beyond kMaxFieldNames would have no slot and would
        // be left out by Save.
        const int16_t room = count < kMaxFieldNames ? 1 : 0;
        EnableWidget(panel, kAddNameWidgetID, room);
        EnableWidget(panel, kInsertNameWidgetID, room);
    }

    // The rows become the definition's field names: row i is field i + 1, empty rows name nothing.
    void Save()
    {
        if (!fSlots) return;
        ZOTListBoxHelper rows = Rows(Boss());
        // Cleared first so that a name left from loading or from an earlier save cannot reappear
        // under a number whose row has since been removed.
        std::memset(fSlots, 0, kSlotSize * kMaxFieldNames);
        const int32_t count = std::min(rows.GetRowCount(), kMaxFieldNames);
        // The limit of kNameSlotSize - 1 characters leaves one byte for the length; a longer row
        // text is cut.
        for (int32_t i = 0; i < count; ++i) PMStringToPStringMax(rows.GetCellText(kFieldNameCellWidgetID, i), Slot(i), kNameSlotSize - 1);
        // The definition is fetched again right before storing, so that the name table is replaced
        // within its present state and not within the state it had when the dialog opened.
        Fetch();
        FieldNameEntry* table = fRequest->definition.fieldNames;
        std::memset(table, 0, sizeof(FieldNameEntry) * kMaxFieldNames);
        int32_t entry = 0;
        for (int32_t i = 0; i < count; ++i) {
            // Empty rows are skipped without leaving a hole in the table, because
            // InitializeDialogFields stops at the first empty name. Rows "A", empty, "C" become
            // the entries (1, "A") and (3, "C"): the number keeps the position, the entry index
            // does not.
            if (Slot(i)[0] == 0) continue;
            table[entry].fieldNumber = static_cast<int16_t>(i + 1);
            std::memcpy(table[entry].name, Slot(i), kNameSlotSize);
            ++entry;
        }
        RunUserAction([this](int16_t status) { return StoreOverCurrentDefinition(*fRequest, status); });
    }

private:
    // Takes a zero-based row, so field number n is Slot(n - 1). It checks neither the range nor a
    // null fSlots; the callers do both beforehand.
    uint8_t* Slot(int32_t i) { return fSlots + static_cast<size_t>(i) * kSlotSize; }

    void Fetch() { (void)FetchCurrentDefinition(*fRequest); }

    std::unique_ptr<RecordDefinitionRequest> fRequest;
    // Owned, released in the destructor, and null when the allocation failed. It is scratch space
    // for loading and saving, not a live copy of the rows.
    uint8_t* fSlots = nullptr;
    int16_t fRowsChanged = 0;
    int16_t fChanged = 0;
};
CREATE_PMINTERFACE(ORVSFieldNamesDialogController, kFieldNamesDialogControllerImpl.Get())

class ORVSFieldNamesDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSFieldNamesDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(
              boss, {{kRemoveAllNamesWidgetID, IID_IBOOLEANCONTROLDATA}, {kAddNameWidgetID, IID_IBOOLEANCONTROLDATA},
                     {kDeleteNameWidgetID, IID_IBOOLEANCONTROLDATA},     {kInsertNameWidgetID, IID_IBOOLEANCONTROLDATA},
                     {kRenameNameWidgetID, IID_IBOOLEANCONTROLDATA},     {kMakeLinksWidgetID, IID_IBOOLEANCONTROLDATA},
                     {kLetterLabelsWidgetID, IID_ITRISTATECONTROLDATA},  {kFieldNamesListWidgetID, IID_ILISTCONTROLDATA}})
    {
    }

protected:
    void Changed(ClassID theChange, WidgetID widget, InterfaceID protocol) override
    {
        auto* controller = ControllerAs<ORVSFieldNamesDialogController>();
        if (!controller) return;
        // Other messages, such as a new list selection or a click on the letter check box, need no
        // edit and go straight to the refresh.
        if (theChange == kTrueStateMessage && protocol == IID_IBOOLEANCONTROLDATA) {
            if (widget == kMakeLinksWidgetID) {
                // A rebuild that finds no named row ends without a refresh.
                if (!MakeLinks(*controller)) return;
            } else {
                Edit(*controller, widget);
            }
        }
        controller->Refresh();
    }

private:
    // Changes rows only and stores nothing. Paths that leave the rows as they were return early,
    // so that RowsChanged is not called for them.
    void Edit(ORVSFieldNamesDialogController& controller, WidgetID button)
    {
        ZOTListBoxHelper rows = Rows(Boss());
        const int32_t selected = rows.GetSelectedRow();
        const int32_t count = rows.GetRowCount();
        const PMString empty;
        if (button == kRemoveAllNamesWidgetID) {
            rows.RemoveAllRows();
        } else if (button == kAddNameWidgetID) {
            if (count >= kMaxFieldNames) return;
            rows.AddRow(empty, kFieldNameCellWidgetID, -1);
            rows.SelectRow(rows.GetRowCount() - 1, false);
        } else if (button == kInsertNameWidgetID) {
            if (count >= kMaxFieldNames) return;
            // The new row goes in at the selected position and pushes the selected row down;
            // without a selection it goes to the end.
            const int32_t at = selected >= 0 ? selected : count;
            rows.AddRow(empty, kFieldNameCellWidgetID, at);
            rows.SelectRow(at, false);
        } else if (button == kDeleteNameWidgetID) {
            if (selected < 0) return;
            rows.RemoveRow(selected);
            const int32_t left = rows.GetRowCount();
            // Keeps the selection near the deleted row. With five rows, deleting row 1 selects the
            // row that moved up to 1, while deleting row 4 leaves four rows and selects row 3.
            if (left > 0) rows.SelectRow(selected < left ? selected : left - 1, false);
        } else if (button == kRenameNameWidgetID) {
            if (selected < 0) return;
            uint8_t name[kPStringBufferSize] = {};
            PMStringToPStringMax(rows.GetCellText(kFieldNameCellWidgetID, selected), name, kNameSlotSize - 1);
            if (RunGetNameDialog(PMString(kRenameFieldTitleKey), 0, 1, kNameSlotSize, name, sizeof name) != kGetNameConfirmed)
                return;
            // A name that another row already has is refused by the list: the user gets an alert
            // and the edit does not count as a change.
            if (rows.SetCellText(PStringSlotText(name), kFieldNameCellWidgetID, selected, true) ==
                ZOTListBoxHelper::kCellTextDuplicate) {
                ShowErrorAlertByKey(kFieldNameNotUniqueKey);
                return;
            }
        } else {
            return;
        }
        controller.RowsChanged();
    }

    // Replaces the definition's links by one link per named row, then stores the rows. False when no row has a
    // name (error 156) or the user declined.
    bool MakeLinks(ORVSFieldNamesDialogController& controller)
    {
        uint8_t question[kPStringBufferSize] = {};
        GetMessageString(question, kMakeLinksQuestion);
        // Declining answers true, so the caller still refreshes; nothing has been stored at this
        // point.
        if (!AskYesNo(question, true, kAlertQuestionIcon)) return true;
        ZOTListBoxHelper rows = Rows(Boss());
        std::vector<PMString> names;
        for (int32_t i = 0; i < rows.GetRowCount(); ++i) {
            const PMString name = rows.GetCellText(kFieldNameCellWidgetID, i);
            if (!name.IsEmpty()) names.push_back(name);
        }
        if (names.empty()) {
            ShowErrorAlert(nullptr, kNoNamedFieldError);
            return false;
        }
        std::vector<ExtractionRecord> links(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            ExtractionRecord& link = links[i];
            std::memset(&link, 0, sizeof link);
            // The link's own name and the field it refers to are the same row text, cut to the
            // same length, so the two agree.
            PMStringToPStringMax(names[i], link.name, kNameSlotSize - 1);
            PMStringToPStringMax(names[i], link.field, kNameSlotSize - 1);
            link.articleImportFilter = kArticleImportFilterDefault;
        }
        RunUserAction([&links](int16_t status) {
            // The replacement runs first and its status is passed on, so the document receives its
            // copy only if the links were replaced.
            return StoreCurrentDefinitionWithFrontDocument(ReplaceCurrentDefinitionLinks(links, status));
        });
        // The rows are stored now and not at OK, so that the names the new links refer to are in
        // the definition even if the user cancels afterwards.
        controller.Save();
        controller.SetChanged();
        return true;
    }
};
CREATE_PMINTERFACE(ORVSFieldNamesDialogObserver, kFieldNamesDialogObserverImpl.Get())

}  // namespace
