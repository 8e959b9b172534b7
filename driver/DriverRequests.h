// Every request the driver sends to another plug-in: one small wrapper per request, each filling a request block
// in its own frame, sending it through the driver's router (DriverShell.h) and turning the answer into one
// int16 result. A wrapper does not retry, shows nothing and does not check what the receiver gave back.
//
// Forms and results:
//  - long form to the main merge plug-in ('RozM'), the output optimizer ('RozE') and the status service
//    ('RozH'): a 368-byte reply area and the 2440-byte argument area, status preset -1, the driver's own module
//    code at reply offset 360 (so that an asynchronous step can be completed with 402). Small values at fixed
//    argument offsets (bytes 0 to 4, int16 at 20 and 22, int32 at 100 to 116), addresses in the pointer slots.
//    Result: the reply's first int16 when the status is 0 afterwards, else kDriverRequestNotAnswered (-1708).
//  - long form to the scripting plug-in ('AQMS'), without the own code; the rules form ('AQMw', status preset
//    -1018, a 208-byte reply area): result the low 16 bits of the status (-1 nobody answered, -1018 the rules
//    companion did not take the request).
//  - the copy-fitting form ('AQMK' 906): the status when it is not 0, else the reply's first int16.
//
// "Async" requests are answered at once; the main merge plug-in completes them later with 402 (the run's
// waiting state must be set before they are sent).
//
// Where a request works on the run's document, its UIDRef's address goes into slot 0.
#pragma once

#include <cstdint>
#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/MergeMethod.h"
#include "common/bus/ModuleRequest.h"
#include "common/bus/OptimizerRequests.h"
#include "common/bus/StatusServiceRequests.h"
#include "common/foundation/MemoryLayer.h"
#include "host/base/PMRect.h"
#include "host/doc/UIDRef.h"

class IDFile;
class PMString;

// The drivers' path value: the address of a pointer to a NUL-terminated UTF-8 path in a memory-layer block
// (null: an empty path).
using PathHandle = Ptr*;

constexpr int16_t kDriverRequestNotAnswered = -1708;

// Selectors the driver sends to the other plug-ins (those to the main merge plug-in are in
// LumenfieldRequests.h).
enum DriverRequestSelector : int32_t {
    kPostStatusToURLSelector = SelectorNumber(StatusServiceSelector::kPostQCMessage),
};

// ---- Requests to the main merge plug-in ('RozM').

// 504: the values the merge pass reads besides the record range (slots 2 to 10, in this order).
struct MergePassValues {
    int32_t customPaperWidth = 0;
    int32_t customPaperHeight = 0;
    int32_t bleed[4] = {};  // top, bottom, inside, outside
    int32_t filesWritten = 0;
    int32_t jobNumber = 0;
    int32_t jobCount = 0;
};
struct MergeRecordsArguments {
    uint8_t pass = 0;  // 0 count only, 1 merge
    uint8_t option1 = 0;
    uint8_t option2 = 0;
    uint8_t showSecondProgress = 0;
    int32_t firstRecord = 0;
    int32_t endRecord = 0;
    int32_t recordsPerPageSet = 1;
    MergeMethod mergeMethod{};  // sent as the request's int32 mergeMode
    MergePassValues values{};
};
// 504: *recordCount receives the records the pass takes or took. 0 success, -1 failure, -1708 not answered.
int16_t MergeRecordsIntoCopy(const UIDRef& document, const MergeRecordsArguments& arguments, int32_t* recordCount);

// 530 to 534, all async.
int16_t SaveTempCopy(const UIDRef& document, bool copyFontsFolder);
// 531 and 534: the receiver writes the opened document through the address (it may be the run's own variable).
int16_t OpenTempCopy(UIDRef* document);
// 532: the receiver writes the invalid reference through the address.
int16_t CloseTempCopy(UIDRef* document);
int16_t RememberSourceDocument(const UIDRef& document);
int16_t ReopenSourceDocument(UIDRef* document);

// 537: *folder receives the TempFiles folder's path as a new memory-layer block (the old block is not freed:
// pass an empty handle); the caller frees it.
int16_t GetTempFilesFolder(PathHandle folder);
// 538: the output file name for a format ("PDF", "PostScript" or "PPML") from the two number texts and the
// length-prefixed base name (256 bytes, in and out).
int16_t BuildOutputFileName(const char* formatName, const PMString& firstNumber, const PMString& secondNumber,
                            uint8_t* baseName);
