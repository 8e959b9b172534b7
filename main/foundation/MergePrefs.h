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
// Reading: a file of another plug-in, another version or with a damaged header is replaced by defaults with a
// warning (no warning when the stored version is -1); a missing or unreadable file is replaced without one.
// There is no upgrade of older versions. Writing replaces the file whole: the record goes to a new file in the
// same folder, which is then renamed over the old one, so a failed write leaves the old file as it was.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bytes/LittleEndianFields.h"
#include "host/base/IDFile.h"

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
    LEInt32 outputKind;     // 0: a free entry; kHostPostScriptOutputKind is the host's PostScript output
    LEInt32 driverValue4;   // values registered by the driver
    LEInt16 driverValue8;
    LEInt16 driverValue10;  // 1 for the PostScript entry
    LEInt16 driverValue12;
    uint8_t displayName[64];  // length-prefixed
    uint8_t padding[2];
    LEInt32 moduleCode;  // the module code of the driver plug-in; 0 for the PostScript entry
};
static_assert(sizeof(OutputDriverEntry) == 84);
static_assert(offsetof(OutputDriverEntry, driverValue10) == 10);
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
    uint8_t reserved21484;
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

// The head of each block that its reader owns (from offset 28736).
struct OwnedBlockHead {
    LEInt32 value0;
    LEInt32 value4;
    uint8_t switch8;
};
static_assert(sizeof(OwnedBlockHead) == 9);

