// Placed content: the page item (kPlacedContentBoss) that a graphic frame holds as its child when a picture, a
// PDF page, an EPS file or a host document was placed into it. Its geometry's inner bounds are the content's own
// box in points (a picture's pixels at its resolution, a page's crop box), its matrix takes that box into the
// frame's inner coordinates (what fitting changes). The record below is the link to the file and how the file
// was read; it is kept in the document file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/base/PMRect.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

enum class PlacedKind : int32_t {
    kNone = 0,
    kPNG = 1,
    kJPEG = 2,
    kTIFF = 3,
    kPDF = 4,
    kEPS = 5,
    kDocument = 6,  // a host document, placed as one of its pages
};
const char* PlacedKindName(PlacedKind kind);

// How placed content is clipped (int32 where it is stored or passed on).
enum class ClipType : int32_t {
    kNone = 0,
    kDetectEdges = 1,
    kAlphaChannel = 2,
    kEmbeddedPath = 3,
    kUserPath = 4,  // a path of the user's, kept as it is
};
// The types whose path is computed from the picture's pixels.
constexpr bool ClipTypeComputesPath(ClipType type)
{
    return type == ClipType::kDetectEdges || type == ClipType::kAlphaChannel;
}

// Clipping settings of placed content: the type; threshold (0-255) for edge detection and the alpha channel; inset
// moves the computed path inwards.
struct ClipSettings {
    ClipType type = ClipType::kNone;
    double threshold = 0;
    double inset = 0;
    std::array<bool, 5> switches{};
    int16_t alphaIndex = 0;
    int16_t pathIndex = 0;
    bool operator==(const ClipSettings&) const = default;
};

// How a file stood when it was last read: a link whose file has another size or time is out of date.
struct LinkStamp {
    double size = -1;          // bytes; -1 never read
    double modified = 0;       // seconds since the epoch, with the file system's fractions
    bool operator==(const LinkStamp&) const = default;
};

struct PlacedContentRecord {
    PlacedKind kind = PlacedKind::kNone;
    std::string path;              // the linked file (UTF-8)
    int32_t pageIndex = 0;         // 0-based page placed from a PDF file or document
    int32_t pageCount = 0;         // pages of the file when it was read (1 for pictures)
    int32_t crop = 6;              // the host's crop value for PDF pages (0-7, 6 media box)
    bool transparentBackground = true;
    int32_t importSwitchA = 1;     // the import's switches, kept for placing into the frame again
    int32_t importSwitchB = 0;
    LinkStamp stamp;
    ClipSettings clip;
    std::vector<double> clipPath;  // the clipping path: x, y pairs of a closed polygon in the content's inner space
    bool operator==(const PlacedContentRecord&) const = default;
};

class IPlacedContent : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPLACEDCONTENT;
    virtual const PlacedContentRecord& GetRecord() const = 0;
    // Changes are recorded for undo (inside a command) and mark the document modified.
    virtual void SetRecord(const PlacedContentRecord& record) = 0;
};
