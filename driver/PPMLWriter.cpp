/*
 * Writes one job of a PPML run to a byte sink as XML, reading the page, mark and object tables
 * without changing them. WriteDocument runs header, reusable objects, documents and footer in that
 * order. An object with more than one occurrence is defined once ahead of the documents and its
 * marks refer to it by name; other objects are written inside their mark. Markup passes through
 * Line, which applies indentation and line end and keeps the first error, while file contents go
 * to the sink through CopyFileDataToOutput. The free functions format numbers, dates and names.
 */
#include "driver/PPMLWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "common/bus/OutputDriverRequests.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "driver/OutputNames.h"
#include "host/base/FileSystem.h"
#include "host/base/ValidUTF8.h"

namespace {

constexpr const char* kDoctypeLine =
    "<!DOCTYPE PPML PUBLIC \"-//PODi//DTD PPML 2.20//EN\" \"http://www.podi.org/ppml/ppml220.dtd\">";
constexpr const char* kMakerAddress = "https://www.talvern.example";
constexpr const char* kRuleLine = "%%---------------------------------------------------------------------";
constexpr int kReportLineLimit = 50;
constexpr double kRightAngleTolerance = 1e-8;
constexpr size_t kMinimumBuffer = 100000;
// The copy reads at most this much at a time, whatever memory allows: a larger buffer makes the copy no faster.
constexpr size_t kLargestReadBuffer = size_t{1} << 20;

// Adding a half before floor rounds to the nearest step, with halves going up for negative values
// too: 1.5 points give 98304. The result has to fit 32 bits, so the length must stay below 32768
// points.
int32_t RoundToFixed(double points) { return static_cast<int32_t>(std::floor(points * 65536.0 + 0.5)); }
double FixedToReal(int32_t fixed) { return fixed / 65536.0; }

bool NearAngle(double rotation, double angle) { return std::fabs(rotation - angle) < kRightAngleTolerance; }
bool IsQuarterTurn(double rotation) { return NearAngle(rotation, 90) || NearAngle(rotation, 270); }

std::string LastPathComponent(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// SanitizeFileName over a text of any length: it works byte by byte, so pieces of 255 bytes give the same result.
void SanitizeFileNameText(std::string& text)
{
    for (size_t start = 0; start < text.size(); start += kPStringMaxLength) {
        const size_t length = std::min<size_t>(kPStringMaxLength, text.size() - start);
        uint8_t piece[kPStringBufferSize];
        piece[0] = static_cast<uint8_t>(length);
        std::memcpy(piece + 1, text.data() + start, length);
        SanitizeFileName(piece);
        std::memcpy(text.data() + start, piece + 1, length);
    }
}

std::string YesNo(bool on) { return on ? "Yes" : "No"; }

// "^0" to "^9" replaced by the arguments (escaped by the caller where they are markup); no length limit.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    // The arguments may be views of temporary strings, which live until the caller's full
    // expression ends. Inserted text is not scanned again, so a "^1" inside a job name stays as it
    // is.
    std::string out;
    out.reserve(pattern.size() + 64);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '^' && i + 1 < pattern.size() && pattern[i + 1] >= '0' && pattern[i + 1] <= '9') {
            const size_t n = static_cast<size_t>(pattern[i + 1] - '0');
            if (n < arguments.size()) out.append(*(arguments.begin() + n));
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

// In commented text "--" is not allowed: a hyphen that follows a hyphen gets a space before it.
std::string WithoutDoubleHyphens(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Looking at the output and not at the input handles longer runs: "---" becomes "- - -".
        if (c == '-' && !out.empty() && out.back() == '-') out.push_back(' ');
        out.push_back(c);
    }
    return out;
}

const char* SourceFormat(const std::string& fileName, bool pdfObjects)
{
    // With PDF objects the file name is not looked at. Otherwise the first row with a pattern in
    // the name decides, and a name that matches none, such as one without an extension, counts as
    // PostScript.
    if (pdfObjects) return "application/pdf";
    struct Format {
        std::array<const char*, 4> patterns;
        const char* format;
    };
    static const Format kFormats[] = {
        {{".eps", ".EPS", nullptr, nullptr}, "application/postscript"},
        {{".pdf", ".PDF", nullptr, nullptr}, "application/pdf"},
        {{".jpg", ".JPG", ".jpeg", ".JPEG"}, "image/jpeg"},
        {{".tif", ".TIF", ".tiff", ".TIFF"}, "image/tif"},
        {{".png", ".PNG", nullptr, nullptr}, "image/png"},
    };
    for (const Format& format : kFormats) {
        for (const char* pattern : format.patterns) {
            if (pattern && fileName.find(pattern) != std::string::npos) return format.format;
        }
    }
    return "application/postscript";
}

}  // namespace

