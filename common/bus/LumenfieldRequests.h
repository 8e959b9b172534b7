// Lumenfield's requests, as its senders and its receiver both lay them out: the selectors that the codes 'RozM'
// and 'RozL' answer (both codes reach every selector; the selector alone decides the product mode), and one
// struct per request whose fields name its arguments. A sender fills the struct and encodes it into its request's
// argument area; the receiver's operation decodes the same struct from the area it was given. Both sides include
// this header, so an argument that moves moves on both sides.
//
// The argument area (2440 bytes, native byte order): flag bytes B0 to B4 at offsets 0 to 4, int32 arguments at
// 100, 104, 108 and 112, and pointer arguments P0, P1 ... at 584 + 8k (ModuleRequest.h). A pointer argument is
// the address of the value in the sender's memory: an input read through it, an output written through it, null
// for an argument not given. A missing argument area decodes as null pointers and zero numbers.
//
// Each request struct lists its fields once, in Fields(), with the place of each: Slot(k, pointer) for Pk,
// Byte(k, value) for Bk, Int32(offset, value) for the int32 arguments. EncodeLumenfieldArguments and
// DecodeLumenfieldArguments walk that list. The few requests that are answered in the reply area instead
// (the direct group: 503, 512, 525, 528, 529, 1292) name their reply offsets below.
#pragma once

#include <array>
#include <cstdint>

#include "common/bus/LinkTextLists.h"
#include "common/bus/ModuleRequest.h"
#include "common/bus/OutputDriverWire.h"
#include "common/bus/RecordSearchHit.h"
#include "common/bus/SlotArguments.h"
#include "host/doc/UIDRef.h"

class IDFile;
class PMString;
struct VariableLinkInfo;
struct PMRect;

// ---- Selectors, in ascending order (the receiver's table keeps the same order).
enum class LumenfieldSelector : int32_t {
    kRemoveMarkedPlexifigs = 59,  // remove the grouped pictures marked for deletion (optimizer)
    kRegisterOutputDriver = kRegisterOutputDriverSelector,  // older drivers' registration (OutputDriverWire.h)
    kRegisterOutputKind = kRegisterOutputKindSelector,      // a driver registers its output kind (OutputDriverWire.h)
    kVersionHandshake = kVersionHandshakeSelector,          // a driver asks for the version (OutputDriverWire.h)
    kSetDataFileInReply = 503,                         // set the data file named in the reply area; its record count
    kMergeRecordsIntoCopy = 504,                       // driver step: merge the next records into the working copy
    kSetMergeRecordRange = 506,                        // record range of the run
    kInitializeMergeSession = 508,                     // initialise a merge session for a document
    kGetLinkAt = 512,                                  // information on the n-th variable link, in the reply area
    kGetLinkDataForRecord = 525,                       // data of a variable link for a record or a key
    kGetDefinitionNames = 528,                         // current record-definition name and the document settings' one
    kGetRecordCount = 529,                             // record count of the run's data or of the filtered list
    kSaveTempCopy = 530,                               // save the working copy (asynchronous)
    kOpenTempCopy = 531,                               // open the working copy (asynchronous)
    kCloseTempCopy = 532,                              // close the working copy (asynchronous)
    kRememberSourceDocument = 533,                     // save and remember the user's document (asynchronous)
    kReopenSourceDocument = 534,                       // reopen the user's document (asynchronous)
    kGetTempFilesFolder = 537,                         // path of the TempFiles folder
    kBuildOutputFileName = 538,                        // output file name for an output format
    kCountPageSets = 539,                              // count the page sets
    kGetPageSetPageLists = 540,                        // page-index and page-flag arrays of page sets
    kSetBuiltPageFlags = 541,                          // flag a built page
    kGetPageSetInfo = 542,                             // one page set
    kGetBuiltPageInfo = 543,                           // page set, page index and record span of a built page
    kEnsureFrontDocumentRecordDefinition = 546,        // the front document's record definition exists
    kGetControlBoxText = 547,                          // text of a built page's control box
    kIsVariablePageItem = 548,                         // whether a page item carries variable content
    kOpenRecordDefinitionsDialog = 549,                // the record-definitions dialog
    kInitializePricingSession = 550,                   // initialise a pricing session
    kChangePricingLinkKeys = 553,                      // change link keys (pricing)
    kAssignPricingTextVariableLink = 557,              // tag a text range (pricing)
    kAssignPricingDocumentRecordDefinition = 558,      // assign a document's record definition (pricing)
    kSetPricingDataFileForRequest = 559,               // set the data file (pricing)
    kSetPricingRecordRange = 560,                      // pricing record range
    kSetPricingMergeParams = 561,                      // pricing run parameters
    kStartPricingSession = 562,                        // start a pricing session
    kGetPricingMergeStateRecord = 566,                 // state record of the run (pricing)
    kGetPricingMergeStatistics = 567,                  // results of the last pricing run
    kCollectPricingLinkKeys = 568,                     // link keys of the front document
    kCheckDocumentResources = 570,                     // resource check before output (asynchronous)
    kNoOperation = 571,                                // nothing
    kCollectOutputFiles = 572,                         // collect the output files (asynchronous)
    kRunWorkflowPreprocessingScript = 573,             // driver step: preprocessing script and build
    kGetPlacedFrameContent = 575,                      // placed-picture record of a frame
    kSetRangeStartRecord = 576,                        // record window of the output run
    kMarkBuiltPageDeleted = 579,                       // mark a built page deleted
    kGetSelectedItems = 580,                           // the selected page items
    kReadLinkOfFrames = 581,                           // link information of listed items
    kExportNumberingUtility = 582,                     // numbering-utility export
    kRunNumberingUtility = 583,                        // numbering-utility operation
    kGetLinkType = 584,                                // type of a named variable link
    kRollBackPageSetTables = 586,                      // roll the page-set tables back
    kQueryPassThruImage = 587,                         // pass-through image mark of an item
    kCollectNamedItems = 588,                          // the page items of a document collected by name box
    kFilterNumberingItems = 589,                       // the items whose numbering data fall in a range
    kGetPricingVariableLinkInfo = 590,                 // one variable link (pricing)
    kGetPricingObjectVariableLink = 591,               // the link stored on an item (pricing)
    kGetPricingObjectLinkValues = 592,                 // links of an item (pricing)
    kGetDDFInfo = 593,                                 // one record definition
    kGetVariableLinkInfo = 594,                        // one variable link
    kGetFieldInfo = 595,                               // one field of the current definition
    kGetRuleSetInfo = 596,                             // one rule set
    kGetObjectLinkValues = 597,                        // links of an item
    kGetObjectVariableLink = 598,                      // the link stored on an item
    kGetPricingDDFInfo = 599,                          // one record definition (pricing)
    kSetRecordRangeText = 610,                         // record range from a text
    kSetLabelSortParams = 611,                         // label sort parameters
    kGetDocumentInfoJSON = 612,                        // document-information JSON
    kSetRecordCopies = 613,                            // copies of each record
    kSetJobDocumentFile = 614,                         // the document file a script opens
    kClearJobDocumentFile = 615,                       // forget it
    kClonePreflightInfo = 616,                         // preflight copies prepared in the working copy
    kAlignClonedAssetsToFrames = 617,                  // preflight copies aligned onto their frames
    kCheckPreflightBeforeOutput = 618,                 // preflight information for the output run
    kStepExportPass = 620,                             // one export pass
    kNotifyJobDone = 621,                              // a job file is finished
    kGetSearchCriteriaInfo = 622,                      // one search criteria
    kOpenSearchCriteriaDialogForRequest = 623,         // the search-criteria action
    kAssignPricingObjectRule = 624,                    // assign an object rule (pricing)
    kGetPricingObjectRuleInfo = 625,                   // read an object rule (pricing)
    kAssignObjectRule = 626,                           // assign an object rule
    kGetObjectRuleInfo = 627,                          // read an object rule
    kChangeLinkKeys = 628,                             // change link keys
    kGetMergeStateRecord = 1203,                       // state record of the run
    kSetRequestLog = 1204,                             // the request log file
    kSetMergeParams = 1205,                            // merge run parameters
    kGetMergeStatistics = 1206,                        // results of the last run
    kAssignDocumentRecordDefinition = 1207,            // assign a document's record definition
    kGetLinkData = 1208,                               // data of a link for a record
    kSetDataFileForRequest = 1209,                     // set the data file
    kStartSessionJobPpmlOutput = 1210,                 // output job, PPML driver
    kStartSessionJobMerge = 1211,                      // merge job
    kStartSessionJobBuildDocument = 1212,              // build-document job
    kSetShowPromptsWhenScripted = 1213,                // prompts while scripted
    kAppendToJobLogFile = 1214,                        // a text into the request log
    kSetObjectSequenceNumber = 1216,                   // an item's sequence number
    kFindNamedObject = 1217,                           // find an item by script name
    kSetItemScriptName = 1218,                         // set an item's script name
    kGetItemScriptName = 1219,                         // read an item's script name
    kCheckResourcesWithCounts = 1220,                  // check a document's resources
    kClearSearchFolders = 1221,                        // clear the picture search folders
    kAddSearchFolder = 1222,                           // add a picture search folder
    kSendJobConditionCode = 1223,                      // add a job condition code
    kSetErrorHandlingPrefs = 1229,                     // error-handling preferences
    kSetMarkerTexts = 1230,                            // marker texts
    kSetOutputParams = 1231,                           // output-parameter preferences
    kCleanUpFiles = 1232,                              // clean up the plug-in's files
    kConvertPricingTextTags = 1233,                    // text tags into links or back (pricing)
    kGetLinkTextsForRecords = 1234,                    // link texts of a range of records
    kGetMergeError = 1235,                             // one entry of the error list
    kGetPricingFieldInfo = 1237,                       // one field of the current definition (pricing)
    kGetPricingLinkData = 1238,                        // data of a link for a record (pricing)
    kEditDataString = 1239,                            // edit a data string
    kStartSessionJobPreflight = 1240,                  // preflight job
    kGetPreflightAsset = 1241,                         // one row of the preflight asset report
    kLookUpPricingLinkData = 1242,                     // data of a link by key
    kAssignPricingObjectVariableLink = 1244,           // store a link on an item (pricing)
    kStartSessionJobPdfOutput = 1246,                  // output job, PDF driver
    kStartSessionJobPostScriptOutput = 1248,           // output job, PostScript driver
    kStartSessionJobOptimizedPostScriptOutput = 1250,  // output job, optimized PostScript driver
    kGetDriverOutputEntry = 1251,                      // one entry of the drivers' output list
    kRegisterOutputFile = 1252,                        // register a written output file
    kGetJobStatusCounts = 1253,                        // job status counts and condition codes
    kSearchPricingDataRecords = 1254,                  // search the records (pricing)
    kGetSearchFolders = 1255,                          // the picture search folders
    kGetProductModeAndSearchKeyFlag = 1256,            // product mode and the search-key preference
    kConvertTextTags = 1257,                           // text tags into links or back
    kSearchDataRecords = 1258,                         // search the records
    kInstallDocumentRecordDefinition = 1260,           // install a document's record definition
    kSetGeneralPrefs = 1261,                           // general preferences
    kSwitchToPricingMode = 1262,                       // switch to pricing mode
    kSwitchToMergeMode = 1263,                         // switch to merge mode
    kCheckPricingResourcesWithCounts = 1264,           // check a document's resources (pricing)
    kAddPricingSearchFolder = 1265,                    // add a picture search folder (pricing)
    kClearPricingSearchFolders = 1266,                 // clear the picture search folders (pricing)
    kCleanUpPricingFiles = 1267,                       // clean up the plug-in's files (pricing)
    kGetPricingRuleSetInfo = 1268,                     // one rule set (pricing)
    kGetPricingSearchFolders = 1269,                   // the picture search folders (pricing)
    kAssignObjectVariableLink = 1270,                  // store a link on an item
    kAssignTextVariableLink = 1271,                    // tag a text range
    kUpdatePricingSelection = 1273,                    // update the selection with data
    kSetRecordDefinitionsChanged = 1274,               // the record definitions changed
    kExpandInlineLinkMarkers = 1275,                   // expand inline link markers
    kGetSessionDocumentPath = 1277,                    // path of the session's document
    kGetItemLinkTypeAndName = 1278,                    // type and name of an item's link
    kSetPDFPageImportOptions = 1279,                   // PDF page import options of a frame
    kGetGeneralPrefs = 1288,                           // general preferences
    kGetErrorHandlingPrefs = 1289,                     // error-handling preferences
    kGetMarkerTexts = 1290,                            // marker texts
    kGetOutputParamsPrefs = 1291,                      // output-parameter preferences
    kGetDataSourceName = 1292,                         // name of the data source
    kTranslateRecordRange = 1293,                      // record positions into record numbers
    kGetPageSetCopies = 1294,                          // copies per page set
    kGetLastSavedDocument = 1296,                      // the document the last build saved
    kTakeDocumentWatchFlag = 1297,                     // the document-watch event flag
    kWriteRecordDefinitionSet = 1404,                  // write the record-definition set
    kImportRecordDefinitionsFromPath = 1405,           // read a record-definition set
    kGetItemNumberingKind = 1406,                      // numbering data of an item
    kGetSpreadVariableFlag = 1407,                     // whether a spread holds variable content
    kSetLayerVisibleInTable = 1417,                    // show or hide a layer in the layer table
    kGetFitOutputOptions = 1419,                       // copy-fitting output options
    kSetFitOutputOptions = 1420,                       // set the copy-fitting output options
    kEnableRuleSetOfRecordDefinition = 2021,           // rules: the definition has a rule set
    kStoreRulesWithRecordDefinition = 2024,            // rules: the rules changed
    kReselectCurrentRecordDefinition = 2025,           // rules: make the definition current again
};

