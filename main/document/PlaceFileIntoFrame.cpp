// PlaceFileIntoFrame, in this order:
//  1. No database: 0.
//  2. A ".pdf" file (case ignored, the extension last) with a known page count below the page asked for: 1002
//     at once, nothing changed.
//  3. A locked frame is unlocked (and locked again at the end).
//  4. The clipping of the frame's first child is saved and set to none while the file is placed.
//  5. The PDF place preferences take the page, crop and transparency asked for (and are put back at the end).
//  6. Place switches come from the content the frame holds, when it keeps them. Unless the fitting kind is 4,
//     the frame's fitting settings are reset (reference point 4, no crop amounts, no fitting of an empty frame,
//     no auto-fit).
//  7. The file is imported into the place gun; a failure clears the global error code and answers 1001 (1002
//     when the PDF file lacks the page).
//  8. Unless the fitting kind is 4, the frame's old children are deleted, the last first; a delete that fails
//     ends the routine with 20000 (not placed) and the children not yet deleted stay.
//  9. The loaded item goes into the frame (or, without a frame, into a new frame at the points); a failure: 0.
// 10. Fitting by kind, then alignment; the saved clipping goes to the new content and its path is computed for
//     the new picture; the link is updated when asked.
// 11. The result: for PDF content 0 when the page placed is the page asked for, else 1002; 0 for other content.
// The lock, the preferences and the clipping are put back on every path out after step 3, and the place gun is
// cleared.
#include "main/document/PlaceFileIntoFrame.h"

#include <algorithm>
#include <cctype>

#include "host/doc/ErrorUtils.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILockPosition.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/output/place/PictureImport.h"
#include "host/output/place/PlaceUtils.h"
#include "main/document/ClippingPaths.h"
#include "main/document/ItemPlacementGeometry.h"
#include "main/document/PlacedContentLinks.h"

int32_t CropKindToHostCrop(PDFCropKind cropKind)
{
    switch (cropKind) {
    case PDFCropKind::kBoundingBoxVisibleLayers: return PictureImport::kCropBBoxVisibleLayers;
    case PDFCropKind::kBoundingBoxAllLayers: return PictureImport::kCropBBoxAllLayers;
    case PDFCropKind::kArt: return PictureImport::kCropArt;
    case PDFCropKind::kCrop: return PictureImport::kCropCrop;
    case PDFCropKind::kTrim: return PictureImport::kCropTrim;
    case PDFCropKind::kBleed: return PictureImport::kCropBleed;
    case PDFCropKind::kMedia: return PictureImport::kCropMedia;
    default: return -1;
    }
}

PDFCropKind HostCropToCropKind(int32_t hostCrop)
{
    switch (hostCrop) {
    case PictureImport::kCropBBoxVisibleLayers:
    case PictureImport::kCropBBoxVisibleLayersOld: return PDFCropKind::kBoundingBoxVisibleLayers;
    case PictureImport::kCropBBoxAllLayers: return PDFCropKind::kBoundingBoxAllLayers;
    case PictureImport::kCropArt: return PDFCropKind::kArt;
    case PictureImport::kCropCrop: return PDFCropKind::kCrop;
    case PictureImport::kCropTrim: return PDFCropKind::kTrim;
    case PictureImport::kCropBleed: return PDFCropKind::kBleed;
    case PictureImport::kCropMedia: return PDFCropKind::kMedia;
    default: return PDFCropKind::kNone;
    }
}

void GetPDFPlacePreferences(PDFPlacePreferences& preferences)
{
    const PlaceUtils::PDFPlacePreferences host = PlaceUtils::GetPDFPlacePreferences();
    preferences.page = host.page;
    preferences.cropKind = HostCropToCropKind(host.crop);
    preferences.transparentBackground = host.transparentBackground ? 1 : 0;
}

