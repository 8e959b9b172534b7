/*
 * Prints a job to a PostScript file while weaving marker comments and an image cache into the
 * stream, then gives the file its final name. SetUpOptPSRun prepares the run, PrintJobDocument
 * prints one job, and FinishPrintJobFile closes it. During printing, OptPSPrintPage decides the
 * fate of a page, and OptPSInsertionText and OptPSHandleDrawEvent supply text according to that
 * decision; they share the optPS part of the driver state and do nothing unless printInProgress is
 * set. The cache has two halves that must agree on their numbers: entries here that recognise a
 * repeated picture, and streams in the printer's dictionary.
 */
#include "driver/OptPSPrint.h"

#include "driver/DriverBuild.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include "common/foundation/FileLayer.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "driver/DriverRequests.h"
#include "driver/DriverAlerts.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverProgressDialog.h"
#include "driver/DriverShell.h"
#include "driver/DriverState.h"
#include "driver/JobFiles.h"
#include "driver/OutputNames.h"
#include "driver/PDFExportProvider.h"
#include "host/base/CAlert.h"
#include "host/base/PMString.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/output/DocumentExport.h"
#include "host/output/place/IPlacedContent.h"
#include "host/output/place/PlaceUtils.h"

namespace {

OptPSValues& OPS() { return GetDriverState().optPS; }

constexpr double kMatchTolerance = 1e-8;
// A place on the printed page is compared in device units: the same picture at the same place lands on the same
// device coordinates to well within this.
constexpr double kPlaceTolerance = 1e-6;

constexpr size_t kRunBufferFloor = 100000;
constexpr int kFinishingMessage = 12;
constexpr int kRenameFailedMessage = 5;

struct ClassNameRow {
    int32_t id;
    const char* name;
};
// The class numbers printers know the classes by.
constexpr ClassNameRow kClassNames[] = {
    {551, "kFrameItemBoss"},   {610, "kInlineBoss"},           {611, "kMultiColumnItemBoss"},
    {1295, "kPageBoss"},       {5890, "kImageItem"},           {9473, "kPlacedPDFItemBoss"},
    {25089, "kSplineItemBoss"}, {26113, "kEPSItem"},           {45848, "kTOPFrameItemBoss"},
};

std::string LowerCase(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An empty answer means that the item is not placed content or has no path; FindCachedImage takes
// it as "cannot be cached".
std::string PictureLinkPath(const UIDRef& picture)
{
    InterfacePtr<IPlacedContent> placed(picture, IID_IPLACEDCONTENT);
    return placed ? placed->GetRecord().path : std::string();
}

// Horizontal scale, vertical scale, rotation and skew (degrees) of a matrix.
void TransformValues(const PMMatrix& m, double out[4])
{
    const double scaleX = std::hypot(m.a, m.b);
    const double det = m.a * m.d - m.b * m.c;
    out[0] = scaleX;
    // The determinant carries the sign, so a mirrored matrix gets a negative vertical scale. For a
    // = 0, b = 2, c = -3, d = 0 the horizontal scale is 2, the determinant 6, the vertical scale 6
    // / 2 = 3, the rotation 90 and the skew 0. The zero tests here and below avoid dividing by 0
    // for a collapsed matrix.
    out[1] = scaleX > 0 ? det / scaleX : 0;
    out[2] = std::atan2(m.b, m.a) * 180.0 / M_PI;
    out[3] = det != 0 ? std::atan((m.a * m.c + m.b * m.d) / det) * 180.0 / M_PI : 0;
}

// The zero defaults are themselves a valid description, the one given to frames whose content the
// output optimizer keeps.
struct FrameContent {
    int32_t contentClass = 0;
    double top = 0, left = 0;
    double transform[4] = {};
};

// The frame is the picture's parent in the hierarchy. The answer is an invalid reference when the
// picture has no hierarchy or no parent, so callers that need a frame must test it.
UIDRef FrameOf(const UIDRef& picture)
{
    InterfacePtr<IHierarchy> node(picture, IID_IHIERARCHY);
    if (!node || node->GetParentUID() == kInvalidUID) return UIDRef();
    return UIDRef(picture.GetDataBase(), node->GetParentUID());
}

// The description of the frame's content, read from the document: its first child's class, place relative to the
// frame and transform. False when the frame has no child.
bool DescribeFrameContent(const UIDRef& frame, FrameContent& out)
{
    // A frame whose content the output optimizer keeps as rectangles has the empty description.
    if (QueryOptimizerItemData(frame) == 0) {
        out = FrameContent{};
        return true;
    }
    // The main merge plug-in's record of the picture it placed in the frame, when it keeps one.
    int32_t placedClass = 0;
    PMRect placedBounds;
    double placedTransform[4] = {};
    // This record is preferred to the document's own hierarchy. Both sides of a comparison go
    // through this function, so an entry and a later picture are described by the same rules.
    if (GetPlacedFrameContent(frame, &placedClass, &placedBounds, placedTransform) == 0) {
        out.contentClass = placedClass;
        out.top = placedBounds.top;
        out.left = placedBounds.left;
        std::copy(std::begin(placedTransform), std::end(placedTransform), out.transform);
        return true;
    }
    InterfacePtr<IHierarchy> node(frame, IID_IHIERARCHY);
    if (!node || node->GetChildCount() == 0) return false;
    const UIDRef child(frame.GetDataBase(), node->GetChildUID(0));
    out.contentClass = static_cast<int32_t>(frame.GetDataBase()->GetClass(child.GetUID()).Get());
    const PMRect childBounds = TransformUtils::GetSpreadBounds(child);
    const PMRect frameBounds = TransformUtils::GetSpreadBounds(frame);
    // Measured from the frame's corner, so moving frame and content together changes nothing: a
    // child at left 110 in a frame at left 100 gives 10, and still 10 when both move by 50.
    out.top = childBounds.top - frameBounds.top;
    out.left = childBounds.left - frameBounds.left;
    TransformValues(TransformUtils::InnerToParentMatrix(child), out.transform);
    return true;
}

// The readable flag tells a frame without graphic attributes from one whose tint really is 0, as
// the value is 0 in both cases.
double FrameGraphicValue(const UIDRef& frame, bool* readable)
{
    InterfacePtr<IGraphicAttributes> graphic(frame, IID_IGRAPHICATTRIBUTES);
    if (readable) *readable = graphic != nullptr;
    return graphic ? graphic->GetFillTint() : 0;
}

bool Near(double a, double b, double tolerance = kMatchTolerance) { return std::fabs(a - b) < tolerance; }

bool MatchFrameContent(const UIDRef& picture, const ImageCacheEntry& entry)
{
    FrameContent now;
    if (!DescribeFrameContent(FrameOf(picture), now)) return false;
    if (now.contentClass != entry.contentClass || !Near(now.top, entry.contentTop) ||
        !Near(now.left, entry.contentLeft))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!Near(now.transform[i], entry.contentTransform[i])) return false;
    return true;
}

// Compares the frame's size, rotation, skew and tint but not its position, which FindCachedImage
// has already compared on the printed page. The entry's bounds are stored as left, top, right,
// bottom, so [3] - [1] is the height and [2] - [0] the width.
bool MatchFrameGeometry(const UIDRef& picture, const ImageCacheEntry& entry)
{
    const UIDRef frame = FrameOf(picture);
    if (!frame.IsValid()) return false;
    double values[4];
    TransformValues(TransformUtils::InnerToSpreadMatrix(frame), values);
    const PMRect bounds = TransformUtils::GetSpreadBounds(frame);
    bool readable = false;
    const double graphic = FrameGraphicValue(frame, &readable);
    return readable && Near(values[2], entry.frameRotation) && Near(values[3], entry.frameSkew) &&
           Near(bounds.Height(), entry.frameBounds[3] - entry.frameBounds[1]) &&
           Near(bounds.Width(), entry.frameBounds[2] - entry.frameBounds[0]) && Near(graphic, entry.frameGraphicValue);
}

// Writes the cache text that goes before a picture. On a discarded page it just vetoes the
// drawing; for a picture already in the cache it writes a call by number with a placeholder and
// vetoes; for a new one it writes the capture call and lets the host draw, so that the picture's
// own PostScript follows and is captured.
std::string BeginShapeText(DrawEventData& data, const std::string& className, bool& veto)
{
    OptPSValues& ops = OPS();
    std::string text;
    if (!ops.imageCaching || !IsCacheableClassName(className) || IsBarcodeEPSLink(PictureLinkPath(data.item)))
        return text;
    text += CacheBanner("QVR_CACHE_START");
    if (!ops.pageOutput) {
        // The printer discards the page: the picture need not be drawn at all.
        veto = true;
    } else {
        const PMRect bounds = TransformUtils::GetSpreadBounds(data.item);
        double x = bounds.left, y = bounds.top;
        // Converts x and y in place to device units, the units in which the cache compares places.
        // The same context-dependent values must go to both the search and the addition below, or
        // a repeat would not be recognised.
        if (data.context) cairo_user_to_device(data.context, &x, &y);
        double width = 0, height = 0;
        if (const int32_t number = FindCachedImage(data.item, x, y, &width, &height); number > 0) {
            // The picture is not drawn again, so its end event must not write an end-of-data
            // marker.
            ops.endOfData = 0;
            text += FormatCacheNumber(number) + " QVR:ExecImageCache\n";
            text += CachePlaceholderEPS(width, height);
            veto = true;
        } else {
            // Raised before use, so the first number is 1 and 0 stays free to mean "not found".
            // When the addition below fails, the picture still prints through its capture call; it
            // is just not found for later placements.
            ++ops.cacheCounter;
            (void)QVROptPSAddImageToCache(data.item, ops.cacheCounter, x, y);
            // Tells the end event to write the marker that closes the capture. Without it the
            // printer would go on reading what follows as part of the picture.
            ops.endOfData = 1;
            text += FormatCacheNumber(ops.cacheCounter) + " QVR:CacheAndExecImageForm\n";
        }
    }
    text += CacheBanner("QVR_CACHE_END");
    return text;
}

// The core's item filter: with a list of items to draw, an item of its document outside the list is not drawn.
bool OutsideItemList(const UIDRef& item)
{
    const UIDList& items = GetDriverState().printHooks.exportItemList;
    // An empty list means no filter, and a list for another document says nothing about this item;
    // UIDs can be compared only within one database.
    if (items.IsEmpty() || items.GetDataBase() != item.GetDataBase()) return false;
    for (int32_t i = 0; i < items.Length(); ++i)
        if (items[i] == item.GetUID()) return false;
    return true;
}

// Six significant digits without trailing zeros: 612.25 stays "612.25", while 1234.567 becomes
// "1234.57".
std::string FormatReal(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

std::string GetItemClassNameByID(int32_t classID)
{
    for (const ClassNameRow& row : kClassNames)
        if (row.id == classID) return row.name;
    return "UnknownItem";
}

std::string GetItemClassName(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    if (!db) return "UnknownItem";
    const ClassID classID = db->GetClass(item.GetUID());
    // One class serves every kind of placed content, so the kind in its record picks the name. The
    // choice matters beyond the marker text, because IsCacheableClassName decides from this name
    // whether the picture is cached.
    if (classID == kPlacedContentBoss) {
        InterfacePtr<IPlacedContent> placed(item, IID_IPLACEDCONTENT);
        switch (placed ? placed->GetRecord().kind : PlacedKind::kNone) {
        case PlacedKind::kPNG:
        case PlacedKind::kJPEG:
        case PlacedKind::kTIFF: return "kImageItem";
        case PlacedKind::kEPS: return "kEPSItem";
        case PlacedKind::kPDF:
        case PlacedKind::kDocument: return "kPlacedPDFItemBoss";
        default: return "UnknownItem";
        }
    }
    if (classID == kSplineItemBoss) return "kSplineItemBoss";
    if (classID == kPageBoss) return "kPageBoss";
    if (classID == kFrameItemBoss) return "kFrameItemBoss";
    if (classID == kMultiColumnItemBoss) return "kMultiColumnItemBoss";
    return GetItemClassNameByID(static_cast<int32_t>(classID.Get()));
}

bool IsCacheableClassName(const std::string& name)
{
    const std::string lower = LowerCase(name);
    return lower == "kepsitem" || lower == "kimageitem" || lower == "kplacedpdfitemboss";
}

// Matches the word anywhere in the path, folders included, and in any letter case; a matching
// picture is kept out of the cache by BeginShapeText.
bool IsBarcodeEPSLink(const std::string& linkPath) { return LowerCase(linkPath).find("markbird") != std::string::npos; }

// Pads to four digits but does not cut: 7 gives "0007" and 12345 gives "12345". PostScript reads
// 0007 as the integer 7, so the padding does not change the dictionary key.
std::string FormatCacheNumber(int32_t number)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04u", static_cast<unsigned>(number));
    return text;
}

std::string CacheBanner(const char* word)
{
    const std::string line = "%% " + std::string(68, '-') + "\n";
    return line + "%% " + word + "\n" + line;
}

// An empty picture of the right size. Its closing %%EndDocument line is what QVR:ExecImageCache
// reads up to, so that line must stay.
std::string CachePlaceholderEPS(double width, double height)
{
    return "%%BeginDocument\n%!PS-Adobe-3.0 EPSF-3.0\n%%Title: QVR Image Cache\n%%BoundingBox: 0 0 " +
           FormatReal(width) + " " + FormatReal(height) +
           "\n%%DocumentProcessColors: Cyan Magenta Yellow Black\n%%DocumentData: Clean7Bit\n"
           "%%MarksAllSeparations: true\n%%EndComments\n0 0 moveto\n%%EOF\n%%EndDocument\n";
}

// QVR:CacheAndExecImageForm finds the number on the stack, puts the new stream under it in
// QVR:Cache and runs the copy left on the stack. QVR:ExecImageCache looks the number up, rewinds
// the stream and runs it; an unknown number is popped and draws nothing. The "^0" is a place mark
// that OptPSInsertionText takes out before the text is used.
std::string ImageCacheProcset()
{
    // A cached picture is the stream up to its end-of-data marker, kept as a reusable stream under its number
    // and run again (from its start) for every later placement; the placeholder that follows a later placement
    // is read past. The procedures hold their own copies of the markers, so that the text they are searched in
    // never holds them early.
    return "%% " + std::string(68, '-') +
           "\n%% QVR_CACHE_START (%%QVREndDocumentProlog)\n%% " + std::string(68, '-') +
           "\n/QVR:ProcDict 8 dict def\n"
           "QVR:ProcDict begin\n"
           "/QVR:Cache 64 dict def\n"
           "/QVR:FlushImageCache { QVR:ProcDict /QVR:Cache 64 dict put } bind def\n"
           "end\n"
           "/QVR:CacheAndExecImageForm {\n"
           "  currentfile 0 (%%_QVR_ENDOFDATA_) /SubFileDecode filter /ReusableStreamDecode filter\n"
           "  exch 1 index QVR:ProcDict /QVR:Cache get 3 1 roll put\n"
           "  cvx exec\n"
           "} bind def\n"
           "/QVR:ExecImageCache {\n"
           "  currentfile 0 (%%EndDocument) /SubFileDecode filter flushfile\n"
           "  QVR:ProcDict /QVR:Cache get exch 2 copy known\n"
           "  { get dup 0 setfileposition cvx exec } { pop pop } ifelse\n"
           "} bind def\n"
           "^0"
           "%% " + std::string(68, '-') + "\n%% QVR_CACHE_END (%%QVREndDocumentProlog)\n%% " +
           std::string(68, '-') + "\n";
}

// The answer true vetoes the host's own handling of the event; false lets it go on. The text is
// written before returning, so a call to a cached picture stands in the stream where the drawing
// would have been.
bool OptPSHandleDrawEvent(int32_t eventID, DrawEventData& data)
{
    OptPSValues& ops = OPS();
    if (!ops.printInProgress) return false;
    const char* word = nullptr;
    switch (eventID) {
    case kOptPSDrawShapeEvent: word = "%%QVRDrawShapeMessage"; break;
    case kOptPSBeginShapeEvent: word = "%%QVRBeginShapeMessage"; break;
    case kOptPSEndShapeEvent: word = "%%QVREndShapeMessage"; break;
    case kOptPSDrawEvent: word = "%%QVRDrawMessage"; break;
    default: return false;
    }
    // A page left out gets no markers, and neither does a drawing pass that is not for output.
    // Without a port or a database there is nowhere to write or no class to look up.
    if (ops.pageLeftOut || (data.flags & kDrawFlagOutput) == 0 || !data.port || !data.item.GetDataBase()) return false;
    const std::string className = GetItemClassName(data.item);
    std::string text = std::string(word) + " " + className + "\n";
    bool veto = false;
    if (eventID == kOptPSBeginShapeEvent) {
        text += BeginShapeText(data, className, veto);
    } else if (eventID == kOptPSEndShapeEvent) {
        // Acts only on the flag set by the begin event of a newly captured picture, and clears it
        // so that one capture gets one marker.
        if (ops.imageCaching && IsCacheableClassName(className) && ops.endOfData) {
            ops.endOfData = 0;
            text += CacheBanner("QVR_CACHE_START") + "%%_QVR_ENDOFDATA_\n" + CacheBanner("QVR_CACHE_END");
        }
    } else if (eventID == kOptPSDrawShapeEvent) {
        veto = OutsideItemList(data.item);
    }
    // The markers are ASCII: the platform encoding takes them as they are.
    data.port->PassThrough(text);
    return veto;
}

std::string OptPSInsertionText(PSInsertPosition position, bool atEnd)
{
    OptPSValues& ops = OPS();
    if (!ops.printInProgress) return std::string();
    switch (position) {
    case PSInsertPosition::kDocumentHeader: return "%%QVRDocumentHeader";
    case PSInsertPosition::kProlog:
        if (!atEnd) return "%%QVRBeginDocumentProlog\n";
        if (ops.imageCaching) {
            // The procset defines an empty dictionary in the printer, so the entries and numbers
            // here must start over with it. An entry kept from an earlier job would call a number
            // this output never defined.
            ClearImageCache();
            std::string procset = ImageCacheProcset();
            procset.replace(procset.find("^0"), 2, "");
            return "%%QVREndDocumentProlog\n" + procset;
        }
        return "%%QVREndDocumentProlog\n";
    case PSInsertPosition::kSetup: return atEnd ? "%%QVREndDocumentSetup" : "%%QVRBeginDocumentSetup";
    case PSInsertPosition::kTrailer:
        if (atEnd) return std::string();
        // The leading marker ends the skip of a discarded last page, which has no later page setup
        // to end it. The cache is flushed after that, or the flush itself would be skipped.
        return ops.imageCaching ? "%%QVR_END_SKIP_PAGE\n" + CacheBanner("QVR_CACHE_START") +
                                      "QVR:ProcDict begin QVR:FlushImageCache end\n" + CacheBanner("QVR_CACHE_END")
                                : "%%QVR_END_SKIP_PAGE\n";
    case PSInsertPosition::kPageSetup:
        if (atEnd) return std::string();
        // The first marker ends the skip of the page before, if there was one. For a discarded
        // page the second line then makes the printer read and drop everything up to the next such
        // marker, so pageOutput must be settled by OptPSPrintPage before this text is asked for.
        return ops.pageOutput ? "%%QVR_END_SKIP_PAGE\n"
                              : "%%QVR_END_SKIP_PAGE\ncurrentfile 1 (%%QVR_END_SKIP_PAGE) /SubFileDecode filter flushfile\n";
    case PSInsertPosition::kPageContentBegin: return "%%QVRBeginPageContent";
    case PSInsertPosition::kPageContentEnd: return "%%QVREndPageContent";
    case PSInsertPosition::kPageTrailer: return atEnd ? "%%QVRBeginPageTrailer" : "%%QVREndPageTrailer";
    }
    return std::string();
}

// Entries and counter are reset together, so the next picture gets number 1 again.
void ClearImageCache()
{
    OptPSValues& ops = OPS();
    ops.cache.clear();
    ops.cacheCounter = 0;
}

// Answers the number of the first entry that agrees in path, page position, content and frame, or
// 0. The path and position tests come first because they need no document lookups. Width and
// height are set only on a match, so callers must not use them after a 0.
int32_t FindCachedImage(const UIDRef& picture, double pageX, double pageY, double* width, double* height)
{
    const std::string path = PictureLinkPath(picture);
    if (path.empty()) return 0;
    for (const ImageCacheEntry& entry : OPS().cache) {
        if (entry.path != path || !Near(entry.pageX, pageX, kPlaceTolerance) ||
            !Near(entry.pageY, pageY, kPlaceTolerance))
            continue;
        if (!MatchFrameContent(picture, entry) || !MatchFrameGeometry(picture, entry)) continue;
        if (width) *width = entry.width;
        if (height) *height = entry.height;
        return entry.number;
    }
    return 0;
}

// Records what FindCachedImage later compares. The entry joins the cache as the last step, so an
// answer of -1, for a picture without a frame or a frame without content, leaves the cache
// unchanged.
int16_t QVROptPSAddImageToCache(const UIDRef& picture, int32_t number, double pageX, double pageY)
{
    ImageCacheEntry entry;
    entry.number = number;
    entry.path = PictureLinkPath(picture);
    if (entry.path.empty())
    {
        uint8_t alert[256];
        (void)CStringToPString(alert, "QVROptPSAddImageToCache: could not get file path for picture");
        ShowAlertAndLog(alert, kAlertOK);
    }
    const PMRect bounds = TransformUtils::GetSpreadBounds(picture);
    entry.width = bounds.Width();
    entry.height = bounds.Height();
    const UIDRef frame = FrameOf(picture);
    if (!frame.IsValid()) return -1;
    const PMRect frameBounds = TransformUtils::GetSpreadBounds(frame);
    entry.frameBounds[0] = frameBounds.left;
    entry.frameBounds[1] = frameBounds.top;
    entry.frameBounds[2] = frameBounds.right;
    entry.frameBounds[3] = frameBounds.bottom;
    double values[4];
    TransformValues(TransformUtils::InnerToSpreadMatrix(frame), values);
    entry.frameRotation = values[2];
    entry.frameSkew = values[3];
    bool readable = false;
    const double graphic = FrameGraphicValue(frame, &readable);
    if (readable) entry.frameGraphicValue = graphic;
    FrameContent content;
    if (!DescribeFrameContent(frame, content)) return -1;
    entry.contentClass = content.contentClass;
    entry.contentTop = content.top;
    entry.contentLeft = content.left;
    std::copy(std::begin(content.transform), std::end(content.transform), entry.contentTransform);
    entry.pageX = pageX;
    entry.pageY = pageY;
    OPS().cache.push_back(std::move(entry));
    return 0;
}

void OptPSPrintPage(int32_t /*pageNumber*/)
{
    OptPSValues& ops = OPS();
    if (!ops.printInProgress) return;
    PDFJobExportValues& values = GetDriverState().pdfExport;
    ++ops.pagesSeen;
    // The flags are cleared before the page machine is stepped, because they are read back
    // afterwards as its verdict; a value left from the page before would be taken for this one's.
    ops.pageOutput = 0;
    ops.pageLeftOut = 0;
    ++values.exportedPageCount;
    values.pagePrinted = 0;
    GetDriverState().run.pageLeftOut = 0;
    StepPageExportMachine();
    // A page counts as output only when the machine reports exactly 1. This value selects the page
    // setup text and whether pictures are drawn or vetoed.
    ops.pageOutput = values.pagePrinted == 1 ? 1 : 0;
    ops.pageLeftOut = GetDriverState().run.pageLeftOut;
    if (ops.pageOutput) ++ops.pagesOutput;
}

void OptPSPrintEnds()
{
    if (!OPS().printInProgress) return;
    EndPageMachineJob();
}

// Answers the number of pages that went out, or -1 with the reason in message, which may be null.
// An answer of 0 is a success without output, which FinishPrintJobFile handles by removing the
// printed file.
int32_t PrintJobDocument(const std::vector<int32_t>& pagePlan, const std::string& outputFile, std::string* message)
{
    DriverState& state = GetDriverState();
    PDFJobExportValues& values = state.pdfExport;
    OptPSValues& ops = state.optPS;
    StartPageMachineJob(static_cast<int32_t>(pagePlan.size()));
    // Points at the caller's list without copying it, so the pointer is valid only during this
    // call and is set back to null before returning.
    values.exportPageList = &pagePlan;
    values.exportOutputFile = IDFile(outputFile);
    values.exportActive = 1;
    // Opens the hooks. The counters and the capture flag below must be reset before printing
    // starts, as the hooks change them while it runs.
    ops.printInProgress = 1;
    ops.pagesSeen = ops.pagesOutput = 0;
    ops.endOfData = 0;
    ops.imageCaching = GetDriverPrefs().general.insertCachingProcSet != 0 ? 1 : 0;

    PrintJobData job;
    job.outputPath = outputFile;
    job.pageList = pagePlan;
    ExportReport report;
    // An empty plan counts as a failure without calling the host, which is why the message for it
    // is chosen separately below.
    const ErrorCode result = pagePlan.empty() ? kFailure : PrintToPostScript(values.run.document, job, {}, &report);
    const int32_t pages = ops.pagesOutput;
    // Closed on success and failure alike, so later drawing outside a job gets no markers. The
    // count pagesOutput is left standing because FinishPrintJobFile still reads it.
    ops.printInProgress = 0;
    ops.pageOutput = ops.pageLeftOut = ops.endOfData = 0;
    values.exportActive = 0;
    values.exportPageList = nullptr;
    values.lastExhaustedPageOut = 1;
    if (result != kSuccess) {
        if (message) *message = pagePlan.empty() ? "the job has no pages to print" : report.message;
        return -1;
    }
    return pages;
}

// Must follow PrintJobDocument, whose page count decides whether there is a file to deliver.
// Reporting the job as done, freeing the name buffers and moving on to the next job happen whether
// or not a file was delivered.
void FinishPrintJobFile()
{
    DriverState& state = GetDriverState();
    JobFileValues& files = state.jobFiles;
    OutputRun& run = state.run;
    BuildJobOutputPath(&files.finalFile);
    const std::string finalPath = files.finalFile ? files.finalFile : "";
    const std::string printed = files.jobFile ? files.jobFile : "";
    uint8_t text[256];
    GetDriverMessage(text, kFinishingMessage);
    // Keeps the part after the last slash: "/out/a.ps" gives "a.ps". Without a slash rfind answers
    // npos, which wraps to 0 when 1 is added, so the whole path is kept.
    const std::string name = finalPath.substr(finalPath.rfind('/') + 1);
    AppendCStringToPString(text, name.c_str());
    UpdateProgressDialogPString(1, text, 0, 10, run.showMainProgress, 0, &run.cancelFlag, 0);
    std::error_code error;
    if (!finalPath.empty()) std::filesystem::remove(finalPath, error);
    if (state.optPS.pagesOutput <= 0) {
        // No page of the job went out: the job has no file.
        if (!printed.empty()) std::filesystem::remove(printed, error);
    } else if (!printed.empty() && !finalPath.empty()) {
        std::filesystem::rename(printed, finalPath, error);
        // After a failed rename the printed file stays under its working name and is neither
        // listed nor counted as written.
        if (error) {
            uint8_t alert[256];
            GetDriverMessage(alert, kRenameFailedMessage);
            ShowAlertAndLog(alert, kAlertOK);
        } else {
            uint8_t line[256];
            (void)CStringToPString(line, finalPath.c_str());
            AddToFilesList(files.filesList, line);
            ++files.filesWritten;
        }
    }
    (void)NotifyJobDone(run.request.document);
    UpdateProgressDialogPString(1, nullptr, -1, 0, run.showMainProgress, 0, &run.cancelFlag, 0);
    (void)FreeBlockAndClear(&files.finalFile);
    (void)FreeBlockAndClear(&files.controlBoxFileName);
    // The next job begins at the run's current record, and its number goes up even when this job
    // left no file.
    files.jobFirstRecord = run.firstRecord;
    ++run.jobNumber;
}

// Lets the buffer take at most three quarters of the free memory, and answers 0 when less than the
// floor would be used or left. With 2,000,000 bytes free, a request for 1,000,000 is granted whole
// and one for 3,000,000 is cut to 1,500,000. Below 400,000 free bytes the quarter falls under the
// floor and the answer is 0.
size_t RunBufferSizeFor(size_t requested, uint64_t freeBytes)
{
    constexpr uint64_t kFloor = kRunBufferFloor;
    const uint64_t quarter = freeBytes / 4;
    const uint64_t usable = freeBytes - quarter;
    if (usable < kFloor || quarter < kFloor) return 0;
    uint64_t size = std::min<uint64_t>(requested, usable);
    if (size < kFloor) return 0;
    // What remains free after the buffer must stay at least the floor.
    if (freeBytes - size < kFloor) return 0;
    return static_cast<size_t>(size);
}

void SetUpOptPSRun()
{
    OptPSValues& ops = OPS();
    OutputRun& run = GetDriverState().run;
    const DriverGeneralSettings& general = GetDriverPrefs().general;
    // Swapping with an empty vector gives the old memory back, which clear() would not promise. It
    // has to happen before free memory is measured, and the loop below relies on the buffer being
    // empty.
    std::vector<uint8_t>().swap(ops.runBuffer);
    // The settings' run-buffer size (the field after the optimizer choice).
    const int32_t requested = general.reserved84.Get();
    // A request of 0 or less means no buffer. A negative memory figure is raised to 0 before the
    // unsigned conversion, which would otherwise turn it into a huge amount.
    if (requested > 0) {
        size_t size = RunBufferSizeFor(static_cast<size_t>(requested),
                                       static_cast<uint64_t>(std::max(GetAvailablePhysicalMemory(), 0)));
        // A failed allocation is tried again with half the size while that stays above the floor.
        while (size >= kRunBufferFloor && ops.runBuffer.empty()) {
            try {
                ops.runBuffer.resize(size);
            } catch (const std::bad_alloc&) {
                // From 300,000 the next tries are 150,000 and then 75,000, which is under the
                // floor and ends the loop with no buffer.
                size /= 2;
            }
        }
        // Measured again because the first figure was only an estimate; a buffer that leaves the
        // system too little memory is given up, and the run goes on without one.
        if (!ops.runBuffer.empty() && GetAvailablePhysicalMemory() < static_cast<int32_t>(kRunBufferFloor))
            std::vector<uint8_t>().swap(ops.runBuffer);
    }
    ops.imageCaching = general.insertCachingProcSet != 0 ? 1 : 0;
    // The setting is inverted: a non-zero option hides the main progress that the calls in
    // FinishPrintJobFile pass along.
    run.showMainProgress = general.optPSOption2 != 0 ? 0 : 1;
}
