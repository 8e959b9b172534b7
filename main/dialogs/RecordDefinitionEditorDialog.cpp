/*
 * Edits the current record definition: the controller fetches it into a request of its own, shows
 * it in the controls, and on OK reads the controls back and stores the request over the current
 * definition. The observer reacts to the access mode popup by laying out the dialog again and to
 * the buttons by opening further dialogs. Those dialogs get their input through DialogGlobals, and
 * several report changes through a pointer to the controller's changed flag, which is passed on to
 * the editor's opener on OK and cancel alike. The fetch must come before any control is filled,
 * and the mode must be selected before the layout reads it. Two free functions tell whether the
 * optional dialogs are available.
 */
#include "main/dialogs/RecordDefinitionEditorDialog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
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
#include "host/ui/IDropDownListController.h"
#include "host/ui/ISelectableDialog.h"
#include "host/ui/RsrcSpec.h"
#include "host/ui/ISubject.h"
#include "host/ui/WidgetLayout.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/FragmentFileNames.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/datasource/TranslationTables.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/CurrentDefinitionRequests.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/FieldNamesDialog.h"
#include "main/dialogs/FrontDocumentDefinition.h"
#include "main/dialogs/PictureSearchPathDialog.h"
#include "main/dialogs/SearchCriteriaDialog.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "main/ui/PopupHelpers.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PluginDialogs.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

// The six fragment popups: the field each edits and the key of its first item.
struct FragmentPopup {
    WidgetID popup;
    WidgetID label;
    // A pointer to member, so a single table row serves both for filling a popup from a definition
    // and for reading it back into one.
    FlaggedText RecordDefinition::*field;
    const char* firstItemKey;
    // Decides two things: which data source's fragment files are listed, and which access mode
    // offers the popup, ODBC for true and HTTP for false.
    bool sql;
};
// InitializeDialogFields, ApplyDialogFields and ApplyModeLayout all loop over this table, so a
// popup added here is filled, stored and offered without further code. The item made from
// firstItemKey is index 0, which TakeFlagged stores as switched off.
constexpr FragmentPopup kFragments[] = {
    {kSQLPrologueWidgetID, kSQLPrologueLabelWidgetID, &RecordDefinition::sqlPrologue,
     "0x1B9B00kORVSEditDbDefSQLProloguePopupItem1Key", true},
    {kSQLEpilogueWidgetID, kSQLEpilogueLabelWidgetID, &RecordDefinition::sqlEpilogue,
     "0x1B9B00kORVSEditDbDefSQLProloguePopupItem1Key", true},
    {kSQLRowCountWidgetID, kSQLRowCountLabelWidgetID, &RecordDefinition::sqlRowCount,
     "0x1B9B00kORVSEditDbDefSQLRowCountPopupItem1Key", true},
    {kREQPrologueWidgetID, kREQPrologueLabelWidgetID, &RecordDefinition::reqPrologue,
     "0x1B9B00kORVSEditDbDefREQProloguePopupItem1Key", false},
    {kREQEpilogueWidgetID, kREQEpilogueLabelWidgetID, &RecordDefinition::reqEpilogue,
     "0x1B9B00kORVSEditDbDefREQProloguePopupItem1Key", false},
    {kREQRowCountWidgetID, kREQRowCountLabelWidgetID, &RecordDefinition::reqRowCount,
     "0x1B9B00kORVSEditDbDefREQRowCountPopupItem1Key", false},
};

// The entries of the TransTable folder that are files and do not begin with ".", by name.
std::vector<std::string> TranslationTableNames()
{
    std::vector<std::string> names;
    char folder[kRecordDefinitionPathSize] = {};
    const uint8_t empty[1] = {0};
    // Without a folder path the list stays empty, and the table popups then offer only their first
    // item and a stored name that is missing from the list.
    if (GetTranslationTablePath(empty, folder, nullptr) != 0) return names;
    // With the error code a folder that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.' || entry.is_directory(error)) continue;
        names.push_back(name);
    }
    // Directory iteration has no defined order. The comparison is by bytes, so "Zebra" sorts
    // before "apple".
    std::sort(names.begin(), names.end());
    return names;
}

