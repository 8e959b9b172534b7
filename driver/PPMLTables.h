// The three tables of a PPML run: the page table and the mark list of the current job, and the object table of
// the whole run. The page output step fills them; the job file writer reads them.
//
// Rectangles are in points (left, top, right, bottom; y grows downward). Offsets of marks are 16.16 fixed point.
// The object table keeps an index by source file, so that finding the entry an item reuses looks only at the
// entries of the item's own source file (a run places many distinct pictures: a scan of the whole table per item
// would grow with the square of their number). Among the entries of one source, the first in creation order
// that matches wins, as over the whole table.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct PPMLRect {
    double left = 0, top = 0, right = 0, bottom = 0;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    bool operator==(const PPMLRect&) const = default;
};

// One output page of the current job.
struct PPMLPageEntry {
    int32_t documentNumber = 0;  // the page set over the whole run, counted from 0
    int32_t pageNumber = 0;      // within its page set
    int32_t pageIndex = 0;       // in the working copy, plus the pages of the page sets before the current merge
    uint8_t pageSkipped = 0;
    uint8_t documentSkipped = 0;
    int32_t firstRecord = 0;
    int32_t lastRecord = 0;
    std::string copiesText;      // UTF-8, may be empty
};

// One mark of the current job, in page order and, within a page, in drawing order.
struct PPMLMark {
    int32_t pageEntry = 0;
    int32_t objectEntry = -1;  // -1: no object entry
    std::string path;          // the mark's file (UTF-8); empty for a placeholder never resolved
    int32_t x = 0;             // 16.16: the item's offset from the entry's first item
    int32_t y = 0;
};

// What an item shows inside its frame: the content item's class, its bounds relative to the item's top-left
// corner and its transform values (all zero when the output optimizer holds the item's data).
struct PPMLContentDescription {
    int32_t classID = 0;
    PPMLRect bounds;
    double transform[4] = {};
};

// What an item is compared by: made once for the item, then matched against the entries of its source file.
struct PPMLItemIdentity {
    PPMLRect spreadBounds;
    PPMLRect bleedOverhang;
    PPMLRect paperOverhang;
    PPMLRect pageBounds;
    std::string sourcePath;  // empty: the item has no source and matches nothing
    int32_t pageIndex = 0;
    int32_t placedPDFPage = 0;
    int32_t classID = 0;
    double transform[4] = {};  // the third is the rotation in degrees
    bool hasContent = false;   // false: a host item without a child or transform (it matches nothing loosely)
    PPMLContentDescription content;
};

struct PPMLObjectEntry {
    int32_t pagePosition = 0;  // the item's page index modulo the pages per page set
    PPMLRect spreadBounds;
    PPMLRect bleedOverhang;
    PPMLRect paperOverhang;
    PPMLRect pageBounds;       // relative to the top-left corner of the item's page
    std::string sourcePath;
    std::string objectFilePath;
    std::string labelPath;     // the occurrence name comes from its file name
    int32_t classID = 0;
    double transform[4] = {};
    PPMLContentDescription content;
    int32_t occurrences = 1;   // in the current job
    int32_t placedPDFPage = 0;

    double Rotation() const { return transform[2]; }
    // The object is the item's own placed file (source and object file the same, ignoring case), not a copy.
    bool IsOwnFile() const;
};

class PPMLObjectTable {
public:
    size_t Count() const { return fEntries.size(); }
    const PPMLObjectEntry& Entry(size_t index) const { return fEntries[index]; }
    PPMLObjectEntry& Entry(size_t index) { return fEntries[index]; }
    const PPMLObjectEntry* Find(int32_t index) const;

    // Appends the entry (its occurrence count 1) and answers its index.
    int32_t Add(PPMLObjectEntry entry);
    // The index of the first entry, in creation order, that the item matches (exactly, or loosely), or -1.
    int32_t FindMatching(const PPMLItemIdentity& item, bool loose, int32_t pagesPerPageSet) const;
    // The entries (in creation order) whose occurrence count in the current job is above 0.
    int32_t CountUsed() const;
    void ResetCounts();
    // The object files of the entries that are not the items' own files (each once).
    std::vector<std::string> CopiedFiles() const;
    void Clear();

private:
    std::vector<PPMLObjectEntry> fEntries;
    std::unordered_map<std::string, std::vector<int32_t>> fBySource;
};

// Whether the item's class, transform and content agree with the entry's (each value within 1e-8; content
// bounds by their top and left).
bool MatchObjectContent(const PPMLObjectEntry& entry, const PPMLItemIdentity& item);
// 0 when the two texts are equal ignoring the case of ASCII letters, -1 otherwise (also for different lengths).
int16_t CompareNamesNoCase(const std::string& a, const std::string& b);

struct PPMLJobTables {
    std::vector<PPMLPageEntry> pages;
    std::vector<PPMLMark> marks;
    PPMLObjectTable objects;
};
