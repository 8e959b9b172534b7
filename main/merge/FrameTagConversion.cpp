/*
 * Turns tag frames into links and rule tags on the frames or pages they lie on, in two walks over
 * the items. The first walk fills a caller-owned list with the items that are not tag frames. The
 * second reads that list through a pointer, so the list must be complete before this walk starts
 * and must outlive its visitor. For each tag frame the second walk reads bounds and text, picks
 * page or frame conversion by the bounds, writes the result, and only then deletes the frame.
 */
#include "main/merge/FrameTagConversion.h"

#include <cmath>
#include <cstring>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMRect.h"
#include "host/base/PMString.h"
#include "host/doc/IDocument.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISwatch.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextUtils.h"
#include "main/document/ItemCommands.h"
#include "main/document/ItemPlacementGeometry.h"
#include "main/document/PageInfo.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/DataTagManager.h"

namespace {

// Slack for values meant to be equal, so that floating-point noise does not decide the comparison.
constexpr double kExact = 0.00000001;
// Compared with a strict less-than: edges at 100.0 and 101.5 match, edges at 100.0 and 102.0 do
// not.
constexpr double kMatchTolerance = 1.99999999;
constexpr double kPageTagFrameSize = 72.0;

// An invalid reference stands for both "not a text frame" and "no story"; callers test it or let
// the interface query on it come back null.
UIDRef StoryOfTextFrame(const UIDRef& item)
{
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    if (!frame || !frame->IsTextFrame()) return UIDRef();
    const UID story = TextUtils::StoryOfFrame(item.GetDataBase(), item.GetUID());
    return story == kInvalidUID ? UIDRef() : UIDRef(item.GetDataBase(), story);
}

// A tag frame lies in a spread's layers; an item anchored in text, or outside the layout, does not.
int16_t IsOutsideSpread(const UIDRef& item)
{
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) return 1;
    return hierarchy->GetSpreadUID() == kInvalidUID || hierarchy->GetLayerUID() == kInvalidUID ? 1 : 0;
}

// kInvalidUID when the item has no hierarchy. Such an item never matches a tag frame, whose own
// spread IsTagFrame has already found valid.
UID SpreadOf(const UIDRef& item)
{
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    return hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID;
}

// Both position and size must fit: a 72 by 72 frame at left 10 is an ordinary tag frame and goes
// through matching.
bool IsPageTagFrame(const PMRect& bounds)
{
    return std::fabs(bounds.left) < kExact && std::fabs(bounds.top) < kExact &&
           std::fabs(bounds.Width() - kPageTagFrameSize) < kExact && std::fabs(bounds.Height() - kPageTagFrameSize) < kExact;
}

// Compares the four edges one by one, so a small frame lying wholly inside a large one does not
// count as covered.
bool Covers(const PMRect& a, const PMRect& b)
{
    return std::fabs(a.top - b.top) < kMatchTolerance && std::fabs(a.left - b.left) < kMatchTolerance &&
           std::fabs(a.bottom - b.bottom) < kMatchTolerance && std::fabs(a.right - b.right) < kMatchTolerance;
}

// The text between an opening tag (its first occurrence) and the first closing tag after it: [start, end).
// False when the opening tag is missing, or no closing tag follows it.
bool FindEnclosed(const std::u16string& text, std::u16string_view opening, std::u16string_view closing, size_t& start,
                  size_t& end)
{
    // start is already written when the closing tag turns out to be missing, so the two positions
    // mean something only after a true result. In "ab<BT>xyz</BT>" the opening tag is at 2, start
    // becomes 6 and end 9.
    const size_t open = text.find(opening);
    if (open == std::u16string::npos) return false;
    start = open + opening.size();
    const size_t close = text.find(closing, start);
    if (close == std::u16string::npos) return false;
    end = close;
    return true;
}

// A rule collection's name from the enclosed text: one blank right after the opening tag is no part of it.
// Length-prefixed in the platform's encoding, at most 255 bytes.
bool EnclosedName(const std::u16string& text, std::u16string_view opening, std::u16string_view closing, uint8_t* name)
{
    // name must hold 256 bytes: the length byte and up to 255 more. "<BR> Sales</BR>" gives start
    // 4, moved to 5 past the blank, and a name of length 5. A second blank would stay in the name,
    // and an empty pair of tags still returns true, with length 0.
    size_t start = 0, end = 0;
    if (!FindEnclosed(text, opening, closing, start, end)) return false;
    if (start < end && (text[start] == u' ' || text[start] == u'\t')) ++start;
    std::string bytes = PMString(text.substr(start, end - start)).GetPlatformString();
    // The length has to fit the single byte in front of the name.
    if (bytes.size() > 255) bytes.resize(255);
    name[0] = static_cast<uint8_t>(bytes.size());
    std::memcpy(name + 1, bytes.data(), bytes.size());
    return true;
}

