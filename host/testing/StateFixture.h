// Each plug-in keeps its engine state in one object whose Reset() puts the plug-in back as freshly loaded (the
// carried helpers' FoundationState, Lumenfield's LumenfieldState, Wexmoor's WexmoorState). A test fixture of a
// plug-in derives from StateFixture, named with the state's accessor and the fixture it builds on: the state is
// reset when the fixture is made, before its host starts, and again when it goes, after its host has stopped.
// No test sees what another test left behind, and no test resets parts of the state by hand. Each plug-in's
// tests name their own alias (LumenfieldFixture, WexmoorFixture), since the kit does not know the plug-ins.
#pragma once

#include <gtest/gtest.h>

#include "host/testing/HostFixture.h"

template <auto GetState, typename Base = HostFixture>
class StateFixture : public Base {
protected:
    StateFixture() { GetState().Reset(); }
    ~StateFixture() override { GetState().Reset(); }
};