constexpr int32_t SelectorNumber(LumenfieldSelector selector) { return static_cast<int32_t>(selector); }

// A selector the rules companion asks (whether a link of that name exists, the name at reply offset 56) that
// Lumenfield does not serve: it answers it as a selector outside its table (status 0, the reply as sent), so the
// companion reads every name as existing.
constexpr int32_t kUnservedLinkExistsSelector = 526;

// ---- Encoding and decoding

// The one walker of the bus headers (SlotArguments.h) reads and writes each struct's Fields(): Slot(k) at
// 584 + 8k, Byte(k) at offset k, Int32 at its offset; a missing area reads as null pointers and zeros.
template <typename Request>
void EncodeLumenfieldArguments(const Request& request, uint8_t* argumentArea)
{
    busslots::EncodeFields(request, argumentArea);
}

template <typename Request>
Request DecodeLumenfieldArguments(const uint8_t* argumentArea)
{
    return busslots::DecodeFields<Request>(argumentArea);
}

// Offsets of the int32 arguments.
constexpr uint32_t kLumenfieldI100 = 100;
constexpr uint32_t kLumenfieldI104 = 104;
constexpr uint32_t kLumenfieldI108 = 108;
constexpr uint32_t kLumenfieldI112 = 112;

// ---- The reply area of the direct group (368 bytes, the long form)
constexpr uint32_t kLumenfieldReplyResultOffset = 0;        // int32: the operation's int16 result, sign-extended
constexpr uint32_t kLumenfieldReplyLinkIndexOffset = 32;    // int32 in: the link's index (512)
constexpr uint32_t kLumenfieldReplyFieldNumberOffset = 36;  // int32 out: number of the link's field, -1 none (512)
constexpr uint32_t kLumenfieldReplyZeroOffset = 40;         // 8 bytes out, zero (512)
constexpr uint32_t kLumenfieldReplyDeleteLineOffset = 49;   // byte out: the link's delete-line flag (512)
constexpr uint32_t kLumenfieldReplyNoDataOffset = 52;       // int32 out: the link's no-data handling (512)
constexpr uint32_t kLumenfieldReplyNameOffset = 56;         // 256 bytes: a length-prefixed name or a C-string path
constexpr uint32_t kLumenfieldReplyNameBufferOffset = 320;  // pointer in: a 48-byte buffer for a second name (528)
constexpr uint32_t kLumenfieldReplyCountOffset = 344;       // int32 out: a record count (503, 529)
constexpr uint32_t kLumenfieldReplyHeaderFlagOffset = 352;  // int16 out: the run's header-record flag (503, 529)
constexpr uint32_t kLumenfieldReplySourceModeOffset = 354;  // int16 out: the data source's mode value (503)
constexpr uint32_t kLumenfieldReplyListFlagOffset = 356;    // byte out: a filtered record list is in force (529)
constexpr uint32_t kLumenfieldReplySenderCodeOffset = kSenderCodeOffset;  // int32: the sender's own code
static_assert(kLumenfieldReplySenderCodeOffset == 360);

// The direct requests whose answer has fields of its own in the reply area. A receiver decodes the reply as
// it was sent, fills the outputs and encodes it back, so the bytes between the fields stay as the sender left
// them; a sender encodes its inputs into the cleared reply and decodes the answer.
template <typename Reply>
void EncodeLumenfieldReply(const Reply& reply, uint8_t* replyArea)
{
    busslots::EncodeFields(reply, replyArea);
}
template <typename Reply>
Reply DecodeLumenfieldReply(const uint8_t* replyArea)
{
    return busslots::DecodeFields<Reply>(replyArea);
}

// 512: the link at an index of the current record definition.
struct LinkAtReply {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetLinkAt;
    int32_t linkIndex = 0;              // 32 in: the link's index, from 0
    int32_t fieldNumber = 0;            // 36 out: number of the field named like the link's field, -1 none
    std::array<uint8_t, 8> zero = {};   // 40 out: zero
    uint8_t deleteLine = 0;             // 49 out: the link's delete-line flag
    int32_t noData = 0;                 // 52 out: the link's no-data handling
    std::array<uint8_t, 256> name = {}; // 56 out: the link's name, length-prefixed (emptied first)
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Int32(kLumenfieldReplyLinkIndexOffset, self.linkIndex);
        wire.Int32(kLumenfieldReplyFieldNumberOffset, self.fieldNumber);
        wire.Bytes(kLumenfieldReplyZeroOffset, self.zero);
        wire.Byte(kLumenfieldReplyDeleteLineOffset, self.deleteLine);
        wire.Int32(kLumenfieldReplyNoDataOffset, self.noData);
        wire.Bytes(kLumenfieldReplyNameOffset, self.name);
    }
};

// 503: the data file set from the path in the reply, and its record count.
struct DataFileInReplyAnswer {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetDataFileInReply;
    std::array<uint8_t, 256> path = {};  // 56 in: the data file's path, a C string
    int32_t recordCount = 0;             // 344 out: the data source's record count
    int16_t headerFlag = 0;              // 352 out: 1 when the run takes the first record as field names
    int16_t sourceMode = 0;              // 354 out: the data source's mode value as the record count reports it
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Bytes(kLumenfieldReplyNameOffset, self.path);
        wire.Int32(kLumenfieldReplyCountOffset, self.recordCount);
        wire.Int16(kLumenfieldReplyHeaderFlagOffset, self.headerFlag);
        wire.Int16(kLumenfieldReplySourceModeOffset, self.sourceMode);
    }
};

// 528: the current record definition's name, and the name kept in the document settings into the sender's
// buffer when it gives one.
struct DefinitionNamesReply {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetDefinitionNames;
    std::array<uint8_t, 256> name = {};  // 56 out: the current definition's name, length-prefixed
    uint8_t* settingsNameBuffer = nullptr;  // 320 in: a 48-byte buffer for the settings' name, or null
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Bytes(kLumenfieldReplyNameOffset, self.name);
        wire.Pointer(kLumenfieldReplyNameBufferOffset, self.settingsNameBuffer);
    }
};

// 529: the record count of the run's filtered list when it holds records, else of the data source.
struct RecordCountReply {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetRecordCount;
    int32_t recordCount = 0;   // 344 out: the entries of the list, else the data source's record count
    int16_t headerFlag = 0;    // 352 out: 1 when the run takes the first record as field names
    uint8_t listInForce = 0;   // 356 out: 1 when the count is the filtered list's
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Int32(kLumenfieldReplyCountOffset, self.recordCount);
        wire.Int16(kLumenfieldReplyHeaderFlagOffset, self.headerFlag);
        wire.Byte(kLumenfieldReplyListFlagOffset, self.listInForce);
    }
};

// 525 in the argument area: the data block (P0 out) and its length (I100 out), the record number (I104 in, from
// 1; 0 or less looks up by the key texts), two length-prefixed key texts of 256 bytes at 904 and 1160.
constexpr uint32_t kLinkDataLengthOffset = kLumenfieldI100;
constexpr uint32_t kLinkDataRecordOffset = kLumenfieldI104;
constexpr uint32_t kLinkDataKeyTextOffset = 904;
constexpr uint32_t kLinkDataSecondKeyTextOffset = 1160;
constexpr uint32_t kLinkDataKeyTextSize = 256;

// ---- Requests of the output drivers' runs

// 504: merge the next records into the working copy; the driver sends it twice per record set, to count (pass 0)
// and to merge (pass 1). The nine values are read through their pointers; all nine must be given.
struct MergeRecordsIntoCopyRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kMergeRecordsIntoCopy;
    uint8_t pass = 0;                     // B0: 0 count only, 1 merge
    uint8_t option1 = 0;                  // B1: kept for the merge pass
    uint8_t option2 = 0;                  // B2: kept for the merge pass
    uint8_t showSecondProgress = 0;       // B3: passed to the merge
    int32_t firstRecord = 0;              // I100
    int32_t endRecord = 0;                // I104: one past the last
    int32_t recordsPerPageSet = 0;        // I108
    int32_t mergeMode = 0;                // I112: the range mode of the run
    const UIDRef* workingCopy = nullptr;  // P0
    int32_t* unitsDone = nullptr;         // P1 out: the records the pass takes or took
    // P2 to P5: four 16.16 lengths the page-geometry checks add to a page's height (first, third) and width
    // (second, fourth); the driver sends its custom paper width and height and its first two bleeds there.
    const int32_t* pageExtensions[4] = {};
    const int32_t* geometryValues[2] = {};      // P6, P7: two further 16.16 values of those checks
    const int32_t* keptValue = nullptr;         // P8: only kept (the driver's files written)
    const int32_t* currentJobNumber = nullptr;  // P9: the JobCount keyword
    const int32_t* numberOfJobs = nullptr;      // P10: the JobsToProcess keyword

    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Byte(0, self.pass);
        wire.Byte(1, self.option1);
        wire.Byte(2, self.option2);
        wire.Byte(3, self.showSecondProgress);
        wire.Int32(kLumenfieldI100, self.firstRecord);
        wire.Int32(kLumenfieldI104, self.endRecord);
        wire.Int32(kLumenfieldI108, self.recordsPerPageSet);
        wire.Int32(kLumenfieldI112, self.mergeMode);
        wire.Slot(0, self.workingCopy);
        wire.Slot(1, self.unitsDone);
        for (uint32_t i = 0; i < 4; ++i) wire.Slot(2 + i, self.pageExtensions[i]);
        wire.Slot(6, self.geometryValues[0]);
        wire.Slot(7, self.geometryValues[1]);
        wire.Slot(8, self.keptValue);
        wire.Slot(9, self.currentJobNumber);
        wire.Slot(10, self.numberOfJobs);
    }
};

// 530: save the working copy (asynchronous).
struct SaveTempCopyRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSaveTempCopy;
    uint8_t copyFontsFolder = 0;       // B0: also copy the document's "Document fonts" folder
    const UIDRef* document = nullptr;  // P0
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Byte(0, self.copyFontsFolder);
        wire.Slot(0, self.document);
    }
};

// 531, 532 and 534: the working copy opened or closed, the user's document reopened (asynchronous); P0 receives
// the document (the invalid reference after 532).
template <LumenfieldSelector Selector>
struct DocumentOutRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    UIDRef* document = nullptr;  // P0 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
    }
};
using OpenTempCopyRequest = DocumentOutRequest<LumenfieldSelector::kOpenTempCopy>;
using CloseTempCopyRequest = DocumentOutRequest<LumenfieldSelector::kCloseTempCopy>;
using ReopenSourceDocumentRequest = DocumentOutRequest<LumenfieldSelector::kReopenSourceDocument>;

// Requests whose one argument is a document in P0: 533 (save and remember the user's document), 586 (roll the
// page-set tables back), 621 (a job file is finished; the document is not read).
template <LumenfieldSelector Selector>
struct DocumentRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    const UIDRef* document = nullptr;  // P0
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
    }
};
using RememberSourceDocumentRequest = DocumentRequest<LumenfieldSelector::kRememberSourceDocument>;
using RollBackPageSetTablesRequest = DocumentRequest<LumenfieldSelector::kRollBackPageSetTables>;
using NotifyJobDoneRequest = DocumentRequest<LumenfieldSelector::kNotifyJobDone>;

// 537: the TempFiles folder's path as a new C string of the memory service (the sender frees it).
struct GetTempFilesFolderRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetTempFilesFolder;
    char** path = nullptr;  // P0 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.path);
    }
};

// 538: the output file name for a format ("PDF", "PostScript" or "PPML").
struct BuildOutputFileNameRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kBuildOutputFileName;
    const PMString* formatName = nullptr;    // P0
    const PMString* firstNumber = nullptr;   // P1
    const PMString* secondNumber = nullptr;  // P2
    uint8_t* baseName = nullptr;             // P3 in and out: length-prefixed, 256 bytes; required
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.formatName);
        wire.Slot(1, self.firstNumber);
        wire.Slot(2, self.secondNumber);
        wire.Slot(3, self.baseName);
    }
};

// The page-set queries 539 to 547 answer about the working copy, which P0 receives.

// 539: the page sets from a first one, at most a limit.
struct CountPageSetsRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kCountPageSets;
    int32_t firstPageSet = 0;            // I100
    int32_t limit = 0;                   // I104
    UIDRef* workingCopy = nullptr;       // P0 out
    int32_t* counted = nullptr;          // P1 out
    int32_t* taken = nullptr;            // P2 out
    int32_t* takenNotSkipped = nullptr;  // P3 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Int32(kLumenfieldI100, self.firstPageSet);
        wire.Int32(kLumenfieldI104, self.limit);
        wire.Slot(0, self.workingCopy);
        wire.Slot(1, self.counted);
        wire.Slot(2, self.taken);
        wire.Slot(3, self.takenNotSkipped);
    }
};

// 540: the page-index and page-flag arrays of page sets, as new int32 blocks of the memory service (the sender
// frees them; their size gives the count).
struct GetPageSetPageListsRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetPageSetPageLists;
    int32_t firstPageSet = 0;       // I100
    int32_t count = 0;              // I104
    UIDRef* workingCopy = nullptr;  // P0 out
    int32_t** pages = nullptr;      // P1 out
    int32_t** flags = nullptr;      // P2 out: 1 omitted, 2 page set skipped, 4 overset frames
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Int32(kLumenfieldI100, self.firstPageSet);
        wire.Int32(kLumenfieldI104, self.count);
        wire.Slot(0, self.workingCopy);
        wire.Slot(1, self.pages);
        wire.Slot(2, self.flags);
    }
};

