#include "host/output/place/PictureCache.h"

#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/stat.h>

#include "host/om/HostContext.h"

namespace PictureCache {

namespace {

struct Entry {
    LinkStamp stamp;
    std::shared_ptr<const PictureImport::RasterPicture> raster;
    std::shared_ptr<const PictureImport::PDFFile> pdf;
    uint64_t lastUse = 0;
    size_t bytes = 0;  // what its decoded pixels or opened file take
};

struct Cache {
    std::map<std::string, Entry> entries;
    uint64_t uses = 0;
    size_t bytes = 0;
    size_t mostBytes = kDefaultMostBytes;
    uint64_t pictureIDs = 0;  // the last unique ID given to a decoded picture
};

// Kept in the host context, with the other caches a host drops when it stops.
Cache& TheCache() { return CurrentHostContext().caches.Get<Cache>(); }

std::map<std::string, Entry>& Entries() { return TheCache().entries; }

// A small cache: a document with more files than this decodes some of them again.
constexpr size_t kMaxEntries = 64;

void Erase(std::map<std::string, Entry>::iterator entry)
{
    TheCache().bytes -= entry->second.bytes;
    Entries().erase(entry);
}

Entry* Find(const std::string& path, const LinkStamp& stamp)
{
    auto found = Entries().find(path);
    if (found == Entries().end()) return nullptr;
    if (found->second.stamp == stamp) {
        found->second.lastUse = ++TheCache().uses;
        return &found->second;
    }
    Erase(found);
    return nullptr;
}

// Forgets the least recently used entries, other than the one kept, until the cache is within its limits.
void Trim(const std::string& kept)
{
    Cache& cache = TheCache();
    while (cache.entries.size() > kMaxEntries || cache.bytes > cache.mostBytes) {
        auto oldest = cache.entries.end();
        for (auto entry = cache.entries.begin(); entry != cache.entries.end(); ++entry)
            if (entry->first != kept && (oldest == cache.entries.end() || entry->second.lastUse < oldest->second.lastUse))
                oldest = entry;
        if (oldest == cache.entries.end()) break;
        Erase(oldest);
    }
}

// Keeps what was decoded or opened for the path (replacing what the path had), within the cache's limits.
void Keep(const std::string& path, const LinkStamp& stamp, std::shared_ptr<const PictureImport::RasterPicture> raster,
          std::shared_ptr<const PictureImport::PDFFile> pdf)
{
    if (auto old = Entries().find(path); old != Entries().end()) Erase(old);
    Entry entry{stamp, std::move(raster), std::move(pdf), ++TheCache().uses, 0};
    entry.bytes = (entry.raster ? entry.raster->ByteSize() : 0) + (entry.pdf ? entry.pdf->ByteSize() : 0);
    TheCache().bytes += entry.bytes;
    Entries().emplace(path, std::move(entry));
    Trim(path);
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

// Bound to the scopes open now, not to a host: a host stopping inside a scope leaves the count as it is.
KeptStamps gKept;

KeptStamps& Kept() { return gKept; }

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

namespace {

// Whether a decoded picture has the pixels a drawing asks for: the whole file's, or at least the size asked.
bool Satisfies(const PictureImport::RasterPicture& picture, const PictureImport::RasterRequest& request)
{
    const bool whole = picture.Width() >= picture.fileWidth && picture.Height() >= picture.fileHeight;
    if (whole) return true;
    if (request.width <= 0 || request.height <= 0) return false;
    return picture.Width() >= request.width && picture.Height() >= request.height;
}

}  // namespace

std::shared_ptr<const PictureImport::RasterPicture> GetRaster(const std::string& path, PlacedKind kind, std::string& error,
                                                               const PictureImport::RasterRequest& request)
{
    const LinkStamp stamp = StampOf(path);
    if (Entry* entry = Find(path, stamp); entry && entry->raster && Satisfies(*entry->raster, request)) return entry->raster;
    std::vector<uint8_t> bytes;
    if (!ReadOfKind(path, stamp, kind, bytes, error)) return nullptr;
    auto picture = std::make_shared<PictureImport::RasterPicture>();
    if (!PictureImport::DecodeRaster(bytes, kind, *picture, error, request)) return nullptr;
    // A unique ID lets a PDF surface keep one copy of a picture drawn on many pages.
    const std::string id = "veldspinner-picture-" + std::to_string(++TheCache().pictureIDs);
    char* copy = static_cast<char*>(std::malloc(id.size()));
    if (copy) {
        std::memcpy(copy, id.data(), id.size());
        cairo_surface_set_mime_data(picture->surface.get(), CAIRO_MIME_TYPE_UNIQUE_ID, reinterpret_cast<unsigned char*>(copy),
                                    id.size(), std::free, copy);
    }
    Keep(path, stamp, picture, nullptr);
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
    Keep(path, stamp, nullptr, pdf);
    return pdf;
}

size_t CachedBytes() { return TheCache().bytes; }

void SetMostBytes(size_t bytes) { TheCache().mostBytes = bytes; }

void Clear()
{
    Entries().clear();
    TheCache().bytes = 0;
}

}  // namespace PictureCache
