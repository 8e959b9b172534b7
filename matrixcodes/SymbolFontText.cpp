/*
 * Converts module matrices into lines of font characters, and those lines into the form a text
 * frame holds. Both matrix writers size the whole string first and then fill it line by line
 * through a pointer, taking rows past the end of the matrix from a shared row of light modules.
 * SymbolTextForFrame runs last, since it removes the line ends that the writers put in.
 */
#include "matrixcodes/SymbolFontText.h"

#include <vector>

// With top and bottom dark the value is 8 + 1 = 9, and 0x50 - 9 = 0x47 is "G".
char FourModuleLetter(bool top, bool second, bool third, bool bottom)
{
    const int value = (top ? 8 : 0) + (second ? 4 : 0) + (third ? 2 : 0) + (bottom ? 1 : 0);
    return static_cast<char>(0x50 - value);
}

namespace {

// The modules of a row, or of light modules for a row past the last one.
const uint8_t* RowOrLight(const ModuleMatrix& matrix, int32_t row, const std::vector<uint8_t>& light)
{
    return row < matrix.rows ? matrix.modules.data() + static_cast<size_t>(row) * static_cast<size_t>(matrix.columns)
                             : light.data();
}

}  // namespace

std::string FourModuleLetterText(const ModuleMatrix& matrix)
{
    if (matrix.IsEmpty()) return {};
    const int32_t lines = (matrix.rows + 3) / 4;
    const auto columns = static_cast<size_t>(matrix.columns);
    // Needed only when the last line is incomplete: 25 rows give 7 lines, and the last one has row
    // 24 and three light rows.
    const std::vector<uint8_t> light(matrix.rows % 4 == 0 ? 0 : columns, 0);
    // Filled with CR beforehand, so the loop writes letters only and steps over each line's last
    // byte.
    std::string text(static_cast<size_t>(lines) * (columns + 1), '\r');
    char* out = text.data();
    for (int32_t line = 0; line < lines; ++line) {
        const int32_t row = line * 4;
        const uint8_t* top = RowOrLight(matrix, row, light);
        const uint8_t* second = RowOrLight(matrix, row + 1, light);
        const uint8_t* third = RowOrLight(matrix, row + 2, light);
        const uint8_t* bottom = RowOrLight(matrix, row + 3, light);
        for (size_t column = 0; column < columns; ++column) {
            out[column] = FourModuleLetter(top[column] != 0, second[column] != 0, third[column] != 0, bottom[column] != 0);
        }
        out += columns + 1;  // past the CR
    }
    return text;
}

std::string ThreeRowDigitText(const ModuleMatrix& matrix)
{
    if (matrix.IsEmpty()) return {};
    const int32_t lines = (matrix.rows + 2) / 3;
    const auto columns = static_cast<size_t>(matrix.columns);
    const std::vector<uint8_t> light(matrix.rows % 3 == 0 ? 0 : columns, 0);
    std::string text(static_cast<size_t>(lines) * (columns + 3), '\0');
    char* out = text.data();
    for (int32_t line = 0; line < lines; ++line) {
        const int32_t row = line * 3;
        const uint8_t* top = RowOrLight(matrix, row, light);
        const uint8_t* middle = RowOrLight(matrix, row + 1, light);
        const uint8_t* bottom = RowOrLight(matrix, row + 2, light);
        for (size_t column = 0; column < columns; ++column) {
            // Top and bottom dark give 4 + 1, the digit "5".
            out[column] = static_cast<char>('0' + (top[column] != 0 ? 4 : 0) + (middle[column] != 0 ? 2 : 0) +
                                            (bottom[column] != 0 ? 1 : 0));
        }
        out += columns;
        *out++ = ' ';
        *out++ = '\r';
        *out++ = '\n';
    }
    return text;
}

std::string FontEncodeQRMatrix(const QRSymbol& symbol)
{
    // The range is checked before the size is computed; version 5, for example, requires a matrix
    // of 37 by 37.
    if (symbol.version < 1 || symbol.version > 40) return {};
    const int32_t size = 17 + 4 * symbol.version;
    if (symbol.matrix.rows != size || symbol.matrix.columns != size) return {};
    return FourModuleLetterText(symbol.matrix);
}

std::string SymbolTextForFrame(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // Skips the LF of a CR LF pair, which would otherwise become two line breaks.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += '\n';
        } else {
            out += text[i];
        }
    }
    // Drops one LF only: "AB", CR, LF, "CD", CR, LF becomes "AB", LF, "CD".
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}
