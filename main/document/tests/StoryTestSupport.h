// Stories for the text tests of the document operations: a new story with its text, threaded through frames.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/text/TextCmdUtils.h"

inline UIDRef NewStoryIn(const UIDRef& document, const std::u16string& text, std::initializer_list<UIDRef> frames)
{
    UIDRef story;
    EXPECT_EQ(TextCmdUtils::NewStory(document, PMString(text), &story), kSuccess);
    std::vector<UID> uids;
    for (const UIDRef& frame : frames) uids.push_back(frame.GetUID());
    if (!uids.empty()) {
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, uids), kSuccess);
    }
    return story;
}
