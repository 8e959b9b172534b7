// Lumenfield's merge preferences: one fixed-size record, MergePrefsRecord (31,848 bytes, version 225), held for
// the whole session and kept in the file "Lumenfield.prf" of the maker folder's "Config" folder.
//
// The file is the record, byte for byte, little-endian. Every field of the record is therefore made of bytes:
// numbers are LEInt16 and LEInt32, whose accessors put the bytes together in little-endian order whatever the
// machine, strings are length-prefixed byte arrays (length byte first), switches are bytes holding 0 or 1. The
// record has no padding the compiler chooses; its offsets are checked below, and they are the offsets in the
// file. Ranges the record does not name are kept as reserved bytes: they belong to the parts of the plug-in
// that read them and are carried through unchanged.
//
// Code reads and writes the record by its fields' names, never by an offset or an index into a run of bytes:
// switches and numbers that lie side by side are groups of named fields (outputRun.showProgress,
// sequenceNumbers.gridSize), and the defaults table in MergePrefs.cpp writes each one by name. The requests that
// copy preference bytes to and from the bus take the same fields, so they answer the bytes of the file.
//
// Reading: a file of another plug-in, another version or with a damaged header is replaced by defaults with a
// warning (no warning when the stored version is -1); a missing or unreadable file is replaced without one.
// There is no upgrade of older versions. Writing replaces the file whole: the record goes to a new file in the
// same folder, which is then renamed over the old one, so a failed write leaves the old file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/bus/MergeMethod.h"
#include "common/bytes/LittleEndianFields.h"
#include "host/base/IDFile.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/foundation/ProductModes.h"

// ---- Parts of the record

constexpr const char* kMergePrefsPlugInName = "Lumenfield";
constexpr int32_t kMergePrefsVersion = 225;
constexpr size_t kMergePrefsRecordSize = 31848;
constexpr const char* kMergePrefsFileExtension = ".prf";

// The first 36 bytes of the preferences record of every plug-in of the suite.
struct PrefsRecordHeader {
    uint8_t pluginName[32];  // length-prefixed, at most 31 bytes
    LEInt32 version;
};
static_assert(sizeof(PrefsRecordHeader) == 36);

// A substitution text and its switch.
struct MarkerStringEntry {
    uint8_t enabled;     // switch
    uint8_t text[256];   // length-prefixed
};
static_assert(sizeof(MarkerStringEntry) == 257);

// The order of the six text and six picture marker entries.
enum MarkerStringIndex : int {
    kMarkerNoData = 0,
    kMarkerNoMatch = 1,
    kMarkerBadTag = 2,
    kMarkerMissingItem = 3,  // missing article (text set), missing picture (picture set)
    kMarkerEndOfFile = 4,
    kMarkerStackPad = 5,
};
constexpr int kMarkerStringCount = 6;

// An output file-name extension by output kind.
struct OutputExtensionEntry {
    LEInt32 outputKind;    // 0: a free entry
    uint8_t extension[8];  // length-prefixed
};
static_assert(sizeof(OutputExtensionEntry) == 12);
constexpr int kOutputExtensionCount = 10;

// An output driver known to the merge: drivers fill free entries when they register.
struct OutputDriverEntry {
    LEInt32 outputKind;        // 0: a free entry; kHostPostScriptOutputKind is the host's PostScript output
    LEInt32 registeredValue1;  // values registered by the driver
    LEInt16 registeredValue2;
    LEInt16 registeredValue3;  // 1 for the PostScript entry
    LEInt16 registeredValue4;
    uint8_t displayName[64];  // length-prefixed
    uint8_t padding[2];
    LEInt32 moduleCode;  // the module code of the driver plug-in; 0 for the PostScript entry
};
static_assert(sizeof(OutputDriverEntry) == 84);
static_assert(offsetof(OutputDriverEntry, registeredValue3) == 10);
static_assert(offsetof(OutputDriverEntry, displayName) == 14);
static_assert(offsetof(OutputDriverEntry, moduleCode) == 80);
constexpr int kOutputDriverCount = 10;
constexpr int32_t kHostPostScriptOutputKind = 1000;

// A record-range setting of the merge dialog's recent list (most recent first).
struct SavedRecordRange {
    LEInt32 used;
    LEInt32 fromRecord;  // from and to both 0: all records
    LEInt32 toRecord;
    LEInt32 step;
    LEInt32 skipFirstRecord;
    LEInt32 mode;
};
static_assert(sizeof(SavedRecordRange) == 24);

// One name part of the placeholder search-and-replace settings: a switch and a match text, with an operation
// and its operand or replacement text where the part has them. Texts hold up to 63 characters.
struct PlaceholderNamePart {
    uint8_t enabled;
    uint8_t matchText[64];
};
static_assert(sizeof(PlaceholderNamePart) == 65);

struct PlaceholderSearchReplaceSettings {
    PlaceholderNamePart keyName;                  // 21416
    uint8_t reserved21481;
    LEInt16 keyNameOperation;                     // 21482
    uint8_t removeEmptiedNames;                   // 21484 a rewrite that leaves a link's key or name empty removes the link
    uint8_t keyNameOperand[64];                   // 21485
    PlaceholderNamePart additionalKeyNames;       // 21549
    LEInt16 additionalKeyNamesOperation;          // 21614
    uint8_t reserved21616;
    uint8_t additionalKeyNamesOperand[64];        // 21617
    uint8_t matchCase;                            // 21681
    PlaceholderNamePart variableLinkName;         // 21682
    uint8_t variableLinkNameReplacement[64];      // 21747
    PlaceholderNamePart searchCriteriaName;       // 21811
    uint8_t searchCriteriaNameReplacement[64];    // 21876
    PlaceholderNamePart styleRecordName;          // 21940
    uint8_t styleRecordNameReplacement[64];       // 22005
    uint8_t reserved22069[2];
};
static_assert(sizeof(PlaceholderSearchReplaceSettings) == 22071 - 21416);

// One half of a rule's defaults that an edit-attribute dialog keeps (its store-defaults button): the kind chosen
// from the dialog's list (0 none), the compare string (UTF-8, zero-terminated; a slot without a zero is read
// whole) and the kind's context.
constexpr size_t kAttrRuleTextSize = 1024;
struct AttrRuleDefaultsEntry {
    LEInt32 kind;                     // + 0
    uint8_t text[kAttrRuleTextSize];  // + 4
    LEInt32 context;                  // + 1028
};
static_assert(sizeof(AttrRuleDefaultsEntry) == 1032);

// The defaults of a new rule of the variable-table or the action-frame dialog: its criterion, then its action.
struct AttrRuleDefaults {
    AttrRuleDefaultsEntry criterion;  // + 0
    AttrRuleDefaultsEntry action;     // + 1032
};
static_assert(sizeof(AttrRuleDefaults) == 2064);

// ---- Field groups. Switches and numbers that lie side by side in the file and belong to one part of the
// plug-in; each is named by what its readers do with it (a switch is 0 off, 1 on). A byte that nothing reads is
// reserved: it keeps its default and its place. Each group's offsets are checked with the record's below.

// 3152 to 3155: the per-document report lists.
struct ReportListSwitches {
    uint8_t keptOption;  // 3152 a disabled check box of the main preferences, kept unchanged
    uint8_t reserved3153[3];
};

// 9430 to 9435: the variable-link panel, the action component and the merge runs.
struct LinkAndRunSwitches {
    uint8_t proofLinks;         // 9430 links are proofed (toggled by an action and by the panel)
    uint8_t assignOnListClick;  // 9431 the variable-link panel assigns a link on a click in its list
    uint8_t reserved9432;
    uint8_t reportMissingPictures;  // 9433 a frame merge that ends with a missing picture counts it for the page set
    uint8_t pageSetNumbering;       // 9434 page sets are numbered: a built page section ends where the set changes
    uint8_t reserved9435;
};

