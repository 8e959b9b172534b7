/*
 * Edits the named search criteria of the current record definition, one at a time, through a
 * single request that the controller owns and the observer shares. The request's name says which
 * criterion the widgets show; Load fetches it into them, and Save reads them back and stores it.
 * Selecting another row saves the old criterion before loading the new one, while New, Save As and
 * Delete change the request, store it and rebuild the list. Changes are stored as they happen, so
 * Cancel does not undo them. ApplyEnabling follows each handled message and fits the widgets to
 * the check boxes and the data access mode.
 */
#include "main/dialogs/SearchCriteriaDialog.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/base/StringTables.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "host/ui/WidgetLayout.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/FragmentFileNames.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/datasource/RecordLookup.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/FrontDocumentDefinition.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "main/ui/PopupHelpers.h"
#include "main/ui/UserRecordName.h"
#include "common/widgets/ZOTListBoxHelper.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

// The helper is built anew for each use, so the controller and the observer reach the same list,
// each through its own boss.
ZOTListBoxHelper CriteriaList(IPMUnknown* owner)
{
    return ZOTListBoxHelper(owner, kLumenfieldPluginID, kCriteriaListWidgetID, kCriteriaPanelWidgetID);
}

// Holds the state of the edit: the request with the criterion on show, and whether the set of
// criteria was changed. An empty request name means that no criterion is shown, and Save then does
// nothing.
class ORVSSearchCriteriaDialogController : public CDialogController {
public:
    explicit ORVSSearchCriteriaDialogController(IPMUnknown* boss)
        : CDialogController(boss), fRequest(std::make_unique<SearchCriteriaRequest>())
    {
    }

    void InitializeDialogFields(IPMUnknown*) override
    {
        // The order matters: the opener's name goes into the cleared request first, Fill builds
        // the rows and popup items, Load selects among them, and ApplyEnabling reads the boxes
        // that Load has set.
        fChanged = 0;
        std::memset(fRequest.get(), 0, sizeof(SearchCriteriaRequest));
        CopyPString(fRequest->name, GetDialogGlobals().searchCriteriaName);
        Fill();
        Load();
        ApplyEnabling();
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        Save();
        RecordCurrentDefinitionNameWithFrontDocument();
        OrIntoOpenerFlag(GetDialogGlobals().searchCriteriaOpenerFlag, fChanged);
    }

    // Cancel reports changes as well, because a criterion made, copied or deleted in this dialog
    // is already stored.
    void UserCancelled() override { OrIntoOpenerFlag(GetDialogGlobals().searchCriteriaOpenerFlag, fChanged); }

    // ---- For the observer

    SearchCriteriaRequest& Request() { return *fRequest; }
    // Stays set until the dialog is initialized again; a plain Save does not set it.
    void SetChanged() { fChanged = 1; }

