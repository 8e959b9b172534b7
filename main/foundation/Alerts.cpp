/*
 * Asks the user questions, shows or logs error alerts and runs dialog 306. The question and error
 * functions turn a key, a number or a length-prefixed text into a PMString and end in AskYesNoText
 * or ShowErrorText, so the alert switch and the request-mode rule are applied there. The dialog
 * works through one shared ModalAlertRequest: an asking function fills it, the controller copies
 * it into the widgets, controller and observer write the answer back, and the asking function
 * reads it. Values of an earlier question stay in that request, so an asking function must set
 * what it depends on before it opens the dialog.
 */
#include "main/foundation/Alerts.h"

#include "main/foundation/LumenfieldIDs.h"

#include <cstring>
#include <string>

#include "host/base/CAlert.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IWindow.h"
#include "host/ui/SDKFileChoosers.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/PluginDialogs.h"
#include "common/foundation/WidgetAccessors.h"
#include "main/foundation/RequestMode.h"

namespace {

// Turns the host's show-alerts switch on for an alert that must be seen, and back off afterwards.
class ShowAlertsOn {
public:
    // The state found here decides both switches, so nesting works: an inner object finds the
    // switch on, and neither it nor its destructor touches it.
    ShowAlertsOn() : fWasOn(CAlert::GetShowAlerts())
    {
        if (!fWasOn) CAlert::SetShowAlerts(true);
    }
    ~ShowAlertsOn()
    {
        // Running in the destructor restores the switch on every way out of the scope, including a
        // return from the middle of an expression's function.
        if (!fWasOn) CAlert::SetShowAlerts(false);
    }
    // A copy would switch alerts off a second time, possibly while the first object's alert still
    // needs them.
    ShowAlertsOn(const ShowAlertsOn&) = delete;
    ShowAlertsOn& operator=(const ShowAlertsOn&) = delete;

private:
    bool fWasOn;
};

PMString Translated(const char* key)
{
    PMString text(key);
    text.Translate();
    return text;
}

PMString FromPString(const uint8_t* pstring)
{
    PMString text;
    MakePMStringFromPString(text, pstring, false);
    return text;
}

// Numbers whose keys end in "Keyy" instead of "Key".
bool EndsInKeyy(int32_t n, const int32_t* numbers, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (numbers[i] == n) return true;
    return false;
}

// Builds the key from stem, decimal number and ending: 124 with keyy gives
// "0x1B9B00kORVSErrStr124Keyy", 125 without it "0x1B9B00kORVSErrStr125Key".
PMString NumberedKey(const char* stem, int32_t n, bool keyy)
{
    std::string key = stem;
    key += std::to_string(n);
    key += keyy ? "Keyy" : "Key";
    return PMString(key);
}

void NumberedString(uint8_t* buffer, const PMString& key)
{
    if (!buffer) return;
    // Cleared before the key is looked at, so a number outside the table leaves an empty string
    // and not the buffer's old bytes.
    buffer[0] = 0;
    if (key.IsEmpty()) return;
    PMString text = key;
    text.Translate();
    PMStringToPStringMax(std::move(text), buffer, kPStringMaxLength);
}

// The error-alert rule: shown unless a request is served with prompts off; logged while a request is served.
void ShowErrorText(PMString text)
{
    text.Translate();
    // The text is final from here on; with the flag cleared the host does not take it for a string
    // key and look it up again.
    text.SetTranslatable(false);
    // Read once, before the alert runs, so showing and logging follow the same answer. Outside a
    // request the text is only shown; in a request with prompts off it is only logged; with
    // prompts on it is shown and then logged.
    const bool serving = RequestInProgress();
    if (!serving || ShowPromptsWhenScripted()) {
        ShowAlertsOn on;
        CAlert::ErrorAlert(text);
    }
    if (serving) {
        uint8_t logged[kPStringBufferSize];
        // Moves the text away, so this has to stay its last use, after the alert.
        PMStringToPStringMax(std::move(text), logged, kPStringMaxLength);
        // The first byte is the length, so the log gets the bytes after it and that length as the
        // count.
        AppendToJobLogFile(logged + 1, logged[0]);
    }
}

// The message, or without one the text of error number n; false when there is neither.
bool ErrorMessageOrNumbered(const uint8_t* message, int16_t errorNumber, uint8_t* text)
{
    text[0] = 0;
    // Any message that is not null wins over the number, even one of length 0.
    if (message) {
        CopyPString(text, message);
        return true;
    }
    // Without a message, 0 or 378 ends here with an empty text, and the callers then neither show
    // nor log.
    if (errorNumber < 1 || errorNumber > kErrorStringCount) return false;
    GetErrorString(text, errorNumber);
    return true;
}

void AppendBytes(uint8_t* out, const uint8_t* bytes, int32_t count)
{
    // The first byte of out is its running length: at 3 it becomes 4 and the new byte lands in
    // out[4]. The limit is tested before each byte because the length byte would wrap from 255 to
    // 0.
    for (int32_t i = 0; i < count && out[0] < kPStringMaxLength; ++i) out[++out[0]] = bytes[i];
}

// Entry n - 1 belongs to button n. The IDs are not consecutive (the fourth lies apart from the
// first three), so the number cannot be computed from the ID.
const WidgetID kButtonWidgets[4] = {kModalAlertButton1WidgetID, kModalAlertButton2WidgetID,
                                    kModalAlertButton3WidgetID, kModalAlertButton4WidgetID};

// The button number (1 to 4) of a widget of dialog 306, 0 for any other widget.
int16_t ButtonOfWidget(WidgetID widgetID)
{
    for (int16_t n = 1; n <= 4; ++n)
        if (kButtonWidgets[n - 1] == widgetID) return n;
    return 0;
}

// Opens dialog 306 as a modal dialog with button 1 focused and waits for it. The chosen button reads as
// cancelled until a button or the OK path answers it.
void RunModalAlertDialog()
{
    // Needed although the controller does the same on opening: when the dialog cannot be opened
    // the controller does not run, and the asking function must still read a cancel.
    GetModalAlertRequest().chosenButton = kModalAlertCancelled;
    OpenPluginDialogAt(kModalAlertDialogRsrc, kPluginDialogModal, false, -1, -1, true, kModalAlertButton1WidgetID, kLumenfieldPluginID);
}

}  // namespace

