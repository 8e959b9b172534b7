/*
 * Keeps the run's object entries and decides whether a placed item can reuse one of them. Add
 * appends an entry and files its index under the source path; FindMatching then looks only through
 * that path's indexes and compares exactly or loosely. An index stays valid until Clear, because
 * entries are appended and not removed one by one.
 */
#include "driver/PPMLTables.h"

#include <cmath>
#include <unordered_set>

namespace {

constexpr double kTolerance = 1e-8;

bool Near(double a, double b) { return std::fabs(a - b) < kTolerance; }

bool TransformsNear(const double (&a)[4], const double (&b)[4])
{
    for (int i = 0; i < 4; ++i) {
        if (!Near(a[i], b[i])) return false;
    }
    return true;
}

// Each side of the item's overhang is at least the entry's on that side (minus the tolerance).
bool OverhangCovers(const PPMLRect& item, const PPMLRect& entry)
{
    return item.top >= entry.top - kTolerance && item.left >= entry.left - kTolerance &&
           item.bottom >= entry.bottom - kTolerance && item.right >= entry.right - kTolerance;
}

char LowerASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

int16_t CompareNamesNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return -1;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerASCII(a[i]) != LowerASCII(b[i])) return -1;
    }
    return 0;
}

bool PPMLObjectEntry::IsOwnFile() const
{
    // Two empty paths would compare equal, so both must be set before they can name one file.
    return !sourcePath.empty() && !objectFilePath.empty() && CompareNamesNoCase(sourcePath, objectFilePath) == 0;
}

bool MatchObjectContent(const PPMLObjectEntry& entry, const PPMLItemIdentity& item)
{
    if (!item.hasContent || item.classID != entry.classID || !TransformsNear(item.transform, entry.transform)) {
        return false;
    }
    return item.content.classID == entry.content.classID &&
           TransformsNear(item.content.transform, entry.content.transform) &&
           Near(item.content.bounds.top, entry.content.bounds.top) &&
           Near(item.content.bounds.left, entry.content.bounds.left);
}

// The pointer leads into the vector, so the next Add may invalidate it; keep the index instead.
const PPMLObjectEntry* PPMLObjectTable::Find(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < fEntries.size() ? &fEntries[static_cast<size_t>(index)]
                                                                      : nullptr;
}

int32_t PPMLObjectTable::Add(PPMLObjectEntry entry)
{
    const int32_t index = static_cast<int32_t>(fEntries.size());
    entry.occurrences = 1;
    // The path is used before the entry is moved away. Indexes are filed in rising order, which
    // makes the first match the oldest entry.
    fBySource[entry.sourcePath].push_back(index);
    fEntries.push_back(std::move(entry));
    return index;
}

int32_t PPMLObjectTable::FindMatching(const PPMLItemIdentity& item, bool loose, int32_t pagesPerPageSet) const
{
    if (item.sourcePath.empty()) return -1;
    const auto found = fBySource.find(item.sourcePath);
    if (found == fBySource.end()) return -1;
    // With 3 pages per page set, page index 7 has position 1. A value of 0 or less leaves the
    // index as it is and avoids a division by zero.
    const int32_t position = pagesPerPageSet > 0 ? item.pageIndex % pagesPerPageSet : item.pageIndex;
    for (const int32_t index : found->second) {
        const PPMLObjectEntry& entry = fEntries[static_cast<size_t>(index)];
        if (entry.placedPDFPage != item.placedPDFPage) continue;
        if (!loose) {
            // The exact mode compares all four sides without tolerance, so the item must stand at
            // the same place on the spread.
            if (entry.spreadBounds == item.spreadBounds && entry.pagePosition == position) return index;
            continue;
        }
        // The loose mode compares sizes, not places, so the same picture elsewhere can reuse the
        // entry.
        if (Near(entry.spreadBounds.Width(), item.spreadBounds.Width()) &&
            Near(entry.spreadBounds.Height(), item.spreadBounds.Height()) &&
            OverhangCovers(item.bleedOverhang, entry.bleedOverhang) &&
            OverhangCovers(item.paperOverhang, entry.paperOverhang) && MatchObjectContent(entry, item)) {
            return index;
        }
    }
    return -1;
}

int32_t PPMLObjectTable::CountUsed() const
{
    int32_t used = 0;
    for (const PPMLObjectEntry& entry : fEntries) used += entry.occurrences > 0 ? 1 : 0;
    return used;
}

void PPMLObjectTable::ResetCounts()
{
    for (PPMLObjectEntry& entry : fEntries) entry.occurrences = 0;
}

std::vector<std::string> PPMLObjectTable::CopiedFiles() const
{
    std::vector<std::string> files;
    std::unordered_set<std::string> seen;
    for (const PPMLObjectEntry& entry : fEntries) {
        // Own files are left out because EndPPMLRunTables deletes what is listed here.
        if (entry.IsOwnFile() || entry.objectFilePath.empty()) continue;
        if (seen.insert(entry.objectFilePath).second) files.push_back(entry.objectFilePath);
    }
    return files;
}

void PPMLObjectTable::Clear()
{
    fEntries.clear();
    // The index lists refer to positions in fEntries, so both have to be emptied together.
    fBySource.clear();
}
