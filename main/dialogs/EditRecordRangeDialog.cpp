/*
 * Lets the user type, search for or import a record range, with the range text widget as the
 * meeting point of the three ways. The controller loads that widget from the pending text, has the
 * parser check it on OK and then stores it. The observer runs the search or the import on a button
 * press, and both put their result in the widget, so it passes the same check as typed text.
 * ApplyEnabling derives the state of the search controls from the filter and the search text, and
 * has to run after either changes.
 */
#include "main/dialogs/EditRecordRangeDialog.h"

#include <climits>
#include <utility>

#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "host/ui/SDKFileChoosers.h"
#include "main/datasource/RecordDefinition.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/VerifyDataFileDialog.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/RecordRanges.h"
#include "main/foundation/TextFileReading.h"
#include "main/jobs/FilteredRecordRange.h"
#include "main/ui/PopupHelpers.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

// A file of record numbers is read only up to this size: a longer one cannot hold a range text of 1,024
// characters even with a line end after every character written in UTF-16.
constexpr size_t kMaxRangeFileBytes = 16 * 1024;

// The filter list's items are the filter modes in order.
RecordFilterMode SelectedFilterMode(IPanelControlData* panel)
{
    return static_cast<RecordFilterMode>(SelectedItem(panel, kRangeFilterKindWidgetID));
}

// The search text belongs to the contains filter alone. Locate is disabled in just one case, a
// contains filter with an empty search text; the other filters need no text and leave it enabled.
void ApplyEnabling(IPanelControlData* panel)
{
    const bool contains = SelectedFilterMode(panel) == RecordFilterMode::kContains;
    EnableWidget(panel, kRangeSearchTextWidgetID, contains ? 1 : 0);
    EnableWidget(panel, kRangeLocateWidgetID,
                 contains && GetFieldText(panel, kRangeSearchTextWidgetID).IsEmpty() ? 0 : 1);
}

class ORVSEditRecordRangeDialogController : public CDialogController {
public:
    explicit ORVSEditRecordRangeDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        globals.recordRangeDialogCancelled = false;
        IPanelControlData* panel = GetPanel();
        ClearPopup(panel, kRangeLinkListWidgetID);
        RecordDefinition* definition = nullptr;
        if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) == 0 && definition) {
            // The number of links is not asked for: the loop ends at the first index that gives an
            // error or no link, or at kMaxExtractionRecords.
            for (int32_t i = 0; i < kMaxExtractionRecords; ++i) {
                ExtractionRecord* link = nullptr;
                if (GetExtractionRecordAt(definition, i, &link, 0) != 0 || !link) break;
                AddPopupItemFromPString(panel, kRangeLinkListWidgetID, link->name, kPopupAppend, false);
            }
        }
        SelectListIndex(panel, kRangeLinkListWidgetID, 0);
        // The dialog opens on a filter that needs no search text. ApplyEnabling comes last because
        // it reads the selection made here.
        SelectListIndex(panel, kRangeFilterKindWidgetID, static_cast<int32_t>(RecordFilterMode::kEmpty));
        SetFieldText(panel, kRangeTextWidgetID, globals.pendingRecordRangeText);
        ApplyEnabling(panel);
    }

    // The parser shows its own alert for a text that does not decode.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        // The null outputs make this a check alone: the decoded range is dropped and 0 means that
        // the text decodes. Otherwise the returned widget ID keeps the dialog open with the text
        // selected.
        if (ParseRecordRange(GetFieldText(GetPanel(), kRangeTextWidgetID), nullptr, nullptr, nullptr, nullptr,
                             INT32_MAX) == 0)
            return WidgetID();
        SelectDialogWidget(kRangeTextWidgetID);
        return kRangeTextWidgetID;
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        GetDialogGlobals().pendingRecordRangeText = GetFieldText(GetPanel(), kRangeTextWidgetID);
    }

    // The pending text is left as it was, so the opener has to read this flag to tell a cancel
    // from an OK.
    void UserCancelled() override { GetDialogGlobals().recordRangeDialogCancelled = true; }
};
CREATE_PMINTERFACE(ORVSEditRecordRangeDialogController, kEditRecordRangeDialogControllerImpl.Get())