void Deselect(IPanelControlData* panel, WidgetID popup)
{
    InterfacePtr<IDropDownListController> list(FindPanelWidgetByID(panel, popup), IID_IDROPDOWNLISTCONTROLLER);
    // Leaves the popup with nothing chosen, which is distinct from item 0: TakeFlagged turns a
    // negative index into a flag that is on with an empty name.
    if (list) list->Deselect(true, false);
}

// The stored choice of a flagged name: the item showing the name when it is listed, the name between "<" and
// ">" added when it is missing, item 0 when the flag is off. A flag that is on with an empty name selects the
// empty choice (emptyOnSelectsNothing) or item 0.
void SelectFlagged(IPanelControlData* panel, WidgetID popup, uint8_t on, const uint8_t* name, bool emptyOnSelectsNothing)
{
    // The name is ignored when the flag is off, so whatever text was stored with it has no effect
    // on the popup.
    if (!on) {
        SelectListIndex(panel, popup, 0);
        return;
    }
    if (name[0] == 0) {
        if (emptyOnSelectsNothing) Deselect(panel, popup);
        else SelectListIndex(panel, popup, 0);
        return;
    }
    // A listed name is selected by the search itself, so only a missing one goes on to the two
    // lines below.
    if (SelectPopupItemByPString(panel, popup, name, true) >= 0) return;
    AddBracketedPopupItem(panel, popup, name, kPopupAppend, false);
    // The bracketed item was appended, so it is the last one: a popup that had 4 items now has 5,
    // and index 4 is selected.
    SelectListIndex(panel, popup, CountListItems(panel, popup) - 1);
}

// The chosen item as flag (index not 0) and name (the item's text as shown).
void TakeFlagged(IPanelControlData* panel, WidgetID popup, uint8_t& on, uint8_t* name, int32_t nameSize)
{
    // Index 0 gives flag 0 together with that item's text, index 3 gives flag 1 with the text of
    // item 3, and a negative index gives flag 1 with an empty name. The last case is how the empty
    // choice made by SelectFlagged survives an OK without changes.
    const int32_t chosen = GetSelectedListIndex(panel, popup);
    on = chosen != 0 ? 1 : 0;
    // The whole slot is cleared first, so no bytes of a longer earlier name remain behind a
    // shorter one.
    std::memset(name, 0, static_cast<size_t>(nameSize));
    if (chosen >= 0) GetListItemPString(panel, popup, chosen, name, nameSize);
}

bool IsPricing() { return GetMergePrefsState().productMode == ProductMode::kPricing; }

// Holds the working definition for as long as the dialog is open. Control changes are not written
// to it as they happen; ApplyDialogFields collects them at the end, so up to OK the controls and
// not the definition have the latest values.
class ORVSEditDbDefDialogController : public CDialogController {
public:
    explicit ORVSEditDbDefDialogController(IPMUnknown* boss)
        : CDialogController(boss), fRequest(std::make_unique<RecordDefinitionRequest>())
    {
    }

