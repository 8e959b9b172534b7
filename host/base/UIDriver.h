// Everything the host would show a person goes through one UI driver: alerts now, dialogs and choosers as
// they arrive. Nothing is drawn. The test kit installs a driver that answers from a queue and logs what was
// shown; the veldspinner program installs one that prints and answers from its command line or cancels.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/base/PMString.h"

struct AlertRequest {
    enum class Kind { kError, kWarning, kInformation, kQuestion };
    Kind kind = Kind::kInformation;
    PMString message;               // translated, with ^n filled
    std::vector<PMString> buttons;  // translated button labels, in order (button 1 first)
    int defaultButton = 1;          // 1-based
    int cancelButton = 0;           // 1-based, 0 when the alert has none
};

class IUIDriver {
public:
    virtual ~IUIDriver() = default;
    // Shows an alert and answers the 1-based number of the button pressed.
    virtual int ShowAlert(const AlertRequest& request) = 0;
    // Lets the user choose a folder; nothing when the user cancels.
    virtual std::optional<std::string> ChooseFolder(const PMString& title, const std::string& startFolder) = 0;
};

// The driver in force; the host starts with one that answers every alert with its default button silently
// (and cancels every chooser) until the program or the test kit installs its own. Answers the driver that
// was in force; null puts the silent driver back. The caller keeps ownership of the driver it installs.
IUIDriver* SetUIDriver(IUIDriver* driver);
IUIDriver& GetUIDriver();
