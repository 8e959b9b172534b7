// The hand-over between Lumenfield's set-up dialogs and the code that opens them. A modal dialog is opened by
// its resource number, so its opener puts the dialog's inputs (a record to edit, the address of its own
// changed flag, a name to show) here right before it opens the dialog, and reads the dialog's results here
// after it has closed. A dialog clears the inputs it is documented to clear once it has used them. Everything
// runs on the host's main thread; one object holds it all so that tests start from a clean state.
//
// The changed-flag convention: each data-source dialog keeps its own int16 changed flag and, when it closes,
// ORs it into the flag whose address its opener handed over (none: nobody is told).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/foundation/LabelSortOrder.h"
#include "main/merge/AttrRecords.h"

class BatchProcessor;
struct MergePrefsRecord;
struct RecordDefinition;
struct ExtractionRecord;

// What the rule dialogs of action frames and variable tables (EditAttrDialogs.h) exchange with their opener.
struct EditAttrExchange {
    std::vector<AttrListItem> criteria;  // in: the record's; out: the edited ones
    std::vector<AttrListItem> actions;
    int16_t createFlag = 0;  // in: 1 for a new rule (no record yet); 0 after OK
    int16_t cancelled = 0;   // 1 when the dialog was cancelled
};

struct DialogGlobals {
    // ---- Flags that dialogs raise for others

    // The variable-link panel reloads its lists (or rebuilds itself) and clears it. The outermost openers of the
    // data-source dialogs (menu actions, the panel) hand its address as the opener's changed flag.
    int16_t varLinkPanelRefreshFlag = 0;
    // Raised by a confirmed preference dialog; the plug-in's idle task refreshes panels and menus and clears it.
    int16_t prefsChangedNotice = 0;

    // ---- Record definitions (dialog 252), editor (254), field names (255), search criteria (259)

    int16_t* recordDefinitionsOpenerFlag = nullptr;
    int16_t* editorOpenerFlag = nullptr;
    // The usable data-access mode of the editor's mode popup while an editor is open, else -1.
    int32_t editorDataAccessMode = -1;
    // Set by the field names dialog on OK: whether its rows were edited (the editor then fetches again).
    int16_t fieldNamesEdited = 0;
    int16_t* fieldNamesOpenerFlag = nullptr;
    // The criterion the search criteria dialog shows first (length-prefixed; empty: the first one).
    uint8_t searchCriteriaName[64] = {};
    int16_t* searchCriteriaOpenerFlag = nullptr;
    // The price style and the variable link that the price style and variable links dialogs show first
    // (length-prefixed; empty: the first one), and their openers' changed flags.
    uint8_t priceStyleName[64] = {};
    int16_t* priceStyleOpenerFlag = nullptr;
    uint8_t variableLinkName[64] = {};
    int16_t* variableLinksOpenerFlag = nullptr;

    // ---- Chart job set-up (285) and page number warning (286): texts of any length

    PMString chartJobEffortCode;
    PMString chartJobPageList;
    PMString chartJobEnteredPages;
    PMString chartJobDocumentPages;
    PMString chartJobChosenPages;
    // The opener's result words (0 OK, 1 cancelled; null: none) and changed flag; each dialog's own changes are
    // ORed into the opener's flag when it closes.
    int16_t* chartJobSetupResult = nullptr;
    int16_t* chartPageWarningResult = nullptr;
    int16_t* chartJobOpenerChanged = nullptr;
    int16_t chartJobSetupChanged = 0;
    int16_t chartPageWarningChanged = 0;

    // ---- Verify data file (311)

    bool verifyDataFileCancelled = false;
    bool verifyDataFileChooseAnother = false;

    // ---- Record range (313), record reference (310), record list (321)

    PMString pendingRecordRangeText;
    bool pendingRangeSkipFirstRecord = false;
    bool recordRangeDialogCancelled = false;
    int32_t recordReferenceChoice = 1;
    int32_t recordReferenceStatus = 0;
    // The record numbers the last line test of a merge run found (counted from 1), shown by the record list.
    std::vector<int32_t> lineTestRecordNumbers;
    // The overset text report (309): 1 after a line test, else 0; whether the run left changes that can be
    // undone; the result, 1 after OK and 0 after Keep Changes.
    int16_t oversetReportLineTest = 0;
    int16_t oversetReportUndoable = 0;
    int16_t oversetReportResult = 0;
    // The record range of the last merge job (UTF-8), and whether it had one.
    std::string lastJobRecordRange;
    bool lastJobHasRecordRange = false;

    // ---- Main preferences (251) and its sub-dialogs

    MergePrefsRecord* mainPrefsSourceRecord = nullptr;
    int16_t* mainPrefsChangeFlag = nullptr;
    bool mainPrefsModeChoiceEnabled = false;
    int16_t mainPrefsTextSet = 0;
    MergePrefsRecord* outputPrefsSourceRecord = nullptr;
    MergePrefsRecord* errorPrefsSourceRecord = nullptr;
    MergePrefsRecord* namePrefsSourceRecord = nullptr;
    MergePrefsRecord* globalSearchPathsSourceRecord = nullptr;
    MergePrefsRecord* exportPrefsSourceRecord = nullptr;
    MergePrefsRecord* keyTextPrefsSourceRecord = nullptr;
    MergePrefsRecord* pdfPlaceSourceRecord = nullptr;
    // The opener's definition (the editor's request), whose picture-search group the picture search path
    // dialog updates on OK.
    RecordDefinition* pictureSearchSourceDefinition = nullptr;