// 542: one page set.
struct GetPageSetInfoRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetPageSetInfo;
    int32_t pageSet = 0;               // I100
    UIDRef* workingCopy = nullptr;     // P0 out
    uint8_t* skip = nullptr;           // P1 out
    int32_t* firstRecord = nullptr;    // P2 out
    int32_t* lastRecord = nullptr;     // P3 out
    int32_t* overset = nullptr;        // P4 out
    int32_t* missing = nullptr;        // P5 out
    int32_t* noDataRecords = nullptr;  // P6 out
    int32_t* damaged = nullptr;        // P7 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Int32(kLumenfieldI100, self.pageSet);
        wire.Slot(0, self.workingCopy);
        wire.Slot(1, self.skip);
        wire.Slot(2, self.firstRecord);
        wire.Slot(3, self.lastRecord);
        wire.Slot(4, self.overset);
        wire.Slot(5, self.missing);
        wire.Slot(6, self.noDataRecords);
        wire.Slot(7, self.damaged);
    }
};

// 547: the text of a built page's control box.
struct GetControlBoxTextRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetControlBoxText;
    int32_t builtPage = 0;                // I100
    int32_t which = 0;                    // I104: 0 the copies box, 1 the record-duplication box
    UIDRef* workingCopy = nullptr;        // P0 out
    char** text = nullptr;                // P1 out: a new UTF-8 block of the memory service, or null
    int16_t* duplicatesByList = nullptr;  // P2 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Int32(kLumenfieldI100, self.builtPage);
        wire.Int32(kLumenfieldI104, self.which);
        wire.Slot(0, self.workingCopy);
        wire.Slot(1, self.text);
        wire.Slot(2, self.duplicatesByList);
    }
};

// 548: whether a page item carries variable content.
struct IsVariablePageItemRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kIsVariablePageItem;
    const UIDRef* item = nullptr;  // P0
    uint8_t* variable = nullptr;   // P1 out
    int16_t* detail = nullptr;     // P2 out: the test's detail
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.variable);
        wire.Slot(2, self.detail);
    }
};

// 570: the resource check before output (asynchronous; the completion carries the stop flag).
struct CheckDocumentResourcesRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kCheckDocumentResources;
    uint8_t interactive = 0;                // B0: an interactive check asks whether to go on
    const UIDRef* document = nullptr;       // P0 (invalid: the front document)
    void* texts[3] = {};                    // P1 to P3: the sender's text handles (not read)
    const uint8_t* showProgress = nullptr;  // P4: 1 when not given
    uint8_t* markerFound = nullptr;         // P5: given, the text is checked for page-number markers; out the flag
    const uint8_t* checkOverset = nullptr;  // P6: 0 leaves the overset check out
    uint8_t* results[3] = {};               // P7 to P9 out: cleared
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Byte(0, self.interactive);
        wire.Slot(0, self.document);
        for (uint32_t i = 0; i < 3; ++i) wire.Slot(1 + i, self.texts[i]);
        wire.Slot(4, self.showProgress);
        wire.Slot(5, self.markerFound);
        wire.Slot(6, self.checkOverset);
        for (uint32_t i = 0; i < 3; ++i) wire.Slot(7 + i, self.results[i]);
    }
};

// 572: the font files of the output collected into a folder (asynchronous; answered at once).
struct CollectOutputFilesRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kCollectOutputFiles;
    const UIDRef* document = nullptr;       // P0
    const char* folder = nullptr;           // P1: C string
    void** listHead = nullptr;              // P2 in and out: the collected-files list (FontResourceEntry*)
    const uint8_t* text = nullptr;          // P3: length-prefixed; with no list and no text the font list starts over
    const uint8_t* showProgress = nullptr;  // P4: 1 when not given
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.folder);
        wire.Slot(2, self.listHead);
        wire.Slot(3, self.text);
        wire.Slot(4, self.showProgress);
    }
};

// 573: the preprocessing and the build of the next records.
struct RunWorkflowPreprocessingScriptRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kRunWorkflowPreprocessingScript;
    uint8_t optimizeLinks = 0;         // B0: the frame and text passes run first
    uint8_t showProgress = 0;          // B1
    uint8_t limitRecordsPerPass = 0;   // B2
    uint8_t copySections = 0;          // B3
    uint8_t extraPreparation = 0;      // B4
    int32_t recordsPerPass = 0;        // I100: the most records per pass
    const UIDRef* document = nullptr;  // P0
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Byte(0, self.optimizeLinks);
        wire.Byte(1, self.showProgress);
        wire.Byte(2, self.limitRecordsPerPass);
        wire.Byte(3, self.copySections);
        wire.Byte(4, self.extraPreparation);
        wire.Int32(kLumenfieldI100, self.recordsPerPass);
        wire.Slot(0, self.document);
    }
};

// 575: the placed-picture record of a frame; -1 when the frame has none.
struct GetPlacedFrameContentRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetPlacedFrameContent;
    const UIDRef* frame = nullptr;     // P0
    char** picturePath = nullptr;      // P1 out: a new C string (C heap) with the picture's UTF-8 path
    int32_t* contentClass = nullptr;   // P2 out
    PMRect* bounds = nullptr;          // P3 out
    double* transform[4] = {};         // P4 to P7 out: rotation, skew, x scale, y scale
    int16_t* placementFlag = nullptr;  // P8 out: the flag kept with the frame's record index
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.frame);
        wire.Slot(1, self.picturePath);
        wire.Slot(2, self.contentClass);
        wire.Slot(3, self.bounds);
        for (uint32_t i = 0; i < 4; ++i) wire.Slot(4 + i, self.transform[i]);
        wire.Slot(8, self.placementFlag);
    }
};

// 576: the record window of the output run (the start and end of the range block).
struct SetRangeStartRecordRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetRangeStartRecord;
    int32_t rangeStart = 0;  // I100: the first record - 1
    int32_t rangeEnd = 0;    // I104: the last record
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Int32(kLumenfieldI100, self.rangeStart);
        wire.Int32(kLumenfieldI104, self.rangeEnd);
    }
};

// 588: the document's page items collected by name box into the list.
struct CollectNamedItemsRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kCollectNamedItems;
    const UIDRef* document = nullptr;  // P0
    UIDList* items = nullptr;          // P1 out: replaced
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.items);
    }
};

// 589: the items of a list whose numbering data fall in a range.
struct FilterNumberingItemsRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kFilterNumberingItems;
    int32_t kind = 0;                // I100
    int32_t rangeFirst = 0;          // I104
    int32_t rangeLast = 0;           // I108
    const UIDList* items = nullptr;  // P0
    UIDList* filtered = nullptr;     // P1 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Int32(kLumenfieldI100, self.kind);
        wire.Int32(kLumenfieldI104, self.rangeFirst);
        wire.Int32(kLumenfieldI108, self.rangeLast);
        wire.Slot(0, self.items);
        wire.Slot(1, self.filtered);
    }
};

// 616: the preflight information copied into the working copy.
struct ClonePreflightInfoRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kClonePreflightInfo;
    const UIDRef* document = nullptr;  // P0
    uint8_t* cancel = nullptr;         // P1: the run's cancel flag, which the copy may set
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.cancel);
    }
};

// 617: the preflight copies aligned onto their frames. Only for mode 3 the two flags are written: rulePages 1
// when a page carries a page-rule action of code 23 or 24, noPageRules 1 when no page carries page rules; for
// other modes both keep what the sender preset.
// The mode is how the output uses the output optimizer: off, on the document pages only, or on the document and
// master pages.
enum class OptimizerPagesMode : int32_t {
    kOff = 1,
    kDocumentPages = 2,
    kDocumentAndMasterPages = 3,
};
struct AlignClonedAssetsToFramesRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kAlignClonedAssetsToFrames;
    const UIDRef* document = nullptr;  // P0
    int16_t* noPageRules = nullptr;    // P1 out
    const int32_t* mode = nullptr;     // P2: the optimizer mode of the output (OptimizerPagesMode)
    int16_t* rulePages = nullptr;      // P3 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.noPageRules);
        wire.Slot(2, self.mode);
        wire.Slot(3, self.rulePages);
    }
};

// 618: the document's preflight information read and checked for the output run.
struct CheckPreflightBeforeOutputRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kCheckPreflightBeforeOutput;
    const UIDRef* document = nullptr;            // P0
    const int32_t* firstRecord = nullptr;        // P1
    const int32_t* lastRecord = nullptr;         // P2
    const int32_t* recordsPerPageSet = nullptr;  // P3
    const int32_t* mergeMode = nullptr;          // P4
    uint8_t* problem = nullptr;                  // P5 out: the outcome of a preflight the user chose to run
    uint8_t* continueAnyway = nullptr;           // P6 out: the output may go on despite the result
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.firstRecord);
        wire.Slot(2, self.lastRecord);
        wire.Slot(3, self.recordsPerPageSet);
        wire.Slot(4, self.mergeMode);
        wire.Slot(5, self.problem);
        wire.Slot(6, self.continueAnyway);
    }
};

// 620: one export pass; the result is non-zero past the last index.
struct StepExportPassRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kStepExportPass;
    const UIDRef* document = nullptr;  // P0
    const int32_t* index = nullptr;    // P1: the master spread the pages with master rules take
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.index);
    }
};

// 1214: a text and a line end into the request log.
struct AppendToJobLogFileRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kAppendToJobLogFile;
    const uint8_t* text = nullptr;    // P0: the bytes
    const int32_t* length = nullptr;  // P1
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.text);
        wire.Slot(1, self.length);
    }
};

// 1223: a job condition code (1 cancelled, 2 page omitted by a page rule, 3 page set skipped, 4 preflight
// problem, 7 imposition error, 8 a line in the driver's errors list).
struct SendJobConditionCodeRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSendJobConditionCode;
    const int32_t* code = nullptr;  // P0
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.code);
    }
};

// 1229: the error-handling preferences; each may be absent.
struct SetErrorHandlingPrefsRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetErrorHandlingPrefs;
    const uint8_t* reportMissingPictures = nullptr;   // P0: setting 1
    const uint8_t* oversetHandling = nullptr;         // P1: setting 2
    const uint8_t* missingPictureHandling = nullptr;  // P2: setting 3
    const uint8_t* requestOption = nullptr;           // P3: setting 4
    const uint8_t* marker = nullptr;                  // P4: length-prefixed, at most 3 characters
    const uint8_t* errorHandlingSetting = nullptr;    // P5: setting 6
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.reportMissingPictures);
        wire.Slot(1, self.oversetHandling);
        wire.Slot(2, self.missingPictureHandling);
        wire.Slot(3, self.requestOption);
        wire.Slot(4, self.marker);
        wire.Slot(5, self.errorHandlingSetting);
    }
};

// 1252: a written output file registered; each text may be absent.
struct RegisterOutputFileRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kRegisterOutputFile;
    const uint8_t* text1 = nullptr;  // P0: length-prefixed
    const uint8_t* text2 = nullptr;  // P1: length-prefixed
    const uint8_t* text3 = nullptr;  // P2: length-prefixed
    const char* text4 = nullptr;     // P3: UTF-8 C string
    const char* text5 = nullptr;     // P4: UTF-8 C string
    const uint8_t* text6 = nullptr;  // P5: length-prefixed
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.text1);
        wire.Slot(1, self.text2);
        wire.Slot(2, self.text3);
        wire.Slot(3, self.text4);
        wire.Slot(4, self.text5);
        wire.Slot(5, self.text6);
    }
};

// 1253: the job status counts; the result is the run's result code.
struct GetJobStatusCountsRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetJobStatusCounts;
    int32_t* missingFonts = nullptr;     // P0 out
    int32_t* oversetBoxes = nullptr;     // P1 out
    int32_t* missingPictures = nullptr;  // P2 out
    int32_t* conditionCodes = nullptr;   // P3 out: 40 bytes
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.missingFonts);
        wire.Slot(1, self.oversetBoxes);
        wire.Slot(2, self.missingPictures);
        wire.Slot(3, self.conditionCodes);
    }
};

// 1293: record positions of the run translated into data-file record numbers.
struct TranslateRecordRangeRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kTranslateRecordRange;
    int32_t* firstRecord = nullptr;  // P0 in and out
    int32_t* lastRecord = nullptr;   // P1 in and out
    int32_t* runFirst = nullptr;     // P2 out: the first record the run started with
    int32_t* runLast = nullptr;      // P3 out: its last record
    int32_t* mergeMethod = nullptr;  // P4 out: the range mode of the preferences
    int16_t* labelSort = nullptr;    // P5 out: the label-sort flag
    const int16_t* exact = nullptr;  // P6: no search past positions the filter leaves out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.firstRecord);
        wire.Slot(1, self.lastRecord);
        wire.Slot(2, self.runFirst);
        wire.Slot(3, self.runLast);
        wire.Slot(4, self.mergeMethod);
        wire.Slot(5, self.labelSort);
        wire.Slot(6, self.exact);
    }
};

// 1294: the run's copies per page set, read in place: P0 receives the address of a record whose first two
// pointers are the first element and the end of an int32 array, or null when the list is empty.
struct LumenfieldCopiesList {
    const int32_t* begin = nullptr;
    const int32_t* end = nullptr;
};
struct GetPageSetCopiesRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetPageSetCopies;
    const LumenfieldCopiesList** copies = nullptr;  // P0 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.copies);
    }
};

// 1419: the copy-fitting output options.
struct GetFitOutputOptionsRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetFitOutputOptions;
    uint8_t* available = nullptr;     // P0 out: the copy-fitting companion is there
    uint8_t* enabled = nullptr;       // P1 out: output fits frames
    int16_t* presetIndex = nullptr;   // P2 out: the settings set
    int32_t* fittedFrames = nullptr;  // P3 out: copy-fitted frames of the run's document
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.available);
        wire.Slot(1, self.enabled);
        wire.Slot(2, self.presetIndex);
        wire.Slot(3, self.fittedFrames);
    }
};

