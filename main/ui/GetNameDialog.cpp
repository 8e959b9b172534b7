/*
 * Runs the dialog around the one request that GetNameRequest returns by reference. Opening copies
 * the prompt and the initial name into the widgets, validation checks the typed text without
 * changing the request, and applying writes the name to the caller's buffer. That buffer must
 * therefore stay valid until the dialog has closed.
 */
#include "main/ui/GetNameDialog.h"

#include <algorithm>

#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IEditBoxAttributes.h"
#include "main/foundation/Alerts.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

class ORVSGetNameDialogController : public CDialogController {
public:
    explicit ORVSGetNameDialogController(IPMUnknown* boss) : CDialogController(boss) {}
    ~ORVSGetNameDialogController() override = default;

    void InitializeDialogFields(IPMUnknown*) override
    {
        const NameRequest& request = GetNameRequest();
        IPanelControlData* panel = GetPanel();
        SetWidgetTextTranslatable(panel, kGetNamePromptWidgetID, request.prompt, true);
        PMString name;
        MakePMStringFromPString(name, request.nameBuffer, false);
        SetWidgetTextTranslatable(panel, kGetNameEditWidgetID, name, false);
        // Selects the initial name, so typing replaces it.
        SelectWidgetText(panel, kGetNameEditWidgetID, 0, 32767);
        InterfacePtr<IEditBoxAttributes> edit(FindWidgetByID(kGetNameEditWidgetID), IID_IEDITBOXATTRIBUTES);
        // A limit of 32 allows 31 characters; max keeps a limit of 0 from giving a negative count.
        if (edit) edit->SetMaxNumChars(std::max(request.lengthLimit - 1, 0));
    }

    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        const NameRequest& request = GetNameRequest();
        uint8_t name[kPStringBufferSize];
        NameText(name);
        // The first byte of a length-prefixed string is its length; the characters start at index
        // 1.
        const int32_t n = name[0];
        if (n < request.minimumLength) return Invalid(kNameTooShortOrBadCharError);
        // The asker must set a limit of at least 1: with the default 0 even an empty name fails,
        // as 0 > -1.
        if (n > request.lengthLimit - 1) return Invalid(kNameTooLongError);
        // An empty widget ID means that no field is invalid.
        if (request.allowAnyCharacters || n == 0) return WidgetID();
        for (int32_t i = 1; i <= n; ++i)
            if (IsForbiddenNameChar(name[i])) return Invalid(kNameTooShortOrBadCharError);
        return WidgetID();
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        NameRequest& request = GetNameRequest();
        // Without a buffer the name is dropped, yet the request still counts as accepted.
        if (request.nameBuffer && request.bufferSize > 0) {
            PMString text;
            GetWidgetText(GetPanel(), kGetNameEditWidgetID, text);
            // One byte is kept for the length, so a buffer of 64 bytes takes at most 63
            // characters.
            PMStringToPStringMax(std::move(text), request.nameBuffer, request.bufferSize - 1);
        }
        request.result = kNameAccepted;
    }

    // The buffer keeps its initial name. A request starts as accepted, so only this result tells
    // the asker of the cancel.
    void UserCancelled() override { GetNameRequest().result = kNameCancelled; }

private:
    IControlView* FindWidgetByID(WidgetID widgetID) const { return FindPanelWidgetByID(GetPanel(), widgetID); }

    void NameText(uint8_t* name) const
    {
        PMString text;
        GetWidgetText(GetPanel(), kGetNameEditWidgetID, text);
        PMStringToPStringMax(std::move(text), name, kPStringMaxLength);
    }

    // Shows the error, selects the whole name for retyping and names the edit box as the invalid field.
    WidgetID Invalid(int16_t errorNumber)
    {
        ShowErrorAlert(nullptr, errorNumber);
        SelectWidgetText(GetPanel(), kGetNameEditWidgetID, 0, 32767);
        return kGetNameEditWidgetID;
    }
};
CREATE_PMINTERFACE(ORVSGetNameDialogController, kGetNameDialogControllerImpl.Get())

class ORVSGetNameDialogObserver : public CDialogObserver {
public:
    explicit ORVSGetNameDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
    ~ORVSGetNameDialogObserver() override = default;
};
CREATE_PMINTERFACE(ORVSGetNameDialogObserver, kGetNameDialogObserverImpl.Get())

}  // namespace
