/*
 * Asks the session's application for its interface locale and looks up that locale's names, from
 * which the callers take the plain or the display name. A missing session, a missing application
 * and an unknown locale all end in the same answer 1.
 */
#include "main/foundation/UILanguage.h"

#include <string>

#include "host/base/LanguageNames.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"

namespace {

bool FindInterfaceLanguage(LanguageNames& names)
{
    ISession* session = GetExecutionContextSession();
    if (!session) return false;
    InterfacePtr<IApplication> application(session->QueryApplication());
    if (!application) return false;
    return FindLanguageNames(application->GetUILocale(), names);
}

}  // namespace

int16_t GetUILanguageName(PMString& name)
{
    LanguageNames names;
    if (!FindInterfaceLanguage(names)) return 1;
    // Assigned after the lookup succeeded, so a caller can preset a fallback name; the
    // display-name function clears its argument first instead.
    name = PMString(names.name);
    name.SetTranslatable(false);
    return 0;
}

int16_t GetUILanguageDisplayName(PMString& name)
{
    name.Clear();
    LanguageNames names;
    if (!FindInterfaceLanguage(names)) return 1;
    name = PMString(names.displayName);
    name.SetTranslatable(false);
    return 0;
}

bool IsCurrentUILanguage(const char* name)
{
    PMString display;
    if (!name || GetUILanguageDisplayName(display) != 0) return false;
    const std::string current = display.GetUTF8String();
    const std::string asked(name);
    // Equal sizes let the loop index both strings with one counter.
    if (current.size() != asked.size()) return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < asked.size(); ++i)
        if (lower(current[i]) != lower(asked[i])) return false;
    return true;
}