RuleTagRecord NewRuleTag(const uint8_t* collectionName)
{
    RuleTagRecord tag;
    tag.status = 0;
    // The length byte is copied along with the name, hence the one added to the count.
    std::memcpy(tag.collectionName, collectionName, static_cast<size_t>(collectionName[0]) + 1);
    return tag;
}

void DeleteTagFrame(const UIDRef& item)
{
    const UIDRef document = LayoutUtils::GetDocumentRef(item.GetDataBase());
    DeletePageItemsAndRefresh(document, UIDList(item));
}

}  // namespace

std::u16string TagFrameText(const UIDRef& item)
{
    const UIDRef story = StoryOfTextFrame(item);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // A length of 1 is the final return alone, so the frame counts as empty. A story of length 20
    // yields its first 19 characters.
    if (!model || model->TotalLength() <= 1) return {};
    return model->GetText(0, model->TotalLength() - 1).GetUTF16();
}

// The tests run from frame kind to stroke, and the story is read last, only for frames that
// already look right. The swatch is recognised by its name, so the same colour under another name
// does not qualify.
int16_t IsTagFrame(const UIDRef& item)
{
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    if (!frame || !frame->IsTextFrame()) return 0;
    if (IsOutsideSpread(item) != 0) return 0;
    InterfacePtr<IGraphicAttributes> attributes(item, IID_IGRAPHICATTRIBUTES);
    if (!attributes) return 0;
    const UID swatchUID = attributes->GetStrokeSwatch();
    if (swatchUID == kInvalidUID) return 0;
    InterfacePtr<ISwatch> swatch(UIDRef(item.GetDataBase(), swatchUID), IID_ISWATCH);
    if (!swatch || swatch->GetName() != PMString(kTagFrameSwatchName)) return 0;
    if (std::fabs(attributes->GetStrokeWeight() - kTagFrameStrokeWeight) > kExact) return 0;
    if (attributes->GetStrokeType() != kSolidPathStrokerBoss) return 0;
    return TagFrameText(item).find(PMString(kTagFrameMarker).GetUTF16()) != std::u16string::npos ? 1 : 0;
}

// ---- The standard frames

ORVSCreateFrameListCallback::ORVSCreateFrameListCallback(int16_t showProgress, UIDList* frames, const char* messageKey)
    : fFrames(frames)
{
    fProgress.Open(showProgress, 0, messageKey);
    fResult = 0;
}

ORVSCreateFrameListCallback::~ORVSCreateFrameListCallback() { fProgress.Close(); }

int32_t ORVSCreateFrameListCallback::ProcessItemLink()
{
    // Without a list nothing is collected. The duplicate test comes before the tag frame test,
    // which needs several queries of the item.
    if (!fFrames || fFrames->Contains(fCurrentItem.GetUID()) || IsTagFrame(fCurrentItem) != 0) return 0;
    fFrames->Append(fCurrentItem.GetUID());
    return 0;
}

// ---- The conversion

ORVSConvertFrameTagsToLinksCallback::ORVSConvertFrameTagsToLinksCallback(int16_t showProgress, const UIDList* frames,
                                                                         const char* messageKey)
    : fFrames(frames)
{
    fOwnerName = GetProductModeName();
    fProgress.Open(showProgress, 0, messageKey);
    fResult = 0;
}

ORVSConvertFrameTagsToLinksCallback::~ORVSConvertFrameTagsToLinksCallback()
{
    // The progress display is closed before the alert comes up.
    fProgress.Close();
    if (fUnmatched > 0)
        ShowErrorAlertText(PMString(("This document contains " + std::to_string(fUnmatched) +
                                     " QVR Tag frame(s) with no corresponding standard frame.").c_str()));
}

