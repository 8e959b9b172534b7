// Guesses the text qualifier of a delimited data file from its bytes: the quote character that encloses
// fields most often.
#pragma once

#include <cstdint>

constexpr const char* kSearchingForTextQualifiersKey = "0x1B9E00kORVSProgressSearchingForTextQualifiers";

// 34 (double quote), 39 (single quote) or 0. A quote opens an enclosed field when it is the first byte or follows
// the delimiter byte, LF or CR; an open field is closed by the same quote when that quote is the last byte, or is
// followed by the delimiter byte, LF or CR and not preceded by the same quote. 39 when single quotes closed more
// fields than double quotes, 34 when double quotes closed at least as many (and any), 0 when none closed. The
// progress dialog shows the search, updated every tenth of the length, and is closed at the end.
int16_t DetectTextQualifier(const uint8_t* bytes, int32_t length, uint8_t fieldDelimiter);

// The same search over a text that arrives in pieces of any size, with the same answer as DetectTextQualifier
// over the whole text: the search keeps the byte before a piece and decides on a piece's last quote when the
// next piece (or the end) shows the byte after it. Start with the total length, which the progress follows.
class TextQualifierSearch {
public:
    TextQualifierSearch(int32_t totalLength, uint8_t fieldDelimiter);
    void Feed(const uint8_t* bytes, int32_t length);
    // The answer; closes the progress dialog.
    int16_t Finish();

private:
    void Byte(uint8_t b, bool hasNext, uint8_t next);
    bool IsBoundary(uint8_t b) const { return b == fDelimiter || b == '\n' || b == '\r'; }

    int32_t fTotal;
    int32_t fStep;
    uint8_t fDelimiter;
    int64_t fPosition = 0;  // of the byte being decided
    bool fHavePrevious = false;
    uint8_t fPrevious = 0;
    bool fHaveHeld = false;  // a byte whose successor has not arrived yet
    uint8_t fHeld = 0;
    int32_t fClosed[2] = {0, 0};  // by double quote, by single quote
    uint8_t fOpen = 0;            // the quote of the enclosed field in progress, 0 outside
    bool fStarted = false;
};
