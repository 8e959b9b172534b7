// The optimized PostScript build's print of a job (Fennick): while its own print runs, the draw handler writes a
// comment marker before and after every item the host draws, the PostScript provider brackets the document and
// its pages with markers and makes the printer skip the pages that carry no output, and an image cache lets a
// picture placed identically many times go to the printer once and be run again from the printer's memory
// afterwards. The job loop that merges the records into the working copy page by page is the PDF build's page
// machine (PDFExportProvider.h), run from the print's page hook.
//
// Outside the build's own print (the user printing, the other builds) nothing here writes anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/doc/UIDRef.h"
#include "host/output/OutputHooks.h"

// What the cache remembers of one picture sent for caching: its link, its size, the content of its frame and
// the frame's geometry, and where on the page it was drawn (the cached drawing is run again at the same place, so
// a placement elsewhere on the page is not the same picture for the printer).
struct ImageCacheEntry {
    int32_t number = 0;
    std::string path;
    double width = 0;
    double height = 0;
    // The frame's content: class of its first child, the child's top and left relative to the frame, its four
    // transform values (horizontal scale, vertical scale, rotation, skew).
    int32_t contentClass = 0;
    double contentTop = 0;
    double contentLeft = 0;
    double contentTransform[4] = {};
    // The frame: its spread bounds (left, top, right, bottom), rotation, skew, graphic-attribute value.
    double frameBounds[4] = {};
    double frameRotation = 0;
    double frameSkew = 0;
    double frameGraphicValue = 0;
    // Where the picture's top-left corner lands on the printed page (device space of the print).
    double pageX = 0;
    double pageY = 0;
};

struct OptPSValues {
    uint8_t printInProgress = 0;  // the build's own print runs: gates the draw handler, the provider, the hooks
    uint8_t pageOutput = 0;       // the page being printed goes out (0: the printer skips it)
    uint8_t pageLeftOut = 0;      // the page carries flag 4: no item markers
    uint8_t endOfData = 0;        // a picture was just sent for caching; its end-of-data marker is due
    uint8_t imageCaching = 0;     // the run's image-caching option
    int32_t cacheCounter = 0;
    std::vector<ImageCacheEntry> cache;
    int32_t pagesSeen = 0;
    int32_t pagesOutput = 0;
    std::string tempPrintFile;    // where the print writes before the job file takes its name
    std::vector<uint8_t> runBuffer;  // the run buffer the settings may ask for
};

// The draw events as the build numbers them (the host's draw shape, begin shape, end shape and page events).
constexpr int32_t kOptPSDrawShapeEvent = 10518;
constexpr int32_t kOptPSBeginShapeEvent = 10519;
constexpr int32_t kOptPSEndShapeEvent = 10520;
constexpr int32_t kOptPSDrawEvent = 10524;

// The class name the markers carry for an item: the host's classes by the names printers know them by, placed
// content by its kind ("kImageItem", "kEPSItem", "kPlacedPDFItemBoss"); "UnknownItem" for anything else.
std::string GetItemClassName(const UIDRef& item);
// The same by class number, for the numbers printers know.
std::string GetItemClassNameByID(int32_t classID);
bool IsCacheableClassName(const std::string& name);
// True when the picture's link path, lower-cased, holds "markbird" (a bar-code picture: never cached).
bool IsBarcodeEPSLink(const std::string& linkPath);
// "%04u" with more digits when larger.
std::string FormatCacheNumber(int32_t number);
// The banners around the cache commands, and the placeholder EPS that stands for a cached picture.
std::string CacheBanner(const char* word);
std::string CachePlaceholderEPS(double width, double height);
// The stored caching procedure set (defines QVR:ProcDict with QVR:FlushImageCache, QVR:CacheAndExecImageForm and
// QVR:ExecImageCache).
std::string ImageCacheProcset();

// The draw handler: the text to pass through for the event, and whether the host must not draw the item.
// Nothing (and false) outside the build's print, for other events, on pages with flag 4 and for non-output drawing.
bool OptPSHandleDrawEvent(int32_t eventID, DrawEventData& data);
// The provider's text for an insertion point; empty outside the build's print.
std::string OptPSInsertionText(PSInsertPosition position, bool atEnd);
// The print's page hook: runs the job loop for the page and notes whether it goes out.
void OptPSPrintPage(int32_t pageNumber);
// The print's end: rolls the last merge back.
void OptPSPrintEnds();

void ClearImageCache();
// The cache lookup of a picture drawn at a place of the page: the entry's number, or 0 on a miss.
int32_t FindCachedImage(const UIDRef& picture, double pageX, double pageY, double* width, double* height);
// Adds the picture under the number: 0, or -1 when its frame or the frame's content cannot be read.
int16_t QVROptPSAddImageToCache(const UIDRef& picture, int32_t number, double pageX, double pageY);

// Prints the job's pages of the working copy to the file, with the records merged page by page. Answers the
// pages that went out (0 when the print failed).
int32_t PrintJobDocument(const std::vector<int32_t>& pagePlan, const std::string& outputFile, std::string* message);
// The end of a job file: the print file takes the job file's name, or goes when no page went out.
void FinishPrintJobFile();
// The build's part of the run set-up: the run buffer by the memory rule, the optimized PostScript settings.
void SetUpOptPSRun();
// The memory rule of the run buffer: the size to allocate for a request of n bytes with F bytes free (0: none).
size_t RunBufferSizeFor(size_t requested, uint64_t freeBytes);