void SetPDFPlacePreferences(const PDFPlacePreferences& preferences)
{
    PlaceUtils::PDFPlacePreferences host = PlaceUtils::GetPDFPlacePreferences();
    host.page = preferences.page;
    if (CropKindToHostCrop(preferences.cropKind) >= 0) host.crop = CropKindToHostCrop(preferences.cropKind);
    host.transparentBackground = preferences.transparentBackground != 0;
    PlaceUtils::SetPDFPlacePreferences(host);
}

ClipSettings GetContentClippingSettings(const UIDRef& frame)
{
    ClipSettings settings;
    ContentImportValues values;
    settings.type = static_cast<ClipType>(GetContentImportValues(frame, &values));
    if (settings.type == ClipType::kNone) return ClipSettings();
    settings.threshold = values.threshold;
    settings.inset = values.inset;
    for (size_t i = 0; i < 5; ++i) settings.switches[i] = values.switches[i] != 0;
    settings.alphaIndex = values.alphaIndex;
    settings.pathIndex = static_cast<int16_t>(values.pathIndex);
    return settings;
}

void SetContentClippingSettings(const UIDRef& frame, const ClipSettings& settings)
{
    uint8_t switches[5];
    for (size_t i = 0; i < 5; ++i) switches[i] = settings.switches[i] ? 1 : 0;
    SetContentImportValues(frame, static_cast<int32_t>(settings.type), settings.threshold, settings.inset, switches,
                           settings.alphaIndex, settings.pathIndex);
}

namespace {

bool EndsInPDF(const std::string& file)
{
    const size_t slash = file.find_last_of('/');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    const size_t last = name.rfind(".pdf");
    return last != std::string::npos && name.size() >= 4 && last == name.size() - 4;
}

// What the routine changed around the place, put back by Restore (or when it goes out of scope).
class PlaceRestorer {
public:
    explicit PlaceRestorer(IDataBase* db) : fDB(db) {}
    ~PlaceRestorer() { Restore(); }
    PlaceRestorer(const PlaceRestorer&) = delete;
    PlaceRestorer& operator=(const PlaceRestorer&) = delete;

    void Unlocked(const UIDRef& frame) { fUnlockedFrame = frame; }
    void ClippingCleared(const UIDRef& frame, const ClipSettings& saved)
    {
        fClipFrame = frame;
        fSavedClip = saved;
    }
    void PreferencesChanged(const PDFPlacePreferences& old)
    {
        fPreferencesChanged = true;
        fOldPreferences = old;
    }
    bool HasSavedClip() const { return fClipFrame.IsValid(); }
    // The clipping is put back by the routine itself when it reached the new content.
    void ClipRestored() { fClipFrame = UIDRef(); }
    const ClipSettings& SavedClip() const { return fSavedClip; }

    void Restore()
    {
        // A failed host command leaves its error pending; the restoring commands run without it, and it stays
        // for the caller afterwards.
        const ErrorCode pending = ErrorUtils::PMGetGlobalErrorCode();
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        RestoreSettings();
        ErrorUtils::PMSetGlobalErrorCode(pending);
    }

private:
    void RestoreSettings()
    {
        if (fPreferencesChanged) {
            // The old crop as the host held it (kind 0 stands for no crop of its own).
            PlaceUtils::PDFPlacePreferences host = PlaceUtils::GetPDFPlacePreferences();
            host.page = fOldPreferences.page;
            if (CropKindToHostCrop(fOldPreferences.cropKind) >= 0) host.crop = CropKindToHostCrop(fOldPreferences.cropKind);
            host.transparentBackground = fOldPreferences.transparentBackground != 0;
            PlaceUtils::SetPDFPlacePreferences(host);
            fPreferencesChanged = false;
        }
        if (fClipFrame.IsValid()) {
            // Whatever content the frame holds now gets the clipping back.
            SetContentClippingSettings(fClipFrame, fSavedClip);
            fClipFrame = UIDRef();
        }
        if (fUnlockedFrame.IsValid()) {
            LayoutCmdUtils::LockItems(UIDList(fUnlockedFrame), true);
            fUnlockedFrame = UIDRef();
        }
        if (fDB && PlaceUtils::IsPlaceGunLoaded(fDB)) PlaceUtils::ClearPlaceGun(fDB);
    }

