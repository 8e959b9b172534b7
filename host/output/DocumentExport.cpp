#include "host/output/DocumentExport.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string_view>

#include "host/base/FileStream.h"
#include "host/base/FileSystem.h"
#include "host/base/HostClock.h"
#include "host/base/IDFile.h"
#include "host/base/IPMStream.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISectionList.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/TransformUtils.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/output/OutputFiles.h"
#include "host/output/OmittedContentFilter.h"
#include "host/output/PdfUpdate.h"
#include "host/output/Renderer.h"
#include "host/output/place/PlacedContentDrawing.h"

namespace {

// The hooks of an export: those handed in, then those that plug-ins announce through the service registry
// (kept referenced while the export runs).
template <typename Hook>
class HookSet {
public:
    HookSet(const std::vector<Hook*>& given, bool useRegistry, ServiceID service) : fHooks(given)
    {
        if (!useRegistry) return;
        InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), IID_IK2SERVICEREGISTRY);
        const int count = registry ? registry->GetServiceProviderCount(service) : 0;
        for (int i = 0; i < count; ++i) {
            InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(service, i));
            InterfacePtr<Hook> hook(provider, Hook::kDefaultIID);
            if (!hook) continue;
            fHooks.push_back(hook.get());
            fKept.push_back(std::move(hook));
        }
    }
    const std::vector<Hook*>& Get() const { return fHooks; }

private:
    std::vector<Hook*> fHooks;
    std::vector<InterfacePtr<Hook>> fKept;
};

UIDRef PageAt(const UIDRef& document, int32_t index)
{
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages || index < 0 || index >= pages->GetPageCount()) return UIDRef();
    return UIDRef(document.GetDataBase(), pages->GetNthPageUID(index));
}

bool IsDocument(const UIDRef& document)
{
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    return doc != nullptr;
}

void Fail(ExportReport* report, const std::string& message)
{
    if (report) report->message = message;
}

// The pages of a list, checked: kOutputPageError names the first index that is no page.
ErrorCode ResolvePages(const UIDRef& document, const std::vector<int32_t>& list, std::vector<UIDRef>& pages,
                       ExportReport* report)
{
    for (const int32_t index : list) {
        const UIDRef page = PageAt(document, index);
        if (!page.IsValid()) {
            Fail(report, "the document has no page " + std::to_string(index + 1));
            return kOutputPageError;
        }
        pages.push_back(page);
    }
    return kSuccess;
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length)
{
    // Nothing may be thrown through the drawing library: memory running out becomes its status.
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

// cairo's output going straight into the new file beside the target, through a buffer: an export never holds
// its PDF in memory, whatever the number of pages.
class StreamedOutput {
public:
    explicit StreamedOutput(ReplacementFile& file) : fFile(file) { fBuffer.reserve(kBufferSize); }
    static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length)
    {
        auto* self = static_cast<StreamedOutput*>(closure);
        if (self->fError != 0) return CAIRO_STATUS_WRITE_ERROR;
        if (self->fBuffer.size() + length > kBufferSize && !self->Flush()) return CAIRO_STATUS_WRITE_ERROR;
        if (length >= kBufferSize) {
            if (!self->fFile.Write(data, length)) {
                self->fError = errno != 0 ? errno : EIO;
                return CAIRO_STATUS_WRITE_ERROR;
            }
            return CAIRO_STATUS_SUCCESS;
        }
        self->fBuffer.append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    }
    // Writes what is buffered; false (the reason kept) when the file refused it now or earlier.
    bool Flush()
    {
        if (fError == 0 && !fBuffer.empty() && !fFile.Write(fBuffer.data(), fBuffer.size()))
            fError = errno != 0 ? errno : EIO;
        fBuffer.clear();
        return fError == 0;
    }
    int Error() const { return fError; }

private:
    static constexpr size_t kBufferSize = 256 * 1024;
    ReplacementFile& fFile;
    std::string fBuffer;
    int fError = 0;
};

void ReplacePlaceholders(std::string& text, const std::string& date, const std::string& jobID)
{
    for (const auto& [placeholder, value] :
         {std::pair<std::string, const std::string*>{kModificationDatePlaceholder, &date},
          std::pair<std::string, const std::string*>{kJobIDPlaceholder, &jobID}}) {
        for (size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + value->size()))
            text.replace(at, placeholder.size(), *value);
    }
}

void ReplacePlaceholders(PDFMetadataEntries& entries, const std::string& date, const std::string& jobID);

