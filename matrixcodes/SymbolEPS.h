// Symbol EPS files (BarcodeEPSParamsBlock): a small EPS file that draws a symbol and carries the symbol's
// parameters in the dictionary `markbirdParams`, by which the output drivers recognise it. Every line ends with
// a CR alone. In order:
//
//   %!PS-Adobe-3.0 EPSF-3.0, %%Creator and %%LanguageLevel
//   the box comments: %%CropBox, %%BoundingBox and %%HiResBoundingBox of the frame's size, for a QR Code or
//     Data Matrix record of size mode 0 or 2 whose width and height both exceed 20 pt; otherwise %%BoundingBox
//     and %%HiResBoundingBox of the symbol drawn at the record's point size (as its font text would print)
//   %%EndComments
//   the parameter dictionary:
//     /markbirdParams <<
//     /Matrix matrix currentmatrix
//     /Strings [
//     (string) ... one line per parameter string, escaped
//     ]
//     /A check value
//     >> def
//   the drawing of the module matrix (inside gsave/grestore, in a dictionary of its own) and %%EOF.
//
// With the box comments the symbol is drawn with square modules, centred in the box less 10 pt on every side
// (so its height is the "/Height" parameter); without them at the record's point size: a module a quarter of
// the point size square for QR Code and Data Matrix, and 0.112 by a third of the point size for PDF417. Data
// that makes no symbol is drawn as its error text (" ***Bad QR Code***" ...), as the font text would show it.
//
// The parameter strings: a marker ("//" and four bytes drawn for each file), the symbology's entries
// ("/Barcode QRCode", "/Format Full", "/CorrectionLevel Q", "/Version 5" and the items of `qrExtraParams`;
// "/Barcode Datamatrix", "/Encoding Ascii", "/Columns10", "/Rows 12" and the items of `dmExtraParams`; for
// PDF417 only the items of `pdfExtraParams`), "/Height" with the symbol's height when there are box comments,
// "/EndOfCommands", and the data text as stored. At most 50 strings: extra items that would push the last
// ones out are left out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/base/IDFile.h"
#include "matrixcodes/SymbolParams.h"

constexpr int16_t kSymbolEPSOK = 0;
constexpr int16_t kSymbolEPSNoSymbol = 1;        // written, but the data makes no symbol: it draws the error text
constexpr int16_t kSymbolEPSWriteError = -6;     // the file could not be written; the target was left as it was
constexpr int16_t kSymbolEPSCreateError = -11;   // no new file could be made in the folder

constexpr size_t kSymbolEPSMaxStrings = 50;
constexpr size_t kSymbolEPSMaxItemLength = 255;

// The EPS name of a Data Matrix encodation choice, or null when the choice has none. The choices name the same
// encodations as the EPS names: 0 Auto, 1 Ascii, 2 C40, 3 Text, 4 Base256, and 5 (hexadecimal input, encoded
// as Base256) Base256.
const char* DataMatrixEPSEncodingName(int32_t dmEncoding);

// The items of an extra-parameter text: CR and LF are dropped, a "/" after at least one collected character
// begins a new item, everything else (blanks too) stays in the current item. Items are cut to 255 bytes.
std::vector<std::string> SplitEPSExtraParams(std::string_view text);

// A PostScript string's inside: "(", ")" and "\" get a backslash, CR and LF are written "\r" and "\n", bytes
// of 128 and above are written as a backslash and three octal digits, every other byte as it is. (A line end
// written raw inside a string reads back as one LF, which would turn CR LF and CR in the data into LF.)
std::string EscapeEPSString(std::string_view bytes);

// The box comments' size in points; present only for QR Code and Data Matrix in size mode 0 or 2 with both
// sizes above 20 pt.
struct SymbolEPSBox {
    bool present = false;
    double width = 0;
    double height = 0;
};
SymbolEPSBox SymbolEPSBoxFor(const SymbolParamsRecord& record);

using SymbolEPSMarker = std::array<uint8_t, 4>;
std::vector<std::string> SymbolEPSParameterStrings(const SymbolParamsRecord& record, const SymbolEPSMarker& marker);
// The value after "/A": a checksum of the strings, at most seven decimal digits.
uint32_t SymbolEPSCheckValue(const std::vector<std::string>& strings);

// The whole file for a record. Answers kSymbolEPSOK, or kSymbolEPSNoSymbol when it draws the error text.
int16_t BuildSymbolEPS(const SymbolParamsRecord& record, const SymbolEPSMarker& marker, std::string& eps);

// Writes the file for a record with the next marker of the plug-in's state, replacing the file whole (a new
// file beside it is renamed over it) or leaving it as it was. Answers BuildSymbolEPS's status, or
// kSymbolEPSCreateError / kSymbolEPSWriteError when the file could not be written.
int16_t WriteSymbolEPS(const SymbolParamsRecord& record, const IDFile& file);

// The file name of a symbol EPS file: "QR", "DM" or "CM" by symbology (nothing for another value), the number,
// the time in seconds since 1970 as a 32-bit number in lower-case hexadecimal, ".eps".
std::string MakeSymbolEPSName(int32_t symbology, uint32_t number, uint32_t seconds);

// A new EPS path in the folder, named with the plug-in's next number and the host clock's time. The name is
// reserved by creating the file empty and exclusively, so that hosts sharing the folder never hand out the
// same name: a name that is taken is passed over for the next number. Answers 0, or kSymbolEPSCreateError when
// no name could be reserved (the folder missing or not writable).
int16_t MakeSymbolTempFile(const IDFile& folder, int32_t symbology, IDFile& file);
