// A running host with the memory service and the Quorrel plug-in object linked in (its start-up runs when the
// host starts) in the fixture's temporary folders, the driver's whole state (DriverState, the carried helpers'
// included) reset before the host starts and after it stops.
#pragma once

#include <gtest/gtest.h>

#include "driver/DriverState.h"
#include "driver/QuorrelPlugIn.h"
#include "host/testing/HostFixture.h"
#include "host/testing/StateFixture.h"

template <typename Base = HostFixture>
using QuorrelStateFixture = StateFixture<&GetDriverState, Base>;

class QuorrelFixture : public QuorrelStateFixture<> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&QuorrelPlugIn());
    }
};
