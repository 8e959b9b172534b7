// The visitors that find a document's merge parameters before a run: how many links its frames and stories hold,
// the highest link sequence number and the numbers in use, and what the run will need (consecutive numbering,
// the linear bar-code companion, grouped pictures, articles, action frames, file frames on hidden layers). The
// document passes' CollectDocumentMergeParams walks them; every output pointer may be null.
#pragma once

#include <cstdint>
#include <functional>

#include "main/merge/FrameCallback.h"
#include "main/merge/StoryCallback.h"
#include "main/merge/VariableLinkInfo.h"

struct DocumentMergeParams;
struct DocumentWalkState;
struct ExtractionRecord;
struct RecordDefinition;

// The needs both visitors test on a link.
// The link's name (or, for a text link with a data function, the function) is the consecutive-number keyword.
bool LinkUsesConsecutiveNumbering(const VariableLinkInfo& info, const ExtractionRecord& link);
// The link's data format (its name without one) is a bar-code format of the linear bar-code companion: it
// begins with "_BARCODE_" or "_QVR_BARCODE_" and is neither the POSTNET nor the Intelligent Mail keyword.
bool LinkNeedsLinearBarcodes(const VariableLinkInfo& info, const ExtractionRecord& link);

// Outputs of the frame-parameter visitor that the collection reads.
struct FrameParamsOutputs {
    int16_t* consecutiveNumbering = nullptr;
    int16_t* linearBarcodes = nullptr;
    int16_t* groupedPictures = nullptr;
    int32_t* articleCount = nullptr;
    int32_t* markupTextCount = nullptr;   // text links (type 0) read with an import filter
    uint8_t* firstArticleName = nullptr;  // 256 bytes, length-prefixed; while the article count is 0
    uint8_t* firstMarkupName = nullptr;   // likewise for the markup count
    int32_t* ruleAction29Count = nullptr;
    // 256 bytes, length-prefixed; set while empty: a text link whose data function reads a matrix symbol's data
    // on a frame that the matrix-symbol companion does not answer as one of its symbol frames.
    uint8_t* read2DBarcodeMisuse = nullptr;
    int16_t* nestedItem = nullptr;
    int16_t* ruleActions14To18 = nullptr;
    int16_t* hostTest = nullptr;  // an item anchored in text whose anchor no frame shows
    int32_t* hiddenFileFrames = nullptr;
    int32_t* ruleTaggedItems = nullptr;  // items that carry a frame rule tag
};

class ORVSGetVsFrameParamsCallback : public ORVSFrameCallback {
public:
    // Result 1 without a current record definition. The sequence numbers go into the params' set when given. The
    // walk's values tell whether the layer of the item visited is visible.
    ORVSGetVsFrameParamsCallback(const DocumentWalkState& walk, int32_t* linkCount, int32_t* highestKey, int32_t scope,
                                 const FrameParamsOutputs& outputs, DocumentMergeParams* sequenceNumbers);
    ~ORVSGetVsFrameParamsCallback() override;
    ORVSGetVsFrameParamsCallback(const ORVSGetVsFrameParamsCallback&) = delete;
    ORVSGetVsFrameParamsCallback& operator=(const ORVSGetVsFrameParamsCallback&) = delete;

    int16_t BeginItem() override;
    int32_t EndItem() override;
    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;

private:
    const DocumentWalkState& fWalk;
    RecordDefinition* fDefinition = nullptr;
    int32_t* fLinkCount;
    int32_t* fHighestKey;
    int32_t fScope;
    FrameParamsOutputs fOut;
    DocumentMergeParams* fSequenceNumbers;
    VariableLinkInfo fInfo;
    bool fLinked = false;
};

// Outputs of the text-parameter visitor that the collection reads.
struct TextParamsOutputs {
    int16_t* consecutiveNumbering = nullptr;
    int16_t* linearBarcodes = nullptr;
    int32_t* articleCount = nullptr;
    int32_t* actionFrameCount = nullptr;
    int32_t* taggedTextCount = nullptr;     // text links (type 0) read with an import filter
    uint8_t* firstArticleName = nullptr;    // 256 bytes, length-prefixed; the first article link's name
    uint8_t* firstTaggedTextName = nullptr; // likewise for the first link counted in taggedTextCount
};

class ORVSGetVsTextParamsCallback : public ORVSStoryCallback {
public:
    // Result 1 without a current record definition. countActionFrames answers how many action frames a story's
    // text frames hold (none counted without it).
    ORVSGetVsTextParamsCallback(int32_t* linkCount, int32_t* highestKey, const TextParamsOutputs& outputs,
                                DocumentMergeParams* sequenceNumbers,
                                std::function<int32_t(const UIDRef& story)> countActionFrames);
    ~ORVSGetVsTextParamsCallback() override;
    ORVSGetVsTextParamsCallback(const ORVSGetVsTextParamsCallback&) = delete;
    ORVSGetVsTextParamsCallback& operator=(const ORVSGetVsTextParamsCallback&) = delete;

    int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag) override;
    int32_t ProcessLinkRun(const UIDRef& story) override;
    int32_t EndStory(const UIDRef& story) override;

private:
    RecordDefinition* fDefinition = nullptr;
    int32_t* fLinkCount;
    int32_t* fHighestKey;
    TextParamsOutputs fOut;
    DocumentMergeParams* fSequenceNumbers;
    std::function<int32_t(const UIDRef& story)> fCountActionFrames;
    VariableLinkInfo fInfo;
};
