/*
 * Carries the preferences between the session's record and the dialog's widgets, and fills the
 * path fields from folder choosers. The controller does the copying in both directions, once when
 * the dialog opens and once on OK. The observer touches only the widgets: a chosen folder goes
 * into its text field and reaches the record when ApplyDialogFields reads that field. Paths are
 * UTF-8 bytes in the record and PMString text in the widgets, and the Show and Read helpers
 * convert between the two.
 */
#include "matrixcodes/TNDRPrefsDialog.h"

#include <cstring>
#include <optional>
#include <string>

#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "matrixcodes/SymbolPrefs.h"
#include "matrixcodes/TindrelAlerts.h"
#include "matrixcodes/TindrelState.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

// This size is part of the path helpers' parameter types, so a record field of another length
// fails to compile and is not read or written past its end.
constexpr int32_t kPathFieldBytes = 1024;

// A path of the record (NUL-terminated in its 1024 bytes) shown as it stands.
void ShowPath(IPanelControlData* panel, WidgetID widgetID, const char (&path)[kPathFieldBytes])
{
    PMString text;
    // strnlen stops at the array's end, so a field without a terminator gives 1024 bytes and does
    // not run on into the next field.
    UTF8StringToPMString(std::string(path, strnlen(path, kPathFieldBytes)), text);
    SetWidgetTextTranslatable(panel, widgetID, text, false);
}

// The field's text into the record: at most 1023 bytes, cut at the end of a whole character, NUL-terminated.
void ReadPath(IPanelControlData* panel, WidgetID widgetID, char (&path)[kPathFieldBytes])
{
    PMString text;
    GetWidgetText(panel, widgetID, text);
    PMStringToUTF8CString(text, path, kPathFieldBytes);
}

void ShowNumber(IPanelControlData* panel, WidgetID widgetID, int32_t value)
{
    SetWidgetTextTranslatable(panel, widgetID, PMString(std::to_string(value).c_str()), false);
}

// Any nonzero byte shows as on, while ReadFlag gives only 0 or 1: a stored 2 is shown checked and
// comes back as 1 after OK.
void ShowFlag(IPanelControlData* panel, WidgetID widgetID, uint8_t flag)
{
    SetCheckBoxState(panel, widgetID, flag ? kCheckBoxOn : kCheckBoxOff);
}

uint8_t ReadFlag(IPanelControlData* panel, WidgetID widgetID)
{
    return GetCheckBoxState(panel, widgetID) == kCheckBoxOn ? 1 : 0;
}

// Holds no state of its own; record and panel are fetched on each call. InitializeDialogFields and
// ApplyDialogFields must cover the same nine widgets: a field that is only shown loses the user's
// edit, and one that is only read overwrites the record with a value that was never loaded.
class TNDRPrefsDialogController : public CDialogController {
public:
    explicit TNDRPrefsDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        const SymbolPrefsRecord& prefs = GetTindrelState().Prefs();
        IPanelControlData* panel = GetPanel();
        // The record keeps the item's position, not its text, so reordering the popup's items
        // changes what a stored choice means.
        SelectListIndex(panel, kTNDRPrefsPopupWidgetID, prefs.popupChoice.Get());
        ShowPath(panel, kTNDRPrefsImageFolderWidgetID, prefs.imageFolder);
        ShowPath(panel, kTNDRPrefsRequestFolderWidgetID, prefs.requestFolder);
        ShowPath(panel, kTNDRPrefsResponseFolderWidgetID, prefs.responseFolder);
        ShowFlag(panel, kTNDRPrefsCheckBox2CWidgetID, prefs.checkBox2C);
        ShowFlag(panel, kTNDRPrefsCheckBox30WidgetID, prefs.checkBox30);
        ShowFlag(panel, kTNDRPrefsCheckBox29WidgetID, prefs.checkBox29);
        ShowNumber(panel, kTNDRPrefsNumber3BWidgetID, prefs.number3B.Get());
        ShowNumber(panel, kTNDRPrefsNumber3CWidgetID, prefs.number3C.Get());
    }

    // The host's own checks are all there is.
    WidgetID ValidateDialogFields(IPMUnknown*) override { return WidgetID(); }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        SymbolPrefsRecord& prefs = GetTindrelState().Prefs();
        IPanelControlData* panel = GetPanel();
        prefs.popupChoice.Set(static_cast<int16_t>(GetSelectedListIndex(panel, kTNDRPrefsPopupWidgetID)));
        ReadPath(panel, kTNDRPrefsImageFolderWidgetID, prefs.imageFolder);
        ReadPath(panel, kTNDRPrefsRequestFolderWidgetID, prefs.requestFolder);
        ReadPath(panel, kTNDRPrefsResponseFolderWidgetID, prefs.responseFolder);
        prefs.checkBox2C = ReadFlag(panel, kTNDRPrefsCheckBox2CWidgetID);
        prefs.checkBox30 = ReadFlag(panel, kTNDRPrefsCheckBox30WidgetID);
        prefs.checkBox29 = ReadFlag(panel, kTNDRPrefsCheckBox29WidgetID);
        prefs.number3B.Set(GetWidgetIntValue(panel, kTNDRPrefsNumber3BWidgetID));
        prefs.number3C.Set(GetWidgetIntValue(panel, kTNDRPrefsNumber3CWidgetID));
        // Comes last because it takes no record: it can save only what the session holds by then.
        SavePrefsFile();
    }
};
CREATE_PMINTERFACE(TNDRPrefsDialogController, kTNDRPrefsDialogControllerImpl.Get())