    // Fills the controls in order of dependence: the definition is fetched first, the mode popup
    // is set before ApplyModeLayout reads it, and the delimiter and picture search controls are
    // set before ApplyEnabling looks at them.
    void InitializeDialogFields(IPMUnknown*) override
    {
        fChanged = 0;
        Fetch();
        IPanelControlData* panel = GetPanel();
        // The reference remains valid across a later fetch, because Fetch refills the same request
        // object instead of making a new one.
        const RecordDefinition& d = fRequest->definition;
        FillKeyFields();
        SetFieldText(panel, kEditorNameWidgetID, PStringSlotText(GetCurrentRecordDefinitionName()));
        // A mode is usable when it resolves to itself; if it resolves to another mode, its item is
        // disabled.
        for (const DataAccessMode mode : {DataAccessMode::kODBC, DataAccessMode::kHTTP})  // offered while its companion answers
            EnableListItem(panel, kAccessModeWidgetID, DataAccessModeNumber(mode), ResolveDataAccessMode(mode) == mode, false);
        // The resolved mode is selected, not the stored one. A definition whose stored mode is not
        // usable here shows the substitute, and OK then stores that substitute.
        SelectListIndex(panel, kAccessModeWidgetID, DataAccessModeNumber(ResolveDataAccessMode(d.dataAccessMode)));
        SelectItemOrFirst(panel, kCharacterSetWidgetID, DataTypeNumber(d.dataType));
        for (const FragmentPopup& f : kFragments) {
            ClearPopup(panel, f.popup);
            AddPopupItemByKey(panel, f.popup, f.firstItemKey, kPopupAppend, true);
            // The list depends on the data source name of the matching kind, so SQL popups use the
            // ODBC name and the others the HTTP name.
            for (const std::string& name : ListFragmentFileNames(f.sql, f.sql ? d.odbcDataSourceName : d.httpDataSourceName)) {
                PMString item(name);
                item.SetTranslatable(false);
                AddPopupItem(panel, f.popup, item, kPopupAppend);
            }
            // Resolves the table's pointer to member against this definition. The false passed on
            // means that a flag that is on with an empty name selects item 0, unlike the
            // translation table popups.
            const FlaggedText& field = d.*(f.field);
            SelectFlagged(panel, f.popup, field.on, field.text, false);
        }
        ApplyModeLayout();
        SetCheckBoxFlag(panel, kKeyFieldCaseWidgetID, d.useKeyfieldCase);
        SelectItemOrFirst(panel, kDelimiterWidgetID, FileTypeNumber(d.fileType));
        SetFieldText(panel, kCustomDelimiterWidgetID, PStringSlotText(d.fDelimiter));
        SelectItemOrFirst(panel, kLineEndsWidgetID, RecordDelimiterNumber(d.osType));
        // The tests run from the widest to the narrowest: a qualifier that is off gives item 2
        // even if detection is on, then detection gives item 3. Only then does the character
        // count: a one-character text holding the double quote gives item 0, and any other text
        // gives item 1.
        const int32_t qualifier = !d.textQualifierOn           ? 2
                                  : d.autoDetectTextQualifier  ? 3
                                  : d.textQualifier[0] == 1 && d.textQualifier[1] == '"' ? 0
                                                                                       : 1;
        SelectListIndex(panel, kQualifierWidgetID, qualifier);
        FillTranslationTables();
        for (const auto& [popup, label, key] : {std::tuple{kFirstReplaceSetWidgetID, kFirstReplaceSetLabelWidgetID,
                                                           "0x1B9B00kORVSEditDbDefImportSRSetPopupItem1Key"},
                                                std::tuple{kSecondReplaceSetWidgetID, kSecondReplaceSetLabelWidgetID,
                                                           "0x1B9B00kORVSEditDbDefExportSRSetPopupItem1Key"}}) {
            ClearPopup(panel, popup);
            AddPopupItemByKey(panel, popup, key, kPopupAppend, true);
            SelectListIndex(panel, popup, 0);
            EnableWidgets(panel, {popup, label}, false);
        }
        SetCheckBoxFlag(panel, kPictureSearchWidgetID, d.pictureSearchOn);
        ApplyEnabling();
    }

