// QR Code (ISO/IEC 18004) through libqrencode, with the mode, version and error-correction level that the
// symbol's options force.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "matrixcodes/SymbolFontText.h"
#include "matrixcodes/SymbolParams.h"

enum class QRMode : uint8_t { kByte, kAlphanumeric, kNumeric };

struct QRSettings {
    int32_t version = 0;  // 0 automatic (the smallest that holds the data), else the version to use
    char level = 'Q';     // 'L', 'M', 'Q' or 'H'
    QRMode mode = QRMode::kByte;
};

// The encoder settings of the options for the bytes to encode: `qrCorrection` 1 L, 2 M, 3 Q, 4 H and anything
// else Q; `qrEncoding` 1 byte, 2 alphanumeric, 3 numeric, and otherwise alphanumeric when every byte is "0"-"9"
// or "A"-"Z" (automatic never chooses numeric), else byte; `qrVersion` 1 to 40, anything else automatic.
QRSettings QRSettingsFor(const SymbolParamsRecord& params, std::string_view bytes);

// The symbol of the bytes; version 0 when it cannot be built (data the forced mode cannot hold, more than a
// forced version holds, or more than the largest symbol holds).
QRSymbol EncodeQRCodeSymbol(std::string_view bytes, const QRSettings& settings);

// The symbol of prepared data (tilde sequences applied when the options' `tildeProcessing` is 1).
QRSymbol EncodeQRCodeData(std::string_view data, const SymbolParamsRecord& params);
// Its font text; empty when no symbol was built.
std::string EncodeQRCodeText(std::string_view data, const SymbolParamsRecord& params);
