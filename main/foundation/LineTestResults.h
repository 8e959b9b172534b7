// What the line tests keep between their scan and the end of their run: per variable link the record whose value
// set widest (longest test) or narrowest (shortest test), and the list of those records shown to the user. The
// merge of a line-test run asks, link by link, which record to take (FindLineTestRecord); the run empties the
// result list when it ends. The display list is rebuilt each time the record numbers are shown and stays until
// the next time.
//
// Widths are of the value set in "Helvetica" at 9 points, in whole points (the fraction dropped).
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/PMString.h"
#include "host/text/TextMeasure.h"

struct LineTestEntry {
    PMString linkName;
    int32_t width = 0;   // whole points; 0: no value measured yet
    int32_t record = 0;  // the record (position of the run) that has the width
};

struct LineTestState {
    std::vector<LineTestEntry> results;  // one per variable link of the definition, in its order
    std::vector<LineTestEntry> display;  // the results sorted by record, one entry a record
};
// A member of the plug-in's state object.
LineTestState& GetLineTestState();

// The face and size the line tests measure in.
constexpr const char* kLineTestFontFamily = "Helvetica";
constexpr double kLineTestFontSize = 9;

// The width of the text set in Helvetica at 9 points, in whole points. The bytes are UTF-8 with the flag 1,
// otherwise the platform's single-byte encoding. A family the machine lacks is measured in the host's default
// face; a length below 1, or a machine without any font, gives 0.
int32_t MeasureTextWidth(const char* text, int32_t length, int16_t utf8);

// The same measure for many texts, the face found once (a scan keeps one while it runs).
class LineTestMeasure {
public:
    LineTestMeasure();
    int32_t Width(const char* text, int32_t length, int16_t utf8);

private:
    TextWidthMeasure fMeasure;
};

// The record kept for the link (length-prefixed name, compared as ComparePStrings does); -1 for a null name or a
// link that was not scanned.
int32_t FindLineTestRecord(const uint8_t* linkName);

// Empties the result list (the display list stays as it was last shown).
void ClearLineTestResults();

// The display list's order: true when a's record is smaller.
bool CompareLineTestRecord(const LineTestEntry& a, const LineTestEntry& b);

// The display list made from the results: sorted by record; entries whose link the used predicate rejects
// dropped (null: every link is used); of equal records the first kept. The rule of BuildLineTestRecordList
// without the document.
using LineTestLinkUsed = bool (*)(const PMString& linkName, void* context);
std::vector<LineTestEntry> MakeLineTestRecordList(const std::vector<LineTestEntry>& results, LineTestLinkUsed used,
                                                  void* context);

// The record numbers of the list as the user counts them (record - offset + 1), joined by ", ".
PMString JoinLineTestRecordNumbers(const std::vector<LineTestEntry>& list, int32_t firstRecordOffset);
