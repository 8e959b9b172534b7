// The quick setup dialog (264): the settings detected from the data file's sample, the field list read from
// its first record, and the controls that read the sample again with other settings, number or rename the
// fields, and choose what every new variable link does without data. OK applies the settings and fields to the
// current record definition (QuickSetup.h).
#include <algorithm>
#include <cstring>
#include <string>

#include "host/base/StringTables.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "host/ui/IWindow.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/FieldNamesDialog.h"
#include "main/dialogs/QuickSetup.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "main/ui/FieldRowLabel.h"
#include "main/ui/UserRecordName.h"
#include "common/widgets/ZOTListBoxHelper.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

// Binds the list to its plug-in, widget and panel IDs. The controller calls this once, in its
// constructor, and its methods then work through that one helper.
ZOTListBoxHelper Rows(IPMUnknown* owner)
{
    return ZOTListBoxHelper(owner, kLumenfieldPluginID, kQuickSetupListWidgetID, kQuickSetupListPanelWidgetID);
}

// A row's datum: the link type in the low 16 bits, the make-link flag above it.
uint64_t RowDatum(int16_t linkType, int16_t makeLink)
{
    // The casts through uint16_t keep a negative link type from spreading its sign bits into the
    // flag. Type 3 with flag 1 packs to 0x10003; type -1 with flag 0 packs to 0xFFFF, which
    // DatumLinkType turns back into -1.
    return static_cast<uint16_t>(linkType) | (static_cast<uint64_t>(static_cast<uint16_t>(makeLink)) << 16);
}
int16_t DatumLinkType(uint64_t datum) { return static_cast<int16_t>(datum & 0xFFFF); }
int16_t DatumMakeLink(uint64_t datum) { return static_cast<int16_t>((datum >> 16) & 0xFFFF); }

// Field names and link lists are data, so the text is marked as not translatable; otherwise the
// host could take a name for a string table key.
PMString PlatformText(const std::string& bytes)
{
    PMString text;
    text.SetPlatformString(bytes);
    text.SetTranslatable(false);
    return text;
}

// The first read and Parse again both pass this text to the parser, so a field without a name is
// handled with the same wording in either case.
std::string EmptyFieldText() { return TranslateKey(kQuickSetupEmptyFieldNameKey).GetPlatformString(); }

// The inverse of indexing kQuickSetupNoDataValues with a popup item. The table must stay in the
// popup's item order with seven entries, because the controller indexes it with items clamped to 0
// through 6.
int32_t NoDataItem(NoDataOption value)
{
    for (int32_t i = 0; i < 7; ++i)
        if (kQuickSetupNoDataValues[i] == value) return i;
    // A value that is not in the table shows as the popup's first item.
    return 0;
}

// Moves settings between the controls and the record held in QuickSetupState. The rows in the list
// are the working copy of the fields: the parser fills them, the buttons edit them, and only OK
// writes them into the record. The state's record exists just while RunQuickSetupDialog is
// running, so the entry points test for it before they call SetControls, ReadControls or
// StoreRows, which dereference it unchecked.
class ORVSQuickSetupDialogController : public CDialogController {
public:
    explicit ORVSQuickSetupDialogController(IPMUnknown* boss) : CDialogController(boss), fRows(Rows(boss)) {}

    // The order matters: parsing comes first because SetControls shows the delimiter and line
    // ending held in the record afterwards, and Refresh comes last because it derives the enabling
    // from the rows and the popup choices.
    void InitializeDialogFields(IPMUnknown*) override
    {
        QuickSetupState& state = GetQuickSetupState();
        state.namesChanged = 0;
        state.appliedBit = 0;
        fParseState = kQuickSetupParseOK;
        SetWindowTitle();
        if (!state.record) return;
        const DataFileHeader header = ParseDataFileHeader(Sample(), state.sampleLength, *state.record, EmptyFieldText());
        FillRows(header);
        SetControls();
        Refresh();
    }

