// Frame snapshots: a text label shown on a frame that cannot hold text. The frame's spread area is drawn with a
// label frame laid over it (a 20 % tint of "Magenta" or "Black", the label centred and set as large as it
// fits), and the picture of it becomes the frame's content. The picture is the renderer's TIFF of the area at
// 72 pixels per inch; it is written into the product's "Snapshots" work folder and placed into the frame at
// 100 % through the placing operation, so it is linked, drawn and exported like any placed picture.
#pragma once

#include <cstdint>
#include <string>

#include "host/base/PMRect.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"


constexpr double kSnapshotResolution = 72;     // pixels per inch of the picture
constexpr int32_t kSnapshotLargestLabelSize = 36;
constexpr int32_t kSnapshotSmallestShrunkSize = 10;
constexpr double kSnapshotLabelTint = 20;

// The picture's size in pixels for a spread box at the resolution: each side rounded up to a whole pixel.
struct SnapshotPixelSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const SnapshotPixelSize&) const = default;
};
SnapshotPixelSize GetSnapshotPixelSize(const PMRect& spreadBox, double resolution = kSnapshotResolution);

// The kind under which a label snapshot is kept among the run's placed-picture records (the label is the record's
// file text, the page its second value).
constexpr int32_t kSnapshotPlacedPictureKind = 2;

// Renders the label snapshot into the frame. The int32 is not used; a non-zero colour flag tints the label
// frame with "Magenta", 0 with "Black". The page is that of the merge step the label belongs to. In a run that
// reuses placed pictures (reusePictures), a frame that is not anchored in text and matches a snapshot made
// before for the same label and page only gets that snapshot's placed-picture index; a new snapshot is kept as a
// placed-picture record for the frames after it.
void MakeFrameSnapshot(const UIDRef& frame, const PMString& label, int32_t unused, uint8_t colourFlag, int32_t page,
                       bool reusePictures);
// The first of the run's placed-picture records that the frame matches for the text (exactly), the kind and the
// page: true with *index, false with *index = -1.
bool FindPlacedPictureRecordByText(const UIDRef& frame, const PMString& text, int32_t kind, int32_t* index, int32_t page);
// The rendering itself. With the shrink flag, a label whose paragraphs break over several lines is set smaller,
// down to 10 points, until none does. Nothing happens for an invalid frame or an empty label; on any failure
// the frame's content stays as it was. The frame's rotation is taken off for the drawing and put back. A grouped
// picture that the grouped-picture companion placed for the frame goes when the snapshot takes the frame's place.
void RenderFrameSnapshot(const UIDRef& frame, const PMString& label, int32_t unused, uint8_t colourFlag, uint8_t shrink);