    // Checks the two translation table names against the length limit and keeps the dialog open by
    // returning the failing popup. Both are tested before returning, so two long names raise two
    // alerts and the export popup, tested last, is selected.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        WidgetID failed;
        for (const auto& [popup, key] : {std::pair{kImportTableWidgetID, kImportTableNameTooLongKey},
                                         std::pair{kExportTableWidgetID, kExportTableNameTooLongKey}}) {
            // Index 0 means no table and a negative index means nothing is chosen; neither names a
            // file, so there is no length to check.
            if (GetSelectedListIndex(panel, popup) <= 0) continue;
            PMString name;
            int32_t index = -1;
            GetListItemText(panel, popup, name, index);
            // The length is counted in platform bytes, which can exceed the number of characters
            // shown. A name of exactly kMaxTranslationTableName bytes is still accepted.
            const int32_t length = static_cast<int32_t>(name.GetPlatformString().size());
            if (length <= kMaxTranslationTableName) continue;
            ShowErrorAlertText(TranslateKey(key, NumberText(length), NumberText(kMaxTranslationTableName)));
            failed = popup;
        }
        if (failed.IsValid()) SelectDialogWidget(failed);
        return failed;
    }

    // Writes the controls over the working definition and then stores the whole of it. Members
    // without a control here, such as the field names and data source names, keep the values of
    // the last fetch.
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        IPanelControlData* panel = GetPanel();
        RecordDefinition& d = fRequest->definition;
        d.dataAccessMode = DataAccessModeFromNumber(static_cast<int16_t>(SelectedItem(panel, kAccessModeWidgetID)));
        d.dataType = DataTypeFromNumber(static_cast<int16_t>(SelectedItem(panel, kCharacterSetWidgetID)));
        // Cleared before the test, so a definition without any fields, and hence with no selection
        // in the popup, is stored with an empty key field.
        std::memset(d.keyField, 0, sizeof d.keyField);
        if (GetSelectedListIndex(panel, kKeyFieldWidgetID) >= 0)
            GetListItemPString(panel, kKeyFieldWidgetID, -1, d.keyField, sizeof d.keyField);
        d.useKeyfieldCase = CheckBoxFlag(panel, kKeyFieldCaseWidgetID);
        d.fileType = FileTypeFromNumber(static_cast<int16_t>(SelectedItem(panel, kDelimiterWidgetID)));
        SetPStringSlot(d.fDelimiter, sizeof d.fDelimiter, GetFieldText(panel, kCustomDelimiterWidgetID));
        d.osType = RecordDelimiterFromNumber(static_cast<int16_t>(SelectedItem(panel, kLineEndsWidgetID)));
        // Reverses the item numbers chosen in InitializeDialogFields. Items 2 and 3 change only
        // the two flags and leave the qualifier character as it was; detection needs both flags
        // on.
        switch (SelectedItem(panel, kQualifierWidgetID)) {
        case 2:
            d.textQualifierOn = 0;
            d.autoDetectTextQualifier = 0;
            break;
        case 3:
            d.textQualifierOn = 1;
            d.autoDetectTextQualifier = 1;
            break;
        default:
            // A chosen quote character is the qualifier: detection, which would override it, is off.
            d.textQualifierOn = 1;
            d.autoDetectTextQualifier = 0;
            SetSlotText(d.textQualifier, sizeof d.textQualifier, SelectedItem(panel, kQualifierWidgetID) == 0 ? "\"" : "'");
            break;
        }
        TakeFlagged(panel, kImportTableWidgetID, d.importTransTableOn, d.importTransTable, sizeof d.importTransTable);
        TakeFlagged(panel, kExportTableWidgetID, d.exportTransTableOn, d.exportTransTable, sizeof d.exportTransTable);
        d.firstBsrSetOn = d.secondBsrSetOn = 0;
        std::memset(d.firstBsrSet, 0, sizeof d.firstBsrSet);
        std::memset(d.secondBsrSet, 0, sizeof d.secondBsrSet);
        for (const FragmentPopup& f : kFragments) {
            FlaggedText& field = d.*(f.field);
            // The loop covers all six popups, including those the present access mode does not
            // offer, so their choices are kept when the mode changes.
            TakeFlagged(panel, f.popup, field.on, field.text, sizeof field.text);
        }
        d.pictureSearchOn = CheckBoxFlag(panel, kPictureSearchWidgetID);
        // The store runs inside the user action and gets the action's status, so an error from the
        // frame reaches the store step.
        RunUserAction([this](int16_t status) { return StoreOverCurrentDefinition(*fRequest, status); });
        OrIntoOpenerFlag(GetDialogGlobals().editorOpenerFlag, fChanged);
    }

    // Cancel drops the control values, but the changed flag still goes to the opener, because
    // dialogs opened from here may have set it through the pointer they were given.
    void UserCancelled() override { OrIntoOpenerFlag(GetDialogGlobals().editorOpenerFlag, fChanged); }
    // Takes back the mode that ApplyModeLayout published; -1 stands for no open editor and is set
    // however the dialog was closed.
    void ClosingDialog() override { GetDialogGlobals().editorDataAccessMode = -1; }

    // ---- For the observer

    int16_t* ChangedFlag() { return &fChanged; }
    // The working definition itself, not a copy. The observer lends it to the picture search path
    // dialog for the length of that call.
    RecordDefinition& Definition() { return fRequest->definition; }

    // Replaces the working definition, and a failure is deliberately not reported. Calling it
    // again while the dialog is open does not disturb the other controls: they are not refilled,
    // and ApplyDialogFields later writes their values over the fetched ones.
    void Fetch() { (void)FetchCurrentDefinition(*fRequest); }

    // The field names of the definition in table order; the stored key field chosen, else the first.
    void FillKeyFields()
    {
        IPanelControlData* panel = GetPanel();
        const RecordDefinition& d = fRequest->definition;
        ClearPopup(panel, kKeyFieldWidgetID);
        // The first empty name ends the table, so names after a gap are not listed; a full table
        // ends at kMaxFieldNames.
        for (int32_t i = 0; i < kMaxFieldNames && d.fieldNames[i].name[0] != 0; ++i)
            AddPopupItemFromPString(panel, kKeyFieldWidgetID, d.fieldNames[i].name, kPopupAppend, false);
        if (SelectPopupItemByPString(panel, kKeyFieldWidgetID, d.keyField, true) < 0)
            SelectListIndex(panel, kKeyFieldWidgetID, 0);
    }

    // What the usable mode of the mode popup's choice shows.
    void ApplyModeLayout()
    {
        IPanelControlData* panel = GetPanel();
        const DataAccessMode mode =
            ResolveDataAccessMode(DataAccessModeFromNumber(static_cast<int16_t>(SelectedItem(panel, kAccessModeWidgetID))));
        // Published for code outside the controller, and kept in step with the popup because the
        // observer calls this method at each change of mode.
        GetDialogGlobals().editorDataAccessMode = DataAccessModeNumber(mode);
        EnableWidget(panel, kFieldNamesButtonWidgetID, mode == DataAccessMode::kDataFile ? 1 : 0);
        // The key field matters only for pricing with a data file; in the other combinations its
        // label, popup and check box are hidden together.
        const int16_t key = IsPricing() && mode == DataAccessMode::kDataFile ? 1 : 0;
        for (WidgetID widget : {kKeyFieldLabelWidgetID, kKeyFieldWidgetID, kKeyFieldCaseWidgetID})
            ShowWidget(panel, widget, key);
        ShowWidgetRange(panel, {kDelimiterLabelWidgetID, kQualifierWidgetID}, mode == DataAccessMode::kDataFile);
        for (const FragmentPopup& f : kFragments) {
            // With ODBC the three SQL popups and their labels are offered, with HTTP the three REQ
            // ones, and with a data file none of the six.
            const bool offered = (f.sql && mode == DataAccessMode::kODBC) || (!f.sql && mode == DataAccessMode::kHTTP);
            OfferWidgets(panel, {f.popup, f.label}, offered);
        }
    }

    // The custom delimiter with its kind, the picture search paths with the search switch.
    void ApplyEnabling()
    {
        IPanelControlData* panel = GetPanel();
        // Item 5 of the delimiter popup is the custom kind. The text field is only disabled for
        // the other items, not emptied, so ApplyDialogFields stores its text whichever item is
        // chosen.
        EnableWidget(panel, kCustomDelimiterWidgetID, SelectedItem(panel, kDelimiterWidgetID) == 5 ? 1 : 0);
        // The check box value is passed straight on as the enable flag.
        EnableWidget(panel, kPictureSearchPathsButtonWidgetID, CheckBoxFlag(panel, kPictureSearchWidgetID));
        EnableWidget(panel, kPriceStylesButtonWidgetID, HasPriceStyleDialog() ? 1 : 0);
        EnableWidget(panel, kVariableLinksButtonWidgetID, HasVariableLinksDialog() ? 1 : 0);
    }

