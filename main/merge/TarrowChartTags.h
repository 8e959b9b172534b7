// Tarrow chart tags: a frame that holds a chart carries a chart tag, a 268-byte record kept as its item data
// 'AQMq' (through the data-tag manager, in the current product mode). This file holds the record, its copies,
// and the two frame visitors that read the tags: the finder of the frames tagged with one name (which can untag
// them on the way) and the sort, which files every tagged frame of a document into two run-wide lists (numbered
// tags by page and number, unnamed tags by their place on the page) for the chart-tag processing of the runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "common/frametag/FrameTagDataBlock.h"
#include "host/doc/UIDRef.h"
#include "main/merge/FrameCallback.h"

constexpr int32_t kChartTagEntry = FrameTagKey("AQMq");
constexpr int32_t kChartTagRecordSize = 268;
// The status when a record's block cannot be allocated.
constexpr int16_t kChartTagOutOfMemory = 312;

// The chart tag of a frame. Stored in native (little-endian) byte order, 268 bytes:
//   0 int32 kind (1 for a tag set by the chart tagger panel)
//   4 int32 presence (0 a tag is there; -1 the record stands for no tag)
//   8 tag name, length-prefixed in 256 bytes (at most 255 characters)
// 264 int32 label position 0-3 (above, left, below, right of the frame)
struct ChartTagRecord {
    int32_t kind = 1;
    int32_t presence = -1;
    uint8_t name[256] = {};
    int32_t position = 0;
};
constexpr size_t kChartTagKindOffset = 0;
constexpr size_t kChartTagPresenceOffset = 4;
constexpr size_t kChartTagNameOffset = 8;
constexpr size_t kChartTagPositionOffset = 264;

// The record as stored (268 bytes at out).
void EncodeChartTagRecord(const ChartTagRecord& record, uint8_t* out);
// The record from size stored bytes: at most 268 are read and a shorter entry reads as if zero-filled to 268.
ChartTagRecord DecodeChartTagRecord(const uint8_t* bytes, int32_t size);

// Fills the destination from a record block (its size as the memory service keeps it; a block shorter than a
// record gives zeros for what it lacks) and frees the block when asked. A non-zero incoming status is answered
// at once with nothing done (the block is then not freed); 1 without a block or destination.
int16_t TakeChartTagRecord(Ptr source, int16_t freeSource, ChartTagRecord* destination, int16_t status);
// A new 268-byte block holding the record (*copy null first); kChartTagOutOfMemory when it cannot be allocated.
int16_t CopyChartTagRecord(const ChartTagRecord& source, Ptr* copy, int16_t status);

// Finds the items whose chart tag has the name (length-prefixed, compared exactly) and appends each to the list
// once (the list is the caller's); with remove set their 'AQMq' entries are removed.
class ORVSTarrowChartTagFrameCallback : public ORVSFrameCallback {
public:
    ORVSTarrowChartTagFrameCallback(const uint8_t* tagName, int32_t remove, int16_t showProgress, UIDList* list,
                                    const char* messageKey);
    ~ORVSTarrowChartTagFrameCallback() override;

    int16_t BeginItem() override { return 1; }
    int16_t AcceptData(const char* data) override { return data ? 1 : 0; }
    int32_t ProcessItemLink() override;
    int32_t EndItem() override { return 0; }

private:
    uint8_t fName[256] = {};
    int32_t fRemove;
    UIDList* fList;
};

// The run-wide lists that the sort fills: numbered tags kept sorted by page index, then number, without
// duplicates; unnamed tags (their items) kept sorted by page index, then top edge, then left edge. A member of
// the plug-in's state object, emptied by the runs.
struct NumberedChartTag {
    int32_t pageIndex = -1;
    int32_t number = 0;
    bool operator==(const NumberedChartTag&) const = default;
};
struct TarrowChartTagLists {
    std::vector<NumberedChartTag> numbered;
    std::vector<UIDRef> positioned;
    void Clear()
    {
        numbered.clear();
        positioned.clear();
    }
};
TarrowChartTagLists& GetTarrowChartTagLists();

// Sorts the tagged items of a walk into the run-wide lists. The caller keys the walk on the chart tag
// (SetDataKey(kChartTagEntry)) before it. A record that cannot be read sets the walk status.
class ORVSTarrowSortFrameCallback : public ORVSFrameCallback {
public:
    ORVSTarrowSortFrameCallback(int16_t showProgress, int32_t progressTotal, const char* messageKey);
    ~ORVSTarrowSortFrameCallback() override;

    int16_t BeginItem() override { return 1; }
    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;
    int32_t EndItem() override { return 0; }

    // A named tag whose name reads as a number: {page index, number} in its place, unless it is listed.
    virtual void AddNumberedChartTag();
    // An unnamed tag: the item before the first listed item that does not lie before it.
    virtual void AddPositionedChartTag();

protected:
    ChartTagRecord fRecord;
    int32_t fPageIndex = -1;
};

// Counts the frames on the pages first to last (indexes from 0; -1 and -1: every page of the scope) whose chart
// tag has the name (length-prefixed), in the walk's page scope. 0 without a document or name.
int32_t FindTarrowChartTagFrames(const UIDRef& document, const uint8_t* tagName, int32_t firstPage, int32_t lastPage,
                                 int32_t scope);