std::string FormatClockTime(int32_t hour, int32_t minute)
{
    // Hour 0 gives 12 AM, hour 12 gives 12 PM, and 13:05 becomes "1:05 PM".
    const int32_t twelve = hour % 12 == 0 ? 12 : hour % 12;
    std::string text = std::to_string(twelve) + ":";
    if (minute < 10) text += '0';
    text += std::to_string(minute);
    text += hour < 12 ? " AM" : " PM";
    return text;
}

std::string FormatLongDate(int32_t year, int32_t month, int32_t day, int32_t weekday, int32_t choice)
{
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    static const char* const kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    // Months count from 1 and weekdays from 0 for Sunday; a number outside its range gives an
    // empty name instead of a read past the table.
    const char* monthName = month >= 1 && month <= 12 ? kMonths[month - 1] : "";
    if (choice == 0) return std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
    if (choice == 1) {
        const char* weekdayName = weekday >= 0 && weekday <= 6 ? kWeekdays[weekday] : "";
        return std::string(weekdayName) + ", " + monthName + " " + std::to_string(day) + ", " + std::to_string(year);
    }
    return std::string(monthName) + " " + std::to_string(year);
}

std::string FormatRealPoints(double value)
{
    if (value == 0) return "0";  // also for -0
    char buffer[64];
    // The fixed format without a precision writes the fewest digits that read back as the same
    // value, never an exponent and with a point in any locale: 1.5 gives "1.5" and 612 gives
    // "612".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

std::string FormatFixedPoints(int32_t value) { return FormatRealPoints(FixedToReal(value)); }

std::string GetFileExtension(std::string_view name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string OccurrenceName(std::string_view labelPath)
{
    std::string name = LastPathComponent(labelPath);
    // One ending is removed, and only in lower case: "Logo.eps.pdf" gives "Logo.eps". The
    // definition of a reusable object and the marks that refer to it both take their name from
    // here, so they agree.
    for (const std::string_view suffix : {std::string_view(".eps"), std::string_view(".pdf"), std::string_view(".ps")}) {
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            name.resize(name.size() - suffix.size());
            break;
        }
    }
    return name;
}

std::string EscapeXML(std::string_view text)
{
    // Names come from files and documents: malformed UTF-8 becomes U+FFFD and the control characters that XML
    // does not allow become "_", so that the job file stays well-formed whatever they hold.
    const std::string valid = ToValidUTF8(text);
    std::string out;
    out.reserve(valid.size());
    for (const char c : valid) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // The cast matters: where char is signed, the bytes of UTF-8 characters above ASCII
            // are negative and would turn into "_".
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                out.push_back('_');
            } else {
                out.push_back(c);
            }
        }
    }
    return out;
}

size_t DataBufferSize(size_t wanted, int32_t freePhysicalMemory)
{
    const size_t free = freePhysicalMemory > 0 ? static_cast<size_t>(freePhysicalMemory) : 0;
    // Less than 400,000 bytes free gives 0, which the copy reports as out of memory.
    if (free / 4 < kMinimumBuffer) return 0;
    // A quarter of the free memory is left alone: with 1,000,000 bytes free, a wish for 900,000
    // gives 750,000 and one for 500,000 is met in full.
    const size_t limit = free - free / 4;
    if (wanted > limit) return limit < kMinimumBuffer ? 0 : limit;
    return wanted;
}

