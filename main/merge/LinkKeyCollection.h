// The visitors that gather the keys of a document's variable links into one text, keys joined by a separator
// (AppendLinkKey: each key once unless duplicates are kept): one over page items, one over tagged text, and the
// walk that runs both over a document.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/merge/FrameCallback.h"
#include "main/merge/StoryCallback.h"
#include "main/merge/VariableLinkInfo.h"

struct MergePassSwitches;

// The page-item visitor: the keys of the links kept with the items of its scope (kScopeTextFrames,
// kScopeAllButTextFrames or kScopeAllItems of DocumentPasses.h). A null result collects nothing.
class ORVSCollectFrameLinkKeysCallback : public ORVSFrameCallback {
public:
    ORVSCollectFrameLinkKeysCallback(bool showProgress, const char* messageKey, int32_t scope, PMString* result,
                                     const PMString& separator, int32_t keepDuplicates);
    ~ORVSCollectFrameLinkKeysCallback() override;

    int16_t BeginItem() override;
    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;

private:
    VariableLinkInfo fInfo;
    PMString* fCollected;
    PMString fSeparator;
    int32_t fKeepDuplicates;
    int32_t fScope;
};

// The text visitor: the keys of the tagged link runs of the stories it is given.
class ORVSCollectTextLinkKeysCallback : public ORVSStoryCallback {
public:
    ORVSCollectTextLinkKeysCallback(bool showProgress, const char* messageKey, PMString* result,
                                    const PMString& separator, int32_t keepDuplicates);
    ~ORVSCollectTextLinkKeysCallback() override;

    int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag) override;
    int32_t ProcessLinkRun(const UIDRef& story) override;

    // Visits the stories an item shows: a group's children in order; a text frame's story and the text on a
    // spline's path, each from its start to before its final return, through storyVisitor. No frame visitor is
    // called.
    int32_t VisitPageItem(IDataBase* db, UID uid, IStoryCallback* storyVisitor);

private:
    VariableLinkInfo fInfo;
    PMString* fCollected;
    PMString fSeparator;
    int32_t fKeepDuplicates;
    int16_t fAbortWord = 0;
};

// The keys of every link of the document's pages (masters passed over), frames of every kind and text, in one
// walk with the caller's hidden-layer and off-page switches. Answers the walk's status.
int32_t CollectDocumentLinkKeys(const MergePassSwitches& switches, const UIDRef& document, PMString* result,
                                const PMString& separator, int32_t keepDuplicates);