// 9576 to 9583: the output runs; several are handed to the output driver with every run.
struct OutputRunSwitches {
    uint8_t noLayoutWindow;        // 9576 working copies open without a layout window
    uint8_t preprocessOnce;        // 9577 handed to the driver: the preprocessing script runs once per run
    uint8_t consecutiveNumbering;  // 9578 numbering frames are looked for and numbered across the run
    uint8_t showProgress;          // 9579 handed to the driver as its progress switch; while on, the page-set
                                   //      count also leaves out page sets without a range record
    uint8_t skipFlaggedPageSets;   // 9580 page sets marked skip are not counted as taken
    uint8_t reserved9581;
    uint8_t showSecondProgress;  // 9582 handed to the driver; the dialog and the script requests show it inverted
    uint8_t copyDocumentFonts;   // 9583 the document's "Document fonts" folder goes with its working copy
};

// 9596, 9597: the error-handling group. No run reads them; the dialog and the requests keep them.
struct ErrorHandlingSwitches {
    uint8_t dialogOption;   // 9596 the error-handling dialog's check box, also set by the merge parameters request
    uint8_t requestOption;  // 9597 set and answered by the error-handling preference requests
};

// 9604 to 9607: where a missing linked file is looked for.
struct SearchPathSwitches {
    uint8_t dataFileFolder;  // 9604 the data file's folder
    uint8_t documentFolder;  // 9605 the document's folder
    uint8_t folderList;      // 9606 the folders of the search-path list
    uint8_t subfolders;      // 9607 their subfolders too
};

// 19855 to 19857: the merge runs.
struct MergeSwitches {
    uint8_t fillWarning;            // 19855 a step-by run warns when its last set is not full
    uint8_t reportedOption;         // 19856 a check box of the main preferences; only the general preference
                                    //       requests read and set it
    uint8_t noDataForBlankRecords;  // 19857 records past the data get the no-data text
};

// 19881 to 19884: the document walk, the grouped-picture import and the tagged-text replacement.
struct DocumentWalkSwitches {
    uint8_t walkPlacedItems;           // 19881 the walk visits the placed-items list after the document
    uint8_t groupedPictureImport;      // 19882 handed in by the merge parameters request
    uint8_t mergeGroupedPictureLinks;  // 19883 the frame merge of grouped-picture links
    uint8_t previewTagFileText;        // 19884 tag-file text is shown converted before it is placed
};

// 20426, 20427: the change-keys dialog.
struct KeyChangeSwitches {
    uint8_t reportedOption;    // 20426 only the general preference requests read and set it
    uint8_t proofAfterChange;  // 20427 the links are proofed after their keys were changed
};

// 20429 to 20432 and 20433 to 20436: the four per-product-mode switches saved for the mode not in force.
struct ProductModeSwitches {
    uint8_t useDocumentDefinition;  // + 0, the copy of 3129
    uint8_t trimPlaceholderKeys;    // + 1, of 3133
    uint8_t framesFirst;            // + 2, of 3144
    uint8_t skipOffPageItems;       // + 3, of 3156
};

// 20449 to 20451: what the document views draw.
struct DisplaySwitches {
    uint8_t tagEndMarks;         // 20449 the rule and style lines of data tags
    uint8_t dataTags;            // 20450 data tags
    uint8_t fieldListsByNumber;  // 20451 field lists are ordered by field number
};

// 20456 to 20463: the companions' presence, kept by start-up and the idle task (written by a full reset only).
struct CompanionSwitches {
    uint8_t trimDollarFirst;   // 20456 with 20457 and trimLeadingDollar, "$" is trimmed from field texts
    uint8_t trimDollarSecond;  // 20457 set at every start-up, as 20456
    uint8_t reserved20458;
    uint8_t reserved20459;               // set at every start-up
    uint8_t fitPluginPresent;            // 20460 the copy-fitting plug-in answers
    uint8_t exportCompanionPresent;      // 20461 with 20462: the report export button of the main preferences
    uint8_t fieldMatchCompanionPresent;  // 20462 offers the export's field match
    uint8_t reserved20463;
};

// 20464 to 20467 (written by a full reset only): nothing reads them; start-up clears 20465 and 20466.
struct SessionSwitches {
    uint8_t reserved20464;
    uint8_t reserved20465;
    uint8_t reserved20466;
    uint8_t reserved20467;
};

// 20545, 20546: the document walks of the merge runs.
struct LayerSwitches {
    uint8_t reserved20545;
    uint8_t skipHiddenLayers;  // 20546 items on hidden layers are not visited
};

// 20583, 20584: the report export's matching.
struct ReportMatchSwitches {
    uint8_t keptOption;                  // 20583 a check box of the export dialog that no report reads
    uint8_t prefixMatchesFieldDataOnly;  // 20584 a prefix comparison only
};

// 20594 to 20599: the report export dialog.
struct ReportExportSwitches {
    uint8_t keptOption20594;  // check boxes of the export dialog that no report reads
    uint8_t keptOption20595;
    uint8_t keptOption20596;
    uint8_t reserved20597;
    uint8_t keptOption20598;
    uint8_t matchFieldData;  // 20599 an export entry matches only when its field data match too
};

// 20600, 20601: the values a report export takes.
struct ReportValueSwitches {
    uint8_t includeLockedLinks;  // 20600 locked links too
    uint8_t matchAuxKeys;        // 20601 additional keys too
};

// 20862, 20863: batch runs.
struct BatchSwitches {
    uint8_t runInProgress;  // 20862 set while a batch run goes on (the runs and reports read it)
    uint8_t addNameSuffix;  // 20863 the batch suffix is added to the names of the documents written
};

// 23360, 23361: the search key.
struct SearchKeySwitches {
    uint8_t askForSearchKey;  // 23360 answered to the rules plug-in in merge mode; its palette then asks for a key
    uint8_t reserved23361;
};

// 25836, 25837: the data preview dialog.
struct DataPreviewSwitches {
    uint8_t updateOnMove;  // 25836 the preview follows the record moved to
    uint8_t oversetCheck;  // 25837 the preview checks for overset text
};

// 25844 to 25849: the sequence page items dialog's choices, each a popup index + 1.
struct SequenceModes {
    LEInt16 order;       // 25844 the order of the walk, 1 to 8
    LEInt16 itemFilter;  // 25846 1 every frame, 2 text frames, 3 empty graphic frames, 4 groups only
    LEInt16 scope;       // 25848 1 selected items, 2 current page, 3 entire document
};

// 25852 to 25863: the sequence page items dialog's numbers.
struct SequenceNumbers {
    LEInt32 first;      // 25852 the first number
    LEInt32 increment;  // 25856
    LEInt32 gridSize;   // 25860 the grid tolerance in points
};

// 25864 to 25866: the sequence page items dialog.
struct SequenceSwitches {
    uint8_t proofEachItem;    // 25864
    uint8_t restartEachPage;  // 25865 the numbers start again on every page
    uint8_t keepGroupsWhole;  // 25866 groups count as items instead of being opened into their frames
};

// 20874 to 20879: the merge passes and batch runs.
struct MergePassSettings {
    LEInt16 batchDefinitionChoice;        // 20874 low byte 1: a batch uses one record definition for all documents
    LEInt16 batchAlertMissingDefinition;  // 20876 a batch price run alerts when a document's definition is missing
    LEInt16 batchReportOption;            // 20878 the batch dialog's report option (2 on, 0 off), which batch
                                          //       runs and their reports read; the passes' merge scope is the
                                          //       pass choice at 20476 (GetPassOrder)
};

// 27144 to 27155: the record settings of the job the queue started last.
struct CurrentJobValues {
    LEInt32 recordsPerStep;   // 27144 records per step of a step-by run, else 1
    LEInt32 skipFirstRecord;  // 27148 1 when the first record holds the field names
    LEInt32 mergeMethod;      // 27152 the job's MergeMethod code
};

// 27156 to 27411: the texts of the numbering dialogs, read by the keyword links; each zero-terminated (a text of
// 64 bytes has none).
struct NumberingTexts {
    uint8_t start[64];   // 27156 the start number
    uint8_t end[64];     // 27220 the end number
    uint8_t prefix[64];  // 27284
    uint8_t suffix[64];  // 27348
};
// One of the four texts, for tables of fields.
using NumberingText = uint8_t (NumberingTexts::*)[64];

// 27420 to 27431: the label sort (rows and columns) dialog's sheet.
struct LabelSortSheet {
    LEInt32 columns;   // 27420
    LEInt32 rows;      // 27424
    LEInt32 sequence;  // 27428 kLabelSortStackByColumns or kLabelSortStackByRows
};