int16_t CopyFileDataToOutput(ByteSink& sink, const std::string& path, bool base64, int32_t freePhysicalMemory,
                             std::string* alert)
{
    FileSystem& files = GetFileSystem();
    const int descriptor = files.Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (descriptor < 0) return static_cast<int16_t>(errno != 0 ? errno : -1);
    struct stat info {};
    if (files.FileStat(descriptor, &info) != 0) {
        // errno is kept before Close, which may change it.
        const int16_t error = static_cast<int16_t>(errno != 0 ? errno : -1);
        (void)files.Close(descriptor);
        return error;
    }
    const size_t fileSize = static_cast<size_t>(info.st_size);
    // A caller can pass the free memory; a negative value asks the system.
    const int32_t free = freePhysicalMemory >= 0 ? freePhysicalMemory : GetAvailablePhysicalMemory();
    size_t chunk = fileSize;
    // Base64 input is held to a quarter of the free memory. With 8,000,000 bytes free and a file
    // of 5,000,000, the chunk is 2,000,000 and the buffer is then cut to 1,048,576.
    if (base64 && static_cast<size_t>(free) / 4 < fileSize) chunk = static_cast<size_t>(free) / 4;
    // The buffer: halved while the allocation fails, never below 100,000 bytes (a smaller file needs only its size).
    size_t bufferSize = std::min(DataBufferSize(chunk, free), kLargestReadBuffer);
    std::vector<char> buffer;
    while (bufferSize > 0) {
        try {
            buffer.resize(bufferSize);
            break;
        } catch (const std::bad_alloc&) {
            // From 1,048,576 the sizes tried next are 524,288, 262,144 and 131,072; the half after
            // that is below the minimum, so the loop ends with an empty buffer.
            bufferSize = bufferSize / 2 >= kMinimumBuffer ? bufferSize / 2 : 0;
        }
    }
    // An empty buffer is an error only if there is something to copy: a file of 0 bytes passes the
    // second test and writes no data.
    if (static_cast<size_t>(free) / 4 < kMinimumBuffer || (buffer.empty() && chunk > 0)) {
        (void)files.Close(descriptor);
        if (alert) {
            *alert = "Error: There is not enough memory available to process the PPML job. Bytes requested:" +
                     std::to_string(chunk) + " MaxBlock:" + std::to_string(free) + "Bytes to Write:" +
                     std::to_string(fileSize);
        }
        return kSinkOutOfMemory;
    }
    Base64ByteSink encoder(sink);
    ByteSink& target = base64 ? static_cast<ByteSink&>(encoder) : sink;
    int16_t status = 0;
    size_t copied = 0;
    while (status == 0 && copied < fileSize) {
        const size_t want = std::min(buffer.size(), fileSize - copied);
        const ssize_t got = files.Read(descriptor, buffer.data(), want);
        if (got < 0) {
            // The read was interrupted before it delivered data, so it is simply repeated.
            if (errno == EINTR) continue;
            status = static_cast<int16_t>(errno != 0 ? errno : -1);
            break;
        }
        // Nothing is left to read although the size taken at the start is not reached, as when the
        // file was shortened; without this exit the loop would not end.
        if (got == 0) break;
        copied += static_cast<size_t>(got);
        status = target.Write(buffer.data(), static_cast<size_t>(got));
    }
    // Base64 turns three bytes into four characters, so the last one or two bytes wait for Finish
    // to be written with padding.
    if (status == 0 && base64) status = encoder.Finish();
    (void)files.Close(descriptor);
    if (status == kSinkOutOfMemory && alert) {
        *alert = "Error: There is not enough memory available to process the PPML job. Please allocate more memory "
                 "to Adobe InDesign and try again.";
    }
    return status;
}

// ---- The document

PPMLDocumentWriter::PPMLDocumentWriter(ByteSink& sink, const PPMLJobSettings& settings, const PPMLJobRunValues& run,
                                       const PPMLJobTables& tables)
    : fSink(sink), fSettings(settings), fRun(run), fTables(tables)
{
    fLineEnd = settings.lineFeedType == PPMLLineEnd::kCRLF ? "\r\n"
               : settings.lineFeedType == PPMLLineEnd::kLF ? "\n"
                                                           : "\r";
}

// The first failure is kept in fStatus and later calls return it without writing, so the methods
// below can call line after line and check only at the end.
int16_t PPMLDocumentWriter::Line(std::string_view text)
{
    if (fStatus != 0) return fStatus;
    // A negative level would become a huge count in the conversion, so it is taken as 0.
    fLine.assign(static_cast<size_t>(std::max(fLevel, 0)), '\t');
    // The flags go up after the line with "<!--" and down before the one with "-->". With a flag
    // set, "-->" would be written as "- ->" and the comment would not end.
    if (fDocumentCommented || fPageCommented) {
        fLine += WithoutDoubleHyphens(text);
    } else {
        fLine.append(text);
    }
    fLine += fLineEnd;
    return fStatus = fSink.Write(fLine);
}

int16_t PPMLDocumentWriter::Open(std::string_view text)
{
    const int16_t status = Line(text);
    // The level also changes when the line failed, which keeps Open and Close balanced.
    ++fLevel;
    return status;
}

