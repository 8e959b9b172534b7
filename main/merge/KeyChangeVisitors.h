// The two visitors of a key change: every link they meet gets one new key. The story visitor rewrites the data
// tags of text (a fresh tag over the whole link run, with the owner's table, key and field labels and an empty
// value); the frame visitor rewrites what a page item carries: its variable link ('AQMp'), the set name of its
// rule tag (when the tag counts) and its script tag when that is a "SEQ-" tag. Both count each link they rewrite
// in the caller's counter (which may be null). The caller gives both the new key before the visit.
//
// Failures: a link that cannot be decoded or encoded leaves its status in the engine status word and ends the
// story walk (the frame visitor ends the item's step); a rule tag that cannot be stored again sets the engine
// status to kRuleTagStoreFailed, the changes already made to the item stay.
#pragma once

#include <cstdint>
#include <string>

#include "main/foundation/ProductModes.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/merge/FrameCallback.h"
#include "main/merge/MergeStatus.h"
#include "main/merge/StoryCallback.h"
#include "main/merge/VariableLinkInfo.h"

class ORVSChangeKeysTextCallback : public ORVSStoryCallback {
public:
    // Result 1 when the visitor could not be set up (no memory for the link's aux keys).
    ORVSChangeKeysTextCallback(ProductMode mode, int16_t showProgress, int32_t progressTotal, const char* messageKey,
                               int32_t* changed);
    ~ORVSChangeKeysTextCallback() override;
    ORVSChangeKeysTextCallback(const ORVSChangeKeysTextCallback&) = delete;
    ORVSChangeKeysTextCallback& operator=(const ORVSChangeKeysTextCallback&) = delete;

    int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag) override;
    int32_t ProcessLinkRun(const UIDRef& story) override;

    // The key (length-prefixed) every link of the pass receives.
    void SetReplacementKey(const uint8_t* key);
    const uint8_t* GetReplacementKey() const { return fReplacementKey; }

private:
    ProductMode fMode;  // the product mode whose data tags are rewritten
    std::string fOwnerName;
    VariableLinkInfo fLinkInfo;
    uint8_t fReplacementKey[256] = {};
    int32_t* fChanged;
};

class ORVSChangeKeysFrameCallback : public ORVSFrameCallback {
public:
    // Result 1 when the visitor could not be set up.
    ORVSChangeKeysFrameCallback(ProductMode mode, int16_t showProgress, int32_t progressTotal, const char* messageKey,
                                int32_t* changed);
    ~ORVSChangeKeysFrameCallback() override;
    ORVSChangeKeysFrameCallback(const ORVSChangeKeysFrameCallback&) = delete;
    ORVSChangeKeysFrameCallback& operator=(const ORVSChangeKeysFrameCallback&) = delete;

    // 1 when the item has a link, a rule tag that counts or a script tag.
    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;

    void SetReplacementKey(const uint8_t* key);
    const uint8_t* GetReplacementKey() const { return fReplacementKey; }

private:
    ProductMode fMode;  // the product mode whose data tags are rewritten
    VariableLinkInfo fLinkInfo;
    uint8_t fReplacementKey[256] = {};
    RuleTagRecord fRuleTag;
    int32_t* fChanged;
};
