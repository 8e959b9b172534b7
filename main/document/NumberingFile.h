// The numbering utility's file: a header line, then one line per number from the first to the last (counting
// down when the first is the larger), each the prefix, the padding repeated up to the width, the number and the
// suffix, ended by CR LF. Everything is written as platform single-byte text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct MergePrefsRecord;

// The status of WriteNumberingFile when the file cannot be made at the path (making the new file beside the
// target also opens it, so there is no separate failure to open it).
constexpr int16_t kNumberingFileNotCreated = 72;
// The longest path the utility accepts, in UTF-8 bytes.
constexpr size_t kNumberingFileMaxPath = 1024;

struct NumberingFileSettings {
    int64_t first = 0;
    int64_t last = 0;
    std::string prefix;  // single-byte text
    std::string suffix;  // single-byte text
    int32_t width = 0;
    uint8_t padding = 0;  // 0: no padding
};

// The settings as the numbering utility dialog keeps them in the preferences: the four zero-terminated texts
// (read up to their first zero, at most 64 bytes each; a number text that is not a whole number gives 0), the
// width and the padding character.
NumberingFileSettings ReadNumberingFileSettings(const MergePrefsRecord& prefs);

// Appends one line's number: prefix, padding, decimal digits (the sign counts toward the width), suffix.
void AppendPaddedNumberBytes(std::string& out, int64_t number, const NumberingFileSettings& settings);

// Progress of the writer: a whole percentage from 0 to 100, given about ten times in a run.
using NumberingProgress = std::function<void(int16_t percent)>;

// Writes the file at the path (UTF-8) through a temporary file beside it, which replaces the target only when
// every byte went out; the target is left as it was otherwise. headerLine is written first (single-byte text,
// without its line end). Answers 0, kNumberingFileNotCreated when the path is empty, longer than
// kNumberingFileMaxPath or the file cannot be made there, or the file layer's write error of the first write
// that failed.
int16_t WriteNumberingFile(std::string_view path, const NumberingFileSettings& settings, std::string_view headerLine,
                           const NumberingProgress& progress);
