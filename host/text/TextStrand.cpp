/*
 * Keeps the formatting of a text as run lengths paired with numbers into a table of distinct
 * attribute lists. An edit inside the strand cuts runs at the edges of its range, changes what
 * lies between, then merges neighbours that came to share a number. The merge ends by trimming the
 * table, which may renumber the lists, so run indices and list numbers worked out for an edit must
 * be used before it. One lookup searches a cache of run starts that edits mark stale; the others
 * walk the runs.
 */
#include "host/text/TextStrand.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace {

// A number that equal attribute lists share (for each attribute its class and its value), read from the lists
// themselves: no key of the values is made.
size_t ListHash(const AttributeList& list)
{
    // Classes and values are folded in one after another, so the order of the attributes counts
    // too. Different lists may still collide, which is why Intern compares the lists themselves.
    size_t hash = list.size();
    for (const TextAttribute& attribute : list) {
        const size_t value = std::hash<std::u16string_view>{}(attribute.value.GetUTF16());
        hash ^= attribute.classID.Get() + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
        hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    }
    return hash;
}

}  // namespace

TextStrand::TextStrand()
{
    // The empty list must be interned first: number 0 stands for no attributes wherever there is
    // no run to take a list from, as in At, Extend and Realign.
    Intern({});
}

TextStrand::TextStrand(const std::vector<Span>& spans) : TextStrand()
{
    fRuns.reserve(spans.size());
    for (const Span& span : spans) fRuns.push_back({span.length, Intern(span.attributes)});
    Join();
}

uint32_t TextStrand::Intern(const AttributeList& list)
{
    const size_t hash = ListHash(list);
    const auto [first, last] = fListNumbers.equal_range(hash);
    for (auto found = first; found != last; ++found)
        if (fLists[found->second] == list) return found->second;
    // The number is the index the list is about to get. push_back may move the table, so
    // references into fLists may not outlive this call.
    const uint32_t number = static_cast<uint32_t>(fLists.size());
    fLists.push_back(list);
    fListNumbers.emplace(hash, number);
    return number;
}

void TextStrand::Prune()
{
    // The slack keeps small strands from being rebuilt at each edit: with 10 runs the table is
    // left alone up to 36 lists and rebuilt at 37.
    if (fLists.size() <= 2 * fRuns.size() + 16) return;
    std::vector<uint32_t> renumbered(fLists.size(), UINT32_MAX);
    std::vector<AttributeList> kept;
    renumbered[0] = 0;
    kept.push_back(std::move(fLists[0]));
    for (Run& run : fRuns) {
        // Lists are renumbered by first use while 0 stays 0: runs with lists 7, 3, 7 get 1, 2, 1.
        // A list is moved out only at its first run, since the old slot is spent after that.
        if (renumbered[run.list] == UINT32_MAX) {
            renumbered[run.list] = static_cast<uint32_t>(kept.size());
            kept.push_back(std::move(fLists[run.list]));
        }
        run.list = renumbered[run.list];
    }
    fLists = std::move(kept);
    fListNumbers.clear();
    for (size_t i = 0; i < fLists.size(); ++i) fListNumbers.emplace(ListHash(fLists[i]), static_cast<uint32_t>(i));
}

int32_t TextStrand::Length() const
{
    int32_t total = 0;
    for (const Run& run : fRuns) total += run.length;
    return total;
}

const AttributeList& TextStrand::At(int32_t position) const
{
    if (fRuns.empty()) return fLists[0];
    int32_t start = 0;
    for (const Run& run : fRuns) {
        if (position < start + run.length) return fLists[run.list];
        start += run.length;
    }
    return fLists[fRuns.back().list];
}

uint32_t TextStrand::ListNumberAt(int32_t position) const
{
    if (fRuns.empty()) return 0;
    int32_t start = 0;
    for (const Run& run : fRuns) {
        if (position < start + run.length) return run.list;
        start += run.length;
    }
    return fRuns.back().list;
}

std::vector<TextRun> TextStrand::AsTextRuns() const
{
    std::vector<TextRun> runs;
    runs.reserve(fRuns.size());
    ForEach([&runs](int32_t start, int32_t length, const AttributeList& attributes) {
        runs.push_back({start, length, attributes});
    });
    return runs;
}

