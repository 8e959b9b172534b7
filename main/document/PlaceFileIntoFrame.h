// Placing a file (a picture, a page of a PDF file, an EPS file or a document) into a frame of a document: the
// file goes into the document's place gun, the loaded item into the frame, the gun is cleared, and the content
// is fitted and aligned. The frame's lock, the application's PDF place preferences and the clipping of the
// frame's content are put back as they were on every path out of the routine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/PMRect.h"
#include "host/doc/UIDRef.h"
#include "host/output/place/IPlacedContent.h"
#include "main/datasource/RecordDefinition.h"  // ContentAlignment
#include "main/document/PDFCropKind.h"

class IDataBase;

// Results of PlaceFileIntoFrame.
constexpr int32_t kPlaceResultDone = 0;
constexpr int32_t kPlaceResultNotPlaceable = 1001;   // the file could not be imported
constexpr int32_t kPlaceResultPDFPageMissing = 1002; // the PDF page asked for is not in the file, or not placed
constexpr int32_t kPlaceResultNotPlaced = 20000;     // the frame's old content could not be removed

// The application's PDF place preferences in crop kinds.
struct PDFPlacePreferences {
    int32_t page = 1;
    PDFCropKind cropKind = PDFCropKind::kCrop;
    int16_t transparentBackground = 1;
};
void GetPDFPlacePreferences(PDFPlacePreferences& preferences);
// Writes page and transparency; the crop only for a named kind other than kNone.
void SetPDFPlacePreferences(const PDFPlacePreferences& preferences);
// Crop kinds and the host's crop values: kind 1 is 0, 2 is 7, 3 to 7 are 2 to 6; -1 for kNone and any other
// number. Read back, host value 1 is kind 1 as well; an unknown host value is kNone.
int32_t CropKindToHostCrop(PDFCropKind cropKind);
PDFCropKind HostCropToCropKind(int32_t hostCrop);

// The clipping settings of the frame's first child (type 0 and nothing else when it has none), and setting them.
ClipSettings GetContentClippingSettings(const UIDRef& frame);
void SetContentClippingSettings(const UIDRef& frame, const ClipSettings& settings);

// The fitting kinds of a picture link (`picturePosition`).
enum PicturePosition : int16_t {
    kPicturePositionOriginal = 0,       // at 100 % on the frame's top-left corner
    kPicturePositionCentre = 1,         // centred, size kept
    kPicturePositionFitProportionally = 2,  // the largest proportional size, then centred
    kPicturePositionFrameToContent = 3, // the frame takes the content's size
    kPicturePositionAsItIs = 4,         // old content kept, nothing fitted
    kPicturePositionFill = 5,           // 5-7: filling the frame proportionally, then centred
    kPicturePositionStretch = 8,        // stretched to the frame
    kPicturePositionShrinkToFit = 9,    // proportionally into the frame, never enlarged
};

// Arguments as the frame merge passes them; see the routine's description in the .cpp.
struct PlaceFileArguments {
    IDataBase* database = nullptr;
    std::string file;
    UID frame = kInvalidUID;
    UID parent = kInvalidUID;
    std::vector<PMPoint> points;
    int32_t uiFlags = 0;
    int16_t switchA = 1;
    int16_t switchB = 0;
    int16_t switchC = 0;
    int16_t fittingKind = 0;
    int16_t refreshLink = 0;
    int32_t pdfPage = 1;
    PDFCropKind pdfCropKind = PDFCropKind::kNone;
    int16_t transparentBackground = 1;
    ContentAlignment hAlign = ContentAlignment::kNone;
    ContentAlignment vAlign = ContentAlignment::kNone;
    int32_t pdfPageCount = 0;
};

int32_t PlaceFileIntoFrame(const PlaceFileArguments& arguments);