int32_t ORVSConvertFrameTagsToLinksCallback::ProcessItemLink()
{
    const UIDRef tagFrame = fCurrentItem;
    if (IsTagFrame(tagFrame) == 0) return 0;
    PMRect bounds;
    GetItemSpreadBounds(bounds, tagFrame);
    const std::u16string text = TagFrameText(tagFrame);
    // Decided before any matching, so a page tag frame is never converted onto a standard frame
    // with the same bounds.
    if (IsPageTagFrame(bounds)) {
        ConvertPageTag(tagFrame, text);
        DeleteTagFrame(tagFrame);
        ++fConverted;
        return 0;
    }
    // The first standard frame of the same spread that the tag frame covers.
    const UID spread = SpreadOf(tagFrame);
    UIDRef standardFrame;
    // List order decides when several frames fit, since the search stops at the first. The list
    // holds UIDs from an earlier walk, so each is checked to still exist before it is queried.
    // Bounds are compared only within one spread.
    for (int32_t i = 0; fFrames && i < fFrames->Length(); ++i) {
        const UIDRef candidate(tagFrame.GetDataBase(), fFrames->At(i));
        if (candidate == tagFrame || !candidate.ExistsInDB() || SpreadOf(candidate) != spread) continue;
        PMRect candidateBounds;
        GetItemSpreadBounds(candidateBounds, candidate);
        if (Covers(bounds, candidateBounds)) {
            standardFrame = candidate;
            break;
        }
    }
    // The frame is left in place with its markup, so it can be matched by a later conversion.
    if (!standardFrame.IsValid()) {
        ++fUnmatched;
        return 0;
    }
    ConvertFrameTag(tagFrame, standardFrame, text);
    DeleteTagFrame(tagFrame);
    ++fConverted;
    return 0;
}

void ORVSConvertFrameTagsToLinksCallback::ConvertFrameTag(const UIDRef& tagFrame, const UIDRef& standardFrame,
                                                          const std::u16string& text)
{
    // The link: the data tag inside <BT>, else inside <PT>.
    size_t start = 0, end = 0;
    // The mere presence of <BT> settles the choice. If it is never closed, <PT> is not tried and
    // the standard frame keeps whatever link it has.
    bool found = text.find(u"<BT>") != std::u16string::npos;
    found = found ? FindEnclosed(text, u"<BT>", u"</BT>", start, end) : FindEnclosed(text, u"<PT>", u"</PT>", start, end);
    if (found) {
        InterfacePtr<IORVSDataTagManager> manager(GetExecutionContextSession(), IID_IORVSDATATAGMANAGER);
        const UIDRef story = StoryOfTextFrame(tagFrame);
        if (manager && story.IsValid()) {
            // Offsets in the text serve directly as story positions because TagFrameText reads
            // from position 0. With the 15-character marker first and <BT> right after it, the
            // range starts at 19.
            int32_t at = static_cast<int32_t>(start);
            int32_t length = static_cast<int32_t>(end - start);
            DataTagFound tag;
            Ptr blob = nullptr;
            manager->GetDataTagAt(story, at, length, &tag, &blob);
            // A tag that begins inside the range but reaches beyond it is still the link the range holds.
            if (blob && tag.start >= 0 && tag.start < static_cast<int32_t>(end)) {
                // For a range from 19 to 29, a tag starting at 28 is accepted even if it ends at
                // 40, while one starting at 29 is not.
                manager->SetItemLinkData(standardFrame, blob);
            } else {
                // A data block may come back for a tag outside the range; it is not handed on, so
                // it is freed here.
                if (blob) MemDisposePtr(blob);
                manager->RemoveItemLinkData(standardFrame);
            }
        }
    }
    // The frame's rule collection.
    uint8_t name[256] = {};
    // Independent of the link: a tag frame may carry a rule name, a data tag, both or neither.
    // Without a closed <BR> pair the frame's rule tag is not touched.
    if (EnclosedName(text, u"<BR>", u"</BR>", name)) {
        const RuleTagRecord tag = NewRuleTag(name);
        (void)SetFrameRuleTag(ToRuleObjectRef(standardFrame), &tag);
    }
}

void ORVSConvertFrameTagsToLinksCallback::ConvertPageTag(const UIDRef& tagFrame, const std::u16string& text)
{
    uint8_t name[256] = {};
    if (!EnclosedName(text, u"<PR>", u"</PR>", name)) return;
    InterfacePtr<IDocument> document(LayoutUtils::GetDocumentRef(tagFrame.GetDataBase()), IID_IDOCUMENT);
    if (!document) return;
    // Stays negative when no page is found for the item, and then no rule tag is set. The first
    // page has index 0 and is passed on as 1.
    int32_t pageIndex = -1;
    UIDRef item = tagFrame;
    GetPageInfoOfItem(item, PageInfoOut{.pageIndex = &pageIndex});
    if (pageIndex < 0) return;
    const RuleTagRecord tag = NewRuleTag(name);
    // The companion numbers pages from 1.
    (void)SetPageRuleTag(document, pageIndex + 1, &tag);
}