// 1420: the copy-fitting output options set; either may be absent.
struct SetFitOutputOptionsRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetFitOutputOptions;
    const uint8_t* enabled = nullptr;      // P0
    const int16_t* presetIndex = nullptr;  // P1
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.enabled);
        wire.Slot(1, self.presetIndex);
    }
};

// ---- Requests of the companions and the script interface

// 541: flag a built page (the rules companion omits pages with it). Without an argument area the flags are 1.
struct SetBuiltPageFlagsRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetBuiltPageFlags;
    uint8_t flags = 0;               // B0
    uint8_t startSection = 0;        // B1: the page starts a numbering section
    int32_t builtPage = 0;           // I100
    const void* document = nullptr;  // P0: the document's UIDRef
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Byte(0, self.flags);
        wire.Byte(1, self.startSection);
        wire.Int32(kLumenfieldI100, self.builtPage);
        wire.Slot(0, self.document);
    }
};

// 568: the link keys of the front document, joined by a separator.
struct CollectPricingLinkKeysRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kCollectPricingLinkKeys;
    PMString* keys = nullptr;                 // P0 out (null: the walk runs and nothing is collected)
    const PMString* separator = nullptr;      // P1
    const int16_t* keepDuplicates = nullptr;  // P2
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.keys);
        wire.Slot(1, self.separator);
        wire.Slot(2, self.keepDuplicates);
    }
};

// 622: one search criteria of the current definition, by name when one is given, else by index; neither: the
// number of criteria into count. Texts are length-prefixed, 256 bytes.
struct GetSearchCriteriaInfoRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetSearchCriteriaInfo;
    struct FieldSearch {
        uint8_t* enable = nullptr;
        uint8_t* fieldName = nullptr;
        uint8_t* searchText = nullptr;
    };
    const void* document = nullptr;   // P0: not read
    const int32_t* index = nullptr;   // P1
    const uint8_t* name = nullptr;    // P2
    const uint8_t* update = nullptr;  // P3: not read
    int32_t* position = nullptr;      // P4 out
    uint8_t* foundName = nullptr;     // P5 out
    int32_t* count = nullptr;         // P6 out
    int32_t* context = nullptr;       // P7 out
    uint8_t* caseSense = nullptr;     // P8 out
    uint8_t* prefixOn = nullptr;      // P9 out
    uint8_t* prefix = nullptr;        // P10 out
    uint8_t* suffixOn = nullptr;      // P11 out
    uint8_t* suffix = nullptr;        // P12 out
    FieldSearch fieldSearches[3] = {};  // P13 to P21 out, three each
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.index);
        wire.Slot(2, self.name);
        wire.Slot(3, self.update);
        wire.Slot(4, self.position);
        wire.Slot(5, self.foundName);
        wire.Slot(6, self.count);
        wire.Slot(7, self.context);
        wire.Slot(8, self.caseSense);
        wire.Slot(9, self.prefixOn);
        wire.Slot(10, self.prefix);
        wire.Slot(11, self.suffixOn);
        wire.Slot(12, self.suffix);
        for (uint32_t i = 0; i < 3; ++i) {
            wire.Slot(13 + 3 * i, self.fieldSearches[i].enable);
            wire.Slot(14 + 3 * i, self.fieldSearches[i].fieldName);
            wire.Slot(15 + 3 * i, self.fieldSearches[i].searchText);
        }
    }
};

// 1239: a data string edited in the edit-data-string dialog; -1 when the dialog cannot be opened.
struct EditDataStringRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kEditDataString;
    PMString* text = nullptr;         // P0 in and out
    const PMString* title = nullptr;  // P1
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.text);
        wire.Slot(1, self.title);
    }
};

// 1256: the product mode and the search-key preference (0 in pricing mode).
struct GetProductModeAndSearchKeyFlagRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetProductModeAndSearchKeyFlag;
    int16_t* searchKeyFlag = nullptr;  // P0 out
    int16_t* productMode = nullptr;    // P1 out: 0 merge, 1 pricing
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.searchKeyFlag);
        wire.Slot(1, self.productMode);
    }
};

// 1275: the inline link markers of a text expanded for a record.
struct ExpandInlineLinkMarkersRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kExpandInlineLinkMarkers;
    PMString* text = nullptr;         // P0 in and out
    const int32_t* record = nullptr;  // P1: 0 when not given
    const void* item = nullptr;       // P2: the item's UIDRef
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.text);
        wire.Slot(1, self.record);
        wire.Slot(2, self.item);
    }
};

// 1279: the PDF page import options of a frame.
struct SetPDFPageImportOptionsRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetPDFPageImportOptions;
    const void* frame = nullptr;           // P0: the frame's UIDRef; required
    const int32_t* page = nullptr;         // P1; required
    const int32_t* crop = nullptr;         // P2
    const int16_t* transparent = nullptr;  // P3
    const int16_t* option = nullptr;       // P4
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.frame);
        wire.Slot(1, self.page);
        wire.Slot(2, self.crop);
        wire.Slot(3, self.transparent);
        wire.Slot(4, self.option);
    }
};

// 1407: whether a spread of the run's document holds variable content.
struct GetSpreadVariableFlagRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetSpreadVariableFlag;
    const int32_t* spreadUID = nullptr;  // P0
    uint8_t* variable = nullptr;         // P1 out, cleared first
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.spreadUID);
        wire.Slot(1, self.variable);
    }
};

// 1417: a layer shown or hidden in the spread layer table.
struct SetLayerVisibleInTableRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetLayerVisibleInTable;
    const PMString* layerName = nullptr;  // P0
    const int16_t* visible = nullptr;     // P1
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.layerName);
        wire.Slot(1, self.visible);
    }
};

// 525: the data of the link named at reply offset 56 for a record (I104, from 1; 0 or less looks the record up
// by the key texts at 904 and 1160). The answer replaces P0 with the data block (of the memory service; the
// sender frees it) and writes its length at I100; no data answers a null block and 0.
struct LinkDataForRecordRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetLinkDataForRecord;
    const void* item = nullptr;  // P0 in: the sender's item (not read); out: the data block
    const void* page = nullptr;  // P1 in: the sender's page (not read)
    int32_t recordNumber = 0;    // I104
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.page);
        wire.Int32(kLinkDataRecordOffset, self.recordNumber);
    }
};

// 543: the page set, the page within it and the record span of a built page.
struct GetBuiltPageInfoRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetBuiltPageInfo;
    int32_t builtPage = 0;           // I100
    UIDRef* workingCopy = nullptr;   // P0 out
    int32_t* pageSet = nullptr;      // P1 out
    int32_t* pageInSet = nullptr;    // P2 out
    int32_t* firstRecord = nullptr;  // P3 out
    int32_t* lastRecord = nullptr;   // P4 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Int32(kLumenfieldI100, self.builtPage);
        wire.Slot(0, self.workingCopy);
        wire.Slot(1, self.pageSet);
        wire.Slot(2, self.pageInSet);
        wire.Slot(3, self.firstRecord);
        wire.Slot(4, self.lastRecord);
    }
};

// 579: a built page marked deleted; a missing page is outside the table.
struct MarkBuiltPageDeletedRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kMarkBuiltPageDeleted;
    const UIDRef* document = nullptr;   // P0: not read
    const int32_t* builtPage = nullptr; // P1
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.builtPage);
    }
};

// ---- Requests of the script interface

// 506: the record range of the run; -6026 when first > last or either is negative.
struct SetMergeRecordRangeRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetMergeRecordRange;
    const int32_t* firstRecord = nullptr;  // P0
    const int32_t* lastRecord = nullptr;   // P1
    const uint8_t* skipFirst = nullptr;    // P2: the data file's first record is skipped; may be absent
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.firstRecord);
        wire.Slot(1, self.lastRecord);
        wire.Slot(2, self.skipFirst);
    }
};

// 560: the pricing record range (pages).
struct SetPricingRecordRangeRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetPricingRecordRange;
    const int32_t* firstPage = nullptr;  // P0
    const int32_t* lastPage = nullptr;   // P1
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.firstPage);
        wire.Slot(1, self.lastPage);
    }
};

// 610: the record range from a range text.
struct SetRecordRangeTextRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetRecordRangeText;
    const PMString* rangeText = nullptr;      // P0: may be absent or empty
    const uint8_t* skipFirst = nullptr;       // P1
    const int32_t* recordsPerSet = nullptr;   // P2
    const int32_t* mergeMethodCode = nullptr; // P3
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.rangeText);
        wire.Slot(1, self.skipFirst);
        wire.Slot(2, self.recordsPerSet);
        wire.Slot(3, self.mergeMethodCode);
    }
};

// 1213: whether prompts show while a script drives the plug-in.
struct SetShowPromptsWhenScriptedRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetShowPromptsWhenScripted;
    const uint8_t* show = nullptr;  // P0
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.show);
    }
};

// Requests whose one argument is a C-string path in P0: 1204 (the request log; missing or empty ends logging),
// 1404 (write the record-definition set), 1405 (read one and make it current).
template <LumenfieldSelector Selector>
struct PathRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    const char* path = nullptr;  // P0
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.path);
    }
};
using SetRequestLogRequest = PathRequest<LumenfieldSelector::kSetRequestLog>;
using WriteRecordDefinitionSetRequest = PathRequest<LumenfieldSelector::kWriteRecordDefinitionSet>;
using ImportRecordDefinitionsFromPathRequest = PathRequest<LumenfieldSelector::kImportRecordDefinitionsFromPath>;

// 614: the document file a script is about to open.
struct SetJobDocumentFileRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetJobDocumentFile;
    const IDFile* file = nullptr;  // P0
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.file);
    }
};

// 1216: an item's sequence number (its links' keys).
struct SetObjectSequenceNumberRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetObjectSequenceNumber;
    const UIDRef* item = nullptr;     // P0
    const int32_t* number = nullptr;  // P1
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.number);
    }
};

// 1277: the file path of the session's document.
struct GetSessionDocumentPathRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetSessionDocumentPath;
    PMString* path = nullptr;  // P0 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.path);
    }
};

// 1296: the file and the reference of the document that the last build saved.
struct GetLastSavedDocumentRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetLastSavedDocument;
    PMString* path = nullptr;      // P0 out
    UIDRef* document = nullptr;    // P1 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.path);
        wire.Slot(1, self.document);
    }
};

// 1260: the record definition kept in a document installed.
struct InstallDocumentRecordDefinitionRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kInstallDocumentRecordDefinition;
    const UIDRef* source = nullptr;       // P0
    const UIDRef* destination = nullptr;  // P1
    const int16_t* replace = nullptr;     // P2
    PMString* name = nullptr;             // P3 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.source);
        wire.Slot(1, self.destination);
        wire.Slot(2, self.replace);
        wire.Slot(3, self.name);
    }
};

// 1220 and 1264: the linked files updated, the document's resources checked and the problems counted.
template <LumenfieldSelector Selector>
struct ResourcesWithCountsRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    const UIDRef* document = nullptr;          // P0 (invalid: the front document)
    const uint8_t* updateLinkedFiles = nullptr; // P1
    int32_t* textFrameMessages = nullptr;       // P2 out
    int32_t* missingFiles = nullptr;            // P3 out: linked files missing
    int32_t* changedFiles = nullptr;            // P4 out: linked files changed
    int32_t* damagedFiles = nullptr;            // P5 out: linked files damaged
    int32_t* unused[2] = {};                    // P6, P7 out: 0
    int32_t* placedFontsMissing = nullptr;      // P8 out: fonts missing in placed graphics
    int32_t* oversetFrames = nullptr;           // P9 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.updateLinkedFiles);
        wire.Slot(2, self.textFrameMessages);
        wire.Slot(3, self.missingFiles);
        wire.Slot(4, self.changedFiles);
        wire.Slot(5, self.damagedFiles);
        wire.Slot(6, self.unused[0]);
        wire.Slot(7, self.unused[1]);
        wire.Slot(8, self.placedFontsMissing);
        wire.Slot(9, self.oversetFrames);
    }
};
using CheckResourcesWithCountsRequest = ResourcesWithCountsRequest<LumenfieldSelector::kCheckResourcesWithCounts>;
using CheckPricingResourcesWithCountsRequest =
    ResourcesWithCountsRequest<LumenfieldSelector::kCheckPricingResourcesWithCounts>;

// 1209 and 559: a file made the current data file; its record count.
template <LumenfieldSelector Selector>
struct DataFileForRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    const char* path = nullptr;         // P0: C string
    int32_t* recordCount = nullptr;     // P1 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.path);
        wire.Slot(1, self.recordCount);
    }
};
using SetDataFileForRequestRequest = DataFileForRequest<LumenfieldSelector::kSetDataFileForRequest>;
using SetPricingDataFileForRequestRequest = DataFileForRequest<LumenfieldSelector::kSetPricingDataFileForRequest>;

// 1257 and 1233: the variable links of a document turned into text tags, or the tags into links.
template <LumenfieldSelector Selector>
struct TextTagsRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    const UIDRef* document = nullptr;  // P0 (invalid: the front document)
    const uint8_t* toTags = nullptr;   // P1: set, links into tags; clear, tags into links
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.toTags);
    }
};
using ConvertTextTagsRequest = TextTagsRequest<LumenfieldSelector::kConvertTextTags>;
using ConvertPricingTextTagsRequest = TextTagsRequest<LumenfieldSelector::kConvertPricingTextTags>;

// 550: a pricing session initialised for a document.
struct InitializePricingSessionRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kInitializePricingSession;
    const UIDRef* document = nullptr;  // P0 (invalid: the front document)
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
    }
};