    // Copies controls and rows into the record so that ApplyDialogFields finds them there, along
    // with fFieldCount. It returns an invalid widget ID in each case, so nothing here holds the
    // dialog open; a cut name or too many fields only raises an alert.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        QuickSetupState& state = GetQuickSetupState();
        state.appliedBit = 0;
        if (!state.record) return WidgetID();
        ReadControls();
        StoreRows();
        ReportParseState();
        return WidgetID();
    }

    // Relies on ValidateDialogFields having run first: the record's fields and fFieldCount come
    // from StoreRows, and without it the count would still be 0 or that of an earlier OK.
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        QuickSetupState& state = GetQuickSetupState();
        if (state.record) {
            // The dialog's OK is the frame of its engine steps.
            RunUserAction([&](int16_t status) {
                // The apply step runs whatever status the frame passes in, but its own result
                // counts only when that status is 0, so the first error is the one handed on to
                // the document step.
                const int16_t applied = ApplyQuickSetupToDefinition(GetCurrentRecordDefinitionName(), *state.record,
                                                                    fFieldCount, state.remap, state.keepRules,
                                                                    &state.appliedBit);
                if (status == 0) status = applied;
                return StoreRecordDefinitionInFrontDocument(status);
            });
        }
        GetDialogGlobals().fieldNamesEdited = state.namesChanged;
        // The bit is merged with OR because the opener's flag may already carry bits from other
        // steps; an opener that passes no flag is skipped.
        if (state.openerFlag) *state.openerFlag = static_cast<int16_t>(*state.openerFlag | state.appliedBit);
        // RunQuickSetupDialog reads this flag to tell OK from cancel. It records that OK was
        // reached, not how the engine step ended.
        state.okFlag = 1;
    }

    void UserCancelled() override
    {
        QuickSetupState& state = GetQuickSetupState();
        if (state.openerFlag) *state.openerFlag = static_cast<int16_t>(*state.openerFlag | state.appliedBit);
        state.okFlag = 0;
    }

    // ---- For the observer

    // Parse again: the sample read with the controls' settings.
    void ParseAgain()
    {
        // The controls must be read before the sample is parsed, since the parser takes its
        // settings from the record. The rows are then rebuilt from the header, so renamed or
        // numbered names are replaced by those in the sample. The number column and the enabling
        // are brought up to date by the observer, which calls Refresh afterwards.
        QuickSetupState& state = GetQuickSetupState();
        if (!state.record) return;
        ReadControls();
        const DataFileHeader header =
            ReparseDataFileHeader(Sample(), state.sampleLength, *state.record, EmptyFieldText());
        FillRows(header);
        SetControls();
    }

    // Every named row gets its number in front.
    void NumberNames()
    {
        // The number is the row's position counted from 1, and rows without a name still use up
        // theirs: with names in rows 0 and 2 only, the numbers given are 1 and 3. The link cell is
        // looked up by name, so it is refreshed after each change.
        ZOTListBoxHelper& rows = fRows;
        const int32_t count = rows.GetRowCount();
        for (int32_t i = 0; i < count; ++i) {
            const std::string name = rows.GetCellText(kQuickSetupNameCellWidgetID, i).GetPlatformString();
            if (name.empty()) continue;
            rows.SetCellText(PlatformText(NumberedFieldName(name, i + 1, count)), kQuickSetupNameCellWidgetID, i, false);
            RefreshLinkCell(rows, i);
        }
    }

    // Renames through the name dialog, starting from the row's present text. The list checks the
    // new name, and a refused name leaves the row, its link cell and namesChanged as they were.
    void RenameSelectedField()
    {
        ZOTListBoxHelper& rows = fRows;
        const int32_t row = rows.GetSelectedRow();
        if (row < 0) return;
        // A Pascal string: the length byte comes first, so the 256 bytes leave room for 255
        // characters, while the copy from the cell is limited to 64.
        uint8_t name[256] = {};
        PMStringToPStringMax(rows.GetCellText(kQuickSetupNameCellWidgetID, row), name, 64);
        if (RunGetNameDialog(PMString(kRenameFieldTitleKey), 0, 1, 65, name, sizeof name) != kGetNameConfirmed) return;
        // The last argument is true here and false in the other SetCellText calls. Here the result
        // is tested, and anything but kCellTextSet is reported to the user as a name that is not
        // unique.
        if (rows.SetCellText(PStringSlotText(name), kQuickSetupNameCellWidgetID, row, true) != ZOTListBoxHelper::kCellTextSet) {
            ShowErrorAlertByKey(kFieldNameNotUniqueKey);
            return;
        }
        // ApplyDialogFields passes this on as fieldNamesEdited, which the record definition editor
        // tests to decide whether to fetch its definition again.
        GetQuickSetupState().namesChanged = 1;
        RefreshLinkCell(rows, row);
    }

    // A new no-data choice: the delete-line choice and the no-data string follow it.
    void NoDataChanged()
    {
        IPanelControlData* panel = GetPanel();
        const NoDataOption value = kQuickSetupNoDataValues[std::clamp(SelectedItem(panel, kQuickSetupNoDataWidgetID), 0, 6)];
        // Only kDelete preselects item 1 of the delete-line popup. The three variants that also
        // delete spaces start from item 0, although Refresh leaves the popup enabled for them too.
        SelectItemOrFirst(panel, kQuickSetupDeleteLineWidgetID, value == NoDataOption::kDelete ? 1 : 0);
        ShowNoDataString(value);
    }

    // The number column and which controls are offered.
    void Refresh()
    {
        IPanelControlData* panel = GetPanel();
        ZOTListBoxHelper& rows = fRows;
        const bool letters = CheckBoxFlag(panel, kQuickSetupLettersWidgetID) != 0;
        const int32_t count = rows.GetRowCount();
        // The label is rebuilt from the row index for all rows, because switching between letters
        // and numbers affects the whole column.
        for (int32_t i = 0; i < count; ++i)
            rows.SetCellText(FieldRowLabel(i, letters), kQuickSetupNumberCellWidgetID, i, false);
        SetFieldText(panel, kQuickSetupFieldCountWidgetID, NumberText(count));
        const bool remap = GetQuickSetupState().remap != 0;
        ShowWidget(panel, kQuickSetupOtherDelimiterWidgetID,
                   SelectedItem(panel, kQuickSetupDelimiterWidgetID) == kQuickSetupOtherDelimiterItem ? 1 : 0);
        // The clamp keeps the table index within 0 through 6 even if the popup reports no
        // selection as a negative item.
        const NoDataOption noData = kQuickSetupNoDataValues[std::clamp(SelectedItem(panel, kQuickSetupNoDataWidgetID), 0, 6)];
        EnableWidget(panel, kQuickSetupNoDataStringWidgetID, noData == kQuickSetupNoDataStringValue ? 1 : 0);
        EnableWidget(panel, kQuickSetupDeleteLineWidgetID,
                     noData == NoDataOption::kDelete || noData == NoDataOption::kDeleteSpaceAfter ||
                             noData == NoDataOption::kDeleteSpaceBefore || noData == NoDataOption::kDeleteBothSpaces
                         ? 1
                         : 0);
        // In the remap variant the names are matched against existing links, so numbering them is
        // not offered; the observer tests the same flag before it calls NumberNames.
        EnableWidget(panel, kQuickSetupNumberNamesWidgetID, remap ? 0 : 1);
        EnableWidget(panel, kQuickSetupRenameFieldWidgetID, rows.GetSelectedRow() >= 0 ? 1 : 0);
        ShowWidget(panel, kQuickSetupRemapHintWidgetID, remap ? 1 : 0);
    }