class ORVSEditRecordRangeDialogObserver : public AttachedDialogObserver {
public:
    // The search text is attached as well, so that Locate is enabled or disabled while the user
    // types.
    explicit ORVSEditRecordRangeDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(
              boss, {{kRangeLinkListWidgetID, IID_ISTRINGLISTCONTROLDATA}, {kRangeFilterKindWidgetID, IID_ISTRINGLISTCONTROLDATA},
                     {kRangeLocateWidgetID, IID_IBOOLEANCONTROLDATA},      {kRangeImportWidgetID, IID_IBOOLEANCONTROLDATA},
                     {kRangeSearchTextWidgetID, IID_ITEXTCONTROLDATA}})
    {
    }

protected:
    // Leaving the contains filter empties the search text, so no old text stays behind in a
    // disabled field. The enabling is worked out last, after any handler has changed the widgets.
    // A change of the search text itself leads only to that step, so clearing it here cannot start
    // a loop.
    void Changed(ClassID theChange, WidgetID widget, InterfaceID) override
    {
        IPanelControlData* panel = GetPanel();
        if (widget == kRangeFilterKindWidgetID && SelectedFilterMode(panel) != RecordFilterMode::kContains)
            SetFieldText(panel, kRangeSearchTextWidgetID, PMString());
        if (widget == kRangeLocateWidgetID && theChange == kTrueStateMessage) Locate(panel);
        if (widget == kRangeImportWidgetID && theChange == kTrueStateMessage) {
            PMString range;
            // A refused or cancelled import leaves the present range text in place.
            if (ImportRecordRangeText(range)) SetFieldText(panel, kRangeTextWidgetID, range);
        }
        ApplyEnabling(panel);
    }

private:
    // Searches the data of the selected link and puts the records found in the range text. The old
    // text is replaced in either case: when nothing is located, the field ends up empty after the
    // warning.
    static void Locate(IPanelControlData* panel)
    {
        uint8_t link[kPStringBufferSize] = {};
        GetListItemPString(panel, kRangeLinkListWidgetID, -1, link, kPStringBufferSize);
        const PMString search = GetFieldText(panel, kRangeSearchTextWidgetID);
        FilteredRecordRangeQuery query;
        query.linkName = link;
        query.mode = SelectedFilterMode(panel);
        query.searchText = search;
        query.headerFlag = GetDialogGlobals().pendingRangeSkipFirstRecord ? 1 : 0;
        // The confirmation is handed over as a callback, so the search decides when the user is
        // asked about the data file.
        query.confirmDataFile = [](bool* chooseAnew) { return ConfirmDataFileIfWanted(chooseAnew); };
        // A cancelled confirmation of the data file locates nothing. The search's engine status is the action's.
        FilteredRecordRange found;
        RunUserAction([&](int16_t status) { return QVRGetFilteredRecordRange(query, found, status); });
        PMString range = found.rangeText;
        const int32_t count = found.count;
        if (count != 0) {
            // The count as it is: 40,000 records are 40,000, not a 16-bit number.
            CAlert::InformationAlert(TranslateKey(kRecordsLocatedKey, NumberText(count)));
        } else {
            CAlert::WarningAlert(TranslateKey(kNoRecordsLocatedKey));
            range.Clear();
        }
        SetFieldText(panel, kRangeTextWidgetID, range);
    }
};
CREATE_PMINTERFACE(ORVSEditRecordRangeDialogObserver, kEditRecordRangeDialogObserverImpl.Get())

}  // namespace

// The caller's range is assigned only in the last step, after every check, so an answer of false
// leaves it unchanged.
bool ImportRecordRangeText(PMString& range)
{
    SDKFileOpenChooser chooser;
    chooser.SetTitle(TranslateKey(kImportRangeTitleKey));
    chooser.AddFilter(0x54455854, 0, PMString("text"), PMString("TEXT file(text)"));
    chooser.AddFilter(0, 0, PMString("txt"), PMString("TEXT file(txt)"));
    if (!chooser.ShowDialog()) return false;
    PMString text;
    bool tooLarge = false;
    ReadTextFile(text, chooser.GetIDFile(), nullptr, kMaxRangeFileBytes, &tooLarge);
    std::u16string joined;
    // Nothing takes the place of a line end, so a wrapped line must keep its comma: 1-5, followed
    // by 7 on the next line gives 1-5,7, while 12 followed by 15 without a comma gives 1215.
    for (const char16_t c : text.GetUTF16())
        if (c != u'\n' && c != u'\r') joined.push_back(c);
    // The length counts UTF-16 units after the line ends are gone: 1,024 pass and 1,025 bring the
    // alert. This test stands before the one for an empty text, so an oversized file is reported
    // and not silently ignored.
    if (tooLarge || static_cast<int32_t>(joined.size()) > kMaxImportedRangeLength) {
        ShowErrorAlertText(TranslateKey(kImportRangeTooLargeKey, NumberText(kMaxImportedRangeLength)));
        return false;
    }
    if (joined.empty()) return false;
    PMString candidate(std::move(joined));
    // Marks the text as data, so that the host does not look it up as a string key.
    candidate.SetTranslatable(false);
    if (ParseRecordRange(candidate, nullptr, nullptr, nullptr, nullptr, INT32_MAX) != 0) return false;
    range = candidate;
    return true;
}
