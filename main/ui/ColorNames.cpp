/*
 * Looks colours up in both directions between translated names and 16-bit components, and writes a
 * colour into a sample widget as text. Both lookups try the Default of the current product mode
 * first, then go through one constant table in order and stop at the first match. The Default is
 * chosen again on each call, so a result can change when the mode does.
 */
#include "main/ui/ColorNames.h"

#include <charconv>
#include <string>

#include "host/base/StringTables.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IRealNumberData.h"
#include "main/foundation/MergePrefs.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

// The key points to a string literal, so copies of a row stay valid and cost little.
struct NamedColor {
    const char* key;
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

constexpr const char* kDefaultColorKey = "0x1B9C00kQVRRGBColorNameDefault";
// Both Defaults share one key, so the name alone does not fix the colour. 0x0F5C, 0xFFFF, 0x0F5C
// gives the Default name in merge mode, but an empty name in pricing mode.
constexpr NamedColor kMergeDefault{kDefaultColorKey, 0x0F5C, 0xFFFF, 0x0F5C};
constexpr NamedColor kPricingDefault{kDefaultColorKey, 0x0240, 0xAB78, 0xEB01};

// Every named colour after Default, in the order names are looked up.
constexpr NamedColor kNamedColors[] = {
    {"0x1B9C00kQVRRGBColorNameRed", 0xFFFF, 0, 0},
    {"0x1B9C00kQVRRGBColorNameGreen", 0, 0x9999, 0},
    {"0x1B9C00kQVRRGBColorNameBlue", 0, 0, 0xFFFF},
    {"0x1B9C00kQVRRGBColorNameLightRed", 0xDADA, 0x4545, 0x6B6B},
    {"0x1B9C00kQVRRGBColorNameDarkBlue", 0x1818, 0x2222, 0xCDCD},
    {"0x1B9C00kQVRRGBColorNameDarkPurple", 0x6C6C, 0x1818, 0xB0B0},
    {"0x1B9C00kQVRRGBColorNameLightGreen", 0x170A, 0xFFFF, 0x3333},
    {"0x1B9C00kQVRRGBColorNameDarkGreen", 0x2F2F, 0x8B8B, 0x2020},
    {"0x1B9C00kQVRRGBColorNameLimeGreen", 0xBABA, 0xD4D4, 0x1A1A},
    {"0x1B9C00kQVRRGBColorNameOrange", 0xFFFF, 0x7575, 0x1818},
    {"0x1B9C00kQVRRGBColorNameLightOrange", 0xFFFF, 0xBAE0, 0},
    {"0x1B9C00kQVRRGBColorNameGrayBlue", 0x7333, 0x7333, 0x8CCD},
    {"0x1B9C00kQVRRGBColorNameAqua", 0, 0xFFFF, 0xFFFF},
    {"0x1B9C00kQVRRGBColorNameBlack", 0, 0, 0},
    {"0x1B9C00kQVRRGBColorNameLightGrayKey", 0x9999, 0x9999, 0x9999},
    {"0x1B9C00kQVRRGBColorNameDarkGray", 0x3333, 0x3333, 0x3333},
    {"0x1B9C00kQVRRGBColorNameSalmon", 0xFFFF, 0x6666, 0x6666},
    {"0x1B9C00kQVRRGBColorNameHarvestRed", 0xCCCC, 0, 0},
    {"0x1B9C00kQVRRGBColorNameSmokeRed", 0x9999, 0, 0},
    {"0x1B9C00kQVRRGBColorNameDarkBrown", 0x6666, 0x3333, 0},
    {"0x1B9C00kQVRRGBColorNameMustard", 0xCCCC, 0x9999, 0},
    {"0x1B9C00kQVRRGBColorNameSeaFoam", 0, 0xCCCC, 0x9999},
    {"0x1B9C00kQVRRGBColorNameLightPurple", 0xFFFF, 0x9999, 0xFFFF},
    {"0x1B9C00kQVRRGBColorNamePink", 0xFFFF, 0x9999, 0xCCCC},
};

// No tolerance is allowed: 0xFFFF, 0xBAE0, 0 is found, while 0xFFFF, 0xBAE1, 0 is not.
bool SameColor(const NamedColor& color, uint16_t red, uint16_t green, uint16_t blue)
{
    return color.red == red && color.green == green && color.blue == blue;
}

// std::to_chars ignores the locale, so the decimal sign is a point and cannot be confused with the
// commas that SetColorSample puts between components.
std::string ShortestText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero; the end it returns marks the length.
    return std::string(buffer, result.ptr);
}

// The Default colour of the session's product mode.
NamedColor DefaultColor()
{
    return GetMergePrefsState().productMode == ProductMode::kPricing ? kPricingDefault : kMergeDefault;
}

}  // namespace

void ColorNameToRGB(const PMString& name, uint16_t& red, uint16_t& green, uint16_t& blue)
{
    red = green = blue = 0;
    // A local copy, because found may point to it until the components are read.
    const NamedColor defaultColor = DefaultColor();
    // Translated texts are compared, so the caller passes the shown name and not the string key.
    const NamedColor* found = TranslateKey(defaultColor.key) == name ? &defaultColor : nullptr;
    for (const NamedColor& color : kNamedColors) {
        if (found) break;
        if (TranslateKey(color.key) == name) found = &color;
    }
    if (!found) return;
    red = found->red;
    green = found->green;
    blue = found->blue;
}

void RGBToColorNameKey(uint16_t red, uint16_t green, uint16_t blue, PMString& name)
{
    name.Clear();
    const NamedColor defaultColor = DefaultColor();
    const char* key = SameColor(defaultColor, red, green, blue) ? defaultColor.key : nullptr;
    for (const NamedColor& color : kNamedColors) {
        if (key) break;
        if (SameColor(color, red, green, blue)) key = color.key;
    }
    if (key) name = TranslateKey(key);
}

void SetColorSample(IPanelControlData* panel, WidgetID sampleWidgetID, uint16_t red, uint16_t green, uint16_t blue,
                    float borderWidth)
{
    // Dividing by 65535 maps 0xFFFF to exactly 1. Dark brown (0x6666, 0x3333, 0) becomes
    // "0.4,0.2,0".
    const std::string text = ShortestText(static_cast<float>(red) / 65535.0f) + "," +
                             ShortestText(static_cast<float>(green) / 65535.0f) + "," +
                             ShortestText(static_cast<float>(blue) / 65535.0f);
    SetWidgetTextTranslatable(panel, sampleWidgetID, PMString(text), false);
    InterfacePtr<IRealNumberData> border(FindPanelWidgetByID(panel, sampleWidgetID), IID_IREALNUMBERDATA);
    // Without this interface the border width is skipped, but the text has already been set.
    if (border) border->SetRealNumber(borderWidth);
}