// ---- Questions

bool AskYesNoText(const PMString& message, bool yesNo, int16_t icon)
{
    // Only the labels depend on yesNo; the answer goes by position, so the first button means true
    // for both pairs.
    const PMString first = yesNo ? PMString("Yes") : Translated("0x1B9B00kORVSContinueButtonTitleKey");
    const PMString second = yesNo ? PMString("No") : Translated("0x1B9B00kORVSAbortButtonTitleKey");
    ShowAlertsOn on;
    // The second button is the cancel button: a run that answers alerts by cancelling declines the question.
    return CAlert::ModalAlert(message, first, second, PMString(), 1, 2, icon) == 1;
}

bool AskYesNo(const uint8_t* message, bool yesNo, int16_t icon)
{
    return AskYesNoText(FromPString(message), yesNo, icon);
}

bool AskYesNoWithParams(const uint8_t* message, const uint8_t* argument1, const uint8_t* argument2,
                        const uint8_t* argument3, bool yesNo, int16_t icon)
{
    // The substitution rewrites its buffer in place, so it works on a local copy and the caller's
    // message stays as it was. A null message leaves the text empty.
    uint8_t text[kPStringBufferSize] = {0};
    if (message) CopyPString(text, message);
    SubstituteMessageParams(text, argument1, argument2, argument3);
    return AskYesNo(text, yesNo, icon);
}

bool AskYesNoByKey(const char* key, bool yesNo, int16_t icon)
{
    return AskYesNoText(Translated(key ? key : ""), yesNo, icon);
}

// ---- Numbered texts

