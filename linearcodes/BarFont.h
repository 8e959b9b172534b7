// The bar font that ships with the plug-in: it draws the pair-font letters, one bar and the space after it per
// letter (Code 128 of type 22 is written entirely in them). The build makes the font beside the plug-ins' folder;
// start-up hands it to the composer so that a frame set in its family draws bars.
#pragma once

#include <string>

constexpr const char* kBarFontFamily = "QVRWexmoor-Bars";
constexpr const char* kBarFontFileName = "QVRWexmoor-Bars.otf";

// Whether the composer has the bar font's family (installed on the machine or added from the plug-in's folder).
bool IsBarFontAvailable();

// Makes the bar font known to the composer: nothing to do when its family is already there; otherwise the file
// "fonts/QVRWexmoor-Bars.otf" in the folder of the plug-in's library or in the folder above it. True when the
// family is available afterwards.
bool AddShippedBarFont(const std::string& modulePath);
