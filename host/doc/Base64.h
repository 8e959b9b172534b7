// Base64 (RFC 4648, with padding), in which the document file keeps the persistent data of plug-ins.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Base64 {

std::string Encode(std::span<const uint8_t> bytes);
// Strict: the length is a multiple of four, only the alphabet and final padding appear, and the bits that the
// padding leaves over are zero, so that every byte string has exactly one text. False (and out unchanged) for
// any other text.
bool Decode(std::string_view text, std::vector<uint8_t>& out);

}  // namespace Base64
