// The test kit's fixture for code that allocates through the shared memory service: a running host with the
// service's library loaded from the build, and the count of the service's live blocks, so that every block a
// test makes must be freed by its end. Faults() arms allocation failures; TearDown clears them, then checks the
// count. A derived fixture frees what it holds before it calls TearDown, and names further plug-ins after calling
// ConfigureHost (or, to link the service instead of loading it, without calling it).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "host/om/InterfacePtr.h"
#include "host/testing/HostFixture.h"
#include "platform/memory/ISessionMemoryService.h"

class SessionMemoryFixture : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
    }

    void SetUp() override
    {
        HostFixture::SetUp();
        if (HasFatalFailure()) return;
        fFaults = InterfacePtr<ISessionMemoryFaults>(Session(), IID_ISESSIONMEMORYFAULTS);
        ASSERT_TRUE(fFaults) << "the SessionMemory plug-in adds its fault interface to the session";
        fFaults->Clear();
        fLiveAtStart = fFaults->GetLiveBlockCount();
    }

    void TearDown() override
    {
        if (fFaults) {
            fFaults->Clear();
            EXPECT_EQ(fFaults->GetLiveBlockCount(), fLiveAtStart) << "every block of the test was freed";
            fFaults.reset();
        }
        HostFixture::TearDown();
    }

    ISessionMemoryFaults& Faults() { return *fFaults; }
    // The service's live blocks now, and when the test began.
    int64_t LiveBlocks() const { return fFaults ? fFaults->GetLiveBlockCount() : -1; }
    int64_t LiveBlocksAtStart() const { return fLiveAtStart; }

private:
    InterfacePtr<ISessionMemoryFaults> fFaults;
    int64_t fLiveAtStart = 0;
};