    // The list of criteria and the popups the criteria choose from.
    void Fill()
    {
        IPanelControlData* panel = GetPanel();
        // The guard covers the row changes below. A selection message that reached the observer
        // now could save the widgets under the old name in the middle of the refill.
        const QuietWidget quiet(panel, kCriteriaListWidgetID);
        ZOTListBoxHelper list = CriteriaList(Boss());
        list.SuspendListUpdates(true);
        list.RemoveAllRows();
        RecordDefinition* definition = FindCurrentRecordDefinition();
        for (int32_t i = 0; definition && i < kMaxSearchCriteria; ++i) {
            SearchCriteria* criteria = nullptr;
            if (GetSearchCriteriaAt(definition, i, &criteria, 0) != 0 || !criteria) break;
            list.AddRow(PStringSlotText(criteria->name), kCriteriaRowNameWidgetID, -1);
        }
        list.SuspendListUpdates(false);
        // Only a provisional selection: Load moves it to the row of the request's criterion.
        list.SelectRow(0, false);

        // The field names, by field number while the preferences order field lists so, else in table order.
        std::vector<const FieldNameEntry*> fields;
        // The first empty name ends the table. With no definition the vector stays empty, and so
        // do the field popups.
        for (int32_t i = 0; definition && i < kMaxFieldNames && definition->fieldNames[i].name[0] != 0; ++i)
            fields.push_back(&definition->fieldNames[i]);
        // A stable sort keeps entries with equal numbers in table order.
        if (GetMergePrefs().display.fieldListsByNumber)
            std::stable_sort(fields.begin(), fields.end(), CompareFieldEntriesByNumber);
        for (const FieldSearchWidgets& search : kFieldSearchWidgets) {
            ClearPopup(panel, search.field);
            for (const FieldNameEntry* field : fields) AddPopupItem(panel, search.field, PStringSlotText(field->name), kPopupAppend);
            SelectListIndex(panel, search.field, 0);
        }
        // Both popups begin with a fixed item at index 0, and the fragment files follow from index
        // 1. SelectFragment and TakeFragment rely on this to treat index 0 as no fragment.
        for (const auto& [popup, key, sql] :
             {std::tuple{kCriteriaSQLWidgetID, "0x1B9B00kORVSEditDbDefSQLProloguePopupItem1Key", true},
              std::tuple{kCriteriaREQWidgetID, "0x1B9B00kORVSEditDbDefREQProloguePopupItem1Key", false}}) {
            ClearPopup(panel, popup);
            AddPopupItemByKey(panel, popup, key, kPopupAppend, true);
            if (definition)
                for (const std::string& name : ListFragmentFileNames(sql, sql ? definition->odbcDataSourceName : definition->httpDataSourceName)) {
                    PMString item(name);
                    item.SetTranslatable(false);
                    AddPopupItem(panel, popup, item, kPopupAppend);
                }
            // Gives the popup a valid selection even when Load returns early; a successful Load
            // selects again from the fetched criterion.
            const FlaggedText& fragment = sql ? fRequest->criteria.sqlFragment : fRequest->criteria.reqFragment;
            SelectFragment(panel, popup, fragment);
        }
    }

    // The request's criterion (the first row's when the request names none) into the widgets.
    void Load()
    {
        IPanelControlData* panel = GetPanel();
        ZOTListBoxHelper list = CriteriaList(Boss());
        if (fRequest->name[0] == 0) {
            if (list.GetRowCount() == 0) return;
            // The limit is one less than the slot size, because a Pascal string's length byte
            // takes the first place.
            PMStringToPStringMax(list.GetCellText(kCriteriaRowNameWidgetID, 0), fRequest->name, kNameSlotSize - 1);
        }
        fRequest->operation = RequestOperation::kFetch;
        // Either a non-zero return or a non-zero result ends the load, and the widgets then keep
        // what they showed.
        if (EditSearchCriteria(fRequest.get(), 0) != 0 || fRequest->result != 0) return;
        const SearchCriteria& c = fRequest->criteria;
        // Brings the list in line when the name came from the opener or from a new criterion and
        // not from a click. The selection is made quietly so that it does not start another save
        // and load.
        const int32_t row = list.FindRowByText(kCriteriaRowNameWidgetID, PStringSlotText(fRequest->name));
        if (row >= 0) {
            const QuietWidget quiet(panel, kCriteriaListWidgetID);
            list.SelectRow(row, false);
        }
        SetCheckBoxFlag(panel, kPrefixOnWidgetID, c.prefixOn);
        SetFieldText(panel, kPrefixWidgetID, PStringSlotText(c.prefix));
        SetCheckBoxFlag(panel, kSuffixOnWidgetID, c.suffixOn);
        SetFieldText(panel, kSuffixWidgetID, PStringSlotText(c.suffix));
        for (int i = 0; i < kFieldSearchesPerCriteria; ++i) {
            const FieldSearchWidgets& w = kFieldSearchWidgets[i];
            SetCheckBoxFlag(panel, w.enable, c.fieldSearches[i].enable);
            SelectPopupItemByPString(panel, w.field, c.fieldSearches[i].fieldName, true);
            SetFieldText(panel, w.text, PStringSlotText(c.fieldSearches[i].searchText));
        }
        SelectFragment(panel, kCriteriaSQLWidgetID, c.sqlFragment);
        SelectFragment(panel, kCriteriaREQWidgetID, c.reqFragment);
        // Context numbers start at 1 and popup items at 0: number 2 selects item 1. A number of 0
        // or less, for a criterion without a context, shows the first item.
        const int16_t context = SearchContextNumber(c.context);
        SelectListIndex(panel, kContextWidgetID, context > 0 ? context - 1 : 0);
        SetCheckBoxFlag(panel, kCaseSenseWidgetID, c.caseSense);
    }