int16_t PPMLDocumentWriter::Close(std::string_view text)
{
    --fLevel;
    return Line(text);
}

// A line of the comment block: no indentation, the text escaped.
int16_t PPMLDocumentWriter::CommentLine(std::string_view text)
{
    const int32_t level = fLevel;
    fLevel = 0;
    const int16_t status = Line(EscapeXML(text));
    fLevel = level;
    return status;
}

// The lines of a report text, at most 50, each as "%% " and the line; "none" for an empty text.
int16_t PPMLDocumentWriter::CommentText(std::string_view label, const std::string& text, std::string_view more,
                                        std::string_view none)
{
    CommentLine(label);
    if (text.empty()) {
        CommentLine(none);
    } else {
        size_t start = 0;
        int lines = 0;
        while (start < text.size() && fStatus == 0) {
            // Reports are split at carriage returns whatever the job's own line end is. A text
            // that ends with one gives no empty last line, since the loop stops at the end of the
            // text.
            size_t end = text.find('\r', start);
            if (end == std::string::npos) end = text.size();
            if (++lines > kReportLineLimit) {
                CommentLine(more);
                break;
            }
            CommentLine("%% " + text.substr(start, end - start));
            start = end + 1;
        }
    }
    return CommentLine("%%");
}

int16_t PPMLDocumentWriter::WriteDocument()
{
    fLevel = 0;
    int16_t status = WritePPMLHeader();
    if (status == 0) status |= WriteReusableObjects();
    if (status == 0) status |= WritePPMLDocuments();
    if (status == 0) status |= WritePPMLFooter();
    fLevel = 0;
    return status;
}

int16_t PPMLDocumentWriter::WritePPMLHeader()
{
    Line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    Line(kDoctypeLine);
    Line("<PPML Creator=\"Veldspinner\">");
    WriteSuppliedResources();
    Line(Fill("<PAGE_DESIGN TrimBox=\"0 0 ^0 ^1\"/>",
              {FormatFixedPoints(fSettings.paperWidth), FormatFixedPoints(fSettings.paperHeight)}));
    Line(Fill("<PRIVATE_INFO Creator=\"Veldspinner by Talvern Publishing Solutions (^0)\" Identifier=\"Comments\">",
              {EscapeXML(kMakerAddress)}));
    WriteCommentBlock();
    Line("</PRIVATE_INFO>");
    // Without booklets one JOB spans the file and WritePPMLFooter closes it. With booklets
    // OpenDocument and CloseDocument write one around each document.
    if (!fSettings.createBooklets) Line(Fill("<JOB Label=\"^0\">", {EscapeXML(fSettings.baseJobName)}));
    if (fSettings.xeikonPrivateInfo) Line("<PRIVATE_INFO Creator=\"Xeikon\"/>");
    return fStatus;
}

int16_t PPMLDocumentWriter::WriteSuppliedResources()
{
    if (fRun.fonts.empty()) return fStatus;
    Open("<SUPPLIED_RESOURCES>");
    for (const PPMLFontFile& font : fRun.fonts) {
        const std::string name = EscapeXML(font.name);
        Open(Fill("<SUPPLIED_RESOURCE Name=\"^0\" ResourceName=\"^1\" Type=\"Font\" Format=\"application/postscript\">",
                  {name, name}));
        WriteFileData(font.path);
        Close("</SUPPLIED_RESOURCE>");
    }
    Close("</SUPPLIED_RESOURCES>");
    Open("<REQUIRED_RESOURCES>");
    for (const PPMLFontFile& font : fRun.fonts) {
        // Escaped as in the definition above, since the reference has to equal its Name.
        Line(Fill("<SUPPLIED_RESOURCE_REF Name=\"^0\"/>", {EscapeXML(font.name)}));
    }
    Close("</REQUIRED_RESOURCES>");
    return fStatus;
}

