/*
 * Collects counts and flags about the links and items of a document while it is walked, one
 * visitor for page items and one for link runs in stories. Each visitor decodes a link into fInfo,
 * and its process method then counts the link and looks it up in the current record definition by
 * name; the end methods add what depends on the item or story as a whole. The outputs belong to
 * the caller and a null pointer switches its test off. Counts are only added to and flags only set
 * to 1, so the caller must give them their starting values.
 */
#include "main/merge/MergeParamsVisitors.h"

#include <cstring>
#include <string_view>

#include "common/foundation/NumberUtils.h"
#include "common/foundation/PStringUtils.h"
#include "host/base/StringTables.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/om/InterfacePtr.h"
#include "host/text/TextUtils.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/KeywordLinks.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/DocumentWalk.h"
#include "main/document/PageItemCollections.h"
#include "main/document/PlacedContentLinks.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MatrixSymbolRequests.h"
#include "main/merge/BarcodeDataFormat.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/InspectionVisitors.h"

namespace {


PMString FromPString(const uint8_t* text)
{
    PMString out;
    MakePMStringFromPString(out, text, false);
    return out;
}

// The view copies nothing and is valid only as long as the name's buffer; its length comes from
// byte 0, so no end mark is needed.
std::string_view View(const uint8_t* text) { return {reinterpret_cast<const char*>(text + 1), text[0]}; }

// The key read as a decimal number (0 when it is not one); counts the link and keeps the highest number and the
// numbers in use.
void CountLinkKey(const VariableLinkInfo& info, int32_t* linkCount, int32_t* highestKey, DocumentMergeParams* numbers)
{
    int32_t n = 0;
    PStringToNum(info.key, &n);
    if (linkCount) ++*linkCount;
    // The highest key is only ever raised, so the caller's starting value acts as a floor: 7 stays
    // 7 for key "5" and becomes 12 for key "12".
    if (highestKey && n > *highestKey) *highestKey = n;
    // A key of 0 or one that is no number still counts as a link, but takes no place among the
    // used numbers.
    if (n != 0 && numbers) AddUsedSequenceNumber(*numbers, n);
}

bool IsTextFrame(const UIDRef& item)
{
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    return frame && frame->IsTextFrame();
}

// Copies the length byte and the characters, 6 bytes for a name of five; the output buffer must
// have room for them.
void CopyName(uint8_t* out, const uint8_t* name) { std::memcpy(out, name, size_t{name[0]} + 1); }

// Counts a link of a kind and keeps the name of the first one counted (while the count is 0; while the name is
// empty when nothing is counted).
void CountNamedLink(int32_t* count, uint8_t* firstName, const uint8_t* name)
{
    // The name has to be taken before the count goes up, since a count of 0 is what marks the
    // first link.
    if (firstName && (count ? *count == 0 : firstName[0] == 0)) CopyName(firstName, name);
    if (count) ++*count;
}

}  // namespace

// The keyword can be the link's own name, whatever the link's type, or the data function of a text
// link.
bool LinkUsesConsecutiveNumbering(const VariableLinkInfo& info, const ExtractionRecord& link)
{
    const char* key = kKeywordLinkNameKeys[kKeywordConsecutiveNumber];
    if (MatchesKeywordText(FromPString(info.linkName), key)) return true;
    return link.type == VariableLinkType::kText && link.dataFunctionName[0] != 0 && MatchesKeywordText(FromPString(link.dataFunctionName), key);
}

bool LinkNeedsLinearBarcodes(const VariableLinkInfo& info, const ExtractionRecord& link)
{
    // A data format, when there is one, decides alone; the link's name is then not looked at even
    // if it begins like a bar-code keyword.
    const uint8_t* text = link.dataFormat[0] != 0 ? link.dataFormat : info.linkName;
    const std::string_view name = View(text);
    if (!name.starts_with("_BARCODE_") && !name.starts_with("_QVR_BARCODE_")) return false;
    const PMString asText = FromPString(text);
    // The Postnet and Intelligent Mail keywords answer false even though their text has passed the
    // prefix test.
    return !MatchesKeywordText(asText, kBarcodePostnetKeywordKey) && !MatchesKeywordText(asText, kBarcodeIntelligentMailKeywordKey);
}

// ---- Frames.