    // The widgets into the request's criterion, stored (only when the request names one).
    void Save()
    {
        // Without a name there is no criterion to store, as when the list is empty.
        if (fRequest->name[0] == 0) return;
        IPanelControlData* panel = GetPanel();
        SearchCriteria& c = fRequest->criteria;
        c.prefixOn = CheckBoxFlag(panel, kPrefixOnWidgetID);
        SetPStringSlot(c.prefix, sizeof c.prefix, GetFieldText(panel, kPrefixWidgetID));
        c.suffixOn = CheckBoxFlag(panel, kSuffixOnWidgetID);
        SetPStringSlot(c.suffix, sizeof c.suffix, GetFieldText(panel, kSuffixWidgetID));
        int enabled = 0;
        for (int i = 0; i < kFieldSearchesPerCriteria; ++i) {
            const FieldSearchWidgets& w = kFieldSearchWidgets[i];
            FieldSearchEntry& entry = c.fieldSearches[i];
            entry.enable = CheckBoxFlag(panel, w.enable);
            enabled += entry.enable;
            // Cleared first, so that a popup without a selection stores an empty field name and
            // not the earlier one.
            std::memset(entry.fieldName, 0, sizeof entry.fieldName);
            if (GetSelectedListIndex(panel, w.field) >= 0)
                GetListItemPString(panel, w.field, -1, entry.fieldName, sizeof entry.fieldName);
            SetPStringSlot(entry.searchText, sizeof entry.searchText, GetFieldText(panel, w.text));
        }
        // A context joins searches, so it is kept only when at least two are enabled. With one
        // enabled, kNone is stored whatever the popup shows; with two and item 1 selected, number
        // 2 is converted.
        c.context = enabled < 2 ? SearchContext::kNone
                                : SearchContextFromNumber(static_cast<int16_t>(SelectedItem(panel, kContextWidgetID) + 1));
        TakeFragment(panel, kCriteriaSQLWidgetID, c.sqlFragment);
        TakeFragment(panel, kCriteriaREQWidgetID, c.reqFragment);
        c.caseSense = CheckBoxFlag(panel, kCaseSenseWidgetID);
        fRequest->operation = RequestOperation::kStore;
        // The edit runs first and its status goes on to the storing of the definition with the
        // front document.
        RunUserAction([this](int16_t status) {
            return StoreCurrentDefinitionWithFrontDocument(EditSearchCriteria(fRequest.get(), status));
        });
    }

