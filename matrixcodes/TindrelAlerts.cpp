/*
 * Passes questions, messages and the folder choice on to the host's alerts and interface driver; a
 * message given by key is translated first and then takes the same path as a ready one.
 */
#include "matrixcodes/TindrelAlerts.h"

#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/base/UIDriver.h"

bool AskYesNo(const PMString& message, int16_t icon)
{
    // The answer is the number of the button, so "No" gives 2 and becomes false.
    return CAlert::ModalAlert(message, PMString("Yes"), PMString("No"), PMString(), 1, 2, icon) == 1;
}

void ShowAlertByKey(const char* key, int16_t kind) { ShowAlert(TranslateKey(key), kind); }

void ShowAlert(PMString message, int16_t kind)
{
    switch (kind) {
    case kTNDRInformationAlert: CAlert::InformationAlert(message); break;
    case kTNDRWarningAlert: CAlert::WarningAlert(message); break;
    default: CAlert::ErrorAlert(message); break;
    }
}

std::optional<std::string> ChooseFolder(const char* title)
{
    PMString shownTitle(title);
    shownTitle.SetTranslatable(false);
    return GetUIDriver().ChooseFolder(shownTitle, std::string());
}
