/*
 * Writes a symbol as an EPS file that carries both its drawing and the parameters it was made
 * from. BuildSymbolEPS encodes the data, writes the box comments, then the parameter strings with
 * their check value, and last the module rectangles or an error text; WriteSymbolEPS puts the
 * result into a file. MakeSymbolTempFile reserves a new file name with a counter and the clock.
 * The marker bytes and the name counter come from the shared Tindrel state, while building the
 * text itself depends on its arguments.
 */
#include "matrixcodes/SymbolEPS.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <memory>

#include "host/base/FileStream.h"
#include "host/base/FileSystem.h"
#include "host/base/HostClock.h"
#include "matrixcodes/SymbolEncoding.h"
#include "matrixcodes/SymbolFontText.h"
#include "matrixcodes/TindrelState.h"

namespace {

// Two margins add up to kBoxThreshold, so a box above the threshold always leaves a positive area
// for the symbol. Change the two values together.
constexpr double kBoxMargin = 10.0;          // points around the symbol inside the box comments' box
constexpr double kBoxThreshold = 20.0;       // points; smaller boxes get no box comments
constexpr double kErrorTextSize = 8.0;       // points
constexpr int kMaxNameTries = 1000;

// The cast to a signed number makes sizes with the top bit set negative, which SymbolEPSBoxFor
// then clamps to zero. 0x00480000 is 72 points.
double FixedToPoints(uint32_t fixed) { return static_cast<int32_t>(fixed) / 65536.0; }

// Real numbers as fixed text with six decimals, locale-free.
std::string Real(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    // to_chars writes no terminator, so the end pointer has to bound the string.
    return std::string(buffer, result.ptr);
}

template <typename Integer>
std::string Decimal(Integer value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Numbers of the drawing: at most four decimals, trailing zeros dropped.
std::string Coordinate(double value)
{
    // Four fixed decimals guarantee a decimal point, so dropping zeros cannot eat into the whole
    // part: 100.0000 becomes "100" and 2.5000 becomes "2.5". A tiny negative value is first
    // written as "-0.0000", then trimmed to "-0", and ends as "0".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    std::string text(buffer, result.ptr);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text == "-0" || text.empty() ? "0" : text;
}

// Every line of the EPS goes through here and ends in a lone CR.
void Line(std::string& out, std::string_view text)
{
    out += text;
    out += '\r';
}

// An empty result means automatic, and the caller then leaves the entry out. Which of the two
// version fields counts depends on qrFormat, and a Micro version is written with an M, as in "M3".
std::string QRVersionEntry(const SymbolParamsRecord& record)
{
    if (record.qrFormat == 0 && record.qrVersion != 0) {
        return "/Version " + (record.qrVersion <= 40 ? Decimal(record.qrVersion) : std::string());
    }
    if (record.qrFormat == 1 && record.qrMicroVersion != 0) {
        return "/Version " + (record.qrMicroVersion <= 4 ? "M" + Decimal(record.qrMicroVersion) : std::string());
    }
    return {};
}

// The symbology's own entries, without its extra items.
std::vector<std::string> SymbologyEntries(const SymbolParamsRecord& record)
{
    std::vector<std::string> entries;
    if (record.symbology == kSymbologyQRCode) {
        entries.emplace_back("/Barcode QRCode");
        entries.push_back(std::string("/Format ") + (record.qrFormat == 0 ? "Full" : record.qrFormat == 1 ? "Micro" : ""));
        // Indexed by qrCorrection; automatic (0) is written as Q, the same level as 3.
        constexpr const char* kLevels[] = {"Q", "L", "M", "Q", "H"};
        entries.push_back(std::string("/CorrectionLevel ") +
                          (record.qrCorrection >= 0 && record.qrCorrection <= 4 ? kLevels[record.qrCorrection] : ""));
        const std::string version = QRVersionEntry(record);
        if (!version.empty()) entries.push_back(version);
    } else if (record.symbology == kSymbologyDataMatrix) {
        entries.emplace_back("/Barcode Datamatrix");
        // The name is null for an unknown encoding and must be tested before it is joined to a
        // string.
        const char* encoding = DataMatrixEPSEncodingName(record.dmEncoding);
        entries.push_back(std::string("/Encoding ") + (encoding ? encoding : ""));
        if (record.dmColumns != 0) {
            entries.push_back("/Columns" + (record.dmColumns <= 35 ? Decimal(record.dmColumns + 9) : std::string()));
        }
        // The stored number is nine below the written one: 1 is written as 10 and 35 as 44, and 0
        // means automatic and gives no entry.
        if (record.dmRows != 0) {
            entries.push_back("/Rows " + (record.dmRows <= 35 ? Decimal(record.dmRows + 9) : std::string()));
        }
    }
    return entries;
}

std::string_view ExtraParamsOf(const SymbolParamsRecord& record)
{
    switch (record.symbology) {
    case kSymbologyQRCode: return SymbolTextField(record.qrExtraParams);
    case kSymbologyDataMatrix: return SymbolTextField(record.dmExtraParams);
    case kSymbologyPDF417: return SymbolTextField(record.pdfExtraParams);
    default: return {};
    }
}

// The drawing: module runs as rectangles in module units, row 0 at the top.
void DrawMatrix(std::string& out, const ModuleMatrix& matrix, double x0, double y0, double moduleWidth,
                double moduleHeight)
{
    // The saved graphics state and the private dictionary keep the scale, the colour and the name
    // F from reaching whatever follows the drawing.
    Line(out, "gsave");
    Line(out, "4 dict begin");
    Line(out, "/F /rectfill load def");
    Line(out, Coordinate(x0) + " " + Coordinate(y0) + " translate");
    // From here on one unit is one module, so the rectangles below need only whole numbers.
    Line(out, Coordinate(moduleWidth) + " " + Coordinate(moduleHeight) + " scale");
    Line(out, "0 setgray");
    for (int32_t row = 0; row < matrix.rows; ++row) {
        // PostScript counts upwards from the bottom, so the rows are turned over: in a symbol of
        // 21 rows, row 0 is drawn at y 20.
        const std::string y = Decimal(matrix.rows - 1 - row);
        std::string runs;
        // The loop has no step of its own: the body advances by one light module or to the end of
        // a dark run.
        for (int32_t column = 0; column < matrix.columns;) {
            if (!matrix.Dark(row, column)) {
                ++column;
                continue;
            }
            int32_t end = column;
            while (end < matrix.columns && matrix.Dark(row, end)) ++end;
            if (!runs.empty()) runs += ' ';
            // Seven dark modules at the start of the top row of 21 give "0 20 7 1 F". Joining
            // neighbours into one rectangle shortens the file and leaves no seams between them.
            runs += Decimal(column) + " " + y + " " + Decimal(end - column) + " 1 F";
            column = end;
        }
        // A row without dark modules writes no line.
        if (!runs.empty()) Line(out, runs);
    }
    Line(out, "end");
    Line(out, "grestore");
}

void DrawErrorText(std::string& out, std::string_view text)
{
    Line(out, "gsave");
    Line(out, "0 setgray");
    Line(out, "/Helvetica findfont " + Coordinate(kErrorTextSize) + " scalefont setfont");
    // Without the escape a parenthesis or backslash in the message could end or change the
    // PostScript string.
    Line(out, "2 2 moveto (" + EscapeEPSString(text) + ") show");
    Line(out, "grestore");
}

// The frame's box (`frameBox`) with its crop box and whole points rounded; the drawing's own size with whole
// points rounded up, so that nothing drawn lies outside.
void BoxComments(std::string& out, double width, double height, bool frameBox)
{
    if (frameBox) Line(out, "%%CropBox: 0.000000 0.000000 " + Real(width) + " " + Real(height));
    // %%BoundingBox takes whole numbers only. A width of 100.3 becomes 100 for a frame's box but
    // 101 for a drawing's own size; the exact value stays in the high-resolution comment.
    const long wholeWidth = frameBox ? std::lround(width) : static_cast<long>(std::ceil(width));
    const long wholeHeight = frameBox ? std::lround(height) : static_cast<long>(std::ceil(height));
    Line(out, "%%BoundingBox: 0 0 " + Decimal(wholeWidth) + " " + Decimal(wholeHeight));
    Line(out, "%%HiResBoundingBox: 0.000000 0.000000 " + Real(width) + " " + Real(height));
}

}  // namespace

// Hexadecimal input shares the name Base256, so the name alone does not tell the two apart.
// Callers must expect null for other values.
const char* DataMatrixEPSEncodingName(int32_t dmEncoding)
{
    switch (dmEncoding) {
    case kDMEncodingAuto: return "Auto";
    case kDMEncodingASCII: return "Ascii";
    case kDMEncodingC40: return "C40";
    case kDMEncodingText: return "Text";
    case kDMEncodingBase256:
    case kDMEncodingHexInput: return "Base256";
    default: return nullptr;
    }
}

// Each slash starts a new item, also one inside a value, and text before the first slash forms an
// item of its own. Line ends are dropped without separating anything: "/A 1", CR, "/B 2" gives two
// items because of the slash, not the CR.
std::vector<std::string> SplitEPSExtraParams(std::string_view text)
{
    std::vector<std::string> items;
    std::string current;
    for (const char c : text) {
        if (c == '\r' || c == '\n') continue;
        if (c == '/' && !current.empty()) {
            items.push_back(std::move(current));
            // A moved-from string has no specified content, so it is cleared before it is filled
            // again.
            current.clear();
        }
        current += c;
    }
    if (!current.empty()) items.push_back(std::move(current));
    for (std::string& item : items) {
        if (item.size() > kSymbolEPSMaxItemLength) item.resize(kSymbolEPSMaxItemLength);
    }
    return items;
}

std::string EscapeEPSString(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\r') {
            // PostScript reads a raw CR inside a string as a newline, so only the escape keeps CR
            // and LF distinct.
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte >= 128) {
            // Bytes from 128 up are written as three octal digits, 233 as \351. The full three
            // digits keep a digit that follows in the data from being read as part of the escape.
            out += '\\';
            out += static_cast<char>('0' + (byte >> 6));
            out += static_cast<char>('0' + ((byte >> 3) & 7));
            out += static_cast<char>('0' + (byte & 7));
        } else {
            out += c;
        }
    }
    return out;
}

