// The copy-fitting preferences dialog (resource 21001) and the dialog that names the current preset (21003),
// both opened modal from the panel.
#pragma once

#include "host/om/HostIDs.h"
#include "textfit/DravelPlugIn.h"

constexpr int32_t kDravelPrefsDialogRsrcID = 21001;
constexpr WidgetID kDravelPrefsButton{0xF4B67};
constexpr WidgetID kDravelConfirmBox{0xF4B84};
constexpr WidgetID kDravelWhiteSpaceBox{0xF4B85};
// Before host actions 260, 261, 2563 and 113411.
constexpr WidgetID kDravelCheckBeforeActionBoxes[] = {WidgetID(0xF4B88), WidgetID(0xF4B89), WidgetID(0xF4B8A),
                                                      WidgetID(0xF4B8B)};

void OpenDravelPrefsDialog();

constexpr int32_t kDravelNameDialogRsrcID = 21003;
constexpr WidgetID kDravelRenameButton{0xF4B66};
constexpr WidgetID kDravelNameField{0xF4B79};
// Opens the name dialog on the current preset's name; true when OK gave it another name (at most 31 characters).
bool RenameCurrentPreset();