private:
    void FillTranslationTables()
    {
        IPanelControlData* panel = GetPanel();
        const RecordDefinition& d = fRequest->definition;
        // The folder is read once and the result is used for both popups, so import and export
        // offer the same files.
        const std::vector<std::string> names = TranslationTableNames();
        // The tuples hold pointers to the definition's name slots, not copies of them, so the
        // definition must not be replaced inside the loop.
        for (const auto& [popup, key, on, name] :
             {std::tuple{kImportTableWidgetID, "0x1B9B00kORVSEditDbDefImportTransTablePopupItem1Key", d.importTransTableOn,
                         d.importTransTable},
              std::tuple{kExportTableWidgetID, "0x1B9B00kORVSEditDbDefExportTransTablePopupItem1Key", d.exportTransTableOn,
                         d.exportTransTable}}) {
            ClearPopup(panel, popup);
            AddPopupItemByKey(panel, popup, key, kPopupAppend, true);
            for (const std::string& file : names) {
                PMString item(file);
                item.SetTranslatable(false);
                AddPopupItem(panel, popup, item, kPopupAppend);
            }
            // The true keeps a flag that is on with an empty name apart from item 0: the popup is
            // left without a selection, and TakeFlagged restores the same pair on OK.
            SelectFlagged(panel, popup, on, name, true);
        }
        const bool pricing = IsPricing();
        // The export table and the search criteria are offered for pricing only. The popup is
        // filled in either case, so OK can read the stored export choice back.
        OfferWidgets(panel, {kExportTableWidgetID, kExportTableLabelWidgetID, kSearchCriteriaButtonWidgetID}, pricing);
    }

    std::unique_ptr<RecordDefinitionRequest> fRequest;
    // Other dialogs write to this member through ChangedFlag, so it must outlive their runs; it is
    // cleared when the dialog is initialized.
    int16_t fChanged = 0;
};
CREATE_PMINTERFACE(ORVSEditDbDefDialogController, kRecordDefinitionEditorDialogControllerImpl.Get())

class ORVSEditDbDefDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSEditDbDefDialogObserver(IPMUnknown* boss) : AttachedDialogObserver(boss, Attachments()) {}

protected:
    // The layout is redone only when the access mode changes, while the enabling is recomputed
    // after any notification. For most of the attached popups that is the only effect; their
    // values are read at OK.
    void Changed(ClassID theChange, WidgetID widget, InterfaceID protocol) override
    {
        auto* controller = ControllerAs<ORVSEditDbDefDialogController>();
        if (!controller) return;
        DialogGlobals& globals = GetDialogGlobals();
        if (widget == kAccessModeWidgetID && theChange == kPopupChangeStateMessage) controller->ApplyModeLayout();
        if (theChange == kTrueStateMessage && protocol == IID_IBOOLEANCONTROLDATA) {
            if (widget == kPictureSearchPathsButtonWidgetID) {
                // The pointer is set for this run only and cleared afterwards, so nothing can
                // reach the controller's definition through the globals once the editor is gone.
                globals.pictureSearchSourceDefinition = &controller->Definition();
                RunLumenfieldDialog(kPictureSearchPathDialogRsrc);
                globals.pictureSearchSourceDefinition = nullptr;
            } else if (widget == kFieldNamesButtonWidgetID) {
                globals.fieldNamesOpenerFlag = controller->ChangedFlag();
                // Cleared before the run, so a 1 left by an earlier dialog does not cause a
                // needless fetch.
                globals.fieldNamesEdited = 0;
                RunLumenfieldDialog(kFieldNamesDialogRsrc);
                // The names were changed in the stored definition, not in the working copy, so the
                // copy is fetched again before the key field popup is rebuilt from it.
                if (globals.fieldNamesEdited) {
                    controller->Fetch();
                    controller->FillKeyFields();
                }
            } else if (widget == kSearchCriteriaButtonWidgetID) {
                // The name is emptied so that one left by an earlier opening is not carried into
                // this one. The opener flag is set before the run, because the dialog reports
                // through it.
                globals.searchCriteriaName[0] = 0;
                globals.searchCriteriaOpenerFlag = controller->ChangedFlag();
                RunLumenfieldDialog(kSearchCriteriaDialogRsrc);
            } else if (widget == kPriceStylesButtonWidgetID && HasPriceStyleDialog()) {
                globals.priceStyleName[0] = 0;
                globals.priceStyleOpenerFlag = controller->ChangedFlag();
                RunLumenfieldDialog(kPriceStyleDialogRsrc);
            } else if (widget == kVariableLinksButtonWidgetID && HasVariableLinksDialog()) {
                globals.variableLinkName[0] = 0;
                globals.variableLinksOpenerFlag = controller->ChangedFlag();
                (void)OpenSelectableDialogAtPanel(kVariableLinksDialogCreatorClass, kVariableLinksSwitcherWidgetID,
                                                  kLumenfieldPluginID.Get(), kVariableLinksFirstPanelWidgetID, true);
            }
        }
        controller->ApplyEnabling();
    }