    IDataBase* fDB;
    UIDRef fUnlockedFrame;
    UIDRef fClipFrame;
    ClipSettings fSavedClip;
    bool fPreferencesChanged = false;
    PDFPlacePreferences fOldPreferences;
};

// The fitting of a kind: the operation, and whether centring follows it. False for kinds without fitting.
bool FittingOf(int16_t kind, PlaceUtils::FitOperation& operation, bool& thenCentre)
{
    using Op = PlaceUtils::FitOperation;
    thenCentre = false;
    switch (kind) {
    case kPicturePositionOriginal: operation = Op::kContentAtOrigin; return true;
    case kPicturePositionCentre: operation = Op::kCenterContent; return true;
    case kPicturePositionFitProportionally: operation = Op::kContentProportionally; thenCentre = true; return true;
    case kPicturePositionFrameToContent: operation = Op::kFrameToContent; return true;
    case 5:
    case 6:
    case 7: operation = Op::kFillFrameProportionally; thenCentre = true; return true;
    case kPicturePositionStretch: operation = Op::kContentToFrame; return true;
    case kPicturePositionShrinkToFit: operation = Op::kContentProportionallyNoEnlarge; return true;
    default: return false;
    }
}

}  // namespace

int32_t PlaceFileIntoFrame(const PlaceFileArguments& args)
{
    IDataBase* db = args.database;
    if (!db) return kPlaceResultDone;
    if (EndsInPDF(args.file) && args.pdfPageCount > 0 && args.pdfPage > args.pdfPageCount) return kPlaceResultPDFPageMissing;
    const UIDRef frame(db, args.frame);
    PlaceRestorer restorer(db);

    // Lock.
    if (args.frame != kInvalidUID) {
        InterfacePtr<ILockPosition> lock(frame, IID_ILOCKPOSITION);
        if (lock && lock->IsLocked()) {
            // A lock that cannot be taken off stays; the place goes on and the lock is not touched again.
            if (LayoutCmdUtils::LockItems(UIDList(frame), false) == kSuccess) restorer.Unlocked(frame);
            else ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        }
    }
    // Clipping of the content the frame holds.
    if (args.frame != kInvalidUID) {
        const ClipSettings saved = GetContentClippingSettings(frame);
        if (saved.type != ClipType::kNone) {
            SetContentClippingSettings(frame, ClipSettings());
            restorer.ClippingCleared(frame, saved);
        }
    }
    // PDF place preferences.
    PDFPlacePreferences old;
    GetPDFPlacePreferences(old);
    if (old.page != args.pdfPage || (args.pdfCropKind != PDFCropKind::kNone && args.pdfCropKind != old.cropKind) ||
        (old.transparentBackground != 0) != (args.transparentBackground != 0)) {
        SetPDFPlacePreferences({args.pdfPage, args.pdfCropKind, args.transparentBackground});
        restorer.PreferencesChanged(old);
    }
    // Place switches kept by the frame's content.
    int16_t switchA = args.switchA, switchB = args.switchB;
    if (args.frame != kInvalidUID) {
        InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
        if (hierarchy && hierarchy->GetChildCount() > 0) {
            InterfacePtr<IPlacedContent> kept(db, hierarchy->GetChildUID(0), IID_IPLACEDCONTENT);
            if (kept) {
                switchB = static_cast<int16_t>(kept->GetRecord().importSwitchB);
                switchA = static_cast<int16_t>(kept->GetRecord().importSwitchA);
            }
        }
    }
    // Frame fitting settings.
    if (args.frame != kInvalidUID && args.fittingKind != kPicturePositionAsItIs) {
        FrameFittingSettings reset;
        reset.referencePoint = 4;
        // A frame that keeps no fitting settings (a group) is placed into all the same.
        if (LayoutCmdUtils::SetFrameFittingSettings(UIDList(frame), reset) != kSuccess) ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    // Import.
    const ErrorCode imported = PlaceUtils::ImportIntoPlaceGun(db, args.file, switchA, switchB);
    if (imported != kSuccess) {
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return imported == kPlacePageMissingError ? kPlaceResultPDFPageMissing : kPlaceResultNotPlaceable;
    }

    UIDRef content;
    if (args.frame != kInvalidUID) {
        InterfacePtr<IGraphicFrameData> frameData(frame, IID_IGRAPHICFRAMEDATA);
        InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
        if (frameData && frameData->IsGraphicFrame() && frameData->GetTextContentUID() == kInvalidUID &&
            args.fittingKind != kPicturePositionAsItIs && hierarchy) {
            for (int32_t i = hierarchy->GetChildCount() - 1; i >= 0; --i) {
                const ErrorCode deleted = LayoutCmdUtils::DeleteItems(UIDList(db, {hierarchy->GetChildUID(i)}));
                if (deleted != kSuccess) {
                    // The old content stays; the error is answered as "not placed", never thrown.
                    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
                    return kPlaceResultNotPlaced;
                }
            }
        }
        if (PlaceUtils::PlaceLoadedItemIntoFrame(frame, &content) != kSuccess) return kPlaceResultDone;
    } else {
        if (args.parent == kInvalidUID || args.points.size() < 2) return kPlaceResultDone;
        if (PlaceUtils::PlaceLoadedItemAt(UIDRef(db, args.parent), args.points, &content) != kSuccess) return kPlaceResultDone;
    }
    if (!content.IsValid()) return kPlaceResultDone;
    const UIDRef holder = PlaceUtils::GetContentFrame(content);

    // Fitting: from the content's own size at the frame's origin.
    PlaceUtils::FitOperation operation;
    bool thenCentre = false;
    if (FittingOf(args.fittingKind, operation, thenCentre)) {
        if (PlaceUtils::SetContentMatrix(content, PMMatrix()) != kSuccess) return kPlaceResultDone;
        if (PlaceUtils::FitContent(operation, UIDList(content)) != kSuccess) return kPlaceResultDone;
        if (thenCentre && PlaceUtils::FitContent(PlaceUtils::FitOperation::kCenterContent, UIDList(content)) != kSuccess)
            return kPlaceResultDone;
    }
    // Alignment within the frame's box.
    if (args.hAlign != ContentAlignment::kNone || args.vAlign != ContentAlignment::kNone) {
        PMRect f, c;
        GetItemSpreadBounds(f, holder);
        GetItemSpreadBounds(c, content);
        const double w = c.right - c.left, h = c.bottom - c.top;
        auto place = [](ContentAlignment align, double now, double low, double high, double size) {
            switch (align) {
            case ContentAlignment::kStart: return low;
            case ContentAlignment::kCentre: return low + ((high - low) - size) * 0.5;
            case ContentAlignment::kEnd: return high - size;
            default: return now;
            }
        };
        const double left = place(args.hAlign, c.left, f.left, f.right, w);
        const double top = place(args.vAlign, c.top, f.top, f.bottom, h);
        SetItemSpreadBounds(content, {left, top, left + w, top + h});
    }
    restorer.Restore();
    // The saved clipping, now on the new content, and its path computed for the new picture.
    if (restorer.HasSavedClip()) {
        ReapplyClippingPath(db, content);
        restorer.ClipRestored();
    }
    if (args.refreshLink) UpdatePlacedItemLink(holder);
    InterfacePtr<IPlacedContent> placed(content, IID_IPLACEDCONTENT);
    if (placed && placed->GetRecord().kind == PlacedKind::kPDF)
        return placed->GetRecord().pageIndex + 1 == args.pdfPage ? kPlaceResultDone : kPlaceResultPDFPageMissing;
    return kPlaceResultDone;
}