    void ApplyEnabling()
    {
        IPanelControlData* panel = GetPanel();
        EnableWidget(panel, kPrefixWidgetID, CheckBoxFlag(panel, kPrefixOnWidgetID));
        EnableWidget(panel, kSuffixWidgetID, CheckBoxFlag(panel, kSuffixOnWidgetID));
        int enabled = 0;
        for (const FieldSearchWidgets& w : kFieldSearchWidgets) {
            // The box's flag does double duty: it enables the field and text of its own search and
            // adds to the count that decides about the context popup.
            const uint8_t on = CheckBoxFlag(panel, w.enable);
            enabled += on;
            EnableWidget(panel, w.field, on);
            EnableWidget(panel, w.text, on);
        }
        // The same threshold as in Save, so the popup can be used exactly when its value would be
        // stored.
        EnableWidget(panel, kContextWidgetID, enabled >= 2 ? 1 : 0);
        SetFieldText(panel, kCriteriaDefinitionWidgetID, PStringSlotText(GetCurrentRecordDefinitionName()));
        // A mode of 0 or more from the definition editor goes before the stored one; a negative
        // value leaves it to the definition, and with no definition the data file mode applies.
        const int32_t editorMode = GetDialogGlobals().editorDataAccessMode;
        RecordDefinition* definition = FindCurrentRecordDefinition();
        const DataAccessMode mode = editorMode >= 0 ? DataAccessModeFromNumber(static_cast<int16_t>(editorMode))
                                    : definition   ? ResolveDataAccessMode(definition->dataAccessMode)
                                                   : DataAccessMode::kDataFile;
        OfferWidgets(panel, {kCriteriaREQWidgetID, kCriteriaREQLabelWidgetID}, mode == DataAccessMode::kHTTP);
        OfferWidgets(panel, {kCriteriaSQLWidgetID, kCriteriaSQLLabelWidgetID}, mode == DataAccessMode::kODBC);
        // The group of field searches, with each search's own enabling kept inside it.
        ShowWidgetRange(panel, {kFieldSearchWidgets[0].enable, kFieldSearchWidgets[2].text}, mode == DataAccessMode::kDataFile);
        // Must come after the loop above: outside the data file mode it overrides the enabling
        // done there for the whole group. In the data file mode only the check boxes are enabled,
        // so the fields and texts keep the state their boxes gave them.
        if (mode != DataAccessMode::kDataFile)
            EnableWidgetRange(panel, {kFieldSearchWidgets[0].enable, kFieldSearchWidgets[2].text}, false);
        else
            for (const FieldSearchWidgets& w : kFieldSearchWidgets) EnableWidget(panel, w.enable, 1);
    }

private:
    // Selects item 0 for a fragment that is off or empty, else the item with its name.
    static void SelectFragment(IPanelControlData* panel, WidgetID popup, const FlaggedText& fragment)
    {
        if (!fragment.on || fragment.text[0] == 0) {
            SelectListIndex(panel, popup, 0);
            return;
        }
        // A name that no item matches gets a bracketed item of its own. Falling back to item 0
        // would make the next Save turn the fragment off.
        if (SelectPopupItemByPString(panel, popup, fragment.text, true) >= 0) return;
        int16_t added = 0;
        SelectOrAddBracketedPopupItem(panel, popup, fragment.text, false, added);
    }

    // The index decides the flag: item 3 gives on with that item's text, while item 0 gives off,
    // though its text is copied too. SelectFragment therefore tests the flag before the text. With
    // no selection the fragment is off and empty.
    static void TakeFragment(IPanelControlData* panel, WidgetID popup, FlaggedText& fragment)
    {
        const int32_t chosen = GetSelectedListIndex(panel, popup);
        fragment.on = chosen > 0 ? 1 : 0;
        std::memset(fragment.text, 0, sizeof fragment.text);
        if (chosen >= 0) GetListItemPString(panel, popup, chosen, fragment.text, sizeof fragment.text);
    }

    // Owned here for the controller's lifetime; the observer works on it by reference through
    // Request().
    std::unique_ptr<SearchCriteriaRequest> fRequest;
    int16_t fChanged = 0;
};
CREATE_PMINTERFACE(ORVSSearchCriteriaDialogController, kSearchCriteriaDialogControllerImpl.Get())

class ORVSSearchCriteriaDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSSearchCriteriaDialogObserver(IPMUnknown* boss) : AttachedDialogObserver(boss, Attached()) {}

