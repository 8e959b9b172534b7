// The composer: sets a story's text into the columns of its frames with real font metrics (faces found by
// fontconfig, shaped by HarfBuzz through FreeType, line-break opportunities by Unicode's rules) and answers
// for the lines of each frame, the last composed index of each frame and the overset text.
//
// Composition is lazy: a story is composed when asked about and the result is kept until its text, its
// attributes, its styles or the geometry of its frames change (any change of the document makes the composer
// look again; a change that does not touch the story keeps the result). Undoing an edit thus gives back the
// composition of the text as it was.
//
// The formatting it follows (effective attributes: styles first, then overrides): font family and style,
// point size, leading (points; none or "auto": 120 % of the size), tracking (thousandths of an em), horizontal
// scale (percent), baseline shift (points, positive up), space before and after a paragraph (points) and
// alignment by its code (0 left, 1 centre, 2 right, 3 justified with the last line justified too, 4, 5 and 6
// justified with the last line left, centred or right, 7 auto and 8 towards the spine as left, 9 away from the
// spine as right). Text runs through the columns of each frame in order, then on to the next frame. The first
// line of a column sits the ascent of its tallest face below the column's top, each further line one leading
// (the largest on the line) below the one before; paragraph spacing applies between paragraphs of one column,
// not at a column's top. A line fits when its descent stays inside the column; one that does not moves on to the
// next column, and what is left when no column is left is overset. When all lines are set, the frame's vertical
// justification moves the lines of each of its columns down into the room left below the last line's descent:
// all of it (bottom), half of it (centre), or spread between the lines so that the first stays and the last
// ends at the bottom (justify; a single line stays at the top). Fitting is not changed by it. Lines break where Unicode's rules allow,
// inside a word only when it is wider than the column; spaces at a line's end hang beyond the edge. Tabs are set
// as spaces; line ends and anchored items (U+FFFC) take no room and draw nothing. A family that is not on the machine composes with a fallback face and is reported as missing.
// Documents name common families that the machine has in metric-compatible form (Arial as
// Liberation Sans, Helvetica as Nimbus Sans, ...): those are used without being reported.
#pragma once

#include <string>
#include <vector>

#include "host/doc/UIDRef.h"
#include "host/text/ComposedText.h"

namespace TextComposer {

// The story composed (composing it when needed). Null when the UID is not a story. The reference holds until
// the next change of the document or the next call about the same story.
const StoryComposition* GetComposition(const UIDRef& story);
// Whether the story's kept composition is missing or no longer matches its text, formatting or frames (false
// when the UID is not a story).
bool NeedsComposition(const UIDRef& story);
// Drops the story's kept composition and shaping; the next question about the story composes it from the start.
void ForgetComposition(const UIDRef& story);
// Drops what the story keeps only to be composed again faster after an edit (its shaped paragraphs and their
// glyphs), keeping its composition: the next composition after a change shapes every paragraph anew, with the
// same result.
void ForgetShaping(const UIDRef& story);

// The lines of a frame (a text frame or its column holder); none when no story runs through it or no text
// reaches it.
std::vector<ComposedLine> GetLines(const UIDRef& frame);
// The story index of the last character composed into the frame; -1 when none.
int32_t GetLastComposedIndex(const UIDRef& frame);
// Whether some of the story's text fits in none of its frames.
bool IsOverset(const UIDRef& story);

// Tables: a table is set in the column that holds its anchor, from the top of the anchor's line, as wide as the
// column, its columns of equal width. A cell's text is composed in the cell (see GetComposition of the cell's
// story: its one composed frame is the table, its lines in the cell's coordinates, the cell's top-left corner at
// the origin) with an inset on every side; each row is as tall as its tallest cell text.
constexpr double kCellInset = 4;
constexpr double kCellMinimumText = 10;  // the text height of a row whose cells compose no line
struct ComposedTable {
    UID table = kInvalidUID;
    UID story = kInvalidUID;  // the story that anchors it
    UID frame = kInvalidUID;  // the column holder it is set in
    PMMatrix columnToFrame;   // the column's inner coordinates to the text frame's
    double left = 0;          // the table's top-left corner in the column's inner coordinates
    double top = 0;
    std::vector<double> columnEdges;  // columns + 1 edges from the table's left
    std::vector<double> rowEdges;     // rows + 1 edges from the table's top (left empty without rows)
};
// False when the table is anchored nowhere, or its anchor lies in overset text or outside a text frame's column.
bool GetTableLayout(const UIDRef& table, ComposedTable& layout, bool withRows = true);

// The asked fonts that are missing in the document's stories, each family and style once, in story order.
std::vector<ComposedFont> GetMissingFonts(IDataBase* db);

// The text dump of every story's frames and lines (see DocumentDump).
std::string DumpComposition(const UIDRef& document);

}  // namespace TextComposer
