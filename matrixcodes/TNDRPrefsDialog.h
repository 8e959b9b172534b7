// Tindrel's preferences dialog ('VIEW' 250): three folders with their choose buttons, a popup, two numbers and
// three check boxes, kept in the session's SymbolPrefsRecord. The dialog shows the record's fields when it
// opens; OK reads them back and writes the preferences file, cancel leaves the record as it was.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "matrixcodes/TindrelPlugIn.h"

constexpr int32_t kTNDRPrefsDialogRsrc = 250;

constexpr ClassID kTNDRPrefsDialogBoss{0x169B10};
constexpr ImplementationID kTNDRPrefsDialogControllerImpl{0x169B10};
constexpr ImplementationID kTNDRPrefsDialogObserverImpl{0x169B11};

constexpr WidgetID kTNDRPrefsDialogWidgetID{0x169B28};
constexpr WidgetID kTNDRPrefsPopupWidgetID{0x169B34};               // popupChoice
constexpr WidgetID kTNDRPrefsImageFolderWidgetID{0x169B35};         // imageFolder
constexpr WidgetID kTNDRPrefsChooseImageFolderWidgetID{0x169B2D};
constexpr WidgetID kTNDRPrefsCheckBox2CWidgetID{0x169B2C};          // checkBox2C
constexpr WidgetID kTNDRPrefsRequestFolderWidgetID{0x169B36};       // requestFolder
constexpr WidgetID kTNDRPrefsChooseRequestFolderWidgetID{0x169B31};
constexpr WidgetID kTNDRPrefsResponseFolderWidgetID{0x169B38};      // responseFolder
constexpr WidgetID kTNDRPrefsChooseResponseFolderWidgetID{0x169B32};
constexpr WidgetID kTNDRPrefsNumber3BWidgetID{0x169B3B};            // number3B
constexpr WidgetID kTNDRPrefsNumber3CWidgetID{0x169B3C};            // number3C
constexpr WidgetID kTNDRPrefsCheckBox30WidgetID{0x169B30};          // checkBox30
constexpr WidgetID kTNDRPrefsCheckBox29WidgetID{0x169B29};          // checkBox29

// The titles of the folder choosers, shown as they stand.
constexpr const char* kTNDRChooseImageFolderTitle = "Choose output folder for images";
constexpr const char* kTNDRChooseRequestFolderTitle = "Choose request file folder";
constexpr const char* kTNDRChooseResponseFolderTitle = "Choose response file folder";

// A path chosen with a folder chooser is cut to this many bytes; a typed one keeps up to the field's 1023.
constexpr int32_t kTNDRChosenFolderMaxBytes = 255;
