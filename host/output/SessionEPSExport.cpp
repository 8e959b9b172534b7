#include "host/output/SessionEPSExport.h"

#include <fstream>
#include <iterator>
#include <cstdio>
#include <string_view>

#include "host/doc/IPageList.h"
#include "host/doc/IDataBase.h"
#include "host/om/InterfacePtr.h"
#include "host/output/EPSExportPreferences.h"
#include "host/output/OutputHooks.h"

namespace {

// The text of a line without its end (CR, LF or CR LF).
std::string_view LineAt(const std::string& text, size_t at, size_t& next)
{
    const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    next = end;
    if (next < text.size() && text[next] == '\r') ++next;
    if (next < text.size() && text[next] == '\n') ++next;
    return std::string_view(text).substr(at, end - at);
}

// Leaves out placed content of the kinds the preferences name.
struct LeftOutPlacedContent : IDrwEvtHandler {
    bool eps = false, pdf = false, bitmaps = false;
    IPMUnknown* QueryInterface(InterfaceID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    bool HandleEvent(int32_t eventID, DrawEventData& data) override
    {
        if (eventID != kDrawItemEvent || !data.item.GetDataBase()) return false;
        const ClassID kind = data.item.GetDataBase()->GetClass(data.item.GetUID());
        return (eps && kind == kEPSItemBoss) || (pdf && kind == kPlacedPDFItemBoss) || (bitmaps && kind == kImageItemBoss);
    }
};

}  // namespace

std::string RemoveEmbeddedFonts(const std::string& postscript)
{
    constexpr std::string_view kBegin = "%%BeginResource: font ";
    constexpr std::string_view kEnd = "%%EndResource";
    constexpr std::string_view kSupplied = "%%DocumentSuppliedResources: font ";
    constexpr std::string_view kContinued = "%%+ font ";
    std::string out;
    out.reserve(postscript.size());
    bool inFont = false;
    bool inSuppliedFonts = false;
    for (size_t at = 0, next = 0; at < postscript.size(); at = next) {
        const std::string_view line = LineAt(postscript, at, next);
        const std::string_view whole = std::string_view(postscript).substr(at, next - at);
        if (inFont) {
            if (line.rfind(kEnd, 0) == 0) inFont = false;
            continue;
        }
        if (line.rfind(kBegin, 0) == 0) {
            inFont = true;
            continue;
        }
        if (line.rfind(kSupplied, 0) == 0) {
            out += "%%DocumentNeededResources: font ";
            out += whole.substr(kSupplied.size());
            inSuppliedFonts = true;
            continue;
        }
        // A continuation of the supplied fonts names a needed font now; any other line ends the list.
        if (!(inSuppliedFonts && line.rfind(kContinued, 0) == 0)) inSuppliedFonts = false;
        out += whole;
    }
    return out;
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
    LeftOutPlacedContent leftOut;
    leftOut.eps = preferences.omitEPS;
    leftOut.pdf = preferences.omitPDF;
    leftOut.bitmaps = preferences.omitBitmapImages;
    OutputHooks hooks;
    hooks.drawHandlers = {&leftOut};
    const ErrorCode code = PrintToPostScript(document, job, hooks, report);
    if (code != kSuccess || preferences.embedFonts) return code;

    std::ifstream in(path, std::ios::binary);
    const std::string postscript((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return kOutputWriteError;
    in.close();
    // The file without its fonts replaces the one the export wrote only when it is complete.
    const std::string temporary = path + ".fonts";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << RemoveEmbeddedFonts(postscript);
    out.close();
    if (!out || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return kOutputWriteError;
    }
    return kSuccess;
}
