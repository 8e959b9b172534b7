#include "main/reports/AssetPackaging.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>

#include "host/base/IDFile.h"
#include "host/ui/SDKFileChoosers.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/AssetLists.h"
#include "main/document/ItemCommands.h"
#include "main/document/PictureResolution.h"
#include "main/foundation/ProgressDialog.h"
#include "main/reports/ReportFile.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCopyingAssetsKey = "0x1B9E00kORVSProgressCopyingAssets";
constexpr const char* kVerifyingAssetsKey = "0x1B9D00kORVSProgressVerifyingAssets";
constexpr int32_t kReportFileType = 0x54455854;       // 'TEXT'
constexpr int32_t kReportFilterCreator = 0x522A6368;  // 'R*ch'
constexpr const char* kReportLineEndKey = "0x1B9B00kORVSPreFltRptWriteReportNewLineStringKey";

PMString PackagingTranslated(const char* key)
{
    PMString text(key);
    text.Translate();
    return text;
}

// The code point of the UTF-8 sequence at i, or -1 for a broken one; i moves past what was read.
int32_t NextCodePoint(const std::string& text, size_t& i)
{
    const unsigned char c = static_cast<unsigned char>(text[i++]);
    if (c < 0x80) return c;
    int extra = 0;
    int32_t point = 0;
    if ((c & 0xE0) == 0xC0) extra = 1, point = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) extra = 2, point = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) extra = 3, point = c & 0x07;
    else return -1;
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return -1;
        point = (point << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    static constexpr int32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return -1;
    return point;
}

// The text as an XML attribute value: the markup characters as entity references, tab and line ends as
// character references (so that attribute normalisation keeps them), and every character XML does not allow
// (other control characters, broken UTF-8, U+FFFE and U+FFFF) as U+FFFD.
std::string AttributeText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const int32_t point = NextCodePoint(text, i);
        switch (point) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        case '\t': out += "&#9;"; continue;
        case '\n': out += "&#10;"; continue;
        case '\r': out += "&#13;"; continue;
        default: break;
        }
        if (point < 0x20 || point == 0xFFFE || point == 0xFFFF) out += "\xEF\xBF\xBD";
        else out.append(text, start, i - start);
    }
    return out;
}

std::string LowerName(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

// A name in the package folder that no earlier asset of this package took (letter case aside, for file systems
// that ignore it): the file's own name, else "stem-2.ext", "stem-3.ext", ...
fs::path FreeDestination(const fs::path& folder, const fs::path& source, std::set<std::string>& taken)
{
    const std::string stem = source.stem().string();
    const std::string extension = source.extension().string();
    std::string name = source.filename().string();
    for (int n = 2; taken.count(LowerName(name)); ++n) name = stem + "-" + std::to_string(n) + extension;
    taken.insert(LowerName(name));
    return folder / name;
}

// The copy goes to a new file beside the destination that is renamed over it once whole, so a failed copy never
// leaves half a file under the asset's name. The copies are made by the system's file copy (in the kernel where
// it can), without a flush to the disk per file: a package is made again from its sources at will.
bool CopyAsset(const fs::path& source, const fs::path& destination)
{
    std::error_code error;
    // An asset that already lies in the package folder under that name is there.
    if (fs::equivalent(source, destination, error) && !error) return true;
    if (!fs::is_regular_file(source, error)) return false;
    const fs::path partial = destination.string() + ".part";
    if (!fs::copy_file(source, partial, fs::copy_options::overwrite_existing, error) || error) {
        fs::remove(partial, error);
        return false;
    }
    fs::rename(partial, destination, error);
    if (!error) return true;
    fs::remove(partial, error);
    return false;
}

void Verify(int32_t index)
{
    std::string reference, path;
    int16_t encoding = 0, ignoreExtension = 0;
    int32_t fileType = 0;
    AssetTransferStatus status;
    if (!GetAssetFileEntry(index, &reference, &path, &encoding, &fileType, &ignoreExtension, &status, nullptr)) return;
    if (path.empty()) return;
    status.verification = VerifyPictureFile(path) == 0 ? kAssetVerified : kAssetDamaged;
    AddAssetFile(reference, path, encoding, fileType, ignoreExtension, &status, nullptr, nullptr);
}

// The report text in the bytes of the encoding.
bool EncodeReport(const PMString& text, int16_t encoding, std::string& bytes)
{
    if (encoding == kPreflightReportASCII) {
        bytes = text.GetPlatformString();
        return true;
    }
    bytes = encoding == kPreflightReportUTF8BOM ? "\xEF\xBB\xBF" : "";
    bytes += text.GetUTF8String();
    return true;
}

}  // namespace

