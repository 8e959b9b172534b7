// Fuzz target of the text-stamping JSON reader: any bytes as the request, in both readings, with the style words of every item
// turned into a font style.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/pdffiles/StampRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StampRequest request;
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    // Both readings: the driver's takes no rotation and another default box.
    StampRequest driverRequest;
    (void)ReadStampJSON(json, driverRequest, DriverStampReading());
    if (ReadStampJSON(json, request) != StampReadResult::kRead) return 0;
    for (const StampItem& item : request.items) {
        const PdfFontStyle style = FontStyleFromBits(item.style);
        (void)style;
    }
    StampStyleBits(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
