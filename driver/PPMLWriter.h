// The PPML 2.20 job file: an XML document in which each page of each merged page set (a DOCUMENT) is a list of
// marks, each placing an object file (EPS, PDF or an image) on the paper; objects that a job uses more than once
// are declared once as reusable objects and referenced by name.
//
// PPMLDocumentWriter writes one job's document from a snapshot of the settings, the run values and the job's
// tables into a byte sink. It writes well-formed UTF-8 XML whatever the names hold: attribute values and text
// are escaped (& < > "), the platform's single-byte texts arrive here already turned into UTF-8, and lines have
// no length limit. Skipped documents and pages are written inside XML comments; a comment is never opened inside
// another (a skipped page of a skipped document is already commented), and "--" never stands in commented text.
//
// Numbers are in points; 16.16 values are written as the host writes decimal numbers (no trailing zeros).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/bus/OutputDriverRequests.h"
#include "driver/PPMLByteSink.h"
#include "driver/PPMLTables.h"

// Where a job's objects go (int32, as the settings store the choice).
enum class PPMLElementData : int32_t {
    kExternal = 1,  // files beside the job file, named by it
    kInternal = 2,  // inside the job file, Base64
};
// The line end of the job file (int32, as the settings store the choice); another number ends lines in CR.
enum class PPMLLineEnd : int32_t {
    kCR = 1,
    kCRLF = 2,
    kLF = 3,
};

// The PPML settings the writer reads, as texts in UTF-8. Choices count from 1, as the settings store them.
struct PPMLJobSettings {
    std::string baseJobName;
    std::string presetName;
    // All, a specified count, subsets or adjusted automatically; the PDF modes and nothing (a stored value that is no
    // mode) have no text.
    std::optional<JobSplitMode> pageSetsMode = JobSplitMode::kAllInOneJob;
    int32_t pageSetsCount = 0;
    std::string paperName;
    int32_t paperWidth = 0;  // 16.16
    int32_t paperHeight = 0;
    std::string paperWidthText;
    std::string paperHeightText;
    int32_t bleed = 0;  // 16.16, all four sides
    std::string bleedText;
    bool createBooklets = false;
    bool downloadFonts = false;
    bool downloadPPD = false;
    bool includePassThruImages = false;
    bool saveBackupCopy = false;
    bool clipReusableObjects = false;
    bool printOptimization = false;
    bool enableOptimizer = false;
    bool createZipFile = false;
    bool xeikonPrivateInfo = false;
    PPMLElementData elementType = PPMLElementData::kExternal;
    std::string elementTypeText;
    int32_t elementFormat = 1;  // 2 PDF objects, else EPS objects
    std::string elementFormatText;
    int32_t elementOPI = 1;
    std::string elementOPIText;
    PPMLLineEnd lineFeedType = PPMLLineEnd::kCR;
    std::string lineFeedTypeText;
    int32_t destination = 1;    // 1 prompt for folder, 2 specified folder, 3 specified printer
    std::string destinationText;
    std::string printerName;
    std::string destinationFolder;
    int32_t imageObjectsDestination = 1;  // 1 keep with PPML, 2 a folder
    std::string imageObjectsDestinationText;
    std::string imageObjectsFolder;
};

// A collected font file: its name and where it lies.
struct PPMLFontFile {
    std::string name;
    std::string path;
};

// The run values of one job.
struct PPMLJobRunValues {
    std::string versionText;
    std::string jobFileName;         // the final name of the job file (its last path component)
    std::string sourceDocumentPath;  // the user's document: its path or its name (the last component counts)
    int32_t pageWidth = 0;           // 16.16, of the output document
    int32_t pageHeight = 0;
    int32_t firstRecord = 0;         // of the job
    int32_t nextFirstRecord = 0;     // the first record after the job
    int32_t jobsWritten = 0;
    int32_t jobCount = 0;
    int32_t documentCount = 0;       // page sets of the run
    int32_t pagesProcessed = 0;
    int32_t pagesSkipped = 0;
    std::string errorText;           // lines of a tab, the message and "\r"
    std::string warningText;
    std::vector<PPMLFontFile> fonts;
    std::string creationDate;        // the local date in the long format
    std::string creationTime;        // FormatClockTime
    int32_t freePhysicalMemory = -1; // for the copy of file data; -1: ask the system
};

// The line of "%%" and 53 spaces that the output time replaces once the file is written.
constexpr std::string_view kOutputTimeTitle = "%% Output Time";
constexpr size_t kOutputTimePlaceholderLength = 55;