PMString ErrorStringKey(int32_t n)
{
    // Errors and messages have separate exception lists, so 65 takes "Keyy" as a message but "Key"
    // as an error.
    static constexpr int32_t kKeyy[] = {124, 234, 247, 328, 363};
    if (n < 1 || n > kErrorStringCount) return PMString();
    return NumberedKey("0x1B9B00kORVSErrStr", n, EndsInKeyy(n, kKeyy, std::size(kKeyy)));
}

PMString MessageStringKey(int32_t n)
{
    static constexpr int32_t kKeyy[] = {65, 87, 88, 122, 158, 232};
    if (n < 1 || n > kMessageStringCount) return PMString();
    return NumberedKey("0x1B9B00kORVSMsgStr", n, EndsInKeyy(n, kKeyy, std::size(kKeyy)));
}

void GetErrorString(uint8_t* buffer, int32_t n)
{
    NumberedString(buffer, ErrorStringKey(n));
}

void GetMessageString(uint8_t* buffer, int32_t n)
{
    NumberedString(buffer, MessageStringKey(n));
}

// ---- Error alerts

int16_t ShowErrorAlert(const uint8_t* message, int16_t errorNumber)
{
    uint8_t text[kPStringBufferSize];
    // The answer is 0 whether or not a text was found, so callers cannot tell the cases apart by
    // it.
    if (ErrorMessageOrNumbered(message, errorNumber, text)) ShowErrorText(FromPString(text));
    return 0;
}

int16_t ShowErrorAlertWithParams(const uint8_t* message, int16_t errorNumber, const uint8_t* argument1,
                                 const uint8_t* argument2, const uint8_t* argument3)
{
    uint8_t text[kPStringBufferSize];
    if (!ErrorMessageOrNumbered(message, errorNumber, text)) return 0;
    SubstituteMessageParams(text, argument1, argument2, argument3);
    ShowErrorText(FromPString(text));
    // 1 means that a text was passed on, not that the user saw it: in a request with prompts off
    // it was only logged.
    return 1;
}

void ShowErrorAlertByKey(const char* key)
{
    if (key) ShowErrorText(Translated(key));
}

void ShowErrorAlertText(PMString text)
{
    ShowErrorText(std::move(text));
}

void ShowErrorAlertTextWithParams(PMString text, const PMString* argument0, const PMString* argument1,
                                  const PMString* argument2)
{
    // Translated before the search, because the placeholders stand in the translated text and not
    // in its key.
    text.Translate();
    const PMString* const arguments[3] = {argument0, argument1, argument2};
    const char* const placeholders[3] = {"^0", "^1", "^2"};
    for (int i = 0; i < 3; ++i) {
        const int32_t at = text.IndexOf(PMString(placeholders[i]));
        // An argument that is null leaves its placeholder in the text, unlike
        // SubstituteMessageParams, which drops it.
        if (at < 0 || !arguments[i]) continue;
        // Removing first keeps the position valid for the insert: in "Open ^0 now" the placeholder
        // is at 5, two characters go, and "a.txt" put in at 5 gives "Open a.txt now".
        text.Remove(at, 2);
        text.Insert(*arguments[i], at);
    }
    ShowErrorText(std::move(text));
}

void ShowErrorAlertByKeyWithParams(const char* key, const PMString* argument1, const PMString* argument2,
                                   const PMString* argument3)
{
    if (!key) return;
    PMString text = Translated(key);
    ReplaceCaretPlaceholders(text, argument1, argument2, argument3, nullptr);
    ShowErrorText(std::move(text));
}

// ---- Placeholders

