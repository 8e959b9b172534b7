// A strand: runs of attribute lists that cover a text in order, each at least one character long, neighbours
// different. The text model keeps one for characters and one for paragraphs.
#pragma once

#include <functional>
#include <vector>

#include "host/text/TextAttributes.h"

class TextStrand {
public:
    struct Run {
        int32_t length = 0;
        AttributeList attributes;
    };

    TextStrand() = default;
    explicit TextStrand(std::vector<Run> runs) : fRuns(std::move(runs)) { Join(); }

    const std::vector<Run>& Runs() const { return fRuns; }
    int32_t Length() const;
    // The attributes at a position (the last run's beyond the end; none when empty).
    const AttributeList& At(int32_t position) const;
    std::vector<TextRun> AsTextRuns() const;

    // Adds length characters with the attributes at the end (a reader building a strand as it goes).
    void Append(int32_t length, const AttributeList& attributes);
    // Inserts length characters with the attributes at the position.
    void Insert(int32_t position, int32_t length, const AttributeList& attributes);
    // Makes the run around the position longer.
    void Extend(int32_t position, int32_t length);
    void Erase(int32_t start, int32_t length);
    // Changes the attribute lists of the range.
    void Modify(int32_t start, int32_t length, const std::function<void(AttributeList&)>& change);
    // Runs ending exactly at the boundaries given (ascending, the last one the strand's length): each span
    // between two boundaries takes the attributes at its start.
    void Realign(const std::vector<int32_t>& ends);

private:
    // A run boundary at the position; answers the index of the run that starts there.
    size_t Split(int32_t position);
    void Join();
    std::vector<Run> fRuns;
};