#define MERGE_PREFS_GROUP_SIZE(type, size) static_assert(sizeof(type) == (size) && alignof(type) == 1, #type)
MERGE_PREFS_GROUP_SIZE(ReportListSwitches, 4);
MERGE_PREFS_GROUP_SIZE(LinkAndRunSwitches, 6);
MERGE_PREFS_GROUP_SIZE(OutputRunSwitches, 8);
MERGE_PREFS_GROUP_SIZE(ErrorHandlingSwitches, 2);
MERGE_PREFS_GROUP_SIZE(SearchPathSwitches, 4);
MERGE_PREFS_GROUP_SIZE(MergeSwitches, 3);
MERGE_PREFS_GROUP_SIZE(DocumentWalkSwitches, 4);
MERGE_PREFS_GROUP_SIZE(KeyChangeSwitches, 2);
MERGE_PREFS_GROUP_SIZE(ProductModeSwitches, 4);
MERGE_PREFS_GROUP_SIZE(DisplaySwitches, 3);
MERGE_PREFS_GROUP_SIZE(CompanionSwitches, 8);
MERGE_PREFS_GROUP_SIZE(SessionSwitches, 4);
MERGE_PREFS_GROUP_SIZE(LayerSwitches, 2);
MERGE_PREFS_GROUP_SIZE(ReportMatchSwitches, 2);
MERGE_PREFS_GROUP_SIZE(ReportExportSwitches, 6);
MERGE_PREFS_GROUP_SIZE(ReportValueSwitches, 2);
MERGE_PREFS_GROUP_SIZE(BatchSwitches, 2);
MERGE_PREFS_GROUP_SIZE(SearchKeySwitches, 2);
MERGE_PREFS_GROUP_SIZE(DataPreviewSwitches, 2);
MERGE_PREFS_GROUP_SIZE(SequenceModes, 6);
MERGE_PREFS_GROUP_SIZE(SequenceNumbers, 12);
MERGE_PREFS_GROUP_SIZE(SequenceSwitches, 3);
MERGE_PREFS_GROUP_SIZE(MergePassSettings, 6);
MERGE_PREFS_GROUP_SIZE(CurrentJobValues, 12);
MERGE_PREFS_GROUP_SIZE(NumberingTexts, 256);
MERGE_PREFS_GROUP_SIZE(LabelSortSheet, 12);
#undef MERGE_PREFS_GROUP_SIZE

// Bytes and numbers of MergePrefsRecord arrays that have a meaning of their own (index in the array).