void SubstituteMessageParams(uint8_t* message, const uint8_t* argument1, const uint8_t* argument2,
                             const uint8_t* argument3)
{
    if (!message) return;
    const uint8_t* const arguments[3] = {argument1, argument2, argument3};
    // Built apart from the message, since an argument longer than its two-byte placeholder would
    // otherwise overwrite text not yet read. "A^1B^" with "xy" becomes "AxyB".
    uint8_t out[kPStringBufferSize] = {0};
    const int32_t length = message[0];
    // The counter is wider than a byte on purpose: a length of 255 would never end a loop counted
    // in uint8_t.
    for (int32_t i = 1; i <= length; ++i) {
        const uint8_t c = message[i];
        if (c != '^') {
            AppendBytes(out, &c, 1);
            continue;
        }
        if (i == length) break;  // a trailing caret is dropped
        // Consumes the character after the caret whatever it is, so "^4" vanishes whole and "^^1"
        // leaves "1". Text taken from an argument is not scanned again, so its carets survive.
        const uint8_t flagged = message[++i];
        if (flagged >= '1' && flagged <= '3') {
            const uint8_t* argument = arguments[flagged - '1'];
            if (argument) AppendBytes(out, argument + 1, argument[0]);
        }
    }
    // Copies the length byte and the text. The result can be longer than the original message, so
    // the caller's buffer must have room for 256 bytes and not just for the text it holds.
    std::memcpy(message, out, static_cast<size_t>(out[0]) + 1);
}

// ---- The modal alert dialog

namespace {

class ORVSModalAlertDialogController : public CDialogController {
public:
    explicit ORVSModalAlertDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        ModalAlertRequest& request = GetModalAlertRequest();
        // Every opening starts unanswered, so a cancel never reads as the answer of an earlier opening.
        request.chosenButton = kModalAlertCancelled;
        IPanelControlData* panel = GetPanel();
        if (!request.title.IsEmpty()) SetWindowTitle(request.title);
        SetWidgetTextTranslatable(panel, kModalAlertMessageWidgetID, request.message, false);
        // A check box without a label stays hidden even when the asker wants one.
        ShowWidget(panel, kModalAlertCheckBoxWidgetID, request.checkBoxShown && !request.checkBoxLabel.IsEmpty());
        if (request.checkBoxShown) {
            SetWidgetTextTranslatable(panel, kModalAlertCheckBoxWidgetID, request.checkBoxLabel, false);
            SetCheckBoxState(panel, kModalAlertCheckBoxWidgetID, request.checkBoxState ? kCheckBoxOn : kCheckBoxOff);
        }
        for (int16_t n = 4; n >= 1; --n) {
            // Set up before it can become the default, so the button is already shown and enabled
            // when it gets the focus.
            SetUpButton(n, request.buttons[n - 1]);
            if (n == request.defaultButton) MakeDefaultButton(n);
        }
    }

    // The host's own OK path (the Enter key): the default button answers.
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        ModalAlertRequest& request = GetModalAlertRequest();
        request.checkBoxState = GetCheckBoxState(GetPanel(), kModalAlertCheckBoxWidgetID) == kCheckBoxOn;
        // This path does not open the file chooser. The askers here use button 1 as default and 4
        // or 0 as browse button, so the two do not meet.
        request.chosenButton = request.defaultButton;
    }

    // The host's cancel path (the Escape key): the alert reads as cancelled, never as an earlier answer.
    void UserCancelled() override { GetModalAlertRequest().chosenButton = kModalAlertCancelled; }

    // An empty label hides and disables its button; otherwise the label is shown as it is.
    void SetUpButton(int16_t n, const PMString& label)
    {
        IPanelControlData* panel = GetPanel();
        const WidgetID widgetID = kButtonWidgets[n - 1];
        if (label.IsEmpty()) {
            ShowWidget(panel, widgetID, 0);
            EnableWidget(panel, widgetID, 0);
            return;
        }
        SetWidgetTextTranslatable(panel, widgetID, label, false);
        // Shown and enabled explicitly, so the state does not depend on how the resource or an
        // earlier set-up left the button.
        ShowWidget(panel, widgetID, 1);
        EnableWidget(panel, widgetID, 1);
    }

    // The headless host draws no default-button ring; the button keeps the initial focus unless the opener
    // named another widget.
    void MakeDefaultButton(int16_t n)
    {
        InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
        if (dialog && !dialog->GetFocus().IsValid()) dialog->SetFocus(kButtonWidgets[n - 1]);
    }

    void SetWindowTitle(const PMString& title)
    {
        InterfacePtr<IWindow> window(this, IID_IWINDOW);
        if (!window) return;
        // The flag is changed on a copy, because the title belongs to the shared request.
        PMString shown = title;
        shown.SetTranslatable(false);
        window->SetTitle(shown);
    }
};
CREATE_PMINTERFACE(ORVSModalAlertDialogController, kModalAlertDialogControllerImpl.Get())