// 561: the pricing run parameters.
struct SetPricingMergeParamsRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetPricingMergeParams;
    const int32_t* firstPage = nullptr;     // P0
    const int32_t* lastPage = nullptr;      // P1
    const int32_t* copyFitSet = nullptr;    // P2
    const int32_t* passChoice = nullptr;    // P3
    const uint8_t* option1 = nullptr;       // P4
    const uint8_t* option2 = nullptr;       // P5
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.firstPage);
        wire.Slot(1, self.lastPage);
        wire.Slot(2, self.copyFitSet);
        wire.Slot(3, self.passChoice);
        wire.Slot(4, self.option1);
        wire.Slot(5, self.option2);
    }
};

// 613: the copies of each record, through the dialog when asked.
struct SetRecordCopiesRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetRecordCopies;
    const int16_t* showDialog = nullptr;   // P0
    const int32_t* copies = nullptr;       // P1
    const PMString* field = nullptr;       // P2: the copy-count field's name
    int16_t* confirmed = nullptr;          // P3 out
    int32_t* copiesOut = nullptr;          // P4 out
    PMString* fieldOut = nullptr;          // P5 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.showDialog);
        wire.Slot(1, self.copies);
        wire.Slot(2, self.field);
        wire.Slot(3, self.confirmed);
        wire.Slot(4, self.copiesOut);
        wire.Slot(5, self.fieldOut);
    }
};

// 1235: one entry of the run's error list.
struct GetMergeErrorRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetMergeError;
    const int32_t* index = nullptr;       // P0
    const int32_t* kindFilter = nullptr;  // P1: 0 all
    int32_t* kind = nullptr;              // P2 out
    int32_t* value = nullptr;             // P3 out: -1 when not set
    uint8_t* scriptTag = nullptr;         // P4 out: length-prefixed
    UIDRef* item = nullptr;               // P5 out
    char** text = nullptr;                // P6 out: a new C string of the memory service
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.index);
        wire.Slot(1, self.kindFilter);
        wire.Slot(2, self.kind);
        wire.Slot(3, self.value);
        wire.Slot(4, self.scriptTag);
        wire.Slot(5, self.item);
        wire.Slot(6, self.text);
    }
};

// 1251: one entry of the drivers' output list.
struct GetDriverOutputEntryRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetDriverOutputEntry;
    const int32_t* index = nullptr;  // P0
    uint8_t* text1 = nullptr;        // P1 out: length-prefixed, 255 bytes at most
    uint8_t* text2 = nullptr;        // P2 out
    uint8_t* text3 = nullptr;        // P3 out
    char** text4 = nullptr;          // P4 out: a new UTF-8 C string
    char** text5 = nullptr;          // P5 out: a new UTF-8 C string
    uint8_t* text6 = nullptr;        // P6 out: length-prefixed
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.index);
        wire.Slot(1, self.text1);
        wire.Slot(2, self.text2);
        wire.Slot(3, self.text3);
        wire.Slot(4, self.text4);
        wire.Slot(5, self.text5);
        wire.Slot(6, self.text6);
    }
};

// 1203 and 566: the state record of the current run (the rules companion's evaluation context); 1203 answers
// -6021 while no merge run is under way.
template <LumenfieldSelector Selector>
struct StateRecordRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    int32_t* dataRecordNumber = nullptr;      // P0 out
    int32_t* pageInRecord = nullptr;          // P1 out
    int32_t* spreadOfPageInRecord = nullptr;  // P2 out
    uint8_t* linkName = nullptr;              // P3 out: 256 bytes, length-prefixed
    int32_t* pageNumber = nullptr;            // P4 out
    int32_t* spreadNumber = nullptr;          // P5 out
    int32_t* jobType = nullptr;               // P6 out: the merge result number
    UIDRef* item = nullptr;                   // P7 out
    int32_t* number = nullptr;                // P8 out
    uint8_t* texts[4] = {};                   // P9 to P12 out: 256 bytes each
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.dataRecordNumber);
        wire.Slot(1, self.pageInRecord);
        wire.Slot(2, self.spreadOfPageInRecord);
        wire.Slot(3, self.linkName);
        wire.Slot(4, self.pageNumber);
        wire.Slot(5, self.spreadNumber);
        wire.Slot(6, self.jobType);
        wire.Slot(7, self.item);
        wire.Slot(8, self.number);
        for (uint32_t i = 0; i < 4; ++i) wire.Slot(9 + i, self.texts[i]);
    }
};
using GetMergeStateRecordRequest = StateRecordRequest<LumenfieldSelector::kGetMergeStateRecord>;
using GetPricingMergeStateRecordRequest = StateRecordRequest<LumenfieldSelector::kGetPricingMergeStateRecord>;

// ---- Session jobs, run parameters, preflight and statistics

// 508: a merge session initialised on a document. Both outs are cleared first; the files and the status URL
// with their percent steps are kept for the session's output run, each only when given.
struct InitializeMergeSessionRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kInitializeMergeSession;
    const UIDRef* document = nullptr;                  // P0 (invalid or absent: the front document)
    const IDFile* sessionStateFile = nullptr;          // P1
    const int32_t* sessionStatePercentStep = nullptr;  // P2
    const IDFile* responseFile = nullptr;              // P3
    const int32_t* responsePercentStep = nullptr;      // P4
    int32_t* variableItemCount = nullptr;              // P5 out
    int32_t* recordsPerSet = nullptr;                  // P6 out
    const PMString* statusURL = nullptr;               // P7
    const int32_t* statusURLPercentStep = nullptr;     // P8
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.sessionStateFile);
        wire.Slot(2, self.sessionStatePercentStep);
        wire.Slot(3, self.responseFile);
        wire.Slot(4, self.responsePercentStep);
        wire.Slot(5, self.variableItemCount);
        wire.Slot(6, self.recordsPerSet);
        wire.Slot(7, self.statusURL);
        wire.Slot(8, self.statusURLPercentStep);
    }
};

// 1205: the merge run parameters; every argument may be absent (its setting stays).
struct SetMergeParamsRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetMergeParams;
    const int32_t* firstRecord = nullptr;       // P0
    const int32_t* lastRecord = nullptr;        // P1: not checked against the first
    const uint8_t* skipFirst = nullptr;         // P2
    const int32_t* recordsPerStep = nullptr;    // P3: 0 keeps the current one
    const int32_t* mergeMethodCode = nullptr;   // P4: 0 to 4
    const int32_t* copyFitSet = nullptr;        // P5: -2 unchanged, -1 off, 0 on, 1 to 10 that set
    const int32_t* passChoice = nullptr;        // P6: 0 text and pictures, 1 text, 2 pictures
    const int32_t* pageSetNumbering = nullptr;  // P7: an int32, stored as a byte
    const uint8_t* runOptions[4] = {};          // P8 to P11
    const int32_t* labelRows = nullptr;         // P12
    const int32_t* labelColumns = nullptr;      // P13
    const int16_t* labelReverse = nullptr;      // P14
    const int32_t* labelFeed = nullptr;         // P15: from 0, stored as given
    const int16_t* labelEnd = nullptr;          // P16
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.firstRecord);
        wire.Slot(1, self.lastRecord);
        wire.Slot(2, self.skipFirst);
        wire.Slot(3, self.recordsPerStep);
        wire.Slot(4, self.mergeMethodCode);
        wire.Slot(5, self.copyFitSet);
        wire.Slot(6, self.passChoice);
        wire.Slot(7, self.pageSetNumbering);
        for (uint32_t i = 0; i < 4; ++i) wire.Slot(8 + i, self.runOptions[i]);
        wire.Slot(12, self.labelRows);
        wire.Slot(13, self.labelColumns);
        wire.Slot(14, self.labelReverse);
        wire.Slot(15, self.labelFeed);
        wire.Slot(16, self.labelEnd);
    }
};

// 611: the label sort order of a document, through the label sort dialog when asked; each input may be absent
// (the document's value stays). The outs give the order as it then stands.
struct SetLabelSortParamsRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetLabelSortParams;
    const UIDRef* document = nullptr;        // P0
    const int16_t* showDialog = nullptr;     // P1
    const int32_t* columns = nullptr;        // P2
    const int32_t* rows = nullptr;           // P3
    const int32_t* feedDirection = nullptr;  // P4: from 1
    const int16_t* endFlag = nullptr;        // P5
    const int16_t* reverse = nullptr;        // P6
    int16_t* confirmed = nullptr;            // P7 out: the dialog was confirmed
    int32_t* columnsOut = nullptr;           // P8 out
    int32_t* rowsOut = nullptr;              // P9 out
    int32_t* feedDirectionOut = nullptr;     // P10 out: from 1
    int16_t* endFlagOut = nullptr;           // P11 out
    int16_t* reverseOut = nullptr;           // P12 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.showDialog);
        wire.Slot(2, self.columns);
        wire.Slot(3, self.rows);
        wire.Slot(4, self.feedDirection);
        wire.Slot(5, self.endFlag);
        wire.Slot(6, self.reverse);
        wire.Slot(7, self.confirmed);
        wire.Slot(8, self.columnsOut);
        wire.Slot(9, self.rowsOut);
        wire.Slot(10, self.feedDirectionOut);
        wire.Slot(11, self.endFlagOut);
        wire.Slot(12, self.reverseOut);
    }
};

// 1206 and 567: the result code (the answer), state and counters of the last run. 567 does not read the cancel
// request, answers the pricing session's state and in place of the overset boxes the text-frame messages.
template <LumenfieldSelector Selector>
struct MergeStatisticsRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    const uint8_t* cancelRequest = nullptr;  // P0: ORed into the run's cancel request
    const uint8_t* refresh = nullptr;        // P1: kept; while set, one idle step runs first
    int32_t* sessionState = nullptr;         // P2 out
    int32_t* percentDone = nullptr;          // P3 out
    int32_t* missingFonts = nullptr;         // P4 out
    int32_t* oversetBoxes = nullptr;         // P5 out (567: the text-frame messages)
    int32_t* missingPictures = nullptr;      // P6 out
    int32_t* pageSetsOmitted = nullptr;      // P7 out
    int32_t* pageSetsPrinted = nullptr;      // P8 out
    int32_t* pagesOmittedByRule = nullptr;   // P9 out
    int32_t* conditionCodes = nullptr;       // P10 out: the first ten job condition codes (40 bytes)
    int32_t* skippedLinks = nullptr;         // P11 out
    int32_t* emptyDataLinks = nullptr;       // P12 out
    int32_t* lookupFailures = nullptr;       // P13 out
    int32_t* assetsFound = nullptr;          // P14 out: asset files with a name and not damaged
    int32_t* otherAssets = nullptr;          // P15 out: every other asset file
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.cancelRequest);
        wire.Slot(1, self.refresh);
        wire.Slot(2, self.sessionState);
        wire.Slot(3, self.percentDone);
        wire.Slot(4, self.missingFonts);
        wire.Slot(5, self.oversetBoxes);
        wire.Slot(6, self.missingPictures);
        wire.Slot(7, self.pageSetsOmitted);
        wire.Slot(8, self.pageSetsPrinted);
        wire.Slot(9, self.pagesOmittedByRule);
        wire.Slot(10, self.conditionCodes);
        wire.Slot(11, self.skippedLinks);
        wire.Slot(12, self.emptyDataLinks);
        wire.Slot(13, self.lookupFailures);
        wire.Slot(14, self.assetsFound);
        wire.Slot(15, self.otherAssets);
    }
};
using GetMergeStatisticsRequest = MergeStatisticsRequest<LumenfieldSelector::kGetMergeStatistics>;
using GetPricingMergeStatisticsRequest = MergeStatisticsRequest<LumenfieldSelector::kGetPricingMergeStatistics>;

// 1240: a preflight job of the initialised session; the paths are C strings (an empty one writes nothing there).
// The job starts 1210 to 1212, 1246, 1248 and 1250 carry no arguments.
struct StartSessionJobPreflightRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kStartSessionJobPreflight;
    const char* reportPath = nullptr;       // P0: the preflight report
    const char* assetFolder = nullptr;      // P1: the asset log, in the folder the assets are copied into
    const int32_t* option = nullptr;        // P2: the HTTP asset download
    const uint8_t* verifyAssets = nullptr;  // P3
    const uint8_t* storeResults = nullptr;  // P4: the preflight information kept with the document
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.reportPath);
        wire.Slot(1, self.assetFolder);
        wire.Slot(2, self.option);
        wire.Slot(3, self.verifyAssets);
        wire.Slot(4, self.storeResults);
    }
};

// 1241: one row of the preflight asset report, its texts untranslated; every out is cleared first (the transfer
// code to -1).
struct GetPreflightAssetRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetPreflightAsset;
    const int32_t* row = nullptr;      // P0
    PMString* reference = nullptr;     // P1 out: the asset's file name or address
    PMString* linkName = nullptr;      // P2 out
    PMString* linkKindText = nullptr;  // P3 out
    PMString* statusText = nullptr;    // P4 out
    PMString* path = nullptr;          // P5 out
    int32_t* transferCode = nullptr;   // P6 out
    PMString* transferText = nullptr;  // P7 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.row);
        wire.Slot(1, self.reference);
        wire.Slot(2, self.linkName);
        wire.Slot(3, self.linkKindText);
        wire.Slot(4, self.statusText);
        wire.Slot(5, self.path);
        wire.Slot(6, self.transferCode);
        wire.Slot(7, self.transferText);
    }
};