// ---- The record. Each field carries its offset in the file as a trailing comment and in the table below.
struct MergePrefsRecord {
    PrefsRecordHeader header;                                // 0
    uint8_t reserved36;                                      // 36
    uint8_t reserved37[3];
    MarkerStringEntry textMarkers[kMarkerStringCount];       // 40
    MarkerStringEntry pictureMarkers[kMarkerStringCount];    // 1582
    uint8_t pictureMergeSwitch;                              // 3124
    uint8_t copyFitDuringOutput;                             // 3125
    LEInt16 copyFitSettingsIndex;                            // 3126
    uint8_t reportMissingDefinition;                         // 3128
    uint8_t useDocumentDefinition;                           // 3129 (per product mode)
    uint8_t linkPanelSwitch;                                 // 3130 variable-link panel and placeholder dialogs
    uint8_t confirmPlaceholderReplace;                       // 3131
    uint8_t pricingKeptOption;                               // 3132 a disabled check box of the pricing face
    uint8_t trimPlaceholderKeys;                             // 3133 (per product mode)
    uint8_t generalSwitch;                                   // 3134 kept with its default
    uint8_t reserved3135;
    LEInt16 notesFieldCount;                                 // 3136 notes fields 1 to 3
    uint8_t editButtonsEnabled;                              // 3138
    uint8_t verifyDefinitionAgainstData;                     // 3139
    uint8_t dataTagAdornments;                               // 3140
    uint8_t prefixSuffixWithStyleRecord;                     // 3141
    uint8_t showMergeProgress;                               // 3142
    uint8_t askProcessDocumentTarget;                        // 3143
    uint8_t framesFirst;                                     // 3144 (per product mode)
    uint8_t secondGeneralSwitch;                             // 3145 kept with its default
    uint8_t buildRecordNumberSection;                        // 3146
    uint8_t pricingPrefsSwitch;                              // 3147 a disabled check box of the pricing preferences
    LEInt16 mainPrefsDropDownChoice;                         // 3148 the main preferences drop-down, index + 1
    uint8_t askMissingFileOncePerRun;                        // 3150 (merge mode)
    uint8_t linkPanelOption;                                 // 3151 read by the variable-link panel
    ReportListSwitches reportList;                           // 3152
    uint8_t skipOffPageItems;                                // 3156 (per product mode)
    uint8_t reserved3157;
    uint8_t textMergeSwitch;                                 // 3158
    uint8_t dataTagAdornmentSwitch;                          // 3159
    uint8_t storeDDFTextInDocument;                          // 3160
    uint8_t reserved3161;
    uint8_t placeholderNoneString[64];                       // 3162
    uint8_t variableLinkNoneString[64];                      // 3226
    uint8_t reserved3290[8];
    uint8_t fieldNameNoneString[64];                         // 3298
    uint8_t reserved3362[3946 - 3362];
    LEInt16 keptSetting;                                     // 3946 kept with its default
    uint8_t reserved3948[4206 - 3948];
    LEInt16 quickSetupNoDataChoice;                          // 4206
    uint8_t quickSetupString[64];                            // 4208
    LEInt16 quickSetupDeleteLineChoice;                      // 4272
    uint8_t reserved4274[6076 - 4274];
    uint8_t settingsGroupSwitch;                             // 6076 defaulted with 6078, 6150 and 6152
    uint8_t reserved6077;
    LEInt32 settingsGroupSize;                               // 6078
    uint8_t reserved6082[6150 - 6082];
    LEInt16 settingsGroupChoice;                             // 6150
    uint8_t settingsGroupText[256];                          // 6152 (string)
    uint8_t reserved6408[6476 - 6408];
    LEInt32 secondSettingsGroupValue;                        // 6476
    LEInt16 secondSettingsGroupChoice;                       // 6480
    uint8_t reserved6482[7724 - 6482];
    uint8_t keptSwitch;                                      // 7724 kept with its default
    uint8_t reserved7725[9425 - 7725];
    uint8_t verifyDataFile;                                  // 9425 (merge mode)
    uint8_t keptOption;                                      // 9426 a disabled check box, kept unchanged
    uint8_t reserved9427[3];
    LinkAndRunSwitches linkAndRun;                           // 9430
    LEInt32 mergeMethod;                                     // 9436 a MergeMethod code
    OutputExtensionEntry outputExtensions[kOutputExtensionCount];  // 9440
    uint8_t outputNamingOn;                                  // 9560
    uint8_t reserved9561;
    LEInt16 outputNamingSetting;                             // 9562
    uint8_t outputNamingString[4];                           // 9564
    uint8_t outputNamingNumberReportedAsZero;                // 9568
    uint8_t reserved9569[3];
    LEInt32 outputNamingNumber;                              // 9572
    OutputRunSwitches outputRun;                             // 9576
    uint8_t passRecordCountWithOutputRun;                    // 9584
    uint8_t reserved9585[3];
    LEInt32 outputRunRecordCount;                            // 9588
    LEInt16 oversetHandling;                                 // 9592 1 skips a page set with overset text, 2 not
    LEInt16 missingPictureHandling;                          // 9594 1 skips a damaged or missing picture's set
    ErrorHandlingSwitches errorHandling;                     // 9596
    uint8_t outputMarkerString[4];                           // 9598
    LEInt16 errorHandlingSetting;                            // 9602
    SearchPathSwitches searchIn;                             // 9604
    uint8_t searchPaths[10][1024];                           // 9608
    uint8_t reserved19848[5];
    uint8_t rulesRequestSwitch;                              // 19853
    uint8_t applyRulesToLinkValues;                          // 19854
    MergeSwitches merge;                                     // 19855
    uint8_t reserved19858[19880 - 19858];
    uint8_t keptMainSwitch;                                  // 19880 a check box of the main preferences, kept
    DocumentWalkSwitches documentWalk;                       // 19881
    uint8_t missingFileQuestionSwitch;                       // 19885
    uint8_t reserved19886[2];
    LEInt32 previewWindowX;                                  // 19888 data preview window position
    LEInt32 previewWindowY;                                  // 19892
    LEInt32 mostIndexFilesKept;                              // 19896
    LEInt32 encodingSniffByteCount;                          // 19900 (-1: the whole file)
    LEInt32 dataFileEngineSetting;                           // 19904
    LEInt16 savedProductMode;                                // 19908 (-1: none yet)
    uint8_t dataSourceSwitch;                                // 19910 (with 20166 to 20424) kept as defaulted
    uint8_t reserved19911[20166 - 19911];
    LEInt16 dataSourceSetting;                               // 20166
    uint8_t secondDataSourceSwitch;                          // 20168
    uint8_t reserved20169[20424 - 20169];
    LEInt16 secondDataSourceSetting;                         // 20424
    KeyChangeSwitches keyChange;                             // 20426
    uint8_t oversetReportOn;                                 // 20428 show the overset-text report after a build
    ProductModeSwitches savedMergeMode;                      // 20429 (saved copies of 3129, 3133, 3144, 3156)
    ProductModeSwitches savedPricingMode;                    // 20433
    uint8_t linkPanelButtonLayout;                           // 20437
    uint8_t priceStylesInMergeMode;                          // 20438 (text merge: price styles outside pricing mode)
    uint8_t separateTrailingPriceText;                       // 20439 (text merge)
    LEInt32 pdfCropOption;                                   // 20440
    LEInt16 pdfTransparentBackground;                        // 20444 placed PDF pages
    LEInt16 pdfOmitMissingPage;                              // 20446
    uint8_t trimFieldSpaces;                                 // 20448
    DisplaySwitches display;                                 // 20449
    uint8_t layerTableEnabled;                               // 20452 runs build the spread-layer table
    uint8_t layerTableInAssetRuns;                           // 20453 page rules evaluated in asset runs too
    uint8_t keepExistingRules;                               // 20454 the data-source set-up alert's check box
    uint8_t reserved20455;
    CompanionSwitches companions;                            // 20456 (full reset only)
    SessionSwitches session;                                 // 20464 (full reset only)
    LEInt16 sessionSetting;                                  // 20468 (full reset only) cleared at start-up
    uint8_t firstBatchReportSwitch;                          // 20470
    uint8_t keepNoMatchStatus;                               // 20471 (text merge: the no-match text is no data)
    LEInt16 reportSetting;                                   // 20472
    LEInt16 runWalkScope;                                    // 20474 a check box kept as 0 or 1, read by the merge runs
    LEInt16 variableLinkReportScope;                         // 20476
    uint8_t batchUsesDocumentDefinition;                     // 20478
    uint8_t batchDefinitionName[64];                         // 20479
    uint8_t reserved20543[2];
    LayerSwitches layers;                                    // 20545
    uint8_t reserved20547;
    LEInt16 processTarget;                                   // 20548 a process-document target, 0 to 3
    uint8_t secondBatchReportSwitch;                         // 20550
    uint8_t reserved20551;
    LEInt16 reportFormat;                                    // 20552 1 placeholder list, 2 merged data, 3 charted
    uint8_t reportColumns[12];                               // 20554 by ReportColumnSwitch
    LEInt16 reportSortOrder;                                 // 20566 1 to 13, 1 the order of processing
    uint8_t reportWholeValueTexts;                           // 20568 file references are not cut to their last part
    uint8_t reportFileType[8];                               // 20569
    uint8_t reportUnassignedKeys;                            // 20577 write the unassigned-keys section
    uint8_t reserved20578;
    uint8_t reportListWithoutColumns;                        // 20579 list the entries when no column is on
    uint8_t reportUpperCase;                                 // 20580 the report's keys and the merged data's field
                                                             //       cells in upper case (a-z only)
    uint8_t reportByteOrderMark;                             // 20581 reports start with a UTF-8 byte order mark
    uint8_t layerTableSecondSwitch;                          // 20582 the spread-layer table's second switch
    ReportMatchSwitches reportMatch;                         // 20583
    uint8_t reserved20585;
    LEInt16 reportSettings[4];                               // 20586
    ReportExportSwitches reportExport;                       // 20594
    ReportValueSwitches reportValues;                        // 20600
    LEInt16 sharedFieldValues;                               // 20602 several values of a shared field: 1 never join,
                                                             //       3 always, else those of the first's document
    uint8_t reportSeparatorSet;                              // 20604 a join separator was entered
    uint8_t reportFieldNumberInEmptyCells;                   // 20605
    uint8_t reportJoinSeparator[256];                        // 20606 length-prefixed
    BatchSwitches batch;                                     // 20862
    uint8_t batchSuffix[8];                                  // 20864 at most 7 characters
    uint8_t batchRunOption;                                  // 20872
    uint8_t reserved20873;
    MergePassSettings mergePasses;                           // 20874
    uint8_t reserved20880;
    uint8_t keyKeepDigitsOnly;                               // 20881
    uint8_t keyKeepLettersOnly;                              // 20882
    uint8_t keyTextOptionsOn;                                // 20883
    LEInt16 keyPrefixMode;                                   // 20884
    uint8_t keyPrefix[256];                                  // 20886
    LEInt16 keySuffixMode;                                   // 21142
    uint8_t keySuffix[256];                                  // 21144
    uint8_t trimLeadingDollar;                               // 21400 (pricing) with companion bytes 0 and 1
    uint8_t reserved21401;
    LEInt16 numericKeyTrimming;                              // 21402 2 leading, 3 trailing, 4 both
    LEInt32 linkPanelColumnCount;                            // 21404
    LEInt16 auxKeyCollectionMode;                            // 21408
    uint8_t reserved21410[2];
    LEInt16 sequenceOperation;                               // 21412
    uint8_t skipSingleCellRows;                              // 21414 when applying a sequence
    uint8_t reserved21415;
    PlaceholderSearchReplaceSettings placeholderSearchReplace;// 21416
    uint8_t reserved22071[22248 - 22071];
    uint8_t reserved22248[3];                                // 22248 (1, 1, 1) kept with its default
    uint8_t reserved22251[23284 - 22251];
    uint8_t fileExtension[64];                               // 23284
    LEInt16 linkPanelKeyChoice;                              // 23348 M1 or aux keys
    LEInt16 assignPhNotesMode;                               // 23350 1 note 1, 2 aux keys
    uint8_t linkPanelExpanded;                               // 23352 (merge mode)
    uint8_t reserved23353[3];
    LEInt32 linkPanelSize;                                   // 23356 (16.16 fixed point)
    SearchKeySwitches searchKey;                             // 23360
    uint8_t firstRecordHoldsFieldNames;                      // 23362
    uint8_t mergeDialogSwitch;                               // 23363
    LEInt32 mergeResultsCode;                                // 23364 the job type of the next run, a MergeResultsCode
    LEInt32 mergeDialogSetting;                              // 23368
    uint8_t reserved23372[2];                                // 23372 (0, 1) kept with its default
    uint8_t reserved23374[2];
    uint8_t restoreRecordRange;                              // 23376 the merge dialog opens on the saved range
    uint8_t preflightRangeAsText;                            // 23377
    uint8_t reserved23378[2];
    LEInt32 rangeFirst;                                      // 23380 0 and 0: all records
    LEInt32 rangeLast;                                       // 23384
    LEInt32 stepCount;                                       // 23388 N of step by N records
    uint8_t preflightRangeText[256];                         // 23392
    LEInt32 jobOutputSetting;                                // 23648 (with 23652) kept as defaulted
    uint8_t reserved23652[2];                                // 23652 (0, 1) kept with its default
    uint8_t copiesSwitch;                                    // 23654
    uint8_t copiesName[64];                                  // 23655
    uint8_t jobNameSwitch;                                   // 23719
    uint8_t jobNameName[64];                                 // 23720
    uint8_t copyFitSwitch;                                   // 23784
    uint8_t copyFitName[64];                                 // 23785
    uint8_t reserved23849[3];
    LEInt32 selectedOutputKind;                              // 23852
    LEInt32 currentJobOutputKind;                            // 23856
    OutputDriverEntry outputDrivers[kOutputDriverCount];     // 23860
    uint8_t reserved24700[25360 - 24700];
    uint8_t documentSwitch;                                  // 25360 (to 25387) kept as defaulted
    uint8_t documentSwitchPair[2];                           // 25361
    uint8_t reserved25363;
    LEInt32 documentLimit;                                   // 25364
    uint8_t reserved25368[4];                                // 25368 (1, 0, 1, 0) kept with its default
    uint8_t reserved25372[2];
    uint8_t documentOptionValues[4];                         // 25374
    uint8_t documentOptionCount;                             // 25378
    uint8_t reserved25379[5];
    LEInt32 documentOptionSetting;                           // 25384
    uint8_t reserved25388[25516 - 25388];
    uint8_t defaultName[256];                                // 25516
    uint8_t reserved25772[25836 - 25772];
    DataPreviewSwitches dataPreview;                         // 25836
    uint8_t reserved25838[6];
    SequenceModes sequenceModes;                             // 25844
    uint8_t reserved25850[2];
    SequenceNumbers sequenceNumbers;                         // 25852
    SequenceSwitches sequence;                               // 25864
    uint8_t reserved25867;
    SavedRecordRange savedRecordRanges[10];                  // 25868
    uint8_t jobStartText[256];                               // 26108 the custom range text (SetCustomRangeText)
    uint8_t reserved26364[27144 - 26364];
    CurrentJobValues currentJob;                             // 27144
    NumberingTexts numbering;                                // 27156
    LEInt32 numberingWidth;                                  // 27412
    uint8_t keywordLinkFillCharacter;                        // 27416
    uint8_t reserved27417[3];
    LabelSortSheet labelSort;                                // 27420
    LEInt16 labelSortSpreadBlanks;                           // 27432
    LEInt16 labelSortReverse;                                // 27434
    LEInt16 labelSortFlag;                                   // 27436 1 when the merge method is label sort
    LEInt16 labelSortKept;                                   // 27438 the label sort block's last int16, kept as is
    // Record duplication (the record duplication dialog's block): whether a run asks for it, the copies source
    // last chosen (0 none, 1 a fixed number, 2 or more a variable link), the fixed number last entered and the
    // link's name (UTF-8, zero-terminated; the slot ends where the preflight clone byte at 27707 begins, so a
    // name is kept to 254 bytes).
    uint8_t recordDuplicationOn;                             // 27440
    uint8_t reserved27441[3];
    LEInt32 duplicationSource;                               // 27444
    LEInt32 duplicationCopies;                               // 27448
    char duplicationLinkName[27707 - 27452];                 // 27452
    uint8_t shareClonesOfEqualPlacements;                    // 27707
    AttrRuleDefaults variableTableRuleDefaults;              // 27708 the variable-table rule dialog's defaults
    AttrRuleDefaults actionFrameRuleDefaults;                // 29772 the action-frame rule dialog's defaults
    uint8_t tailSwitch;                                      // 31836 cleared when the defaults replace the file
    uint8_t reserved31837[3];
    LEInt32 tailSecondValue;                                 // 31840
    LEInt32 reserved31844;                                   // 31844
};

