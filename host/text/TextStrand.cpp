#include "host/text/TextStrand.h"

int32_t TextStrand::Length() const
{
    int32_t total = 0;
    for (const Run& run : fRuns) total += run.length;
    return total;
}

const AttributeList& TextStrand::At(int32_t position) const
{
    static const AttributeList kNone;
    if (fRuns.empty()) return kNone;
    int32_t start = 0;
    for (const Run& run : fRuns) {
        if (position < start + run.length) return run.attributes;
        start += run.length;
    }
    return fRuns.back().attributes;
}

std::vector<TextRun> TextStrand::AsTextRuns() const
{
    std::vector<TextRun> runs;
    runs.reserve(fRuns.size());
    int32_t start = 0;
    for (const Run& run : fRuns) {
        runs.push_back({start, run.length, run.attributes});
        start += run.length;
    }
    return runs;
}

size_t TextStrand::Split(int32_t position)
{
    int32_t start = 0;
    for (size_t i = 0; i < fRuns.size(); ++i) {
        if (position == start) return i;
        if (position < start + fRuns[i].length) {
            Run tail{start + fRuns[i].length - position, fRuns[i].attributes};
            fRuns[i].length = position - start;
            fRuns.insert(fRuns.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return i + 1;
        }
        start += fRuns[i].length;
    }
    return fRuns.size();
}

void TextStrand::Join()
{
    std::vector<Run> joined;
    joined.reserve(fRuns.size());
    for (Run& run : fRuns) {
        if (run.length <= 0) continue;
        if (!joined.empty() && joined.back().attributes == run.attributes)
            joined.back().length += run.length;
        else
            joined.push_back(std::move(run));
    }
    fRuns = std::move(joined);
}

void TextStrand::Insert(int32_t position, int32_t length, const AttributeList& attributes)
{
    if (length <= 0) return;
    const size_t at = Split(position);
    fRuns.insert(fRuns.begin() + static_cast<std::ptrdiff_t>(at), Run{length, attributes});
    Join();
}

void TextStrand::Append(int32_t length, const AttributeList& attributes)
{
    if (length <= 0) return;
    if (!fRuns.empty() && fRuns.back().attributes == attributes) fRuns.back().length += length;
    else fRuns.push_back({length, attributes});
}

void TextStrand::Extend(int32_t position, int32_t length)
{
    if (length <= 0) return;
    if (fRuns.empty()) {
        fRuns.push_back({length, {}});
        return;
    }
    int32_t start = 0;
    for (Run& run : fRuns) {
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
    const size_t last = Split(start + length);
    fRuns.erase(fRuns.begin() + static_cast<std::ptrdiff_t>(first), fRuns.begin() + static_cast<std::ptrdiff_t>(last));
    Join();
}

void TextStrand::Modify(int32_t start, int32_t length, const std::function<void(AttributeList&)>& change)
{
    if (length <= 0) return;
    const size_t first = Split(start);
    const size_t last = Split(start + length);
    for (size_t i = first; i < last; ++i) change(fRuns[i].attributes);
    Join();
}

void TextStrand::Realign(const std::vector<int32_t>& ends)
{
    std::vector<Run> runs;
    runs.reserve(ends.size());
    size_t index = 0;
    int32_t runStart = 0;
    int32_t spanStart = 0;
    for (const int32_t end : ends) {
        while (index + 1 < fRuns.size() && spanStart >= runStart + fRuns[index].length) {
            runStart += fRuns[index].length;
            ++index;
        }
        runs.push_back({end - spanStart, fRuns.empty() ? AttributeList() : fRuns[index].attributes});
        spanStart = end;
    }
    fRuns = std::move(runs);
    Join();
}
