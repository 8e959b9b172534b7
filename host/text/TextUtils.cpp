/*
 * Answers questions about a document's text by reading styles, stories and tables through their
 * interfaces in the database. Attributes in effect are built by merging lists from the most
 * general to the most specific. Questions that run backwards, from a frame, an anchored item or a
 * cell's story to what holds it, go through the maps of TextFlowIndex instead of searching the
 * stories. Finding the frame that shows an anchor also needs the story's composition. The dump
 * draws on the same queries and hands its text on in pieces.
 */
#include "host/text/TextUtils.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "host/doc/Database.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextComposer.h"
#include "host/text/TextFlowIndex.h"

namespace TextUtils {

namespace {
// A null database gives an empty list, so the queries built on this one find nothing instead of
// failing.
std::vector<UID> OfClass(IDataBase* db, ClassID classID)
{
    return db ? db->GetUIDsOfClass(classID) : std::vector<UID>{};
}
}  // namespace

std::vector<UID> GetStories(IDataBase* db) { return OfClass(db, kTextStoryBoss); }

std::vector<UID> GetStyles(IDataBase* db, ITextStyle::Kind kind)
{
    std::vector<UID> styles;
    for (const UID uid : OfClass(db, kTextStyleBoss)) {
        InterfacePtr<ITextStyle> style(db, uid, IID_ITEXTSTYLE);
        if (style && style->GetKind() == kind) styles.push_back(uid);
    }
    return styles;
}

PMString RootStyleName(ITextStyle::Kind kind)
{
    PMString name(kind == ITextStyle::Kind::kParagraph ? "[No Paragraph Style]" : "[None]");
    name.SetTranslatable(false);
    return name;
}

UID FindStyle(IDataBase* db, ITextStyle::Kind kind, const PMString& name)
{
    for (const UID uid : GetStyles(db, kind)) {
        // No null check is needed here, since GetStyles lists only UIDs whose style interface was
        // found. If two styles of the kind share a name, the first in UID order is the answer.
        InterfacePtr<ITextStyle> style(db, uid, IID_ITEXTSTYLE);
        if (style->GetName() == name) return uid;
    }
    return kInvalidUID;
}

// A holder is answered as it is. Otherwise the frame must be a text frame with a hierarchy, and
// its first multi-column child is taken; a graphic frame thus gives kInvalidUID.
UID ColumnHolderOf(IDataBase* db, UID frame)
{
    if (!db || !db->IsValidUID(frame)) return kInvalidUID;
    if (db->GetClass(frame) == kMultiColumnItemBoss) return frame;
    InterfacePtr<IGraphicFrameData> frameData(db, frame, IID_IGRAPHICFRAMEDATA);
    InterfacePtr<IHierarchy> hierarchy(db, frame, IID_IHIERARCHY);
    if (!frameData || !frameData->IsTextFrame() || !hierarchy) return kInvalidUID;
    for (const UID child : hierarchy->GetChildren())
        if (db->GetClass(child) == kMultiColumnItemBoss) return child;
    return kInvalidUID;
}

UID StoryOfFrame(IDataBase* db, UID frame, int32_t* index)
{
    const UID holder = ColumnHolderOf(db, frame);
    if (holder == kInvalidUID) return kInvalidUID;
    // From the database's index: a holder named by two stories belongs to the first in UID order.
    const auto& part = TextFlowIndex::StoryOfHolder(db).storyOfHolder;
    const auto found = part.map.find(holder);
    if (found == part.map.end()) return kInvalidUID;
    // The map gives the story and the place in its frames. The index is written only on success,
    // so a caller's variable keeps its old value when no story is found.
    if (index) *index = found->second.second;
    return found->second.first;
}

AttributeList ResolveStyle(IDataBase* db, UID style)
{
    std::vector<AttributeList> chain;
    // The limit of 64 steps ends the walk when styles are based on one another in a circle. A UID
    // that is not a text style ends it too, and what was gathered so far still counts.
    for (UID step = style; step != kInvalidUID && chain.size() < 64;) {
        if (db->GetClass(step) != kTextStyleBoss) break;
        InterfacePtr<ITextStyle> data(db, step, IID_ITEXTSTYLE);
        chain.push_back(data->GetAttributes());
        step = data->GetBasedOn();
    }
    AttributeList resolved;
    // The chain runs from the style to its root and is merged backwards: for C based on B based on
    // A it holds C, B, A and merges A, B, C, so that a style's own attributes come after those it
    // inherits.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) TextAttributes::Merge(resolved, *it);
    return resolved;
}

// Reads the attribute's value as a number and takes it for a UID. A missing attribute, a value
// that is no number, and zero or less all give kInvalidUID. GetAnchoredItems uses it for anchored
// items as well as styles being read here.
UID StyleOf(const AttributeList& attributes, ClassID styleAttribute)
{
    const TextAttribute* attribute = TextAttributes::Find(attributes, styleAttribute);
    if (!attribute) return kInvalidUID;
    bool ok = false;
    const int32_t number = attribute->value.GetAsNumber(&ok);
    return ok && number > 0 ? static_cast<UID>(number) : kInvalidUID;
}

AttributeList EffectiveAttributes(const UIDRef& story, int32_t position)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return {};
    IDataBase* db = story.GetDataBase();
    const AttributeList paragraph = model->GetParagraphAttributes(position);
    const AttributeList character = model->GetCharacterAttributes(position);
    // The order of the four merges decides which value holds: a character style comes after the
    // paragraph's overrides, and the character's own attributes come last.
    AttributeList effective = ResolveStyle(db, StyleOf(paragraph, kParaStyleAttr));
    TextAttributes::Merge(effective, paragraph);
    TextAttributes::Merge(effective, ResolveStyle(db, StyleOf(character, kCharStyleAttr)));
    TextAttributes::Merge(effective, character);
    // The merged lists bring the style references along. They are removed because the styles'
    // attributes have already been put in their place.
    TextAttributes::Remove(effective, kParaStyleAttr);
    TextAttributes::Remove(effective, kCharStyleAttr);
    return effective;
}

