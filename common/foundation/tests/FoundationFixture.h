// The fixture of the carried helpers' tests: their whole state (FoundationState) is reset before the test's host
// starts and after it stops. Base is the fixture it builds on.
#pragma once

#include "common/foundation/FoundationState.h"
#include "host/testing/StateFixture.h"

template <typename Base = HostFixture>
using FoundationFixture = StateFixture<&GetFoundationState, Base>;
