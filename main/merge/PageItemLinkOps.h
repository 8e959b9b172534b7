// Link operations on one page item and everything it holds: its group members, its story, the items anchored in
// the story and the frames the story is threaded through. Changing the key of every link on it, deciding whether
// it carries variable content at all, finding the variable-link definition of a frame's link, the small item
// tests that menus and passes ask, and the two requests that put a link on a list of frames or take it off.
//
// The keyword tests (IsKeywordLinkName, IsKeywordVariableLink) are those of main/datasource/KeywordLinks.h.
#pragma once

#include <cstdint>
#include <set>

#include "host/doc/UIDRef.h"
#include "main/foundation/ProductModes.h"

class IFrameCallback;
class IStoryCallback;
struct ExtractionRecord;

// What a key change reaches on each item (ChangeKeysInPageItem's mode).
enum : int16_t {
    kChangeKeysAllLinks = 1,        // text links and every item's own link
    kChangeKeysTextFrameLinks = 2,  // text links and the links of text frames
    kChangeKeysGraphicFrames = 3,   // only the links of graphic frames; no text
    kChangeKeysAllItems = 4,        // as 1
};

// Gives every link on the item and below it the new key (length-prefixed). A fresh pair of key-change visitors
// is made for each spline and each text frame's column holder; a text frame's story is visited whole, then the
// items anchored in it; children follow from the last to the first. The counter (may be null) is raised once
// for every link rewritten. A story is visited at most once per call, however many of its frames the item
// holds; callers that change several items in one go pass one set for all of them.
// The links are those of the product mode given. 0; 1 when a visitor could not be made; otherwise the first
// non-zero status of a visit.
int32_t ChangeKeysInPageItem(ProductMode productMode, const UIDRef& item, const uint8_t* key, int16_t mode,
                             int32_t* changed, std::set<UID>* visitedStories = nullptr);

// 1 when the item holds variable content: a frame in it (at any depth) that does, a mark or a rule tag (unless
// ignoreMarks), a placed graphic named like a variable picture, or a link the visitors find (they set found).
int16_t CheckItemForVariableContent(const UIDRef& item, IFrameCallback* frameVisitor, IStoryCallback* storyVisitor,
                                    int16_t* found, int16_t ignoreMarks);

// The frame's link and its definition in the current record definition: 0 found (the key, when asked for, is
// copied into the 256-byte buffer), 1 for no link, no definition or no such link definition.
int16_t FindFrameVariableLink(const UIDRef& frame, ExtractionRecord** link, uint8_t* key);

// Whether the frame's rule tag can be read and counts (its activity word is 0).
bool HasActiveFrameRuleTag(const UIDRef& frame);
// Whether a group holds (at any depth) a text column whose frame carries a script tag.
bool GroupHasScriptTaggedItem(const UIDRef& item);
// The item marks ('rozL', 'rozH'): 1 when the item carries it, 0 otherwise or for an invalid item.
int16_t IsPassThruImage(const UIDRef& item);
int16_t ItemHasVariableMark(const UIDRef& item);
// 1 when the data-frame companion says the item is one of its data frames; 0 when not or nobody answers.
int16_t IsDataFrameItem(const UIDRef& item);
// Asks the data-frame companion for the item's data-frame block and frees what it returns.
void ProbeDataFrameBlock(const UIDRef& item);

// Request 582: a fresh text link (link type 0) of the variable-link name with the style-record and rule names,
// the key the decimal text of the key number ("1" without one), locked from the flag, put on the frames through
// the frame suite of the active selection. Its status; 0 without a list or a name.
int16_t ApplyVariableLinkToFrames(const UIDList* frames, const char* linkName, const char* styleName,
                                  const char* ruleName, const int16_t* locked, const int32_t* keyNumber);
// Request 583: takes the links off the frames through the frame suite. Its status; 0 without a list.
int16_t RemoveVariableLinksFromFrames(const UIDList* frames);
