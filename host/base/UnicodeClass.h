// Character classes of Unicode code points that the plug-ins test.
#pragma once

namespace UnicodeClass {

// The White_Space property: tab to CR, space, NEL, no-break space, ogham space mark, the spaces U+2000 to
// U+200A, line and paragraph separators, narrow no-break space, medium mathematical space, ideographic space.
bool IsWhiteSpace(char32_t c);

// '0' to '9' (Latin-1 holds no other decimal digit).
bool IsDigit(char32_t c);

// Letters of ASCII, Latin-1 (with ª, µ and º), Latin Extended-A and Latin Extended-B (U+0100 to U+024F), which
// covers every letter of the platform's Windows-1252 text. Letters of other scripts answer false.
bool IsLetter(char32_t c);

// The lower-case form of an ASCII or Latin-1 capital (À to Þ, without ×); any other code point unchanged.
char32_t ToLowerLatin1(char32_t c);
// The capital of an ASCII or Latin-1 small letter (à to þ, without ÷; ÿ becomes U+0178); any other code point
// unchanged (ß and µ have no capital of one character and stay).
char32_t ToUpperLatin1(char32_t c);

}  // namespace UnicodeClass