// 539 to 547 answer about the working copy, which the receiver writes back through the document's address (the
// run's document variable, which the working-copy requests keep as the working copy).
// 539: page sets from firstPageSet, at most maximum; outs may be null.
int16_t CountPageSets(const UIDRef& document, int32_t firstPageSet, int32_t maximum, int32_t* total, int32_t* count,
                      int32_t* pages);
// 540: *pages and *flags receive memory-layer blocks of int32 (page indexes, flags; bit 1 and 2 set: the page is
// not output, bit 1 alone: omitted by a page rule); the caller frees them.
int16_t GetPageSetPageLists(const UIDRef& document, int32_t firstPageSet, int32_t count, int32_t** pages,
                            int32_t** flags);
// 542: one page set's facts.
struct PageSetInfoOut {
    uint8_t skip = 0;
    int32_t firstRecord = 0;
    int32_t lastRecord = 0;
    int32_t oversetBoxes = 0;
    int32_t missingPictures = 0;
    int32_t noDataRecords = 0;  // records of the page set without data
    int32_t damagedPictures = 0;
};
int16_t GetPageSetInfo(const UIDRef& document, int32_t pageSetIndex, PageSetInfoOut* info);
// 547: *text receives a new NUL-terminated UTF-8 block (or null) that the caller frees; *duplicatesByList whether
// the run duplicates records by list. mode 0 the copies box, 1 the record-duplication box.
int16_t GetControlBoxText(const UIDRef& document, int32_t pageIndex, int32_t mode, Ptr* text, int16_t* duplicatesByList);
// 548: *variable 1 when the item holds variable content.
int16_t IsVariableItemRequest(const UIDRef& item, uint8_t* variable);
// 570, async. The result bytes and the three text handles are the caller's (the first and the last three are
// sent; the receiver's overset switch is not, so its preference decides); the completion's flag byte asks the run
// to stop.
struct ResourceCheckOutputs {
    Handle texts[3] = {};
    uint8_t results[5] = {};
};
int16_t CheckDocumentResources(const UIDRef& document, bool interactive, uint8_t showSecondProgress,
                               ResourceCheckOutputs* outputs);
// 572, async: the fonts and files of the output collected into the folder; *listHead receives the list (which
// the driver counts itself).
int16_t CollectOutputFiles(const UIDRef& document, const char* folder, void** listHead, uint8_t showSecondProgress);
// 573: 0 when the preprocessing ran.
struct PreprocessingArguments {
    uint8_t mergeOption = 1;
    uint8_t showSecondProgress = 0;
    uint8_t perRunFlag = 0;
    uint8_t preflightAllowed = 0;
    int32_t pageSetsOfRun = 0;
};
int16_t RunPreprocessingScript(const UIDRef& document, const PreprocessingArguments& arguments);
// 576: the next merge covers firstRecord to lastRecord (the request carries firstRecord - 1).
int16_t SetRecordRange(int32_t firstRecord, int32_t lastRecord);
// 586.
int16_t NotifyRangeRolledBack(const UIDRef& document);
// 588 and 589.
int16_t CollectNamedItems(const UIDRef& document, UIDList* items);
int16_t FilterNumberingItems(const UIDList& items, int32_t kind, int32_t rangeFirst, int32_t rangeLast,
                             UIDList* filtered);
// 616: *cancel is the run's cancel flag, which the receiver may set.
int16_t ClonePreflightInfo(const UIDRef& document, uint8_t* cancel);
// 617: for mode 3, *noPageRules 1 when no page carries page rules, *rulePages 1 when a page carries a
// master-changing rule action; for other modes both keep what the caller preset.
int16_t AlignClonedAssetsToFrames(const UIDRef& document, int16_t* noPageRules, const int32_t* mode,
                                  int16_t* rulePages);
// 618.
int16_t ReadPreflightInfoRequest(const UIDRef& document, int32_t* firstRecord, int32_t* lastRecord,
                                 int32_t* recordsPerPageSet, int32_t* mergeMode, uint8_t* cancel, uint8_t* preflightDone);
