// Fuzz target of keyword links on record data: a link's name or data function and a field value both come from
// outside (the record definition and the data). Whatever they hold, the evaluation answers 0, leaves a value
// block of exactly its length, and a Base64-decoded value is never longer than three bytes for four characters.
//
// Input: byte 0: bit 0 chooses the data function over the name, bits 1-3 the pad length (0-7), bit 4 the empty
// state, bit 5 applies the link text as a bar-code data format to the value (without alerts), bit 6 as UTF-8,
// bit 7 expands the inline link markers of the field value (no current definition: every marker is a bad tag); byte 1 the length of the link text (cut to 63), then the link text, then the field value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/testing/FuzzHost.h"
#include "main/datasource/RecordDefinition.h"
#include "main/foundation/LinkTextHelpers.h"
#include "main/merge/BarcodeDataFormat.h"
#include "main/merge/InlineLinkMarkers.h"
#include "main/merge/KeywordLinkValues.h"
#include "main/plugin/LumenfieldPlugIn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096) return 0;
    FuzzHost::Get({&LumenfieldPlugIn()});
    const uint8_t flags = data[0];
    size_t nameLength = std::min<size_t>(data[1], 63);
    nameLength = std::min(nameLength, size - 2);
    const std::string text(reinterpret_cast<const char*>(data + 2), nameLength);
    const std::string value(reinterpret_cast<const char*>(data + 2 + nameLength), size - 2 - nameLength);

    ExtractionRecord link{};
    uint8_t* slot = (flags & 1) ? link.dataFunctionName : link.name;
    slot[0] = static_cast<uint8_t>(text.size());
    std::memcpy(slot + 1, text.data(), text.size());
    link.dataFunctionValues[1] = static_cast<int16_t>((flags >> 1) & 7);
    link.dataFunctionArgument[0] = 1;
    link.dataFunctionArgument[1] = '0';

    Ptr block = value.empty() ? nullptr : MemNewPtr(static_cast<uint32_t>(value.size()));
    if (block) std::memcpy(block, value.data(), value.size());
    int32_t length = static_cast<int32_t>(value.size());
    int32_t record = 0;
    int16_t state = (flags & 16) ? kKeywordStateEmptyValue : 0;
    const int16_t status = EvaluateKeywordLink(&link, &block, &length, &record, UIDRef(), UIDRef(), &state, 0);
    FuzzHost::Require(status == 0, "keyword evaluation answers 0");
    FuzzHost::Require(length >= 0 && (length == 0 || block), "the value has a block of its length");
    if (flags & 32) {
        ExtractionRecord format{};
        format.dataFormat[0] = static_cast<uint8_t>(text.size());
        std::memcpy(format.dataFormat + 1, text.data(), text.size());
        format.dataFormatOn = flags & 1;
        int16_t produced = 0;
        int16_t isBarcode = 0;
        const int16_t barcodeStatus = ApplyBarcodeDataFormat(
            &format, &block, &length, {0, 0, static_cast<int16_t>((flags & 64) ? 1 : 0), &produced, &isBarcode}, 0);
        FuzzHost::Require(barcodeStatus == 0 || barcodeStatus == -1 || barcodeStatus == 1000 || barcodeStatus == 1100 ||
                              barcodeStatus == kBarcodeBadLength || barcodeStatus == kBarcodeInvalidData ||
                              barcodeStatus == kBarcodeProcessError,
                          "bar-code formats answer their own statuses");
        FuzzHost::Require(length >= 0 && (length == 0 || block), "the encoded value has a block of its length");
        if (barcodeStatus == 0 && isBarcode && produced && length > 0)
            FuzzHost::Require(block[0] == '/' || block[0] == 'n', "bar-code text starts with its start mark");
    }
    if (block) {
        FuzzHost::Require(MemGetPtrSize(block) >= length, "the block holds the value");
        MemDisposePtr(block);
    }

    if (flags & 128) {
        PMString markers;
        markers.SetPlatformString(value);
        int32_t count = -1;
        const int16_t result = ExpandInlineLinkMarkers(markers, 0, 1, &count, UIDRef());
        FuzzHost::Require(count >= 0, "the markers are counted");
        FuzzHost::Require(result == 0 || result == -1, "without a definition a marker is a bad tag");
        FuzzHost::Require(result == 0 || count > 0, "a failure comes from a marker");
    }

    char* decoded = DecodeBase64Text(value.data(), static_cast<int32_t>(value.size()));
    FuzzHost::Require(decoded != nullptr, "decoding makes a buffer");
    FuzzHost::Require(std::strlen(decoded) <= value.size() / 4 * 3 + 2, "decoding is bounded by its input");
    std::free(decoded);
    return 0;
}