// Answers a box only for QR Code and Data Matrix in the two size modes tested below; otherwise the
// default box with present unset tells callers to use the drawing's own size.
SymbolEPSBox SymbolEPSBoxFor(const SymbolParamsRecord& record)
{
    SymbolEPSBox box;
    const bool boxed = (record.symbology == kSymbologyQRCode || record.symbology == kSymbologyDataMatrix) &&
                       (record.sizeMode == kSizeFitPointSize || record.sizeMode == kSizeKeepSize);
    if (!boxed) return box;
    // The threshold is taken off first, so a side of 20 points or less, or a negative one, becomes
    // zero and means no box. A side of 100 gives 80 here and 100 again below.
    const double w20 = std::max(0.0, FixedToPoints(record.symbolWidth) - kBoxThreshold);
    const double h20 = std::max(0.0, FixedToPoints(record.symbolHeight) - kBoxThreshold);
    if (w20 == 0 || h20 == 0) return box;
    box.present = true;
    box.width = w20 + kBoxThreshold;
    box.height = h20 + kBoxThreshold;
    return box;
}

// The order is fixed: marker, symbology entries, extra items, optional height, end mark, data. The
// data comes last, after the end mark, and is the record's own text rather than the bytes prepared
// for the encoder.
std::vector<std::string> SymbolEPSParameterStrings(const SymbolParamsRecord& record, const SymbolEPSMarker& marker)
{
    std::vector<std::string> strings;
    strings.push_back("//" + std::string(marker.begin(), marker.end()));
    for (std::string& entry : SymbologyEntries(record)) strings.push_back(std::move(entry));
    const SymbolEPSBox box = SymbolEPSBoxFor(record);
    const size_t tail = box.present ? 3 : 2;  // "/Height", "/EndOfCommands" and the data always find a place
    for (std::string& item : SplitEPSExtraParams(ExtraParamsOf(record))) {
        // Extra items give way when space runs short. An item is added only while it and the tail
        // still fit, so the total does not pass kSymbolEPSMaxStrings.
        if (strings.size() + tail >= kSymbolEPSMaxStrings) break;
        strings.push_back(std::move(item));
    }
    // The height written is that of the symbol's area without the two margins.
    if (box.present) strings.push_back("/Height " + Real(box.height - kBoxThreshold));
    strings.emplace_back("/EndOfCommands");
    strings.emplace_back(SymbolTextField(record.data));
    return strings;
}

