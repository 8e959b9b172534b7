// Decoded pictures and opened PDF files of placed content, kept while the file stays as it was (its path, size
// and time), so that drawing a picture placed on every page decodes it once and hands cairo one surface.
#pragma once

#include <memory>
#include <string>

#include "host/output/place/IPlacedContent.h"
#include "host/output/place/PictureImport.h"

namespace PictureCache {

// The file's stamp now: size -1 when the file does not exist. While a StampScope is open, each path's stamp is
// read from the file system once and answered again from memory.
LinkStamp StampOf(const std::string& path);

// A drawing of many pages (an export) keeps its files' stamps as they were when it first looked: a picture placed
// on every page is looked up on disk once, not once per page. Scopes nest; the stamps are forgotten when the
// outermost one closes.
class StampScope {
public:
    StampScope();
    ~StampScope();
    StampScope(const StampScope&) = delete;
    StampScope& operator=(const StampScope&) = delete;
};

// Null with a message when the file is missing, damaged or of another kind than asked. A picture is decoded for
// the pixels asked (see PictureImport::RasterRequest: a JPEG picture drawn small is decoded reduced), and again
// when a later drawing asks for more than what is kept.
std::shared_ptr<const PictureImport::RasterPicture> GetRaster(const std::string& path, PlacedKind kind, std::string& error,
                                                               const PictureImport::RasterRequest& request = {});
// PDF files, and EPS files through their converted PDF.
std::shared_ptr<const PictureImport::PDFFile> GetPDF(const std::string& path, PlacedKind kind, std::string& error);

// The cache keeps at most 64 files and, beyond the one used last, at most this many bytes of decoded pixels and
// opened PDF files: the least recently used go first.
constexpr size_t kDefaultMostBytes = size_t(PictureImport::kMaxPictureBytes);
size_t CachedBytes();
// Another limit (tests); the cache keeps to it from its next addition.
void SetMostBytes(size_t bytes);

void Clear();

}  // namespace PictureCache
