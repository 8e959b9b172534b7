// Tindrel's alerts. They go through the host's alerts and so respect its show-alerts switch: while alerts are
// off (an unattended run), nothing is shown and a question is answered with its default button, so that a run
// never waits on a modal alert that nobody will answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/base/PMString.h"

// Alert kinds of ShowAlertByKey and ShowAlert; any other value is an error alert.
constexpr int16_t kTNDRInformationAlert = 1;
constexpr int16_t kTNDRWarningAlert = 2;
constexpr int16_t kTNDRErrorAlert = 0;

// A modal question with the buttons "Yes" (first, the default) and "No"; true when "Yes" was chosen (also when
// alerts are off).
bool AskYesNo(const PMString& message, int16_t icon);
// The translated key as an information (kind 1), warning (kind 2) or error alert (any other kind).
void ShowAlertByKey(const char* key, int16_t kind);
// The message as an alert of the kind.
void ShowAlert(PMString message, int16_t kind);
// The host's folder chooser with the title (shown as it stands, not translated), starting from no particular
// folder: the chosen folder's full path in UTF-8, or nothing when the user cancelled.
std::optional<std::string> ChooseFolder(const char* title);