int16_t PPMLDocumentWriter::WriteCommentBlock()
{
    const int32_t pagesOutput = fRun.pagesProcessed - fRun.pagesSkipped;
    const std::string sourceName = LastPathComponent(fRun.sourceDocumentPath);
    const std::string extension = GetFileExtension(sourceName);
    // Only the stem is cleaned, so the dot of the extension survives; a name without a dot is all
    // stem.
    std::string stem = sourceName.substr(0, sourceName.size() - extension.size());
    SanitizeFileNameText(stem);
    CommentLine(kRuleLine);
    CommentLine("%%Creator:\t\t\t\tBrindel v" + fRun.versionText);
    CommentLine("%%CreationDate:\t\t" + fRun.creationDate + ", " + fRun.creationTime);
    CommentLine("%%Optimization:\t\t" + fSettings.presetName);
    CommentLine("%%Title:\t\t\t" + fRun.jobFileName);
    CommentLine("%%Source Document:\t\t" + stem + extension);
    // The next first record is one past the job: first 11 and next 21 give "From 11 to 20".
    CommentLine("%%Records Processed:\tFrom " + std::to_string(fRun.firstRecord) + " to " +
                std::to_string(fRun.nextFirstRecord - 1));
    CommentLine("%%Job Number:\t\t\t" + std::to_string(fRun.jobsWritten + 1) + " of " + std::to_string(fRun.jobCount));
    CommentLine("%%Pages Processed:\t\t" + std::to_string(fRun.pagesProcessed));
    CommentLine("%%Pages Output:\t\t" + std::to_string(pagesOutput));
    CommentLine("%%Pages Skipped:\t\t" + std::to_string(fRun.pagesSkipped));
    CommentLine("%%");
    CommentLine(kOutputTimeTitle);
    // The offset points at the first character of the placeholder line, so that line must follow
    // directly and have a fixed length.
    if (fStatus == 0) fOutputTimeOffset = fSink.Count();
    // The two percent signs count towards the length, hence the minus 2.
    CommentLine("%%" + std::string(kOutputTimePlaceholderLength - 2, ' '));
    CommentLine("%%");
    CommentText("%% Error Report", fRun.errorText,
                "%% \tMore than 50 errors - Choose \"Save Report\" to view the full list", "%%\tNo Errors");
    CommentText("%% Warning Report", fRun.warningText,
                "%% \tMore than 50 warnings - Choose \"Save Report\" to view the full list", "%%\tNo Warnings");
    CommentLine("%% PPML Job Name");
    CommentLine("%%\t" + fRun.jobFileName + ", " + std::to_string(pagesOutput) + " pages");
    CommentLine("%%");
    CommentLine("%%Fonts (Count: " + std::to_string(fRun.fonts.size()) + ")");
    for (const PPMLFontFile& font : fRun.fonts) CommentLine("%%\t" + font.name);
    CommentLine("%%");
    CommentLine("%%Picture Objects (Count: " + std::to_string(fTables.objects.CountUsed()) + ")");
    CommentLine("%%");
    WriteDialogSettingsComments();
    CommentLine(kRuleLine);
    return fStatus;
}

int16_t PPMLDocumentWriter::WriteDialogSettingsComments()
{
    const PPMLJobSettings& s = fSettings;
    std::string pageSets;
    if (const std::optional<JobSplitMode> mode = s.pageSetsMode) {
        switch (*mode) {
        case JobSplitMode::kAllInOneJob: pageSets = "All"; break;
        case JobSplitMode::kPageSetsPerJob: pageSets = "Specify, " + std::to_string(s.pageSetsCount); break;
        case JobSplitMode::kRecordRanges: pageSets = "Subset, " + std::to_string(s.pageSetsCount); break;
        case JobSplitMode::kAutomatic: pageSets = "Adjust Automatically"; break;
        default: break;  // the PDF dialog's modes have no PPML text
        }
    }
    CommentLine("%%Dialog Settings");
    CommentLine("%%\tBase Job Name: " + s.baseJobName);
    CommentLine("%%\tPage Sets per Job: " + pageSets);
    CommentLine("%%\tPreset: " + s.presetName);
    CommentLine("%%\tPaper Selection: " + s.paperName + ", " + s.paperWidthText + " X " + s.paperHeightText);
    CommentLine("%%\tBleed: " + s.bleedText);
    CommentLine("%%\tCreate Booklets: " + YesNo(s.createBooklets));
    CommentLine("%%\tDownload Fonts: " + YesNo(s.downloadFonts));
    CommentLine("%%\tDownload PPD: " + YesNo(s.downloadPPD));
    CommentLine("%%\tInclude Pass-Thru Images: " + YesNo(s.includePassThruImages));
    CommentLine("%%\tPPML Element Type: " + s.elementTypeText);
    CommentLine("%%\tPPML Element Format: " + s.elementFormatText);
    CommentLine("%%\tPPML Element OPI: " + s.elementOPIText);
    CommentLine("%%\tPPML Line Feed Type: " + s.lineFeedTypeText);
    CommentLine("%%\tPrint Optimization: " + YesNo(s.printOptimization));
    CommentLine("%%\tEnable Zundra: " + YesNo(s.enableOptimizer));
    CommentLine("%%\tCreate Zip File Container: " + YesNo(s.createZipFile));
    CommentLine("%%\tPPML Destination: " + s.destinationText);
    if (s.destination == 2) CommentLine("%%\tFolder: " + s.destinationFolder);
    if (s.destination == 3) CommentLine("%%\tPrinter: " + s.printerName);
    CommentLine("%%\tImage Objects Destination: " + s.imageObjectsDestinationText);
    if (s.imageObjectsDestination == 2) CommentLine("%%\tImage Objects Folder: " + s.imageObjectsFolder);
    CommentLine("%%\tSave A Backup Copy: " + YesNo(s.saveBackupCopy));
    return fStatus;
}

