#include "host/base/CAlert.h"

#include "host/base/UIDriver.h"

namespace {

bool gShowAlerts = true;

PMString Translated(const PMString& text)
{
    PMString result = text;
    result.Translate();  // a string already translated or marked not translatable stays as it is
    return result;
}

AlertRequest::Kind KindOfIcon(int16_t icon)
{
    switch (icon) {
    case CAlert::kErrorIcon: return AlertRequest::Kind::kError;
    case CAlert::kWarningIcon: return AlertRequest::Kind::kWarning;
    case CAlert::kQuestionIcon: return AlertRequest::Kind::kQuestion;
    default: return AlertRequest::Kind::kInformation;
    }
}

int16_t Show(AlertRequest::Kind kind, const PMString& message, const PMString* labels, int labelCount,
             int16_t defaultButton, int16_t cancelButton)
{
    AlertRequest request;
    request.kind = kind;
    request.message = Translated(message);

    // Buttons up to the last one with a label; an empty label before it keeps its place so that the numbers
    // the caller knows stay right.
    int shown = 0;
    for (int i = 0; i < labelCount; ++i)
        if (!labels[i].IsEmpty()) shown = i + 1;
    if (shown == 0) {
        request.buttons.push_back(Translated(PMString(CAlert::kOKStringKey)));
    } else {
        for (int i = 0; i < shown; ++i) request.buttons.push_back(Translated(labels[i]));
    }
    const int count = static_cast<int>(request.buttons.size());
    request.defaultButton = (defaultButton >= 1 && defaultButton <= count) ? defaultButton : 1;
    request.cancelButton = (cancelButton >= 1 && cancelButton <= count) ? cancelButton : 0;

    if (!gShowAlerts) return static_cast<int16_t>(request.defaultButton);
    const int answer = GetUIDriver().ShowAlert(request);
    // A driver cannot press a button that is not there; such an answer counts as the default button.
    if (answer < 1 || answer > count) return static_cast<int16_t>(request.defaultButton);
    return static_cast<int16_t>(answer);
}

void ShowOneButton(AlertRequest::Kind kind, const PMString& message)
{
    const PMString ok(CAlert::kOKStringKey);
    Show(kind, message, &ok, 1, 1, 1);
}

}  // namespace

int16_t CAlert::ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                           const PMString& button3, int16_t defaultButton, int16_t cancelButton, int16_t icon)
{
    const PMString labels[] = {button1, button2, button3};
    return Show(KindOfIcon(icon), message, labels, 3, defaultButton, cancelButton);
}

void CAlert::ErrorAlert(const PMString& message)
{
    ShowOneButton(AlertRequest::Kind::kError, message);
}

void CAlert::WarningAlert(const PMString& message)
{
    ShowOneButton(AlertRequest::Kind::kWarning, message);
}

void CAlert::InformationAlert(const PMString& message)
{
    ShowOneButton(AlertRequest::Kind::kInformation, message);
}

bool CAlert::GetShowAlerts()
{
    return gShowAlerts;
}

void CAlert::SetShowAlerts(bool show)
{
    gShowAlerts = show;
}
