/*
 * Exports one page as EPS by printing it to a PostScript file first and, when the preferences do
 * not embed fonts, rewriting that file afterwards. The print job and the draw handler that leaves
 * content out are filled from the session's preferences before the print runs. The font removal
 * then works on the whole written text line by line, so it must wait for a successful print. Its
 * result reaches the output path through a temporary file and a rename.
 */
#include "host/output/SessionEPSExport.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <string_view>
#include <vector>

#include "host/doc/IPageList.h"
#include "host/doc/IDataBase.h"
#include "host/om/InterfacePtr.h"
#include "host/output/EPSExportPreferences.h"
#include "host/output/OmittedContentFilter.h"
#include "host/output/OutputHooks.h"

namespace {

// The text of a line without its end (CR, LF or CR LF).
std::string_view LineAt(const std::string& text, size_t at, size_t& next)
{
    // Without a further line end the search gives npos, which the minimum turns into the text's
    // size, so a last line without an end is still returned.
    const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    next = end;
    // A CR and an LF after it count as one end: for "ab\r\ncd" read from 0 the line is "ab" and
    // the next one starts at 4.
    if (next < text.size() && text[next] == '\r') ++next;
    if (next < text.size() && text[next] == '\n') ++next;
    return std::string_view(text).substr(at, end - at);
}

}  // namespace

std::string RemoveEmbeddedFonts(const std::string& postscript)
{
    constexpr std::string_view kBegin = "%%BeginResource: font ";
    constexpr std::string_view kEnd = "%%EndResource";
    constexpr std::string_view kSupplied = "%%DocumentSuppliedResources: font ";
    constexpr std::string_view kContinued = "%%+ font ";
    constexpr std::string_view kEndComments = "%%EndComments";
    // The body without the fonts, and the names of the fonts taken out.
    std::string body;
    body.reserve(postscript.size());
    std::vector<std::string> fonts;
    std::string lineEnd = "\n";
    size_t endComments = std::string::npos;
    bool inFont = false;
    bool inSuppliedFonts = false;
    for (size_t at = 0, next = 0; at < postscript.size(); at = next) {
        const std::string_view line = LineAt(postscript, at, next);
        // Kept lines are copied with their own ends, so the rest of the file stays byte for byte
        // as it was.
        const std::string_view whole = std::string_view(postscript).substr(at, next - at);
        if (inFont) {
            if (line.rfind(kEnd, 0) == 0) inFont = false;
            continue;
        }
        if (line.rfind(kBegin, 0) == 0) {
            const std::string name(line.substr(kBegin.size()));
            // A font embedded more than once is still named once in the header.
            if (std::find(fonts.begin(), fonts.end(), name) == fonts.end()) fonts.push_back(name);
            inFont = true;
            continue;
        }
        // The header's list of supplied fonts goes: the file supplies none now.
        if (line.rfind(kSupplied, 0) == 0 || (inSuppliedFonts && line.rfind(kContinued, 0) == 0)) {
            inSuppliedFonts = true;
            continue;
        }
        // Any other line closes the list, so a "%%+ font" line that continues a different list is
        // kept.
        inSuppliedFonts = false;
        if (endComments == std::string::npos && line.rfind(kEndComments, 0) == 0) {
            // The offset counts in the body, not in the input, because lines may already have been
            // dropped; later text is appended behind it, so it stays valid. A second header end,
            // as in a nested file, does not move it.
            endComments = body.size();
            lineEnd = std::string(whole.substr(line.size()));
            if (lineEnd.empty()) lineEnd = "\n";
        }
        body += whole;
    }
    if (fonts.empty() || endComments == std::string::npos) return body;
    std::string needed;
    for (size_t i = 0; i < fonts.size(); ++i)
        needed += (i == 0 ? "%%DocumentNeededResources: font " : "%%+ font ") + fonts[i] + lineEnd;
    return body.insert(endComments, needed);
}

ErrorCode ExportEPSWithSessionPreferences(const UIDRef& document, int32_t pageIndex, const std::string& path,
                                          ExportReport* report)
{
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages || pageIndex < 0 || pageIndex >= pages->GetPageCount()) return kOutputPageError;
    const EPSExportSettings& preferences = GetSessionEPSExportPreferences();
    PrintJobData job;
    job.outputPath = path;
    job.pageList = {pageIndex};
    job.eps = true;
    if (preferences.useBleed) {
        job.bleedTop = preferences.bleedTop;
        job.bleedBottom = preferences.bleedBottom;
        job.bleedLeft = preferences.bleedLeft;
        job.bleedRight = preferences.bleedRight;
    }
    OmittedContentFilter leftOut;
    leftOut.eps = preferences.omitEPS;
    leftOut.pdf = preferences.omitPDF;
    leftOut.bitmaps = preferences.omitBitmapImages;
    OutputHooks hooks;
    // The hooks hold a pointer to the filter, which therefore has to live until the print returns.
    hooks.drawHandlers = {&leftOut};
    const ErrorCode code = PrintToPostScript(document, job, hooks, report);
    if (code != kSuccess || preferences.embedFonts) return code;

    std::ifstream in(path, std::ios::binary);
    const std::string postscript((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened stops here, before the temporary file is created.
    if (!in.good() && !in.eof()) return kOutputWriteError;
    in.close();
    // The file without its fonts replaces the one the export wrote only when it is complete.
    const std::string temporary = path + ".fonts";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << RemoveEmbeddedFonts(postscript);
    // Closing flushes what is still buffered, so a write that fails late shows in the stream's
    // state tested next. On failure the printed file stays in place with its fonts.
    out.close();
    if (!out || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return kOutputWriteError;
    }
    return kSuccess;
}
