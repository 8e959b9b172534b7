#include "main/datasource/TextQualifierDetector.h"

#include "main/foundation/ProgressDialog.h"

int16_t DetectTextQualifier(const uint8_t* bytes, int32_t length, uint8_t fieldDelimiter)
{
    if (bytes == nullptr || length <= 0) return 0;
    UpdateMergeProgressDialogByKey(kSearchingForTextQualifiersKey, 0, 1, 0, 0, 1);
    const int32_t step = length / 10 > 0 ? length / 10 : length;
    auto isBoundary = [fieldDelimiter](uint8_t b) { return b == fieldDelimiter || b == '\n' || b == '\r'; };
    int32_t closed[2] = {0, 0};  // by double quote, by single quote
    uint8_t open = 0;            // the quote of the enclosed field in progress, 0 outside
    for (int32_t i = 0; i < length; ++i) {
        if (i > 0 && i % step == 0) {
            UpdateMergeProgressDialogByKey(kSearchingForTextQualifiersKey, static_cast<int16_t>(i / step * 10), 1, 0,
                                           0, 1);
        }
        const uint8_t b = bytes[i];
        if (b != '"' && b != '\'') continue;
        if (open == 0) {
            if (i == 0 || isBoundary(bytes[i - 1])) open = b;
        } else if (b == open) {
            const bool last = i + 1 == length;
            const bool beforeBoundary = !last && isBoundary(bytes[i + 1]);
            const bool afterSame = i > 0 && bytes[i - 1] == b;
            if (last || (beforeBoundary && !afterSame)) {
                ++closed[b == '"' ? 0 : 1];
                open = 0;
            }
        }
    }
    UpdateMergeProgressDialogByKey(kSearchingForTextQualifiersKey, kProgressClose, 1, 0, 0, 1);
    if (closed[1] > closed[0]) return '\'';
    if (closed[0] > 0) return '"';
    return 0;
}
