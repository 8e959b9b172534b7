// The named RGB colours that Lumenfield offers for the colour of variable links, and the colour-sample widget
// that shows one. Each name is a string key "0x1B9C00kQVRRGBColorName" + the colour's word; popups show the
// translated texts. The first row, "Default", has one colour in merge mode and another in pricing mode.
//
// Components are 16-bit (0 to 0xFFFF).
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/base/IDs.h"

class IPanelControlData;

// The components of the colour whose key translates to the name, "Default" (the current product mode's)
// first; black for a name that none translates to.
void ColorNameToRGB(const PMString& name, uint16_t& red, uint16_t& green, uint16_t& blue);
// The translated key whose colour equals the components exactly, the current mode's Default first; an empty
// string when no named colour has them.
void RGBToColorNameKey(uint16_t red, uint16_t green, uint16_t blue, PMString& name);
// Sets the colour-sample widget's text to the three components as reals from 0 to 1, "r,g,b", each the
// shortest text of its single-precision value, not translatable (redraw, notification), and its real number
// to the border width.
void SetColorSample(IPanelControlData* panel, WidgetID sampleWidgetID, uint16_t red, uint16_t green, uint16_t blue,
                    float borderWidth);
