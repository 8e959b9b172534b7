// What the tests of the rules requests share: a running host with the memory service and Lumenfield's code
// linked in (and, for the integration tests, the shipped Corvale library), the request-mode, merge
// preferences and engine state reset around each test with "Mailing" as the current definition, and small
// helpers for length-prefixed texts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/foundation/PStringUtils.h"
#include "host/testing/HostFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunResult.h"
#include "main/foundation/RequestMode.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/plugin/LumenfieldPlugIn.h"

// A length-prefixed copy of the text in a 256-byte buffer, and the text of one.
inline std::vector<uint8_t> P(const std::string& text)
{
    std::vector<uint8_t> pstring(kPStringBufferSize, 0);
    CStringToPString(pstring.data(), text.c_str());
    return pstring;
}
inline std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

class RulesCompanionFixture : public HostFixture {
protected:
    explicit RulesCompanionFixture(bool withCorvale = false) : fWithCorvale(withCorvale) {}
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        if (fWithCorvale) options.pluginLibraries.push_back(BuiltPlugIn("Corvale"));
        // Lumenfield's code linked in, for its string tables.
        options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    }
    void SetUp() override
    {
        HostFixture::SetUp();
        GetRulesCompanionState().Reset();
        GetRequestModeState().Reset();
        GetMergeRunResultState().Reset();
        GetMergePrefsState().Reset();
        ResetMergePrefsToDefaults(kResetAllPrefs);
        GetEngineGlobals().Reset();
        CopyPString(GetCurrentRecordDefinitionName(), P("Mailing").data());
    }
    void TearDown() override
    {
        GetEngineGlobals().Reset();
        HostFixture::TearDown();
    }

private:
    bool fWithCorvale;
};
