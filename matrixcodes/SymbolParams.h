// SymbolParamsRecord: the options and data of one matrix symbol, as the create dialog, the preferences and each
// symbol frame keep them.
//
// In memory the record is one fixed block of 10,328 bytes in native (little-endian) order; its layout is fixed
// because the preferences file holds it raw. The stored form kept with a frame puts a version in front and
// writes every integer big-endian (see the frame-data codec). Offsets of the in-memory form:
//
//   offset  width       field             meaning
//        0  int32       symbology         0 QR Code, 1 Data Matrix, 2 PDF417
//        4  int32       sizeMode          0 fit point size ... 6 explicit size (SymbolSizeMode)
//        8  uint32      symbolWidth       16.16 points, the frame's width for the EPS form
//       12  uint32      symbolHeight      16.16 points, the frame's height for the EPS form
//       16  int32       pointSize         16.16 points, used by size mode 6
//       20  char[4096]  data              the data text, UTF-8, zero-terminated
//     4116  uint32      qrFormat          0 full QR Code, 1 micro QR Code (EPS form only)
//     4120  int32       qrCorrection      0 automatic (Q), 1 L, 2 M, 3 Q, 4 H
//     4124  uint32      qrVersion         0 automatic, 1 to 40
//     4128  uint32      qrMicroVersion    micro QR version (EPS form only)
//     4132  char[1024]  qrExtraParams     extra EPS parameters
//     5156  int32       qrEncoding        0 automatic, 1 byte, 2 alphanumeric, 3 numeric
//     5160  int32       dmEncoding        0 automatic, 1 ASCII, 2 C40, 3 Text, 4 Base256, 5 hexadecimal input
//     5164  uint32      dmColumns         EPS form only
//     5168  uint32      dmRows            EPS form only
//     5172  char[1024]  dmExtraParams     extra EPS parameters
//     6196  int32       dmSize            0 automatic, k = 1 to 30 the k-th ECC 200 size
//     6200  char[4096]  pdfExtraParams    extra EPS parameters
//    10296  int32       pdfEncoding       0 automatic, 1 binary, 2 text
//    10300  uint32      pdfCorrection     0 automatic, 1 to 8 error-correction level
//    10304  uint32      pdfTruncated      1 truncated PDF417
//    10308  uint32      pdfRows           0 automatic, else 3 to 90
//    10312  uint32      pdfColumns        0 automatic, else 1 to 30 data columns
//    10316  int16       tildeProcessing   1 when the encoder applies tilde sequences (set at every encoding)
//    10318  2 bytes     padding
//    10320  uint32      alignment         0 to 8 on a 3-by-3 grid from the top left, 9 unchanged
//    10324  int32       lineEndMode       0 as typed, 1 LF, 2 CR LF, 3 CR
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Symbologies (the record's `symbology`).
constexpr int32_t kSymbologyQRCode = 0;
constexpr int32_t kSymbologyDataMatrix = 1;
constexpr int32_t kSymbologyPDF417 = 2;

// Size modes (the record's `sizeMode`).
enum SymbolSizeMode : int32_t {
    kSizeFitPointSize = 0,
    kSizeFixed8pt = 1,
    kSizeKeepSize = 2,
    kSizeKeepUnlessOverflow = 3,
    kSizeScaleToFrame = 4,
    kSizeMatchPrevious = 5,
    kSizeExplicit = 6,
};

// How the line ends of the data reach the encoder (the record's `lineEndMode`); another number keeps them as typed.
enum class SymbolLineEnds : int32_t {
    kAsTyped = 0,
    kLF = 1,
    kCRLF = 2,
    kCR = 3,
};

// Data Matrix encodation choices (the record's `dmEncoding`).
enum DataMatrixEncodingChoice : int32_t {
    kDMEncodingAuto = 0,
    kDMEncodingASCII = 1,
    kDMEncodingC40 = 2,
    kDMEncodingText = 3,
    kDMEncodingBase256 = 4,
    kDMEncodingHexInput = 5,
};

constexpr int32_t kFixedOne = 0x10000;  // 1.0 in 16.16
constexpr size_t kSymbolDataSize = 4096;
constexpr size_t kSymbolShortExtraSize = 1024;
constexpr size_t kSymbolPDFExtraSize = 4096;

struct SymbolParamsRecord {
    int32_t symbology;
    int32_t sizeMode;
    uint32_t symbolWidth;
    uint32_t symbolHeight;
    int32_t pointSize;
    char data[kSymbolDataSize];
    uint32_t qrFormat;
    int32_t qrCorrection;
    uint32_t qrVersion;
    uint32_t qrMicroVersion;
    char qrExtraParams[kSymbolShortExtraSize];
    int32_t qrEncoding;
    int32_t dmEncoding;
    uint32_t dmColumns;
    uint32_t dmRows;
    char dmExtraParams[kSymbolShortExtraSize];
    int32_t dmSize;
    char pdfExtraParams[kSymbolPDFExtraSize];
    int32_t pdfEncoding;
    uint32_t pdfCorrection;
    uint32_t pdfTruncated;
    uint32_t pdfRows;
    uint32_t pdfColumns;
    int16_t tildeProcessing;
    uint8_t padding[2];
    uint32_t alignment;
    int32_t lineEndMode;
};

static_assert(sizeof(SymbolParamsRecord) == 10328);
static_assert(offsetof(SymbolParamsRecord, data) == 20);
static_assert(offsetof(SymbolParamsRecord, qrFormat) == 4116);
static_assert(offsetof(SymbolParamsRecord, qrExtraParams) == 4132);
static_assert(offsetof(SymbolParamsRecord, qrEncoding) == 5156);
static_assert(offsetof(SymbolParamsRecord, dmExtraParams) == 5172);
static_assert(offsetof(SymbolParamsRecord, dmSize) == 6196);
static_assert(offsetof(SymbolParamsRecord, pdfExtraParams) == 6200);
static_assert(offsetof(SymbolParamsRecord, pdfEncoding) == 10296);
static_assert(offsetof(SymbolParamsRecord, tildeProcessing) == 10316);
static_assert(offsetof(SymbolParamsRecord, alignment) == 10320);
static_assert(offsetof(SymbolParamsRecord, lineEndMode) == 10324);

// Clears the record and writes the defaults: QR Code, size mode 5, point size 8 pt, alignment 4 (centre), every
// other field zero or empty.
void SetDefaultSymbolParams(SymbolParamsRecord& record);

// A zero-terminated text field of the record as a view; a field without a terminator ends at the field's end.
std::string_view SymbolTextField(const char* field, size_t fieldSize);
template <size_t N>
std::string_view SymbolTextField(const char (&field)[N])
{
    return SymbolTextField(field, N);
}
// Copies text into a field: at most N - 1 bytes, then zero bytes to the field's end.
void SetSymbolTextField(char* field, size_t fieldSize, std::string_view text);
template <size_t N>
void SetSymbolTextField(char (&field)[N], std::string_view text)
{
    SetSymbolTextField(field, N, text);
}