std::vector<AnchoredItem> GetAnchoredItems(const UIDRef& story)
{
    std::vector<AnchoredItem> items;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return items;
    // Run by run without copying the runs; only the text of a run that anchors an item is read.
    model->ForEachCharacterRun([&](int32_t start, int32_t length, const AttributeList& attributes) {
        const UID item = StyleOf(attributes, kAnchoredItemAttr);
        if (item == kInvalidUID) return;
        // One run can hold several anchor characters besides plain text. A run at 10 whose second
        // and fourth characters are U+FFFC gives positions 11 and 13, both with the run's item.
        const std::u16string text = model->GetText(start, length).GetUTF16();
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == kTextChar_ObjectReplacement) items.push_back({start + static_cast<int32_t>(i), item});
    });
    return items;
}

namespace {
// Where each item is anchored, from the database's index (which reads again only the stories that changed): an
// item is anchored once, but the first anchor a search over the stories in UID order meets wins.
const std::unordered_map<UID, std::pair<UID, int32_t>>& AnchorsOf(IDataBase* db)
{
    return TextFlowIndex::Anchors(db).anchors.map;
}
}  // namespace

bool FindAnchor(IDataBase* db, UID item, UID* story, int32_t* position)
{
    if (!db) return false;
    const auto& anchors = AnchorsOf(db);
    const auto found = anchors.find(item);
    if (found == anchors.end()) return false;
    // Either output may be null when the caller does not need it, and neither is written when the
    // item has no anchor.
    if (story) *story = found->second.first;
    if (position) *position = found->second.second;
    return true;
}

