// The query dialog ('VIEW' 251, modal): Nettick's console for HTTP data sources. It opens from the main merge
// plug-in's record-definition editor (selector 862, with the definition's source, user and password) and in
// front of a REQ query of a merge when the preferences flag showQueryDialog is set (selector 860, the query
// pending). The user picks the data source, connects, chooses the first and second REQ fragment, sets the
// values of the replaceable parameters, previews the request, runs it and reads the answer, and opens the
// fragment editor. With a pending query, "Continue" runs the query for the merge with the user's choices and
// "Cancel Session" cancels it (-10043).
//
// The dialog works on a copy of the preferences; "Continue" or save-and-close write parts of it back. Its
// connection (source, user and password) outlives it in the plug-in's state; its handles are freed whenever it
// closes without a pending query. The password is never shown: no widget holds it and the preview keeps the
// "<PASSWORD>" placeholder.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/base/IDs.h"
#include "http/NettickPlugIn.h"

constexpr WidgetID kHTTPMainDialogWidgetID{0x1DB110};
constexpr WidgetID kHTTPSourcePopupWidgetID{0x1DB133};          // the None item and the current source
constexpr WidgetID kHTTPConnectionStateWidgetID{0x1DB135};      // "Connecting...", "Connected", ...
constexpr WidgetID kHTTPConnectButtonWidgetID{0x1DB136};
constexpr WidgetID kHTTPFirstFragmentPopupWidgetID{0x1DB11B};
constexpr WidgetID kHTTPSecondFragmentPopupWidgetID{0x1DB11D};
constexpr WidgetID kHTTPParameterListWidgetID{0x1DB127};        // rows: an empty column, name, value
constexpr WidgetID kHTTPParameterMarkColumnWidgetID{0x1DB124};
constexpr WidgetID kHTTPParameterNameColumnWidgetID{0x1DB125};
constexpr WidgetID kHTTPParameterValueColumnWidgetID{0x1DB126};
constexpr WidgetID kHTTPParameterRowWidgetID{0x1DB129};
constexpr WidgetID kHTTPParameterDescriptionWidgetID{0x1DB123};
constexpr WidgetID kHTTPParameterValueButtonWidgetID{0x1DB128};
constexpr WidgetID kHTTPPreviewWidgetID{0x1DB12C};
constexpr WidgetID kHTTPAnswerWidgetID{0x1DB130};
constexpr WidgetID kHTTPShowQueryDialogWidgetID{0x1DB137};      // check box: showQueryDialog
constexpr WidgetID kHTTPPreviewWithParametersWidgetID{0x1DB12B}; // check box: previewWithParameters
constexpr WidgetID kHTTPShowRawAnswerWidgetID{0x1DB139};        // check box: showRawAnswer
constexpr WidgetID kHTTPEditFragmentsButtonWidgetID{0x1DB11E};
constexpr WidgetID kHTTPSaveAndCloseButtonWidgetID{0x1DB117};   // "Continue" while a query is pending
constexpr WidgetID kHTTPCloseButtonWidgetID{0x1DB13A};          // close without saving
constexpr WidgetID kHTTPPendingHiddenWidgetID{0x1DB122};        // hidden while a query is pending

// The 'VIEW' resource of a parameter row.
constexpr int32_t kHTTPParameterRowRsrc = 252;

// Texts the dialog sets.
constexpr const char* kHTTPStateConnectingKey = "0x1DB100kHTTPStateConnectingKey";
constexpr const char* kHTTPStateConnectedKey = "0x1DB100kHTTPStateConnectedKey";
constexpr const char* kHTTPStateDisconnectedKey = "0x1DB100kHTTPStateDisconnectedKey";
constexpr const char* kHTTPStateNoDataSourceKey = "0x1DB100kHTTPStateNoDataSourceKey";
constexpr const char* kHTTPQueryOKZeroLengthKey = "0x1DB100kHTTPQueryOKZeroLengthKey";
constexpr const char* kHTTPQueryOKNoDataKey = "0x1DB100kHTTPQueryOKNoDataKey";
constexpr const char* kHTTPParameterListFullKey = "0x1DB100kHTTPParameterListFullKey";
constexpr const char* kHTTPContinueButtonKey = "0x1DB100kHTTPContinueButtonKey";
constexpr const char* kHTTPCancelSessionButtonKey = "0x1DB100kHTTPCancelSessionButtonKey";

// Selector 860 with showQueryDialog set: the request area becomes the dialog's pending query and the dialog runs
// modally; answers the result it wrote at offset 2 (-10043 when the user cancelled). When the dialog cannot be
// opened the query runs as without the flag.
int16_t RunQueryDialogForPendingQuery(uint8_t* area);

// Selector 862: forgets any pending query, takes the three texts (each cut at 255 bytes) as the dialog's current
// source, user and password, and runs the dialog modally.
void OpenNettickDialog(std::string_view source, std::string_view user, std::string_view password);