static_assert(sizeof(MergePrefsRecord) == kMergePrefsRecordSize);
static_assert(alignof(MergePrefsRecord) == 1);

// The offsets of every named field are the offsets in the file.
#define MERGE_PREFS_OFFSET(field, offset) static_assert(offsetof(MergePrefsRecord, field) == (offset), #field)
MERGE_PREFS_OFFSET(header.pluginName, 0);
MERGE_PREFS_OFFSET(header.version, 32);
MERGE_PREFS_OFFSET(reserved36, 36);
MERGE_PREFS_OFFSET(textMarkers, 40);
MERGE_PREFS_OFFSET(pictureMarkers, 1582);
MERGE_PREFS_OFFSET(pictureMergeSwitch, 3124);
MERGE_PREFS_OFFSET(copyFitDuringOutput, 3125);
MERGE_PREFS_OFFSET(copyFitSettingsIndex, 3126);
MERGE_PREFS_OFFSET(reportMissingDefinition, 3128);
MERGE_PREFS_OFFSET(useDocumentDefinition, 3129);
MERGE_PREFS_OFFSET(linkPanelSwitch, 3130);
MERGE_PREFS_OFFSET(confirmPlaceholderReplace, 3131);
MERGE_PREFS_OFFSET(pricingKeptOption, 3132);
MERGE_PREFS_OFFSET(trimPlaceholderKeys, 3133);
MERGE_PREFS_OFFSET(generalSwitch, 3134);
MERGE_PREFS_OFFSET(notesFieldCount, 3136);
MERGE_PREFS_OFFSET(editButtonsEnabled, 3138);
MERGE_PREFS_OFFSET(verifyDefinitionAgainstData, 3139);
MERGE_PREFS_OFFSET(dataTagAdornments, 3140);
MERGE_PREFS_OFFSET(prefixSuffixWithStyleRecord, 3141);
MERGE_PREFS_OFFSET(showMergeProgress, 3142);
MERGE_PREFS_OFFSET(askProcessDocumentTarget, 3143);
MERGE_PREFS_OFFSET(framesFirst, 3144);
MERGE_PREFS_OFFSET(secondGeneralSwitch, 3145);
MERGE_PREFS_OFFSET(buildRecordNumberSection, 3146);
MERGE_PREFS_OFFSET(pricingPrefsSwitch, 3147);
MERGE_PREFS_OFFSET(mainPrefsDropDownChoice, 3148);
MERGE_PREFS_OFFSET(askMissingFileOncePerRun, 3150);
MERGE_PREFS_OFFSET(linkPanelOption, 3151);
MERGE_PREFS_OFFSET(reportList, 3152);
MERGE_PREFS_OFFSET(reportList.keptOption, 3152);
MERGE_PREFS_OFFSET(skipOffPageItems, 3156);
MERGE_PREFS_OFFSET(textMergeSwitch, 3158);
MERGE_PREFS_OFFSET(dataTagAdornmentSwitch, 3159);
MERGE_PREFS_OFFSET(storeDDFTextInDocument, 3160);
MERGE_PREFS_OFFSET(placeholderNoneString, 3162);
MERGE_PREFS_OFFSET(variableLinkNoneString, 3226);
MERGE_PREFS_OFFSET(fieldNameNoneString, 3298);
MERGE_PREFS_OFFSET(keptSetting, 3946);
MERGE_PREFS_OFFSET(quickSetupNoDataChoice, 4206);
MERGE_PREFS_OFFSET(quickSetupString, 4208);
MERGE_PREFS_OFFSET(quickSetupDeleteLineChoice, 4272);
MERGE_PREFS_OFFSET(settingsGroupSwitch, 6076);
MERGE_PREFS_OFFSET(settingsGroupSize, 6078);
MERGE_PREFS_OFFSET(settingsGroupChoice, 6150);
MERGE_PREFS_OFFSET(settingsGroupText, 6152);
MERGE_PREFS_OFFSET(secondSettingsGroupValue, 6476);
MERGE_PREFS_OFFSET(secondSettingsGroupChoice, 6480);
MERGE_PREFS_OFFSET(keptSwitch, 7724);
MERGE_PREFS_OFFSET(verifyDataFile, 9425);
MERGE_PREFS_OFFSET(keptOption, 9426);
MERGE_PREFS_OFFSET(linkAndRun, 9430);
MERGE_PREFS_OFFSET(linkAndRun.proofLinks, 9430);
MERGE_PREFS_OFFSET(linkAndRun.assignOnListClick, 9431);
MERGE_PREFS_OFFSET(linkAndRun.reportMissingPictures, 9433);
MERGE_PREFS_OFFSET(linkAndRun.pageSetNumbering, 9434);
MERGE_PREFS_OFFSET(mergeMethod, 9436);
MERGE_PREFS_OFFSET(outputExtensions, 9440);
MERGE_PREFS_OFFSET(outputNamingOn, 9560);
MERGE_PREFS_OFFSET(outputNamingSetting, 9562);
MERGE_PREFS_OFFSET(outputNamingString, 9564);
MERGE_PREFS_OFFSET(outputNamingNumberReportedAsZero, 9568);
MERGE_PREFS_OFFSET(outputNamingNumber, 9572);
MERGE_PREFS_OFFSET(outputRun, 9576);
MERGE_PREFS_OFFSET(outputRun.noLayoutWindow, 9576);
MERGE_PREFS_OFFSET(outputRun.preprocessOnce, 9577);
MERGE_PREFS_OFFSET(outputRun.consecutiveNumbering, 9578);
MERGE_PREFS_OFFSET(outputRun.showProgress, 9579);
MERGE_PREFS_OFFSET(outputRun.skipFlaggedPageSets, 9580);
MERGE_PREFS_OFFSET(outputRun.showSecondProgress, 9582);
MERGE_PREFS_OFFSET(outputRun.copyDocumentFonts, 9583);
MERGE_PREFS_OFFSET(passRecordCountWithOutputRun, 9584);
MERGE_PREFS_OFFSET(outputRunRecordCount, 9588);
MERGE_PREFS_OFFSET(oversetHandling, 9592);
MERGE_PREFS_OFFSET(missingPictureHandling, 9594);
MERGE_PREFS_OFFSET(errorHandling, 9596);
MERGE_PREFS_OFFSET(errorHandling.dialogOption, 9596);
MERGE_PREFS_OFFSET(errorHandling.requestOption, 9597);
MERGE_PREFS_OFFSET(outputMarkerString, 9598);
MERGE_PREFS_OFFSET(errorHandlingSetting, 9602);
MERGE_PREFS_OFFSET(searchIn, 9604);
MERGE_PREFS_OFFSET(searchIn.dataFileFolder, 9604);
MERGE_PREFS_OFFSET(searchIn.documentFolder, 9605);
MERGE_PREFS_OFFSET(searchIn.folderList, 9606);
MERGE_PREFS_OFFSET(searchIn.subfolders, 9607);
MERGE_PREFS_OFFSET(searchPaths, 9608);
MERGE_PREFS_OFFSET(rulesRequestSwitch, 19853);
MERGE_PREFS_OFFSET(applyRulesToLinkValues, 19854);
MERGE_PREFS_OFFSET(merge, 19855);
MERGE_PREFS_OFFSET(merge.fillWarning, 19855);
MERGE_PREFS_OFFSET(merge.reportedOption, 19856);
MERGE_PREFS_OFFSET(merge.noDataForBlankRecords, 19857);
MERGE_PREFS_OFFSET(keptMainSwitch, 19880);
MERGE_PREFS_OFFSET(documentWalk, 19881);
MERGE_PREFS_OFFSET(documentWalk.walkPlacedItems, 19881);
MERGE_PREFS_OFFSET(documentWalk.groupedPictureImport, 19882);
MERGE_PREFS_OFFSET(documentWalk.mergeGroupedPictureLinks, 19883);
MERGE_PREFS_OFFSET(documentWalk.previewTagFileText, 19884);
MERGE_PREFS_OFFSET(missingFileQuestionSwitch, 19885);
MERGE_PREFS_OFFSET(previewWindowX, 19888);
MERGE_PREFS_OFFSET(previewWindowY, 19892);
MERGE_PREFS_OFFSET(mostIndexFilesKept, 19896);
MERGE_PREFS_OFFSET(encodingSniffByteCount, 19900);
MERGE_PREFS_OFFSET(dataFileEngineSetting, 19904);
MERGE_PREFS_OFFSET(savedProductMode, 19908);
MERGE_PREFS_OFFSET(dataSourceSwitch, 19910);
MERGE_PREFS_OFFSET(dataSourceSetting, 20166);
MERGE_PREFS_OFFSET(secondDataSourceSwitch, 20168);
MERGE_PREFS_OFFSET(secondDataSourceSetting, 20424);
MERGE_PREFS_OFFSET(keyChange, 20426);
MERGE_PREFS_OFFSET(keyChange.reportedOption, 20426);
MERGE_PREFS_OFFSET(keyChange.proofAfterChange, 20427);
MERGE_PREFS_OFFSET(oversetReportOn, 20428);
MERGE_PREFS_OFFSET(savedMergeMode, 20429);
MERGE_PREFS_OFFSET(savedPricingMode, 20433);
MERGE_PREFS_OFFSET(linkPanelButtonLayout, 20437);
MERGE_PREFS_OFFSET(pdfCropOption, 20440);
MERGE_PREFS_OFFSET(pdfTransparentBackground, 20444);
MERGE_PREFS_OFFSET(pdfOmitMissingPage, 20446);
MERGE_PREFS_OFFSET(trimFieldSpaces, 20448);
MERGE_PREFS_OFFSET(display, 20449);
MERGE_PREFS_OFFSET(display.tagEndMarks, 20449);
MERGE_PREFS_OFFSET(display.dataTags, 20450);
MERGE_PREFS_OFFSET(display.fieldListsByNumber, 20451);
MERGE_PREFS_OFFSET(layerTableEnabled, 20452);
MERGE_PREFS_OFFSET(layerTableInAssetRuns, 20453);
MERGE_PREFS_OFFSET(keepExistingRules, 20454);
MERGE_PREFS_OFFSET(priceStylesInMergeMode, 20438);
MERGE_PREFS_OFFSET(separateTrailingPriceText, 20439);
MERGE_PREFS_OFFSET(keepNoMatchStatus, 20471);
MERGE_PREFS_OFFSET(companions, 20456);
MERGE_PREFS_OFFSET(companions.trimDollarFirst, 20456);
MERGE_PREFS_OFFSET(companions.trimDollarSecond, 20457);
MERGE_PREFS_OFFSET(companions.reserved20459, 20459);
MERGE_PREFS_OFFSET(companions.fitPluginPresent, 20460);
MERGE_PREFS_OFFSET(companions.exportCompanionPresent, 20461);
MERGE_PREFS_OFFSET(companions.fieldMatchCompanionPresent, 20462);
MERGE_PREFS_OFFSET(session, 20464);
MERGE_PREFS_OFFSET(session.reserved20465, 20465);
MERGE_PREFS_OFFSET(session.reserved20466, 20466);
MERGE_PREFS_OFFSET(sessionSetting, 20468);
MERGE_PREFS_OFFSET(firstBatchReportSwitch, 20470);
MERGE_PREFS_OFFSET(reportSetting, 20472);
MERGE_PREFS_OFFSET(runWalkScope, 20474);
MERGE_PREFS_OFFSET(variableLinkReportScope, 20476);
MERGE_PREFS_OFFSET(batchUsesDocumentDefinition, 20478);
MERGE_PREFS_OFFSET(batchDefinitionName, 20479);
MERGE_PREFS_OFFSET(layers, 20545);
MERGE_PREFS_OFFSET(layers.skipHiddenLayers, 20546);
MERGE_PREFS_OFFSET(processTarget, 20548);
MERGE_PREFS_OFFSET(secondBatchReportSwitch, 20550);
MERGE_PREFS_OFFSET(reportFormat, 20552);
MERGE_PREFS_OFFSET(reportColumns, 20554);
MERGE_PREFS_OFFSET(reportSortOrder, 20566);
MERGE_PREFS_OFFSET(reportWholeValueTexts, 20568);
MERGE_PREFS_OFFSET(reportFileType, 20569);
MERGE_PREFS_OFFSET(reportUnassignedKeys, 20577);
MERGE_PREFS_OFFSET(reserved20578, 20578);
MERGE_PREFS_OFFSET(reportListWithoutColumns, 20579);
MERGE_PREFS_OFFSET(reportUpperCase, 20580);
MERGE_PREFS_OFFSET(reportByteOrderMark, 20581);
MERGE_PREFS_OFFSET(layerTableSecondSwitch, 20582);
MERGE_PREFS_OFFSET(reportMatch, 20583);
MERGE_PREFS_OFFSET(reportMatch.keptOption, 20583);
MERGE_PREFS_OFFSET(reportMatch.prefixMatchesFieldDataOnly, 20584);
MERGE_PREFS_OFFSET(reportSettings, 20586);
MERGE_PREFS_OFFSET(reportExport, 20594);
MERGE_PREFS_OFFSET(reportExport.keptOption20594, 20594);
MERGE_PREFS_OFFSET(reportExport.keptOption20595, 20595);
MERGE_PREFS_OFFSET(reportExport.keptOption20596, 20596);
MERGE_PREFS_OFFSET(reportExport.keptOption20598, 20598);
MERGE_PREFS_OFFSET(reportExport.matchFieldData, 20599);
MERGE_PREFS_OFFSET(reportValues, 20600);
MERGE_PREFS_OFFSET(reportValues.includeLockedLinks, 20600);
MERGE_PREFS_OFFSET(reportValues.matchAuxKeys, 20601);
MERGE_PREFS_OFFSET(sharedFieldValues, 20602);
MERGE_PREFS_OFFSET(reportSeparatorSet, 20604);
MERGE_PREFS_OFFSET(reportFieldNumberInEmptyCells, 20605);
MERGE_PREFS_OFFSET(reportJoinSeparator, 20606);
MERGE_PREFS_OFFSET(batch, 20862);
MERGE_PREFS_OFFSET(batch.runInProgress, 20862);
MERGE_PREFS_OFFSET(batch.addNameSuffix, 20863);
MERGE_PREFS_OFFSET(batchSuffix, 20864);
MERGE_PREFS_OFFSET(batchRunOption, 20872);
MERGE_PREFS_OFFSET(mergePasses, 20874);
MERGE_PREFS_OFFSET(mergePasses.batchAlertMissingDefinition, 20876);
MERGE_PREFS_OFFSET(mergePasses.batchReportOption, 20878);
MERGE_PREFS_OFFSET(keyKeepDigitsOnly, 20881);
MERGE_PREFS_OFFSET(keyKeepLettersOnly, 20882);
MERGE_PREFS_OFFSET(keyTextOptionsOn, 20883);
MERGE_PREFS_OFFSET(keyPrefixMode, 20884);
MERGE_PREFS_OFFSET(keyPrefix, 20886);
MERGE_PREFS_OFFSET(keySuffixMode, 21142);
MERGE_PREFS_OFFSET(keySuffix, 21144);
MERGE_PREFS_OFFSET(trimLeadingDollar, 21400);
MERGE_PREFS_OFFSET(numericKeyTrimming, 21402);
MERGE_PREFS_OFFSET(linkPanelColumnCount, 21404);
MERGE_PREFS_OFFSET(auxKeyCollectionMode, 21408);
MERGE_PREFS_OFFSET(sequenceOperation, 21412);
MERGE_PREFS_OFFSET(skipSingleCellRows, 21414);
MERGE_PREFS_OFFSET(placeholderSearchReplace, 21416);
MERGE_PREFS_OFFSET(placeholderSearchReplace.keyNameOperation, 21482);
MERGE_PREFS_OFFSET(placeholderSearchReplace.removeEmptiedNames, 21484);
MERGE_PREFS_OFFSET(placeholderSearchReplace.keyNameOperand, 21485);
MERGE_PREFS_OFFSET(placeholderSearchReplace.additionalKeyNames, 21549);
MERGE_PREFS_OFFSET(placeholderSearchReplace.additionalKeyNamesOperation, 21614);
MERGE_PREFS_OFFSET(placeholderSearchReplace.additionalKeyNamesOperand, 21617);
MERGE_PREFS_OFFSET(placeholderSearchReplace.matchCase, 21681);
MERGE_PREFS_OFFSET(placeholderSearchReplace.variableLinkName, 21682);
MERGE_PREFS_OFFSET(placeholderSearchReplace.variableLinkNameReplacement, 21747);
MERGE_PREFS_OFFSET(placeholderSearchReplace.searchCriteriaName, 21811);
MERGE_PREFS_OFFSET(placeholderSearchReplace.searchCriteriaNameReplacement, 21876);
MERGE_PREFS_OFFSET(placeholderSearchReplace.styleRecordName, 21940);
MERGE_PREFS_OFFSET(placeholderSearchReplace.styleRecordNameReplacement, 22005);
MERGE_PREFS_OFFSET(reserved22248, 22248);
MERGE_PREFS_OFFSET(fileExtension, 23284);
MERGE_PREFS_OFFSET(linkPanelKeyChoice, 23348);
MERGE_PREFS_OFFSET(assignPhNotesMode, 23350);
MERGE_PREFS_OFFSET(linkPanelExpanded, 23352);
MERGE_PREFS_OFFSET(linkPanelSize, 23356);
MERGE_PREFS_OFFSET(searchKey, 23360);
MERGE_PREFS_OFFSET(searchKey.askForSearchKey, 23360);
MERGE_PREFS_OFFSET(firstRecordHoldsFieldNames, 23362);
MERGE_PREFS_OFFSET(mergeDialogSwitch, 23363);
MERGE_PREFS_OFFSET(mergeResultsCode, 23364);
MERGE_PREFS_OFFSET(mergeDialogSetting, 23368);
MERGE_PREFS_OFFSET(reserved23372, 23372);
MERGE_PREFS_OFFSET(restoreRecordRange, 23376);
MERGE_PREFS_OFFSET(preflightRangeAsText, 23377);
MERGE_PREFS_OFFSET(rangeFirst, 23380);
MERGE_PREFS_OFFSET(rangeLast, 23384);
MERGE_PREFS_OFFSET(stepCount, 23388);
MERGE_PREFS_OFFSET(preflightRangeText, 23392);
MERGE_PREFS_OFFSET(jobOutputSetting, 23648);
MERGE_PREFS_OFFSET(reserved23652, 23652);
MERGE_PREFS_OFFSET(copiesSwitch, 23654);
MERGE_PREFS_OFFSET(copiesName, 23655);
MERGE_PREFS_OFFSET(jobNameSwitch, 23719);
MERGE_PREFS_OFFSET(jobNameName, 23720);
MERGE_PREFS_OFFSET(copyFitSwitch, 23784);
MERGE_PREFS_OFFSET(copyFitName, 23785);
MERGE_PREFS_OFFSET(selectedOutputKind, 23852);
MERGE_PREFS_OFFSET(currentJobOutputKind, 23856);
MERGE_PREFS_OFFSET(outputDrivers, 23860);
MERGE_PREFS_OFFSET(documentSwitch, 25360);
MERGE_PREFS_OFFSET(documentSwitchPair, 25361);
MERGE_PREFS_OFFSET(documentLimit, 25364);
MERGE_PREFS_OFFSET(reserved25368, 25368);
MERGE_PREFS_OFFSET(documentOptionValues, 25374);
MERGE_PREFS_OFFSET(documentOptionCount, 25378);
MERGE_PREFS_OFFSET(documentOptionSetting, 25384);
MERGE_PREFS_OFFSET(defaultName, 25516);
MERGE_PREFS_OFFSET(dataPreview, 25836);
MERGE_PREFS_OFFSET(dataPreview.updateOnMove, 25836);
MERGE_PREFS_OFFSET(dataPreview.oversetCheck, 25837);
MERGE_PREFS_OFFSET(sequenceModes, 25844);
MERGE_PREFS_OFFSET(sequenceModes.itemFilter, 25846);
MERGE_PREFS_OFFSET(sequenceModes.scope, 25848);
MERGE_PREFS_OFFSET(sequenceNumbers, 25852);
MERGE_PREFS_OFFSET(sequenceNumbers.increment, 25856);
MERGE_PREFS_OFFSET(sequenceNumbers.gridSize, 25860);
MERGE_PREFS_OFFSET(sequence, 25864);
MERGE_PREFS_OFFSET(sequence.proofEachItem, 25864);
MERGE_PREFS_OFFSET(sequence.restartEachPage, 25865);
MERGE_PREFS_OFFSET(sequence.keepGroupsWhole, 25866);
MERGE_PREFS_OFFSET(savedRecordRanges, 25868);
MERGE_PREFS_OFFSET(jobStartText, 26108);
MERGE_PREFS_OFFSET(currentJob, 27144);
MERGE_PREFS_OFFSET(currentJob.skipFirstRecord, 27148);
MERGE_PREFS_OFFSET(currentJob.mergeMethod, 27152);
MERGE_PREFS_OFFSET(numbering, 27156);
MERGE_PREFS_OFFSET(numbering.end, 27220);
MERGE_PREFS_OFFSET(numbering.prefix, 27284);
MERGE_PREFS_OFFSET(numbering.suffix, 27348);
MERGE_PREFS_OFFSET(numberingWidth, 27412);
MERGE_PREFS_OFFSET(keywordLinkFillCharacter, 27416);
MERGE_PREFS_OFFSET(labelSort, 27420);
MERGE_PREFS_OFFSET(labelSort.rows, 27424);
MERGE_PREFS_OFFSET(labelSort.sequence, 27428);
MERGE_PREFS_OFFSET(labelSortSpreadBlanks, 27432);
MERGE_PREFS_OFFSET(labelSortReverse, 27434);
MERGE_PREFS_OFFSET(labelSortFlag, 27436);
MERGE_PREFS_OFFSET(labelSortKept, 27438);
MERGE_PREFS_OFFSET(recordDuplicationOn, 27440);
MERGE_PREFS_OFFSET(duplicationSource, 27444);
MERGE_PREFS_OFFSET(duplicationCopies, 27448);
MERGE_PREFS_OFFSET(duplicationLinkName, 27452);
MERGE_PREFS_OFFSET(shareClonesOfEqualPlacements, 27707);
MERGE_PREFS_OFFSET(variableTableRuleDefaults, 27708);
MERGE_PREFS_OFFSET(variableTableRuleDefaults.criterion.kind, 27708);
MERGE_PREFS_OFFSET(variableTableRuleDefaults.criterion.text, 27712);
MERGE_PREFS_OFFSET(variableTableRuleDefaults.criterion.context, 28736);
MERGE_PREFS_OFFSET(variableTableRuleDefaults.action.kind, 28740);
MERGE_PREFS_OFFSET(variableTableRuleDefaults.action.text, 28744);
MERGE_PREFS_OFFSET(variableTableRuleDefaults.action.context, 29768);
MERGE_PREFS_OFFSET(actionFrameRuleDefaults, 29772);
MERGE_PREFS_OFFSET(actionFrameRuleDefaults.criterion.kind, 29772);
MERGE_PREFS_OFFSET(actionFrameRuleDefaults.criterion.text, 29776);
MERGE_PREFS_OFFSET(actionFrameRuleDefaults.criterion.context, 30800);
MERGE_PREFS_OFFSET(actionFrameRuleDefaults.action.kind, 30804);
MERGE_PREFS_OFFSET(actionFrameRuleDefaults.action.text, 30808);
MERGE_PREFS_OFFSET(actionFrameRuleDefaults.action.context, 31832);
MERGE_PREFS_OFFSET(tailSwitch, 31836);
MERGE_PREFS_OFFSET(tailSecondValue, 31840);
MERGE_PREFS_OFFSET(reserved31844, 31844);
#undef MERGE_PREFS_OFFSET