private:
    static const uint8_t* Sample() { return reinterpret_cast<const uint8_t*>(GetQuickSetupState().sample); }

    void SetWindowTitle()
    {
        InterfacePtr<IWindow> window(this, IID_IWINDOW);
        if (!window) return;
        PMString title = TranslateKey(kQuickSetupTitleKey);
        // The suffix is appended to text that is already translated, so the joined title is marked
        // as not translatable before the window gets it.
        if (GetQuickSetupState().remap) title.Append(PMString(kQuickSetupRemapTitleSuffix));
        title.SetTranslatable(false);
        window->SetTitle(title);
    }

    // Replaces all rows with those of the header. List updates are suspended around the loop so
    // that the list is not redrawn row by row; the closing call has to be reached, or the list
    // would stay suspended.
    void FillRows(const DataFileHeader& header)
    {
        ZOTListBoxHelper& rows = fRows;
        rows.SuspendListUpdates(true);
        rows.RemoveAllRows();
        for (const QuickSetupRow& row : header.rows) {
            rows.AddRow(PlatformText(row.name), kQuickSetupNameCellWidgetID, -1);
            // The row was just added at the end, so its index is the new count minus 1. Its datum
            // must be set before RefreshLinkCell, which reads the link type back out of it.
            const int32_t index = rows.GetRowCount() - 1;
            rows.SetRowData(RowDatum(row.linkType, row.makeLink), index);
            RefreshLinkCell(rows, index);
        }
        rows.SuspendListUpdates(false);
        // The problem is only remembered here; ReportParseState shows it when the user presses OK.
        if (header.parseState != kQuickSetupParseOK) fParseState = header.parseState;
    }

    // In the remap variant: the links that use the row's field, and whether the row makes a new one.
    void RefreshLinkCell(ZOTListBoxHelper& rows, int32_t row)
    {
        if (!GetQuickSetupState().remap) return;
        // The flag starts as 1 and LinksUsingField may change it through the pointer. Only the
        // flag half of the datum is replaced; the link type is carried over from the old value.
        int16_t makeLink = 1;
        const std::string links =
            LinksUsingField(rows.GetCellText(kQuickSetupNameCellWidgetID, row).GetPlatformString(), &makeLink);
        rows.SetCellText(PlatformText(links), kQuickSetupLinksCellWidgetID, row, false);
        rows.SetRowData(RowDatum(DatumLinkType(rows.GetRowData(row)), makeLink), row);
    }

    // The controls as the record and the preferences say: encoding and qualifier automatic, the detected
    // delimiter and line ending, and the default variable link's no-data settings.
    void SetControls()
    {
        IPanelControlData* panel = GetPanel();
        const QuickSetupRecord& record = *GetQuickSetupState().record;
        SelectItemOrFirst(panel, kQuickSetupEncodingWidgetID, kQuickSetupEncodingAutomaticItem);
        const int32_t delimiter = DelimiterItem(record.delimiter);
        SelectItemOrFirst(panel, kQuickSetupDelimiterWidgetID, delimiter);
        // The text field is filled only when the delimiter has no item of its own, and then with
        // that single character.
        if (delimiter == kQuickSetupOtherDelimiterItem)
            SetFieldText(panel, kQuickSetupOtherDelimiterWidgetID, PlatformText(std::string(1, static_cast<char>(record.delimiter))));
        SelectItemOrFirst(panel, kQuickSetupQualifierWidgetID, kQuickSetupQualifierAutomaticItem);
        // Popup items count from 0 and the record's line endings from 1: a stored 3 selects item
        // 2, and ReadControls turns item 2 back into 3.
        SelectItemOrFirst(panel, kQuickSetupLineEndingWidgetID,
                          record.autoLineEnding ? kQuickSetupLineEndingAutomaticItem : record.lineEnding - 1);
        const MergePrefsRecord& prefs = GetMergePrefs();
        const NoDataOption noData = NoDataOptionFromNumber(prefs.quickSetupNoDataChoice.Get());
        SelectItemOrFirst(panel, kQuickSetupNoDataWidgetID, NoDataItem(noData));
        ShowNoDataString(noData);
        SelectItemOrFirst(panel, kQuickSetupDeleteLineWidgetID, prefs.quickSetupDeleteLineChoice.Get());
    }

    // For any choice but the string one the field is blanked. Coming back to the string choice
    // shows the preference's string again, not what was typed before.
    void ShowNoDataString(NoDataOption value)
    {
        const MergePrefsRecord& prefs = GetMergePrefs();
        SetFieldText(GetPanel(), kQuickSetupNoDataStringWidgetID,
                     value == kQuickSetupNoDataStringValue ? PStringSlotText(prefs.quickSetupString) : PMString());
    }

    // The controls into the record.
    void ReadControls()
    {
        IPanelControlData* panel = GetPanel();
        QuickSetupRecord& record = *GetQuickSetupState().record;
        record.encoding = static_cast<int16_t>(SelectedItem(panel, kQuickSetupEncodingWidgetID) + 1);
        const int32_t qualifier = SelectedItem(panel, kQuickSetupQualifierWidgetID);
        // With the automatic item only the flag is set and the character in the record stays as it
        // is. A definite choice clears the flag: item 0 is the double quote, item 1 the single
        // quote, and item 2 stores 0 for no qualifier.
        if (qualifier == kQuickSetupQualifierAutomaticItem) {
            record.autoQualifier = 1;
        } else {
            static constexpr uint8_t kQualifiers[3] = {'"', '\'', 0};
            record.qualifier = kQualifiers[std::clamp(qualifier, 0, 2)];
            record.autoQualifier = 0;
        }
        const int32_t lineEnding = SelectedItem(panel, kQuickSetupLineEndingWidgetID);
        if (lineEnding == kQuickSetupLineEndingAutomaticItem) {
            record.autoLineEnding = 1;
        } else {
            record.lineEnding = static_cast<int16_t>(std::clamp(lineEnding, 0, 2) + 1);
            record.autoLineEnding = 0;
        }
        record.noData = kQuickSetupNoDataValues[std::clamp(SelectedItem(panel, kQuickSetupNoDataWidgetID), 0, 6)];
        // Cleared first, so a string from an earlier read does not stay behind when another
        // no-data choice is selected.
        std::memset(record.noDataString, 0, sizeof record.noDataString);
        if (record.noData == kQuickSetupNoDataStringValue)
            SetPStringSlot(record.noDataString, sizeof record.noDataString, GetFieldText(panel, kQuickSetupNoDataStringWidgetID));
        record.deleteLine = static_cast<int16_t>(SelectedItem(panel, kQuickSetupDeleteLineWidgetID));
        const int32_t delimiter = SelectedItem(panel, kQuickSetupDelimiterWidgetID);
        if (delimiter < kQuickSetupOtherDelimiterItem) {
            record.delimiter = DelimiterOfItem(delimiter);
        } else {
            // An Other text that names no character keeps the delimiter there was.
            const uint8_t other =
                ParseOtherDelimiter(GetFieldText(panel, kQuickSetupOtherDelimiterWidgetID).GetPlatformString());
            if (other != 0) record.delimiter = other;
        }
    }

    // The rows into the record's fields.
    void StoreRows()
    {
        QuickSetupState& state = GetQuickSetupState();
        QuickSetupRecord& record = *state.record;
        ZOTListBoxHelper& rows = fRows;
        // Rows past kQuickSetupMaxFields are not stored. The whole field array is cleared next, so
        // entries from fFieldCount onward are empty and a shorter list leaves no old fields
        // behind.
        fFieldCount = std::min(rows.GetRowCount(), kQuickSetupMaxFields);
        std::memset(record.fields, 0, sizeof record.fields);
        for (int32_t i = 0; i < fFieldCount; ++i) {
            QuickSetupField& field = record.fields[i];
            std::string name = rows.GetCellText(kQuickSetupNameCellWidgetID, i).GetPlatformString();
            if (name.size() > static_cast<size_t>(kQuickSetupMaxNameLength)) {
                name.resize(kQuickSetupMaxNameLength);
                // This replaces a too-many-fields state found by the parser, so one OK shows one
                // alert at most.
                fParseState = kQuickSetupParseNameCut;
            }
            // Stored as a Pascal string with the length in byte 0: a five-byte name sets name[0]
            // to 5 and fills bytes 1 through 5.
            field.name[0] = static_cast<uint8_t>(name.size());
            std::memcpy(field.name + 1, name.data(), name.size());
            const uint64_t datum = rows.GetRowData(i);
            field.linkType = DatumLinkType(datum);
            // Outside the remap variant each field makes a link, whatever flag the parser put into
            // the row's datum.
            field.makeLink = state.remap ? DatumMakeLink(datum) : 1;
        }
    }

    void ReportParseState()
    {
        if (fParseState == kQuickSetupParseNameCut) {
            const PMString limit("63");
            ShowErrorAlertTextWithParams(TranslateKey(ErrorStringKey(kQuickSetupNameCutError).GetUTF8String().c_str()),
                                         &limit, nullptr, nullptr);
        } else if (fParseState == kQuickSetupParseTooManyFields) {
            const PMString limit("1500");
            ShowErrorAlertTextWithParams(
                TranslateKey(ErrorStringKey(kQuickSetupTooManyFieldsError).GetUTF8String().c_str()), &limit, nullptr,
                nullptr);
        }
        // Reset once reported, so the same problem is not shown again by a later OK.
        fParseState = kQuickSetupParseOK;
    }

    int16_t fParseState = kQuickSetupParseOK;
    // Set by StoreRows and used by ApplyDialogFields as the number of valid entries in the
    // record's field array.
    int32_t fFieldCount = 0;
    // The list's helper holds the rows' data, so the controller keeps one for the dialog's life.
    ZOTListBoxHelper fRows;
};
CREATE_PMINTERFACE(ORVSQuickSetupDialogController, kQuickSetupDialogControllerImpl.Get())

class ORVSQuickSetupDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSQuickSetupDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, {{kQuickSetupParseAgainWidgetID, IID_IBOOLEANCONTROLDATA},
                                        {kQuickSetupNumberNamesWidgetID, IID_IBOOLEANCONTROLDATA},
                                        {kQuickSetupRenameFieldWidgetID, IID_IBOOLEANCONTROLDATA},
                                        {kQuickSetupLettersWidgetID, IID_ITRISTATECONTROLDATA},
                                        {kQuickSetupNoDataWidgetID, IID_ISTRINGLISTCONTROLDATA},
                                        {kQuickSetupDelimiterWidgetID, IID_ISTRINGLISTCONTROLDATA},
                                        {kQuickSetupListWidgetID, IID_ILISTCONTROLDATA}})
    {
    }

protected:
    // Does the work of the changed control first and refreshes last, so Refresh sees the new rows
    // and choices. The letters check box, the delimiter popup and the list selection have no
    // branch of their own: they are attached only to trigger that refresh.
    void Changed(ClassID theChange, WidgetID widget, InterfaceID protocol) override
    {
        auto* controller = ControllerAs<ORVSQuickSetupDialogController>();
        if (!controller) return;
        if (theChange == kTrueStateMessage && protocol == IID_IBOOLEANCONTROLDATA) {
            if (widget == kQuickSetupParseAgainWidgetID) controller->ParseAgain();
            else if (widget == kQuickSetupNumberNamesWidgetID && !GetQuickSetupState().remap) controller->NumberNames();
            else if (widget == kQuickSetupRenameFieldWidgetID) controller->RenameSelectedField();
        } else if (widget == kQuickSetupNoDataWidgetID && theChange == kPopupChangeStateMessage) {
            controller->NoDataChanged();
        }
        controller->Refresh();
    }
};
CREATE_PMINTERFACE(ORVSQuickSetupDialogObserver, kQuickSetupDialogObserverImpl.Get())

}  // namespace