private:
    // Lists what the observer listens to, each widget with the protocol its messages arrive on:
    // popups as string lists, buttons as Boolean controls and the check box as a tristate. A
    // widget missing from this list causes no call to Changed.
    static std::vector<Attachment> Attachments()
    {
        std::vector<Attachment> attached =
            Each({kAccessModeWidgetID, kKeyFieldWidgetID, kSQLPrologueWidgetID, kSQLEpilogueWidgetID, kDelimiterWidgetID,
                  kLineEndsWidgetID, kQualifierWidgetID, kImportTableWidgetID, kExportTableWidgetID,
                  kFirstReplaceSetWidgetID, kSecondReplaceSetWidgetID},
                 IID_ISTRINGLISTCONTROLDATA);
        for (WidgetID button : {kPictureSearchPathsButtonWidgetID, kFieldNamesButtonWidgetID, kPriceStylesButtonWidgetID,
                                kVariableLinksButtonWidgetID, kSearchCriteriaButtonWidgetID})
            attached.emplace_back(button, IID_IBOOLEANCONTROLDATA);
        attached.emplace_back(kPictureSearchWidgetID, IID_ITRISTATECONTROLDATA);
        return attached;
    }
};
CREATE_PMINTERFACE(ORVSEditDbDefDialogObserver, kRecordDefinitionEditorDialogObserverImpl.Get())

}  // namespace

// Looks for the dialog's view resource without opening it. The kind is compared as well, so
// another sort of view under the same ID does not count.
bool HasPriceStyleDialog()
{
    const ViewResource* view = FindViewResource(kLumenfieldPluginID, kPriceStyleDialogRsrc);
    return view && view->kind == ViewKind::kDialog;
}

// Asks for the creator and only tests whether there is one. The temporary InterfacePtr releases
// the queried reference before the function returns.
bool HasVariableLinksDialog()
{
    return InterfacePtr<IDialogCreator>(QueryDialogCreator(kVariableLinksDialogCreatorClass)).get() != nullptr;
}