void ReplacePlaceholders(PDFMetadataValue& value, const std::string& date, const std::string& jobID)
{
    if (value.IsDictionary()) ReplacePlaceholders(value.Entries(), date, jobID);
    else ReplacePlaceholders(value.Text(), date, jobID);
}

void ReplacePlaceholders(PDFMetadataEntries& entries, const std::string& date, const std::string& jobID)
{
    for (PDFMetadataEntry& entry : entries) ReplacePlaceholders(entry.value, date, jobID);
}

void ReplacePlaceholders(PDFDocumentPart& part, const std::string& date, const std::string& jobID)
{
    ReplacePlaceholders(part.metadata, date, jobID);
    for (PDFDocumentPart& child : part.children) ReplacePlaceholders(child, date, jobID);
}

// Ends the drawing of a file: the context and the surface go, the placed pictures' cache is emptied and what the
// renderer left out is reported. Answers the drawing's result, or kOutputDrawError when cairo failed.
ErrorCode EndDrawing(cairo_t* context, cairo_surface_t* surface, const Renderer& renderer, ErrorCode result,
                     ExportReport* report)
{
    cairo_destroy(context);
    cairo_surface_finish(surface);
    PlacedContentDrawing::ClearDrawingCache();
    if (report) report->warnings = renderer.Problems();
    if (result == kSuccess && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) result = kOutputDrawError;
    cairo_surface_destroy(surface);
    if (result != kSuccess) Fail(report, "the pages could not be drawn");
    return result;
}

// The page loop of the vector files (PDF, PostScript, EPS): each page in turn, unless beforePage passes it over,
// drawn onto the context's surface at the size of its spread (setSize: the surface kind's own call) and shown
// as one page of the file. A page that cannot be drawn ends the loop with kOutputDrawError; drawn counts the
// pages shown.
ErrorCode DrawPages(cairo_t* context, Renderer& renderer, const std::vector<UIDRef>& pages,
                    void (*setSize)(cairo_surface_t*, double, double), const std::function<bool(size_t)>& beforePage,
                    int32_t& drawn, const PageMargins& bleed = {}, const std::vector<UID>& layers = {})
{
    cairo_surface_t* surface = cairo_get_target(context);
    ErrorCode result = kSuccess;
    // With layers, each page is written once per layer, as that layer alone; the finishing pass joins them.
    const size_t passes = layers.empty() ? 1 : layers.size();
    for (size_t i = 0; i < pages.size() && result == kSuccess; ++i) {
        if (!beforePage(i)) continue;
        const PMRect area = TransformUtils::GetSpreadBounds(pages[i]);
        for (size_t pass = 0; pass < passes && result == kSuccess; ++pass) {
            // The page's draw events go with the backmost layer.
            if (!layers.empty()) renderer.SetOnlyLayer(layers[pass], pass == 0);
            setSize(surface, area.Width() + bleed.left + bleed.right, area.Height() + bleed.top + bleed.bottom);
            cairo_save(context);
            cairo_translate(context, bleed.left, bleed.top);
            if (!renderer.DrawPage(context, pages[i], bleed)) result = kOutputDrawError;
            cairo_restore(context);
            cairo_show_page(context);
        }
        ++drawn;
    }
    renderer.SetOnlyLayer(kInvalidUID);
    return result;
}

// Writes a finished output file whole; kOutputWriteError, with the reason in the report, when it cannot be.
ErrorCode WriteOutput(const std::string& path, const std::string& bytes, ExportReport* report)
{
    if (std::string reason; !WriteWholeOutputFile(path, bytes, &reason)) {
        Fail(report, "the file " + path + " could not be written" + (reason.empty() ? "" : " (" + reason + ")"));
        return kOutputWriteError;
    }
    return kSuccess;
}

std::string PdfDate()
{
    HostLocalTime t;
    const int64_t seconds = GetHostClock().UnixMilliseconds() / 1000;
    t = CivilTimeFromUnixSeconds(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

}  // namespace

// ---- Presets

PDFExportPresets::PDFExportPresets()
{
    PDFExportSettings print;
    fPresets.emplace_back("[High Quality Print]", print);
    PDFExportSettings small;
    small.rasterResolution = 100;
    fPresets.emplace_back("[Smallest File Size]", small);
    PDFExportSettings press;
    press.includeNonPrintingLayers = false;
    press.rasterResolution = 450;
    press.pdfVersionMinor = 4;
    fPresets.emplace_back("[Press Quality]", press);
}

std::vector<std::string> PDFExportPresets::GetNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, settings] : fPresets) names.push_back(name);
    return names;
}