class ORVSModalAlertDialogObserver : public CDialogObserver {
public:
    explicit ORVSModalAlertDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        // Buttons report through the boolean protocol and the check box through the tri-state one;
        // Update relies on that to tell a tick from a press.
        for (const WidgetID button : kButtonWidgets) AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kModalAlertCheckBoxWidgetID, IID_ITRISTATECONTROLDATA);
    }

    // Must name the same widgets and protocols as AutoAttach, or an attachment would outlive the
    // detach.
    void AutoDetach() override
    {
        CDialogObserver::AutoDetach();
        for (const WidgetID button : kButtonWidgets) DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kModalAlertCheckBoxWidgetID, IID_ITRISTATECONTROLDATA);
    }

    void Update(ClassID theChange, ISubject* theSubject, InterfaceID protocol, void* changedBy) override
    {
        CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
        ModalAlertRequest& request = GetModalAlertRequest();
        const WidgetID widgetID = WidgetOf(theSubject);
        if (widgetID == kModalAlertCheckBoxWidgetID && protocol == IID_ITRISTATECONTROLDATA) {
            // Stored at every change, because a button press closes the dialog below without
            // calling ApplyDialogFields from here.
            request.checkBoxState = GetCheckBoxState(GetPanel(), kModalAlertCheckBoxWidgetID) == kCheckBoxOn;
            return;
        }
        const int16_t n = ButtonOfWidget(widgetID);
        // Lets through only a button going to its true state; changes of other widgets end here.
        if (n == 0 || theChange != kTrueStateMessage) return;
        request.chosenButton = n;
        // When the chooser is cancelled, the browse button's number stays in chosenButton while
        // the dialog is open. The next button press overwrites it, and Escape resets it through
        // UserCancelled. A browseButton of 0 matches no button, as n is at least 1 here.
        if (n == request.browseButton && !ChooseFile(request)) return;  // stays open for another answer
        if (IDialog* dialog = GetDialog()) dialog->Close();
    }

private:
    // The file chooser of the browse button; true when a file was picked (its path is the chosen file).
    static bool ChooseFile(ModalAlertRequest& request)
    {
        SDKFileOpenChooser chooser;
        {
            // The inner block ends the switch's scope as soon as the chooser is closed.
            ShowAlertsOn on;
            chooser.SetTitle(Translated(MessageStringKey(89).GetUTF8String().c_str()));
            chooser.ShowDialog();
        }
        if (!chooser.IsChosen()) return false;
        // Written only on a pick, so the path may stem from an earlier question; it counts only
        // when the browse button is the answer.
        request.chosenFile = chooser.GetPath();
        return true;
    }
};
CREATE_PMINTERFACE(ORVSModalAlertDialogObserver, kModalAlertDialogObserverImpl.Get())

}  // namespace

