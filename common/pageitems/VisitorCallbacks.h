// The two visitor interfaces that every pass over a document is written against: a frame visitor is handed page
// items (groups and frames), a story visitor ranges of stories. The main plug-in's document walk offers both;
// the page-item walk that companions share (DocumentItemWalk.h) offers frame visitors.
//
// A story is named by its UIDRef (the story object serves ITextModel); an invalid reference stands for no story.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"

class IFrameCallback {
public:
    virtual ~IFrameCallback() = default;
    // Visits one page item. The visitor may replace the item and writes the reference of the item it ends with
    // back. 0: go on.
    virtual int32_t VisitItem(UIDRef& item, int16_t* abort) = 0;
    virtual int32_t GetResult() const = 0;
    virtual void SetProgressTotal(int32_t total) = 0;
};

class IStoryCallback {
public:
    virtual ~IStoryCallback() = default;
    // Visits [start, start + length) of the story; on return start and length describe the range as the visitor
    // left it. item is the text item the story was reached through (invalid when none). 0: go on.
    virtual int32_t VisitStory(const UIDRef& story, int32_t& start, int32_t& length, const UIDRef& item,
                               int16_t* abort) = 0;
    virtual int32_t GetResult() const = 0;
    virtual void SetProgressTotal(int32_t total) = 0;
};
