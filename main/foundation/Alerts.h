// How Lumenfield speaks to its user: yes/no and continue/abort questions, error alerts, the numbered error
// and message texts, the caret placeholders of messages, and the plug-in's own modal alert (dialog 306) with
// up to four buttons, a browse button and a check box.
//
// Error alerts know the request mode: while the plug-in serves a request of another plug-in or a script
// (RequestInProgress), an error alert is shown only when the requester switched prompts on, and its text is
// always appended to the job log file. Questions always ask.
//
// Length-prefixed texts (uint8_t*) are in the platform's encoding; null arguments are allowed where a comment
// says "or null".
#pragma once

#include <cstdint>

#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/base/IDs.h"
#include "common/foundation/CaretPlaceholders.h"

// ---- Questions

// The icon every caller passes (the question icon).
constexpr int16_t kAlertQuestionIcon = 2;

// True when the first button ("Yes", or the continue button when yesNo is false) was chosen. The host's
// show-alerts switch is turned on for the question when it is off, and off again afterwards.
bool AskYesNo(const uint8_t* message, bool yesNo, int16_t icon);
// The message after SubstituteMessageParams with the three arguments (each or null).
bool AskYesNoWithParams(const uint8_t* message, const uint8_t* argument1, const uint8_t* argument2,
                        const uint8_t* argument3, bool yesNo, int16_t icon);
bool AskYesNoText(const PMString& message, bool yesNo, int16_t icon);
// The translated text of the string key.
bool AskYesNoByKey(const char* key, bool yesNo, int16_t icon);

// ---- Numbered texts

constexpr int32_t kErrorStringCount = 377;
constexpr int32_t kMessageStringCount = 236;

// The string key of error text n (1 to 377) or message text n (1 to 236); empty outside the range.
PMString ErrorStringKey(int32_t n);
PMString MessageStringKey(int32_t n);
// Clears the buffer (256 bytes), then puts the translated text of error (message) key n into it as a
// length-prefixed string cut at 255 bytes; a number outside the table leaves it empty.
void GetErrorString(uint8_t* buffer, int32_t n);
void GetMessageString(uint8_t* buffer, int32_t n);

// ---- Error alerts (all follow the request-mode rule above)

// The message (or null) or, without one, the text of error number n (1 to 377; any other number without a
// message shows and logs nothing). Answers 0.
int16_t ShowErrorAlert(const uint8_t* message, int16_t errorNumber);
// As ShowErrorAlert, the text after SubstituteMessageParams. Answers 1, or 0 when nothing was shown or logged.
int16_t ShowErrorAlertWithParams(const uint8_t* message, int16_t errorNumber, const uint8_t* argument1,
                                 const uint8_t* argument2, const uint8_t* argument3);
void ShowErrorAlertByKey(const char* key);
void ShowErrorAlertText(PMString text);
// The first argument replaces the first "^0", the second the first "^1", the third the first "^2".
void ShowErrorAlertTextWithParams(PMString text, const PMString* argument0, const PMString* argument1,
                                  const PMString* argument2);
// The translated key text after ReplaceCaretPlaceholders.
void ShowErrorAlertByKeyWithParams(const char* key, const PMString* argument1, const PMString* argument2,
                                   const PMString* argument3);

// ---- Placeholders

// Rebuilds the message: "^1", "^2", "^3" become the first, second, third argument (dropped when the argument
// is null); "^" with any other character, and a trailing "^", are dropped. The result is cut at 255 bytes.
void SubstituteMessageParams(uint8_t* message, const uint8_t* argument1, const uint8_t* argument2,
                             const uint8_t* argument3);
// ReplaceCaretPlaceholders is the carried helper of common/foundation/CaretPlaceholders.h.

// ---- The modal alert dialog

constexpr int32_t kModalAlertDialogRsrc = 306;
constexpr WidgetID kModalAlertMessageWidgetID{0x1B9CC3};
constexpr WidgetID kModalAlertButton1WidgetID{0x1B9CC0};
constexpr WidgetID kModalAlertButton2WidgetID{0x1B9CC1};
constexpr WidgetID kModalAlertButton3WidgetID{0x1B9CC2};
constexpr WidgetID kModalAlertButton4WidgetID{0x1B9D16};
constexpr WidgetID kModalAlertCheckBoxWidgetID{0x1DB490};
constexpr ImplementationID kModalAlertDialogControllerImpl{0x1B9B26};
constexpr ImplementationID kModalAlertDialogObserverImpl{0x1B9B27};

// The chosen button of a modal alert that was cancelled (or never answered): the controller writes it when
// the dialog opens and when it is cancelled, so a cancel never reads as an earlier answer.
constexpr int16_t kModalAlertCancelled = 0;

// The inputs and results of dialog 306. The asking code fills it, opens the dialog, waits, and reads it.
struct ModalAlertRequest {
    PMString title;        // the window title; empty keeps the resource's
    PMString message;      // shown as it is
    PMString buttons[4];   // labels of buttons 1 to 4, shown as they are; an empty label hides its button
    int16_t defaultButton = 1;
    int16_t browseButton = 0;  // 0 none, else the button (1 to 4) that lets the user choose a file
    bool checkBoxShown = false;
    PMString checkBoxLabel;
    bool checkBoxState = false;                   // input and output
    int16_t chosenButton = kModalAlertCancelled;  // output: 1 to 4, or kModalAlertCancelled
    PMString chosenFile;  // output: the full path picked through the browse button; kept until the next pick
    void Reset() { *this = ModalAlertRequest(); }
};
ModalAlertRequest& GetModalAlertRequest();

// A tagged name of the caller's: a number (-1 for none), the name and its file.
struct TaggedName {
    int32_t number = -1;
    PMString name;
    IDFile file;
};

// Answers of AskPlaceErrorAction.
constexpr int16_t kPlaceErrorContinue = 0;
constexpr int16_t kPlaceErrorAbort = 1;
constexpr int16_t kPlaceErrorContinueWithoutAsking = 2;
constexpr int16_t kPlaceErrorFileChosen = 3;  // the path is GetModalAlertRequest().chosenFile

// Asks what to do when a file cannot be placed: the message's "^0", "^1", "^2" take the file text, the link
// name (or null: empty) and " [name]" of a tagged name with a number other than -1 (or null: empty). A
// cancelled dialog, or one that could not be opened, answers kPlaceErrorAbort.
int16_t AskPlaceErrorAction(const PMString& message, const PMString& fileText, const uint8_t* linkName,
                            const TaggedName* taggedName);

// Answers of AskDDFImportOption.
constexpr int16_t kDDFImportAll = 1;
constexpr int16_t kDDFImportRulesOnly = 2;
constexpr int16_t kDDFImportLinksOnly = 3;
constexpr int16_t kDDFImportCancel = 4;

// Asks how to import a record definition; a cancelled dialog, or one that could not be opened, answers
// kDDFImportCancel.
int16_t AskDDFImportOption();

// Asks what the data-source set-up does with a document that is set up already: 1 a new setup, 2 cancel
// (also a cancelled dialog, or one that could not be opened), 3 remap the data fields, 4 select another data
// file (its path goes to GetModalAlertRequest().chosenFile; the dialog closes only once a file was chosen).
// *keepRules is the check box "keep the existing rules", shown with its value and read back.
int16_t AskDataSourceSetupAction(bool* keepRules);