void PPMLDocumentWriter::ObjectDimensions(const PPMLObjectEntry* entry, double& width, double& height) const
{
    // An item's own file is as large as the item, while a copy holds the whole page with the bleed
    // on both sides. Going through fixed point drops digits finer than 1/65536 point.
    if (entry && entry->IsOwnFile()) {
        width = FixedToReal(RoundToFixed(entry->pageBounds.Width()));
        height = FixedToReal(RoundToFixed(entry->pageBounds.Height()));
        // The file itself is not turned: an item of 200 x 100 points at 90 degrees comes from a
        // file of 100 x 200.
        if (IsQuarterTurn(entry->Rotation())) std::swap(width, height);
        return;
    }
    // A missing entry is measured as a copy as well. The sum is made in 64 bits: 612 points with a
    // bleed of 9 give 630.
    width = FixedToReal(static_cast<int32_t>(int64_t{fRun.pageWidth} + 2 * int64_t{fSettings.bleed}));
    height = FixedToReal(static_cast<int32_t>(int64_t{fRun.pageHeight} + 2 * int64_t{fSettings.bleed}));
}

int16_t PPMLDocumentWriter::WriteFileData(const std::string& path)
{
    const std::string name = EscapeXML(LastPathComponent(path));
    if (fSettings.elementType != PPMLElementData::kInternal) return Line(Fill("<EXTERNAL_DATA Src=\"^0\"/>", {name}));
    Line(Fill("<INTERNAL_DATA Label=\"^0\" Encoding=\"Base64\">", {name}));
    // CopyFileDataToOutput knows nothing of fStatus, so it must not run after a failed line. Its
    // own result goes into fStatus, which on failure holds back the closing tag.
    if (fStatus != 0) return fStatus;
    fStatus = CopyFileDataToOutput(fSink, path, true, fRun.freePhysicalMemory, &fMemoryAlert);
    return Line("</INTERNAL_DATA>");
}

int16_t PPMLDocumentWriter::WriteSource(const std::string& objectFile, bool ownFile, double width, double height)
{
    const std::string fileName = LastPathComponent(objectFile);
    Open(Fill("<SOURCE Format=\"^0\" Dimensions=\"^1 ^2\">",
              {SourceFormat(fileName, fSettings.elementFormat == 2), FormatRealPoints(width),
               FormatRealPoints(height)}));
    if (fSettings.elementType != PPMLElementData::kInternal && ownFile && fileName == "SP") {
        Line("<INTERNAL_DATA Label=\"SP\">");
        Line("0 setlinewidth 10 10 moveto stroke");
        Line("</INTERNAL_DATA>");
    } else {
        WriteFileData(objectFile);
    }
    return Close("</SOURCE>");
}

int16_t PPMLDocumentWriter::WriteView(const PPMLObjectEntry* entry)
{
    if (entry && entry->IsOwnFile()) {
        // The six numbers are an affine matrix a b c d e f, with x' = a x + c y + e and y' = b x +
        // d y + f. The last two shift the turned file back to the origin: for an item of 200 x 100
        // at 270 degrees, the file's corner (100, 200) goes to (0, 100) and (0, 0) goes to (200,
        // 0).
        const double rotation = entry->Rotation();
        const double width = entry->pageBounds.Width();
        const double height = entry->pageBounds.Height();
        std::string transform;
        if (NearAngle(rotation, 270)) {
            transform = Fill("<TRANSFORM Matrix=\"0 1 -1 0 ^0 0\"/>", {FormatRealPoints(width)});
        } else if (NearAngle(rotation, 90)) {
            transform = Fill("<TRANSFORM Matrix=\"0 -1 1 0 0 ^0\"/>", {FormatRealPoints(height)});
        } else if (NearAngle(rotation, 180)) {
            transform = Fill("<TRANSFORM Matrix=\"-1 0 0 -1 ^0 ^1\"/>", {FormatRealPoints(width), FormatRealPoints(height)});
        }
        if (!transform.empty()) {
            Open("<VIEW>");
            Line(transform);
            return Close("</VIEW>");
        }
    }
    // A copy and an item at another angle, 0 included, get an empty view.
    return Line("<VIEW/>");
}