// The hash covers the strings before escaping, so anything that compares it must unescape them
// first. Unsigned arithmetic wraps, as FNV-1a expects.
uint32_t SymbolEPSCheckValue(const std::vector<std::string>& strings)
{
    uint32_t hash = 2166136261u;  // FNV-1a over the strings, each followed by a zero byte
    for (const std::string& text : strings) {
        for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        // Stands for the zero byte after each string, as XOR with zero changes nothing. It makes
        // "ab", "c" hash differently from "a", "bc" in the ordinary case.
        hash *= 16777619u;
    }
    // Keeps the value to at most seven decimal digits.
    return hash % 10000000u;
}

int16_t BuildSymbolEPS(const SymbolParamsRecord& record, const SymbolEPSMarker& marker, std::string& eps)
{
    SymbolParamsRecord work = record;
    // The build gets a working copy, while the box, the sizes and the parameter strings below are
    // taken from the caller's record.
    const SymbolBuild build = BuildSymbol(SymbolTextField(record.data), work);
    const SymbolEPSBox box = SymbolEPSBoxFor(record);
    // A point size of zero or less, or above 1296 points, falls back to 8 points.
    const double pointSize = record.pointSize > 0 && record.pointSize <= 1296 * kFixedOne
                                 ? record.pointSize / 65536.0
                                 : 8.0;
    const bool pdf = record.symbology == kSymbologyPDF417;
    const double moduleWidth = pointSize * (pdf ? kThreeRowDigitWidth : kFourModuleLetterWidth);
    // PDF417 rows are a third of the point size high; the modules of the other symbologies are
    // square.
    const double moduleHeight = pdf ? pointSize / 3 : moduleWidth;

    std::string out;
    Line(out, "%!PS-Adobe-3.0 EPSF-3.0");
    Line(out, "%%Creator: Tindrel");
    // The dictionary marks and rectfill used below are Level 2 PostScript.
    Line(out, "%%LanguageLevel: 2");
    if (box.present) {
        BoxComments(out, box.width, box.height, true);
    } else if (!build.failed) {
        // Sizes are rounded up to a thousandth of a point, so that the box does not come out
        // narrower than the drawing.
        BoxComments(out, std::ceil(build.matrix.columns * moduleWidth * 1000) / 1000,
                    std::ceil(build.matrix.rows * moduleHeight * 1000) / 1000, false);
    } else {
        // The text width is estimated at three quarters of the font size per byte: 20 bytes give
        // 20 * 8 * 0.75 + 4 = 124 points, with a height of 12.
        BoxComments(out, std::ceil(build.text.size() * kErrorTextSize * 0.75) + 4, kErrorTextSize + 4, false);
    }
    Line(out, "%%EndComments");

    // The same list is written and hashed, so the check value belongs to exactly the strings in
    // the file.
    const std::vector<std::string> strings = SymbolEPSParameterStrings(record, marker);
    Line(out, "/markbirdParams <<");
    Line(out, "/Matrix matrix currentmatrix");
    Line(out, "/Strings [");
    for (const std::string& text : strings) Line(out, "(" + EscapeEPSString(text) + ")");
    Line(out, "]");
    Line(out, "/A " + Decimal(SymbolEPSCheckValue(strings)));
    Line(out, ">> def");

    // Failure is tested before the box, because the divisions below need the rows and columns of a
    // built symbol.
    if (build.failed) {
        DrawErrorText(out, build.text);
    } else if (box.present) {
        const double innerWidth = box.width - 2 * kBoxMargin;
        const double innerHeight = box.height - 2 * kBoxMargin;
        // The smaller ratio keeps the modules square and inside both margins. For an inner area of
        // 80 by 100 and 20 by 20 modules it is 4; the symbol is 80 high, and the 20 points left
        // over are split evenly, which puts its lower edge at 10 + 10 = 20.
        const double module = std::min(innerWidth / build.matrix.columns, innerHeight / build.matrix.rows);
        DrawMatrix(out, build.matrix, kBoxMargin + (innerWidth - module * build.matrix.columns) / 2,
                   kBoxMargin + (innerHeight - module * build.matrix.rows) / 2, module, module);
    } else {
        DrawMatrix(out, build.matrix, 0, 0, moduleWidth, moduleHeight);
    }
    Line(out, "%%EOF");
    // The text is handed over even when no symbol was built; it then holds the error message, and
    // only the status tells the difference.
    eps = std::move(out);
    return build.failed ? kSymbolEPSNoSymbol : kSymbolEPSOK;
}

