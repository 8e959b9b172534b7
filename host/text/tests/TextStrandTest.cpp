// Strands keep a run as its length and the number of a distinct attribute list: edits give the same runs as
// attributes kept per character would, neighbours of equal formatting join however their lists were made, and
// the table of lists stays within the strand's size however many lists edits make and drop.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "TextRunsText.h"

#include "host/text/TextStrand.h"

namespace TextStrandTestFile {

namespace {

using texttest::Runs;

AttributeList List(int size, int colour = -1)
{
    AttributeList list;
    if (size >= 0) list.push_back({kTextAttrPointSize, PMString(std::to_string(size).c_str())});
    if (colour >= 0) TextAttributes::Set(list, {kTextAttrColor, PMString(("c" + std::to_string(colour)).c_str())});
    return list;
}

// The runs that attributes kept for each character make.
std::vector<TextRun> RunsOf(const std::vector<AttributeList>& characters)
{
    std::vector<TextRun> runs;
    for (size_t i = 0; i < characters.size(); ++i) {
        if (!runs.empty() && runs.back().attributes == characters[i]) ++runs.back().length;
        else runs.push_back({static_cast<int32_t>(i), 1, characters[i]});
    }
    return runs;
}

TEST(TextStrandTest, EditsGiveTheRunsThatAttributesPerCharacterGive)
{
    std::mt19937 random(12);
    std::mt19937 probes(7);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<AttributeList> characters(40, List(10));
        TextStrand strand(std::vector<TextStrand::Span>{{40, List(10)}});
        for (int step = 0; step < 200; ++step) {
            const int32_t length = static_cast<int32_t>(characters.size());
            const int32_t at = static_cast<int32_t>(random() % static_cast<uint32_t>(length));
            const int32_t count = static_cast<int32_t>(random() % 5);
            const int32_t within = std::min(count, length - at);
            const AttributeList list = List(static_cast<int>(random() % 4), static_cast<int>(random() % 3) - 1);
            switch (random() % 6) {
            case 0:  // insert with attributes
                strand.Insert(at, count, list);
                characters.insert(characters.begin() + at, static_cast<size_t>(count), list);
                break;
            case 1:  // erase, keeping a character
                if (within >= length) break;
                strand.Erase(at, within);
                characters.erase(characters.begin() + at, characters.begin() + at + within);
                break;
            case 2:  // set the colour on a range
                strand.Modify(at, within, [&](AttributeList& l) { TextAttributes::Merge(l, List(-1, count)); });
                for (int32_t i = at; i < at + within; ++i) TextAttributes::Merge(characters[static_cast<size_t>(i)], List(-1, count));
                break;
            case 3:  // remove the size from a range
                strand.Modify(at, within, [](AttributeList& l) { TextAttributes::Remove(l, kTextAttrPointSize); });
                for (int32_t i = at; i < at + within; ++i) TextAttributes::Remove(characters[static_cast<size_t>(i)], kTextAttrPointSize);
                break;
            case 4:  // lengthen the run around a place
                strand.Extend(at, count);
                characters.insert(characters.begin() + at, static_cast<size_t>(count), characters[static_cast<size_t>(at)]);
                break;
            case 5: {  // a range replaced by the runs of another one, as undo puts back what an edit took
                if (within >= length) break;
                const int32_t from = static_cast<int32_t>(random() % static_cast<uint32_t>(length));
                const int32_t taken = std::min(static_cast<int32_t>(random() % 9), length - from);
                const std::vector<TextStrand::Span> spans = strand.Extract(from, taken);
                int32_t spanned = 0;
                for (const TextStrand::Span& span : spans) spanned += span.length;
                ASSERT_EQ(spanned, taken);
                const std::vector<AttributeList> copied(characters.begin() + from, characters.begin() + from + taken);
                strand.ReplaceRange(at, within, spans);
                characters.erase(characters.begin() + at, characters.begin() + at + within);
                characters.insert(characters.begin() + at, copied.begin(), copied.end());
                break;
            }
            }
            ASSERT_EQ(Runs(strand.AsTextRuns()), Runs(RunsOf(characters))) << "step " << step;
            ASSERT_EQ(strand.Length(), static_cast<int32_t>(characters.size()));
            // The run around a position, found by halves: the runs' starts are counted again after every edit.
            const std::vector<TextRun> runs = RunsOf(characters);
            const int32_t probe = static_cast<int32_t>(probes() % characters.size());
            int32_t start = -1, runLength = -1;
            const AttributeList* attributes = nullptr;
            ASSERT_TRUE(strand.RunAt(probe, start, runLength, attributes)) << "step " << step;
            const auto holder = std::find_if(runs.begin(), runs.end(),
                                             [&](const TextRun& run) { return probe < run.start + run.length; });
            ASSERT_EQ(start, holder->start) << "step " << step;
            ASSERT_EQ(runLength, holder->length) << "step " << step;
            ASSERT_EQ(*attributes, holder->attributes) << "step " << step;
        }
        int32_t start = 0, runLength = 0;
        const AttributeList* attributes = nullptr;
        EXPECT_FALSE(strand.RunAt(-1, start, runLength, attributes));
        EXPECT_FALSE(strand.RunAt(strand.Length(), start, runLength, attributes));
        // The visit sees the same runs, and At answers each character's attributes.
        std::vector<TextRun> visited;
        strand.ForEach([&](int32_t start, int32_t length, const AttributeList& a) { visited.push_back({start, length, a}); });
        EXPECT_EQ(visited, RunsOf(characters));
        for (size_t i = 0; i < characters.size(); ++i) ASSERT_EQ(strand.At(static_cast<int32_t>(i)), characters[i]) << i;
    }
}

TEST(TextStrandTest, NeighboursOfEqualFormattingJoinHoweverTheirListsWereMade)
{
    struct Case {
        const char* name;
        std::vector<TextStrand::Span> spans;
        const char* runs;
    };
    const Case cases[] = {
        {"equal lists given apart", {{2, List(10)}, {3, List(10)}, {1, List(12)}}, "0+5{size=10} 5+1{size=12}"},
        {"the same attributes in another order",
         {{2, {{kTextAttrColor, PMString("c1")}, {kTextAttrPointSize, PMString("9")}}}, {2, List(9, 1)}},
         "0+4{colour=c1,size=9}"},
        {"runs of no length are dropped", {{2, List(1)}, {0, List(2)}, {2, List(1)}}, "0+4{size=1}"},
        {"empty lists join", {{1, {}}, {1, AttributeList()}}, "0+2{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TextStrand::Span> spans = c.spans;
        for (TextStrand::Span& span : spans) span.attributes = TextAttributes::Normalized(span.attributes);
        EXPECT_EQ(Runs(TextStrand(spans).AsTextRuns()), c.runs);
    }
    // A change that makes a run equal to its neighbour joins them.
    TextStrand strand(std::vector<TextStrand::Span>{{2, List(10)}, {2, List(11)}, {2, List(10)}});
    strand.Modify(2, 2, [](AttributeList& l) { TextAttributes::Set(l, {kTextAttrPointSize, PMString("10")}); });
    EXPECT_EQ(Runs(strand.AsTextRuns()), "0+6{size=10}");
    // Appending in the formatting of the last run lengthens it.
    strand.Append(3, List(10));
    strand.Append(1, List(4));
    EXPECT_EQ(Runs(strand.AsTextRuns()), "0+9{size=10} 9+1{size=4}");
}

TEST(TextStrandTest, ManyRunsOfFewFormatsKeepFewListsAndDroppedListsGo)
{
    // A long text of alternating formats keeps one list per format.
    TextStrand strand;
    for (int i = 0; i < 10000; ++i) strand.Append(1, List(i % 2 == 0 ? 10 : 12));
    EXPECT_EQ(strand.Runs().size(), 10000u);
    EXPECT_EQ(strand.ListCount(), 3u);  // the empty list, size 10, size 12

    // A range given a new value again and again makes a new list each time; the ones no run has any more are
    // dropped, so the table stays within twice the runs.
    TextStrand edited(std::vector<TextStrand::Span>{{5, List(10)}, {5, List(12)}});
    for (int i = 0; i < 1000; ++i) {
        edited.Modify(0, 5, [i](AttributeList& l) { TextAttributes::Set(l, {kTextAttrColor, PMString(std::to_string(i).c_str())}); });
        ASSERT_LE(edited.ListCount(), 2 * edited.Runs().size() + 17) << i;
    }
    EXPECT_EQ(Runs(edited.AsTextRuns()), "0+5{colour=999,size=10} 5+5{size=12}");
}

}  // namespace

}  // namespace TextStrandTestFile