int16_t PPMLDocumentWriter::WriteReusableObjects()
{
    const double bleed = FixedToReal(fSettings.bleed);
    const double pageHeight = FixedToReal(fRun.pageHeight);
    for (size_t i = 0; i < fTables.objects.Count() && fStatus == 0; ++i) {
        const PPMLObjectEntry& entry = fTables.objects.Entry(i);
        // The test has to mirror the one in WritePPMLDocuments: an object used more than once is
        // defined here and referred to there, otherwise a reference would lack its definition.
        if (entry.occurrences <= 1) continue;
        double width = 0, height = 0;
        ObjectDimensions(&entry, width, height);
        Open("<REUSABLE_OBJECT>");
        Open("<OBJECT Position=\"0 0\">");
        WriteSource(entry.objectFilePath, entry.IsOwnFile(), width, height);
        if (fSettings.clipReusableObjects) {
            Open("<VIEW>");
            // An own file still gets the VIEW element, but no clip.
            if (!entry.IsOwnFile()) {
                const PPMLRect& b = entry.pageBounds;
                // The bounds are widened by 6 points on each side and y is turned to grow upward.
                // With a page height of 792, a bleed of 9 and bounds of 50, 100, 150, 200 (left,
                // top, right, bottom), the rectangle is 53, 595, 165, 707.
                Line(Fill("<CLIP_RECT Rectangle=\"^0 ^1 ^2 ^3\"/>",
                          {FormatRealPoints(b.left - 6 + bleed), FormatRealPoints(pageHeight - (b.bottom + 6) + bleed),
                           FormatRealPoints(b.right + 6 + bleed), FormatRealPoints(pageHeight - (b.top - 6) + bleed)}));
            }
            Close("</VIEW>");
        }
        Close("</OBJECT>");
        Line("<VIEW/>");
        Open("<OCCURRENCE_LIST>");
        Open(Fill("<OCCURRENCE Name=\"^0\" Scope=\"PPML\">", {EscapeXML(OccurrenceName(entry.labelPath))}));
        WriteView(&entry);
        Close("</OCCURRENCE>");
        Close("</OCCURRENCE_LIST>");
        Close("</REUSABLE_OBJECT>");
    }
    return fStatus;
}

int16_t PPMLDocumentWriter::ClosePage()
{
    // CloseDocument calls this without knowing whether a page is open, so having none open is not
    // an error.
    if (!fPageOpen) return fStatus;
    Close("</PAGE>");
    fPageOpen = false;
    if (fPageCommented) {
        fPageCommented = false;
        Line("-->");
    }
    return fStatus;
}

int16_t PPMLDocumentWriter::CloseDocument()
{
    ClosePage();
    if (!fDocumentOpen) return fStatus;
    Close("</DOCUMENT>");
    fDocumentOpen = false;
    if (fDocumentCommented) {
        fDocumentCommented = false;
        Line("-->");
    }
    // OpenDocument writes JOB before the comment starts, so it is closed after the comment has
    // ended.
    if (fSettings.createBooklets) Line("</JOB>");
    return fStatus;
}

int16_t PPMLDocumentWriter::OpenDocument(const PPMLPageEntry& page)
{
    if (fSettings.createBooklets) Line(Fill("<JOB Label=\"^0\">", {EscapeXML(fSettings.baseJobName)}));
    if (page.documentSkipped) {
        Line("<!-- The following document was skipped by Veldspinner due to an error condition");
        fDocumentCommented = true;
    }
    // The label is put together unescaped and escaped once as a whole below; escaping the parts
    // too would do it twice. Document numbers count from 0 in the table, hence the 1 added.
    const std::string label = Fill("^0 (Document ^1 of ^2, Records ^3 to ^4)",
                                   {fSettings.baseJobName, std::to_string(page.documentNumber + 1),
                                    std::to_string(fRun.documentCount), std::to_string(page.firstRecord),
                                    std::to_string(page.lastRecord)});
    if (page.copiesText.empty()) {
        Open(Fill("<DOCUMENT Label=\"^0\">", {EscapeXML(label)}));
    } else {
        Open(Fill("<DOCUMENT Label=\"^0\" DocumentCopies=\"^1\">", {EscapeXML(label), EscapeXML(page.copiesText)}));
    }
    fDocumentOpen = true;
    return fStatus;
}

