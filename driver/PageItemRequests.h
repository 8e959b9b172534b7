// The driver's questions about single page items and built pages, asked while a job's pages are written: the
// output optimizer's data of a frame it made (574 to 'RozE'), and the main merge plug-in's placed-picture record
// of a frame (575), its pass-thru image mark (587) and the page set and records of a built page (543, 'RozM').
// Each is a long-form request with the driver's own code; the result is the reply's first int16, or -1708 when
// nobody answered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/PMRect.h"
#include "host/doc/UIDRef.h"

// 574: 0 when the item is a frame the optimizer made; its file path (the optimizer's memory-layer block, copied
// out and freed here) and the rectangles of the items it stands for, in points. Either out may be null.
int16_t QueryOptimizerItemData(const UIDRef& item, std::string* path, std::vector<PMRect>* rectangles);

// 575: the placed-picture record of a frame: its picture's path (the main merge plug-in's C-heap copy, copied out
// and freed here), the content's class, its bounds against the frame's top-left corner and its four transform
// values in the record's order (rotation and skew in degrees, then the horizontal and vertical scale), and whether
// this is the picture's first placement in the run. 0 when the frame has a record, -1 not.
struct PlacedFrameContent {
    std::string name;
    int32_t contentClass = 0;
    PMRect contentBounds;
    double transform[4] = {};  // rotation, skew, horizontal scale, vertical scale
    bool firstPlacement = true;
};
int16_t GetPlacedFrameContent(const UIDRef& item, PlacedFrameContent& content);

// 587: whether the item carries the pass-thru image mark. 0 answered.
int16_t QueryPassThruImage(const UIDRef& item, bool& passThru);

// 543: the built page's page set (from 0), its page within the page set and the page set's first and last
// record (from 1). 0 when the page lies in the working copy, 1 not.
struct PageRecordInfo {
    int32_t pageSet = 0;
    int32_t pageInSet = 0;
    int32_t firstRecord = 0;
    int32_t lastRecord = 0;
};
int16_t GetPageRecordInfo(const UIDRef& document, int32_t pageIndex, PageRecordInfo& info);
