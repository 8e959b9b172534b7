// The steps that turn a symbol's data text into the bytes its encoder gets: the tilde test, the check-digit
// sequences, hexadecimal input for Data Matrix, the line-end codes, and the tilde sequences that the encoders
// themselves apply.
//
// Tilde sequences, for QR Code and Data Matrix:
//   ~dNNN  the byte of decimal value NNN (000 to 255)
//   ~1     FNC1, given to the encoder as the group separator 0x1D (the form in which readers hand FNC1 back)
//   ~mNN   a check digit over the NN digits before it (applied before encoding, see ApplyCheckDigitSequences)
//   ~fNN   counts for the tilde test but has no meaning for these encoders: it stays in the data as typed
// and for PDF417:
//   ~NNN   the byte of decimal value NNN (000 to 255)
// A sequence whose value is above 255, and any other tilde, stays in the data as typed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// True when the data holds a tilde sequence of the symbology (see above); a sequence cut off by the end of the
// text does not count. A symbology other than 0 to 2 never has one.
bool DataHasTildeSequence(std::string_view data, int32_t symbology);

// Replaces every "~mNN" by the check digit over the NN digits before it (weights 3, 1, 3 ... from the right),
// or by "?" when the sequence is malformed: fewer than two bytes after "~m", a count that is no number or is
// negative, too few bytes before it, or a non-digit among them.
std::string ApplyCheckDigitSequences(std::string_view data);

// Hexadecimal input: each pair of hexadecimal digits becomes "~d" and its value in three decimal digits.
constexpr int16_t kHexInputOK = 0;
constexpr int16_t kHexInputBadCharacter = -1;
constexpr int16_t kHexInputOddLength = -2;
// Answers kHexInputOK and the converted text, or an error and an empty output. The length is checked first.
int16_t HexToTildeCodes(std::string_view hex, std::string& output);

// Replaces CR LF, then lone CR, then lone LF by the line-end code of the mode (1 LF, 2 CR LF, 3 CR), written as
// "~d010"/"~d013" for QR Code and Data Matrix and "~010"/"~013" for PDF417. Answers true when the mode is 1 to 3
// (the encoder must then apply tilde sequences); mode 0 and other values change nothing.
bool ConvertDataLineEnds(std::string& data, int32_t lineEndMode, int32_t symbology);

// Applies the byte-valued tilde sequences of the symbology (see above) for the encoder.
std::string ExpandTildeSequences(std::string_view data, int32_t symbology);
