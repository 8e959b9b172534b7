// Clipping paths of placed pictures and the rotation of items. The clipping path is computed from the picture
// (edge detection, alpha channel) with a threshold, tolerance and inset, or kept (a path of the user's), and the
// picture's clipping settings are kept in step with it; placing a new picture into a frame carries the clipping
// of the old one over (ReapplyClippingPath).
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"

class IDataBase;

// Switch flags of SetClippingPath: switch 2 (bit 1, only with a type other than 0) replaces the path by the
// frame's outline (with switch 5) or by the picture's box; switch 3 (bit 2) and switch 4 (bit 4) are kept with
// the settings; switch 5 (bit 8, only for types 1 and 2).
constexpr int32_t kClipSwitch2 = 1;
constexpr int32_t kClipSwitch3 = 2;
constexpr int32_t kClipSwitch4 = 4;
constexpr int32_t kClipSwitch5 = 8;

// Gives the picture (the item itself when it is placed content, else its only placed content) the clipping
// type (0 none, 1 detect edges, 2 alpha channel, 3 embedded path, 4 the user's path) with its settings, inside a
// command sequence named "Set Clipping Path". 0 when done or nothing changed (unchanged settings of types 1 and 2
// with no inset compute nothing again), else the error of the command that failed. settingsTarget names the
// document the settings belong to; it is kept for the callers that pass it.
// The settings: the index is the alpha channel's for type 2 and the path's for type 3; switch 1 and the flags
// of switches 2 to 5 (kClipSwitch2 and on).
struct ClippingPathSettings {
    int32_t type = 0;
    int16_t index = 0;
    double threshold = 0;
    double inset = 0;
    double tolerance = 0;
    uint8_t switch1 = 0;
    int32_t switchFlags = 0;
};
int32_t SetClippingPath(const UIDRef& settingsTarget, const UIDRef& picture, const ClippingPathSettings& settings);
// Computes the picture's clipping path again from its stored type, threshold, inset and switch 1 (tolerance 2,
// switches 3 and 4), when its type is not 0. Always 1.
int32_t ReapplyClippingPath(IDataBase* database, const UIDRef& picture);
// The item's rotation in degrees as the host counts it: an angle a (counter-clockwise, 0 to 360) above 1e-8 is
// answered as 360 - a; 0 without geometry.
double GetItemRotation(const UIDRef& item);
