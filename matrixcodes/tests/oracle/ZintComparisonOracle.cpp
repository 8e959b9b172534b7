// Module matrices against libzint's, where both encoders are forced to the same parameters and make the same
// encodation choices: QR Code of one mode at a forced version and level (libzint tried with each mask, since
// libqrencode chooses its own), Data Matrix of digits at every forced size, PDF417 of capitals or of high
// bytes at a forced level and column count, full and truncated.
#include <gtest/gtest.h>
#include <zint.h>

#include <memory>
#include <string>

#include "matrixcodes/DataMatrixEncoder.h"
#include "matrixcodes/PDF417Encoder.h"
#include "matrixcodes/QRCodeEncoder.h"

namespace {

using ZintPtr = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

// libzint's symbol as a module matrix; empty (with the reason traced) when it refused.
ModuleMatrix ZintMatrix(int symbology, const std::string& data, int option1, int option2, int option3 = 0)
{
    ZintPtr symbol(ZBarcode_Create(), &ZBarcode_Delete);
    symbol->symbology = symbology;
    symbol->input_mode = DATA_MODE;
    symbol->option_1 = option1;
    symbol->option_2 = option2;
    symbol->option_3 = option3;
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size())) >= ZINT_ERROR) {
        ADD_FAILURE() << "libzint refused: " << symbol->errtxt;
        return {};
    }
    ModuleMatrix matrix(symbol->rows, symbol->width);
    for (int row = 0; row < symbol->rows; ++row) {
        for (int column = 0; column < symbol->width; ++column) {
            matrix.Set(row, column, ((symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1) != 0);
        }
    }
    return matrix;
}

TEST(ZintComparisonOracle, QRCode)
{
    struct Case { std::string data; QRMode mode; };
    const Case kCases[] = {
        {"HELLO WORLD", QRMode::kAlphanumeric},
        {"TINDREL 2D SYMBOLS $%*+-./:", QRMode::kAlphanumeric},
        {"hello world", QRMode::kByte},
        {"01234567890123456789", QRMode::kNumeric},
    };
    const char kLevels[] = {'L', 'M', 'Q', 'H'};
    for (const Case& c : kCases) {
        for (int level = 0; level < 4; ++level) {
            for (const int version : {5, 10, 20}) {
                SCOPED_TRACE(testing::Message() << c.data << " level " << kLevels[level] << " version " << version);
                const QRSymbol ours = EncodeQRCodeSymbol(c.data, {version, kLevels[level], c.mode});
                ASSERT_EQ(ours.version, version);
                int matches = 0;
                for (int mask = 0; mask < 8; ++mask) {
                    if (ZintMatrix(BARCODE_QRCODE, c.data, level + 1, version, (mask + 1) << 8) == ours.matrix) ++matches;
                }
                EXPECT_EQ(matches, 1) << "libzint makes our symbol with exactly one of its masks";
            }
        }
    }
}

TEST(ZintComparisonOracle, DataMatrixAtEverySize)
{
    // Digit pairs are ASCII codewords for both; libzint numbers the 30 sizes in the same order.
    for (int32_t choice = 1; choice <= kDataMatrixSizeCount; ++choice) {
        SCOPED_TRACE(choice);
        const DataMatrixSize size = DataMatrixSizeOfChoice(choice);
        const int pairs = size.rows == 10 ? 3 : 5;
        const std::string digits = std::string("0123456789").substr(0, static_cast<size_t>(2 * pairs));
        const ModuleMatrix ours = EncodeDataMatrixSymbol(digits, {DataMatrixScheme::kASCII, choice});
        ASSERT_EQ(ours.rows, size.rows);
        EXPECT_EQ(ours, ZintMatrix(BARCODE_DATAMATRIX, digits, 0, choice));
    }
    const std::string full(3116, '3');
    EXPECT_EQ(EncodeDataMatrixSymbol(full, {DataMatrixScheme::kASCII, 24}), ZintMatrix(BARCODE_DATAMATRIX, full, 0, 24));
}

TEST(ZintComparisonOracle, PDF417)
{
    struct Case { std::string data; PDF417Compaction compaction; };
    const Case kCases[] = {
        {"HELLO WORLD", PDF417Compaction::kText},
        {"PDF ENCODER TEST FOR TINDREL", PDF417Compaction::kText},
        {std::string("\x80\x81\x82\xf0\xf1\xf2\xff", 7), PDF417Compaction::kBinary},
        {std::string(60, '\xe9'), PDF417Compaction::kBinary},
    };
    for (const Case& c : kCases) {
        for (const int32_t level : {1, 2, 5}) {
            for (const int32_t columns : {2, 4, 9}) {
                SCOPED_TRACE(testing::Message() << "level " << level << " columns " << columns << " data " << c.data);
                const ModuleMatrix zint = ZintMatrix(BARCODE_PDF417, c.data, level, columns);
                ASSERT_FALSE(zint.IsEmpty());
                const PDF417Settings settings{c.compaction, level, zint.rows, columns};
                EXPECT_EQ(EncodePDF417Symbol(c.data, settings), zint);

                // Truncated: libzint ends each row with the one dark module, ours adds the light one after it.
                const ModuleMatrix zintTruncated = ZintMatrix(BARCODE_PDF417COMP, c.data, level, columns);
                const ModuleMatrix truncated = EncodePDF417Symbol(c.data, {c.compaction, level, zint.rows, columns, true});
                ASSERT_EQ(truncated.columns, zintTruncated.columns + 1);
                ASSERT_EQ(truncated.rows, zintTruncated.rows);
                ModuleMatrix cut(truncated.rows, zintTruncated.columns);
                for (int32_t r = 0; r < cut.rows; ++r) {
                    EXPECT_FALSE(truncated.Dark(r, truncated.columns - 1));
                    for (int32_t k = 0; k < cut.columns; ++k) cut.Set(r, k, truncated.Dark(r, k));
                }
                EXPECT_EQ(cut, zintTruncated);
            }
        }
    }
}

}  // namespace