// 612: the document-information JSON of a document into text; each switch may be absent (its default in
// brackets).
struct GetDocumentInfoJSONRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetDocumentInfoJSON;
    const UIDRef* document = nullptr;     // P0 (invalid or absent: the front document)
    PMString* text = nullptr;             // P1 out; required
    const int16_t* usedOnly = nullptr;    // P2: leave out links and rule sets nothing refers to [0]
    const int16_t* wrap = nullptr;        // P3: the whole text inside an outer object [1]
    const int16_t* ddf = nullptr;         // P4: the "ddf" member [1]
    const int16_t* tagsReport = nullptr;  // P5: the "tagsReport" member [1]
    const int16_t* newlines = nullptr;    // P6: a line break after each element [0]
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.text);
        wire.Slot(2, self.usedOnly);
        wire.Slot(3, self.wrap);
        wire.Slot(4, self.ddf);
        wire.Slot(5, self.tagsReport);
        wire.Slot(6, self.newlines);
    }
};

// ---- Information requests: a record definition, a field, a rule set, the link on an item, the links in text

// 593 and 599: one record definition, by name when one is given, else the current one for index -1, else by
// index. Every out is cleared first; the blocks are new C strings of the memory service (the sender frees them).
template <LumenfieldSelector Selector>
struct DDFInfoRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    const int32_t* index = nullptr;           // P0
    const uint8_t* name = nullptr;            // P1: length-prefixed; empty or absent looks up by index
    int32_t* position = nullptr;              // P2 out: index of the definition
    uint8_t* foundName = nullptr;             // P3 out
    int16_t* dataAccessMode = nullptr;        // P4 out: 0 data file, 1 ODBC, 2 HTTP
    uint8_t* keyField = nullptr;              // P5 out
    uint8_t* useKeyfieldCase = nullptr;       // P6 out
    int16_t* fileType = nullptr;              // P7 out
    uint8_t* delimiter = nullptr;             // P8 out: the field delimiter as a text
    uint8_t* textQualifier = nullptr;         // P9 out: empty when its switch is off
    int32_t* osType = nullptr;                // P10 out
    char** importTablePath = nullptr;         // P11 out block: the translation table named second (import)
    char** exportTablePath = nullptr;         // P12 out block: the one named first (export)
    char** dataFilePath = nullptr;            // P13 out block, UTF-8
    uint8_t* odbcSource = nullptr;            // P14 out
    char** sqlPrologue = nullptr;             // P15 out block
    char** sqlEpilogue = nullptr;             // P16 out block
    char** sqlRowCount = nullptr;             // P17 out block
    char** pictureSearchPath = nullptr;       // P18 out block
    uint8_t* subDirs = nullptr;               // P19 out
    uint8_t* pictureSearchOn = nullptr;       // P20 out
    int32_t* dataType = nullptr;              // P21 out
    uint8_t* httpSource = nullptr;            // P22 out
    char** reqPrologue = nullptr;             // P23 out block
    char** reqEpilogue = nullptr;             // P24 out block
    char** reqRowCount = nullptr;             // P25 out block
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.index);
        wire.Slot(1, self.name);
        wire.Slot(2, self.position);
        wire.Slot(3, self.foundName);
        wire.Slot(4, self.dataAccessMode);
        wire.Slot(5, self.keyField);
        wire.Slot(6, self.useKeyfieldCase);
        wire.Slot(7, self.fileType);
        wire.Slot(8, self.delimiter);
        wire.Slot(9, self.textQualifier);
        wire.Slot(10, self.osType);
        wire.Slot(11, self.importTablePath);
        wire.Slot(12, self.exportTablePath);
        wire.Slot(13, self.dataFilePath);
        wire.Slot(14, self.odbcSource);
        wire.Slot(15, self.sqlPrologue);
        wire.Slot(16, self.sqlEpilogue);
        wire.Slot(17, self.sqlRowCount);
        wire.Slot(18, self.pictureSearchPath);
        wire.Slot(19, self.subDirs);
        wire.Slot(20, self.pictureSearchOn);
        wire.Slot(21, self.dataType);
        wire.Slot(22, self.httpSource);
        wire.Slot(23, self.reqPrologue);
        wire.Slot(24, self.reqEpilogue);
        wire.Slot(25, self.reqRowCount);
    }
};
using GetDDFInfoRequest = DDFInfoRequest<LumenfieldSelector::kGetDDFInfo>;
using GetPricingDDFInfoRequest = DDFInfoRequest<LumenfieldSelector::kGetPricingDDFInfo>;

// 595 and 1237: one field of the current definition, by name when one is given, else by number.
template <LumenfieldSelector Selector>
struct FieldInfoRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    const int16_t* fieldNumber = nullptr;  // P0
    const uint8_t* fieldName = nullptr;    // P1: length-prefixed
    int32_t* foundNumber = nullptr;        // P2 out
    uint8_t* foundName = nullptr;          // P3 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.fieldNumber);
        wire.Slot(1, self.fieldName);
        wire.Slot(2, self.foundNumber);
        wire.Slot(3, self.foundName);
    }
};
using GetFieldInfoRequest = FieldInfoRequest<LumenfieldSelector::kGetFieldInfo>;
using GetPricingFieldInfoRequest = FieldInfoRequest<LumenfieldSelector::kGetPricingFieldInfo>;

// 596 and 1268: one rule set of the rule collection named after the current definition, by name or by index.
template <LumenfieldSelector Selector>
struct RuleSetInfoRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    const int32_t* index = nullptr;  // P0
    const uint8_t* name = nullptr;   // P1: length-prefixed
    int32_t* foundIndex = nullptr;   // P2 out: -1 when not found
    uint8_t* foundName = nullptr;    // P3 out
    int16_t* ruleSetKind = nullptr;  // P4 out: -1 when not found
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.index);
        wire.Slot(1, self.name);
        wire.Slot(2, self.foundIndex);
        wire.Slot(3, self.foundName);
        wire.Slot(4, self.ruleSetKind);
    }
};
using GetRuleSetInfoRequest = RuleSetInfoRequest<LumenfieldSelector::kGetRuleSetInfo>;
using GetPricingRuleSetInfoRequest = RuleSetInfoRequest<LumenfieldSelector::kGetPricingRuleSetInfo>;

// The names of a variable link that 598 and 597 answer, each a length-prefixed out of 256 bytes, in slot order.
struct LumenfieldLinkNameOuts {
    uint8_t* linkName = nullptr;        // the extraction record's name
    uint8_t* key = nullptr;
    uint8_t* ruleName = nullptr;
    uint8_t* searchCriteria = nullptr;
    uint8_t* styleName = nullptr;       // the price style record
    uint8_t* notes[3] = {};             // m1, m2, m3
    template <typename Self, typename Wire>
    static void Fields(Self& self, uint32_t first, Wire& wire)
    {
        wire.Slot(first, self.linkName);
        wire.Slot(first + 1, self.key);
        wire.Slot(first + 2, self.ruleName);
        wire.Slot(first + 3, self.searchCriteria);
        wire.Slot(first + 4, self.styleName);
        for (uint32_t i = 0; i < 3; ++i) wire.Slot(first + 5 + i, self.notes[i]);
    }
};

// 598 and 591: the variable link stored on a page item; 1 when it carries none.
template <LumenfieldSelector Selector>
struct ObjectVariableLinkRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    const UIDRef* item = nullptr;       // P0
    LumenfieldLinkNameOuts names;       // P1 to P8 out
    char** auxKeys = nullptr;           // P9 out: one heap text (the C runtime's allocator)
    uint8_t* pageName = nullptr;        // P10 out: "0" when the item lies on no page
    int32_t* pageIndex = nullptr;       // P11 out
    uint8_t* locked = nullptr;          // P12 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        LumenfieldLinkNameOuts::Fields(self.names, 1, wire);
        wire.Slot(9, self.auxKeys);
        wire.Slot(10, self.pageName);
        wire.Slot(11, self.pageIndex);
        wire.Slot(12, self.locked);
    }
};
using GetObjectVariableLinkRequest = ObjectVariableLinkRequest<LumenfieldSelector::kGetObjectVariableLink>;
using GetPricingObjectVariableLinkRequest =
    ObjectVariableLinkRequest<LumenfieldSelector::kGetPricingObjectVariableLink>;

// 597 and 592: the text link after (or before) a position in the story of an item; 1 when there is none.
template <LumenfieldSelector Selector>
struct ObjectLinkValuesRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    const UIDRef* item = nullptr;            // P0: a text frame or a story
    const int32_t* position = nullptr;       // P1
    const uint8_t* backwards = nullptr;      // P2: 1 backwards
    LumenfieldLinkNameOuts names;            // P3 to P10 out
    char** auxKeys = nullptr;                // P11 out: heap text
    char** linkText = nullptr;               // P12 out: heap text
    uint8_t* pageName = nullptr;             // P13 out: "0" when not found
    int32_t* pageIndex = nullptr;            // P14 out
    int32_t* linkStart = nullptr;            // P15 out
    int32_t* linkEnd = nullptr;              // P16 out: start plus length
    uint8_t* locked = nullptr;               // P17 out
    const uint8_t* textFrameOnly = nullptr;  // P18: set, only text frames are searched (not text on a path)
    const int32_t* boundsKind = nullptr;     // P19: 0 no bounds; 1 item, 2 page, 3 spread, 4 pasteboard
    double* left = nullptr;                  // P20 out
    double* right = nullptr;                 // P21 out
    double* top = nullptr;                   // P22 out
    double* bottom = nullptr;                // P23 out
    const uint8_t* useSelection = nullptr;   // P24: absent means set
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.position);
        wire.Slot(2, self.backwards);
        LumenfieldLinkNameOuts::Fields(self.names, 3, wire);
        wire.Slot(11, self.auxKeys);
        wire.Slot(12, self.linkText);
        wire.Slot(13, self.pageName);
        wire.Slot(14, self.pageIndex);
        wire.Slot(15, self.linkStart);
        wire.Slot(16, self.linkEnd);
        wire.Slot(17, self.locked);
        wire.Slot(18, self.textFrameOnly);
        wire.Slot(19, self.boundsKind);
        wire.Slot(20, self.left);
        wire.Slot(21, self.right);
        wire.Slot(22, self.top);
        wire.Slot(23, self.bottom);
        wire.Slot(24, self.useSelection);
    }
};
using GetObjectLinkValuesRequest = ObjectLinkValuesRequest<LumenfieldSelector::kGetObjectLinkValues>;
using GetPricingObjectLinkValuesRequest = ObjectLinkValuesRequest<LumenfieldSelector::kGetPricingObjectLinkValues>;

// 594 and 590: one variable link of the current definition, by name when one is given, else by index; neither:
// the number of the definition's links into uses. Texts are length-prefixed into 256-byte buffers.
template <LumenfieldSelector Selector>
struct VariableLinkInfoRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    const UIDRef* document = nullptr;     // P0: the document whose uses are counted
    const int32_t* index = nullptr;       // P1
    const uint8_t* name = nullptr;        // P2
    const uint8_t* countUses = nullptr;   // P3
    int32_t* foundIndex = nullptr;        // P4 out
    uint8_t* foundName = nullptr;         // P5 out
    int32_t* fieldNumber = nullptr;       // P6 out: -1 when no field has the link's field name
    int32_t* type = nullptr;              // P7 out
    int32_t* uses = nullptr;              // P8 out: frame links plus text links using it, or the count of links
    uint8_t* deleteline = nullptr;        // P9 out: deleteline above 0
    int16_t* nodata = nullptr;            // P10 out
    uint8_t* nodataString = nullptr;      // P11 out
    int32_t* picturePosition = nullptr;   // P12 out
    int32_t* xpressTags = nullptr;        // P13 out: the import filter (4 when the option is on)
    int32_t* pdfExportType = nullptr;     // P14 out
    uint8_t* notes = nullptr;             // P15 out
    uint8_t* useColorAttr = nullptr;      // P16 out
    uint8_t* prefix = nullptr;            // P17 out
    uint8_t* suffix = nullptr;            // P18 out
    int32_t* pictureBoxAction = nullptr;  // P19 out
    uint8_t* addPicBoxToGroup = nullptr;  // P20 out
    int32_t* importPosition = nullptr;    // P21 out
    uint8_t* dataFunction = nullptr;      // P22 out
    uint8_t* dataFormat = nullptr;        // P23 out
    uint8_t* dataFormatOn = nullptr;      // P24 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.index);
        wire.Slot(2, self.name);
        wire.Slot(3, self.countUses);
        wire.Slot(4, self.foundIndex);
        wire.Slot(5, self.foundName);
        wire.Slot(6, self.fieldNumber);
        wire.Slot(7, self.type);
        wire.Slot(8, self.uses);
        wire.Slot(9, self.deleteline);
        wire.Slot(10, self.nodata);
        wire.Slot(11, self.nodataString);
        wire.Slot(12, self.picturePosition);
        wire.Slot(13, self.xpressTags);
        wire.Slot(14, self.pdfExportType);
        wire.Slot(15, self.notes);
        wire.Slot(16, self.useColorAttr);
        wire.Slot(17, self.prefix);
        wire.Slot(18, self.suffix);
        wire.Slot(19, self.pictureBoxAction);
        wire.Slot(20, self.addPicBoxToGroup);
        wire.Slot(21, self.importPosition);
        wire.Slot(22, self.dataFunction);
        wire.Slot(23, self.dataFormat);
        wire.Slot(24, self.dataFormatOn);
    }
};
using GetVariableLinkInfoRequest = VariableLinkInfoRequest<LumenfieldSelector::kGetVariableLinkInfo>;
using GetPricingVariableLinkInfoRequest = VariableLinkInfoRequest<LumenfieldSelector::kGetPricingVariableLinkInfo>;

