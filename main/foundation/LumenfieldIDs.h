// Lumenfield's plug-in ID and the 24-bit prefix from which it numbers its classes, interfaces, implementations,
// widgets and string keys.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

constexpr uint32_t kLumenfieldPrefix = 0x1B9B00;
constexpr PluginID kLumenfieldPluginID{kLumenfieldPrefix};
