// The placed-picture records of a merge run: for each placement, the file, the geometry of the frame and of its
// content, and how far the frame sticks out of the page's bleed and out of the output media. The frame carries
// the index of its record as item data 'rozI' (an int32 index and an int16 flag, machine order). The output
// drivers ask for the records to recognise repeated pictures and reuse them. Also: the overhangs, and finding a
// master spread by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "common/frametag/FrameTagDataBlock.h"
#include "host/base/IDs.h"
#include "host/base/PMRect.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/document/ItemPlacementGeometry.h"

class IDFile;
class IPMUnknown;

constexpr int32_t kPlacedPictureIndexKey = FrameTagKey("rozI");

struct PlacedPictureRecord {
    int32_t valueA = 0;
    int32_t valueB = 0;
    PMRect frameSpreadBounds;
    PMRect framePasteboardBounds;
    PMRect bleedOverhang;
    PMRect mediaOverhang;
    PMString unused;
    PMString filePath;
    int32_t pageIndex = -1;
    ClassID frameClass;
    PMRect frameBounds;
    TransformValues frameTransform;
    ClassID contentClass;
    PMRect contentBounds;  // spread box, its top and left as distances from the frame's
    TransformValues contentTransform;
};

// The records and the output run's bleed (top, left, bottom, right) and media size (width, height), 16.16 fixed
// point as the run parameters give them. A member of the plug-in's state object.
struct PlacedPictureRecordsState {
    std::vector<PlacedPictureRecord> records;
    int32_t bleed[4] = {0, 0, 0, 0};
    int32_t mediaWidth = 0;
    int32_t mediaHeight = 0;
    // The output run's reuse flag: a frame matches a record by its whole geometry (set), or by its page within
    // the record's pages and its bounds (clear).
    uint8_t strictReuse = 0;
    void Reset() { *this = PlacedPictureRecordsState(); }
};
PlacedPictureRecordsState& GetPlacedPictureRecordsState();

// Adds the record of the frame and its first content; its index, or -1 (nothing added) when the frame or its
// content has no geometry, or it has no content.
int32_t AddPlacedPictureRecord(const UIDRef& frame, const PMString& filePath, int32_t a, int32_t b);
int32_t AddPlacedPictureRecordForFile(const UIDRef& frame, const IDFile& file, int32_t a, int32_t b);
void ClearPlacedPictureRecords();
// The first record, in the order they were added, that the frame matches for the file path (compared without
// regard to case) and the values a and b: b must equal the record's; then, with the strict reuse flag, the
// frame's size, class and transform, a, overhangs no smaller than the record's and, for a = 4, its content's
// class, transform and offset; without it, the frame's page within the pages of a record (the run's pages per
// record; the page itself while that number is not known) and its bounds. True with *index; false with *index = -1.
bool FindPlacedPictureRecord(const UIDRef& frame, const PMString& filePath, int32_t a, int32_t* index, int32_t b);
// The same with the file's full path, a being the picture position and b the PDF page; here a record is reused
// only when it was made for the same picture position, with the reuse flag or without.
bool FindPlacedPictureRecordByFile(const UIDRef& frame, const IDFile& file, int32_t picturePosition, int32_t* index,
                                   int32_t pdfPage);
// 1 when the frame carries 'rozI' (6 bytes), with the index and flag copied out; 0 otherwise.
int32_t GetFramePlacedPictureIndex(const UIDRef& frame, int32_t* index, int16_t* flag);
// Writes 'rozI'. 1 done.
int16_t SetFramePlacedPictureIndex(const UIDRef& frame, int32_t index, int16_t flag);

// The distances by which the item's spread box passes the bleed area (the item's spread widened by the bleed)
// or the media area (the spread resized about its centre to the media size) on each side, 0 where it does not.
PMRect GetBleedOverhang(PMRect& out, const UIDRef& item);
PMRect GetMediaOverhang(PMRect& out, const UIDRef& item);

// The data-frame fields of an item, asked of the data-frame companion ('RozG', request 1353): a non-zero status
// is answered unchanged and nothing is asked. When the companion answers a block (an absent companion answers
// none: 0 and nothing appended), and a handle pointer is given, the handle is made when it holds none and, for
// a block of kind 1, each field pair is appended as two length-prefixed texts, its second text first. The block
// is freed; 0.
//
// The block (machine order), as the companion hands it out in a memory-service block of the length it answers:
//   offset size  meaning
//        0    4  (not read here)
//        4    4  kind: 1 holds field pairs
//        8    8  (not read here)
//       16    -  entries to the end: int32 entry length (the entry's bytes, its length field included), then
//                two zero-terminated texts
// The walk stops at an entry that does not fit in what is left or whose texts lack their terminators; texts
// longer than 255 bytes are cut.
int16_t ReadDataFrameFields(const UIDRef& item, Handle* handle, int16_t status);

// Whether one of the object's master spreads has exactly the name; its index out (-1 when none).
bool FindNamedEntryIndex(IPMUnknown* object, const char* name, int32_t* index);
