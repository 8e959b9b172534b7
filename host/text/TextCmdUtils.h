// One call per text edit: each processes the text command (kTextEditCmdBoss) through the session's command
// processor, so that interceptors see it and undo takes it back, and answers its error code. A failing command
// changes nothing. Positions and lengths are in UTF-16 code units of the story.
#pragma once

#include <vector>

#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"
#include "host/text/ITextStyle.h"
#include "host/text/TableGrid.h"
#include "host/text/TextAttributes.h"

// The arguments of kTextEditCmdBoss.
class ITextEditCmdData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTEDITCMDDATA;
    enum class Operation : int32_t {
        kNewStory,        // a story in the database of target (the document), made with the text
        kInsert,          // text at start; attributes, when given, are the new text's
        kDelete,          // start, length
        kReplace,         // start, length by text
        kApplyCharacter,  // attributes on start, length
        kClearCharacter,  // classes off start, length
        kApplyParagraph,  // attributes on the paragraphs of start, length
        kClearParagraph,  // classes off them
        kThreadFrames,    // the story runs through frames (text frames or their column holders), in order
        kNewStyle,        // a style of kind named name, based on basedOn (kInvalidUID: the root style)
        kSetStyle,        // the style target gets name, basedOn and attributes
        kCopyRange,       // start, length by the text of source from sourceStart, sourceLength long, with its
                          // character attributes
        kAnchorItem,      // item anchored at start: a U+FFFC that carries it
        kNewTable,        // a table of area.rows x area.columns anchored at start
        // Table edits: target is the table.
        kInsertRows,     // length rows before row start
        kDeleteRows,     // length rows from row start
        kInsertColumns,  // the same for columns
        kDeleteColumns,
        kMergeCells,           // the cells of area into its first; their texts are appended to its text
        kUnmergeCell,          // the cell at area.row, area.column back into single cells
        kApplyCellAttributes,  // attributes on the cells that area touches
        kClearCellAttributes,  // classes off them
        kSetRowRange,          // start header rows and length footer rows
        kJoinStories,          // the story source joins target: its text follows target's as new paragraphs
                               // (anchors moving with it), its frames follow target's, and source is deleted
        kDeleteStory,          // the story target leaves the document
        kSetRuns,              // the runs of both strands of the story target (they cover it)
    };
    Operation operation = Operation::kInsert;
    UIDRef target;  // the story (the document for kNewStory and kNewStyle; the style for kSetStyle)
    int32_t start = 0;
    int32_t length = 0;
    PMString text;
    AttributeList attributes;
    bool hasAttributes = false;
    std::vector<ClassID> classes;
    std::vector<UID> frames;
    ITextStyle::Kind styleKind = ITextStyle::Kind::kParagraph;
    PMString name;
    UID basedOn = kInvalidUID;
    UIDRef source;
    int32_t sourceStart = 0;
    int32_t sourceLength = 0;
    UID item = kInvalidUID;
    CellArea area;
    // kNewStory and kSetRuns: the runs of both strands over the whole story, its final paragraph end included.
    bool hasRuns = false;
    std::vector<TextRun> characterRuns;
    std::vector<TextRun> paragraphRuns;
};

