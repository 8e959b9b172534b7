// Placing files into documents: the application's PDF place preferences, each document's place gun (a file is
// imported into it, then placed into a frame or at points, then the gun is cleared), the fitting of content to
// its frame, the content's matrix and its clipping. Every change of a document runs as a host command, so undo
// takes it back and interceptors see it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/base/PMMatrix.h"
#include "host/base/PMRect.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/output/place/IPlacedContent.h"

class IDataBase;

// Errors of placing.
constexpr ErrorCode kPlaceFileNotFoundError = 0x5A40;   // the file to place does not exist
constexpr ErrorCode kPlaceFileDamagedError = 0x5A41;    // the file cannot be read, or is of no placeable kind
constexpr ErrorCode kPlacePageMissingError = 0x5A42;    // the PDF file or document has no such page
constexpr ErrorCode kPlaceGunEmptyError = 0x5A43;       // nothing is loaded in the document's place gun
constexpr ErrorCode kNotAGraphicFrameError = 0x5A44;    // the target is no graphic frame
constexpr ErrorCode kNoPlacedContentError = 0x5A45;     // the item holds no placed content

namespace PlaceUtils {

// The application's PDF place preferences: the 1-based page and the host crop value (PictureImport::CropValue)
// used when a PDF file is imported, and whether its background is transparent.
struct PDFPlacePreferences {
    int32_t page = 1;
    int32_t crop = 3;
    bool transparentBackground = true;
    bool operator==(const PDFPlacePreferences&) const = default;
};
PDFPlacePreferences GetPDFPlacePreferences();
void SetPDFPlacePreferences(const PDFPlacePreferences& preferences);
// Back to the defaults and every place gun emptied (tests and the host's start call it).
void ResetPlaceState();

// Imports the file into the document's place gun (replacing what it held) with the PDF place preferences;
// switch A and B are kept with the content. kSuccess, or an error with a readable message.
ErrorCode ImportIntoPlaceGun(IDataBase* db, const std::string& path, int32_t switchA, int32_t switchB,
                             std::string* message = nullptr);
bool IsPlaceGunLoaded(IDataBase* db);
// The record and box of the loaded file; null when the gun is empty.
const PlacedContentRecord* GetLoadedRecord(IDataBase* db, PMRect* bounds = nullptr);
void ClearPlaceGun(IDataBase* db);

// The place tool, as a user drives it: LoadPlaceTool loads the file, PlaceLoadedItemIntoFrame and
// PlaceLoadedItemAt put it down, EmptyPlaceTool drops it. A file that an import provider of placed files
// (IPlaceImportProvider) reads comes in as the page item that the provider imports, which the tool then carries:
// placing moves that item into the frame or onto the page (the document's observers of IID_IHIERARCHY_DOCUMENT
// see it inserted) and clears the tool; emptying the tool deletes it. Any other file loads as a picture, as
// ImportIntoPlaceGun does. Each load, clear and empty is told to the observers of the document's subject under
// IID_IPLACEGUN (kPlaceGunLoadedMessage, kPlaceGunClearedMessage, kPlaceGunEmptiedMessage) with its command.
// The provider asked is the first, in load order, that answers yes both for the file and for its bytes.
ErrorCode LoadPlaceTool(IDataBase* db, const IDFile& file, std::string* message = nullptr);
// The item the tool carries (invalid for a picture file or an empty tool).
UIDRef GetLoadedItem(IDataBase* db);
// Clears the tool: told as cleared when it was loaded by LoadPlaceTool; the item stays where it was put.
void ClearPlaceTool(IDataBase* db);
// Drops what the tool holds: an item it carries that was not placed is deleted; told as emptied.
void EmptyPlaceTool(IDataBase* db);

// kPlaceItemInGraphicFrameCmdBoss: the loaded file becomes the frame's content (in front of its children), at
// 100 % with its top-left corner on the frame's; the gun is left loaded. The frame must be a graphic frame (not
// a text frame). An item that the tool carries moves into the frame instead, its top-left corner on the
// frame's, and the tool is cleared.
ErrorCode PlaceLoadedItemIntoFrame(const UIDRef& frame, UIDRef* content);
// The loaded file placed without a frame: a new graphic frame under the parent (a spread layer or a group) whose
// box runs from the first point to the second (in the parent's coordinates), the content fitted into it. An
// item that the tool carries moves under the parent instead, its top-left corner on the first point, and the
// tool is cleared.
ErrorCode PlaceLoadedItemAt(const UIDRef& parent, const std::vector<PMPoint>& points, UIDRef* content);

// The class of new placed content of the kind: kImageItemBoss for pictures, kPlacedPDFItemBoss for PDF pages,
// kEPSItemBoss for EPS files, kPlacedContentBoss for host documents.
ClassID PlacedContentClass(PlacedKind kind);
// Whether the class is placed content of any kind (kPlacedContentBoss, which documents saved before the kinds
// were told apart hold for every kind, or one of the classes above).
bool IsPlacedContentClass(ClassID classID);
bool IsPlacedContent(const UIDRef& item);
// The item itself when it is placed content, else the first child of it that is; invalid when there is none.
UIDRef GetPlacedContent(const UIDRef& frameOrContent);
// The frame that holds the content (its parent), or invalid.
UIDRef GetContentFrame(const UIDRef& content);

// kSetContentMatrixCmdBoss: the content's matrix within its frame.
ErrorCode SetContentMatrix(const UIDRef& content, const PMMatrix& matrix);

// The fitting operations, each one host command.
enum class FitOperation : int32_t {
    kContentToFrame,               // kFitContentToFrameCmdBoss: stretched to the frame's box
    kFrameToContent,               // kFitFrameToContentCmdBoss: the frame takes the content's box
    kContentProportionally,        // kFitContentPropCmdBoss: the largest proportional size inside the frame
    kCenterContent,                // kCenterContentInFrameCmdBoss: centred, size kept
    kContentAtOrigin,              // kContentOffsetCmdBoss: at 100 % on the frame's top-left corner
    kFillFrameProportionally,      // kFillFramePropCmdBoss: the smallest proportional size covering the frame
    kContentProportionallyNoEnlarge,  // kFitContentPropNoEnlargeCmdBoss: as kContentProportionally, never above 100 %
};
ClassID FitCommandClass(FitOperation operation);
// The arithmetic of one fitting: the frame's inner box, the content's own box and its matrix in; the content's
// new matrix and the frame's new inner box out. Proportional fits keep the top-left corner.
struct FitResult {
    PMMatrix contentMatrix;
    PMRect frameBounds;
};
FitResult ComputeFit(FitOperation operation, const PMRect& frameBounds, const PMRect& contentBounds, const PMMatrix& contentMatrix);
// Runs the fitting's command on each listed frame or content; items without placed content are skipped, a list
// with none fails with kNoPlacedContentError.
ErrorCode FitContent(FitOperation operation, const UIDList& items);

// The content's box in its frame's inner coordinates, and in spread coordinates.
PMRect GetContentBoundsInFrame(const UIDRef& content);

// kSetClipSettingsCmdBoss: the content's clipping settings; the path is computed from the picture for types 1
// and 2 (with the tolerance), kept for type 4, and removed for the others (or given explicitly).
ErrorCode SetClipSettings(const UIDRef& content, const ClipSettings& settings, double tolerance,
                          const std::optional<std::vector<double>>& path = std::nullopt);
// The clipping path of types 1 and 2: the smallest rectangle around the pixels that pass the threshold (type 1:
// darker than the threshold against a light background; type 2: alpha above it), moved inwards by the inset and
// widened by the tolerance in pixels; x, y pairs in the content's inner space. Empty when no pixel passes, or
// when the content is no picture of pixels (PDF pages, EPS files and documents clip to their box).
std::vector<double> ComputeClippingPath(const PlacedContentRecord& record, const PMRect& contentBounds,
                                        const ClipSettings& settings, double tolerance);

}  // namespace PlaceUtils
