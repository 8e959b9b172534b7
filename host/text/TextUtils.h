// Queries of a document's text: its stories and styles, the story of a frame, and the attributes in effect at
// a position (paragraph style, paragraph overrides, character style, character overrides, in that order).
#pragma once

#include <functional>
#include <string_view>

#include <string>
#include <vector>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "host/text/ITextStyle.h"
#include "host/text/TextAttributes.h"

namespace TextUtils {

// The stories of the database, in UID order.
std::vector<UID> GetStories(IDataBase* db);
// The styles of a kind, in UID order; the root style's name; the style of the name (kInvalidUID: none).
std::vector<UID> GetStyles(IDataBase* db, ITextStyle::Kind kind);
PMString RootStyleName(ITextStyle::Kind kind);
UID FindStyle(IDataBase* db, ITextStyle::Kind kind, const PMString& name);
// The column holder of a text frame (or the holder itself); kInvalidUID when it is neither.
UID ColumnHolderOf(IDataBase* db, UID frame);
// The story a frame (a text frame or its column holder) runs, and the frame's place in the story's frames.
UID StoryOfFrame(IDataBase* db, UID frame, int32_t* index = nullptr);
// The style's attributes with those of the styles it is based on (the root's first).
AttributeList ResolveStyle(IDataBase* db, UID style);
// The UID a style attribute names (kInvalidUID: none).
UID StyleOf(const AttributeList& attributes, ClassID styleAttribute);
// Every attribute in effect at the position of the story.
AttributeList EffectiveAttributes(const UIDRef& story, int32_t position);
// Text in double quotes for dumps: paragraph ends, line ends and tabs escaped, characters outside printable
// ASCII as <XXXX>.
std::string QuotedText(const std::u16string& text);
// Owned items anchored in a story: each U+FFFC that carries one, in text order.
struct AnchoredItem {
    int32_t position = 0;
    UID item = kInvalidUID;
    bool operator==(const AnchoredItem&) const = default;
};
std::vector<AnchoredItem> GetAnchoredItems(const UIDRef& story);
// The story and position where an object is anchored; false when it is anchored nowhere.
bool FindAnchor(IDataBase* db, UID item, UID* story, int32_t* position);
// The owner of an anchored item: the text frame whose composed text holds the item's anchor (for an item
// anchored in a table cell, the anchor of the table). kInvalidUID when the item is anchored nowhere, or its
// anchor lies in overset text or in a story without frames.
UID GetAnchorOwner(IDataBase* db, UID item);
// The tables of the database, in UID order; the table whose cell a story is (kInvalidUID: none) and the cell's
// anchor slot.
std::vector<UID> GetTables(IDataBase* db);
UID TableOfCellStory(IDataBase* db, UID story, int32_t* row = nullptr, int32_t* column = nullptr);
// The text thread that holds a position: a story's main text or a table cell's text, each a whole story here.
struct TextThread {
    int32_t start = 0;
    int32_t length = 0;
    UID table = kInvalidUID;  // the cell's table; kInvalidUID for a story's main text
    int32_t row = -1;
    int32_t column = -1;
};
// False when the position lies outside the story.
bool GetTextThread(const UIDRef& story, int32_t position, TextThread& thread);
// The text dump of the document's stories and styles (see DocumentDump).
std::string DumpText(const UIDRef& document);
// The same text handed to the writer in pieces as it is made: a story of millions of runs is never held whole.
void WriteTextDump(const UIDRef& document, const std::function<void(std::string_view)>& write);

}  // namespace TextUtils
