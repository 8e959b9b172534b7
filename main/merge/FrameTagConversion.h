// Tag frames: text frames drawn over the frames they describe, whose text holds short markup for the frame's
// link and rules. A tag frame is a text frame stroked 10 points, solid, in the swatch "C=0 M=100 Y=0 K=0", lying
// in a spread (not anchored in text), whose story contains "_QVRTAGGEDTEXT_" (IsTagFrame).
//
// Its markup, each tag found by its first occurrence, each closing tag by its first occurrence after it:
//   <BT>...</BT>  the data tag inside becomes the covered frame's variable link ('AQMp'); none there removes it
//   <PT>...</PT>  the same, read only when there is no <BT>
//   <BR>...</BR>  the rule collection named inside becomes the covered frame's rule tag
//   <PR>...</PR>  the rule collection named inside becomes the page's rule tag (page tag frames only)
// A name begins right after its opening tag, or one character later when that character is a blank. An opening
// tag with no closing tag after it is passed over.
//
// A page tag frame lies at the spread's origin, 72 by 72 points; it carries the page's rule tag for the page it
// lies on. Any other tag frame is matched to the first standard frame (any item that is not a tag frame, in walk
// order) whose four edges each lie within 2 points of its own, and is converted onto it. A converted tag frame is
// deleted; one that covers no standard frame stays and is counted, and the count is reported in one error alert
// when the conversion visitor ends.
//
// The two visitors of the conversion: ORVSCreateFrameListCallback collects the standard frames of a walk into the
// caller's list; ORVSConvertFrameTagsToLinksCallback converts each tag frame of a second walk onto them.
#pragma once

#include <cstdint>
#include <string>

#include "host/doc/UIDRef.h"
#include "main/merge/FrameCallback.h"

constexpr const char* kTagFrameSwatchName = "C=0 M=100 Y=0 K=0";
constexpr const char* kTagFrameMarker = "_QVRTAGGEDTEXT_";
constexpr double kTagFrameStrokeWeight = 10.0;

// 1 when the item is a tag frame, else 0 (also when a query of the item fails).
int16_t IsTagFrame(const UIDRef& item);

class ORVSCreateFrameListCallback : public ORVSFrameCallback {
public:
    // The list is the caller's; it receives each standard frame once.
    ORVSCreateFrameListCallback(int16_t showProgress, UIDList* frames, const char* messageKey);
    ~ORVSCreateFrameListCallback() override;
    ORVSCreateFrameListCallback(const ORVSCreateFrameListCallback&) = delete;
    ORVSCreateFrameListCallback& operator=(const ORVSCreateFrameListCallback&) = delete;

    int16_t BeginItem() override { return 1; }
    int16_t AcceptData(const char*) override { return 1; }
    int32_t ProcessItemLink() override;
    int32_t EndItem() override { return 0; }

private:
    UIDList* fFrames;
};

class ORVSConvertFrameTagsToLinksCallback : public ORVSFrameCallback {
public:
    // frames: the standard frames (ORVSCreateFrameListCallback's list), the caller's.
    ORVSConvertFrameTagsToLinksCallback(int16_t showProgress, const UIDList* frames, const char* messageKey);
    // Reports the unmatched tag frames: "This document contains N QVR Tag frame(s) with no corresponding
    // standard frame."
    ~ORVSConvertFrameTagsToLinksCallback() override;
    ORVSConvertFrameTagsToLinksCallback(const ORVSConvertFrameTagsToLinksCallback&) = delete;
    ORVSConvertFrameTagsToLinksCallback& operator=(const ORVSConvertFrameTagsToLinksCallback&) = delete;

    int16_t BeginItem() override { return 1; }
    int16_t AcceptData(const char*) override { return 1; }
    int32_t ProcessItemLink() override;
    int32_t EndItem() override { return 0; }

    int32_t Unmatched() const { return fUnmatched; }
    int32_t Converted() const { return fConverted; }

private:
    void ConvertFrameTag(const UIDRef& tagFrame, const UIDRef& standardFrame, const std::u16string& text);
    void ConvertPageTag(const UIDRef& tagFrame, const std::u16string& text);

    std::string fOwnerName;
    const UIDList* fFrames;
    int32_t fUnmatched = 0;
    int32_t fConverted = 0;
};

// The text of the tag frame's story but its final paragraph return; empty for other items.
std::u16string TagFrameText(const UIDRef& item);
