// A strand: runs of attribute lists that cover a text in order, each at least one character long, neighbours
// different. The text model keeps one for characters and one for paragraphs.
//
// A long story has millions of runs but few distinct attribute lists, so a run is small: its length and the
// number of its list in the strand's table of distinct lists. Lists that no run uses any more are dropped from
// the table once they outnumber the runs, so the table stays within the strand's size.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/text/TextAttributes.h"

class TextStrand {
public:
    // A run in its stored form: its length and the number of its list (see Attributes).
    struct Run {
        int32_t length = 0;
        uint32_t list = 0;
    };
    // A run as it is given to a new strand.
    struct Span {
        int32_t length = 0;
        AttributeList attributes;
    };

    TextStrand();
    explicit TextStrand(const std::vector<Span>& spans);

    const std::vector<Run>& Runs() const { return fRuns; }
    // The attribute list of a run (valid until the strand changes).
    const AttributeList& Attributes(const Run& run) const { return fLists[run.list]; }
    // The number of distinct lists the strand keeps (the empty one among them).
    size_t ListCount() const { return fLists.size(); }
    int32_t Length() const;
    // The attributes at a position (the last run's beyond the end; none when empty).
    const AttributeList& At(int32_t position) const;
    std::vector<TextRun> AsTextRuns() const;
    // Each run in order with its start and its attributes, without copying them.
    void ForEach(const TextRunVisitor& visit) const;
    // The run that holds the position: its start, its length and its attributes (valid until the strand
    // changes); false for a position outside the strand. Found by halves over the runs' starts, which are
    // counted once after each change, so that a reader stepping through a long text pays for its steps only.
    bool RunAt(int32_t position, int32_t& start, int32_t& length, const AttributeList*& attributes) const;

    // The number of the list at a position (the last run's beyond the end; the empty list's when empty), and the
    // list of a number: valid until the strand changes.
    uint32_t ListNumberAt(int32_t position) const;
    const AttributeList& List(uint32_t number) const { return fLists[number]; }
    // Inserts length characters with the list of that number (the strand's own, from ListNumberAt): nothing is
    // looked up by the list's values.
    void InsertList(int32_t position, int32_t length, uint32_t list);

    // Adds length characters with the attributes at the end (a reader building a strand as it goes).
    void Append(int32_t length, const AttributeList& attributes);
    // Inserts length characters with the attributes at the position.
    void Insert(int32_t position, int32_t length, const AttributeList& attributes);
    // Makes the run around the position longer.
    void Extend(int32_t position, int32_t length);
    void Erase(int32_t start, int32_t length);
    // The runs of the range, their attributes copied (for the undo journal, which keeps what an edit replaced).
    std::vector<Span> Extract(int32_t start, int32_t length) const;
    // The range replaced by the spans, whatever their total length.
    void ReplaceRange(int32_t start, int32_t length, const std::vector<Span>& spans);
    // Changes the attribute lists of the range.
    void Modify(int32_t start, int32_t length, const std::function<void(AttributeList&)>& change);
    // Runs ending exactly at the boundaries given (ascending, the last one the strand's length): each span
    // between two boundaries takes the attributes at its start.
    void Realign(const std::vector<int32_t>& ends);

private:
    // The number of the list in the table, added when it is not there yet.
    uint32_t Intern(const AttributeList& list);
    // A run boundary at the position; answers the index of the run that starts there.
    size_t Split(int32_t position);
    void Join();
    // Join for an edit that changed the runs from first up to last (not included): only they and their two
    // neighbours can join, the rest of the strand was joined before.
    void JoinAround(size_t first, size_t last);
    // Drops the lists that no run uses when there are more of them than runs.
    void Prune();
    // The runs' starts are counted again at the next RunAt.
    void ForgetStarts() { fStartsCounted = false; }

    std::vector<Run> fRuns;
    std::vector<AttributeList> fLists;  // distinct; the first one is the empty list
    std::unordered_multimap<size_t, uint32_t> fListNumbers;  // by their hash (see ListHash in the source)
    // The start of each run and, last, the strand's length, while fStartsCounted holds.
    mutable std::vector<int32_t> fStarts;
    mutable bool fStartsCounted = false;
};
