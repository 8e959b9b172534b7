// Stored symbol options as a document or a script may hand them over. Beyond not crashing: a record that is
// read has every text field ended inside its bytes, and writing it again and reading that gives the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "matrixcodes/StoredSymbolParams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SymbolParamsRecord record;
    int32_t version = 0;
    if (!DecodeStoredSymbolParams(data, size, &record, &version)) return 0;
    if (version < 1) std::abort();
    if (!std::memchr(record.data, 0, sizeof record.data) || !std::memchr(record.qrExtraParams, 0, sizeof record.qrExtraParams) ||
        !std::memchr(record.dmExtraParams, 0, sizeof record.dmExtraParams) ||
        !std::memchr(record.pdfExtraParams, 0, sizeof record.pdfExtraParams)) {
        std::abort();
    }
    const std::vector<uint8_t> again = EncodeStoredSymbolParams(record);
    SymbolParamsRecord reread;
    int32_t version4 = 0;
    if (!DecodeStoredSymbolParams(again.data(), again.size(), &reread, &version4) || version4 != 4) std::abort();
    if (std::memcmp(&record, &reread, sizeof record) != 0) std::abort();
    return 0;
}
