// The frame merge: the frame visitor that merges one record's data into the page items that carry a variable
// link of their own (item data 'AQMp'). Each linked item's value is looked up for the record the merge kind
// names and finished as the text merge finishes it; then it takes one of two roads:
//
// - the text road (text links, and most links on text frames): the value becomes the text of the frame's story;
//   a graphic frame is made a text frame first, a matrix-symbol frame gets the value encoded by the symbol
//   companion;
// - the file road (FrameMergeFileRoad.cpp): the value names a file, found through the search folders
//   (LinkedFileResolution.h) and placed into the frame (a picture, a PDF page, a document, an article's text).
//
// Around both, the link's no-data and missing-asset options decide what an item without data or without its file
// shows (a mark, nothing, a replacement file, or the item deleted), asking the user where the run allows it;
// missing and damaged files are listed for the run, per page in build runs; every item is reported while a merge
// report collects.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/merge/FrameCallback.h"
#include "main/merge/FrameMergeRun.h"
#include "main/document/LinkedFileResolution.h"
#include "main/document/PDFCropKind.h"
#include "main/merge/MergeStatus.h"
#include "main/merge/TextMergeVisitor.h"
#include "main/merge/VariableLinkInfo.h"

struct ExtractionRecord;
struct StyleRecord;

// Visitor scopes.
constexpr int32_t kFrameScopeTextFrames = 0;
constexpr int32_t kFrameScopeNoTextFrames = 1;
constexpr int32_t kFrameScopeAllItems = 2;

// First-on kinds of a link's magic key: the first occurrence on the page, or on the spread.
constexpr int16_t kFirstOnPageLink = 1;
constexpr int16_t kFirstOnSpreadLink = 2;

// Lookup results of a link's data.
constexpr int16_t kMissingNone = 0;
constexpr int16_t kMissingLookupFailed = -1;
constexpr int16_t kMissingBeyondRange = -2;
constexpr int16_t kMissingEmpty = -3;
constexpr int16_t kMissingStop = -6;

// Placement results.
constexpr int16_t kPlacementDone = 0;
constexpr int16_t kPlacementStop = 1000;
constexpr int16_t kPlacementNotPlaceable = 1001;
constexpr int16_t kPlacementPDFPageMissing = 1002;
constexpr int16_t kPlacementNotPlaced = 20000;

// Texts of the file road.
constexpr const char* kMissingFileQuestionKey = "0x1B9B00kORVSMsgStr90Key";
constexpr const char* kPDFPlaceErrorKey = "0x1B9B00kORVSPDFPlaceErrorStringKey";
constexpr const char* kFilePlaceErrorKey = "0x1B9E00kORVSFilePlaceErrorContinuePromptMsgKey";
constexpr const char* kPDFPageImportErrorKey = "0x1B9B00kORVSPDFPageImportErrorKey";
constexpr const char* kBoxDeletedTextKey = "0x1B9B00kORVSBoxDeletedStringKey";
constexpr const char* kGroupedPictureErrorPart1Key = "0x1B9B00kORVSPlexifigImportErrPart1Key";
constexpr const char* kGroupedPictureErrorPart2Key = "0x1B9B00kORVSPlexifigImportErrPart2Key";
// The warning of the first image link of a run that finds no image companion.
constexpr const char* kImageCompanionMissingKey = "0x1B9B00kORVSImageCompanionMissingKey";

// The value of an image link (type 4): asks the outside image companion ('AQMp', request 1320) for the item's
// image of the record. The request carries nine addresses: the item (UIDRef), the record number (int32), the
// link (ExtractionRecord), then three pairs of a block pointer and an int32 length that the companion fills
// with blocks of the memory service. The three pieces are joined, in order, into one new block that replaces
// *value (the old block freed); the pieces are freed. 0 when joined; the request's status when it failed
// (kImageCompanionAbsent without a companion); 1 when the pieces hold nothing; 113 without memory.
int16_t FetchImageLinkData(const UIDRef& item, int32_t* recordNumber, const ExtractionRecord* link, Ptr* value,
                           int32_t* length);
constexpr const char* kMissingFileMark = "<MISSING!> ";
constexpr const char* kDamagedFileMark = "<DAMAGED!> ";

// The text of UTF-8 bytes, taken leniently: a sequence of two to four bytes is one code point; a byte that is
// ASCII, leads no valid sequence or begins one cut off by the end is a code point by itself. Nothing past the
// bytes is read.
std::u16string DecodeLenientUTF8(const uint8_t* bytes, int32_t length);

// 1 when the item's link takes the text road, 0 for the file road: an empty graphic frame takes a text link's
// value as text and anything else as a file; a text frame takes text, unless the link is an article or grouped
// picture (a frame of the matrix-symbol companion always takes text when those frames are served); other items
// take only text links as text.
int16_t CheckFrameAgainstLinkType(const UIDRef& item, const ExtractionRecord* link, bool matrixSymbols);

