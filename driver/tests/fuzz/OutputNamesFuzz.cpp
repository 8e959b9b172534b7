// Fuzz target of the names a run takes from documents and scripts: a control box's file name, cleaned, never
// leaves the output folder (no separator, never empty, never "." or ".."); a base job name after SanitizeFileName
// passes FindInvalidFileNameChar; an extension replaced keeps the name a short string ending in the extension.
//
// Input: the whole input is the control box's text and, cut at 255 bytes, the base name.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/foundation/FileLayer.h"
#include "driver/OutputNames.h"
#include "driver/QuorrelPlugIn.h"
#include "host/testing/FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    (void)FuzzHost::Get({&QuorrelPlugIn()});

    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    Ptr name = nullptr;
    if (!text.empty()) FuzzHost::Require(CopyTextToBlock(&name, text.c_str()) == 0, "the name is stored");
    CleanControlBoxFileName(&name);
    if (name) {
        const std::string cleaned(name);
        FuzzHost::Require(!cleaned.empty(), "a name that is left is not empty");
        FuzzHost::Require(cleaned.find('/') == std::string::npos && cleaned.find('\\') == std::string::npos,
                          "no separator is left");
        FuzzHost::Require(cleaned != "." && cleaned != "..", "the name is never the folder or its parent");
        FuzzHost::Require(static_cast<uint8_t>(cleaned.front()) > 32 && static_cast<uint8_t>(cleaned.back()) > 32,
                          "no blank at either end");
        FuzzHost::Require(cleaned.front() != '.' && cleaned.back() != '.', "no full stop at either end");
        (void)FreeBlockAndClear(&name);
    }

    uint8_t base[256];
    base[0] = static_cast<uint8_t>(std::min<size_t>(size, 255));
    std::memcpy(base + 1, data, base[0]);
    SanitizeFileName(base);
    uint8_t character[2] = {};
    FuzzHost::Require(FindInvalidFileNameChar(base, character), "a sanitized name holds no invalid character");
    const uint8_t zip[] = {4, '.', 'z', 'i', 'p'};
    ReplaceExtension(zip, base);
    FuzzHost::Require(base[0] >= 4 && std::memcmp(base + base[0] - 3, ".zip", 4) == 0, "the name ends in .zip");
    return 0;
}
