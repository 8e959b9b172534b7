/*
 * Builds QR Code symbols through libqrencode. The options become a level, a mode and a version;
 * the library encodes the bytes in that one mode, and its module array is copied into the
 * plug-in's matrix. When a step fails, the caller gets the QRSymbol as it was default-constructed.
 */
#include "matrixcodes/QRCodeEncoder.h"

#include <qrencode.h>

#include <memory>

#include "matrixcodes/SymbolDataPreparation.h"

namespace {

// QR's alphanumeric mode also holds the space and a few signs, but under the automatic choice such
// data goes to byte mode.
bool IsAlphanumericAutoByte(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); }

QRecLevel LibraryLevel(char level)
{
    switch (level) {
    case 'L': return QR_ECLEVEL_L;
    case 'M': return QR_ECLEVEL_M;
    case 'H': return QR_ECLEVEL_H;
    default: return QR_ECLEVEL_Q;
    }
}

QRencodeMode LibraryMode(QRMode mode)
{
    switch (mode) {
    case QRMode::kNumeric: return QR_MODE_NUM;
    case QRMode::kAlphanumeric: return QR_MODE_AN;
    case QRMode::kByte: break;
    }
    return QR_MODE_8;
}

using InputPtr = std::unique_ptr<QRinput, decltype(&QRinput_free)>;
using CodePtr = std::unique_ptr<QRcode, decltype(&QRcode_free)>;

}  // namespace

QRSettings QRSettingsFor(const SymbolParamsRecord& params, std::string_view bytes)
{
    QRSettings settings;
    // Indexed by the option, so 0 and 3 both mean Q.
    constexpr char kLevels[] = {'Q', 'L', 'M', 'Q', 'H'};
    if (params.qrCorrection >= 0 && params.qrCorrection <= 4) settings.level = kLevels[params.qrCorrection];
    switch (params.qrEncoding) {
    case 1: settings.mode = QRMode::kByte; break;
    case 2: settings.mode = QRMode::kAlphanumeric; break;
    case 3: settings.mode = QRMode::kNumeric; break;
    default: {
        bool alphanumeric = true;
        // Digits alone also come out as alphanumeric; numeric mode has to be asked for.
        for (const char c : bytes) alphanumeric = alphanumeric && IsAlphanumericAutoByte(c);
        settings.mode = alphanumeric ? QRMode::kAlphanumeric : QRMode::kByte;
        break;
    }
    }
    settings.version = params.qrVersion >= 1 && params.qrVersion <= 40 ? static_cast<int32_t>(params.qrVersion) : 0;
    return settings;
}

QRSymbol EncodeQRCodeSymbol(std::string_view bytes, const QRSettings& settings)
{
    QRSymbol symbol;
    if (bytes.empty() || bytes.size() > 7089) return symbol;  // 7089 digits fill the largest symbol
    // Version 0 lets the library take the smallest version that holds the data. The smart pointers
    // free the library's objects on each return path.
    InputPtr input(QRinput_new2(settings.version, LibraryLevel(settings.level)), &QRinput_free);
    if (!input) return symbol;
    if (QRinput_append(input.get(), LibraryMode(settings.mode), static_cast<int>(bytes.size()),
                       reinterpret_cast<const unsigned char*>(bytes.data())) != 0) {
        return symbol;  // the forced mode cannot hold these bytes
    }
    const CodePtr code(QRcode_encodeInput(input.get()), &QRcode_free);
    // A side is 17 + 4 * version modules, 21 for version 1 and 177 for version 40.
    if (!code || code->version < 1 || code->width != 17 + 4 * code->version) return symbol;
    // The library grows a symbol whose data does not fit the version asked for; a forced version is kept.
    if (settings.version != 0 && code->version != settings.version) return symbol;
    symbol.version = code->version;
    symbol.matrix = ModuleMatrix(code->width, code->width);
    for (int32_t row = 0; row < code->width; ++row) {
        for (int32_t column = 0; column < code->width; ++column) {
            // Only the lowest bit says dark; the others are libqrencode's own marks about the kind
            // of module.
            symbol.matrix.Set(row, column, (code->data[row * code->width + column] & 1) != 0);
        }
    }
    return symbol;
}

QRSymbol EncodeQRCodeData(std::string_view data, const SymbolParamsRecord& params)
{
    const std::string bytes = params.tildeProcessing == 1 ? ExpandTildeSequences(data, kSymbologyQRCode)
                                                          : std::string(data);
    // Mode selection sees the bytes after expansion, not the tilde text.
    return EncodeQRCodeSymbol(bytes, QRSettingsFor(params, bytes));
}

std::string EncodeQRCodeText(std::string_view data, const SymbolParamsRecord& params)
{
    return FontEncodeQRMatrix(EncodeQRCodeData(data, params));
}