int16_t VerifyAssets()
{
    const int32_t count = GetAssetFileCount();
    UpdateMergeProgressDialogByKey(kVerifyingAssetsKey, 0, 1, 0, 0, 1);
    OpenScratchDocument();
    const int32_t step = std::max(count / 10, int32_t{1});
    for (int32_t i = 0; i < count; ++i) {
        Verify(i);
        if (i % step == 0) UpdateMergeProgressDialogByKey(kVerifyingAssetsKey, static_cast<int16_t>(i * 100 / count), 1, 0, 0, 1);
    }
    UpdateMergeProgressDialogByKey(kVerifyingAssetsKey, kProgressClose, 1, 0, 0, 1);
    CloseScratchDocument();
    return 0;
}

bool WriteAssetLogLine(ReportFile& file, const std::string& reference, const std::string& source,
                       const std::string& destination, const bool* copied)
{
    const char* status = source.empty() ? "MISSING" : (copied && *copied ? "OK" : "IOERROR");
    const std::string line = "\t<asset name=\"" + AttributeText(reference) + "\" src=\"" + AttributeText(source) +
                             "\" dest=\"" + AttributeText(destination) + "\" status=\"" + status + "\"></asset>\n";
    return file.Write(line);
}

int16_t CopyAssetsAndWriteLog(const char* logPathUTF8, int16_t download, int16_t verify, int16_t progressType)
{
    const std::string logPath = logPathUTF8 ? logPathUTF8 : "";
    std::unique_ptr<ReportFile> log;
    fs::path packageFolder;
    if (!logPath.empty()) {
        packageFolder = fs::path(logPath).parent_path();
        std::error_code error;
        if (!packageFolder.empty()) fs::create_directories(packageFolder, error);
        log = ReportFile::Create(IDFile(logPath));
        if (!log || !log->Write(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<assets>\n"))) {
            if (log) log->Abandon();
            return -1;
        }
    }

    const uint8_t dialogType = progressType != 0 ? 1 : 0;
    UpdateMergeProgressDialogByKey(kCopyingAssetsKey, 0, 1, 0, 0, dialogType);
    if (verify) OpenScratchDocument();
    // The log takes its name in the package folder first: an asset of the same name is copied under another one
    // rather than being replaced by the log when it is put in place.
    std::set<std::string> taken;
    if (log) taken.insert(LowerName(fs::path(logPath).filename().string()));
    const int32_t count = GetAssetFileCount();
    const int32_t step = std::max(count / 10, int32_t{1});
    for (int32_t i = 0; i < count; ++i) {
        std::string reference, path;
        int16_t encoding = 0, ignoreExtension = 0;
        int32_t fileType = 0;
        AssetTransferStatus status;
        GetAssetFileEntry(i, &reference, &path, &encoding, &fileType, &ignoreExtension, &status, nullptr);
        // An HTTP asset the preflight only checked.
        if (path.empty() && status.code == 200) {
            DownloadAssetFile(reference, status.file, 0, download, &path, &status, 0);
            AddAssetFile(reference, path, encoding, fileType, ignoreExtension, &status, nullptr, nullptr);
        }
        std::string destination;
        bool copied = false;
        if (log && !path.empty()) {
            const fs::path target = FreeDestination(packageFolder, fs::path(path), taken);
            destination = target.string();
            copied = CopyAsset(path, target);
        }
        if (verify && !path.empty()) Verify(i);
        if (log) WriteAssetLogLine(*log, reference, path, destination, &copied);
        if (i % step == 0)
            UpdateMergeProgressDialogByKey(kCopyingAssetsKey, static_cast<int16_t>(i * 100 / count), 1, 0, 0, dialogType);
    }
    UpdateMergeProgressDialogByKey(kCopyingAssetsKey, kProgressClose, 1, 0, 0, dialogType);
    if (verify) CloseScratchDocument();
    if (!log) return 0;
    log->Write(std::string("</assets>\n"));
    // A log whose writing failed does not take the place of an older one, and the caller hears of it.
    return log->Commit() ? 0 : -2;
}

void BuildPreflightReportText(PMString& text)
{
    const PMString lineEnd = PackagingTranslated(kReportLineEndKey);
    PreflightReportRow row;
    for (int32_t index = 0; GetPreflightReportRow(index, 1, &row, nullptr); ++index) {
        text.Append(row.reference);
        text.Append(std::string_view("\t"));
        text.Append(row.statusText);
        text.Append(std::string_view("\t"));
        if (!row.path.IsEmpty()) {
            text.Append(row.path);
        } else {
            text.Append(row.reference);
            if (row.transferCode != -1) {
                text.Append(std::string_view(" ["));
                text.Append(row.transferText);
                text.Append(std::string_view("]"));
            }
        }
        text.Append(lineEnd);
    }
}

int16_t WritePreflightReport(ReportFile& file, int16_t status, int16_t encoding)
{
    if (status != 0) return status;
    PMString text = PackagingTranslated("0x1B9B00kORVSPreFltRptWriteReportFileNameColumnTitleKeyy");
    text.Append(std::string_view("\t"));
    text.Append(PackagingTranslated("0x1B9B00kORVSPreFltRptWriteReportLinkStatusColumnTitleKey"));
    text.Append(std::string_view("\t"));
    text.Append(PackagingTranslated("0x1B9B00kORVSPreFltRptWriteReportAdditionalInfoColumnTitleKey"));
    text.Append(PackagingTranslated(kReportLineEndKey));
    BuildPreflightReportText(text);
    std::string bytes;
    if (!EncodeReport(text, encoding, bytes)) return -1;
    return file.Write(bytes) ? 0 : kPreflightReportCannotOpen;
}

int16_t WritePreflightReportFile(const char* pathUTF8, int16_t encoding)
{
    if (!pathUTF8 || !*pathUTF8) return kPreflightReportCannotCreate;
    std::unique_ptr<ReportFile> file = ReportFile::Create(IDFile(pathUTF8));
    if (!file) return kPreflightReportCannotCreate;
    const int16_t written = WritePreflightReport(*file, 0, encoding);
    if (written != 0) file->Abandon();
    const bool placed = file->Commit();
    return written != 0 ? written : (placed ? 0 : kPreflightReportCannotOpen);
}

std::vector<SDKFileFilter> PreflightReportSaveFilters()
{
    std::vector<SDKFileFilter> filters;
    for (const char* name : {"ASCII", "UTF-8", "UTF-8 BOM"})
        filters.push_back({kReportFileType, kReportFilterCreator, PMString("txt", PMString::kDontTranslateDuringCall),
                           PMString(name, PMString::kDontTranslateDuringCall)});
    return filters;
}

int16_t SavePreflightReportAs(int16_t* saved, int16_t status)
{
    if (status != 0) return status;
    SDKFileSaveChooser chooser;
    chooser.SetTitle(PackagingTranslated("0x1B9B00kORVSPreFltRptSaveReportDialogTitleKey"));
    chooser.SetFilename(PackagingTranslated("0x1B9B00kORVSPreFltRptSaveReportFileNameStringKey"));
    for (const SDKFileFilter& filter : PreflightReportSaveFilters())
        chooser.AddFilter(filter.fileType, filter.creator, filter.extension, filter.displayName);
    // UTF-8 is offered for data that is (or may be) UTF-8, so that its names keep every character.
    const RecordDefinition* definition = FindCurrentRecordDefinition();
    const bool utf8Data = definition && (definition->dataType == DataType::kUTF8 || definition->dataType == DataType::kDetect);
    chooser.SetFilterIndex(utf8Data ? kPreflightReportUTF8 : kPreflightReportASCII);
    if (!chooser.ShowDialog()) return status;
    const int16_t encoding = static_cast<int16_t>(std::clamp(chooser.GetFilterIndex(), 0, 2));
    const int16_t written = WritePreflightReportFile(chooser.GetIDFile().GetPath().c_str(), encoding);
    if (written != 0) return written;
    if (saved) *saved = 1;
    return 0;
}

void InstallAssetPackagingHooks()
{
    AssetPackagingHooks& hooks = GetAssetPackagingHooks();
    hooks.copyAssetsAndWriteLog = &CopyAssetsAndWriteLog;
    hooks.writePreflightReportFile = &WritePreflightReportFile;
    hooks.verifyAssets = &VerifyAssets;
}
