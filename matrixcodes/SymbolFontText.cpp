#include "matrixcodes/SymbolFontText.h"

char FourModuleLetter(bool top, bool second, bool third, bool bottom)
{
    const int value = (top ? 8 : 0) + (second ? 4 : 0) + (third ? 2 : 0) + (bottom ? 1 : 0);
    return static_cast<char>(0x50 - value);
}

std::string FourModuleLetterText(const ModuleMatrix& matrix)
{
    if (matrix.IsEmpty()) return {};
    const int32_t lines = (matrix.rows + 3) / 4;
    std::string text;
    text.reserve(static_cast<size_t>(lines) * static_cast<size_t>(matrix.columns + 1));
    for (int32_t line = 0; line < lines; ++line) {
        const int32_t row = line * 4;
        for (int32_t column = 0; column < matrix.columns; ++column) {
            text += FourModuleLetter(matrix.Dark(row, column), matrix.Dark(row + 1, column),
                                     matrix.Dark(row + 2, column), matrix.Dark(row + 3, column));
        }
        text += '\r';
    }
    return text;
}

std::string ThreeRowDigitText(const ModuleMatrix& matrix)
{
    if (matrix.IsEmpty()) return {};
    const int32_t lines = (matrix.rows + 2) / 3;
    std::string text;
    text.reserve(static_cast<size_t>(lines) * static_cast<size_t>(matrix.columns + 3));
    for (int32_t line = 0; line < lines; ++line) {
        const int32_t row = line * 3;
        for (int32_t column = 0; column < matrix.columns; ++column) {
            const int value = (matrix.Dark(row, column) ? 4 : 0) + (matrix.Dark(row + 1, column) ? 2 : 0) +
                              (matrix.Dark(row + 2, column) ? 1 : 0);
            text += static_cast<char>('0' + value);
        }
        text += " \r\n";
    }
    return text;
}

std::string FontEncodeQRMatrix(const QRSymbol& symbol)
{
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
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += '\n';
        } else {
            out += text[i];
        }
    }
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}
