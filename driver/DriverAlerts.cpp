/*
 * Turns length-prefixed messages into host strings, shows them, and builds new messages from
 * templates and times. The run request in the driver state decides whether plain and error alerts
 * appear; question boxes do not consult it and go through ShowSeen, which can switch the host's
 * alerts on for one call. The formatters collect their text in a std::string and store it as the
 * last step, cut to 255 bytes, so an output buffer of 256 bytes is large enough for any result.
 */
#include "driver/DriverAlerts.h"

#include "driver/DriverBuild.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "driver/DriverRequests.h"
#include "driver/DriverState.h"
#include "driver/QuorrelPlugIn.h"
#include "host/base/CAlert.h"
#include "host/base/StringTables.h"

namespace {

// The largest count that the single length byte can hold.
constexpr size_t kMaxPString = 255;

// A null message reads as empty text. The length comes from the first byte, so zero bytes inside
// the message are kept.
std::string AlertPStringText(const uint8_t* message)
{
    if (!message) return {};
    return std::string(reinterpret_cast<const char*>(message + 1), message[0]);
}

PMString AlertPlatformText(const std::string& bytes)
{
    PMString text;
    text.SetPlatformString(bytes);
    // The text is finished wording, so the host must not look it up as a string key.
    text.SetTranslatable(false);
    return text;
}

// Writes the length byte and the text without a terminator, so readers must go by the length.
// Longer text is cut silently.
void AlertStorePString(uint8_t* output, const std::string& text)
{
    const size_t length = std::min(text.size(), kMaxPString);
    output[0] = static_cast<uint8_t>(length);
    std::memcpy(output + 1, text.data(), length);
}

// Writes the message to the main merge plug-in's log, cut to 255 bytes of the platform's encoding.
void LogAlertMessage(const std::string& platformText)
{
    const std::string cut = platformText.substr(0, kMaxPString);
    (void)AppendToMergeLog(cut.c_str());
}

// Shows an alert that must be seen even while the host keeps alerts off (question boxes the user answers).
int16_t ShowSeen(const PMString& message, const PMString& b1, const PMString& b2, const PMString& b3, int16_t icon,
                 bool forceShown)
{
    // The switch belongs to the host, not to this call, so it is put back after the box closes,
    // and only when it was changed here. An early return added between the two calls would leave
    // alerts switched on.
    const bool wasShown = CAlert::GetShowAlerts();
    if (forceShown && !wasShown) CAlert::SetShowAlerts(true);
    const int16_t chosen = CAlert::ModalAlert(message, b1, b2, b3, 1, 0, icon);
    if (forceShown && !wasShown) CAlert::SetShowAlerts(false);
    return chosen;
}

PMString ButtonLabel(const char* text) { return PMString(text, PMString::kDontTranslateDuringCall); }

}  // namespace

bool RunShowsAlerts()
{
    // A run with scripted 1 and scriptedWithUI 0 is silent; setting either scripted to 0 or
    // scriptedWithUI to 1 makes it show alerts.
    const OutputRunRequestValues& request = GetDriverState().run.request;
    return request.scripted == 0 || request.scriptedWithUI != 0;
}

int16_t ShowAlertAndLog(const uint8_t* message, int16_t kind, int32_t /*unused*/)
{
    const std::string text = AlertPStringText(message);
    int16_t chosen = 0;
    if (RunShowsAlerts()) {
        const PMString shown = AlertPlatformText(text);
        switch (kind) {
        case kAlertOK:
            chosen = CAlert::ModalAlert(shown, ButtonLabel("OK"), PMString(), PMString(), 1, 0, CAlert::kWarningIcon);
            break;
        case kAlertYesNo:
        case kAlertYesNoOther:
            chosen = CAlert::ModalAlert(shown, ButtonLabel("Yes"), ButtonLabel("No"), PMString(), 1, 2, CAlert::kWarningIcon);
            break;
        case kAlertYesNoCancel:
            chosen = CAlert::ModalAlert(shown, ButtonLabel("Yes"), ButtonLabel("No"), ButtonLabel("Cancel"), 1, 3, CAlert::kWarningIcon);
            break;
        // An unknown kind shows no box and leaves the answer at 0, but the message still reaches
        // the log below.
        default:
            break;
        }
    }
    LogAlertMessage(text);
    return chosen;
}

void ShowErrorAlertAndLog(PMString message)
{
    if (RunShowsAlerts()) {
        // An error must be seen even while the host keeps alerts off, so the switch is turned on
        // for this call and then restored.
        const bool wasShown = CAlert::GetShowAlerts();
        if (!wasShown) CAlert::SetShowAlerts(true);
        CAlert::ErrorAlert(message);
        if (!wasShown) CAlert::SetShowAlerts(false);
    }
    // This test is separate from the one above: a scripted run that shows its interface gets both
    // the alert and the log entry, while an unscripted run gets the alert alone.
    if (GetDriverState().run.request.scripted != 0) {
        PMString logged = message;
        // The log takes plain bytes, so a string that is still a key has to be translated first.
        // This is done on a copy.
        if (logged.IsTranslatable()) logged.Translate();
        LogAlertMessage(logged.GetPlatformString());
    }
}

bool AskYesNo(const uint8_t* message)
{
    // Passing false leaves the host's alert switch as it is, unlike the question boxes below,
    // which force it on.
    return ShowSeen(AlertPlatformText(AlertPStringText(message)), ButtonLabel("Yes"), ButtonLabel("No"), PMString(), CAlert::kErrorIcon,
                    false) == 1;
}

