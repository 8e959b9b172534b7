// The host's string: UTF-16 text with a translatable flag. Plug-ins keep user-visible text in it; a
// translatable string holds a string key until Translate() replaces it by the string table's text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using UTF16TextChar = char16_t;

class IPMStream;

class PMString {
public:
    enum TranslationStatus { kTranslateDuringCall, kDontTranslateDuringCall };

    // User-provided so that the default arguments of SetReplaceStrings below can make empty strings while the
    // class is still being defined.
    PMString() {}
    // From UTF-8 text.
    PMString(const char* utf8);
    PMString(std::string_view utf8);
    PMString(const char* utf8, TranslationStatus status);
    explicit PMString(std::u16string utf16) : fText(std::move(utf16)) {}

    // Sets from UTF-8; invalid sequences become U+FFFD.
    void SetCString(std::string_view utf8);
    void SetUTF16(std::u16string utf16) { fText = std::move(utf16); }
    std::string GetUTF8String() const;
    const std::u16string& GetUTF16() const { return fText; }
    // Windows-1252 form; characters without a Windows-1252 byte become '?'.
    std::string GetPlatformString() const;
    void SetPlatformString(std::string_view windows1252);

    int32_t CharCount() const { return static_cast<int32_t>(fText.size()); }
    bool IsEmpty() const { return fText.empty(); }
    void clear() { fText.clear(); }
    void Clear() { fText.clear(); }
    UTF16TextChar operator[](int32_t index) const { return fText[static_cast<size_t>(index)]; }

    void Append(const PMString& other) { fText += other.fText; }
    void Append(std::string_view utf8);
    void AppendW(UTF16TextChar c) { fText.push_back(c); }
    void Insert(const PMString& other, int32_t position);
    void Remove(int32_t position, int32_t count);
    // Index of the first occurrence at or after start, or -1.
    int32_t IndexOf(const PMString& what, int32_t start = 0) const;
    PMString Substring(int32_t position, int32_t count = -1) const;

    // Numbers: the decimal text of a value, and the value of a decimal text (leading white space and a sign
    // accepted). GetAsNumber sets *ok (when given) to false and answers 0 for text that is not a number.
    void AppendNumber(int64_t value);
    void AsNumber(int64_t value) { fText.clear(); AppendNumber(value); }
    int32_t GetAsNumber(bool* ok = nullptr) const;
    double GetAsDouble(bool* ok = nullptr) const;

    void ToLower();
    void ToUpper();

    bool IsTranslatable() const { return fTranslatable; }
    void SetTranslatable(bool translatable) { fTranslatable = translatable; }
    // Replaces a string key by its translation in the host's string tables (a key without a translation stays
    // as it is) and marks the string as no longer translatable.
    void Translate();
    // Replaces ^0 ... ^3 by the given texts.
    void SetReplaceStrings(const PMString& r0, const PMString& r1 = PMString(), const PMString& r2 = PMString(),
                           const PMString& r3 = PMString());

    // The string's stream form, through which persistent objects keep it: an int32 count of UTF-16 units, then
    // the units as uint16, in the stream's byte order. A read that runs short leaves the string empty; a count
    // is never trusted further than the bytes that arrive. The translatable flag is not kept.
    void ReadWrite(IPMStream* stream);
    // The stream form of a text, written (the writing half of ReadWrite, for texts a writer holds as const).
    static void WriteUTF16(IPMStream* stream, const std::u16string& text);

    bool operator==(const PMString& other) const { return fText == other.fText; }
    bool operator<(const PMString& other) const { return fText < other.fText; }

private:
    std::u16string fText;
    bool fTranslatable = true;
};

// Conversions between UTF-8 and UTF-16; invalid input becomes U+FFFD.
std::u16string UTF8ToUTF16(std::string_view utf8);
std::string UTF16ToUTF8(std::u16string_view utf16);
// Strict check: true when the bytes are well-formed UTF-8.
bool IsValidUTF8(std::string_view bytes);
