// The fixture of Lumenfield's tests: the plug-in's whole state (LumenfieldState, the carried helpers' included)
// is reset before the test's host starts and after it stops. Base is the fixture it builds on.
#pragma once

#include "host/testing/StateFixture.h"
#include "main/plugin/LumenfieldState.h"

template <typename Base = HostFixture>
using LumenfieldFixture = StateFixture<&GetLumenfieldState, Base>;
