// The host's wide text: UTF-16 code units, as the system's file functions take them. Unlike PMString it has no
// translatable flag, and its conversions from and to UTF-8 are strict: text that is not well-formed UTF-8, or
// UTF-16 with an unpaired surrogate, cannot be converted and the conversion reports failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/base/PMString.h"

class WideString {
public:
    WideString() = default;
    explicit WideString(std::u16string utf16) : fText(std::move(utf16)) {}
    explicit WideString(const PMString& text) : fText(text.GetUTF16()) {}

    // Sets the text from UTF-8; false (and the text left empty) when the bytes are not well-formed UTF-8.
    bool SetUTF8(std::string_view utf8);
    // The UTF-8 form; false (and out left empty) when the text holds an unpaired surrogate.
    bool GetUTF8(std::string& out) const;

    PMString GetPMString() const;
    const std::u16string& GetUTF16() const { return fText; }

    int32_t CharCount() const { return static_cast<int32_t>(fText.size()); }
    bool IsEmpty() const { return fText.empty(); }
    void Clear() { fText.clear(); }
    char16_t operator[](int32_t index) const { return fText[static_cast<size_t>(index)]; }
    void Append(const WideString& other) { fText += other.fText; }
    void Append(char16_t c) { fText.push_back(c); }

    bool operator==(const WideString& other) const { return fText == other.fText; }
    bool operator<(const WideString& other) const { return fText < other.fText; }

private:
    std::u16string fText;
};
