// Points and rectangles live in host/base, where the layout shares them.
#pragma once

#include "host/base/PMRect.h"