// ---- Typed fields of the record

// How a run draws its record sets from the record range (int32 at 9436; MergeMethod.h).
inline MergeMethod GetMergeMethod(const MergePrefsRecord& record)
{
    return static_cast<MergeMethod>(record.mergeMethod.Get());
}
inline void SetMergeMethod(MergePrefsRecord& record, MergeMethod method)
{
    record.mergeMethod.Set(static_cast<int32_t>(method));
}

// Which passes a merge and the variable-link report run (int16 at 20476): the text pass and the frame pass (in
// the order framesFirst says), or only one of them.
enum class PassOrder : int16_t {
    kTextAndFrames = 0,
    kTextOnly = 1,
    kFramesOnly = 2,
};
// The stored number is kept as it is: any number other than 1 and 2 runs both passes, as before.
inline PassOrder GetPassOrder(const MergePrefsRecord& record)
{
    return static_cast<PassOrder>(record.variableLinkReportScope.Get());
}
inline void SetPassOrder(MergePrefsRecord& record, PassOrder order)
{
    record.variableLinkReportScope.Set(static_cast<int16_t>(order));
}

// The job type of the next run (int32 at 23364), kept as it was stored (MergeResultFromNumber).
inline MergeResult GetMergeResult(const MergePrefsRecord& record)
{
    return MergeResultFromNumber(record.mergeResultsCode.Get());
}
inline void SetMergeResult(MergePrefsRecord& record, MergeResult result)
{
    record.mergeResultsCode.Set(MergeResultNumber(result));
}

