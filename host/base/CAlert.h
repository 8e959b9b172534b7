// Alerts as the host offers them to plug-ins: a modal alert with up to three buttons, and error, warning and
// information alerts with one "OK" button. Messages and button labels that are string keys are translated
// through the string tables; the alert then goes to the UI driver in force, which shows it and answers the
// button pressed.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

class CAlert {
public:
    // The icon of a modal alert, which says what kind of alert it is.
    enum AlertIcon : int16_t {
        kInformationIcon = 0,
        kErrorIcon = 1,
        kQuestionIcon = 2,
        kWarningIcon = 3,
    };

    // Shows an alert with the buttons whose labels are not empty (button 1 first) and answers the 1-based
    // number of the button pressed. The default and cancel buttons are 1-based; a default outside the buttons
    // shown counts as button 1 and a cancel button outside them as none. An alert with no label at all gets
    // one "OK" button. While alerts are switched off nothing is shown and the default button is answered.
    static int16_t ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                              const PMString& button3, int16_t defaultButton, int16_t cancelButton,
                              int16_t icon = kQuestionIcon);

    // One-button alerts of each kind.
    static void ErrorAlert(const PMString& message);
    static void WarningAlert(const PMString& message);
    static void InformationAlert(const PMString& message);

    // The show-alerts switch: on at start; while it is off, alerts are answered with their default button
    // without being shown (a host run by a script keeps quiet). Plug-ins turn it on around an alert that
    // must be seen.
    static bool GetShowAlerts();
    static void SetShowAlerts(bool show);

    // The string key of the label of the one-button alerts.
    static constexpr const char* kOKStringKey = "OK";
};
