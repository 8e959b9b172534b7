// The link counts of a document: how many link runs its stories hold and how many of its page items carry a
// link, of one variable link (its name compared byte for byte) or of every link. The link-count passes
// (LinkCountPasses.h) walk them over a document for the requests and the command line that ask for the number
// of a link's uses.
#pragma once

#include <cstdint>

#include "main/merge/FrameCallback.h"
#include "main/merge/StoryCallback.h"
#include "main/merge/VariableLinkInfo.h"

struct RecordDefinition;

// Counts the link runs of the stories it visits into *count (nothing without a count), those of the variable
// link named filter (length-prefixed) only when one is given.
class ORVSGetOrTextLinkCountCallback : public ORVSStoryCallback {
public:
    ORVSGetOrTextLinkCountCallback(int16_t showProgress, int32_t* count, const char* messageKey,
                                   const uint8_t* filter);
    ~ORVSGetOrTextLinkCountCallback() override;
    ORVSGetOrTextLinkCountCallback(const ORVSGetOrTextLinkCountCallback&) = delete;
    ORVSGetOrTextLinkCountCallback& operator=(const ORVSGetOrTextLinkCountCallback&) = delete;

    int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag) override;
    int32_t ProcessLinkRun(const UIDRef& story) override;

private:
    int32_t* fCount;
    bool fFiltered = false;
    uint8_t fFilter[256] = {};
    VariableLinkInfo fInfo;
};

// Counts the page items of its scope (kScopeTextFrames, kScopeAllButTextFrames or kScopeAllItems of
// DocumentPasses.h) that carry a link into *count, those of the variable link named filter only when one is
// given. Its result is 1 when there is no current record definition; it counts all the same.
class ORVSGetOrFrameLinkCountCallback : public ORVSFrameCallback {
public:
    ORVSGetOrFrameLinkCountCallback(int16_t showProgress, int32_t* count, const char* messageKey, int32_t scope,
                                    const uint8_t* filter);
    ~ORVSGetOrFrameLinkCountCallback() override;
    ORVSGetOrFrameLinkCountCallback(const ORVSGetOrFrameLinkCountCallback&) = delete;
    ORVSGetOrFrameLinkCountCallback& operator=(const ORVSGetOrFrameLinkCountCallback&) = delete;

    int16_t BeginItem() override;
    int32_t EndItem() override { return 0; }
    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;

private:
    int32_t* fCount;
    int32_t fScope;
    bool fFiltered = false;
    uint8_t fFilter[256] = {};
    RecordDefinition* fDefinition = nullptr;
    VariableLinkInfo fInfo;
};