// ---- The session's record

// The plug-in's preferences for the session: the record (all zero until start-up reads it) and the product
// mode whose defaults a reset writes. A member of LumenfieldState.
struct MergePrefsState {
    MergePrefsRecord record{};
    ProductMode productMode = ProductMode::kMerge;
    void Reset();
};
MergePrefsState& GetMergePrefsState();
MergePrefsRecord& GetMergePrefs();

// The warning of a preferences file that is not this plug-in's record of this version.
constexpr const char* kMergePrefsMismatchKey = "0x1B9B00kORVSErrStr201Key";
// The warning of a field out of its range (^0 the field, ^1 the value found, ^2 the default used instead).
constexpr const char* kMergePrefsValueOutOfRangeKey = "0x1B9B00kORVSPrefsValueOutOfRangeKey";
// The status of an extension lookup for an output kind without an entry.
constexpr int32_t kOutputExtensionNotFoundCode = 59500;

// What ResetMergePrefsToDefaults keeps.
enum class PrefsReset : int16_t {
    kAll = 0,              // nothing: clear the whole record, then write every default
    kRestoreDefaults = 1,  // the restore-defaults button: rewrite the defaulted fields only
};

// Writes the header and every default into the record. With PrefsReset::kAll the record is cleared first and the
// fields that only a full reset touches are set too (the switches from 20456 to 20469, the selected output kind
// and the output driver table); with kRestoreDefaults those and every range without a default keep their
// values. Defaults that differ by product mode follow productMode.
void ResetMergePrefsToDefaults(MergePrefsRecord& record, PrefsReset keep, ProductMode productMode);
// The same on the session's record, for the session's product mode.
void ResetMergePrefsToDefaults(PrefsReset keep);

