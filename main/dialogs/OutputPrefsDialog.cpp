/*
 * Lets the user edit the output settings held in the record that the opener left in DialogGlobals.
 * The controller copies that record into fWorking, shows it, checks the fields and on OK copies
 * the result back, without saving the preferences itself. The observer handles changes while the
 * dialog is open: it edits the extension cells, corrects the page count and refreshes which fields
 * are enabled. Edited extensions live only in the list cells until OK, so the list is the link
 * between the two classes.
 */
#include "main/dialogs/OutputPrefsDialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "host/base/StringTables.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/NamePrefsDialog.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/ui/UserRecordName.h"
#include "common/widgets/ZOTListBoxHelper.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/SystemServices.h"
#include "common/foundation/WidgetAccessors.h"

// Types 1 to 7 have a key. For other values the caller falls back to the bare number, so a type 9
// would be listed as "9".
const char* OutputFileTypeNameKey(int32_t type)
{
    switch (type) {
    case 1: return "0x1B9B00kORVSFileTypeNativeStringKey";
    case 2: return "0x1B9B00kORVSFileTypeEPSStringKey";
    case 3: return "0x1B9B00kORVSFileTypePDFStringKey";
    case 4: return "0x1B9B00kORVSFileTypePostScriptStringKeyy";
    case 5: return "0x1B9B00kORVSFileTypePPMLStringKey";
    case 6: return "0x1B9B00kORVSFileTypeVIPPStringKey";
    case 7: return "0x1B9B00kORVSFileTypeVPSStringKey";
    default: return nullptr;
    }
}