int32_t PDFExportPresets::IndexOf(const std::string& name) const
{
    for (size_t i = 0; i < fPresets.size(); ++i)
        if (fPresets[i].first == name) return static_cast<int32_t>(i);
    return -1;
}

bool PDFExportPresets::Apply(const std::string& name, PDFExportSettings& settings) const
{
    const int32_t index = IndexOf(name);
    if (index < 0) return false;
    // A preset carries the way of writing, not what is written: the pages and the document information
    // stay those of the export.
    PDFExportSettings applied = fPresets[static_cast<size_t>(index)].second;
    applied.pageList = settings.pageList;
    applied.title = settings.title;
    applied.author = settings.author;
    applied.subject = settings.subject;
    applied.keywords = settings.keywords;
    settings = applied;
    return true;
}

bool PDFExportPresets::Matches(const std::string& name, const PDFExportSettings& settings) const
{
    PDFExportSettings preset = settings;
    return Apply(name, preset) && preset == settings;
}

bool PDFExportPresets::Save(const std::string& name, const PDFExportSettings& settings)
{
    if (name.empty() || IsBuiltIn(name)) return false;
    for (auto& [presetName, preset] : fPresets)
        if (presetName == name) {
            preset = settings;
            return true;
        }
    fPresets.emplace_back(name, settings);
    return true;
}

bool PDFExportPresets::Remove(const std::string& name)
{
    if (IsBuiltIn(name)) return false;
    for (auto it = fPresets.begin(); it != fPresets.end(); ++it)
        if (it->first == name) {
            fPresets.erase(it);
            return true;
        }
    return false;
}

// ---- The session's preferences

PDFExportPreferences::PDFExportPreferences()
{
    fChosen = fPresets.GetNames().front();
    fPresets.Apply(fChosen, fCurrent);
}

bool PDFExportPreferences::ChoosePreset(const std::string& name)
{
    if (!fPresets.Apply(name, fCurrent)) return false;
    fChosen = name;
    return true;
}

std::string PDFExportPreferences::GetLastUsedPresetName() const
{
    return IsModified() ? fChosen + kModifiedPresetSuffix : fChosen;
}

ErrorCode PDFExportPreferences::Export(const UIDRef& document, const std::string& path, const OutputHooks& hooks,
                                       ExportReport* report)
{
    const std::string used = GetLastUsedPresetName();
    const ErrorCode result = ExportPDF(document, fCurrent, path, hooks, report);
    if (result == kSuccess) fLastExported = used;
    return result;
}

namespace {
// The session's export preferences: a new host starts with those of a new session (Host::Start resets them).
PDFExportPreferences gSessionPreferences;
}  // namespace

PDFExportPreferences& GetSessionPDFExportPreferences() { return gSessionPreferences; }

void ResetSessionPDFExportPreferences() { gSessionPreferences = PDFExportPreferences(); }

std::string CheckPDFExportSettings(const PDFExportSettings& settings)
{
    if (settings.pdfVersionMinor < 4 || settings.pdfVersionMinor > 7)
        return "PDF 1." + std::to_string(settings.pdfVersionMinor) +
               " cannot be written: the compatibility levels are PDF 1.4 to PDF 1.7";
    if (settings.createLayers && settings.pdfVersionMinor < 5) return "layers need PDF 1.5 or later";
    for (const double bleed : {settings.bleedTop, settings.bleedBottom, settings.bleedLeft, settings.bleedRight})
        if (!std::isfinite(bleed) || bleed < 0) return "a bleed distance is negative or no number";
    if (!(settings.rasterResolution > 0) || !std::isfinite(settings.rasterResolution))
        return "the picture resolution is not a positive number";
    return {};
}

std::vector<int32_t> AllPageIndices(const UIDRef& document)
{
    std::vector<int32_t> all;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    for (int32_t i = 0; pages && i < pages->GetPageCount(); ++i) all.push_back(i);
    return all;
}

// ---- PDF

