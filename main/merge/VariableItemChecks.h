// Whether a page item carries variable content: the two check visitors that look for links on frames and in
// text, the variable-item test that walks an item with them (groups, stories, threads, anchored items and the
// variable and rule marks included) and the questions built on it. The plug-in installs VariablePageItemTest as
// the page queries' variable-item test at start-up (PageInfo.h), so that layers, spread tables, groups, masters
// and reports all see what the merge sees.
#pragma once

#include <cstdint>

#include "main/document/PageInfo.h"
#include "main/merge/FrameCallback.h"
#include "main/merge/StoryCallback.h"
#include "main/merge/VariableLinkInfo.h"

struct RecordDefinition;

// Sets *linked once an item with a link is met (and leaves it set). With a needs-content output: when the link is
// one of the definition's and the item is an empty graphic frame or the link takes an article or a grouped picture
// (link types 2 and 3), *needsContent is set too.
class ORVSCheckForFrameLinksCallback : public ORVSFrameCallback {
public:
    ORVSCheckForFrameLinksCallback(int16_t* linked, RecordDefinition* definition, int16_t* needsContent);
    ~ORVSCheckForFrameLinksCallback() override;
    ORVSCheckForFrameLinksCallback(const ORVSCheckForFrameLinksCallback&) = delete;
    ORVSCheckForFrameLinksCallback& operator=(const ORVSCheckForFrameLinksCallback&) = delete;

    int16_t BeginItem() override { return 1; }
    int32_t EndItem() override;
    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;

private:
    int16_t* fLinkedOut;
    RecordDefinition* fDefinition;
    int16_t* fNeedsContent;
    int16_t fLinked = 0;
    VariableLinkInfo fInfo;
};

// Sets *found when a story holds a link run. With an article output: a link of the definition that takes an
// article (link type 2) sets *article; a link the definition cannot be searched for ends the walk (result 1).
class ORVSCheckForTextLinksCallback : public ORVSStoryCallback {
public:
    ORVSCheckForTextLinksCallback(int16_t* found, RecordDefinition* definition, int16_t* article);
    ~ORVSCheckForTextLinksCallback() override;
    ORVSCheckForTextLinksCallback(const ORVSCheckForTextLinksCallback&) = delete;
    ORVSCheckForTextLinksCallback& operator=(const ORVSCheckForTextLinksCallback&) = delete;

    int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag) override;
    int32_t ProcessLinkRun(const UIDRef& story) override;
    int32_t EndStory(const UIDRef& story) override;

private:
    int16_t* fFoundOut;
    RecordDefinition* fDefinition;
    int16_t* fArticle;
    int16_t fFound = 0;
    VariableLinkInfo fInfo;
};

// The variable-item test: the item (and everything it holds) checked against the run's record definition (the
// current one outside a run). Detail bit 0: a text link that takes an article, a frame link that takes an article
// or a grouped picture, or an empty linked graphic frame.
VariableItemResult VariablePageItemTest(const UIDRef& item);

// Request 548 and the item questions of menus: result 1 when the item holds variable content; always 0.
int16_t IsVariablePageItem(const UIDRef& item, uint8_t* result, int16_t* detail);
// result 1 when the item is a group and one of its direct children holds variable content; always 0.
int16_t GroupHasVariableItem(const UIDRef& item, uint8_t* result);

// Request 1278: the type (int16) and name (length-prefixed, into 256 bytes; may be null) of the variable link
// stored on the item, as the current record definition holds it. 0 found; 1 without a type out, without a link on
// the item or when the definition has no such link (the type is cleared first).
int16_t GetItemLinkTypeAndName(const UIDRef& item, int16_t* type, uint8_t* name);
// Request 1406: *flag := 1 when the item carries numbering (control box) item data, *kind := its kind; always 0.
int16_t GetItemNumberingKind(const UIDRef& item, uint8_t* flag, int32_t* kind);
