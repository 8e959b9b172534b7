// The fixtures of Lumenfield's tests. LumenfieldFixture resets the plug-in's whole state (LumenfieldState, the
// carried helpers' included) before the test's host starts and after it stops; Base is the fixture it builds on.
// LumenfieldHostTest is the usual host of the plug-in's tests: the memory service's library, Lumenfield linked in
// (its strings, dialogs and requests), and every answer a test scripted for the UI used by its end.
#pragma once

#include "host/testing/StateFixture.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/LumenfieldState.h"

template <typename Base = HostFixture>
using LumenfieldFixture = StateFixture<&GetLumenfieldState, Base>;

class LumenfieldHostTest : public LumenfieldFixture<> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    }
    void TearDown() override
    {
        UI().ExpectAllAnswered();
        HostFixture::TearDown();
    }
};