int16_t AskPlaceErrorAction(const PMString& message, const PMString& fileText, const uint8_t* linkName,
                            const TaggedName* taggedName)
{
    PMString text = message;
    text.Translate();
    PMString link;
    if (linkName) MakePMStringFromPString(link, linkName, false);
    PMString tagged;
    // A tagged name with number -1 counts as none, and its placeholder becomes empty.
    if (taggedName && taggedName->number != -1) {
        // The space belongs to the replacement, so a message without a tagged name gets no stray
        // gap: the name "Price" gives " [Price]".
        tagged.Append(PMString(" ["));
        tagged.Append(taggedName->name);
        tagged.Append(PMString("]"));
    }
    ReplaceCaretPlaceholders(text, &fileText, &link, &tagged, nullptr);

    ModalAlertRequest& request = GetModalAlertRequest();
    request.title = PMString("Lumenfield");
    request.title.SetTranslatable(false);
    request.message = text;
    request.message.SetTranslatable(false);
    // The order of the labels is the meaning of the answer, since the return value is computed
    // from the button's position.
    request.buttons[0] = Translated("0x1B9B00kORVSContinueButtonTitleKey");
    request.buttons[1] = Translated("0x1B9B00kORVSAbortButtonTitleKey");
    request.buttons[2] = Translated("0x1B9B00kORVSNoPromptButtonTitleKey");
    request.buttons[3] = Translated("0x1B9B00kORVSChooseFileButtonTitleKey");
    request.defaultButton = 1;
    request.browseButton = 4;
    request.checkBoxShown = false;
    RunModalAlertDialog();
    // A cancelled question (or one that could not be asked) stops, as the abort button does.
    if (request.chosenButton == kModalAlertCancelled) return kPlaceErrorAbort;
    // Buttons 1 to 4 become the answers 0 to 3, so button 4, the file chooser, gives
    // kPlaceErrorFileChosen.
    return static_cast<int16_t>(request.chosenButton - 1);
}

int16_t AskDDFImportOption()
{
    ModalAlertRequest& request = GetModalAlertRequest();
    request.title = Translated("0x1DB400kORVSDDFImportOptionsDialogTitleKey");
    request.message = Translated("0x1DB400kORVSDDFImportOptionsDialogMessageKey");
    request.buttons[0] = Translated("0x1DB400kORVSDDFImportOptionFullKey");
    request.buttons[1] = Translated("0x1DB400kORVSDDFImportOptionRulesStringKey");
    request.buttons[2] = Translated("0x1DB400kORVSDDFImportOptionLinksKey");
    request.buttons[3] = Translated("0x1DB400kORVSDDFImportOptionCancelKey");
    request.defaultButton = 1;
    // Has to be reset: a 4 left by one of the other two questions would make the cancel button
    // here open a file chooser.
    request.browseButton = 0;
    request.checkBoxShown = false;
    RunModalAlertDialog();
    if (request.chosenButton == kModalAlertCancelled) return kDDFImportCancel;
    // The button numbers equal the kDDFImport values, so nothing is subtracted here; button 4 and
    // Escape both give kDDFImportCancel.
    return request.chosenButton;
}

int16_t AskDataSourceSetupAction(bool* keepRules)
{
    ModalAlertRequest& request = GetModalAlertRequest();
    request.title = Translated("0x1DB400kORVSDataSourceSetupWarningDialogTitle");
    request.message = Translated("0x1DB400kORVSDataSourceSetupWarningmessage");
    request.buttons[0] = Translated("0x1DB400kORVSDataSourceSetupWarningNewSetupButtonTitle");
    request.buttons[1] = Translated("0x1DB400kORVSDataSourceSetupWarningCancelButtonTitle");
    request.buttons[2] = Translated("0x1DB400kORVSDataSourceSetupWarningRemapFieldsButtonTitle");
    request.buttons[3] = Translated("0x1DB400kORVSDataSourceSetupWarningSelectDataFileButtonTitle");
    request.defaultButton = 1;
    request.browseButton = 4;
    request.checkBoxShown = true;
    request.checkBoxLabel = Translated("0x1DB400kORVSModalAlertKeepExistingRulesCheckboxKey");
    // Without a caller's value the box starts unticked.
    request.checkBoxState = keepRules && *keepRules;
    RunModalAlertDialog();
    request.checkBoxShown = false;
    // The same answer as button 2, but this return leaves *keepRules untouched, while button 2
    // itself goes on and writes the box's state back.
    if (request.chosenButton == kModalAlertCancelled) return 2;
    if (keepRules) *keepRules = request.checkBoxState;
    return request.chosenButton;
}