// 620: non-zero past the last index.
int16_t StepExportPass(const UIDRef& document, int32_t* index);
// 621: after each job file.
int16_t NotifyJobDone(const UIDRef& document);
// 1214: the text (NUL-terminated) written as one line of the main merge plug-in's log.
int16_t AppendToMergeLog(const char* text);
// 1223: 1 cancelled, 2 page omitted by a page rule, 3 page set skipped, 7 imposition error, 8 run listed errors.
int16_t SendJobConditionCode(int32_t code);
// 1229: the error-handling options of the PDF output dialog's error panel, named after the main merge plug-in's
// preferences that take them (slot 4 length-prefixed).
struct ErrorHandlingOptions {
    uint8_t reportMissingPictures = 0;       // slot 0, stored as given
    uint8_t skipOversetPageSets = 0;         // slot 1: non-zero skips a page set with overset text
    uint8_t skipMissingPicturePageSets = 0;  // slot 2: non-zero skips a page set with a missing picture
    uint8_t requestOption = 0;               // slot 3, stored as given
    uint8_t marker[4] = {};                  // slot 4: length-prefixed, at most 3 characters
    uint8_t errorHandlingSetting = 0;        // slot 5, stored as 2 when non-zero, else 1
};
int16_t SetErrorHandlingPrefs(const ErrorHandlingOptions& options);
// 1252: the six values of one delivered output file.
struct OutputFileRecord {
    void* values[6] = {};
};
int16_t RegisterOutputFile(const OutputFileRecord& file);
// 1253: the run's error value; condition codes: 40 int32.
int16_t GetJobStatusCounts(int32_t* missingFonts, int32_t* oversetBoxes, int32_t* missingPictures,
                           int32_t* conditionCodes);
// 1293: first and last in and out; flags out.
int16_t TranslateRecordRange(int32_t* first, int32_t* last, int32_t* runFirst, int32_t* runLast, int32_t* mergeMethod,
                             int16_t* labelSort);
// 1294: *copies receives the address of the main merge plug-in's copies array (begin and end of int32 elements,
// read in place), or null when it is empty.
using PageSetCopiesList = LumenfieldCopiesList;
int16_t GetPageSetCopies(const PageSetCopiesList** copies);
// 1419 and 1420.
int16_t GetFitOutputOptions(uint8_t* available, uint8_t* enabled, int16_t* presetIndex, int32_t* further);
int16_t SetFitOutputOptions(const uint8_t* enabled, const int16_t* presetIndex);

// ---- Requests to other plug-ins.

// 'RozE' 574: 0 when the frame carries the optimizer's rectangle data; -1708 without an optimizer.
int16_t QueryOptimizerItemData(const UIDRef& frame);
// 575: 0 when the main merge plug-in keeps a record of the picture it placed in the frame, with the content's
// class, bounds and four transform values filled; -1708 when nobody answers.
int16_t GetPlacedFrameContent(const UIDRef& frame, int32_t* contentClass, PMRect* bounds, double transform[4]);
// 'RozE' 571: not sent when the mode is kNothing (result 0). *errorFlag receives the optimizer's error flag. The
// bleeds are the run's, in its order; the optimizer takes them as the margins it grows its replacement frames by.
struct OptimizerArguments {
    OptimizeMode mode = OptimizeMode::kNothing;
    int32_t bleed[4] = {};  // top, bottom, left, right (16.16)
    uint8_t collectFiles = 0;
    uint8_t scriptedRun = 0;
    uint8_t scriptedShowsUI = 0;
    uint8_t showSecondProgress = 0;
};
int16_t RunOutputOptimizer(const UIDRef& document, const OptimizerArguments& arguments, uint8_t* errorFlag);
// 'RozH' 1282: posts the JSON text to the URL; the answer text goes into *answer.
int16_t PostStatusToURL(const char* json, PMString* answer, const PMString& url);
// 'AQMw' 2002 (RulesSelector::kGetPageRuleTag): the page's (1-based) rule tag read into a 588-byte rule area of
// the caller's.
constexpr uint32_t kPageRuleAreaSize = 588;
int16_t ApplyPageRules(const UIDRef& document, int32_t pageNumber, uint8_t* ruleArea);
// The same; *actions receives the page's rule action codes.
int16_t ApplyPageRulesWithActions(const UIDRef& document, int32_t pageNumber, uint8_t* ruleArea,
                                  std::vector<int32_t>* actions);
// 'AQMS' 1201: *text receives a text the receiver allocated (the caller frees it), *length its length; folder
// null: the host's script folder.
int16_t RunHostScript(const uint8_t* scriptName, char** text, int32_t* length, const IDFile* folder);
// 'AQMS' 1298: the embedded file's data (allocated by the receiver, freed by the caller).
int16_t GetPDFEmbeddedData(const char* pdfPath, const char* embeddedName, char** data, int32_t* length);
// 'AQMK' 906: the name of fit preset 1 to 10, as a length-prefixed string into the 256-byte buffer (untouched
// on failure). -1 without the copy-fitting plug-in.
int16_t GetFitPresetName(int16_t presetIndex, uint8_t* name);
