// Fuzz target of the text-stamping JSON reader: any bytes as the request, with the style words of every item
// turned into a font style.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scripting/pdftools/StampRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StampRequest request;
    if (ReadStampRequest(std::string_view(reinterpret_cast<const char*>(data), size), request) != 0) return 0;
    for (const StampItem& item : request.items) {
        const PdfFontStyle style = FontStyleFromBits(item.style);
        (void)style;
    }
    StampStyleBits(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