// Works in two steps: it first climbs from cell stories to the story that holds the outermost
// table, then looks for the composed frame that covers the anchor there.
UID GetAnchorOwner(IDataBase* db, UID item)
{
    if (!db || !db->IsValidUID(item)) return kInvalidUID;
    const auto& anchors = AnchorsOf(db);
    auto found = anchors.find(item);
    if (found == anchors.end()) return kInvalidUID;
    UID story = found->second.first;
    int32_t position = found->second.second;
    // An item anchored in a table cell lies where the table does: in the story that holds the table.
    for (int depth = 0; depth < 64; ++depth) {
        // A table is itself an anchored item, so its anchor replaces the story and position. For
        // an item in a table that lies in a cell of another table, this happens twice. The limit
        // of 64 ends the climb if tables should hold one another.
        const UID table = TableOfCellStory(db, story);
        if (table == kInvalidUID) break;
        found = anchors.find(table);
        // A table that is anchored nowhere leaves its contents without an owner.
        if (found == anchors.end()) return kInvalidUID;
        story = found->second.first;
        position = found->second.second;
    }
    const StoryComposition* composition = TextComposer::GetComposition(UIDRef(db, story));
    if (!composition) return kInvalidUID;
    // Frames with a negative firstIndex are passed over. lastIndex is included: with frames
    // covering 0 to 9 and 10 to 19, an anchor at 10 belongs to the second. The text frame is
    // preferred to the composed frame itself where one is named.
    for (const ComposedFrame& frame : composition->frames)
        if (frame.firstIndex >= 0 && position >= frame.firstIndex && position <= frame.lastIndex)
            return frame.textFrame != kInvalidUID ? frame.textFrame : frame.frame;
    return kInvalidUID;
}

std::vector<UID> GetTables(IDataBase* db) { return OfClass(db, kTableModelBoss); }

UID TableOfCellStory(IDataBase* db, UID story, int32_t* row, int32_t* column)
{
    if (story == kInvalidUID || !db) return kInvalidUID;
    // From the database's index: the first table in UID order, and its first cell, that holds the story.
    const auto& cells = TextFlowIndex::Cells(db).cellOfStory.map;
    const auto found = cells.find(story);
    if (found == cells.end()) return kInvalidUID;
    // Row and column are written only when the story is a cell's, so callers can set their own
    // defaults beforehand.
    if (row) *row = found->second.row;
    if (column) *column = found->second.column;
    return found->second.table;
}

bool GetTextThread(const UIDRef& story, int32_t position, TextThread& thread)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // A position equal to the total length is already outside. The thread is left untouched on
    // failure.
    if (!model || position < 0 || position >= model->TotalLength()) return false;
    // The reset clears what an earlier call left: for a story that is no cell, the table, row and
    // column keep these defaults.
    thread = TextThread{};
    thread.length = model->TotalLength();
    thread.table = TableOfCellStory(story.GetDataBase(), story.GetUID(), &thread.row, &thread.column);
    return true;
}

std::string QuotedText(const std::u16string& text)
{
    std::string out = "\"";
    // Works on UTF-16 units, not whole characters: U+00E9 becomes <00E9>, while a character beyond
    // U+FFFF comes out as its two surrogates, each in its own brackets.
    for (const char16_t c : text) {
        if (c == kTextChar_CR) out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '"' || c == '\\') { out += '\\'; out += static_cast<char>(c); }
        else if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
        else {
            char code[12];
            std::snprintf(code, sizeof code, "<%04X>", static_cast<unsigned>(c));
            out += code;
        }
    }
    return out + "\"";
}

namespace {

std::string Attributes(const AttributeList& list)
{
    std::string out;
    for (const TextAttribute& attribute : list) {
        char id[16];
        std::snprintf(id, sizeof id, "0x%X", attribute.classID.Get());
        // The space goes before each attribute, so the result can be put straight after other text
        // and an empty list adds nothing.
        out += std::string(" ") + id + "=" + QuotedText(attribute.value.GetUTF16());
    }
    return out;
}

}  // namespace

std::string DumpText(const UIDRef& document)
{
    std::string out;
    WriteTextDump(document, [&out](std::string_view piece) { out += piece; });
    return out;
}

