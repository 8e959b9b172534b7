// The common base of every story visitor of the merge (text merge, proofing, key changes, reports, conversions,
// checks). It walks one range of one story, finds the text runs that carry the current mode's data-tag
// attribute, joins adjacent runs of the same tag (same unique ID, same story thread) and hands each joined link
// run to the derived visitor through its hooks: IsLinkRun when the run's first tagged piece is met,
// ProcessLinkRun once the run is complete, EndStory once after the range. It also drives the progress bar of
// long passes and keeps the visitor's result word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/doc/UIDRef.h"
#include "common/pageitems/VisitorCallbacks.h"
#include "main/datasource/RecordDefinition.h"
#include "main/merge/PassProgress.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/VariableLinkInfo.h"

class ORVSStoryCallback : public IStoryCallback {
public:
    ORVSStoryCallback();
    ~ORVSStoryCallback() override = default;

    // The run walk over [start, start + length). On return start and length hold the range as the visitor left
    // it. 1: no story or no character runs; 0: BeginStory declined; the value of a ProcessLinkRun or of the
    // status word that ended the walk; otherwise EndStory's result.
    int32_t VisitStory(const UIDRef& story, int32_t& start, int32_t& length, const UIDRef& item, int16_t* abort) override;
    int32_t GetResult() const override { return fResult; }
    void SetProgressTotal(int32_t total) override { fProgress.total = total; }
    // The status word of the walk: the first failure the visitor met (0 none), which ends its walk and which
    // whoever runs the walk answers. The visitor's own unless it shares another (the visitors of a merge run share
    // the run context's).
    int16_t WalkStatus() const { return *fStatus; }
    void ShareStatusWord(int16_t* word) { fStatus = word ? word : &fOwnStatus; }

    // Hooks. BeginStory may narrow the range; 0 skips the story.
    virtual int16_t BeginStory(const UIDRef& story, int32_t& start, int32_t& length);
    virtual int32_t EndStory(const UIDRef& story);
    // 1 makes the run that starts with this tag the pending link run.
    virtual int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag);
    // Processes the pending link run (fPendingStart, fPendingLength, fThreadEnd); non-zero ends the walk. The
    // visitor that changes the text moves fRangeEnd (and fRunLength when the runs moved).
    virtual int32_t ProcessLinkRun(const UIDRef& story);

protected:
    // The definitions stay where they are while the visitor lives: a visitor keeps its definition's address
    // from its construction to its end, and a set replaced meanwhile is freed only after it.
    RecordDefinitionHold fDefinitionHold;

    // Decodes the tag's link into info (cleared first): 1 when there is one; a tag whose owner is not the product
    // name of the mode the visitor was made in, or a tag without data, gives 0, a decoding failure 0 with its
    // status in the status word.
    int16_t DecodeTagLink(const DataTagAttribute& tag, VariableLinkInfo& info);
    // The product name of the mode at construction: the owner of the tags the visitor takes.
    std::string fTagOwner;

    int16_t fOwnStatus = 0;
    int16_t* fStatus = &fOwnStatus;
    int16_t* fAbort = nullptr;
    int32_t fProgressDone = 0;
    PassProgress fProgress;
    int32_t fResult = 0;
    int32_t fRangeStart = 0;
    int32_t fRangeEnd = 0;
    int32_t fPosition = 0;
    int32_t fRunLength = 0;
    std::optional<DataTagAttribute> fPendingTag;
    int32_t fPendingStart = 0;
    int32_t fPendingLength = 0;
    int32_t fThreadEnd = 0;
    int16_t fFlush = 0;
    UIDRef fCurrentItem;

private:
    // The run at the position (its length cut at the end of the position's thread) and the mode's tag on it.
    void LookUpRun(const UIDRef& story, std::optional<DataTagAttribute>& tag);
    int32_t FlushPending(const UIDRef& story);
};

// The end of the story thread that holds the position (the story's main text is its one thread on this host).
int32_t StoryThreadEnd(const UIDRef& story, int32_t position);

// Whether the text of the story holds an item anchored in it (its object replacement character); a story whose
// text cannot be read is taken to hold one, so that its run is left alone.
bool HoldsAnchoredItem(const UIDRef& story, int32_t start, int32_t length);
// Whether a data-tag run of the story is a link run that the visitors act on and count: neither the last character
// of its thread alone (a run of at most one character that ends its thread) nor a run holding an anchored item.
bool IsCountableLinkRun(const UIDRef& story, int32_t start, int32_t length);