ErrorCode ExportPDF(const UIDRef& document, const PDFExportSettings& settings, const std::string& path,
                    const OutputHooks& hooks, ExportReport* report)
{
    if (!IsDocument(document)) return kOutputNoDocumentError;
    if (const std::string why = CheckPDFExportSettings(settings); !why.empty()) {
        Fail(report, why);
        return kOutputSettingsError;
    }
    const std::vector<int32_t> list = settings.pageList.empty() ? AllPageIndices(document) : settings.pageList;
    std::vector<UIDRef> pages;
    if (const ErrorCode code = ResolvePages(document, list, pages, report); code != kSuccess) return code;
    const PageMargins bleed{settings.bleedTop, settings.bleedBottom, settings.bleedLeft, settings.bleedRight};
    const bool hasBleed = bleed.top > 0 || bleed.bottom > 0 || bleed.left > 0 || bleed.right > 0;

    HookSet<IDrwEvtHandler> draw(hooks.drawHandlers, hooks.useServiceRegistry, kDrawEventHandlerService);
    HookSet<IPDFExportSetupProvider> providers(hooks.exportProviders, hooks.useServiceRegistry, kPDFExportSetupService);
    std::vector<IPDFFormXObjectSetupProvider*> givenForms;
    if (hooks.formProvider) givenForms.push_back(hooks.formProvider);
    HookSet<IPDFFormXObjectSetupProvider> forms(givenForms, hooks.useServiceRegistry, kPDFFormXObjectSetupService);
    IPDFFormXObjectSetupProvider* formProvider = forms.Get().empty() ? nullptr : forms.Get().front();

    PDFExportRecord record;
    record.document = document;
    record.outputFile = IDFile(path);
    record.pageList = &list;

    // The pages are drawn into a new file beside the target; the finishing pass, when there is one, reads it into
    // a second new file. The target is replaced only by a complete file.
    const auto cannotWrite = [&](int number) {
        Fail(report, "the file " + path + " could not be written" +
                         (number != 0 ? " (" + std::string(std::strerror(number)) + ")" : std::string()));
        return kOutputWriteError;
    };
    ReplacementFile drawn;
    errno = 0;
    if (!drawn.Open(path)) return cannotWrite(errno);
    StreamedOutput output(drawn);
    const PMRect firstArea = pages.empty() ? PMRect{0, 0, 612, 792} : TransformUtils::GetSpreadBounds(pages.front());
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(StreamedOutput::Write, &output, firstArea.Width(), firstArea.Height());
    // cairo writes PDF 1.4 or 1.5; a later level is a 1.5 file whose header the finishing pass raises.
    cairo_pdf_surface_restrict_to_version(
        surface, settings.pdfVersionMinor <= 4 ? CAIRO_PDF_VERSION_1_4 : CAIRO_PDF_VERSION_1_5);
    // The same document and settings give the same bytes: the date is the host clock's.
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, PdfDate().c_str());
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    const std::string title = settings.title.empty() && doc ? doc->GetDocumentName().GetUTF8String() : settings.title;
    const std::pair<cairo_pdf_metadata_t, const std::string*> information[] = {
        {CAIRO_PDF_METADATA_TITLE, &title},
        {CAIRO_PDF_METADATA_AUTHOR, &settings.author},
        {CAIRO_PDF_METADATA_SUBJECT, &settings.subject},
        {CAIRO_PDF_METADATA_KEYWORDS, &settings.keywords},
        {CAIRO_PDF_METADATA_CREATOR, &settings.creator},
    };
    for (const auto& [key, value] : information)
        if (!value->empty()) cairo_pdf_surface_set_metadata(surface, key, value->c_str());
    cairo_surface_set_fallback_resolution(surface, settings.rasterResolution, settings.rasterResolution);
    cairo_t* context = cairo_create(surface);

    RenderOptions options;
    options.flags = kDrawFlagOutput;
    options.drawHandlers = draw.Get();
    options.formProvider = formProvider;
    options.showAdornments = settings.showAdornments;
    options.drawPaper = hooks.drawPaper;
    Renderer renderer(options);
    for (IPDFExportSetupProvider* provider : providers.Get()) provider->StartExport(record);
    if (formProvider && formProvider->IsActive()) formProvider->StartExport();

    // A document with page-numbering sections gives every page its name as its label (/PageLabels), so that a
    // viewer shows the numbers the document shows.
    InterfacePtr<ISectionList> sections(document, IID_ISECTIONLIST);
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    const bool labels = sections && pageList && sections->HasMadeSections();

    // The document layers that are drawn, back to front, each an optional content group of its own.
    std::vector<UID> layers;
    std::vector<std::string> layerNames;
    InterfacePtr<ILayerList> layerList(document, IID_ILAYERLIST);
    for (int32_t l = 0; settings.createLayers && layerList && l < layerList->GetLayerCount(); ++l) {
        const UID uid = layerList->GetNthLayerUID(l);
        InterfacePtr<IDocumentLayer> layer(document.GetDataBase(), uid, IID_IDOCUMENTLAYER);
        if (!layer || !renderer.IsLayerDrawn(document.GetDataBase(), uid)) continue;
        layers.push_back(uid);
        layerNames.push_back(layer->GetName().GetUTF8String());
    }
    // The page labels of a file with layers are written when its pages are joined.
    std::vector<std::string> joinedLabels;
    ErrorCode result = DrawPages(
        context, renderer, pages, cairo_pdf_surface_set_size,
        [&](size_t i) {
            bool keep = true;
            record.listIndex = static_cast<int32_t>(i);
            // The page's number is the place it takes in the file when it is kept.
            for (IPDFExportSetupProvider* provider : providers.Get())
                keep = provider->ExportPage(record, record.writtenPages, pages[i]) && keep;
            if (keep && labels) {
                const std::string label = pageList->GetPageString(pages[i].GetUID()).GetUTF8String();
                if (layers.empty()) cairo_pdf_surface_set_page_label(surface, label.c_str());
                else joinedLabels.push_back(label);
            }
            return keep;
        },
        record.writtenPages, bleed, layers);
    if (formProvider && formProvider->IsActive()) formProvider->EndExport();
    for (IPDFExportSetupProvider* provider : providers.Get()) provider->EndExport(record);
    result = EndDrawing(context, surface, renderer, result, report);
    if (output.Error() != 0 || !output.Flush()) return cannotWrite(output.Error());
    if (result != kSuccess) return result;
    if (record.writtenPages == 0) {
        Fail(report, "every page was left out: no file was written");
        return kOutputPageError;
    }

    // cairo writes the document information; the finishing pass adds what it cannot write (job metadata
    // with its XMP packet, document parts, the trim and bleed boxes, a version above 1.5) and runs only when
    // there is some.
    const bool parts = record.documentPartsOn && !record.partRoot.children.empty();
    if (!record.jobMetadata.empty() || parts || hasBleed || settings.pdfVersionMinor > 5 || !layers.empty()) {
        const std::string jobID = std::filesystem::path(path).stem().string();
        const std::string date = PdfDate();
        ReplacePlaceholders(record.jobMetadata, date, jobID);
        if (parts) ReplacePlaceholders(record.partRoot, date, jobID);
        PdfFinishing finishing;
        finishing.title = title;
        finishing.author = settings.author;
        finishing.subject = settings.subject;
        finishing.keywords = settings.keywords;
        finishing.creator = settings.creator;
        finishing.jobMetadata = std::move(record.jobMetadata);
        if (parts) finishing.parts = &record.partRoot;
        if (hasBleed) finishing.bleed = {bleed.top, bleed.bottom, bleed.left, bleed.right};
        finishing.versionMinor = settings.pdfVersionMinor;
        finishing.layerNames = layerNames;
        finishing.pageLabels = joinedLabels;
        // The finishing is appended to the drawn file as an update; a file that the update cannot take (layers
        // to join) goes through qpdf into a second new file.
        std::string problem;
        const PdfUpdateResult updated = AppendPdfUpdate(drawn.TemporaryPath(), finishing, problem);
        if (updated == PdfUpdateResult::kFailed) {
            Fail(report, "the PDF could not be completed: " + problem);
            return kOutputDrawError;
        }
        if (updated == PdfUpdateResult::kWriteFailed) {
            Fail(report, "the file " + path + " could not be written (" + problem + ")");
            return kOutputWriteError;
        }
        if (updated == PdfUpdateResult::kUpdated) {
            errno = 0;
            if (!drawn.Commit()) return cannotWrite(errno);
        } else {
            ReplacementFile finished;
            errno = 0;
            if (!finished.Open(path)) return cannotWrite(errno);
            bool writeFailed = false;
            if (!FinishPdfFile(drawn.TemporaryPath(), finishing, finished.Descriptor(), problem, &writeFailed)) {
                if (writeFailed) {
                    Fail(report, "the file " + path + " could not be written (" + problem + ")");
                    return kOutputWriteError;
                }
                Fail(report, "the PDF could not be completed: " + problem);
                return kOutputDrawError;
            }
            errno = 0;
            if (!finished.Commit()) return cannotWrite(errno);
            drawn.Discard();
        }
    } else {
        errno = 0;
        if (!drawn.Commit()) return cannotWrite(errno);
    }
    if (report) {
        report->pagesWritten = record.writtenPages;
        report->formsWritten = renderer.FormsWritten();
        report->formsReused = renderer.FormsReused();
    }
    return kSuccess;
}