namespace {

// Ties a check box to one byte of the preferences record. The accessor yields the byte itself, so
// the same table row serves both for showing the switch and for storing it, and a switch added to
// the table needs no further code in the controller.
struct OutputSwitch {
    WidgetID widget;
    PrefsByteAccess flag;
    // Set when the box shows the opposite of the stored byte: a stored 0 appears checked, and a
    // checked box is stored as 0.
    bool inverted;
};
constexpr OutputSwitch kSwitches[] = {
    {kWorkingCopiesWithoutWindowWidgetID,
     &PrefsByteFieldIn<&MergePrefsRecord::outputRun, &OutputRunSwitches::noLayoutWindow>, false},
    {kDriverOption2WidgetID, &PrefsByteFieldIn<&MergePrefsRecord::outputRun, &OutputRunSwitches::preprocessOnce>,
     false},
    {kConsecutiveNumberingWidgetID,
     &PrefsByteFieldIn<&MergePrefsRecord::outputRun, &OutputRunSwitches::consecutiveNumbering>, false},
    {kDriverOption6WidgetID, &PrefsByteFieldIn<&MergePrefsRecord::outputRun, &OutputRunSwitches::showSecondProgress>,
     true},
    {kCopyDocumentFontsWidgetID, &PrefsByteFieldIn<&MergePrefsRecord::outputRun, &OutputRunSwitches::copyDocumentFonts>,
     false},
    {kWorkFileResetWidgetID, &PrefsByteField<&MergePrefsRecord::passRecordCountWithOutputRun>, false},
};

ZOTListBoxHelper FileTypeList(IPMUnknown* owner)
{
    return ZOTListBoxHelper(owner, kLumenfieldPluginID, kFileTypeListWidgetID, kOutputPrefsDialogWidgetID);
}

OutputExtensionEntry* Entries(MergePrefsRecord& record) { return record.outputExtensions; }

// The enabling rules, after opening and after every notification.
void ApplyEnabling(IPanelControlData* panel)
{
    EnableWidget(panel, kBatchPagesWidgetID, IsRadioSelected(panel, kBatchPagesChoiceWidgetID) ? 1 : 0);
    // List items count from 0 and name positions from 1, hence the added 1: item 0 stands for
    // position 1. The separator and its label are enabled only while a position other than
    // kNamePositionNone is selected.
    const bool separator = SelectedItem(panel, kNamePositionWidgetID) + 1 != kNamePositionNone;
    EnableWidget(panel, kNameSeparatorWidgetID, separator ? 1 : 0);
    EnableWidget(panel, kNameSeparatorLabelWidgetID, separator ? 1 : 0);
    EnableWidget(panel, kWorkFileResetCountWidgetID, CheckBoxFlag(panel, kWorkFileResetWidgetID) ? 1 : 0);
}

class ORVSOutputPrefsDialogController : public CDialogController {
public:
    explicit ORVSOutputPrefsDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        MergePrefsRecord* source = GetDialogGlobals().outputPrefsSourceRecord;
        // Without an opener's record the fields are left alone, but the enabling rules below still
        // run on whatever the panel shows.
        if (fWorking && source) {
            fWorking.CopyFrom(source);
            ZOTListBoxHelper list = FileTypeList(Boss());
            list.RemoveAllRows();
            const OutputExtensionEntry* entries = Entries(*fWorking);
            // The first entry with kind 0 ends the list. No entry is skipped on the way, so the
            // row number equals the entry index and i can address the cell just added.
            for (int i = 0; i < kOutputExtensionCount && entries[i].outputKind.Get() != 0; ++i) {
                const int32_t type = entries[i].outputKind.Get();
                const char* key = OutputFileTypeNameKey(type);
                PMString name = key ? TranslateKey(key) : NumberText(type);
                // The text is already translated or is a plain number, so it must not be looked up
                // again as a string key.
                name.SetTranslatable(false);
                list.AddRow(name, kListRowNameCellWidgetID, -1);
                list.SetCellText(PStringSlotText(entries[i].extension), kListRowValueCellWidgetID, i, false);
            }
            list.SelectRow(0, false);
            ShowNamingFields(panel, *fWorking);
            const bool largest = fWorking->outputNamingNumberReportedAsZero == 1;
            SelectRadio(panel, largest ? kLargestBatchWidgetID : kBatchPagesChoiceWidgetID);
            // The number is shown for both radio choices, because validation checks the box
            // whichever one is selected.
            SetFieldText(panel, kBatchPagesWidgetID, NumberText(fWorking->outputNamingNumber.Get()));
            for (const OutputSwitch& s : kSwitches) {
                const uint8_t flag = s.flag(*fWorking);
                SetCheckBoxFlag(panel, s.widget, s.inverted ? !flag : flag);
            }
            SetFieldText(panel, kWorkFileResetCountWidgetID,
                         NumberText(fWorking->outputRunRecordCount.Get()));
        }
        ApplyEnabling(panel);
    }

    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        // A null result pointer makes this a pure range test. ApplyDialogFields parses again with
        // the same bounds to obtain the value, so the two calls have to be changed together.
        if (!ParseWholeNumber(GetFieldText(panel, kBatchPagesWidgetID), 1, kLargestBatchPages, nullptr)) {
            Beep();
            uint8_t largest[kPStringBufferSize];
            // The limit in the message is a literal of its own and has to agree with
            // kLargestBatchPages.
            CStringToPString(largest, "250");
            ShowErrorAlertWithParams(nullptr, kBatchPagesError, largest, nullptr, nullptr);
            return Invalid(kBatchPagesWidgetID);
        }
        // Measured in bytes of the platform encoding rather than in characters, since the
        // separator goes into a slot of fixed size with one byte not available for text. A
        // multi-byte character therefore uses up more than one place.
        if (GetFieldText(panel, kNameSeparatorWidgetID).GetPlatformString().size() > kNameSeparatorSlotSize - 1) {
            ShowErrorAlert(nullptr, kSeparatorTooLongError);
            return Invalid(kNameSeparatorWidgetID);
        }
        if (!ParseWholeNumber(GetFieldText(panel, kWorkFileResetCountWidgetID), 1, INT32_MAX, nullptr)) {
            ShowErrorAlertByKey(kInvalidWorkFileResetKey);
            return Invalid(kWorkFileResetCountWidgetID);
        }
        return WidgetID();
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        if (fWorking && globals.outputPrefsSourceRecord) {
            IPanelControlData* panel = GetPanel();
            ZOTListBoxHelper list = FileTypeList(Boss());
            OutputExtensionEntry* entries = Entries(*fWorking);
            int32_t row = 0;
            // Walks entries and rows together: row advances only for entries with a kind, and the
            // loop ends when the rows run out. With three rows, only the first three entries that
            // have a kind are rewritten.
            for (int i = 0; i < kOutputExtensionCount && row < list.GetRowCount(); ++i) {
                if (entries[i].outputKind.Get() == 0) continue;
                PMString extension = list.GetCellText(kListRowValueCellWidgetID, row++);
                // Clearing the whole slot first keeps the tail of a longer old extension from
                // staying behind a shorter new one.
                std::memset(entries[i].extension, 0, sizeof entries[i].extension);
                PMStringToPStringMax(extension, entries[i].extension, kMaxExtensionLength);
            }
            TakeNamingFields(panel, *fWorking);
            fWorking->outputNamingNumberReportedAsZero = IsRadioSelected(panel, kLargestBatchWidgetID) ? 1 : 0;
            int32_t pages = 0;
            ParseWholeNumber(GetFieldText(panel, kBatchPagesWidgetID), 1, kLargestBatchPages, &pages);
            fWorking->outputNamingNumber.Set(pages);
            for (const OutputSwitch& s : kSwitches) {
                const uint8_t flag = CheckBoxFlag(panel, s.widget);
                s.flag(*fWorking) = s.inverted ? !flag : flag;
            }
            int32_t count = 0;
            ParseWholeNumber(GetFieldText(panel, kWorkFileResetCountWidgetID), 1, INT32_MAX, &count);
            fWorking->outputRunRecordCount.Set(count);
            // The opener's record is written once, after all fields have been taken into the copy,
            // so it never holds a half-updated state.
            fWorking.CopyTo(globals.outputPrefsSourceRecord);
        }
        globals.outputPrefsSourceRecord = nullptr;
    }

    // Covers the ways of closing that do not pass through ApplyDialogFields. The pointer refers to
    // the opener's own copy and must not be kept beyond this dialog.
    void ClosingDialog() override { GetDialogGlobals().outputPrefsSourceRecord = nullptr; }

