// Export and print of a document's pages through the renderer: PDF (with settings, presets and the export
// hooks, then a pass that adds what cairo does not write: document information, XMP metadata and PDF/VT
// document parts), PostScript print (with the print setup hooks and PostScript insertion points), one-page EPS,
// PNG pictures of pages, and a rectangle of a spread as a TIFF picture in a stream. Every file is written to a
// temporary file beside the target and renamed over it when complete, so a failed export leaves the target as
// it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/PMRect.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/output/OutputHooks.h"

class IPMStream;

constexpr ErrorCode kOutputWriteError = 0x5910;     // the output file could not be written
constexpr ErrorCode kOutputPageError = 0x5911;      // a page of the list is not in the document
constexpr ErrorCode kOutputDrawError = 0x5912;      // the drawing library refused the drawing
constexpr ErrorCode kOutputNoDocumentError = 0x5913;  // the reference names no document
constexpr ErrorCode kOutputSettingsError = 0x5914;  // a setting is out of range (resolution, preset name)

// The settings of a PDF export.
struct PDFExportSettings {
    // Document page indices in order, repeats allowed; empty: every page.
    std::vector<int32_t> pageList;
    // Document information; the title defaults to the document's name.
    std::string title;
    std::string author;
    std::string subject;
    std::string keywords;
    std::string creator = "Veldspinner";
    // The compatibility level: the PDF version in the file's header, 1.4 to 1.7 (4 to 7). Other values are
    // refused: the writer cannot keep a file within PDF 1.3 or lower, and does not write PDF 2.
    int32_t pdfVersionMinor = 5;
    // The bleed: how far the written page reaches beyond the trimmed page on each side, in points, never
    // negative. With any bleed the page's MediaBox and BleedBox hold the grown page and its TrimBox the page.
    double bleedTop = 0;
    double bleedBottom = 0;
    double bleedLeft = 0;
    double bleedRight = 0;
    // Each document layer becomes an optional content group that a viewer can show and hide; needs PDF 1.5.
    bool createLayers = false;
    // Non-printing layers are left out unless this is set.
    bool includeNonPrintingLayers = false;
    // Picture resolution for what has to be drawn as pixels, in pixels per inch.
    double rasterResolution = 300;
    // The layout view's adornments are drawn too (a proof for a person, never output for print).
    bool showAdornments = false;
    bool operator==(const PDFExportSettings&) const = default;
};

// The PDF presets of the session: built-in ones (their names in brackets) and those the user saved.
class PDFExportPresets {
public:
    PDFExportPresets();
    std::vector<std::string> GetNames() const;
    // The place of a name in GetNames(), or -1.
    int32_t IndexOf(const std::string& name) const;
    // False when no preset has that name.
    bool Apply(const std::string& name, PDFExportSettings& settings) const;
    // True when the settings write as the preset does (the pages and the document information aside); false
    // too when no preset has that name.
    bool Matches(const std::string& name, const PDFExportSettings& settings) const;
    // Saves a user preset (replacing one of the same name); built-in presets and empty names are refused.
    bool Save(const std::string& name, const PDFExportSettings& settings);
    bool Remove(const std::string& name);
    static bool IsBuiltIn(const std::string& name) { return !name.empty() && name.front() == '['; }

private:
    std::vector<std::pair<std::string, PDFExportSettings>> fPresets;
};

struct ExportReport;

// What follows the name of a preset whose settings were changed after it was chosen.
constexpr const char* kModifiedPresetSuffix = " (modified)";

