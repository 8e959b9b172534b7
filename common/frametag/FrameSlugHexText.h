// The frame-tag data block of a page item as the hexadecimal text that scripts read and set: one pair of digits
// per byte, high digit first, upper case when written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The bytes as "0" to "9" and "A" to "F" pairs; no bytes give the empty text.
std::string FrameBlockToHexText(const uint8_t* bytes, size_t count);

// The bytes of a hexadecimal text: digits "0" to "9", "a" to "f" and "A" to "F", with spaces, tabs, carriage
// returns and line feeds skipped. Any other character, or an odd number of digits, gives nothing. The empty
// text gives no bytes.
std::optional<std::vector<uint8_t>> HexTextToFrameBlock(std::string_view text);