ORVSGetVsFrameParamsCallback::ORVSGetVsFrameParamsCallback(const DocumentWalkState& walk, int32_t* linkCount,
                                                           int32_t* highestKey, int32_t scope,
                                                           const FrameParamsOutputs& outputs,
                                                           DocumentMergeParams* sequenceNumbers)
    : fWalk(walk),
      fLinkCount(linkCount),
      fHighestKey(highestKey),
      fScope(scope),
      fOut(outputs),
      fSequenceNumbers(sequenceNumbers)
{
    // The result stays 1 unless a definition is found, because ProcessItemLink has to look each
    // link up in it.
    fResult = 1;
    fDefinition = FindCurrentRecordDefinition();
    if (fDefinition) fResult = 0;
}

ORVSGetVsFrameParamsCallback::~ORVSGetVsFrameParamsCallback() = default;

int16_t ORVSGetVsFrameParamsCallback::BeginItem()
{
    // Cleared for each item; left over from an earlier linked item, it would keep EndItem from
    // counting an empty frame on a hidden layer.
    fLinked = false;
    const bool text = IsTextFrame(fCurrentItem);
    // A text frame passes under the text-frame or all-items scope, any other item under the
    // all-but-text or all-items scope; a different scope value lets nothing through.
    return (text && (fScope == kScopeTextFrames || fScope == kScopeAllItems)) ||
                   (!text && (fScope == kScopeAllButTextFrames || fScope == kScopeAllItems))
               ? 1
               : 0;
}

int16_t ORVSGetVsFrameParamsCallback::AcceptData(const char* data)
{
    // Each accepted link overwrites fInfo, so ProcessItemLink has to run before the next data is
    // accepted.
    return AcceptLinkInfoData(data, &fInfo, fStatus);
}

int32_t ORVSGetVsFrameParamsCallback::ProcessItemLink()
{
    fLinked = true;
    // Counted before the look-up, so a link whose name the definition lacks still adds to the
    // count, the highest key and the used numbers, although the answer is then 1.
    CountLinkKey(fInfo, fLinkCount, fHighestKey, fSequenceNumbers);
    ExtractionRecord* link = nullptr;
    if (FindExtractionRecord(fDefinition, fInfo.linkName, &link, 0) != 0 || !link) return 1;
    if (fOut.consecutiveNumbering && LinkUsesConsecutiveNumbering(fInfo, *link)) *fOut.consecutiveNumbering = 1;
    if (fOut.linearBarcodes && LinkNeedsLinearBarcodes(fInfo, *link)) *fOut.linearBarcodes = 1;
    if (fOut.groupedPictures && link->type == VariableLinkType::kGroupedPicture) *fOut.groupedPictures = 1;
    if (link->type == VariableLinkType::kArticle) CountNamedLink(fOut.articleCount, fOut.firstArticleName, fInfo.linkName);
    if (link->type == VariableLinkType::kText && link->importFilter != MarkupKind::kPlainText)
        CountNamedLink(fOut.markupTextCount, fOut.firstMarkupName, fInfo.linkName);
    // Only the first such name is kept; once the buffer holds one, the remaining tests, including
    // the frame check, are skipped. The frame check stands last so that it runs only for text
    // links with this data function.
    if (fOut.read2DBarcodeMisuse && fOut.read2DBarcodeMisuse[0] == 0 && link->type == VariableLinkType::kText &&
        link->dataFunctionName[0] != 0 &&
        MatchesKeywordText(FromPString(link->dataFunctionName), kKeywordLinkNameKeys[kKeywordRead2DBarcodeData]) &&
        CheckMatrixSymbolFrame(fCurrentItem) == 0)
        CopyName(fOut.read2DBarcodeMisuse, fInfo.linkName);
    if (fOut.hiddenFileFrames && fWalk.currentLayerVisible == 0) {
        // A picture link on a text frame is left out, while article and grouped-picture links
        // count on either kind of frame. The tests are joined by "or", so one link adds at most 1.
        const bool pictureOnFrame = link->type == VariableLinkType::kPicture && !IsTextFrame(fCurrentItem);
        if (pictureOnFrame || link->type == VariableLinkType::kArticle || link->type == VariableLinkType::kGroupedPicture)
            ++*fOut.hiddenFileFrames;
    }
    return 0;
}