// 1208 and 1238: the data of a variable link for a record of the data (from 1); -6042 past the last record. The
// data and the resolved path are new blocks of the memory service (the sender frees them).
template <LumenfieldSelector Selector>
struct RecordLinkDataRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    const int32_t* recordNumber = nullptr;  // P0
    const uint8_t* linkName = nullptr;      // P1: length-prefixed
    const uint8_t* formatFlag = nullptr;    // P2: set, the data is resolved as an asset
    char** data = nullptr;                  // P3 out: the data block
    int32_t* length = nullptr;              // P4 out
    char** assetPath = nullptr;             // P5 out: given only when the data is resolved
    const uint8_t* secondName = nullptr;    // P6: length-prefixed (the rule)
    const UIDRef* document = nullptr;       // P7
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.recordNumber);
        wire.Slot(1, self.linkName);
        wire.Slot(2, self.formatFlag);
        wire.Slot(3, self.data);
        wire.Slot(4, self.length);
        wire.Slot(5, self.assetPath);
        wire.Slot(6, self.secondName);
        wire.Slot(7, self.document);
    }
};
using GetLinkDataRequest = RecordLinkDataRequest<LumenfieldSelector::kGetLinkData>;
using GetPricingLinkDataRequest = RecordLinkDataRequest<LumenfieldSelector::kGetPricingLinkData>;

// 1242: the data of a variable link looked up by a key, without a record number.
struct LookUpPricingLinkDataRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kLookUpPricingLinkData;
    const uint8_t* searchKey = nullptr;     // P0: length-prefixed
    const uint8_t* linkName = nullptr;      // P1
    const uint8_t* criteriaName = nullptr;  // P2: the search criteria
    const uint8_t* secondName = nullptr;    // P3: a further key text (the rule)
    const uint8_t* formatFlag = nullptr;    // P4
    char** data = nullptr;                  // P5 out: the data block
    int32_t* length = nullptr;              // P6 out
    char** assetPath = nullptr;             // P7 out
    const UIDRef* document = nullptr;       // P8
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.searchKey);
        wire.Slot(1, self.linkName);
        wire.Slot(2, self.criteriaName);
        wire.Slot(3, self.secondName);
        wire.Slot(4, self.formatFlag);
        wire.Slot(5, self.data);
        wire.Slot(6, self.length);
        wire.Slot(7, self.assetPath);
        wire.Slot(8, self.document);
    }
};

// 1258 and 1254: the data records searched for a field value; the hits are appended to the result list.
template <LumenfieldSelector Selector>
struct DataRecordsSearchRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    const uint8_t* searchLink = nullptr;       // P0: length-prefixed
    const PMString* searchText = nullptr;      // P1: absent, no text
    const uint8_t* resultLink = nullptr;       // P2: length-prefixed
    const uint8_t* caseSensitive = nullptr;    // P3
    const uint8_t* headerRecord = nullptr;     // P4: the data file's first record is a header
    const uint8_t* distinct = nullptr;         // P5: each result value once
    RecordSearchHits* hits = nullptr;          // P6 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.searchLink);
        wire.Slot(1, self.searchText);
        wire.Slot(2, self.resultLink);
        wire.Slot(3, self.caseSensitive);
        wire.Slot(4, self.headerRecord);
        wire.Slot(5, self.distinct);
        wire.Slot(6, self.hits);
    }
};
using SearchDataRecordsRequest = DataRecordsSearchRequest<LumenfieldSelector::kSearchDataRecords>;
using SearchPricingDataRecordsRequest = DataRecordsSearchRequest<LumenfieldSelector::kSearchPricingDataRecords>;

// 1207 and 558: a record definition assigned to a document (the front document for the invalid reference); an
// empty name installs the definition the document keeps.
template <LumenfieldSelector Selector>
struct DocumentRecordDefinitionRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    const UIDRef* document = nullptr;  // P0
    const uint8_t* name = nullptr;     // P1: length-prefixed
    const uint8_t* reload = nullptr;   // P2: 1, the named definition is reloaded afterwards
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.name);
        wire.Slot(2, self.reload);
    }
};
using AssignDocumentRecordDefinitionRequest =
    DocumentRecordDefinitionRequest<LumenfieldSelector::kAssignDocumentRecordDefinition>;
using AssignPricingDocumentRecordDefinitionRequest =
    DocumentRecordDefinitionRequest<LumenfieldSelector::kAssignPricingDocumentRecordDefinition>;

// ---- Items and their links

// 59: the grouped pictures that variable links mark for deletion before merging removed from the document (the
// output optimizer asks it); the walk's text into text.
struct RemoveMarkedPlexifigsRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kRemoveMarkedPlexifigs;
    const UIDRef* document = nullptr;  // P0
    uint8_t* text = nullptr;           // P1 out: length-prefixed, emptied first
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.text);
    }
};

// 525's answer in the argument area (LinkDataForRecordRequest sends the question): the data block replaces P0,
// its length is written at I100; no data is a null block and 0.
struct LinkDataForRecordAnswer {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetLinkDataForRecord;
    char* data = nullptr;  // P0 out: a block of the memory service (the sender frees it)
    int32_t length = 0;    // I100 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.data);
        wire.Int32(kLinkDataLengthOffset, self.length);
    }
};

// 580: the page items of the active selection, through the frame selection suite; the list is replaced when the
// suite answers 0.
struct GetSelectedItemsRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetSelectedItems;
    uint8_t variant = 0;       // B0: the suite's variant of the selection
    UIDList* items = nullptr;  // P0 in and out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Byte(0, self.variant);
        wire.Slot(0, self.items);
    }
};

// 581: the variable-link information of the listed page items, through the frame suite of the active selection.
struct ReadLinkOfFramesRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kReadLinkOfFrames;
    uint8_t option = 0;                // B0: handed to the suite's read
    const UIDList* items = nullptr;    // P0: absent, the answer is -1
    VariableLinkInfo* link = nullptr;  // P1 out: the link found (status -1 in it when none)
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Byte(0, self.option);
        wire.Slot(0, self.items);
        wire.Slot(1, self.link);
    }
};

// 582: a fresh variable link put on the listed frames through the frame suite of the active selection.
struct ApplyVariableLinkToFramesRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kExportNumberingUtility;
    const UIDList* frames = nullptr;     // P0
    const char* linkName = nullptr;      // P1: the variable link's name (C string)
    const char* styleName = nullptr;     // P2: the style record's name (C string), may be absent
    const char* ruleName = nullptr;      // P3: the rule's name (C string), may be absent
    const int16_t* locked = nullptr;     // P4: the link's lock flag; absent, unlocked
    const int32_t* keyNumber = nullptr;  // P5: the key, as its decimal text; absent, "1"
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.frames);
        wire.Slot(1, self.linkName);
        wire.Slot(2, self.styleName);
        wire.Slot(3, self.ruleName);
        wire.Slot(4, self.locked);
        wire.Slot(5, self.keyNumber);
    }
};

// 583: the variable links taken off the listed frames through the frame suite of the active selection.
struct RemoveVariableLinksFromFramesRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kRunNumberingUtility;
    const UIDList* frames = nullptr;  // P0
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.frames);
    }
};

// 584: the type of a variable link of the current record definition, given by name.
struct GetLinkTypeRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetLinkType;
    const uint8_t* linkName = nullptr;  // P0: length-prefixed
    int16_t* type = nullptr;            // P1 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.linkName);
        wire.Slot(1, self.type);
    }
};

// 587: whether an item carries the pass-through image mark (1) or not (0).
struct QueryPassThruImageRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kQueryPassThruImage;
    const UIDRef* item = nullptr;  // P0
    int16_t* passThru = nullptr;   // P1 out: cleared first
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.passThru);
    }
};

// 628 and 553: the keys of an item's links (or, without an item, of the selection's) changed.
template <LumenfieldSelector Selector>
struct LinkKeysChange {
    static constexpr LumenfieldSelector kSelector = Selector;
    const UIDRef* item = nullptr;       // P0: absent or invalid, the current selection
    const uint8_t* key = nullptr;       // P1: the new key, length-prefixed
    const int32_t* optimize = nullptr;  // P2: 1, the changed links are proofed
    int32_t* changedLinks = nullptr;    // P3: handed on to the key change (of the item or of the selection),
                                        // which raises it once for every link it rewrites
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.key);
        wire.Slot(2, self.optimize);
        wire.Slot(3, self.changedLinks);
    }
};
using ChangeLinkKeysRequest = LinkKeysChange<LumenfieldSelector::kChangeLinkKeys>;
using ChangePricingLinkKeysRequest = LinkKeysChange<LumenfieldSelector::kChangePricingLinkKeys>;

// 1217: the first page item of a document, on one page, whose script name is the given one (case aside).
struct FindNamedObjectRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kFindNamedObject;
    const UIDRef* document = nullptr;  // P0
    const uint8_t* name = nullptr;     // P1: length-prefixed
    const int32_t* page = nullptr;     // P2: the page's index from 0; absent, page 0
    UIDRef* found = nullptr;           // P3 out: the invalid reference when none
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.document);
        wire.Slot(1, self.name);
        wire.Slot(2, self.page);
        wire.Slot(3, self.found);
    }
};

// 1218 and 1219: an item's script name stored and read (item data 'rozJ'). The scripting plug-in's own requests
// for a frame's script tag (1259, 1236) take the plain names SetItemScriptNameRequest and GetItemScriptNameRequest
// in ScriptingRequests.h.
struct ItemScriptNameAssignment {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kSetItemScriptName;
    const UIDRef* item = nullptr;  // P0
    const char* name = nullptr;    // P1: zero-terminated, platform encoding; absent, an empty name
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.name);
    }
};
struct ItemScriptNameLookup {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetItemScriptName;
    const UIDRef* item = nullptr;  // P0
    uint8_t* name = nullptr;       // P1 out: length-prefixed, 256 bytes; empty without one
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.name);
    }
};

// 1234: the link texts of a range of records [firstRecord, endRecord), for each record one entry per group.
struct GetLinkTextsForRecordsRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetLinkTextsForRecords;
    const LinkTextGroupList* groups = nullptr;  // P0 (LinkTextLists.h)
    const int32_t* firstRecord = nullptr;       // P1: from 1
    const int32_t* endRecord = nullptr;         // P2: not included; absent, to the end of the data
    LinkTextEntryList* entries = nullptr;       // P3 out: replaced
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.groups);
        wire.Slot(1, self.firstRecord);
        wire.Slot(2, self.endRecord);
        wire.Slot(3, self.entries);
    }
};

// 1278: the type and the name of the variable link stored on an item; 1 when it has none the current definition
// knows.
struct GetItemLinkTypeAndNameRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetItemLinkTypeAndName;
    const UIDRef* item = nullptr;  // P0
    int16_t* type = nullptr;       // P1 out: cleared first; absent, 1 and nothing is read
    uint8_t* name = nullptr;       // P2 out: length-prefixed, may be absent
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.type);
        wire.Slot(2, self.name);
    }
};

// 1297: the document-watch event flag, which is then cleared.
struct TakeDocumentWatchFlagRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kTakeDocumentWatchFlag;
    int16_t* documentChanged = nullptr;  // P0 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.documentChanged);
    }
};

// 1406: the numbering data of an item.
struct GetItemNumberingKindRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetItemNumberingKind;
    const UIDRef* item = nullptr;  // P0
    uint8_t* numbered = nullptr;   // P1 out: cleared first; 1 when the item carries numbering data
    int32_t* kind = nullptr;       // P2 out: the numbering frame's kind
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.numbered);
        wire.Slot(2, self.kind);
    }
};

// ---- Variable links stored by request on a page item or a text range

// The link's fields that the merge-mode requests 1270 and 1271 carry, length-prefixed texts unless stated.
struct LumenfieldLinkFields {
    const uint8_t* key = nullptr;
    const uint8_t* linkName = nullptr;   // the variable link (extraction record)
    const uint8_t* styleName = nullptr;  // the price style
    const uint8_t* ruleName = nullptr;
    const uint8_t* locked = nullptr;     // byte
    template <typename Self, typename Wire>
    static void Fields(Self& self, uint32_t first, Wire& wire)
    {
        wire.Slot(first, self.key);
        wire.Slot(first + 1, self.linkName);
        wire.Slot(first + 2, self.styleName);
        wire.Slot(first + 3, self.ruleName);
        wire.Slot(first + 4, self.locked);
    }
};

// The link's fields that the pricing-mode requests 1244 and 557 carry.
struct LumenfieldPricingLinkFields {
    const uint8_t* key = nullptr;
    const uint8_t* linkName = nullptr;
    const uint8_t* searchCriteria = nullptr;
    const uint8_t* styleName = nullptr;
    const uint8_t* ruleName = nullptr;
    const uint8_t* locked = nullptr;     // byte
    const uint8_t* associate = nullptr;  // byte
    const uint8_t* note1 = nullptr;      // the note m1
    const char* auxKeys = nullptr;       // C string: comma-separated keys
    template <typename Self, typename Wire>
    static void Fields(Self& self, uint32_t first, Wire& wire)
    {
        wire.Slot(first, self.key);
        wire.Slot(first + 1, self.linkName);
        wire.Slot(first + 2, self.searchCriteria);
        wire.Slot(first + 3, self.styleName);
        wire.Slot(first + 4, self.ruleName);
        wire.Slot(first + 5, self.locked);
        wire.Slot(first + 6, self.associate);
        wire.Slot(first + 7, self.note1);
        wire.Slot(first + 8, self.auxKeys);
    }
};

// 1270 and 1244: a variable link stored on a page item (replacing the one there); 0, or -1 when not stored.
template <LumenfieldSelector Selector, typename LinkFields>
struct ObjectVariableLinkAssignment {
    static constexpr LumenfieldSelector kSelector = Selector;
    const UIDRef* item = nullptr;  // P0
    LinkFields link;               // P1 on
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        LinkFields::Fields(self.link, 1, wire);
    }
};
using AssignObjectVariableLinkRequest =
    ObjectVariableLinkAssignment<LumenfieldSelector::kAssignObjectVariableLink, LumenfieldLinkFields>;
