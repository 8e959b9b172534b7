/*
 * Counts the fields that each kind of quote encloses and answers the quote that closed more. Feed
 * hands bytes to Byte one behind the input, because a quote can only be judged with its successor
 * known; Finish decides the last byte and compares the counts.
 */
#include "main/datasource/TextQualifierDetector.h"

#include "main/foundation/ProgressDialog.h"

// The step must be at least 1 because Byte divides by it: a length of 1000 gives 100, 5 gives 5,
// and 0 gives 1.
TextQualifierSearch::TextQualifierSearch(int32_t totalLength, uint8_t fieldDelimiter)
    : fTotal(totalLength > 0 ? totalLength : 0),
      fStep(totalLength / 10 > 0 ? totalLength / 10 : (totalLength > 0 ? totalLength : 1)),
      fDelimiter(fieldDelimiter)
{
}

// Decides the byte at fPosition, whose predecessor is fPrevious (when there is one) and whose successor is next
// (when hasNext).
void TextQualifierSearch::Byte(uint8_t b, bool hasNext, uint8_t next)
{
    const int64_t i = fPosition;
    if (i > 0 && i % fStep == 0 && i < fTotal) {
        UpdateMergeProgressDialogByKey(kSearchingForTextQualifiersKey, static_cast<int16_t>(i / fStep * 10), 1, 0, 0,
                                       1);
    }
    if (b == '"' || b == '\'') {
        if (fOpen == 0) {
            if (!fHavePrevious || IsBoundary(fPrevious)) fOpen = b;
        } else if (b == fOpen) {
            const bool last = !hasNext;
            const bool beforeBoundary = hasNext && IsBoundary(next);
            // In "a""," the quote before the comma follows another quote, so it counts as text and
            // the field stays open.
            const bool afterSame = fHavePrevious && fPrevious == b;
            if (last || (beforeBoundary && !afterSame)) {
                ++fClosed[b == '"' ? 0 : 1];
                fOpen = 0;
            }
        }
    }
    fPrevious = b;
    fHavePrevious = true;
    ++fPosition;
}

void TextQualifierSearch::Feed(const uint8_t* bytes, int32_t length)
{
    if (bytes == nullptr || length <= 0) return;
    if (!fStarted) {
        fStarted = true;
        UpdateMergeProgressDialogByKey(kSearchingForTextQualifiersKey, 0, 1, 0, 0, 1);
    }
    // Each byte is decided once its successor is known: the last byte of a piece waits for the next piece.
    if (fHaveHeld) Byte(fHeld, true, bytes[0]);
    for (int32_t i = 0; i + 1 < length; ++i) Byte(bytes[i], true, bytes[i + 1]);
    // If a piece ends in "a" and the next starts with a comma, the closing quote waits here until
    // that comma confirms it.
    fHeld = bytes[length - 1];
    fHaveHeld = true;
}

int16_t TextQualifierSearch::Finish()
{
    if (!fStarted) return 0;
    if (fHaveHeld) Byte(fHeld, false, 0);
    fHaveHeld = false;
    UpdateMergeProgressDialogByKey(kSearchingForTextQualifiersKey, kProgressClose, 1, 0, 0, 1);
    // A tie goes to the double quote.
    if (fClosed[1] > fClosed[0]) return '\'';
    if (fClosed[0] > 0) return '"';
    return 0;
}

int16_t DetectTextQualifier(const uint8_t* bytes, int32_t length, uint8_t fieldDelimiter)
{
    if (bytes == nullptr || length <= 0) return 0;
    TextQualifierSearch search(length, fieldDelimiter);
    search.Feed(bytes, length);
    return search.Finish();
}