// The three choose buttons, each with its path field and the title of its chooser.
struct FolderButton {
    WidgetID button;
    WidgetID field;
    const char* title;
};
// Attaching, detaching and the click handling all run over this table, so one more row is enough
// to wire another chooser button.
constexpr FolderButton kFolderButtons[] = {
    {kTNDRPrefsChooseImageFolderWidgetID, kTNDRPrefsImageFolderWidgetID, kTNDRChooseImageFolderTitle},
    {kTNDRPrefsChooseRequestFolderWidgetID, kTNDRPrefsRequestFolderWidgetID, kTNDRChooseRequestFolderTitle},
    {kTNDRPrefsChooseResponseFolderWidgetID, kTNDRPrefsResponseFolderWidgetID, kTNDRChooseResponseFolderTitle},
};

class TNDRPrefsDialogObserver : public CDialogObserver {
public:
    explicit TNDRPrefsDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        for (const FolderButton& b : kFolderButtons) AttachToWidget(b.button, IID_IBOOLEANCONTROLDATA);
    }
    // Mirrors AutoAttach: same buttons, same interface. A button missed here would stay attached
    // after the dialog has let go of its others.
    void AutoDetach() override
    {
        CDialogObserver::AutoDetach();
        for (const FolderButton& b : kFolderButtons) DetachFromWidget(b.button, IID_IBOOLEANCONTROLDATA);
    }
    void Update(ClassID theChange, ISubject* theSubject, InterfaceID protocol, void* changedBy) override
    {
        CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
        // Only a change to the true state counts as a press; other messages from the attached
        // widgets open no chooser.
        if (theChange != kTrueStateMessage) return;
        const WidgetID widget = WidgetOf(theSubject);
        for (const FolderButton& b : kFolderButtons) {
            if (b.button != widget) continue;
            // The chooser does not start from the field's path; cancelling it leaves the field as it was.
            const std::optional<std::string> chosen = ChooseFolder(b.title);
            if (!chosen) return;
            PMString full;
            UTF8StringToPMString(*chosen, full);
            char cut[kTNDRChosenFolderMaxBytes + 1];
            // The buffer has room for 255 bytes and the terminator, and a character that does not
            // fit whole is dropped: after 254 ASCII bytes a two-byte letter would end at 256, so
            // 254 bytes remain. The field is then filled from the cut text, so the user sees what
            // will be stored.
            PMStringToUTF8CString(full, cut, sizeof cut);
            PMString shown;
            UTF8CStringToPMString(cut, shown);
            SetWidgetTextTranslatable(GetPanel(), b.field, shown, false);
            return;
        }
    }
};
CREATE_PMINTERFACE(TNDRPrefsDialogObserver, kTNDRPrefsDialogObserverImpl.Get())

}  // namespace