private:
    WidgetID Invalid(WidgetID widget)
    {
        SelectDialogWidget(widget);
        return widget;
    }

    PrefsWorkingCopy fWorking;
};
CREATE_PMINTERFACE(ORVSOutputPrefsDialogController, kOutputPrefsDialogControllerImpl.Get())

class ORVSOutputPrefsDialogObserver : public AttachedDialogObserver {
public:
    // Only some of these widgets have a branch in Changed. The others are attached so that a
    // change to them runs ApplyEnabling again; a new enabling rule needs its widget in this list.
    explicit ORVSOutputPrefsDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(
              boss, {{kChangeExtensionWidgetID, IID_IBOOLEANCONTROLDATA}, {kNamePositionWidgetID, IID_ISTRINGLISTCONTROLDATA},
                     {kNamingSwitchWidgetID, IID_ITRISTATECONTROLDATA},   {kConsecutiveNumberingWidgetID, IID_ITRISTATECONTROLDATA},
                     {kWorkFileResetWidgetID, IID_ITRISTATECONTROLDATA},  {kNameSeparatorWidgetID, IID_ITEXTCONTROLDATA},
                     {kLargestBatchWidgetID, IID_IBOOLEANCONTROLDATA},    {kBatchPagesChoiceWidgetID, IID_IBOOLEANCONTROLDATA}})
    {
    }

protected:
    void Changed(ClassID theChange, WidgetID widget, InterfaceID) override
    {
        IPanelControlData* panel = GetPanel();
        if (widget == kChangeExtensionWidgetID && theChange == kTrueStateMessage) ChangeExtension();
        // Leaving the number of pages: the box is brought into 1 ... 250.
        if (widget == kLargestBatchWidgetID && theChange == kTrueStateMessage) ClampPages(panel);
        ApplyEnabling(panel);
    }

private:
    // Passes the selected row's extension through the get-name dialog and puts a confirmed result
    // back into the cell. The record is not touched here, so cancelling the preferences dialog
    // drops the change.
    void ChangeExtension()
    {
        ZOTListBoxHelper list = FileTypeList(Boss());
        const int32_t row = list.GetSelectedRow();
        if (row < 0) return;
        // Serves as both input and output of the get-name dialog: it starts with the current
        // extension and holds the new one after confirmation.
        uint8_t extension[kPStringBufferSize] = {};
        PMStringToPStringMax(list.GetCellText(kListRowValueCellWidgetID, row), extension, kPStringMaxLength);
        if (RunGetNameDialog(PMString(kGetExtensionTitleKey), 0, 0, kMaxExtensionLength + 1, extension,
                             sizeof extension) != kGetNameConfirmed)
            return;
        list.SetCellText(PStringSlotText(extension), kListRowValueCellWidgetID, row, false);
    }

    // A number above 0 is held to the largest batch (also one too long to count); anything else becomes 1.
    static void ClampPages(IPanelControlData* panel)
    {
        // Parsing over the full int32 range separates numbers that are merely outside the batch
        // limits from text that is no such number. So 300 becomes 250, 0 and an empty box become
        // 1, and 99999999999, which does not fit, is raised to INT32_MAX and then held to 250.
        const PMString text = GetFieldText(panel, kBatchPagesWidgetID);
        int32_t pages = 0;
        if (!ParseWholeNumber(text, INT32_MIN, INT32_MAX, &pages)) pages = IsLongPositiveNumber(text) ? INT32_MAX : 0;
        SetFieldText(panel, kBatchPagesWidgetID, NumberText(std::clamp(pages, 1, kLargestBatchPages)));
    }
    static bool IsLongPositiveNumber(const PMString& text)
    {
        // Accepts digits only, at least one of them not 0. A sign, a space or a row of zeros
        // fails, and the caller then falls back to 1.
        const std::string digits = text.GetUTF8String();
        return !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos &&
               digits.find_first_not_of('0') != std::string::npos;
    }
};
CREATE_PMINTERFACE(ORVSOutputPrefsDialogObserver, kOutputPrefsDialogObserverImpl.Get())

}  // namespace
