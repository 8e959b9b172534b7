// The fixture of Wexmoor's tests: the plug-in's whole state (WexmoorState, the carried helpers' included) is
// reset before the test's host starts and after it stops. Base is the fixture it builds on.
#pragma once

#include "host/testing/StateFixture.h"
#include "linearcodes/WexmoorState.h"

template <typename Base = HostFixture>
using WexmoorFixture = StateFixture<&GetWexmoorState, Base>;