// ---- PostScript and EPS

namespace {

// Items outside a list are not drawn (an empty list: every item is drawn). Members of a listed group, and the
// content of a listed frame, belong to the list with it.
struct ListedItemsFilter : IDrwEvtHandler {
    const std::vector<UID>* items = nullptr;
    IPMUnknown* QueryInterface(InterfaceID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    bool HandleEvent(int32_t eventID, DrawEventData& data) override
    {
        if (eventID != kDrawItemEvent || !items || items->empty()) return false;
        for (UID uid = data.item.GetUID(); uid != kInvalidUID;) {
            if (std::find(items->begin(), items->end(), uid) != items->end()) return false;
            InterfacePtr<IHierarchy> node(data.item.GetDataBase(), uid, IID_IHIERARCHY);
            if (!node) break;
            const UID parent = node->GetParentUID();
            const ClassID parentClass = data.item.GetDataBase()->GetClass(parent);
            if (parentClass != kGroupItemBoss && parentClass != kSplineItemBoss) break;
            uid = parent;
        }
        return true;
    }
};

// An EPS file tells the box of its page (with the bleed), whatever its items cover: cairo measures the ink, which
// without the white paper is only the items', and a printer places the file by its box's lower left corner.
void SetEPSPageBox(std::string& eps, double width, double height)
{
    const std::string box = "0 0 " + std::to_string(static_cast<long>(std::ceil(width - 1e-6))) + " " +
                            std::to_string(static_cast<long>(std::ceil(height - 1e-6)));
    // The header's comments and the page's own (an EPS file holds one page).
    for (const std::string_view key : {"%%BoundingBox:", "%%PageBoundingBox:"}) {
        for (size_t at = eps.find(key); at != std::string::npos; at = eps.find(key, at + key.size())) {
            if (at > 0 && eps[at - 1] != '\n' && eps[at - 1] != '\r') continue;
            const size_t values = at + key.size();
            const size_t end = eps.find_first_of("\r\n", values);
            if (end == std::string::npos) break;
            eps.replace(values, end - values, " " + box);
        }
    }
}

}  // namespace

ErrorCode PrintToPostScript(const UIDRef& document, const PrintJobData& given, const OutputHooks& hooks,
                            ExportReport* report)
{
    if (!IsDocument(document)) return kOutputNoDocumentError;
    PrintJobData job = given;
    job.document = document;
    if (job.pageList.empty()) job.pageList = AllPageIndices(document);
    HookSet<IPrintSetupProvider> setup(hooks.printProviders, hooks.useServiceRegistry, kPrintSetupService);
    HookSet<IPrintInsertPSProcProvider> inserts(hooks.psProviders, hooks.useServiceRegistry, kPrintInsertPSProcService);
    HookSet<IDrwEvtHandler> draw(hooks.drawHandlers, hooks.useServiceRegistry, kDrawEventHandlerService);
    for (IPrintSetupProvider* provider : setup.Get()) provider->StartPrint(job);

    auto finish = [&](ErrorCode code) {
        for (IPrintSetupProvider* provider : setup.Get()) provider->EndPrint(job, code == kSuccess);
        return code;
    };
    if (job.eps && job.pageList.size() != 1) {
        Fail(report, "an EPS file holds exactly one page");
        return finish(kOutputSettingsError);
    }
    if (job.outputPath.empty()) {
        Fail(report, "the print has no output file");
        return finish(kOutputWriteError);
    }
    const PageMargins bleed{job.bleedTop, job.bleedBottom, job.bleedLeft, job.bleedRight};
    for (const double side : {bleed.top, bleed.bottom, bleed.left, bleed.right}) {
        if (!std::isfinite(side) || side < 0) {
            Fail(report, "a bleed distance is negative or no number");
            return finish(kOutputSettingsError);
        }
    }

    ListedItemsFilter filter;
    filter.items = &job.itemList;

    // The insertion texts and the text draw handlers pass through, gathered in stream order.
    PrintedPostScript printed;
    auto ask = [&inserts](PrintedPostScript::Insertions& into, PSInsertPosition position, bool atEnd) {
        std::string& text = into[static_cast<int>(position)][atEnd ? 1 : 0];
        for (IPrintInsertPSProcProvider* provider : inserts.Get()) provider->InsertPostScript(position, atEnd, text);
    };
    for (const PSInsertPosition position :
         {PSInsertPosition::kDocumentHeader, PSInsertPosition::kProlog, PSInsertPosition::kSetup})
        for (const bool atEnd : {false, true}) ask(printed.document, position, atEnd);

    std::string bytes;
    // Each page gets its own size before it is drawn.
    cairo_surface_t* surface = cairo_ps_surface_create_for_stream(AppendToString, &bytes, 1, 1);
    cairo_ps_surface_set_eps(surface, job.eps);
    cairo_t* context = cairo_create(surface);

    // The print's drawing port: text passed through waits until the renderer draws again, and then goes into the
    // stream between the page's drawing so far and what follows (the page's drawing goes on in a new part).
    class PrintPort : public SettlingDrawingPort {
    public:
        PrintPort(cairo_t* context, PrintedPostScript& printed) : fContext(context), fPrinted(printed) {}
        void PassThrough(const char* text, size_t length) override { fPending.append(text, length); }
        void BeforeDrawing() override
        {
            if (fPending.empty() || fPrinted.pages.empty()) return;
            cairo_show_page(fContext);
            fPrinted.pages.back().joined.push_back(std::move(fPending));
            fPending.clear();
        }
        void EndPage()
        {
            if (!fPrinted.pages.empty()) fPrinted.pages.back().atEnd = std::move(fPending);
            fPending.clear();
        }

    private:
        cairo_t* fContext;
        PrintedPostScript& fPrinted;
        std::string fPending;
    } port(context, printed);

    RenderOptions options;
    options.flags = kDrawFlagOutput;
    options.drawHandlers = draw.Get();
    options.drawHandlers.insert(options.drawHandlers.begin(), &filter);
    options.showAdornments = job.showAdornments;
    options.drawPaper = hooks.drawPaper;
    // An EPS file is one page: nothing may split it.
    if (!job.eps) options.port = &port;
    Renderer renderer(options);
    int32_t drawn = 0;
    ErrorCode result = kSuccess;
    std::string missingPage;
    double pageWidth = 0, pageHeight = 0;
    // Each page is found after its page hook, which may have changed the document (merged the page's records, or
    // rolled the last ones back).
    for (size_t i = 0; i < job.pageList.size() && result == kSuccess; ++i) {
        for (IPrintSetupProvider* provider : setup.Get()) provider->PageInfo(static_cast<int32_t>(i) + 1);
        const UIDRef page = PageAt(document, job.pageList[i]);
        if (!page.IsValid()) {
            missingPage = "the document has no page " + std::to_string(job.pageList[i] + 1);
            break;
        }
        PrintedPostScript::Page& printedPage = printed.pages.emplace_back();
        for (const bool atEnd : {false, true}) ask(printedPage.insertions, PSInsertPosition::kPageSetup, atEnd);
        ask(printedPage.insertions, PSInsertPosition::kPageContentBegin, false);
        const PMRect area = TransformUtils::GetSpreadBounds(page);
        pageWidth = area.Width() + bleed.left + bleed.right;
        pageHeight = area.Height() + bleed.top + bleed.bottom;
        cairo_ps_surface_set_size(surface, pageWidth, pageHeight);
        cairo_save(context);
        cairo_translate(context, bleed.left, bleed.top);
        if (!renderer.DrawPage(context, page, bleed)) result = kOutputDrawError;
        cairo_restore(context);
        port.EndPage();
        ask(printedPage.insertions, PSInsertPosition::kPageContentEnd, true);
        ask(printedPage.insertions, PSInsertPosition::kPageTrailer, false);
        cairo_show_page(context);
        ++drawn;
    }
    for (const bool atEnd : {false, true}) ask(printed.document, PSInsertPosition::kTrailer, atEnd);
    result = EndDrawing(context, surface, renderer, result, report);
    if (!missingPage.empty()) {
        Fail(report, missingPage);
        return finish(kOutputPageError);
    }
    if (result != kSuccess) return finish(result);
    std::string output = AssemblePostScript(bytes, printed);
    if (job.eps && drawn == 1) SetEPSPageBox(output, pageWidth, pageHeight);
    if (const ErrorCode written = WriteOutput(job.outputPath, output, report); written != kSuccess)
        return finish(written);
    if (report) report->pagesWritten = drawn;
    return finish(kSuccess);
}

ErrorCode ExportEPS(const UIDRef& document, int32_t pageIndex, const std::string& path, const OutputHooks& hooks,
                    ExportReport* report, bool showAdornments)
{
    PrintJobData job;
    job.showAdornments = showAdornments;
    job.outputPath = path;
    job.pageList = {pageIndex};
    job.eps = true;
    return PrintToPostScript(document, job, hooks, report);
}

ErrorCode ExportPageItems(const UIDRef& document, const PageItemsExport& what, const std::string& path,
                          ExportReport* report)
{
    if (what.items.empty()) {
        Fail(report, "no items to export");
        return kOutputPageError;
    }
    ListedItemsFilter filter;
    filter.items = &what.items;
    OmittedContentFilter omitted;
    omitted.eps = what.omitEPS;
    omitted.pdf = what.omitPDF;
    omitted.bitmaps = what.omitBitmapImages;
    OutputHooks hooks;
    hooks.drawHandlers = {&filter, &omitted};
    hooks.drawPaper = false;
    if (what.pdf) {
        PDFExportSettings settings = what.pdfSettings;
        settings.pageList = {what.pageIndex};
        settings.bleedTop = what.bleedTop;
        settings.bleedBottom = what.bleedBottom;
        settings.bleedLeft = what.bleedLeft;
        settings.bleedRight = what.bleedRight;
        return ExportPDF(document, settings, path, hooks, report);
    }
    PrintJobData job;
    job.outputPath = path;
    job.pageList = {what.pageIndex};
    job.eps = true;
    job.bleedTop = what.bleedTop;
    job.bleedBottom = what.bleedBottom;
    job.bleedLeft = what.bleedLeft;
    job.bleedRight = what.bleedRight;
    return PrintToPostScript(document, job, hooks, report);
}

// ---- Pictures

namespace {

// The drawing of a spread rectangle or a page into an opaque picture at a resolution.
cairo_surface_t* DrawPicture(double widthPoints, double heightPoints, double resolution,
                             const std::function<bool(cairo_t*)>& draw)
{
    const double scale = resolution / 72.0;
    const double w = std::ceil(widthPoints * scale), h = std::ceil(heightPoints * scale);
    if (!(resolution > 0) || w < 1 || h < 1 || w * h > 400e6) return nullptr;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
    cairo_scale(context, scale, scale);
    const bool drawn = draw(context);
    cairo_destroy(context);
    cairo_surface_flush(surface);
    if (!drawn || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace

ErrorCode ExportPNG(const UIDRef& document, int32_t pageIndex, double resolution, const std::string& path,
                    ExportReport* report, bool showAdornments)
{
    if (!IsDocument(document)) return kOutputNoDocumentError;
    const UIDRef page = PageAt(document, pageIndex);
    if (!page.IsValid()) {
        Fail(report, "the document has no page " + std::to_string(pageIndex + 1));
        return kOutputPageError;
    }
    const PMRect area = TransformUtils::GetSpreadBounds(page);
    RenderOptions options;
    options.flags = kDrawFlagOutput;
    options.showAdornments = showAdornments;
    Renderer renderer(options);
    cairo_surface_t* picture = DrawPicture(area.Width(), area.Height(), resolution,
                                           [&](cairo_t* context) { return renderer.DrawPage(context, page); });
    PlacedContentDrawing::ClearDrawingCache();
    if (report) report->warnings = renderer.Problems();
    if (!picture) {
        Fail(report, "the page cannot be drawn at that resolution");
        return kOutputSettingsError;
    }
    std::string bytes;
    const cairo_status_t status = cairo_surface_write_to_png_stream(picture, AppendToString, &bytes);
    cairo_surface_destroy(picture);
    if (status != CAIRO_STATUS_SUCCESS) return kOutputDrawError;
    if (const ErrorCode written = WriteOutput(path, bytes, report); written != kSuccess) return written;
    if (report) report->pagesWritten = 1;
    return kSuccess;
}

ErrorCode RenderSpreadToTIFF(const UIDRef& spread, const PMRect& area, double resolution, IPMStream& out)
{
    RenderOptions options;
    options.flags = kDrawFlagOutput;
    Renderer renderer(options);
    cairo_surface_t* picture = DrawPicture(area.Width(), area.Height(), resolution, [&](cairo_t* context) {
        return renderer.DrawSpreadArea(context, spread, area);
    });
    PlacedContentDrawing::ClearDrawingCache();
    if (!picture) return kOutputSettingsError;
    std::string bytes;
    const bool encoded =
        EncodeTIFF(cairo_image_surface_get_data(picture), cairo_image_surface_get_width(picture),
                   cairo_image_surface_get_height(picture), cairo_image_surface_get_stride(picture), resolution, bytes);
    cairo_surface_destroy(picture);
    if (!encoded) return kOutputDrawError;
    out.XferByte(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    return out.GetStreamState() == IPMStream::StreamState::kFailure ? kOutputWriteError : kSuccess;
}