// Runs the dialog on a copy of the given record and returns 0 for OK. Edits reach the definition
// through ApplyDialogFields, not through the caller's record, which stays unchanged.
int16_t RunQuickSetupDialog(const uint8_t* data, int32_t length, const QuickSetupRecord& record, int16_t remap,
                            int16_t keepRules)
{
    QuickSetupState& state = GetQuickSetupState();
    // The dialog reads the sample the quick setup holds; a caller's own sample is copied there.
    Ptr own = nullptr;
    if (reinterpret_cast<const uint8_t*>(state.sample) != data) {
        // At least one byte is requested, so a zero-length sample still gets a real block and a
        // null result can only mean that memory ran out. That return comes before the held state
        // is touched.
        own = MemNewPtr(static_cast<uint32_t>(length > 0 ? length : 1));
        if (!own) return kQuickSetupDialogCancelled;
        if (length > 0) std::memcpy(own, data, static_cast<size_t>(length));
        // The held sample is released only after the new copy exists. Since it is gone for good,
        // the quick setup has no sample left once a call with a caller's own data returns.
        MemDisposePtr(state.sample);
        state.sample = own;
        state.sampleLength = length;
    }
    state.record = std::make_unique<QuickSetupRecord>(record);
    state.remap = remap;
    state.keepRules = keepRules;
    state.okFlag = 0;
    state.appliedBit = 0;
    const bool shown = RunLumenfieldDialog(kQuickSetupDialogRsrc);
    state.record.reset();
    // Only a copy made in this call is released. A sample that the quick setup held already stays
    // in place for its next use.
    if (own) {
        MemDisposePtr(state.sample);
        state.sample = nullptr;
        state.sampleLength = 0;
    }
    return shown && state.okFlag ? 0 : kQuickSetupDialogCancelled;
}
