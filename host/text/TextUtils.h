// Queries of a document's text: its stories and styles, the story of a frame, and the attributes in effect at
// a position (paragraph style, paragraph overrides, character style, character overrides, in that order).
#pragma once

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
// The text dump of the document's stories and styles (see DocumentDump).
std::string DumpText(const UIDRef& document);

}  // namespace TextUtils