// "12:05 PM": the hour on the 12-hour clock (12 for noon and midnight), two-digit minutes, AM before noon.
std::string FormatClockTime(int32_t hour, int32_t minute);
// The local date: choice 0 the short date, 1 the long date ("Saturday, December 19, 2026"), any other year and
// month.
std::string FormatLongDate(int32_t year, int32_t month, int32_t day, int32_t weekday, int32_t choice);
// The host's decimal text of a 16.16 value and of a real (no trailing zeros, "-" for negatives).
std::string FormatFixedPoints(int32_t value);
std::string FormatRealPoints(double value);
// The text from the last "." of the name to its end; empty without a dot.
std::string GetFileExtension(std::string_view name);
// The name of the occurrence of an object: the label's file name without a final ".eps", ".pdf" or ".ps".
std::string OccurrenceName(std::string_view labelPath);
// Attribute value and text escaping of XML: & < > " (the apostrophe is left as it is); malformed UTF-8 becomes
// U+FFFD and control characters other than tab, line feed and carriage return become "_".
std::string EscapeXML(std::string_view text);

class PPMLDocumentWriter {
public:
    PPMLDocumentWriter(ByteSink& sink, const PPMLJobSettings& settings, const PPMLJobRunValues& run,
                       const PPMLJobTables& tables);

    // The whole document, in order; the parts' statuses are OR-ed, 0 when every write succeeded. The parts stop
    // at the first failed write.
    int16_t WriteDocument();
    int16_t WritePPMLHeader();
    int16_t WriteSuppliedResources();
    int16_t WriteCommentBlock();
    int16_t WriteDialogSettingsComments();
    int16_t WriteReusableObjects();
    int16_t WritePPMLDocuments();
    int16_t WritePPMLFooter();

    // The offset of the output-time placeholder line, once written (0 before).
    uint64_t OutputTimeOffset() const { return fOutputTimeOffset; }
    const std::string& LineEnd() const { return fLineEnd; }
    // Marks written so far, for the progress.
    size_t MarksWritten() const { return fMarksWritten; }
    // Called after each mark with the marks written and their total.
    void SetProgress(std::function<void(size_t, size_t)> progress) { fProgress = std::move(progress); }
    // The alert of a copy of file data that ran out of memory (empty when none).
    const std::string& MemoryAlert() const { return fMemoryAlert; }

private:
    int16_t Line(std::string_view text);
    int16_t Open(std::string_view text);   // a start tag whose children are on lines of their own
    int16_t Close(std::string_view text);  // its end tag
    int16_t CommentLine(std::string_view text);
    int16_t CommentText(std::string_view label, const std::string& text, std::string_view more,
                        std::string_view none);
    int16_t WriteSource(const std::string& objectFile, bool ownFile, double width, double height);
    int16_t WriteView(const PPMLObjectEntry* entry);
    int16_t WriteFileData(const std::string& path);
    int16_t OpenDocument(const PPMLPageEntry& page);
    int16_t CloseDocument();
    int16_t OpenPage(const PPMLPageEntry& page);
    int16_t ClosePage();
    void ObjectDimensions(const PPMLObjectEntry* entry, double& width, double& height) const;

    CountingByteSink fSink;
    const PPMLJobSettings& fSettings;
    const PPMLJobRunValues& fRun;
    const PPMLJobTables& fTables;
    std::string fLineEnd;
    int32_t fLevel = 0;
    int16_t fStatus = 0;
    uint64_t fOutputTimeOffset = 0;
    size_t fMarksWritten = 0;
    // Open elements of the documents part, and the comments around them.
    bool fDocumentOpen = false;
    bool fDocumentCommented = false;
    bool fPageOpen = false;
    bool fPageCommented = false;
    std::string fLine;
    std::string fMemoryAlert;
    std::function<void(size_t, size_t)> fProgress;
};

// Copies the file's bytes into the sink, as they are or in Base64 (lines of 64 characters ended by "\r"), in
// chunks bounded by the free physical memory (a quarter of it for Base64, three quarters for the buffer, with a
// floor of 100,000 bytes). 0, the file error, or -108 when memory runs out (freePhysicalMemory -1: ask the system).
int16_t CopyFileDataToOutput(ByteSink& sink, const std::string& path, bool base64, int32_t freePhysicalMemory,
                             std::string* alert = nullptr);
// The buffer size for a chunk: 0 when no buffer can be had (the limit is three quarters of the free memory, and
// nothing below 100,000 bytes).
size_t DataBufferSize(size_t wanted, int32_t freePhysicalMemory);