// True when the record names this plug-in (byte comparison of the length-prefixed name) and this version.
bool IsMergePrefsRecordCurrent(const MergePrefsRecord& record);

// The preferences file: "Lumenfield.prf" in the maker folder's "Config" folder. Computing it creates the
// maker folder and its "Config" folder when they are missing.
IDFile GetMergePrefsFile();

// Checks the fields the engine takes as counts and sizes (the most index files kept: 1 or more; the bytes read to
// classify a data file: -1 or 1 or more). Each one out of its range is set to its default with the warning
// kMergePrefsValueOutOfRangeKey. Answers whether any was.
bool RepairMergePrefsRanges(MergePrefsRecord& record);
// Reads the session's record from the file. A file that is this plug-in's record of this version is taken as
// it is, but for the fields RepairMergePrefsRanges puts back in range (the file is then written again). Anything else is replaced by the defaults, which are then written: a missing, short or unreadable
// file without a message; a file of another plug-in or another version with the warning kMergePrefsMismatchKey,
// except when its stored version is -1. Answers 0.
int16_t ReadMergePrefs();
// Writes the session's record to the file, replacing it whole (a new file renamed over the old one). A file
// that cannot be written is not reported; the record stays as it is in memory. Answers whether it was written.
bool SaveMergePrefs();

// The output file-name extension of an output kind (length-prefixed, 8-byte buffer): the first of the ten
// entries with that kind. Answers 0, or kOutputExtensionNotFoundCode when no entry has it (the buffer is then
// emptied).
int32_t GetOutputFileExtension(const MergePrefsRecord& record, int32_t outputKind, uint8_t* extension);
// The index of the first output driver entry with that kind, or -1.
int FindOutputDriverEntry(const MergePrefsRecord& record, int32_t outputKind);

// The custom range text a run's range was last given as: zero-terminated UTF-8 from 26108, cut to at most 1,023
// bytes, the rest of its 1,024 bytes zero. The text runs on past jobStartText into the reserved bytes after it; a
// reset clears jobStartText only.
constexpr size_t kCustomRangeTextSize = 1024;
void SetCustomRangeText(MergePrefsRecord& record, std::string_view utf8);