int16_t PPMLDocumentWriter::OpenPage(const PPMLPageEntry& page)
{
    // Inside a commented document a skipped page needs no comment of its own (comments do not nest).
    if (page.pageSkipped && !fDocumentCommented) {
        Line("<!-- The following page was skipped by Veldspinner due to an error condition");
        fPageCommented = true;
    }
    Open("<PAGE>");
    fPageOpen = true;
    return fStatus;
}

int16_t PPMLDocumentWriter::WritePPMLDocuments()
{
    const int64_t bleed = fSettings.bleed;
    // Half of what the paper leaves beside the page and its bleed, so the page is centred: paper
    // 648, page 612 and bleed 9 give (648 - 612 - 18) / 2 = 9 points.
    const int64_t offsetX = (int64_t{fSettings.paperWidth} - fRun.pageWidth - 2 * bleed) / 2;
    const int64_t offsetY = (int64_t{fSettings.paperHeight} - fRun.pageHeight - 2 * bleed) / 2;
    const PPMLPageEntry* previous = nullptr;
    fMarksWritten = 0;
    for (const PPMLMark& mark : fTables.marks) {
        if (fStatus != 0) break;
        // Marks skipped below count as well, so the progress reaches the total.
        ++fMarksWritten;
        if (fProgress) fProgress(fMarksWritten, fTables.marks.size());
        if (mark.pageEntry < 0 || static_cast<size_t>(mark.pageEntry) >= fTables.pages.size()) continue;
        const PPMLPageEntry& page = fTables.pages[static_cast<size_t>(mark.pageEntry)];
        // A placeholder that no object resolved has no file; it was exported or reported where it was made.
        if (mark.path.empty()) continue;
        // The comparison is with the last mark written, so a page without a written mark gets no
        // PAGE element. Marks must come grouped by document and page, or an element would be
        // opened again.
        if (!previous || previous->documentNumber != page.documentNumber) {
            CloseDocument();
            OpenDocument(page);
            OpenPage(page);
        } else if (previous->pageNumber != page.pageNumber) {
            ClosePage();
            OpenPage(page);
        }
        previous = &page;
        const PPMLObjectEntry* entry = fTables.objects.Find(mark.objectEntry);
        const bool own = entry && entry->IsOwnFile();
        int64_t x = mark.x;
        int64_t y = mark.y;
        // A copy holds the whole page with its bleed, so the mark's offset is enough. An own file
        // has to be moved to the item's left and bottom sides. With both centring offsets 9, page
        // height 792, bleed 9, left 50, bottom 200 and a mark offset of 0, x is 59 and y is -601,
        // so the position is 68 and 610.
        if (own) {
            x += RoundToFixed(entry->pageBounds.left) + bleed;
            y += int64_t{RoundToFixed(entry->pageBounds.bottom)} - bleed - fRun.pageHeight;
        }
        Open(Fill("<MARK Position=\"^0 ^1\">", {FormatFixedPoints(static_cast<int32_t>(offsetX + x)),
                                                 FormatFixedPoints(static_cast<int32_t>(offsetY - y))}));
        if (entry && entry->occurrences > 1) {
            Line(Fill("<OCCURRENCE_REF Ref=\"^0\"/>", {EscapeXML(OccurrenceName(entry->labelPath))}));
        } else {
            double width = 0, height = 0;
            ObjectDimensions(entry, width, height);
            WriteView(entry);
            Open("<OBJECT Position=\"0 0\">");
            WriteSource(mark.path, own, width, height);
            Line("<VIEW/>");
            Close("</OBJECT>");
        }
        Close("</MARK>");
    }
    // After a failure this writes nothing more, but the open and commented flags are still reset.
    return CloseDocument();
}

int16_t PPMLDocumentWriter::WritePPMLFooter()
{
    if (!fSettings.createBooklets) Line("</JOB>");
    return Line("</PPML>");
}