void TextStrand::ForEach(const TextRunVisitor& visit) const
{
    int32_t start = 0;
    for (const Run& run : fRuns) {
        visit(start, run.length, fLists[run.list]);
        start += run.length;
    }
}

bool TextStrand::RunAt(int32_t position, int32_t& start, int32_t& length, const AttributeList*& attributes) const
{
    if (!fStartsCounted) {
        fStarts.resize(fRuns.size() + 1);
        int32_t at = 0;
        for (size_t i = 0; i < fRuns.size(); ++i) {
            fStarts[i] = at;
            at += fRuns[i].length;
        }
        fStarts[fRuns.size()] = at;
        fStartsCounted = true;
    }
    if (fRuns.empty() || position < 0 || position >= fStarts.back()) return false;
    // The last entry, the total length, is left out of the search. Runs of 4 and 6 have the starts
    // 0, 4, 10: position 4 finds the end of {0, 4}, and one step back gives run 1. The first start
    // is 0, so the step back cannot leave the array.
    const auto after = std::upper_bound(fStarts.begin(), fStarts.end() - 1, position);
    const size_t index = static_cast<size_t>(after - fStarts.begin()) - 1;
    start = fStarts[index];
    length = fRuns[index].length;
    attributes = &fLists[fRuns[index].list];
    return true;
}

