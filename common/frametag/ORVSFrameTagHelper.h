// What the frame selection suites ask of page items' frame tags: a frame tag is the name kept in merge mode's
// frame-tag data of a page item (IID_IMERGEITEMFRAMETAGDATA). An item "tagged" here is one that carries that
// data; the helper keeps nothing of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"

// Merge mode's frame-tag data of page items and its set-data command (the main plug-in serves both).
constexpr InterfaceID IID_IMERGEITEMFRAMETAGDATA{0xC3B00};
constexpr ClassID kMergeFrameTagSetDataCmdBoss{0xC3B03};

class ORVSFrameTagHelper {
public:
    virtual ~ORVSFrameTagHelper() = default;

    // 1 when at least one item of the list carries the frame-tag data, else 0 (0 for an empty list).
    virtual int16_t AnyItemTagged(const UIDList& items) const;
    // Appends the tag name of every item that carries the data, in item order, passing over names the list
    // already holds (compared exactly). Answers the number of items of the list.
    virtual int32_t CollectTagNames(const UIDList& items, std::vector<PMString>& names) const;
    // Takes every item without the data out of the list (from the last to the first).
    virtual void KeepTaggedItems(UIDList& items) const;
    // Gives every item of the list the tag name through merge mode's set-data command (one undoable step; the
    // items' other frame-tag data stays as it is). 1 for an empty list or a command that cannot be made, else
    // the command's error code.
    virtual ErrorCode SetTagName(const UIDList& items, const PMString& name) const;
};