// The session's PDF export preferences: the current settings, the presets and the preset chosen last. The
// export dialog and the output drivers read and set them; an export made through them records its preset as
// the one last used.
class PDFExportPreferences {
public:
    PDFExportPreferences();
    const PDFExportSettings& GetCurrent() const { return fCurrent; }
    // Settings changed directly: the chosen preset stays, shown as modified when they now differ from it.
    void SetCurrent(const PDFExportSettings& settings) { fCurrent = settings; }
    // The current settings become the preset's (the pages and document information stay); false, and nothing
    // changed, when no preset has that name.
    bool ChoosePreset(const std::string& name);
    // The preset chosen last, as it is shown: "<name> (modified)" when the current settings differ from it.
    std::string GetLastUsedPresetName() const;
    const std::string& GetChosenPresetName() const { return fChosen; }
    bool IsModified() const { return !fPresets.Matches(fChosen, fCurrent); }
    PDFExportPresets& GetPresets() { return fPresets; }
    const PDFExportPresets& GetPresets() const { return fPresets; }
    // Exports with the current settings and records the chosen preset as the last used one.
    ErrorCode Export(const UIDRef& document, const std::string& path, const OutputHooks& hooks = {},
                     ExportReport* report = nullptr);
    const std::string& GetLastExportedPresetName() const { return fLastExported; }

private:
    PDFExportPresets fPresets;
    PDFExportSettings fCurrent;
    std::string fChosen;
    std::string fLastExported;
};

// The session's one set of PDF export preferences; ResetSessionPDFExportPreferences returns it to the state
// of a new session.
PDFExportPreferences& GetSessionPDFExportPreferences();
void ResetSessionPDFExportPreferences();

// Why the settings cannot be written, or empty when they can.
std::string CheckPDFExportSettings(const PDFExportSettings& settings);

// What an export reports besides its status.
struct ExportReport {
    int32_t pagesWritten = 0;
    int32_t formsWritten = 0;
    int32_t formsReused = 0;
    std::string message;  // why it failed, for the person
    // Placed content that was left out (missing or damaged links), one line each.
    std::vector<std::string> warnings;
};

// The document's pages as indices, 0 to count - 1.
std::vector<int32_t> AllPageIndices(const UIDRef& document);

// Exports the pages to a PDF file. The pages stream into a new file beside the target as they are drawn, and
// what the drawing cannot write (metadata, document parts, boxes) is appended to it as an incremental update, so
// that the export's memory does not grow with its pages; the target is replaced only by the complete file. When
// the export providers leave every page out, no file is written (an earlier one stays) and the answer is
// kOutputPageError.
ErrorCode ExportPDF(const UIDRef& document, const PDFExportSettings& settings, const std::string& path,
                    const OutputHooks& hooks = {}, ExportReport* report = nullptr);

// Prints the job's pages (every page when its list is empty) into a PostScript file, or one page as EPS.
ErrorCode PrintToPostScript(const UIDRef& document, const PrintJobData& job, const OutputHooks& hooks = {},
                            ExportReport* report = nullptr);
// One page as EPS, without any question to the user.
ErrorCode ExportEPS(const UIDRef& document, int32_t pageIndex, const std::string& path, const OutputHooks& hooks = {},
                    ExportReport* report = nullptr, bool showAdornments = false);
// The listed items of one page (with the members of listed groups and the content of listed frames) as an EPS
// file, or as a one-page PDF with the other settings of pdfSettings, the page grown by the bleed on each side.
// An empty list exports nothing (kOutputPageError).
struct PageItemsExport {
    int32_t pageIndex = 0;
    std::vector<UID> items;
    bool pdf = false;
    PDFExportSettings pdfSettings;
    double bleedTop = 0;
    double bleedBottom = 0;
    double bleedLeft = 0;
    double bleedRight = 0;
    // Placed content left out of the file (a print system that replaces pictures fills it in): placed EPS files,
    // placed PDF pages, pictures.
    bool omitEPS = false;
    bool omitPDF = false;
    bool omitBitmapImages = false;
};
ErrorCode ExportPageItems(const UIDRef& document, const PageItemsExport& what, const std::string& path,
                          ExportReport* report = nullptr);
// One page as a PNG picture at the resolution (pixels per inch); with showAdornments the layout view's adornments
// are drawn over it.
ErrorCode ExportPNG(const UIDRef& document, int32_t pageIndex, double resolution, const std::string& path,
                    ExportReport* report = nullptr, bool showAdornments = false);
// A rectangle of a spread (spread coordinates) as an RGB TIFF picture written into the stream.
ErrorCode RenderSpreadToTIFF(const UIDRef& spread, const PMRect& area, double resolution, IPMStream& out);