// Cuts the run that holds the position in two, unless a run already starts there. A position at or
// past the end gives the number of runs, which serves as an insertion index. Both halves keep the
// same list, so callers have to join afterwards.
size_t TextStrand::Split(int32_t position)
{
    ForgetStarts();
    int32_t start = 0;
    for (size_t i = 0; i < fRuns.size(); ++i) {
        if (position == start) return i;
        if (position < start + fRuns[i].length) {
            const Run tail{start + fRuns[i].length - position, fRuns[i].list};
            fRuns[i].length = position - start;
            fRuns.insert(fRuns.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            return i + 1;
        }
        start += fRuns[i].length;
    }
    return fRuns.size();
}

// Equal lists have one number, so neighbours of equal formatting are found by their numbers.
void TextStrand::Join()
{
    ForgetStarts();
    size_t kept = 0;
    for (const Run& run : fRuns) {
        if (run.length <= 0) continue;
        if (kept > 0 && fRuns[kept - 1].list == run.list)
            fRuns[kept - 1].length += run.length;
        else
            fRuns[kept++] = run;
    }
    fRuns.resize(kept);
    Prune();
}

void TextStrand::JoinAround(size_t first, size_t last)
{
    ForgetStarts();
    // For one run inserted at index 3, first is 3 and last is 4, and the loop covers runs 2 to 4.
    const size_t begin = first > 0 ? first - 1 : 0;
    const size_t end = std::min(last + 1, fRuns.size());
    size_t kept = begin;
    for (size_t i = begin; i < end; ++i) {
        const Run run = fRuns[i];
        if (run.length <= 0) continue;
        if (kept > begin && fRuns[kept - 1].list == run.list)
            fRuns[kept - 1].length += run.length;
        else
            fRuns[kept++] = run;
    }
    fRuns.erase(fRuns.begin() + static_cast<std::ptrdiff_t>(kept), fRuns.begin() + static_cast<std::ptrdiff_t>(end));
    Prune();
}

void TextStrand::Insert(int32_t position, int32_t length, const AttributeList& attributes)
{
    if (length <= 0) return;
    InsertList(position, length, Intern(attributes));
}

void TextStrand::InsertList(int32_t position, int32_t length, uint32_t list)
{
    if (length <= 0 || list >= fLists.size()) return;
    // Inserting into a run of the same list also cuts it: a run of 10 cut at 4 with 3 inserted
    // becomes 4, 3, 6, and JoinAround makes it 13.
    const size_t at = Split(position);
    fRuns.insert(fRuns.begin() + static_cast<std::ptrdiff_t>(at), Run{length, list});
    JoinAround(at, at + 1);
}

void TextStrand::Append(int32_t length, const AttributeList& attributes)
{
    ForgetStarts();
    if (length <= 0) return;
    // Readers append a character at a time, mostly in the formatting of the one before.
    if (!fRuns.empty() && fLists[fRuns.back().list] == attributes) {
        fRuns.back().length += length;
        return;
    }
    const uint32_t list = Intern(attributes);
    if (!fRuns.empty() && fRuns.back().list == list) fRuns.back().length += length;
    else fRuns.push_back({length, list});
}

void TextStrand::Extend(int32_t position, int32_t length)
{
    ForgetStarts();
    if (length <= 0) return;
    if (fRuns.empty()) {
        fRuns.push_back({length, 0});
        return;
    }
    int32_t start = 0;
    for (Run& run : fRuns) {
        // On a boundary the run that starts there grows: runs of 4 and 6 extended by 2 at position
        // 4 become 4 and 8. No list changes, so no join is needed.
        if (position < start + run.length) {
            run.length += length;
            return;
        }
        start += run.length;
    }
    fRuns.back().length += length;
}

void TextStrand::Erase(int32_t start, int32_t length)
{
    if (length <= 0) return;
    const size_t first = Split(start);
    // The second cut lies after the first, so the index in first still holds. Runs of 5 and 3,
    // erased from 2 for 4 characters, are cut into 2, 3, 1, 2 and the middle two go.
    const size_t last = Split(start + length);
    fRuns.erase(fRuns.begin() + static_cast<std::ptrdiff_t>(first), fRuns.begin() + static_cast<std::ptrdiff_t>(last));
    JoinAround(first, first);
}

std::vector<TextStrand::Span> TextStrand::Extract(int32_t start, int32_t length) const
{
    std::vector<Span> spans;
    if (length <= 0) return spans;
    const int32_t end = start + length;
    int32_t at = 0;
    for (const Run& run : fRuns) {
        const int32_t from = std::max(at, start), to = std::min(at + run.length, end);
        if (from < to) spans.push_back({to - from, fLists[run.list]});
        at += run.length;
        if (at >= end) break;
    }
    return spans;
}

void TextStrand::ReplaceRange(int32_t start, int32_t length, const std::vector<Span>& spans)
{
    const size_t first = Split(start);
    // Without a length nothing is removed and the spans are only inserted.
    const size_t last = length > 0 ? Split(start + length) : first;
    fRuns.erase(fRuns.begin() + static_cast<std::ptrdiff_t>(first), fRuns.begin() + static_cast<std::ptrdiff_t>(last));
    std::vector<Run> runs;
    runs.reserve(spans.size());
    for (const Span& span : spans)
        if (span.length > 0) runs.push_back({span.length, Intern(span.attributes)});
    fRuns.insert(fRuns.begin() + static_cast<std::ptrdiff_t>(first), runs.begin(), runs.end());
    JoinAround(first, first + runs.size());
}

void TextStrand::Modify(int32_t start, int32_t length, const std::function<void(AttributeList&)>& change)
{
    if (length <= 0) return;
    const size_t first = Split(start);
    const size_t last = Split(start + length);
    // Runs that share a list before the change share the changed one: each distinct list is changed once.
    std::unordered_map<uint32_t, uint32_t> changed;
    for (size_t i = first; i < last; ++i) {
        const auto done = changed.find(fRuns[i].list);
        if (done != changed.end()) {
            fRuns[i].list = done->second;
            continue;
        }
        // A copy is changed because the table's list may also serve runs outside the range. Intern
        // adds lists but does not renumber them, so the numbers in changed hold until JoinAround.
        AttributeList list = fLists[fRuns[i].list];
        change(list);
        const uint32_t number = Intern(list);
        changed.emplace(fRuns[i].list, number);
        fRuns[i].list = number;
    }
    JoinAround(first, last);
}

void TextStrand::Realign(const std::vector<int32_t>& ends)
{
    std::vector<Run> runs;
    runs.reserve(ends.size());
    size_t index = 0;
    int32_t runStart = 0;
    int32_t spanStart = 0;
    for (const int32_t end : ends) {
        // The index only moves forward, which is why the ends must ascend. Runs of 4 (A) and 6 (B)
        // realigned to the ends 5 and 10 give 5 of A, the list at 0, and 5 of B, the list at 5.
        // The last run also serves spans that start past the strand.
        while (index + 1 < fRuns.size() && spanStart >= runStart + fRuns[index].length) {
            runStart += fRuns[index].length;
            ++index;
        }
        runs.push_back({end - spanStart, fRuns.empty() ? 0u : fRuns[index].list});
        spanStart = end;
    }
    fRuns = std::move(runs);
    Join();
}
