/*
 * Asks the user for a name in a modal dialog and hands it back through the caller's buffer.
 * AskForName puts the request into the driver state, where the controller finds it: it fills the
 * fields from the request, checks the text on OK and writes the name and the result back. The
 * caller's buffer is used in place, so it has to outlive the dialog, and a second request would
 * overwrite the first.
 */
#include "driver/GetNameDialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/foundation/PStringUtils.h"
#include "common/foundation/PluginDialogs.h"
#include "common/foundation/WidgetAccessors.h"
#include "driver/DriverAlerts.h"
#include "driver/DriverShell.h"
#include "driver/DriverState.h"
#include "driver/QuorrelPlugIn.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialogController.h"

namespace {

GetNameRequest& Request() { return GetDriverState().getName; }

class VSPDGetNameDialogController : public CDialogController {
public:
    explicit VSPDGetNameDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void UserCancelled() override { Request().result = -1; }

    void InitializeDialogFields(IPMUnknown*) override
    {
        const GetNameRequest& request = Request();
        IPanelControlData* panel = GetPanel();
        SetWidgetTextTranslatable(panel, kGetNamePromptWidgetID, request.prompt, true);
        PMString name;
        // Byte 0 is the length and the text starts at byte 1, without a closing zero.
        if (request.buffer) name.SetPlatformString(std::string(reinterpret_cast<const char*>(request.buffer + 1), request.buffer[0]));
        SetWidgetTextTranslatable(panel, kGetNameFieldWidgetID, name, false);
        SelectWidgetText(panel, kGetNameFieldWidgetID, 0, -1);
    }

    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        const GetNameRequest& request = Request();
        uint8_t name[256];
        TypedName(name);
        const int32_t length = name[0];
        if (length < request.minimum) return Refuse(26);
        // A maximum of 32 lets 31 bytes pass and refuses 32.
        if (length > request.maximum - 1) return Refuse(27);
        if (request.anyCharacters || length == 0) return WidgetID();
        for (int32_t i = 1; i <= length; ++i) {
            // strchr also finds the closing zero of its list, so a zero byte inside the name is
            // refused too.
            if (name[i] == 13 || std::strchr("!(/;<^-", name[i])) return Refuse(26);
        }
        return WidgetID();
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        GetNameRequest& request = Request();
        uint8_t name[256];
        TypedName(name);
        if (request.buffer && request.bufferSize > 0) {
            // One byte goes to the length: a buffer of 32 takes at most 31 bytes of text.
            const int32_t length = std::min<int32_t>(name[0], request.bufferSize - 1);
            request.buffer[0] = static_cast<uint8_t>(length);
            std::memcpy(request.buffer + 1, name + 1, static_cast<size_t>(length));
        }
        request.result = 0;
    }

private:
    void TypedName(uint8_t* name)
    {
        PMString text;
        GetWidgetText(GetPanel(), kGetNameFieldWidgetID, text);
        PMStringToPStringMax(text, name, 255);
    }

    WidgetID Refuse(int message)
    {
        uint8_t text[256];
        GetDriverMessage(text, message);
        ShowAlertAndLog(text, kAlertOK);
        SelectWidgetText(GetPanel(), kGetNameFieldWidgetID, 0, -1);
        return kGetNameFieldWidgetID;
    }
};
CREATE_PMINTERFACE(VSPDGetNameDialogController, kGetNameDialogControllerImpl.Get())

class VSPDGetNameDialogObserver : public CDialogObserver {
public:
    explicit VSPDGetNameDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
};
CREATE_PMINTERFACE(VSPDGetNameDialogObserver, kGetNameDialogObserverImpl.Get())

}  // namespace

int16_t AskForName(const PMString& prompt, bool anyCharacters, int32_t minimum, int32_t maximum, uint8_t* buffer,
                   int32_t bufferSize)
{
    GetNameRequest& request = Request();
    request = GetNameRequest{prompt, buffer, bufferSize, anyCharacters, minimum, maximum, 0};
    (void)OpenPluginDialogAt(kGetNameDialogRsrc, 0, false, -1, -1, true, WidgetID(), kQuorrelPluginID);
    // The request is a reference into the shared state, so the result is copied out before the
    // reset, which also drops the pointer to the caller's buffer.
    const int16_t result = request.result;
    request = GetNameRequest{};
    return result;
}