bool AskYesNoWithParams(const uint8_t* message, const uint8_t* a1, const uint8_t* a2, const uint8_t* a3)
{
    // The substitution rewrites its buffer in place and can lengthen the text, so it works on a
    // full-size copy and the caller's message stays unchanged. A null message leaves the copy
    // empty.
    uint8_t text[256] = {};
    if (message) std::memcpy(text, message, static_cast<size_t>(message[0]) + 1);
    SubstituteMessageParams(text, a1, a2, a3);
    return AskYesNo(text);
}

bool AskWithButtons(const char* message, const char* firstButton, const char* secondButton, int16_t icon)
{
    // Both the message and the button labels are string keys here. Any answer other than the first
    // button gives false.
    return ShowSeen(TranslateKey(message ? message : ""), TranslateKey(firstButton ? firstButton : ""),
                    TranslateKey(secondButton ? secondButton : ""), PMString(), icon, true) == 1;
}

bool AskYesNoByKey(const char* key, int16_t icon)
{
    return ShowSeen(TranslateKey(key ? key : ""), ButtonLabel("Yes"), ButtonLabel("No"), PMString(), icon, true) == 1;
}

bool AskYesNoText(PMString message, int16_t icon)
{
    return ShowSeen(message, ButtonLabel("Yes"), ButtonLabel("No"), PMString(), icon, true) == 1;
}

void SubstituteMessageParams(uint8_t* message, const uint8_t* a1, const uint8_t* a2, const uint8_t* a3)
{
    if (!message) return;
    // The source is copied first because the result overwrites the same buffer, which must have
    // room for 256 bytes as arguments can make the text longer. With "3" and "12", "^1 of ^2"
    // becomes "3 of 12". Inserted text is not scanned again, so a caret inside an argument stays.
    const std::string source = AlertPStringText(message);
    const uint8_t* arguments[3] = {a1, a2, a3};
    std::string result;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i] != '^') {
            result += source[i];
            continue;
        }
        if (i + 1 >= source.size()) break;  // a caret at the very end is dropped
        const char next = source[++i];
        // The character after the caret has already been consumed, so "^9" and "^^" both vanish
        // from the text.
        if (next >= '1' && next <= '3') result += AlertPStringText(arguments[next - '1']);
    }
    AlertStorePString(message, result);
}

void FormatPStringTemplate(const uint8_t* templateText, uint8_t* output, const uint8_t* const (&arguments)[10])
{
    if (!output) return;
    // Working from a copy lets the output buffer be the same as the template's.
    const std::string source = AlertPStringText(templateText);
    std::string result;
    for (size_t i = 0; i < source.size(); ++i) {
        // A caret at the very end fails this test and is copied as an ordinary character.
        if (source[i] == '^' && i + 1 < source.size()) {
            const char next = source[++i];
            const std::string piece =
                next >= '0' && next <= '9' ? AlertPStringText(arguments[next - '0']) : std::string{'^', next};
            // A piece goes in whole or not at all: with 60 bytes collected, a 200-byte argument
            // would make 260, so the text ends at 60 and the rest of the template is left out.
            if (result.size() + piece.size() > 254) break;
            result += piece;
            continue;
        }
        result += source[i];
        if (result.size() >= kMaxPString) break;
    }
    AlertStorePString(output, result);
}

void FormatElapsedTime(uint32_t startSeconds, uint32_t endSeconds, uint8_t* output, bool localized)
{
    if (!output) return;
    // Unsigned subtraction keeps the difference right even when the seconds counter wraps past its
    // 32-bit limit between start and end.
    const uint32_t total = endSeconds - startSeconds;
    // 3723 seconds give 1 hour, 2 minutes and 3 seconds; 3600 give 1, 0 and 0, and the zero parts
    // are skipped below.
    const uint32_t parts[3] = {total / 3600, (total % 3600) / 60, total % 60};
    static constexpr const char* kPlainUnits[3] = {"hours", "minutes", "seconds"};
    static constexpr const char* kSingularKeys[3] = {VSPD_KEY_PREFIX2 "kVSPDHourStringKey", VSPD_KEY_PREFIX2 "kVSPDMinuteStringKey",
                                                     VSPD_KEY_PREFIX2 "kVSPDSecondStringKey"};
    static constexpr const char* kPluralKeys[3] = {VSPD_KEY_PREFIX2 "kVSPDHoursStringKey", VSPD_KEY_PREFIX2 "kVSPDMinutesStringKey",
                                                   VSPD_KEY_PREFIX2 "kVSPDSecondsStringKey"};
    std::string text;
    for (int i = 0; i < 3; ++i) {
        if (parts[i] == 0) continue;
        // The comma depends on text already written, not on the index, so a skipped leading part
        // leaves no stray separator.
        if (!text.empty()) text += ", ";
        text += std::to_string(parts[i]) + " ";
        // Only the localized form tells one from many: a part of 1 takes the singular key, while
        // the plain form writes "1 hours".
        text += localized ? TranslateKey(parts[i] == 1 ? kSingularKeys[i] : kPluralKeys[i]).GetPlatformString()
                          : kPlainUnits[i];
    }
    AlertStorePString(output, text);
}

char* GetDriverDisplayName(char* buffer, size_t size)
{
    if (!buffer || size == 0) return nullptr;
    const std::string name = TranslateKey(kDriverDisplayNameKey).GetPlatformString();
    // One byte is kept back for the terminator, so a long name is cut to size - 1 bytes.
    const size_t length = std::min(name.size(), size - 1);
    std::memcpy(buffer, name.data(), length);
    buffer[length] = 0;
    return buffer;
}