    // ---- Label sort (314)

    // What an opener (a script request) asks of the label sort dialog; each part may be null. The document is
    // the one whose label sort is read and stored (null or invalid: the front document); the others are preset
    // values, the sequence counted from 1. Cleared when the dialog closes.
    struct LabelSortRequest {
        const UIDRef* document = nullptr;
        const int32_t* columns = nullptr;
        const int32_t* rows = nullptr;
        const int32_t* sequence = nullptr;
        const int16_t* spreadBlanks = nullptr;
        const int16_t* reverse = nullptr;
    } labelSortRequest;
    bool labelSortCancelled = false;
    // The delete-grouped-picture question (resource 292): the answer (1 stop, 2 delete; preset 2) and whether
    // the answer stands for the rest of the pass.
    int16_t deleteGroupedPictureAnswer = 2;
    bool deleteGroupedPictureForAll = false;
    // The missing-file question (resource 280): the file (or link) and page it names, the answer (0 until a
    // button was pressed, then 1 leave, 2 delete, 3 note) and whether it stands for the rest of the run.
    PMString missingFileName;
    PMString missingFilePage;
    int16_t missingFileAnswer = 0;
    bool missingFileForRun = false;
    // The values of the last OK (columns, rows, sequence, spread blanks, reverse): the run orders its records by
    // them.
    LabelSortSettings lastLabelSort;
    // The number of records the merge places on one page, 0 when it is not known: rows x columns must match it.
    int32_t mergeRecordStep = 0;

    // ---- Record duplication (315)

    int32_t duplicationCopies = 1;
    PMString duplicationLinkName;
    bool duplicationCancelled = false;

    // ---- Numbering utility and consecutive numbering

    int16_t* numberingOpenerFlag = nullptr;
    bool numberingChanged = false;
    bool numberingCancelled = false;
    int16_t* consecutiveNumberingOpenerFlag = nullptr;
    bool consecutiveNumberingChanged = false;
    bool consecutiveNumberingCancelled = false;

    // ---- Sequence page items (297) and its grid size (298)

    // The sequence dialog's working copy of the preferences while it is open, which the grid size dialog edits.
    MergePrefsRecord* sequenceWorkingPrefs = nullptr;
    int16_t* sequenceOpenerFlag = nullptr;
    int16_t sequenceChanged = 0;
    bool sequenceCancelled = false;
    int16_t* gridSizeOpenerFlag = nullptr;
    int16_t gridSizeChanged = 0;
    bool gridSizeCancelled = false;

    // ---- Batch list (271)

    BatchProcessor* batchListProcessor = nullptr;
    int16_t batchListResult = 0;

    // ---- Variable-link options

    ExtractionRecord* variableLinkOptionsRecord = nullptr;
    int16_t* variableLinkOptionsOpenerFlag = nullptr;
    // In pricing mode the shared box follows this flag of the opener.
    bool variableLinkOptionsSharedEnabled = true;

    // ---- Edit data string

    PMString editDataString;
    PMString editDataStringTitle;
    bool editDataStringCancelled = false;

    // ---- Tag preview and control box kind

    PMString tagPreviewText;
    int32_t controlBoxKind = 0;
    bool controlBoxHadKind = false;
    bool controlBoxCancelled = false;

    // ---- Variable-table (316) and action-frame (317) rules

    EditAttrExchange varTableAttr;
    EditAttrExchange actionFrameAttr;

    // ---- PDF page (312)

    // The frame whose PDF page options the dialog shows and changes; invalid when none.
    UIDRef pdfPageDialogFrame;

    // ---- Change keys (275)

    int16_t* changeKeysOpenerFlag = nullptr;
    int16_t changeKeysChanged = 0;
    // What the selection offered when the dialog opened (ChangeKeysDialog.h).
    int16_t changeKeysScope = 1;
    // How many links the last OK gave the new key.
    int32_t changeKeysChangedLinks = 0;

    // ---- Report options (262) and the preflight report (299)

    // The batch dialog's working copy of the preferences (none for a process-document run).
    MergePrefsRecord* reportOptionsTargetRecord = nullptr;
    bool reportOptionsCancelled = false;
    // The preflight report's mode (Continue instead of OK) and its answer; the opener's own working copy of the
    // preferences, which receives the field both dialogs share.
    bool preflightReportContinueMode = false;
    bool preflightReportCancelled = false;
    MergePrefsRecord* preflightReportOpenerPrefs = nullptr;

    // ---- Batch process (270)

    bool batchProcessCancelled = false;

    void Reset() { *this = DialogGlobals(); }
};
DialogGlobals& GetDialogGlobals();