protected:
    void Changed(ClassID theChange, WidgetID widget, InterfaceID protocol) override
    {
        auto* controller = ControllerAs<ORVSSearchCriteriaDialogController>();
        if (!controller) return;
        SearchCriteriaRequest& request = controller->Request();
        ZOTListBoxHelper list = CriteriaList(Boss());
        // Save must run while the request still holds the old name, or the old criterion's widgets
        // would be stored under the new one. A message for the row already on show is ignored by
        // the name comparison.
        if (widget == kCriteriaListWidgetID && theChange == kListSelectionChangedMessage) {
            const int32_t row = list.GetSelectedRow();
            if (row >= 0) {
                const PMString selected = list.GetCellText(kCriteriaRowNameWidgetID, row);
                if (selected != PStringSlotText(request.name)) {
                    controller->Save();
                    std::memset(request.name, 0, sizeof request.name);
                    PMStringToPStringMax(selected, request.name, kNameSlotSize - 1);
                    controller->Load();
                }
            }
        } else if (theChange == kTrueStateMessage && protocol == IID_IBOOLEANCONTROLDATA) {
            if (widget == kSaveCriteriaWidgetID) {
                controller->Save();
                // Fetches the criterion again, so the widgets show what was stored; a context
                // dropped for want of two searches, for instance, returns to the first item.
                controller->Load();
            } else if (widget == kNewCriteriaWidgetID) {
                New(*controller);
            } else if (widget == kSaveCriteriaAsWidgetID) {
                SaveAs(*controller);
            } else if (widget == kDeleteCriteriaWidgetID) {
                controller->SetChanged();
                Delete(*controller);
            }
        }
        // Runs for every message, as the check boxes have no branch of their own and need only
        // this.
        controller->ApplyEnabling();
    }

