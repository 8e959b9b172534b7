// The REQ fragment editor ('VIEW' 253, modal) and the name dialog ('VIEW' 254, modal). The query dialog opens
// the editor with its working copy of the preferences as the context: the editor takes from it the data source
// name (defaultSource, which selects the REQ folder), the fragment to preselect (firstFragmentName) and the
// names of the parameter table for its placeholder pop-up. In the editor the user creates, duplicates, edits,
// saves and deletes fragments and inserts placeholders; the name dialog asks for one line of text.
//
// Every file operation of the editor stands on its own: a failure is reported with an alert naming the fragment
// and the error, and the next operation is tried afresh. A fragment text that holds a password of its own (a
// URL with a password, or a password parameter) is refused with an alert: "<PASSWORD>" stands in its place.
// Fragment names are checked as file names before anything is written. Fragment texts in the editor are at most
// 255 bytes (UTF-8, never cut inside a character).
#pragma once

#include <cstdint>
#include <string>

#include "host/base/IDs.h"
#include "http/NettickPlugIn.h"

struct NettickPrefsRecord;

// The editor's widgets.
constexpr WidgetID kHTTPEditREQFragmentDialogWidgetID{0x1DB141};
constexpr WidgetID kHTTPEditFragmentPopupWidgetID{0x1DB142};
constexpr WidgetID kHTTPEditFragmentTextWidgetID{0x1DB143};
constexpr WidgetID kHTTPEditPlaceholderPopupWidgetID{0x1DB146};
constexpr WidgetID kHTTPEditNewButtonWidgetID{0x1DB13D};
constexpr WidgetID kHTTPEditDuplicateButtonWidgetID{0x1DB140};
constexpr WidgetID kHTTPEditSaveButtonWidgetID{0x1DB13E};
constexpr WidgetID kHTTPEditDeleteButtonWidgetID{0x1DB13F};
// The name dialog's widgets.
constexpr WidgetID kHTTPGetNameDialogWidgetID{0x1DB150};
constexpr WidgetID kHTTPGetNameTitleWidgetID{0x1DB151};
constexpr WidgetID kHTTPGetNameTextWidgetID{0x1DB152};

constexpr int32_t kREQFragmentEditorTextMax = 255;

// String keys of the editor and the name dialog.
constexpr const char* kHTTPGetNameNameFieldTitleKey = "0x1DB100kHTTPGetNameNameFieldTitleKey";
constexpr const char* kHTTPGetNameEnterValueTitleKey = "0x1DB100kHTTPGetNameEnterValueTitleKey";
constexpr const char* kHTTPGetNameLengthErrorKey = "0x1DB100kHTTPGetNameLengthErrorKey";
constexpr const char* kHTTPFragmentExistsKey = "0x1DB100kHTTPFragmentExistsKey";
constexpr const char* kHTTPDeleteFragmentQuestionKey = "0x1DB100kHTTPDeleteFragmentQuestionKey";
constexpr const char* kHTTPYesButtonKey = "0x1DB100kHTTPYesButtonKey";
constexpr const char* kHTTPNoButtonKey = "0x1DB100kHTTPNoButtonKey";
constexpr const char* kHTTPBadFragmentNameKey = "0x1DB100kHTTPBadFragmentNameKey";
constexpr const char* kHTTPFragmentHoldsPasswordKey = "0x1DB100kHTTPFragmentHoldsPasswordKey";
constexpr const char* kHTTPFragmentNotReadKey = "0x1DB100kHTTPFragmentNotReadKey";
constexpr const char* kHTTPFragmentNotWrittenKey = "0x1DB100kHTTPFragmentNotWrittenKey";
constexpr const char* kHTTPFragmentNotDeletedKey = "0x1DB100kHTTPFragmentNotDeletedKey";
constexpr const char* kHTTPNewFragmentNameKey = "0x1DB100kHTTPNewFragmentNameKey";        // "Unnamed"
constexpr const char* kHTTPDuplicateFragmentNameKey = "0x1DB100kHTTPDuplicateFragmentNameKey";  // "Renamed"

constexpr int16_t kAskForNameOK = 0;
constexpr int16_t kAskForNameCancelled = -1;

// Opens the name dialog modally with the translated title and the text, and on OK stores the text. A text
// whose byte length (UTF-8 when utf8 is set, else the platform's single-byte encoding) is below the minimum or
// not below the maximum is refused with an alert, and the dialog stays open. Answers kAskForNameOK or
// kAskForNameCancelled (also when the dialog cannot be opened).
int16_t AskForName(const char* titleKey, int16_t minimumLength, int16_t maximumLength, std::string& text, bool utf8);

// Opens the editor modally on the context; returns when it has closed.
void RunREQFragmentEditor(NettickPrefsRecord* context);

// An alert text: "^1", "^2" and "^3" replaced by the given texts, a '^' followed by any other character dropped
// with it; the result cut at 255 bytes (never inside a UTF-8 character).
std::string FillMessageTemplate(std::string_view text, std::string_view first, std::string_view second = {},
                                std::string_view third = {});
// The text cut at most bytes, never inside a UTF-8 character.
std::string CutUTF8(std::string_view text, size_t most);
