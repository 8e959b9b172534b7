// Stories for the text tests of the document operations: a new story with its text, threaded through frames,
// and a story's whole text.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/tests/MainDocumentFixture.h"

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

class StoryDocumentTest : public MainDocumentTest {
protected:
    static UIDRef StoryIn(const DocumentBuilder& b, const std::u16string& text, std::initializer_list<UIDRef> frames)
    {
        return NewStoryIn(b.Document(), text, frames);
    }
    static std::u16string Text(const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        return model ? model->GetAllText().GetUTF16() : u"(none)";
    }
};