private:
    // Static, as it is called for the base class's argument before this object's own part exists.
    // Field popups and search texts are not attached; Save reads them when it needs them.
    static std::vector<Attachment> Attached()
    {
        std::vector<Attachment> attached = {
            {kCriteriaListWidgetID, IID_ILISTCONTROLDATA},     {kSaveCriteriaWidgetID, IID_IBOOLEANCONTROLDATA},
            {kSaveCriteriaAsWidgetID, IID_IBOOLEANCONTROLDATA}, {kDeleteCriteriaWidgetID, IID_IBOOLEANCONTROLDATA},
            {kNewCriteriaWidgetID, IID_IBOOLEANCONTROLDATA},   {kPrefixOnWidgetID, IID_ITRISTATECONTROLDATA},
            {kSuffixOnWidgetID, IID_ITRISTATECONTROLDATA},
        };
        for (const FieldSearchWidgets& w : kFieldSearchWidgets) attached.emplace_back(w.enable, IID_ITRISTATECONTROLDATA);
        return attached;
    }

    // Asks for a name (proposing the text); false when the user cancelled.
    static bool AskName(uint8_t* name)
    {
        uint8_t cancelled = 0;
        // A failing call counts as no name, just as a cancel does, so callers go on only with a
        // confirmed name.
        return GetUserRecordName(kUserNameSearchCriteria, name, &cancelled, 0) == 0 && !cancelled;
    }

    // Fill has to come first, because Load looks for the request's name among the new rows.
    static void Refill(ORVSSearchCriteriaDialogController& controller)
    {
        controller.Fill();
        controller.Load();
    }

    // Nothing in the request changes until the name is confirmed. Unlike a change of row, this
    // does not save the widgets' edits to the criterion on show.
    void New(ORVSSearchCriteriaDialogController& controller)
    {
        uint8_t name[kPStringBufferSize] = {};
        PMStringToPStringMax(TranslateKey(kUntitledKey), name, kNameSlotSize - 1);
        if (!AskName(name)) return;
        controller.SetChanged();
        SearchCriteriaRequest& request = controller.Request();
        std::memset(&request, 0, sizeof request);
        CopyPString(request.name, name);
        // The name stands in the request and in the criterion itself, and both have to agree.
        CopyPString(request.criteria.name, name);
        IPanelControlData* panel = GetPanel();
        // Gives each search the first field name, the one Fill selects by default, while its
        // enable flag stays 0 from the clearing above. With an empty popup the name stays empty.
        for (int i = 0; i < kFieldSearchesPerCriteria; ++i)
            if (CountListItems(panel, kFieldSearchWidgets[i].field) > 0)
                GetListItemPString(panel, kFieldSearchWidgets[i].field, 0, request.criteria.fieldSearches[i].fieldName,
                                   kNameSlotSize);
        request.operation = RequestOperation::kStore;
        RunUserAction([&request](int16_t status) {
            return StoreCurrentDefinitionWithFrontDocument(EditSearchCriteria(&request, status));
        });
        Refill(controller);
    }

    // Renames the request and then lets Save write the widgets into it, so the edits on show go to
    // the new name. Cancelling the name question leaves the request untouched.
    static void SaveAs(ORVSSearchCriteriaDialogController& controller)
    {
        SearchCriteriaRequest& request = controller.Request();
        uint8_t name[kPStringBufferSize] = {};
        CopyPString(name, request.name);
        if (!AskName(name)) return;
        controller.SetChanged();
        // The whole slot is cleared so that no bytes of a longer old name remain behind a shorter
        // new one.
        std::memset(request.name, 0, sizeof request.name);
        CopyPString(request.name, name);
        std::memset(request.criteria.name, 0, sizeof request.criteria.name);
        CopyPString(request.criteria.name, name);
        controller.Save();
        Refill(controller);
    }

    void Delete(ORVSSearchCriteriaDialogController& controller)
    {
        SearchCriteriaRequest& request = controller.Request();
        if (request.name[0] == 0) return;
        RecordDefinition* definition = FindCurrentRecordDefinition();
        // A definition keeps at least one criterion: with two the deletion may go on, with one it
        // is refused.
        if (!definition || CountSearchCriteria(definition) < 2) {
            ShowErrorAlert(nullptr, kLastCriteriaError);
            return;
        }
        uint8_t question[kPStringBufferSize] = {};
        uint8_t ending[kPStringBufferSize] = {};
        GetMessageString(question, kDeleteCriteriaQuestionStart);
        GetMessageString(ending, kDeleteCriteriaQuestionEnd);
        // The criterion's name goes between the two message parts to form one question.
        AppendPString(question, request.name);
        AppendPString(question, ending);
        if (!AskYesNo(question, true, kAlertQuestionIcon)) return;
        request.operation = RequestOperation::kDelete;
        RunUserAction([&request](int16_t status) {
            return StoreCurrentDefinitionWithFrontDocument(EditSearchCriteria(&request, status));
        });
        // The deleted name must not stay in the request, or the next Save would send a store
        // request for it. If no neighbour is found below, the empty name makes Load take the first
        // row.
        std::memset(request.name, 0, sizeof request.name);
        ZOTListBoxHelper list = CriteriaList(Boss());
        // The list has not been refilled yet, so row and count still include the deleted
        // criterion. Of four rows, deleting row 1 picks row 2 and deleting row 3 picks row 2. The
        // neighbour is kept by name, since its index may shift in the refill.
        const int32_t row = list.GetSelectedRow();
        const int32_t count = list.GetRowCount();
        if (row >= 0 && count > 1) {
            // The neighbour: the next row, or the previous one when the last was deleted.
            const int32_t neighbour = row + 1 < count ? row + 1 : row - 1;
            PMStringToPStringMax(list.GetCellText(kCriteriaRowNameWidgetID, neighbour), request.name, kNameSlotSize - 1);
        }
        Refill(controller);
    }
};
CREATE_PMINTERFACE(ORVSSearchCriteriaDialogObserver, kSearchCriteriaDialogObserverImpl.Get())

}  // namespace

// Opens the dialog with no criterion named, so that Load starts at the first row, and with no
// opener flag to report to.
int16_t OpenSearchCriteriaDialogForRequest()
{
    DialogGlobals& globals = GetDialogGlobals();
    // The first byte is the Pascal string's length, so this alone empties the name.
    globals.searchCriteriaName[0] = 0;
    globals.searchCriteriaOpenerFlag = nullptr;
    return RunLumenfieldDialog(kSearchCriteriaDialogRsrc) ? 0 : -1;
}