// ---- The record. Fields whose meaning belongs to the part of the plug-in that reads them are named by offset.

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
    uint8_t switch3130;                                      // 3130
    uint8_t switch3131;
    uint8_t reserved3132;                                    // 3132
    uint8_t modeSwitch3133;                                  // 3133 (per product mode)
    uint8_t switch3134;                                      // 3134
    uint8_t reserved3135;
    LEInt16 setting3136;                                     // 3136
    uint8_t switch3138;
    uint8_t verifyDefinitionAgainstData;                     // 3139
    uint8_t dataTagAdornments;                               // 3140
    uint8_t prefixSuffixWithStyleRecord;                     // 3141
    uint8_t switch3142;                                      // 3142
    uint8_t switch3143;                                      // 3143
    uint8_t modeSwitch3144;                                  // 3144 (per product mode)
    uint8_t switch3145;                                      // 3145
    uint8_t buildRecordNumberSection;                        // 3146
    uint8_t switch3147;                                      // 3147
    LEInt16 switch3148;
    uint8_t askMissingFileOncePerRun;                        // 3150 (merge mode)
    uint8_t switch3151;                                      // 3151
    uint8_t reportListSwitches[4];                           // 3152
    uint8_t modeSwitch3156;                                  // 3156 (per product mode)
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
    LEInt16 setting3946;                                     // 3946
    uint8_t reserved3948[4206 - 3948];
    LEInt16 quickSetup4206;                                  // 4206
    uint8_t quickSetupString[64];                            // 4208
    LEInt16 quickSetup4272;                                  // 4272
    uint8_t reserved4274[6076 - 4274];
    uint8_t setting6076;                                     // 6076
    uint8_t reserved6077;
    LEInt32 setting6078;                                     // 6078
    uint8_t reserved6082[6150 - 6082];
    LEInt16 setting6150;                                     // 6150
    uint8_t setting6152[256];                                // 6152 (string)
    uint8_t reserved6408[6476 - 6408];
    LEInt32 setting6476;                                     // 6476
    LEInt16 setting6480;                                     // 6480
    uint8_t reserved6482[7724 - 6482];
    uint8_t switch7724;                                      // 7724
    uint8_t reserved7725[9425 - 7725];
    uint8_t switch9425;                                      // 9425 (merge mode)
    uint8_t reserved9426[4];
    uint8_t switches9430[6];                                 // 9430
    LEInt32 setting9436;                                     // 9436
    OutputExtensionEntry outputExtensions[kOutputExtensionCount];  // 9440
    uint8_t switch9560;                                      // 9560
    uint8_t reserved9561;
    LEInt16 outputNamingSetting;                             // 9562
    uint8_t outputNamingString[4];                           // 9564
    uint8_t outputNamingNumberReportedAsZero;                // 9568
    uint8_t reserved9569[3];
    LEInt32 outputNamingNumber;                              // 9572
    uint8_t outputRunSwitches[8];                            // 9576
    uint8_t passRecordCountWithOutputRun;                    // 9584
    uint8_t reserved9585[3];
    LEInt32 outputRunRecordCount;                            // 9588
    LEInt16 outputSetting9592;                               // 9592
    LEInt16 outputSetting9594;
    uint8_t outputSwitches9596[2];                           // 9596
    uint8_t outputMarkerString[4];                           // 9598
    LEInt16 outputSetting9602;                               // 9602
    uint8_t searchPathSwitches[4];                           // 9604
    uint8_t searchPaths[10][1024];                           // 9608
    uint8_t reserved19848[5];
    uint8_t rulesRequestSwitch;                              // 19853
    uint8_t applyRulesToLinkValues;                          // 19854
    uint8_t mergeSwitches19855[3];                           // 19855
    uint8_t reserved19858[19881 - 19858];
    uint8_t documentWalkSwitches[4];                         // 19881
    uint8_t missingFileQuestionSwitch;                       // 19885
    uint8_t reserved19886[2];
    LEInt32 recordRangeSetting19888;                         // 19888
    LEInt32 recordRangeSetting19892;
    LEInt32 mostIndexFilesKept;                              // 19896
    LEInt32 encodingSniffByteCount;                          // 19900 (-1: the whole file)
    LEInt32 dataFileEngineSetting;                           // 19904
    LEInt16 savedProductMode;                                // 19908 (-1: none yet)
    uint8_t setting19910;                                    // 19910
    uint8_t reserved19911[20166 - 19911];
    LEInt16 setting20166;                                    // 20166
    uint8_t setting20168;                                    // 20168
    uint8_t reserved20169[20424 - 20169];
    LEInt16 setting20424;                                    // 20424
    uint8_t switches20426[2];                                // 20426
    uint8_t switch20428;                                     // 20428
    uint8_t mergeModeSwitches[4];                            // 20429 (saved copies of 3129, 3133, 3144, 3156)
    uint8_t pricingModeSwitches[4];                          // 20433
    uint8_t linkPanelButtonLayout;                           // 20437
    uint8_t priceStylesInMergeMode;                          // 20438 (text merge: price styles outside pricing mode)
    uint8_t separateTrailingPriceText;                       // 20439 (text merge)
    LEInt32 pdfCropOption;                                   // 20440
    LEInt16 pdfImportSetting20444;                           // 20444
    LEInt16 pdfImportSetting20446;
    uint8_t trimFieldSpaces;                                 // 20448
    uint8_t switches20449[3];
    uint8_t layerTableEnabled;                               // 20452 runs build the spread-layer table
    uint8_t layerTableInAssetRuns;                           // 20453 page rules evaluated in asset runs too
    uint8_t keepExistingRules;                               // 20454 the data-source set-up alert's check box
    uint8_t reserved20455;
    uint8_t startupSwitches20456[8];                         // 20456
    uint8_t startupSwitches20464[4];                         // 20464
    LEInt16 startupSetting20468;                             // 20468
    uint8_t firstBatchReportSwitch;                          // 20470
    uint8_t keepNoMatchStatus;                               // 20471 (text merge: the no-match text is no data)
    LEInt32 setting20472;                                    // 20472
    LEInt16 variableLinkReportScope;                         // 20476
    uint8_t batchUsesDocumentDefinition;                     // 20478
    uint8_t batchDefinitionName[64];                         // 20479
    uint8_t reserved20543[2];
    uint8_t switches20545[2];                                // 20545
    uint8_t reserved20547;
    LEInt16 setting20548;                                    // 20548
    uint8_t secondBatchReportSwitch;                         // 20550
    uint8_t reserved20551;
    uint8_t mergeReportSwitches[16];                         // 20552
    uint8_t reportSwitch20568;                               // 20568
    uint8_t reportFileType[8];                               // 20569
    uint8_t switch20577;                                     // 20577
    LEInt16 switch20578;
    uint8_t reserved20580;
    uint8_t switch20581;                                     // 20581
    uint8_t reserved20582;
    uint8_t reportSwitches20583[2];                          // 20583
    uint8_t reserved20585;
    LEInt16 reportSettings[4];                               // 20586
    uint8_t reportSwitches20594[6];                          // 20594
    uint8_t reportSwitches20600[4];                          // 20600
    uint8_t reserved20604;
    uint8_t reportSwitch20605;                               // 20605
    uint8_t reserved20606[20862 - 20606];
    uint8_t switches20862[2];                                // 20862
    uint8_t string20864[8];                                  // 20864
    uint8_t switch20872;                                     // 20872
    uint8_t reserved20873;
    LEInt16 mergePassSettings[3];                            // 20874
    uint8_t reserved20880;
    uint8_t keyKeepDigitsOnly;                               // 20881
    uint8_t keyKeepLettersOnly;                              // 20882
    uint8_t keySwitch20883;                                  // 20883
    LEInt16 keyPrefixMode;                                   // 20884
    uint8_t keyPrefix[256];                                  // 20886
    LEInt16 keySuffixMode;                                   // 21142
    uint8_t keySuffix[256];                                  // 21144
    uint8_t switch21400;                                     // 21400
    uint8_t reserved21401;
    LEInt16 setting21402;                                    // 21402
    LEInt32 linkPanelSetting21404;                           // 21404
    LEInt16 tableSequenceSetting21408;                       // 21408
    uint8_t reserved21410[2];
    LEInt16 setting21412;                                    // 21412
    uint8_t switch21414;                                     // 21414
    uint8_t reserved21415;
    PlaceholderSearchReplaceSettings placeholderSearchReplace;  // 21416
    uint8_t reserved22071[22248 - 22071];
    uint8_t switches22248[3];                                // 22248
    uint8_t reserved22251[23284 - 22251];
    uint8_t fileExtension23284[64];                          // 23284
    LEInt16 linkPanelSetting23348;                           // 23348
    LEInt16 placeholderDialogSetting23350;
    uint8_t linkPanelSwitch23352;                            // 23352 (merge mode)
    uint8_t reserved23353[3];
    LEInt32 linkPanelSize;                                   // 23356 (16.16 fixed point)
    uint8_t switches23360[2];                                // 23360
    uint8_t firstRecordHoldsFieldNames;                      // 23362
    uint8_t switch23363;                                     // 23363
    LEInt32 mergeSetting23364;                               // 23364
    LEInt32 setting23368;                                    // 23368
    uint8_t switches23372[2];                                // 23372
    uint8_t reserved23374[2];
    uint8_t setting23376;                                    // 23376
    uint8_t preflightRangeAsText;                            // 23377
    uint8_t reserved23378[2];
    LEInt32 mergeRunSetting23380;                            // 23380
    LEInt32 mergeRunSetting23384;
    LEInt32 mergeRunSetting23388;                            // 23388
    uint8_t preflightRangeText[256];                         // 23392
    LEInt32 setting23648;                                    // 23648
    uint8_t settings23652[2];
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
    uint8_t setting25360;                                    // 25360
    uint8_t settings25361[2];
    uint8_t reserved25363;
    LEInt32 setting25364;                                    // 25364
    uint8_t settings25368[4];                                // 25368
    uint8_t reserved25372[2];
    uint8_t settings25374[4];                                // 25374
    uint8_t setting25378;                                    // 25378
    uint8_t reserved25379[5];
    LEInt32 setting25384;                                    // 25384
    uint8_t reserved25388[25516 - 25388];
    uint8_t defaultName[256];                                // 25516
    uint8_t reserved25772[25836 - 25772];
    uint8_t documentSwitches25836[2];                        // 25836
    uint8_t reserved25838[6];
    LEInt16 documentSettings25844[3];                        // 25844
    uint8_t reserved25850[2];
    LEInt32 documentSettings25852[3];                        // 25852
    uint8_t documentSwitches25864[3];                        // 25864
    uint8_t reserved25867;
    SavedRecordRange savedRecordRanges[10];                  // 25868
    uint8_t jobStartText[256];                               // 26108
    uint8_t reserved26364[27144 - 26364];
    LEInt32 currentJobValues[3];                             // 27144
    uint8_t keywordLinkStrings[4][64];                       // 27156
    LEInt32 keywordLinkSetting27412;                         // 27412
    uint8_t keywordLinkFillCharacter;                        // 27416
    uint8_t reserved27417[3];
    LEInt32 labelSortSettings[3];                            // 27420
    LEInt16 labelSortSetting27432;                           // 27432
    LEInt16 labelSortSetting27434;
    LEInt16 jobSetting27436;                                 // 27436
    uint8_t jobSetting27438;
    uint8_t reserved27439;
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
    LEInt32 block27708;                                      // 27708
    uint8_t block27712;                                      // 27712
    uint8_t block27707Rest[28736 - 27713];
    OwnedBlockHead block28736;                               // 28736
    uint8_t block28736Rest[29768 - 28745];
    OwnedBlockHead block29768;                               // 29768
    uint8_t block29768Rest[30800 - 29777];
    OwnedBlockHead block30800;                               // 30800
    uint8_t block30800Rest[31832 - 30809];
    LEInt32 value31832;                                      // 31832
    uint8_t switch31836;                                     // 31836
    uint8_t reserved31837[3];
    LEInt32 value31840;                                      // 31840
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
MERGE_PREFS_OFFSET(switch3130, 3130);
MERGE_PREFS_OFFSET(switch3131, 3131);
MERGE_PREFS_OFFSET(reserved3132, 3132);
MERGE_PREFS_OFFSET(modeSwitch3133, 3133);
MERGE_PREFS_OFFSET(switch3134, 3134);
MERGE_PREFS_OFFSET(setting3136, 3136);
MERGE_PREFS_OFFSET(switch3138, 3138);
MERGE_PREFS_OFFSET(verifyDefinitionAgainstData, 3139);
MERGE_PREFS_OFFSET(dataTagAdornments, 3140);
MERGE_PREFS_OFFSET(prefixSuffixWithStyleRecord, 3141);
MERGE_PREFS_OFFSET(switch3142, 3142);
MERGE_PREFS_OFFSET(switch3143, 3143);
MERGE_PREFS_OFFSET(modeSwitch3144, 3144);
MERGE_PREFS_OFFSET(switch3145, 3145);
MERGE_PREFS_OFFSET(buildRecordNumberSection, 3146);
MERGE_PREFS_OFFSET(switch3147, 3147);
MERGE_PREFS_OFFSET(switch3148, 3148);
MERGE_PREFS_OFFSET(askMissingFileOncePerRun, 3150);
MERGE_PREFS_OFFSET(switch3151, 3151);
MERGE_PREFS_OFFSET(reportListSwitches, 3152);
MERGE_PREFS_OFFSET(modeSwitch3156, 3156);
MERGE_PREFS_OFFSET(textMergeSwitch, 3158);
MERGE_PREFS_OFFSET(dataTagAdornmentSwitch, 3159);
MERGE_PREFS_OFFSET(storeDDFTextInDocument, 3160);
MERGE_PREFS_OFFSET(placeholderNoneString, 3162);
MERGE_PREFS_OFFSET(variableLinkNoneString, 3226);
MERGE_PREFS_OFFSET(fieldNameNoneString, 3298);
MERGE_PREFS_OFFSET(setting3946, 3946);
MERGE_PREFS_OFFSET(quickSetup4206, 4206);
MERGE_PREFS_OFFSET(quickSetupString, 4208);
MERGE_PREFS_OFFSET(quickSetup4272, 4272);
MERGE_PREFS_OFFSET(setting6076, 6076);
MERGE_PREFS_OFFSET(setting6078, 6078);
MERGE_PREFS_OFFSET(setting6150, 6150);
MERGE_PREFS_OFFSET(setting6152, 6152);
MERGE_PREFS_OFFSET(setting6476, 6476);
MERGE_PREFS_OFFSET(setting6480, 6480);
MERGE_PREFS_OFFSET(switch7724, 7724);
MERGE_PREFS_OFFSET(switch9425, 9425);
MERGE_PREFS_OFFSET(switches9430, 9430);
MERGE_PREFS_OFFSET(setting9436, 9436);
MERGE_PREFS_OFFSET(outputExtensions, 9440);
MERGE_PREFS_OFFSET(switch9560, 9560);
MERGE_PREFS_OFFSET(outputNamingSetting, 9562);
MERGE_PREFS_OFFSET(outputNamingString, 9564);
MERGE_PREFS_OFFSET(outputNamingNumberReportedAsZero, 9568);
MERGE_PREFS_OFFSET(outputNamingNumber, 9572);
MERGE_PREFS_OFFSET(outputRunSwitches, 9576);
MERGE_PREFS_OFFSET(passRecordCountWithOutputRun, 9584);
MERGE_PREFS_OFFSET(outputRunRecordCount, 9588);
MERGE_PREFS_OFFSET(outputSetting9592, 9592);
MERGE_PREFS_OFFSET(outputSetting9594, 9594);
MERGE_PREFS_OFFSET(outputSwitches9596, 9596);
MERGE_PREFS_OFFSET(outputMarkerString, 9598);
MERGE_PREFS_OFFSET(outputSetting9602, 9602);
MERGE_PREFS_OFFSET(searchPathSwitches, 9604);
MERGE_PREFS_OFFSET(searchPaths, 9608);
MERGE_PREFS_OFFSET(rulesRequestSwitch, 19853);
MERGE_PREFS_OFFSET(applyRulesToLinkValues, 19854);
MERGE_PREFS_OFFSET(mergeSwitches19855, 19855);
MERGE_PREFS_OFFSET(documentWalkSwitches, 19881);
MERGE_PREFS_OFFSET(missingFileQuestionSwitch, 19885);
MERGE_PREFS_OFFSET(recordRangeSetting19888, 19888);
MERGE_PREFS_OFFSET(recordRangeSetting19892, 19892);
MERGE_PREFS_OFFSET(mostIndexFilesKept, 19896);
MERGE_PREFS_OFFSET(encodingSniffByteCount, 19900);
MERGE_PREFS_OFFSET(dataFileEngineSetting, 19904);
MERGE_PREFS_OFFSET(savedProductMode, 19908);
MERGE_PREFS_OFFSET(setting19910, 19910);
MERGE_PREFS_OFFSET(setting20166, 20166);
MERGE_PREFS_OFFSET(setting20168, 20168);
MERGE_PREFS_OFFSET(setting20424, 20424);
MERGE_PREFS_OFFSET(switches20426, 20426);
MERGE_PREFS_OFFSET(switch20428, 20428);
MERGE_PREFS_OFFSET(mergeModeSwitches, 20429);
MERGE_PREFS_OFFSET(pricingModeSwitches, 20433);
MERGE_PREFS_OFFSET(linkPanelButtonLayout, 20437);
MERGE_PREFS_OFFSET(pdfCropOption, 20440);
MERGE_PREFS_OFFSET(pdfImportSetting20444, 20444);
MERGE_PREFS_OFFSET(pdfImportSetting20446, 20446);
MERGE_PREFS_OFFSET(trimFieldSpaces, 20448);
MERGE_PREFS_OFFSET(layerTableEnabled, 20452);
MERGE_PREFS_OFFSET(keepExistingRules, 20454);
MERGE_PREFS_OFFSET(priceStylesInMergeMode, 20438);
MERGE_PREFS_OFFSET(separateTrailingPriceText, 20439);
MERGE_PREFS_OFFSET(keepNoMatchStatus, 20471);
MERGE_PREFS_OFFSET(startupSwitches20456, 20456);
MERGE_PREFS_OFFSET(startupSwitches20464, 20464);
MERGE_PREFS_OFFSET(startupSetting20468, 20468);
MERGE_PREFS_OFFSET(firstBatchReportSwitch, 20470);
MERGE_PREFS_OFFSET(setting20472, 20472);
MERGE_PREFS_OFFSET(variableLinkReportScope, 20476);
MERGE_PREFS_OFFSET(batchUsesDocumentDefinition, 20478);
MERGE_PREFS_OFFSET(batchDefinitionName, 20479);
MERGE_PREFS_OFFSET(switches20545, 20545);
MERGE_PREFS_OFFSET(setting20548, 20548);
MERGE_PREFS_OFFSET(secondBatchReportSwitch, 20550);
MERGE_PREFS_OFFSET(mergeReportSwitches, 20552);
MERGE_PREFS_OFFSET(reportSwitch20568, 20568);
MERGE_PREFS_OFFSET(reportFileType, 20569);
MERGE_PREFS_OFFSET(switch20577, 20577);
MERGE_PREFS_OFFSET(switch20578, 20578);
MERGE_PREFS_OFFSET(switch20581, 20581);
MERGE_PREFS_OFFSET(reportSwitches20583, 20583);
MERGE_PREFS_OFFSET(reportSettings, 20586);
MERGE_PREFS_OFFSET(reportSwitches20594, 20594);
MERGE_PREFS_OFFSET(reportSwitches20600, 20600);
MERGE_PREFS_OFFSET(reportSwitch20605, 20605);
MERGE_PREFS_OFFSET(switches20862, 20862);
MERGE_PREFS_OFFSET(string20864, 20864);
MERGE_PREFS_OFFSET(switch20872, 20872);
MERGE_PREFS_OFFSET(mergePassSettings, 20874);
MERGE_PREFS_OFFSET(keyKeepDigitsOnly, 20881);
MERGE_PREFS_OFFSET(keyKeepLettersOnly, 20882);
MERGE_PREFS_OFFSET(keySwitch20883, 20883);
MERGE_PREFS_OFFSET(keyPrefixMode, 20884);
MERGE_PREFS_OFFSET(keyPrefix, 20886);
MERGE_PREFS_OFFSET(keySuffixMode, 21142);
MERGE_PREFS_OFFSET(keySuffix, 21144);
MERGE_PREFS_OFFSET(switch21400, 21400);
MERGE_PREFS_OFFSET(setting21402, 21402);
MERGE_PREFS_OFFSET(linkPanelSetting21404, 21404);
MERGE_PREFS_OFFSET(tableSequenceSetting21408, 21408);
MERGE_PREFS_OFFSET(setting21412, 21412);
MERGE_PREFS_OFFSET(switch21414, 21414);
MERGE_PREFS_OFFSET(placeholderSearchReplace, 21416);
MERGE_PREFS_OFFSET(placeholderSearchReplace.keyNameOperation, 21482);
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
MERGE_PREFS_OFFSET(switches22248, 22248);
MERGE_PREFS_OFFSET(fileExtension23284, 23284);
MERGE_PREFS_OFFSET(linkPanelSetting23348, 23348);
MERGE_PREFS_OFFSET(placeholderDialogSetting23350, 23350);
MERGE_PREFS_OFFSET(linkPanelSwitch23352, 23352);
MERGE_PREFS_OFFSET(linkPanelSize, 23356);
MERGE_PREFS_OFFSET(switches23360, 23360);
MERGE_PREFS_OFFSET(firstRecordHoldsFieldNames, 23362);
MERGE_PREFS_OFFSET(switch23363, 23363);
MERGE_PREFS_OFFSET(mergeSetting23364, 23364);
MERGE_PREFS_OFFSET(setting23368, 23368);
MERGE_PREFS_OFFSET(switches23372, 23372);
MERGE_PREFS_OFFSET(setting23376, 23376);
MERGE_PREFS_OFFSET(preflightRangeAsText, 23377);
MERGE_PREFS_OFFSET(mergeRunSetting23380, 23380);
MERGE_PREFS_OFFSET(mergeRunSetting23384, 23384);
MERGE_PREFS_OFFSET(mergeRunSetting23388, 23388);
MERGE_PREFS_OFFSET(preflightRangeText, 23392);
MERGE_PREFS_OFFSET(setting23648, 23648);
MERGE_PREFS_OFFSET(settings23652, 23652);
MERGE_PREFS_OFFSET(copiesSwitch, 23654);
MERGE_PREFS_OFFSET(copiesName, 23655);
MERGE_PREFS_OFFSET(jobNameSwitch, 23719);
MERGE_PREFS_OFFSET(jobNameName, 23720);
MERGE_PREFS_OFFSET(copyFitSwitch, 23784);
MERGE_PREFS_OFFSET(copyFitName, 23785);
MERGE_PREFS_OFFSET(selectedOutputKind, 23852);
MERGE_PREFS_OFFSET(currentJobOutputKind, 23856);
MERGE_PREFS_OFFSET(outputDrivers, 23860);
MERGE_PREFS_OFFSET(setting25360, 25360);
MERGE_PREFS_OFFSET(settings25361, 25361);
MERGE_PREFS_OFFSET(setting25364, 25364);
MERGE_PREFS_OFFSET(settings25368, 25368);
MERGE_PREFS_OFFSET(settings25374, 25374);
MERGE_PREFS_OFFSET(setting25378, 25378);
MERGE_PREFS_OFFSET(setting25384, 25384);
MERGE_PREFS_OFFSET(defaultName, 25516);
MERGE_PREFS_OFFSET(documentSwitches25836, 25836);
MERGE_PREFS_OFFSET(documentSettings25844, 25844);
MERGE_PREFS_OFFSET(documentSettings25852, 25852);
MERGE_PREFS_OFFSET(documentSwitches25864, 25864);
MERGE_PREFS_OFFSET(savedRecordRanges, 25868);
MERGE_PREFS_OFFSET(jobStartText, 26108);
MERGE_PREFS_OFFSET(currentJobValues, 27144);
MERGE_PREFS_OFFSET(keywordLinkStrings, 27156);
MERGE_PREFS_OFFSET(keywordLinkSetting27412, 27412);
MERGE_PREFS_OFFSET(keywordLinkFillCharacter, 27416);
MERGE_PREFS_OFFSET(labelSortSettings, 27420);
MERGE_PREFS_OFFSET(labelSortSetting27432, 27432);
MERGE_PREFS_OFFSET(labelSortSetting27434, 27434);
MERGE_PREFS_OFFSET(jobSetting27436, 27436);
MERGE_PREFS_OFFSET(jobSetting27438, 27438);
MERGE_PREFS_OFFSET(recordDuplicationOn, 27440);
MERGE_PREFS_OFFSET(duplicationSource, 27444);
MERGE_PREFS_OFFSET(duplicationCopies, 27448);
MERGE_PREFS_OFFSET(duplicationLinkName, 27452);
MERGE_PREFS_OFFSET(shareClonesOfEqualPlacements, 27707);
MERGE_PREFS_OFFSET(block27708, 27708);
MERGE_PREFS_OFFSET(block27712, 27712);
MERGE_PREFS_OFFSET(block28736, 28736);
MERGE_PREFS_OFFSET(block29768, 29768);
MERGE_PREFS_OFFSET(block30800, 30800);
MERGE_PREFS_OFFSET(value31832, 31832);
MERGE_PREFS_OFFSET(switch31836, 31836);
MERGE_PREFS_OFFSET(value31840, 31840);
MERGE_PREFS_OFFSET(reserved31844, 31844);
#undef MERGE_PREFS_OFFSET

// ---- The session's record

// Product modes, which choose some defaults.
constexpr int16_t kMergeProductMode = 0;
constexpr int16_t kPricingProductMode = 1;

// The plug-in's preferences for the session: the record (all zero until start-up reads it) and the product
// mode whose defaults a reset writes. A member of LumenfieldState.
struct MergePrefsState {
    MergePrefsRecord record{};
    int16_t productMode = kMergeProductMode;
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

// Keep values of ResetMergePrefsToDefaults.
constexpr int16_t kResetAllPrefs = 0;      // clear the whole record, then write every default
constexpr int16_t kRestoreDefaultPrefs = 1;  // the restore-defaults button: rewrite the defaulted fields only

// Writes the header and every default into the record. With kResetAllPrefs the record is cleared first and the
// fields that only a full reset touches are set too (the switches from 20456 to 20469, the selected output kind
// and the output driver table); with kRestoreDefaultPrefs those and every range without a default keep their
// values. Defaults that differ by product mode follow productMode.
void ResetMergePrefsToDefaults(MergePrefsRecord& record, int16_t keep, int16_t productMode);
// The same on the session's record, for the session's product mode.
void ResetMergePrefsToDefaults(int16_t keep);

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
