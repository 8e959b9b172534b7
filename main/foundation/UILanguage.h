// The host's interface language as the plug-in asks for it: its name ("English"), which the start-up compares
// to know whether the interface is English, and its display name ("English (United States)"), which chooses a
// menu set of the options menu files.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

// 0 with the language's name when the session names its interface locale and the host knows its language; 1
// otherwise, the name left as it was.
int16_t GetUILanguageName(PMString& name);

// Clears the name; 0 with the language's display name when the session names its interface locale and the host
// knows its language, 1 otherwise.
int16_t GetUILanguageDisplayName(PMString& name);

// Whether the text is the interface language's display name, ignoring the case of ASCII letters; false for null
// or when the language is not known.
bool IsCurrentUILanguage(const char* name);
