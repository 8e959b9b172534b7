/*
 * Reads, replaces and measures story text, follows and rebuilds threads of text frames, and
 * colours merged text with a tint. Positions are UTF-16 indexes into the story, while text is
 * handed out as code points. Reading goes from frame to story to text model, and measuring uses
 * the lines and glyphs of the story's composition. For threads, one pass writes a chain number and
 * a position into the tag data of linked frames; a later pass finds marked frames by those two
 * numbers and links them in order.
 */
#include "main/document/StoryText.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/ISwatch.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextComposer.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/document/FrameStoryOps.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/TextEditPrimitives.h"

namespace {

// The code points of [start, end) of the text; a surrogate pair is one.
void AppendCodePoints(const std::u16string& text, int32_t start, int32_t end, std::u32string& out)
{
    for (int32_t i = start; i < end; ++i) {
        const char16_t c = text[static_cast<size_t>(i)];
        // Both halves must lie before the end of the range; a half on its own is passed on
        // unchanged. The pair D83D DE00 gives 10000 + (3D << 10) + 200, which is 1F600 in
        // hexadecimal.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < end) {
            const char16_t low = text[static_cast<size_t>(i) + 1];
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out.push_back(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
}

bool IsTextFrame(const UIDRef& item)
{
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    return frame && frame->IsTextFrame();
}

// The frame's story and the place of its column holder among the story's frames.
bool ThreadPlace(const UIDRef& frame, InterfacePtr<ITextModel>& model, std::vector<UID>& frames, int32_t& index)
{
    IDataBase* db = frame.GetDataBase();
    if (!db) return false;
    // Besides the story this fills in the frame's place in the thread. Callers set the index to -1
    // beforehand and test it before reading a neighbour.
    const UID story = TextUtils::StoryOfFrame(db, frame.GetUID(), &index);
    if (story == kInvalidUID) return false;
    model = InterfacePtr<ITextModel>(db, story, IID_ITEXTMODEL);
    frames = model->GetFrames();
    return true;
}

// A thread lists column holders, not the frames on the page, so the holder's frame is looked up
// and followed to its outermost graphic frame. A holder without columns leaves the result
// untouched, which is why callers clear it first.
void FrameOfHolder(UIDRef& frame, IDataBase* db, UID holder)
{
    InterfacePtr<IMultiColumnTextFrame> columns(db, holder, IID_IMULTICOLUMNTEXTFRAME);
    if (columns) GetOwningGraphicFrame(frame, UIDRef(db, columns->GetFrameUID()), 1);
}

bool ReadChainKey(const UIDRef& item, int32_t& chain, int32_t& position)
{
    Ptr copy = nullptr;
    int32_t length = 0;
    if (GetFrameTagDataEntry(item, kMainPageItemKind, kChainKeyEntry, &copy, &length, ProductMode::kMerge) != 1) return false;
    // A key is exactly two 32-bit numbers, chain then position. An entry of another length counts
    // as no key and leaves both outputs unchanged.
    const bool good = copy && length == 8;
    if (good) {
        std::memcpy(&chain, copy, 4);
        std::memcpy(&position, copy + 4, 4);
    }
    // The entry arrives as a copy that is released here whether or not its length was right.
    if (copy) MemDisposePtr(copy);
    return good;
}

bool WriteChainKey(const UIDRef& item, int32_t chain, int32_t position)
{
    Ptr data = MemNewPtr(8);
    if (!data) return false;
    // The layout must stay the one ReadChainKey expects: chain in bytes 0 to 3, position in bytes
    // 4 to 7, in the machine's own byte order.
    std::memcpy(data, &chain, 4);
    std::memcpy(data + 4, &position, 4);
    return SetFrameTagDataEntry(item, kMainPageItemKind, kChainKeyEntry, data, 8, ProductMode::kMerge) == 1;
}

// The text frames of the document's pages in the order of spreads, their pages and the items on each page
// (1-based page range; 0 and 0: every page).
std::vector<UID> TextFramesOnPages(const UIDRef& document, int32_t firstPage, int32_t lastPage)
{
    std::vector<UID> found;
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!db || !pages) return found;
    for (int32_t index = 0; index < pages->GetPageCount(); ++index) {
        // The range counts from 1 and the index from 0, so pages 2 to 3 keep indexes 1 and 2.
        if ((firstPage != 0 || lastPage != 0) && (index + 1 < firstPage || index + 1 > lastPage)) continue;
        const UID page = pages->GetNthPageUID(index);
        InterfacePtr<ISpread> spread(db, LayoutUtils::GetSpreadUID(UIDRef(db, page)), IID_ISPREAD);
        if (!spread) continue;
        UIDList items(db);
        spread->GetItemsOnPage(spread->GetPageIndex(page), items);
        for (const UID item : items) {
            // The list starts with the item itself, so a frame standing directly on the page is
            // found as well as one nested deeper. A frame met twice keeps its first place.
            std::vector<UID> tree{item};
            InterfacePtr<IHierarchy> hierarchy(db, item, IID_IHIERARCHY);
            if (hierarchy) hierarchy->GetDescendants(tree, kSplineItemBoss);
            for (const UID uid : tree)
                if (IsTextFrame(UIDRef(db, uid)) && std::find(found.begin(), found.end(), uid) == found.end())
                    found.push_back(uid);
        }
    }
    return found;
}

}  // namespace

void GetTextFrameStoryText(const UIDRef& frame, std::u32string& text, int32_t start, int32_t count)
{
    text.clear();
    if (!IsTextFrame(frame)) return;
    UIDRef story;
    GetStoryRefOfFrame(story, frame, 0, nullptr);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (model) GetStoryTextRangeAndBounds(model.get(), text, start, count);
}

void GetStoryTextRangeAndBounds(ITextModel* model, std::u32string& text, int32_t start, int32_t count,
                                PMRect* bounds)
{
    text.clear();
    if (!model) return;
    const int32_t last = model->TotalLength() - 1;
    // The story's last character is never part of the range, and a start outside it falls back to
    // 0. With a total length of 11, start 4 and count 3 read 4 up to 7, start 4 and count 9 read 4
    // up to 10, and start 12 reads from 0.
    const int32_t from = start > 0 && start < last ? start : 0;
    // The sum is made in 64 bits so that a very large count cannot overflow before it is compared.
    const int32_t end = count > 0 && static_cast<int64_t>(start) + count <= last ? start + count : last;
    // Reached with an empty story, or with a negative start whose count ends before 0. The text is
    // then empty and the bounds are not written.
    if (end < from) return;
    AppendCodePoints(model->GetAllText().GetUTF16(), from, end, text);
    if (bounds) GetTextRangeBounds(model, from, end, *bounds);
}

int32_t GetTextRangeBounds(ITextModel* model, int32_t start, int32_t end, PMRect& bounds)
{
    // The rectangle starts inside out so that the first line found sets its four sides. It stays
    // that way when no glyph falls in the range.
    bounds = {1000000, 1000000, -1000000, -1000000};
    if (!model) return 1;
    const StoryComposition* composition = TextComposer::GetComposition(::GetUIDRef(model));
    if (!composition) return 1;
    const auto widen = [&bounds](const PMRect& r) {
        constexpr double kEpsilon = 0.00000001;
        if (r.left < bounds.left - kEpsilon) bounds.left = r.left;
        if (r.top < bounds.top - kEpsilon) bounds.top = r.top;
        if (r.right > bounds.right + kEpsilon) bounds.right = r.right;
        if (r.bottom > bounds.bottom + kEpsilon) bounds.bottom = r.bottom;
    };
    int32_t composedEnd = 0;
    for (const ComposedFrame& frame : composition->frames)
        for (const ComposedLine& line : frame.lines) {
            // Noted before the overlap test, so lines outside the range count too and the farthest
            // composed position is known at the end.
            composedEnd = std::max(composedEnd, line.textStart + line.textLength);
            // Both ranges exclude their end: a line covering 10 up to 20 does not touch a range
            // that starts at 20.
            if (line.textStart + line.textLength <= start || line.textStart >= end) continue;
            // The glyphs of the range across; the line from its top to its descent down, in the frame's
            // coordinates.
            double left = 0, right = 0;
            bool any = false;
            for (const ComposedGlyphRun& run : line.runs) {
                double x = run.frameOrigin.x;
                for (size_t i = 0; i < run.glyphs.size(); ++i) {
                    const double advance = i < run.xAdvances.size() ? run.xAdvances[i] : 0;
                    // A glyph without a cluster gets -1, which no range starting at 0 or later
                    // contains.
                    const int32_t cluster = i < run.clusters.size() ? run.clusters[i] : -1;
                    if (cluster >= start && cluster < end) {
                        // An advance may be negative, so the two edges are put in order first.
                        const double a = std::min(x, x + advance), b = std::max(x, x + advance);
                        left = any ? std::min(left, a) : a;
                        right = any ? std::max(right, b) : b;
                        any = true;
                    }
                    // Glyphs outside the range still move the pen. From 100 with advances 5, 6 and
                    // 7, a range holding only the second glyph spans 105 to 111.
                    x += advance;
                }
            }
            if (!any) continue;
            const PMPoint top = line.columnToFrame.Transform({line.left, line.top});
            const PMPoint bottom = line.columnToFrame.Transform({line.left, line.baseline + line.descent});
            // Top and bottom are ordered after the transform, because a turned or mirrored column
            // can swap them.
            widen({left, std::min(top.y, bottom.y), right, std::max(top.y, bottom.y)});
        }
    // Answers 2 when the range runs past the composed text, as with overset text; the bounds then
    // cover only the composed part. 1 means there was no model or no composition.
    return end <= composedEnd ? 0 : 2;
}

ErrorCode RecomposeStoryToEnd(ITextModel* model, int16_t recompose, int16_t& overset)
{
    if (!model) return 1;
    const UIDRef story = ::GetUIDRef(model);
    // With the flag set, a story that cannot be composed fails before the overset answer is
    // written, so the caller's value stays as it was.
    if (recompose != 0 && TextComposer::GetComposition(story) == nullptr) return kFailure;
    overset = TextComposer::IsOverset(story) ? 1 : 0;
    return kSuccess;
}

bool IsStoryParagraphWrapped(ITextModel* model)
{
    if (!model) return false;
    const UIDRef story = ::GetUIDRef(model);
    TextUtils::TextThread thread;
    if (!TextUtils::GetTextThread(story, 0, thread) || thread.length <= 1) return false;
    const StoryComposition* composition = TextComposer::GetComposition(story);
    if (!composition) return false;
    const std::u16string text = model->GetAllText().GetUTF16();
    const int32_t spanEnd = std::min(thread.start + thread.length, static_cast<int32_t>(text.size()));
    const auto isBreak = [&text](int32_t i) {
        return text[static_cast<size_t>(i)] == kTextChar_CR || text[static_cast<size_t>(i)] == u'\n';
    };
    for (const ComposedFrame& frame : composition->frames)
        for (const ComposedLine& line : frame.lines) {
            const int32_t lineEnd = line.textStart + line.textLength;
            // Lines that are empty or reach outside the thread are passed over, which also keeps
            // the index of the line's last character inside the text.
            if (line.textLength <= 0 || line.textStart < thread.start || lineEnd > spanEnd) continue;
            if (isBreak(lineEnd - 1)) continue;
            for (int32_t i = lineEnd; i < spanEnd; ++i)
                if (isBreak(i)) return true;
        }
    return false;
}

void GetStoryTextRange(ITextModel* model, int32_t start, int32_t end, std::u32string& text)
{
    text.clear();
    if (!model) return;
    const int32_t last = model->TotalLength() - 1;
    // Unlike GetStoryTextRangeAndBounds, this takes an end position instead of a count and pulls
    // both values into range. With a total length of 11, -3 and 50 read 0 up to 10.
    start = std::clamp(start, 0, last);
    end = std::clamp(end, 0, last);
    if (end > start) AppendCodePoints(model->GetAllText().GetUTF16(), start, end, text);
}

void SetTextFrameText(const UIDRef& frame, const PMString& text)
{
    UIDRef story;
    GetStoryRefOfFrame(story, frame, 0, nullptr);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return;
    const int32_t length = model->TotalLength();
    // Everything between the first and the last character goes: of 11 characters, 1 to 9 are
    // deleted and 0 and 10 stay. With two there is nothing between them, and with one the text is
    // inserted without replacing any character.
    if (length > 2) {
        int32_t from = 1;
        DeleteTextRange(model.get(), from, length - 2, 0);
    }
    // The text takes the place of the first character, and with it its formatting.
    TextCmdUtils::ReplaceText(story, 0, length == 1 ? 0 : 1, text);
}

void GetNextThreadedFrame(UIDRef& next, const UIDRef& frame)
{
    next = UIDRef();
    InterfacePtr<ITextModel> model;
    std::vector<UID> frames;
    int32_t index = -1;
    // The last frame of a thread has no successor, so the result stays invalid; that is how
    // callers see the end.
    if (!ThreadPlace(frame, model, frames, index) || index + 1 >= static_cast<int32_t>(frames.size())) return;
    FrameOfHolder(next, frame.GetDataBase(), frames[static_cast<size_t>(index) + 1]);
}

void GetPreviousThreadedFrame(UIDRef& previous, const UIDRef& frame)
{
    previous = UIDRef();
    InterfacePtr<ITextModel> model;
    std::vector<UID> frames;
    int32_t index = -1;
    if (!ThreadPlace(frame, model, frames, index) || index <= 0) return;
    FrameOfHolder(previous, frame.GetDataBase(), frames[static_cast<size_t>(index) - 1]);
}

// Climbs from the item to the root and keeps the last graphic frame met, so the outermost one wins
// and the item itself can be the answer. The mode has no effect. The result is cleared before the
// item is read, so the two must not be the same object.
void GetOwningGraphicFrame(UIDRef& frame, const UIDRef& item, int16_t mode)
{
    (void)mode;
    frame = UIDRef();
    IDataBase* db = item.GetDataBase();
    if (!db) return;
    UID step = item.GetUID();
    // The depth limit ends the climb even if the parents formed a loop.
    for (int32_t depth = 0; step != kInvalidUID && depth < 1000; ++depth) {
        InterfacePtr<IGraphicFrameData> data(db, step, IID_IGRAPHICFRAMEDATA);
        if (data) frame = UIDRef(db, step);
        InterfacePtr<IHierarchy> hierarchy(db, step, IID_IHIERARCHY);
        step = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
    }
}

void NumberThreadedFrameChains(const UIDRef& document)
{
    IDataBase* db = document.GetDataBase();
    if (!db) return;
    int32_t chain = 0;
    for (const UID uid : TextFramesOnPages(document, 0, 0)) {
        const UIDRef frame(db, uid);
        UIDRef previous, next;
        GetPreviousThreadedFrame(previous, frame);
        GetNextThreadedFrame(next, frame);
        // Only a frame with a successor and no predecessor opens a chain. With A, B and C linked,
        // D alone and E linked to F, the keys are A 0/0, B 0/1, C 0/2, E 1/0 and F 1/1, and D gets
        // none.
        if (previous.IsValid() || !next.IsValid()) continue;
        int32_t position = 0;
        for (UIDRef step = frame; step.IsValid() && position < 100000; ++position) {
            if (!WriteChainKey(step, chain, position)) break;
            // A separate variable is needed because the search clears its result before it reads
            // the frame it starts from.
            UIDRef following;
            GetNextThreadedFrame(following, step);
            step = following;
        }
        ++chain;
    }
}

void ThreadMarkedFrameChains(const UIDList& marked)
{
    IDataBase* db = marked.GetDataBase();
    if (!db) return;
    // Chain numbers are tried from 0 without gaps, and the first one with no frame at position 0
    // ends the work.
    for (int32_t chain = 0;; ++chain) {
        UIDList working = marked;
        // The search empties the list it is given, so it gets a copy; the index it returns is then
        // used on the list kept here.
        UIDList search = working;
        int32_t index = FindItemByChainKey(search, chain, 0);
        if (index < 0) break;
        UID previous = working[index];
        working.Remove(index);
        for (int32_t position = 1;; ++position) {
            search = working;
            index = FindItemByChainKey(search, chain, position);
            // A missing position ends the chain: with 0, 1 and 3 marked, only 0 and 1 are linked.
            if (index < 0) break;
            // The frame is read before its entry is removed, since removal shifts the indexes
            // behind it.
            const UID frame = working[index];
            LinkTextFrames(db, previous, frame);
            working.Remove(index);
            previous = frame;
        }
    }
}

int32_t FindItemByChainKey(UIDList& items, int32_t chain, int32_t position)
{
    int32_t found = -1;
    for (int32_t i = 0; i < items.Length(); ++i) {
        int32_t c = 0, p = 0;
        if (ReadChainKey(items.GetRef(i), c, p) && c == chain && p == position) {
            found = i;
            break;
        }
    }
    // The list is emptied whether or not there was a match, and the index refers to the list as it
    // was passed in. Of two items with the same key the first is found.
    items.Clear();
    return found;
}

int32_t HighlightMergedText(ITextModel* model, int32_t start, int32_t length)
{
    if (!model || length <= 0 || start < 0) return 1;
    const UIDRef story = ::GetUIDRef(model);
    const UIDRef document = LayoutUtils::GetDocumentRef(story.GetDataBase());
    InterfacePtr<ISwatchList> swatches(document, IID_ISWATCHLIST);
    if (!swatches) return 1;
    // The colour of the first character decides for the whole range; Black stands in when that
    // character has no colour of its own.
    PMString colour("Black");
    if (auto value = TextAttributes::Value(model->GetCharacterAttributes(start), kTextAttrColor); value && !value->IsEmpty())
        colour = *value;
    PMString tintName = colour;
    tintName.Append(PMString(" 70%"));
    tintName.SetTranslatable(false);
    // The tint is looked up by name, so each colour gets its swatch once and later ranges reuse
    // it.
    if (swatches->FindByName(tintName) == kInvalidUID) {
        ISwatch::Space space = ISwatch::Space::kCMYK;
        // Used when the colour has no swatch or one that is neither process nor spot. Black 100
        // becomes 70 below, whereas RGB 255, 0, 0 becomes 255, 76.5, 76.5.
        std::vector<double> values{0, 0, 0, 100};
        if (const UID base = swatches->FindByName(colour); base != kInvalidUID) {
            InterfacePtr<ISwatch> swatch(UIDRef(document.GetDataBase(), base), IID_ISWATCH);
            if (swatch && (swatch->GetKind() == ISwatch::Kind::kProcess || swatch->GetKind() == ISwatch::Kind::kSpot)) {
                space = swatch->GetSpace();
                values = swatch->GetValues();
            }
        }
        // A tint lightens towards paper: inks scale down, RGB light values move up.
        for (double& v : values) v = space == ISwatch::Space::kRGB ? 255.0 - (255.0 - v) * 0.7 : v * 0.7;
        UIDRef made;
        if (LayoutCmdUtils::NewSwatch(document, tintName, ISwatch::Kind::kProcess, space, values, &made) != kSuccess)
            return 1;
    }
    ApplyTextAttributesToRange(model, start, length, {TextAttribute{kTextAttrColor, tintName}});
    return 1;
}
