// Nettick's panel in the host's Preferences dialog ('VIEW' 850, panel widget 0x1DB101) and the menu action that
// opens the Preferences dialog at it. The panel re-reads the preferences file when it opens (changes that were
// only in memory are replaced by the file's state), shows three switches of the query dialog and the default
// source, and on OK stores them and writes the file.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "http/NettickPlugIn.h"

constexpr WidgetID kHTTPPrefsPanelWidgetID{0x1DB101};
constexpr WidgetID kHTTPPrefsShowQueryDialogWidgetID{0x1DB104};  // check box: showQueryDialog
constexpr WidgetID kHTTPPrefsAutoRunQueryWidgetID{0x1DB105};     // check box: autoRunQuery
constexpr WidgetID kHTTPPrefsAutoConnectWidgetID{0x1DB106};      // check box: autoConnect
constexpr WidgetID kHTTPPrefsDefaultSourceWidgetID{0x1DB108};    // text: defaultSource (at most 255 bytes)

constexpr ActionID kHTTPPrefsActionID{0x1DB105};

// Opens the host's Preferences dialog (kHostPreferencesDialogBoss, host/om/HostIDs.h) with Nettick's panel
// selected; answers 1 when it opened.
int16_t OpenNettickPreferences();
