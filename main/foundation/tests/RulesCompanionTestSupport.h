// What the tests of the rules requests share: Lumenfield's usual test host (its whole state reset around each
// test, the memory service, the plug-in linked in, every scripted answer used) with the merge preferences at
// their defaults and "Mailing" as the current definition; for the integration tests the shipped Corvale library
// as well. And small helpers for length-prefixed texts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/foundation/PStringUtils.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/plugin/tests/LumenfieldFixture.h"

// A length-prefixed copy of the text in a 256-byte buffer, and the text of one.
inline std::vector<uint8_t> LengthPrefixedBuffer(const std::string& text)
{
    std::vector<uint8_t> pstring(kPStringBufferSize, 0);
    CStringToPString(pstring.data(), text.c_str());
    return pstring;
}
inline std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

class RulesCompanionFixture : public LumenfieldHostTest {
protected:
    explicit RulesCompanionFixture(bool withCorvale = false) : fWithCorvale(withCorvale) {}
    void ConfigureHost(HostOptions& options) override
    {
        LumenfieldHostTest::ConfigureHost(options);
        if (fWithCorvale) options.pluginLibraries.push_back(BuiltPlugIn("Corvale"));
    }
    void SetUp() override
    {
        LumenfieldHostTest::SetUp();
        ResetMergePrefsToDefaults(PrefsReset::kAll);
        CopyPString(GetCurrentRecordDefinitionName(), LengthPrefixedBuffer("Mailing").data());
    }

private:
    bool fWithCorvale;
};
