// Reading a whole text file into a host string: the encoding is detected from the bytes (UTF-16 in either byte
// order with or without its byte-order mark, UTF-8 with or without its mark, else the platform's single-byte
// encoding), and a byte-order mark is not part of the text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/IDFile.h"
#include "host/base/PMString.h"

// The encodings ReadTextFile reports.
constexpr int16_t kTextFilePlatform = 0;
constexpr int16_t kTextFileUTF8 = 1;
constexpr int16_t kTextFileUTF16 = 3;

// The file's text (not translatable); empty when the file cannot be opened or is empty. A file of more than
// maxBytes bytes is not read: the text stays empty and *tooLarge (or null) is set. *encoding (or null)
// receives the encoding read. Answers the text.
PMString& ReadTextFile(PMString& text, const IDFile& file, int16_t* encoding, size_t maxBytes = SIZE_MAX,
                       bool* tooLarge = nullptr);