using AssignPricingObjectVariableLinkRequest =
    ObjectVariableLinkAssignment<LumenfieldSelector::kAssignPricingObjectVariableLink, LumenfieldPricingLinkFields>;

// 1271 and 557: the text range [firstPosition, endPosition) of a story tagged with a variable link; 0, or -1
// when nothing was tagged.
template <LumenfieldSelector Selector, typename LinkFields>
struct TextVariableLinkAssignment {
    static constexpr LumenfieldSelector kSelector = Selector;
    const UIDRef* story = nullptr;          // P0: the page item holding the text model
    const int32_t* firstPosition = nullptr; // P1
    const int32_t* endPosition = nullptr;   // P2
    LinkFields link;                        // P3 on
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.story);
        wire.Slot(1, self.firstPosition);
        wire.Slot(2, self.endPosition);
        LinkFields::Fields(self.link, 3, wire);
    }
};
using AssignTextVariableLinkRequest =
    TextVariableLinkAssignment<LumenfieldSelector::kAssignTextVariableLink, LumenfieldLinkFields>;
using AssignPricingTextVariableLinkRequest =
    TextVariableLinkAssignment<LumenfieldSelector::kAssignPricingTextVariableLink, LumenfieldPricingLinkFields>;

// ---- Rule tags of page items

// 626 and 624: a rule tag stored on a page item (the rules companion's reply status); 626 sends no set name.
template <LumenfieldSelector Selector>
struct ObjectRuleAssignment {
    static constexpr LumenfieldSelector kSelector = Selector;
    const UIDRef* item = nullptr;       // P0
    const uint8_t* key = nullptr;       // P1: length-prefixed
    const uint8_t* ruleName = nullptr;  // P2
    const uint8_t* setName = nullptr;   // P3: the search criteria; empty when not given
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.key);
        wire.Slot(2, self.ruleName);
        wire.Slot(3, self.setName);
    }
};
using AssignObjectRuleRequest = ObjectRuleAssignment<LumenfieldSelector::kAssignObjectRule>;
using AssignPricingObjectRuleRequest = ObjectRuleAssignment<LumenfieldSelector::kAssignPricingObjectRule>;

// 627 and 625: the rule tag of a page item and the item's page (its number from 1; 0 when it lies on none).
template <LumenfieldSelector Selector>
struct ObjectRuleInfoRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    const UIDRef* item = nullptr;    // P0
    uint8_t* ruleName = nullptr;     // P1 out: length-prefixed
    uint8_t* key = nullptr;          // P2 out
    uint8_t* setName = nullptr;      // P3 out: the search criteria
    uint8_t* pageName = nullptr;     // P4 out
    int32_t* pageNumber = nullptr;   // P5 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.item);
        wire.Slot(1, self.ruleName);
        wire.Slot(2, self.key);
        wire.Slot(3, self.setName);
        wire.Slot(4, self.pageName);
        wire.Slot(5, self.pageNumber);
    }
};
using GetObjectRuleInfoRequest = ObjectRuleInfoRequest<LumenfieldSelector::kGetObjectRuleInfo>;
using GetPricingObjectRuleInfoRequest = ObjectRuleInfoRequest<LumenfieldSelector::kGetPricingObjectRuleInfo>;

// ---- Preferences, search folders and clean-up

// The folders of the picture search list that 1255 and 1269 hand out, one text per listed folder.
using SearchFolderList = std::vector<PMString>;

// 1222 and 1265: a folder added to the picture search list (when not listed yet, case aside), then the four search
// switches, each when given. A folder that is refused stores no switch.
template <LumenfieldSelector Selector>
struct SearchFolderAddition {
    static constexpr LumenfieldSelector kSelector = Selector;
    const IDFile* folder = nullptr;           // P0: absent, only the switches are stored
    const uint8_t* folderList = nullptr;      // P1: search the listed folders
    const uint8_t* documentFolder = nullptr;  // P2: search the document's folder
    const uint8_t* dataFileFolder = nullptr;  // P3: search the data file's folder
    const uint8_t* subfolders = nullptr;      // P4: search their subfolders too
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.folder);
        wire.Slot(1, self.folderList);
        wire.Slot(2, self.documentFolder);
        wire.Slot(3, self.dataFileFolder);
        wire.Slot(4, self.subfolders);
    }
};
using AddSearchFolderRequest = SearchFolderAddition<LumenfieldSelector::kAddSearchFolder>;
using AddPricingSearchFolderRequest = SearchFolderAddition<LumenfieldSelector::kAddPricingSearchFolder>;

// 1255 and 1269: the four search switches and the listed folders (the list is emptied first).
template <LumenfieldSelector Selector>
struct SearchFoldersQuery {
    static constexpr LumenfieldSelector kSelector = Selector;
    uint8_t* folderList = nullptr;        // P0 out
    uint8_t* documentFolder = nullptr;    // P1 out
    uint8_t* dataFileFolder = nullptr;    // P2 out
    uint8_t* subfolders = nullptr;        // P3 out
    SearchFolderList* folders = nullptr;  // P4 out
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.folderList);
        wire.Slot(1, self.documentFolder);
        wire.Slot(2, self.dataFileFolder);
        wire.Slot(3, self.subfolders);
        wire.Slot(4, self.folders);
    }
};
using GetSearchFoldersRequest = SearchFoldersQuery<LumenfieldSelector::kGetSearchFolders>;
using GetPricingSearchFoldersRequest = SearchFoldersQuery<LumenfieldSelector::kGetPricingSearchFolders>;

// 1289: the error-handling preferences that 1229 sets (SetErrorHandlingPrefsRequest), as outs in its order; the
// two-valued settings answered as 1 on, 0 off.
struct GetErrorHandlingPrefsRequest {
    static constexpr LumenfieldSelector kSelector = LumenfieldSelector::kGetErrorHandlingPrefs;
    uint8_t* reportMissingPictures = nullptr;   // P0 out: setting 1
    uint8_t* oversetHandling = nullptr;         // P1 out: setting 2
    uint8_t* missingPictureHandling = nullptr;  // P2 out: setting 3
    uint8_t* requestOption = nullptr;           // P3 out: setting 4
    uint8_t* marker = nullptr;                  // P4 out: length-prefixed, into 4 bytes
    uint8_t* errorHandlingSetting = nullptr;    // P5 out: setting 6
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.reportMissingPictures);
        wire.Slot(1, self.oversetHandling);
        wire.Slot(2, self.missingPictureHandling);
        wire.Slot(3, self.requestOption);
        wire.Slot(4, self.marker);
        wire.Slot(5, self.errorHandlingSetting);
    }
};

// 1230 and 1290: the marker texts the merge puts in place of missing data, length-prefixed (the getter's outs are
// buffers of 256 bytes). Text is const uint8_t for the setter, uint8_t for the getter.
template <LumenfieldSelector Selector, typename Text>
struct MarkerTextsRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    Text* emptyField = nullptr;      // P0: set into the text and the picture markers, read from the text markers
    Text* missingPicture = nullptr;  // P1: the picture markers'
    Text* missingArticle = nullptr;  // P2: the text markers'
    Text* endOfFile = nullptr;       // P3: as the empty-field text
    Text* stackPad = nullptr;        // P4: as the empty-field text
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.emptyField);
        wire.Slot(1, self.missingPicture);
        wire.Slot(2, self.missingArticle);
        wire.Slot(3, self.endOfFile);
        wire.Slot(4, self.stackPad);
    }
};
using SetMarkerTextsRequest = MarkerTextsRequest<LumenfieldSelector::kSetMarkerTexts, const uint8_t>;
using GetMarkerTextsRequest = MarkerTextsRequest<LumenfieldSelector::kGetMarkerTexts, uint8_t>;

// The record count that 1231 leaves as it is (1291 never answers it).
constexpr int32_t kKeepOutputRunRecordCount = -2;

// 1231 and 1291: the output-file naming and the switches handed to each output run. The setter sends its values
// (Byte const uint8_t, Int const int32_t); the getter looks the extension up for the file type it sends and
// answers the rest as outs (Byte uint8_t, Int int32_t; the extension into 8 bytes, the separator into 4).
template <LumenfieldSelector Selector, typename Byte, typename Int>
struct OutputParamsRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    const int32_t* fileType = nullptr;     // P0: an output kind of the extension table; 0 none
    Byte* extension = nullptr;             // P1: that kind's, length-prefixed, 1 to 5 characters
    Byte* rangeAfterName = nullptr;        // P2: the record range follows the base name in file names
    Byte* separator = nullptr;             // P3: between base name and range, length-prefixed, at most 3
    Int* number = nullptr;                 // P4: 1 to 250; 0 none (read back as 0)
    Byte* preprocessOnce = nullptr;        // P5
    Byte* consecutiveNumbering = nullptr;  // P6
    Byte* copyDocumentFonts = nullptr;     // P7
    Byte* noLayoutWindow = nullptr;        // P8
    Byte* hideSecondProgress = nullptr;    // P9: kept the other way round, as the switch to show it
    Int* recordCount = nullptr;            // P10: passed with each run when above 0; kKeepOutputRunRecordCount
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.fileType);
        wire.Slot(1, self.extension);
        wire.Slot(2, self.rangeAfterName);
        wire.Slot(3, self.separator);
        wire.Slot(4, self.number);
        wire.Slot(5, self.preprocessOnce);
        wire.Slot(6, self.consecutiveNumbering);
        wire.Slot(7, self.copyDocumentFonts);
        wire.Slot(8, self.noLayoutWindow);
        wire.Slot(9, self.hideSecondProgress);
        wire.Slot(10, self.recordCount);
    }
};
using SetOutputParamsRequest = OutputParamsRequest<LumenfieldSelector::kSetOutputParams, const uint8_t, const int32_t>;
using GetOutputParamsPrefsRequest = OutputParamsRequest<LumenfieldSelector::kGetOutputParamsPrefs, uint8_t, int32_t>;

// 1261 and 1288: the twelve general switches, one byte each (Byte const uint8_t for the setter, uint8_t for the
// getter's outs).
template <LumenfieldSelector Selector, typename Byte>
struct GeneralPrefsRequest {
    static constexpr LumenfieldSelector kSelector = Selector;
    Byte* missingFileQuestion = nullptr;    // P0: a run asks once what to do about a missing file
    Byte* useDocumentDefinition = nullptr;  // P1: the document's own record definition (per product mode)
    Byte* verifyDefinition = nullptr;       // P2: the definition is checked against the data
    Byte* pageSetNumbering = nullptr;       // P3
    Byte* reportMissingPictures = nullptr;  // P4: the error-handling setting 1 as well
    Byte* mergeReportOption = nullptr;      // P5
    Byte* verifyDataFile = nullptr;         // P6: before merging
    Byte* fillWarning = nullptr;            // P7
    Byte* askForSearchKey = nullptr;        // P8
    Byte* previewTagFileText = nullptr;     // P9
    Byte* keyChangeReportOption = nullptr;  // P10
    Byte* trimFieldSpaces = nullptr;        // P11: leading and trailing blanks of field values
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.missingFileQuestion);
        wire.Slot(1, self.useDocumentDefinition);
        wire.Slot(2, self.verifyDefinition);
        wire.Slot(3, self.pageSetNumbering);
        wire.Slot(4, self.reportMissingPictures);
        wire.Slot(5, self.mergeReportOption);
        wire.Slot(6, self.verifyDataFile);
        wire.Slot(7, self.fillWarning);
        wire.Slot(8, self.askForSearchKey);
        wire.Slot(9, self.previewTagFileText);
        wire.Slot(10, self.keyChangeReportOption);
        wire.Slot(11, self.trimFieldSpaces);
    }
};
using SetGeneralPrefsRequest = GeneralPrefsRequest<LumenfieldSelector::kSetGeneralPrefs, const uint8_t>;
using GetGeneralPrefsRequest = GeneralPrefsRequest<LumenfieldSelector::kGetGeneralPrefs, uint8_t>;

// What 1232 and 1267 do with the record definitions (any other value is refused).
enum class DefinitionsCleanUp : int32_t {
    kNone = 0,
    kRemoveAll = 1,  // every definition of the current set; the set keeps its default definition
    kFreshFile = 2,  // the definitions file made afresh and loaded as the only set
};
// What they do with the preferences (any other value is refused).
enum class PreferencesCleanUp : int32_t {
    kNone = 0,
    kDefaultsNow = 1,          // the defaults, the companion-presence flags kept
    kDefaultsAtNextStart = 2,  // the next start finds a version it does not know and writes the defaults
};

// 1232 and 1267: the plug-in's work files cleaned up, stopping at the first step that fails.
template <LumenfieldSelector Selector>
struct FilesCleanUp {
    static constexpr LumenfieldSelector kSelector = Selector;
    const uint8_t* indexFiles = nullptr;         // P0: empty the "Index Files" work folder
    const uint8_t* tempFiles = nullptr;          // P1: empty the "TempFiles" work folder
    const int32_t* definitionsAction = nullptr;  // P2: a DefinitionsCleanUp
    const int32_t* preferencesAction = nullptr;  // P3: a PreferencesCleanUp
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.indexFiles);
        wire.Slot(1, self.tempFiles);
        wire.Slot(2, self.definitionsAction);
        wire.Slot(3, self.preferencesAction);
    }
};
using CleanUpFilesRequest = FilesCleanUp<LumenfieldSelector::kCleanUpFiles>;
using CleanUpPricingFilesRequest = FilesCleanUp<LumenfieldSelector::kCleanUpPricingFiles>;
