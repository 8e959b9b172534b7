/*
 * Turns a symbol's data text into a module matrix and its font text, or into an error text.
 * BuildSymbol prepares the bytes, looks the symbology up in a constant table and calls that row's
 * two functions, one for the matrix and one for the text. The record is passed by reference
 * because the preparation sets `tildeProcessing`, which has to happen before the encoder is given
 * the record.
 */
#include "matrixcodes/SymbolEncoding.h"

#include "matrixcodes/DataMatrixEncoder.h"
#include "matrixcodes/PDF417Encoder.h"
#include "matrixcodes/QRCodeEncoder.h"
#include "matrixcodes/SymbolDataPreparation.h"
#include "matrixcodes/SymbolFontText.h"

namespace {

// Like EncodePDF it leaves the message key unset, so a failure is reported by the row's error text
// alone.
ModuleMatrix EncodeQR(std::string_view data, const SymbolParamsRecord& params, std::string*)
{
    return EncodeQRCodeData(data, params).matrix;
}

ModuleMatrix EncodeDM(std::string_view data, const SymbolParamsRecord& params, std::string* messageKey)
{
    return EncodeDataMatrixData(data, params, messageKey);
}

ModuleMatrix EncodePDF(std::string_view data, const SymbolParamsRecord& params, std::string*)
{
    return EncodePDF417Data(data, params);
}

constexpr SymbolEncoder kEncoders[] = {
    {kSymbologyQRCode, "QR Code", " ***Bad QR Code***", "QR", EncodeQR, FourModuleLetterText},
    {kSymbologyDataMatrix, "Data Matrix", " ***Bad Data Matrix***", "DM", EncodeDM, FourModuleLetterText},
    {kSymbologyPDF417, "PDF417", " ***Bad PDF417***", "CM", EncodePDF, ThreeRowDigitText},
};

}  // namespace

const SymbolEncoder* FindSymbolEncoder(int32_t symbology)
{
    for (const SymbolEncoder& encoder : kEncoders) {
        if (encoder.symbology == symbology) return &encoder;
    }
    return nullptr;
}

PreparedSymbolData PrepareSymbolData(std::string_view utf8Data, SymbolParamsRecord& params)
{
    PreparedSymbolData prepared;
    const bool tilde = DataHasTildeSequence(utf8Data, params.symbology);
    params.tildeProcessing = tilde ? 1 : 0;
    prepared.bytes = tilde ? ApplyCheckDigitSequences(utf8Data) : std::string(utf8Data);
    // Copied before the line-end codes go in, so that data placed without encoding keeps its own
    // line ends.
    prepared.encoderBytes = prepared.bytes;
    if (ConvertDataLineEnds(prepared.encoderBytes, params.lineEndMode, params.symbology)) params.tildeProcessing = 1;
    return prepared;
}

SymbolBuild BuildSymbol(std::string_view utf8Data, SymbolParamsRecord& params, bool encode)
{
    SymbolBuild build;
    const PreparedSymbolData prepared = PrepareSymbolData(utf8Data, params);
    // Tested after the preparation, so `tildeProcessing` is set for empty data too.
    if (utf8Data.empty()) {
        build.failed = true;
        build.text = kNoDataErrorText;
        return build;
    }
    if (!encode) {
        build.text = prepared.bytes;
        return build;
    }
    const SymbolEncoder* encoder = FindSymbolEncoder(params.symbology);
    if (!encoder) {
        build.failed = true;
        build.text = kBadSymbologyErrorText;
        return build;
    }
    build.matrix = encoder->encode(prepared.encoderBytes, params, &build.messageKey);
    // An empty matrix is the sign of failure for all three encoders; the message key is optional
    // detail.
    if (build.matrix.IsEmpty()) {
        build.failed = true;
        build.text = encoder->errorText;
        return build;
    }
    build.text = encoder->fontText(build.matrix);
    return build;
}
