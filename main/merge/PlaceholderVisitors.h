// The two visitors of the placeholder search and replace: every link they meet has its names rewritten by the
// search-and-replace settings of the preferences (key, additional keys, variable-link, search-criteria and
// style-record names; ApplySearchReplaceToLinkNames). The story visitor stores the rewritten link in the data tag
// of the whole link run (the tag itself, with its unique ID and labels, is kept); the frame visitor stores it as
// the item's variable link ('AQMp').
//
// A rewrite that leaves the key or the variable-link name empty removes the link (the run's data tag, the item's
// 'AQMp' entry) when the settings' removal switch is on; with it off the link stays exactly as it was and the
// walk goes on with the next one. A link the settings do not change is left untouched.
//
// Failures: a link that cannot be decoded or encoded leaves its status in the walk's status word and ends the
// story walk (the frame visitor ends the item's step); a tag or entry that cannot be stored again ends the story
// walk with the command's error (the frame visitor counts it as failed and goes on).
#pragma once

#include <cstdint>
#include <string>

#include "main/foundation/ProductModes.h"
#include "main/merge/FrameCallback.h"
#include "main/merge/StoryCallback.h"
#include "main/merge/VariableLinkInfo.h"

// What a search and replace did to the links it met.
struct PlaceholderRewriteCounts {
    int32_t rewritten = 0;  // links whose names changed and were stored again
    int32_t removed = 0;    // links left without key or name and removed (removal switch on)
    int32_t kept = 0;       // links left without key or name and kept as they were (removal switch off)
    int32_t failed = 0;     // links that could not be stored again or removed
};

class ORVSSrchRplcPhTextCallback : public ORVSStoryCallback {
public:
    // Result 1 when the visitor could not be set up (no memory for the link's aux keys).
    ORVSSrchRplcPhTextCallback(int16_t showProgress, int32_t progressTotal, const char* messageKey);
    ~ORVSSrchRplcPhTextCallback() override;
    ORVSSrchRplcPhTextCallback(const ORVSSrchRplcPhTextCallback&) = delete;
    ORVSSrchRplcPhTextCallback& operator=(const ORVSSrchRplcPhTextCallback&) = delete;

    // Runs of the current mode's links only; their link is decoded.
    int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag) override;
    int32_t ProcessLinkRun(const UIDRef& story) override;

    const PlaceholderRewriteCounts& Counts() const { return fCounts; }

private:
    std::string fOwnerName;
    VariableLinkInfo fLinkInfo;
    PlaceholderRewriteCounts fCounts;
};

class ORVSSrchRplcPhFrameCallback : public ORVSFrameCallback {
public:
    // Result 1 when the visitor could not be set up.
    ORVSSrchRplcPhFrameCallback(ProductMode mode, int16_t showProgress, int32_t progressTotal, const char* messageKey);
    ~ORVSSrchRplcPhFrameCallback() override;
    ORVSSrchRplcPhFrameCallback(const ORVSSrchRplcPhFrameCallback&) = delete;
    ORVSSrchRplcPhFrameCallback& operator=(const ORVSSrchRplcPhFrameCallback&) = delete;

    // 1 when the item carries a link that could be decoded.
    int16_t AcceptData(const char* data) override;
    // 0 when the link was rewritten, removed or kept; 1 when it could not be stored or removed.
    int32_t ProcessItemLink() override;

    const PlaceholderRewriteCounts& Counts() const { return fCounts; }

private:
    ProductMode fMode;  // the product mode whose frame tags are read and written
    VariableLinkInfo fLinkInfo;
    PlaceholderRewriteCounts fCounts;
};