// File errors take precedence over the build status, so kSymbolEPSNoSymbol means that a file was
// written, with the error text as its drawing.
int16_t WriteSymbolEPS(const SymbolParamsRecord& record, const IDFile& file)
{
    std::string eps;
    const int16_t status = BuildSymbolEPS(record, GetTindrelState().DrawMarkerBytes(), eps);
    const std::unique_ptr<FileStreamWrite> stream = FileStreamWrite::Open(file);
    if (!stream) return kSymbolEPSCreateError;
    const size_t written = stream->XferByte(reinterpret_cast<uint8_t*>(eps.data()), eps.size());
    // A short write puts the stream into its failure state before Close, whose answer decides
    // between the write error and the build status.
    if (written != eps.size()) stream->SetStreamState(IPMStream::StreamState::kFailure);
    if (!stream->Close()) return kSymbolEPSWriteError;
    return status;
}

// The seconds are appended as hexadecimal without padding: number 7 and 255 seconds give the
// prefix followed by "7ff.eps". An unknown symbology gets no prefix.
std::string MakeSymbolEPSName(int32_t symbology, uint32_t number, uint32_t seconds)
{
    const SymbolEncoder* encoder = FindSymbolEncoder(symbology);
    char hex[16];
    const auto result = std::to_chars(hex, hex + sizeof hex, seconds, 16);
    return std::string(encoder ? encoder->epsNamePrefix : "") + Decimal(number) + std::string(hex, result.ptr) + ".eps";
}

int16_t MakeSymbolTempFile(const IDFile& folder, int32_t symbology, IDFile& file)
{
    const auto seconds = static_cast<uint32_t>(GetHostClock().UnixSeconds());
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
        // Each attempt draws a new number, which is what changes the name, since the seconds are
        // read once before the loop.
        const IDFile candidate = folder.Append(MakeSymbolEPSName(symbology, GetTindrelState().NextEPSNameNumber(), seconds));
        // O_EXCL makes the test for an existing file and its creation one step, so two callers
        // cannot both obtain the same name.
        const int fd = GetFileSystem().Open(candidate.GetPath().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            // The empty file stays behind to hold the name; the content is written later through
            // its path.
            GetFileSystem().Close(fd);
            file = candidate;
            return kSymbolEPSOK;
        }
        // Only a name already taken is worth another try; an error such as a missing folder would
        // come back each time. The output file is left unset on failure.
        if (errno != EEXIST) break;
    }
    return kSymbolEPSCreateError;
}
