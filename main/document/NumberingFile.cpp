#include "main/document/NumberingFile.h"

#include <charconv>
#include <cstring>

#include "common/foundation/FileLayer.h"
#include "host/base/FileSystem.h"
#include "main/foundation/MergePrefs.h"

namespace {

// A zero-terminated text of a fixed-size field: the bytes before the first zero, the whole field when it has none.
std::string FieldText(const uint8_t* field, size_t size)
{
    const void* zero = std::memchr(field, 0, size);
    const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - field) : size;
    return std::string(reinterpret_cast<const char*>(field), length);
}

// A whole number at the start of the text (after spaces and an optional '+'); 0 when there is none or it does
// not fit in 64 bits.
int64_t LeadingNumber(const std::string& text)
{
    size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos) return 0;
    if (text[at] == '+') ++at;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    (void)end;
    return error == std::errc() ? value : 0;
}

// The whole percentage done at this number, or -1 when this number is not one that updates the progress:
// counting up, every tenth of the last number (every number when that tenth is 0); counting down, every tenth
// of the first. Counting down the percentage is the share of the run already counted.
int16_t ProgressAt(int64_t number, const NumberingFileSettings& settings, bool up)
{
    if (up) {
        if (settings.last <= 0) return -1;
        const int64_t tenth = settings.last / 10;
        if (tenth != 0 && number % tenth != 0) return -1;
        const long double percent = static_cast<long double>(number) * 100 / static_cast<long double>(settings.last);
        return static_cast<int16_t>(percent < 0 ? 0 : percent > 100 ? 100 : static_cast<int>(percent));
    }
    const int64_t tenth = settings.first / 10;
    if (tenth != 0 && number % tenth != 0) return -1;
    const long double span = static_cast<long double>(settings.first) - static_cast<long double>(settings.last);
    if (span <= 0) return 100;
    const long double percent = (static_cast<long double>(settings.first) - static_cast<long double>(number)) * 100 / span;
    return static_cast<int16_t>(percent > 100 ? 100 : static_cast<int>(percent));
}

// Bytes are handed to the file in blocks of about this size.
constexpr size_t kWriteBlock = 64 * 1024;

}  // namespace

NumberingFileSettings ReadNumberingFileSettings(const MergePrefsRecord& prefs)
{
    NumberingFileSettings settings;
    const NumberingTexts& texts = prefs.numbering;
    settings.first = LeadingNumber(FieldText(texts.start, sizeof texts.start));
    settings.last = LeadingNumber(FieldText(texts.end, sizeof texts.end));
    settings.prefix = FieldText(texts.prefix, sizeof texts.prefix);
    settings.suffix = FieldText(texts.suffix, sizeof texts.suffix);
    settings.width = prefs.numberingWidth.Get();
    settings.padding = prefs.keywordLinkFillCharacter;
    return settings;
}

void AppendPaddedNumberBytes(std::string& out, int64_t number, const NumberingFileSettings& settings)
{
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    (void)error;
    const int64_t count = end - digits;
    out += settings.prefix;
    if (settings.padding != 0 && count < settings.width)
        out.append(static_cast<size_t>(settings.width - count), static_cast<char>(settings.padding));
    out.append(digits, static_cast<size_t>(count));
    out += settings.suffix;
}

int16_t WriteNumberingFile(std::string_view path, const NumberingFileSettings& settings, std::string_view headerLine,
                           const NumberingProgress& progress)
{
    // A path cut to fit would name another file; refuse it instead.
    if (path.empty() || path.size() > kNumberingFileMaxPath) return kNumberingFileNotCreated;
    ReplacementFile file;
    if (!file.Open(path)) return kNumberingFileNotCreated;

    std::string text(headerLine);
    text += "\r\n";
    const bool up = settings.first < settings.last;
    for (int64_t number = settings.first;; number += up ? 1 : -1) {
        AppendPaddedNumberBytes(text, number, settings);
        text += "\r\n";
        if (text.size() >= kWriteBlock) {
            if (!file.Write(text.data(), text.size())) {
                file.Discard();
                return kFileLayerWriteError;
            }
            text.clear();
        }
        if (progress) {
            const int16_t percent = ProgressAt(number, settings, up);
            if (percent >= 0) progress(percent);
        }
        if (number == settings.last) break;
    }
    if (!file.Write(text.data(), text.size()) || !file.Commit()) {
        file.Discard();
        return kFileLayerWriteError;
    }
    return 0;
}