namespace TextCmdUtils {

ErrorCode NewStory(const UIDRef& document, const PMString& text, UIDRef* story);
// A new story with the runs of both strands (they cover the text and its final paragraph end).
ErrorCode NewStoryWithRuns(const UIDRef& document, const PMString& text, const std::vector<TextRun>& characterRuns,
                           const std::vector<TextRun>& paragraphRuns, UIDRef* story);
ErrorCode InsertText(const UIDRef& story, int32_t position, const PMString& text, const AttributeList* attributes = nullptr);
ErrorCode DeleteText(const UIDRef& story, int32_t start, int32_t length);
ErrorCode ReplaceText(const UIDRef& story, int32_t start, int32_t length, const PMString& text);
// Replaces the runs of both strands of the story (they cover it, its final paragraph end included).
ErrorCode SetRuns(const UIDRef& story, const std::vector<TextRun>& characterRuns, const std::vector<TextRun>& paragraphRuns);
// Takes the story out of its document (a story that an import made and whose text was copied elsewhere).
ErrorCode DeleteStory(const UIDRef& story);
ErrorCode ApplyCharacterAttributes(const UIDRef& story, int32_t start, int32_t length, const AttributeList& attributes);
ErrorCode ClearCharacterAttributes(const UIDRef& story, int32_t start, int32_t length, const std::vector<ClassID>& classes);
ErrorCode ApplyParagraphAttributes(const UIDRef& story, int32_t start, int32_t length, const AttributeList& attributes);
ErrorCode ClearParagraphAttributes(const UIDRef& story, int32_t start, int32_t length, const std::vector<ClassID>& classes);
// The story runs through the frames in order (each a text frame or its column holder); a frame leaves the
// story it ran through before.
ErrorCode ThreadFrames(const UIDRef& story, const std::vector<UID>& frames);
// A graphic frame turned into an empty text frame (its content removed, a new story running through it).
constexpr ClassID kConvertToTextFrameCmdBoss{0x2C37};
constexpr ImplementationID kConvertToTextFrameCmdImpl{0x5848};
// Turns each graphic frame of the list into a text frame: its content goes, it gets one column and a new empty
// story runs through it (kConvertToTextFrameCmdBoss). An item that is no graphic frame fails the command and
// nothing changes.
ErrorCode ConvertToTextFrames(const UIDList& frames);
// A new style; the kind's root style is made first when the document has none. A name already taken by a style
// of the kind is refused; the root style's name answers the root (made when missing).
ErrorCode NewStyle(const UIDRef& document, ITextStyle::Kind kind, const PMString& name, UID basedOn,
                   const AttributeList& attributes, UIDRef* style);
ErrorCode SetStyle(const UIDRef& style, const PMString& name, UID basedOn, const AttributeList& attributes);
// Applies a style as the paragraph or character style of the range.
ErrorCode ApplyParagraphStyle(const UIDRef& story, int32_t start, int32_t length, UID style);
ErrorCode ApplyCharacterStyle(const UIDRef& story, int32_t start, int32_t length, UID style);

// Replaces the range by the text of a range of a story (of any document), with its character attributes; the
// source is read before the target changes, so the two may be one story. The copied text anchors nothing.
ErrorCode CopyText(const UIDRef& story, int32_t start, int32_t length, const UIDRef& source, int32_t sourceStart,
                   int32_t sourceLength);
// Anchors an object of the story's document at the position: a U+FFFC that carries it is inserted there. An
// object is anchored once at most. Deleting the character leaves a page item where it is; a table goes with it.
ErrorCode AnchorItem(const UIDRef& story, int32_t position, UID item);

// The second story of the document joins the first: see kJoinStories.
ErrorCode JoinStories(const UIDRef& story, const UIDRef& joined);

// Tables: a new table of single empty cells anchored at the position, and the edits of a table's grid (see
// TableGrids); cell stories are made for new cells and deleted with the cells that go.
ErrorCode NewTable(const UIDRef& story, int32_t position, int32_t rows, int32_t columns, UIDRef* table);
ErrorCode InsertTableLines(const UIDRef& table, bool columns, int32_t at, int32_t count);
ErrorCode DeleteTableLines(const UIDRef& table, bool columns, int32_t at, int32_t count);
// The texts of the merged cells follow the first cell's text, each as a paragraph of its own; empty ones are
// left out.
ErrorCode MergeCells(const UIDRef& table, const CellArea& area);
ErrorCode UnmergeCell(const UIDRef& table, int32_t row, int32_t column);
ErrorCode ApplyCellAttributes(const UIDRef& table, const CellArea& area, const AttributeList& attributes);
ErrorCode ClearCellAttributes(const UIDRef& table, const CellArea& area, const std::vector<ClassID>& classes);
ErrorCode SetTableRowRange(const UIDRef& table, int32_t headerRows, int32_t footerRows);

}  // namespace TextCmdUtils
