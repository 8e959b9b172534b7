// The fields of SymbolParamsRecord as bytes, in either byte order: little-endian inside the preferences file (its
// native form), big-endian in the form stored with a frame. The 10,328 bytes follow the record's field table
// (SymbolParams.h); the two padding bytes are written as zero.
//
// Reading takes every integer as it is (the meanings and ranges are checked where the fields are used) and ends
// each text field at its terminator; a text field without one inside its bytes is cut to its size less one, so
// that no reader runs past it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "matrixcodes/SymbolParams.h"

enum class FieldByteOrder : uint8_t { kLittleEndian, kBigEndian };

constexpr size_t kSymbolParamsFieldBytes = 10328;

void WriteSymbolParamsFields(const SymbolParamsRecord& record, uint8_t* bytes, FieldByteOrder order);
void ReadSymbolParamsFields(const uint8_t* bytes, SymbolParamsRecord& record, FieldByteOrder order);
