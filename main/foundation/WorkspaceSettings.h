// The name and number that the application's workspace keeps for the menu rebuild: read before the plug-in's
// menus are rebuilt, written back afterwards.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

// Fills the name and number; an empty name and 0 when there is no session or workspace setting.
void GetWorkspaceNamedSetting(PMString& name, int32_t& number);
// Keeps them in the workspace; nothing without a session.
void SetWorkspaceNamedSetting(const PMString& name, int32_t number);