int32_t ORVSGetVsFrameParamsCallback::EndItem()
{
    // These tests look at the item itself and not at fInfo, so they also cover items that carry no
    // link.
    const UIDRef& item = fCurrentItem;
    if (fOut.ruleAction29Count && FrameHasRuleAction29(item)) ++*fOut.ruleAction29Count;
    if (fOut.ruleTaggedItems && FrameHasRuleAction(item, nullptr)) ++*fOut.ruleTaggedItems;
    if (fOut.ruleActions14To18 && FrameHasRuleAction14To18(item)) *fOut.ruleActions14To18 = 1;
    // An item anchored in text whose anchor no frame shows (the anchor lies in overset text, or in a story
    // without frames).
    if (fOut.hostTest && IsAnchoredItem(item) == 1 &&
        TextUtils::GetAnchorOwner(item.GetDataBase(), item.GetUID()) == kInvalidUID)
        *fOut.hostTest = 1;
    if (fOut.nestedItem) {
        InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
        IDataBase* db = item.GetDataBase();
        // The flag is set when the item's direct parent is a spline item, that is, when it sits
        // inside another frame or path; parents of other classes do not set it.
        if (hierarchy && db && db->GetClass(hierarchy->GetParentUID()) == kSplineItemBoss) *fOut.nestedItem = 1;
    }
    // An empty graphic frame on a hidden layer will take a file; linked ones were counted with their link.
    if (fOut.hiddenFileFrames && !fLinked && fWalk.currentLayerVisible == 0 && IsEmptyGraphicFrame(item) == 1)
        ++*fOut.hiddenFileFrames;
    return 0;
}

// ---- Stories.

ORVSGetVsTextParamsCallback::ORVSGetVsTextParamsCallback(int32_t* linkCount, int32_t* highestKey,
                                                         const TextParamsOutputs& outputs,
                                                         DocumentMergeParams* sequenceNumbers,
                                                         std::function<int32_t(const UIDRef& story)> countActionFrames)
    : fLinkCount(linkCount),
      fHighestKey(highestKey),
      fOut(outputs),
      fSequenceNumbers(sequenceNumbers),
      fCountActionFrames(std::move(countActionFrames))
{
    // As for frames, the result stays 1 without a current definition.
    fResult = 1;
    fDefinition = FindCurrentRecordDefinition();
    if (fDefinition) fResult = 0;
}

ORVSGetVsTextParamsCallback::~ORVSGetVsTextParamsCallback() = default;

int16_t ORVSGetVsTextParamsCallback::IsLinkRun(const UIDRef&, const DataTagAttribute& tag)
{ return DecodeTagLink(tag, fInfo); }

int32_t ORVSGetVsTextParamsCallback::ProcessLinkRun(const UIDRef& story)
{
    // The final character of its thread alone, and a run holding anchored or inline objects, are not links.
    if (!IsCountableLinkRun(story, fPendingStart, fPendingLength)) return 0;
    // No number list is passed here: a run's number is added further down, only once its link is
    // found. A run with an unknown name is thus counted, but its number is not recorded, unlike
    // that of a frame.
    CountLinkKey(fInfo, fLinkCount, fHighestKey, nullptr);
    ExtractionRecord* link = nullptr;
    if (FindExtractionRecord(fDefinition, fInfo.linkName, &link, 0) != 0 || !link) return 1;
    if (fOut.consecutiveNumbering && LinkUsesConsecutiveNumbering(fInfo, *link)) *fOut.consecutiveNumbering = 1;
    if (fOut.linearBarcodes && LinkNeedsLinearBarcodes(fInfo, *link)) *fOut.linearBarcodes = 1;
    int32_t n = 0;
    // The key is read again because CountLinkKey keeps its number to itself; "12" adds 12, and a
    // key that reads as 0 adds nothing.
    PStringToNum(fInfo.key, &n);
    if (n != 0 && fSequenceNumbers) AddUsedSequenceNumber(*fSequenceNumbers, n);
    if (link->type == VariableLinkType::kArticle) CountNamedLink(fOut.articleCount, fOut.firstArticleName, fInfo.linkName);
    if (link->type == VariableLinkType::kText && link->importFilter != MarkupKind::kPlainText)
        CountNamedLink(fOut.taggedTextCount, fOut.firstTaggedTextName, fInfo.linkName);
    return 0;
}

int32_t ORVSGetVsTextParamsCallback::EndStory(const UIDRef& story)
{
    // The function is tested as well as the output, because calling an empty std::function throws.
    // Its answer is added to the count, so the stories of one walk sum up.
    if (fOut.actionFrameCount && fCountActionFrames) *fOut.actionFrameCount += fCountActionFrames(story);
    return 0;
}