class ORVSPullFrameCallback : public ORVSFrameCallback {
public:
    // Without a definition or a data source the visitor acquires them itself (AcquireMergeSession); GetResult is
    // 1 when it could not. processedOut (or null) is OR-ed with 1 for each item processed. picturePrompt and
    // articlePrompt (or null, counting as 1) say whether a missing file may be asked about; the visitor clears
    // the one in use when the user answers "no prompt". cloneOption is kept for the pre-placed copies.
    explicit ORVSPullFrameCallback(const PullVisitorArguments& args);
    ~ORVSPullFrameCallback() override;
    ORVSPullFrameCallback(const ORVSPullFrameCallback&) = delete;
    ORVSPullFrameCallback& operator=(const ORVSPullFrameCallback&) = delete;

    int16_t BeginItem() override;
    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;
    int32_t EndItem() override;

    // The field count and the data file name (256-byte buffer) of the data source in use.
    void GetDataSourceState(int16_t* fieldCount, uint8_t* dataFileName) const;

    // What the last item came to (for the callers' checks and reports).
    int16_t LastPlacement() const { return fPlacement; }
    int16_t LastMissingCode() const { return fMissingCode; }
    const std::string& LastValueText() const { return fValueText; }
    int32_t LastPDFPage() const { return fPDFPage; }  // -1 when no frame rule chose one

private:
    // The frame's rules (BeginItem): false when they deleted the item.
    bool EvaluateRulesOfFrame();
    // The steps of ProcessItemLink.
    int16_t LookUpLink(bool& merge, int16_t status);
    // A first-on link takes the key of the first occurrence that the tracker finds ("<No Link>" without one),
    // kept with the item.
    void TakeFirstOnKey();
    int16_t FetchValue(int16_t status);
    int16_t FinishValue(int16_t status);
    void AccountOutcome();
    int16_t TextRoad(int16_t status);
    int16_t StoryTextStep(class ITextModel* model, int16_t status);
    int16_t MatrixSymbolStep(int16_t status);
    int16_t AddReportEntry(int16_t status);
    // The answer to the run's missing-data question for the link (delete when the run asks none).
    MissingDataAnswer MissingDataChoice() const;
    // Deletes the item after the missing-data question: the spaces around its anchor go by the no-data option.
    void DeleteItemAndSpaces();

    // The file road (FrameMergeFileRoad.cpp).
    int16_t FileRoad(int16_t status);
    void ExportSymbolFrame();
    // Whether the run updates matrix symbols with their data: single merges, line tests, and merge jobs that
    // build, merge the current document or preview.
    bool SymbolUpdatedInRun() const;
    void ResolveFile();
    int16_t DecidePlacement();
    void ResolveReplacement();
    void UseChosenFile(const std::string& path);
    int16_t PlaceLinkedFile();
    int16_t PlaceFileContent();  // the placement itself, without what follows an article's
    int16_t PlaceArticleText(const std::string& file);
    void HandlePlacementResult();
    void HandleMissingData();
    void ShowTextInFrame(const PMString& text);
    int16_t& PromptOptionInUse();
    bool MayAsk() const;

    void SetAbort();
    void FreeValue();
    std::string ValueAsText() const;
    bool IsTextFrame() const;

    std::string fOwnerName;
    MergeSessionData fSession;
    LinkedFileSearch fSearch;
    int32_t fScope = 0;
    int16_t* fProcessedOut = nullptr;
    int16_t* fPicturePrompt = nullptr;
    int16_t* fArticlePrompt = nullptr;
    int16_t* fCloneOption = nullptr;
    int16_t fDefaultPrompt = 1;  // what a null prompt pointer stands for
    uint8_t fMergeData = 0;
    uint8_t fAssetPass = 0;
    RunKind fMergeKind = RunKind::kNone;
    MergePassState fState;                // what the run hands its passes
    MergeRunContext* fContext = nullptr;  // the run's context
    FrameMergeRunState* fFrames = nullptr;  // what the run's frame passes report
    FirstOnState* fFirstOn = nullptr;       // the run's first-on rounds

    // Per item.
    VariableLinkInfo fLinkInfo;
    uint8_t fHasData = 0;
    uint8_t fDelete = 0;
    uint8_t fLocked = 0;
    uint8_t fAssociateMe = 0;
    uint8_t fResetStyles = 0;
    MarkupKind fMarkupKind = MarkupKind::kPlainText;
    uint8_t fSymbolExported = 0;
    uint8_t fTextRoad = 0;
    int16_t fMissingCode = 0;
    uint8_t fFound = 0;
    int16_t fFileKind = 0;
    Ptr fValue = nullptr;
    int32_t fValueLength = 0;
    const ExtractionRecord* fLink = nullptr;
    const StyleRecord* fStyle = nullptr;
    PMString fSearchKey;
    int32_t fPDFPage = -1;
    PDFCropKind fCropKind = PDFCropKind::kNone;
    int16_t fTransparent = 1;
    int16_t fOmitIfMissing = 0;
    int32_t fPDFPageCount = 1;
    int32_t fRecordNumber = -1;
    int16_t fPlacement = 0;
    std::string fPlacedFileName;
    std::string fValueText;  // UTF-8
    int16_t fProcessed = 0;
    int32_t fRangeStart = 0;
    int32_t fRangeEnd = 0;
    int16_t fBarcodeError = 0;
    int16_t fBarcodeText = 0;
    std::unique_ptr<RuleActionList> fRuleActions;       // the link's rules
    std::unique_ptr<RuleActionList> fFrameRuleActions;  // the frame's rules
};
