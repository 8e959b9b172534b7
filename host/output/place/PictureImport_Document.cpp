// Placed host documents: their page size and page count, read from the document file's JSON.
#include "host/output/place/PictureImport.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "host/doc/JsonText.h"

namespace PictureImport {

// The JSON's objects refer to each other by uid, so they are indexed first and the references
// followed from the root object. Its setup gives one size for all pages, and its spreads lead to
// the objects counted as pages. The outputs count only on true, since pageBox is filled before the
// pages are counted.
bool ReadDocumentPages(std::span<const uint8_t> bytes, PMRect& pageBox, int32_t& pageCount, std::string& error)
{
    JsonDocument json;
    if (!json.Parse(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        error = "the document file is damaged";
        return false;
    }
    const JsonValue root = json.Root();
    const JsonValue objects = root.Get("objects");
    const uint32_t rootUID = root.Get("root").GetUint32();
    // The document object: its setup gives the page size, its spreads the pages.
    std::map<uint32_t, JsonValue> byUID;
    // If two objects share a uid, the later one replaces the earlier.
    for (size_t i = 0; i < objects.Size(); ++i) byUID[objects.At(i).Get("uid").GetUint32()] = objects.At(i);
    const auto document = byUID.find(rootUID);
    if (document == byUID.end()) {
        error = "the document file has no document object";
        return false;
    }
    const JsonValue setup = document->second.Get("setup");
    const double width = setup.Get("pageWidth").GetDouble(), height = setup.Get("pageHeight").GetDouble();
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    if (!(width > 0) || !(height > 0)) {
        error = "the document file has no page size";
        return false;
    }
    pageBox = {0, 0, width, height};
    pageCount = 0;
    const JsonValue spreads = document->second.Get("spreads").Get("uids");
    for (size_t i = 0; i < spreads.Size(); ++i) {
        const auto spread = byUID.find(spreads.At(i).GetUint32());
        if (spread == byUID.end()) continue;
        // Only the first child of a spread is searched; a uid that leads to no object is skipped,
        // not treated as damage.
        const auto layer = byUID.find(spread->second.Get("hierarchy").Get("children").At(0).GetUint32());
        if (layer == byUID.end()) continue;
        const JsonValue children = layer->second.Get("hierarchy").Get("children");
        for (size_t c = 0; c < children.Size(); ++c) {
            const auto child = byUID.find(children.At(c).GetUint32());
            // Spreads whose first child holds one and two objects of this class give a count of 3.
            if (child != byUID.end() && child->second.Get("class").GetString() == "0x50F") ++pageCount;
        }
    }
    if (pageCount == 0) {
        error = "the document file has no pages";
        return false;
    }
    return true;
}

}  // namespace PictureImport
