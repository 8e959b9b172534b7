#include "host/output/place/PictureCache.h"

#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/stat.h>

namespace PictureCache {

namespace {

struct Entry {
    LinkStamp stamp;
    std::shared_ptr<const PictureImport::RasterPicture> raster;
    std::shared_ptr<const PictureImport::PDFFile> pdf;
};

std::map<std::string, Entry>& Entries()
{
    static std::map<std::string, Entry> entries;
    return entries;
}

// A small cache: a document with more files than this decodes some of them again.
constexpr size_t kMaxEntries = 64;

Entry* Find(const std::string& path, const LinkStamp& stamp)
{
    auto found = Entries().find(path);
    if (found == Entries().end()) return nullptr;
    if (found->second.stamp == stamp) return &found->second;
    Entries().erase(found);
    return nullptr;
}

Entry& Add(const std::string& path, const LinkStamp& stamp)
{
    if (Entries().size() >= kMaxEntries) Entries().erase(Entries().begin());
    Entry& entry = Entries()[path];
    entry = Entry{stamp, nullptr, nullptr};
    return entry;
}

// The file's bytes when it is there and still of the kind it was placed as.
bool ReadOfKind(const std::string& path, const LinkStamp& stamp, PlacedKind kind, std::vector<uint8_t>& bytes, std::string& error)
{
    if (stamp.size < 0) {
        error = "the file \"" + path + "\" is missing";
        return false;
    }
    if (!PictureImport::ReadFileBytes(path, bytes, error)) return false;
    if (PictureImport::DetectKind(bytes) != kind) {
        error = "the file \"" + path + "\" is no longer a " + std::string(PlacedKindName(kind)) + " file";
        return false;
    }
    return true;
}

// The stamps read while a StampScope is open, and how many scopes are open.
struct KeptStamps {
    int32_t depth = 0;
    std::map<std::string, LinkStamp> stamps;
};

KeptStamps& Kept()
{
    static KeptStamps kept;
    return kept;
}

LinkStamp ReadStamp(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return {static_cast<double>(info.st_size), static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec * 1e-9};
}

}  // namespace

LinkStamp StampOf(const std::string& path)
{
    KeptStamps& kept = Kept();
    if (kept.depth == 0) return ReadStamp(path);
    auto found = kept.stamps.find(path);
    if (found == kept.stamps.end()) found = kept.stamps.emplace(path, ReadStamp(path)).first;
    return found->second;
}

StampScope::StampScope() { ++Kept().depth; }

StampScope::~StampScope()
{
    if (--Kept().depth == 0) Kept().stamps.clear();
}

std::shared_ptr<const PictureImport::RasterPicture> GetRaster(const std::string& path, PlacedKind kind, std::string& error)
{
    const LinkStamp stamp = StampOf(path);
    if (Entry* entry = Find(path, stamp); entry && entry->raster) return entry->raster;
    std::vector<uint8_t> bytes;
    if (!ReadOfKind(path, stamp, kind, bytes, error)) return nullptr;
    auto picture = std::make_shared<PictureImport::RasterPicture>();
    if (!PictureImport::DecodeRaster(bytes, kind, *picture, error)) return nullptr;
    // A unique ID lets a PDF surface keep one copy of a picture drawn on many pages.
    static uint64_t next = 0;
    const std::string id = "veldspinner-picture-" + std::to_string(++next);
    char* copy = static_cast<char*>(std::malloc(id.size()));
    if (copy) {
        std::memcpy(copy, id.data(), id.size());
        cairo_surface_set_mime_data(picture->surface.get(), CAIRO_MIME_TYPE_UNIQUE_ID, reinterpret_cast<unsigned char*>(copy),
                                    id.size(), std::free, copy);
    }
    Add(path, stamp).raster = picture;
    return picture;
}

std::shared_ptr<const PictureImport::PDFFile> GetPDF(const std::string& path, PlacedKind kind, std::string& error)
{
    const LinkStamp stamp = StampOf(path);
    if (Entry* entry = Find(path, stamp); entry && entry->pdf) return entry->pdf;
    std::vector<uint8_t> bytes;
    if (!ReadOfKind(path, stamp, kind, bytes, error)) return nullptr;
    if (kind == PlacedKind::kEPS) {
        const std::string converted = PictureImport::ConvertedEPSPath(path);
        if (converted.empty()) {
            error = "no temporary folder for the EPS file's conversion";
            return nullptr;
        }
        if (!std::filesystem::exists(converted) && !PictureImport::ConvertEPSToPDF(path, converted, error)) return nullptr;
        if (!PictureImport::ReadFileBytes(converted, bytes, error)) return nullptr;
    }
    auto pdf = std::make_shared<PictureImport::PDFFile>();
    if (!pdf->Open(std::move(bytes), error)) return nullptr;
    Add(path, stamp).pdf = pdf;
    return pdf;
}

void Clear() { Entries().clear(); }

}  // namespace PictureCache
