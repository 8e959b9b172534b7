/*
 * Turns the items of one page, taken back to front, into marks in the job tables. An item that may
 * stand alone is first looked up in the object table and reuses the stored file of an entry it
 * matches; otherwise it gets a file and, where its source, transform and content are known, an
 * entry for later items to match. The other items wait in a run that goes out as one file. The
 * tables belong to the caller, so objects can be reused from page to page, while the waiting run,
 * the placeholders and the cancel flag last for one page.
 */
#include "driver/PPMLPageOutput.h"

#include <cmath>

namespace {

// The comparisons are strict: a rectangle ending at 100 and one starting at 100 do not intersect,
// so items that merely touch do not force the waiting run out.
bool Intersects(const PPMLRect& a, const PPMLRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The bar-code pictures of the suite are named from the word markbird: they are drawn with the items around them.
bool IsBarcodeLinkName(const std::string& name)
{
    static constexpr char kWord[] = "markbird";
    if (name.size() < 8) return false;
    for (size_t i = 0; i < 8; ++i) {
        if (Lower(name[i]) != kWord[i]) return false;
    }
    return true;
}

// Points become 16.16 fixed point, rounded to the nearest unit: 1.5 gives 98304. With floor,
// negative offsets round the same way as positive ones, where a bare cast would cut toward zero.
int32_t ToFixed(double points) { return static_cast<int32_t>(std::floor(points * 65536.0 + 0.5)); }

class PageOutput {
public:
    PageOutput(PPMLJobTables& tables, int32_t pageEntry, int32_t pageIndex, const PPMLPageOutputOptions& options,
               PPMLPageSource& source)
        : fTables(tables), fPageEntry(pageEntry), fPageIndex(pageIndex), fOptions(options), fSource(source)
    {
    }

    bool Run()
    {
        int32_t count = 0;
        // An unreadable page adds no marks but still answers true, because false means a cancelled
        // run.
        if (!fSource.CollectPageItems(fPageIndex, count)) return true;
        for (int32_t item = 0; item < count && !fCancel; ++item) Decide(item);
        if (!fCancel) ExportRun();
        // Placeholders come last, when the objects made anywhere on this page are in the table and
        // can be matched.
        if (!fCancel) ResolvePlaceholderMarks();
        return !fCancel;
    }

private:
    int32_t AddMark(std::string path, int32_t entry = -1, int32_t x = 0, int32_t y = 0)
    {
        fTables.marks.push_back({fPageEntry, entry, std::move(path), x, y});
        return static_cast<int32_t>(fTables.marks.size()) - 1;
    }

    bool Loose() const { return fOptions.looseMatching && fOptions.printOptimization; }

    // The run of items waiting, exported into one file and emptied.
    void ExportRun()
    {
        if (fRun.empty()) return;
        ExportItemRunMark(fRun, PPMLObjectKind::kItemRun);
        fRun.clear();
    }

    // A mark of the items exported together into one object file of the kind. -1 when nothing was written.
    int32_t ExportItemRunMark(const std::vector<int32_t>& items, PPMLObjectKind kind)
    {
        bool cancel = false;
        std::string path = fSource.ExportItems(fPageIndex, items, kind, cancel);
        // The flag is raised and never lowered, so a later export that goes through cannot hide an
        // earlier cancel.
        if (cancel) fCancel = true;
        if (path.empty()) return -1;
        return AddMark(std::move(path));
    }

    // The first matching object entry; its count grows and the item's offset from it is answered.
    int32_t FindMatchingObject(const PPMLItemFacts& item, int32_t& dx, int32_t& dy)
    {
        const PPMLItemIdentity identity = MakeItemIdentity(item);
        const int32_t index = fTables.objects.FindMatching(identity, Loose(), fOptions.pagesPerPageSet);
        if (index < 0) return -1;
        PPMLObjectEntry& entry = fTables.objects.Entry(static_cast<size_t>(index));
        ++entry.occurrences;
        // Example: an entry with its left edge at 100 and an item at 172.5 are 72.5 points apart,
        // so dx is 4751360.
        dx = ToFixed(identity.spreadBounds.left - entry.spreadBounds.left);
        dy = ToFixed(identity.spreadBounds.top - entry.spreadBounds.top);
        return index;
    }

    bool AddReusedObjectMark(const PPMLItemFacts& item)
    {
        int32_t dx = 0, dy = 0;
        const int32_t index = FindMatchingObject(item, dx, dy);
        if (index < 0) return false;
        AddMark(fTables.objects.Entry(static_cast<size_t>(index)).objectFilePath, index, dx, dy);
        return true;
    }

    // Registers the file of a fresh mark for reuse. Without a mark, a source, a transform or
    // content no entry is made: the mark still places its file, but no later item can match it.
    void CreatePPMLObjectEntry(const PPMLItemFacts& item, int32_t mark, bool passThru)
    {
        if (mark < 0) return;
        const PPMLItemSource source = GetItemSourceFile(item);
        if (!source.found || !item.hasTransform) return;
        PPMLObjectEntry entry;
        if (item.optimizerData) {
            // Content described by zeros: the optimizer's file stands for all of it.
        } else if (item.placedRecord) {
            entry.content = item.placedContent;
        } else if (item.hostContent) {
            entry.content = item.content;
        } else {
            return;
        }
        PPMLMark& m = fTables.marks[static_cast<size_t>(mark)];
        // A passed-through picture's file is the source itself, so its label is a new name;
        // otherwise the label is the object file's own path.
        entry.labelPath = passThru ? fSource.NewObjectName() : m.path;
        entry.objectFilePath = m.path;
        entry.sourcePath = source.path;
        entry.spreadBounds = item.spreadBounds;
        entry.bleedOverhang = item.bleedOverhang;
        entry.paperOverhang = item.paperOverhang;
        entry.pageBounds = item.pageBounds;
        // The position within the page set is stored: with 4 pages per set, page index 7 gives 3.
        // The test also keeps a zero setting out of the division.
        entry.pagePosition = fOptions.pagesPerPageSet > 0 ? item.pageIndex % fOptions.pagesPerPageSet : item.pageIndex;
        entry.placedPDFPage = item.placedPDFPage;
        entry.classID = item.classID;
        for (int i = 0; i < 4; ++i) entry.transform[i] = item.transform[i];
        m.objectEntry = fTables.objects.Add(std::move(entry));
    }

    // Either adds the item to the waiting run or gives it a mark of its own, trying reuse first,
    // then a file chosen by the kind of source.
    void Decide(int32_t index)
    {
        const PPMLItemFacts& item = fSource.Facts(index);
        if (!IsObjectCandidate(item)) {
            fRun.push_back(index);
            return;
        }
        std::vector<const PPMLItemFacts*> run;
        // These pointers, and the item reference above, are held across further calls to the
        // source, so its facts must stay in place while a page is output.
        for (const int32_t i : fRun) run.push_back(&fSource.Facts(i));
        // Marks follow the stacking order, so items behind this object must go out before its
        // mark. They may keep waiting only when both switches are on and none of them overlaps it.
        if (OverlapsPendingRun(item, run) || !fOptions.runSplitting || !fOptions.printOptimization) ExportRun();
        if (fCancel || AddReusedObjectMark(item)) return;
        const PPMLItemSource source = GetItemSourceFile(item);
        int32_t mark = -1;
        // Only an optimizer file has a path without being a known source. It is copied into an
        // object file; if the copy fails the item gets neither mark nor entry.
        if (!source.knownSource && !source.path.empty()) {
            const std::string copy = fSource.CopyToObjectFile(source.path);
            if (!copy.empty()) mark = AddMark(copy);
        } else if (source.repeat) {
            // A repeat that matched nothing yet takes an empty mark now, which holds its place in
            // the stacking order until the page's end.
            mark = AddMark(std::string());
            fPlaceholders.emplace_back(index, mark);
        } else if (source.passThru) {
            mark = AddMark(source.path);
        } else {
            mark = ExportItemRunMark({index}, PPMLObjectKind::kSingleItem);
        }
        // A repeat makes no entry, since its mark has no file yet and would hand an empty path to
        // later matches.
        if (!fCancel && !source.repeat) CreatePPMLObjectEntry(item, mark, source.passThru);
    }

    // Placeholders take the file of the object they match. One that matches none (its picture was never exported
    // in this run) would place nothing: its item is exported on its own instead, and when even that fails the
    // mark is dropped and the item named in the warnings.
    void ResolvePlaceholderMarks()
    {
        for (const auto& [index, mark] : fPlaceholders) {
            if (fCancel) break;
            const PPMLItemFacts& item = fSource.Facts(index);
            int32_t dx = 0, dy = 0;
            const int32_t entry = FindMatchingObject(item, dx, dy);
            PPMLMark& m = fTables.marks[static_cast<size_t>(mark)];
            if (entry >= 0) {
                m.objectEntry = entry;
                m.path = fTables.objects.Entry(static_cast<size_t>(entry)).objectFilePath;
                m.x = dx;
                m.y = dy;
                continue;
            }
            bool cancel = false;
            std::string path = fSource.ExportItems(fPageIndex, {index}, PPMLObjectKind::kSingleItem, cancel);
            if (cancel) fCancel = true;
            // The file fills the mark already in place, so the stacking order holds. It gets no
            // object entry, so another unmatched repeat of the same picture is exported again.
            if (!path.empty()) {
                fTables.marks[static_cast<size_t>(mark)].path = std::move(path);
            } else {
                fSource.Warn("The picture " + GetItemSourceFile(item).path + " on page " +
                             std::to_string(fPageIndex + 1) + " could not be output.");
            }
        }
        fPlaceholders.clear();
    }

    PPMLJobTables& fTables;
    int32_t fPageEntry;
    int32_t fPageIndex;
    const PPMLPageOutputOptions& fOptions;
    PPMLPageSource& fSource;
    std::vector<int32_t> fRun;
    // Item index and mark index. Indexes are kept because adding marks can move the vector's
    // storage.
    std::vector<std::pair<int32_t, int32_t>> fPlaceholders;
    bool fCancel = false;
};

}  // namespace

// The first source that applies wins: the optimizer's file, then the placed-picture record, then
// the link. Optimizer data without a path falls through to the other two.
PPMLItemSource GetItemSourceFile(const PPMLItemFacts& item)
{
    PPMLItemSource source;
    if (item.optimizerData && !item.optimizerPath.empty()) {
        source.found = true;
        source.path = item.optimizerPath;
        return source;
    }
    // With the pass-thru question unanswered, neither record nor link is used and the item has no
    // source.
    if (!item.passThruAnswered) return source;
    source.passThru = item.passThru;
    if (item.placedRecord && !item.placedName.empty()) {
        source.found = true;
        source.path = item.placedName;
        source.knownSource = true;
        source.repeat = item.placedBefore;
        return source;
    }
    if (!item.linkPath.empty()) {
        source.found = true;
        source.path = item.linkPath;
        source.knownSource = true;
    }
    return source;
}

// The bar-code test applies to linked graphics only: a link named "MarkBird7.eps" joins the run,
// while an item with optimizer data or a placed record is accepted before its name is looked at.
bool IsObjectCandidate(const PPMLItemFacts& item)
{
    if (item.optimizerData || item.placedRecord) return true;
    return item.graphicItem && !item.linkName.empty() && !IsBarcodeLinkName(item.linkName);
}

bool OverlapsPendingRun(const PPMLItemFacts& item, const std::vector<const PPMLItemFacts*>& run)
{
    std::vector<PPMLRect> rects = item.optimizerData && !item.optimizerRects.empty() ? item.optimizerRects
                                                                                    : std::vector<PPMLRect>{item.spreadBounds};
    for (const PPMLItemFacts* other : run) {
        for (const PPMLRect& rect : rects) {
            if (Intersects(rect, other->spreadBounds)) return true;
        }
    }
    return false;
}

PPMLItemIdentity MakeItemIdentity(const PPMLItemFacts& item)
{
    PPMLItemIdentity identity;
    const PPMLItemSource source = GetItemSourceFile(item);
    if (source.found) identity.sourcePath = source.path;
    identity.spreadBounds = item.spreadBounds;
    identity.bleedOverhang = item.bleedOverhang;
    identity.paperOverhang = item.paperOverhang;
    identity.pageBounds = item.pageBounds;
    identity.pageIndex = item.pageIndex;
    identity.placedPDFPage = item.placedPDFPage;
    identity.classID = item.classID;
    for (int i = 0; i < 4; ++i) identity.transform[i] = item.transform[i];
    // These are the conditions under which CreatePPMLObjectEntry stores content; change both
    // together, or items and entries will no longer compare alike.
    identity.hasContent = item.hasTransform && (item.optimizerData || item.placedRecord || item.hostContent);
    if (!item.optimizerData) identity.content = item.placedRecord ? item.placedContent : item.content;
    return identity;
}

bool OutputPPMLPage(PPMLJobTables& tables, int32_t pageEntry, int32_t pageIndex, const PPMLPageOutputOptions& options,
                    PPMLPageSource& source)
{
    return PageOutput(tables, pageEntry, pageIndex, options, source).Run();
}