void WriteTextDump(const UIDRef& document, const std::function<void(std::string_view)>& write)
{
    IDataBase* db = document.GetDataBase();
    // Lines are gathered into pieces of about this size before they are handed on.
    constexpr size_t kPiece = 64 * 1024;
    std::string out;
    const auto flush = [&out, &write](bool always) {
        // Flushing is asked for only after a finished line, so pieces end at line ends and may run
        // somewhat over the size. The writer gets a view of out, which is cleared right after, so
        // it must use or copy the piece during the call.
        if (out.empty() || (!always && out.size() < kPiece)) return;
        write(out);
        out.clear();
    };
    for (const ITextStyle::Kind kind : {ITextStyle::Kind::kParagraph, ITextStyle::Kind::kCharacter}) {
        for (const UID uid : GetStyles(db, kind)) {
            InterfacePtr<ITextStyle> style(db, uid, IID_ITEXTSTYLE);
            out += std::string(kind == ITextStyle::Kind::kParagraph ? "paragraph-style " : "character-style ") +
                   std::to_string(uid) + " " + QuotedText(style->GetName().GetUTF16()) + " based-on " +
                   (style->GetBasedOn() == kInvalidUID ? std::string("-") : std::to_string(style->GetBasedOn())) +
                   Attributes(style->GetAttributes()) + "\n";
            flush(false);
        }
    }
    for (const UID uid : GetStories(db)) {
        InterfacePtr<ITextModel> model(db, uid, IID_ITEXTMODEL);
        out += "story " + std::to_string(uid) + " length " + std::to_string(model->TotalLength()) + " frames";
        const std::vector<UID> frames = model->GetFrames();
        if (frames.empty()) out += " -";
        for (const UID frame : frames) out += " " + std::to_string(frame);
        out += "\n";
        // The text is read once for the story, and the runs below cut their parts from it by
        // position.
        const std::u16string text = model->GetAllText().GetUTF16();
        // A run's attributes are written once for each list the story has, not once for each run.
        std::unordered_map<const AttributeList*, std::string> written;
        const auto attributesOf = [&written](const AttributeList& list) -> const std::string& {
            // The key is the list's address, which works because the runs are visited without
            // copying their lists and runs of equal formatting share one stored list. The map is
            // made anew for each story, so addresses from one model are not looked up for another.
            auto found = written.find(&list);
            if (found == written.end()) found = written.emplace(&list, Attributes(list)).first;
            return found->second;
        };
        model->ForEachParagraphRun([&](int32_t start, int32_t length, const AttributeList& attributes) {
            out += "  paragraph " + std::to_string(start) + "+" + std::to_string(length) + attributesOf(attributes) + "\n";
            flush(false);
        });
        model->ForEachCharacterRun([&](int32_t start, int32_t length, const AttributeList& attributes) {
            out += "  run " + std::to_string(start) + "+" + std::to_string(length) + attributesOf(attributes) + " " +
                   QuotedText(text.substr(static_cast<size_t>(start), static_cast<size_t>(length))) + "\n";
            flush(false);
        });
    }
    for (const UID uid : GetTables(db)) {
        InterfacePtr<ITableModel> table(db, uid, IID_ITABLEMODEL);
        const TableGrid& grid = table->GetGrid();
        UID story = kInvalidUID;
        int32_t position = -1;
        // A table that is anchored nowhere is still dumped, with a dash in place of its story and
        // position.
        const bool anchored = FindAnchor(db, uid, &story, &position);
        out += "table " + std::to_string(uid) + " in " +
               (anchored ? "story " + std::to_string(story) + " at " + std::to_string(position) : std::string("-")) +
               " rows " + std::to_string(grid.rows) + " columns " + std::to_string(grid.columns) + " header " +
               std::to_string(grid.headerRows) + " footer " + std::to_string(grid.footerRows) + "\n";
        for (const TableCell& cell : grid.cells)
            out += "  cell " + std::to_string(cell.row) + "," + std::to_string(cell.column) + " span " +
                   std::to_string(cell.rowSpan) + "x" + std::to_string(cell.columnSpan) + " story " +
                   std::to_string(cell.story) + Attributes(cell.attributes) + "\n";
        flush(false);
    }
    // The rest is usually smaller than a piece and would be lost without the forced flush. When
    // nothing was gathered the writer is not called.
    flush(true);
}

}  // namespace TextUtils
