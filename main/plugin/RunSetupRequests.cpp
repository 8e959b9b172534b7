#include "main/plugin/RunSetupRequests.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/DocumentLabelSort.h"
#include "main/dialogs/LabelSortDialog.h"
#include "main/dialogs/RecordDuplicationDialog.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/RecordCopies.h"
#include "main/merge/DocumentPasses.h"

namespace {

// Sources of the record duplication block: as the dialog's pop-up numbers them; any source from the separator on
// names a field (the dialog finds it again by name).
constexpr int32_t kNoCopiesSource = 0;
constexpr int32_t kFixedCopiesSource = 1;
constexpr int32_t kFieldCopiesSource = 3;

bool OnSheet(const int32_t* side) { return !side || (*side >= 1 && *side <= kMaxLabelSheetSide); }

void FillLabelSortOuts(const SetLabelSortParamsRequest& args)
{
    const LabelSortSettings settings = GetPrefsLabelSort(GetMergePrefs());
    if (args.columnsOut) *args.columnsOut = settings.columns;
    if (args.rowsOut) *args.rowsOut = settings.rows;
    if (args.feedDirectionOut) *args.feedDirectionOut = settings.sequence + 1;
    if (args.endFlagOut) *args.endFlagOut = settings.spreadBlanks;
    if (args.reverseOut) *args.reverseOut = settings.reverse;
}

// The record duplication block of the preferences.
struct DuplicationChoice {
    int32_t source = kNoCopiesSource;
    int32_t copies = 0;
    char linkName[kDuplicationLinkSize] = {};
};

DuplicationChoice ReadDuplicationChoice(const MergePrefsRecord& prefs)
{
    DuplicationChoice choice;
    choice.source = prefs.duplicationSource.Get();
    choice.copies = prefs.duplicationCopies.Get();
    std::memcpy(choice.linkName, prefs.duplicationLinkName, sizeof choice.linkName);
    return choice;
}

void WriteDuplicationChoice(MergePrefsRecord& prefs, const DuplicationChoice& choice)
{
    prefs.duplicationSource.Set(choice.source);
    prefs.duplicationCopies.Set(choice.copies);
    std::memcpy(prefs.duplicationLinkName, choice.linkName, sizeof prefs.duplicationLinkName);
}

}  // namespace

int16_t SetLabelSortParams(const SetLabelSortParamsRequest& args)
{
    if (args.confirmed) *args.confirmed = 0;
    if (!OnSheet(args.columns) || !OnSheet(args.rows) ||
        (args.feedDirection && *args.feedDirection != 1 && *args.feedDirection != 2))
        return kRunSetupArgumentOutOfRange;

    DialogGlobals& globals = GetDialogGlobals();
    if (args.showDialog && *args.showDialog != 0) {
        const int32_t recordStep = globals.mergeRecordStep;
        // A document with variable links places that many records on a page, which the sheet must match; without
        // links the dialog does not check.
        if (args.document && args.document->IsValid() && CollectDocumentMergeParams(*args.document) == 0 &&
            GetDocumentMergeParams().totalLinkCount > 0)
            globals.mergeRecordStep = std::max(GetDocumentMergeParams().highestSequenceNumber, 1);
        // The dialog reads the given values and the document from here while it is open, and clears them.
        globals.labelSortRequest = {args.document, args.columns, args.rows, args.feedDirection, args.endFlag,
                                    args.reverse};
        const bool shown = RunLumenfieldDialog(kLabelSortDialogRsrc);
        globals.labelSortRequest = {};
        globals.mergeRecordStep = recordStep;
        if (shown && !globals.labelSortCancelled && args.confirmed) *args.confirmed = 1;
    } else {
        MergePrefsRecord& prefs = GetMergePrefs();
        LabelSortSettings settings = GetPrefsLabelSort(prefs);
        (void)GetDocumentLabelSortOrder(args.document, &settings);
        if (args.columns) settings.columns = *args.columns;
        if (args.rows) settings.rows = *args.rows;
        if (args.feedDirection) settings.sequence = *args.feedDirection - 1;
        if (args.endFlag) settings.spreadBlanks = *args.endFlag;
        if (args.reverse) settings.reverse = *args.reverse;
        SetPrefsLabelSort(prefs, settings);
        // A document that cannot keep it keeps its own; the preferences hold the new one all the same.
        (void)SetDocumentLabelSortOrder(args.document, settings);
        SaveMergePrefs();
    }
    FillLabelSortOuts(args);
    return 0;
}

int16_t SetRecordCopies(const int16_t* showDialog, const int32_t* count, const PMString* fieldName,
                        int16_t* confirmedOut, int32_t* countOut, PMString* fieldNameOut)
{
    if (confirmedOut) *confirmedOut = 0;
    const bool byField = fieldName && !fieldName->IsEmpty();
    const std::string name = byField ? fieldName->GetUTF8String() : std::string();
    if ((!byField && count && (*count < 0 || *count > kMaxRecordCopies)) || name.size() >= kDuplicationLinkSize)
        return kRunSetupArgumentOutOfRange;

    MergePrefsRecord& prefs = GetMergePrefs();
    DuplicationChoice choice = ReadDuplicationChoice(prefs);
    if (byField) {
        choice.source = kFieldCopiesSource;
        std::memset(choice.linkName, 0, sizeof choice.linkName);
        std::memcpy(choice.linkName, name.data(), name.size());
    } else {
        std::memset(choice.linkName, 0, sizeof choice.linkName);
        if (count) {
            choice.source = *count > 1 ? kFixedCopiesSource : kNoCopiesSource;
            if (*count > 1) choice.copies = *count;
        } else if (choice.source > kFixedCopiesSource) {
            choice.source = kNoCopiesSource;
        }
    }
    WriteDuplicationChoice(prefs, choice);

    if (showDialog && *showDialog != 0) {
        // The dialog starts from the choice just made; Cancel (or no dialog) leaves that choice.
        DialogGlobals& globals = GetDialogGlobals();
        const bool shown = RunLumenfieldDialog(kRecordDuplicationDialogRsrc);
        if (!shown || globals.duplicationCancelled)
            WriteDuplicationChoice(GetMergePrefs(), choice);
        else if (confirmedOut)
            *confirmedOut = 1;
    }

    int32_t current = 1;
    PMString currentName;
    GetStoredDuplicationChoice(GetMergePrefs(), &current, &currentName);
    if (countOut) *countOut = current;
    if (fieldName && fieldNameOut) *fieldNameOut = currentName;
    return 0;
}
