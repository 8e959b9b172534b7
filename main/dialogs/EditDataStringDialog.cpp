/*
 * Edits one text with a controller and an observer that share the dialog's widgets. The controller
 * loads the popups and the text when the dialog opens, checks the markers on OK and then stores
 * the text in DialogGlobals. While the dialog is open the observer turns a popup choice or a
 * button press into a change of the text widget, so nothing reaches the globals before OK. Both
 * popups use entry 0 as their resting position, and the handlers return to it after a choice.
 */
#include "main/dialogs/EditDataStringDialog.h"

#include <algorithm>
#include <string_view>

#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "host/ui/IWindow.h"
#include "host/ui/SDKFileChoosers.h"
#include "main/datasource/RecordDefinition.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/RecordReferenceDialog.h"
#include "main/foundation/EngineGlobals.h"
#include "main/merge/InlineLinkMarkers.h"
#include "main/ui/PopupHelpers.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

class ORVSEditDataStringDialogController : public CDialogController {
public:
    explicit ORVSEditDataStringDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        // The cancel flag is cleared at each opening, since UserCancelled only sets it and a value
        // left by an earlier run would read as a cancel of this one.
        DialogGlobals& globals = GetDialogGlobals();
        globals.editDataStringCancelled = false;
        InterfacePtr<IWindow> window(this, IID_IWINDOW);
        if (window) window->SetTitle(globals.editDataStringTitle.IsEmpty() ? TranslateKey(kEditDataStringTitleKey)
                                                                           : globals.editDataStringTitle);
        // The prompt goes in first as entry 0, so the fields start at entry 1 and InsertLink can
        // take 0 as no choice. The field list ends at the first name whose first byte is 0, or
        // after kMaxFieldNames. Without a record definition the popup holds the prompt alone.
        IPanelControlData* panel = GetPanel();
        ClearPopup(panel, kDataStringLinkWidgetID);
        AddPopupItemByKey(panel, kDataStringLinkWidgetID, kInsertVariableLinkKey, kPopupAppend, true);
        RecordDefinition* definition = nullptr;
        if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) == 0 && definition)
            for (int32_t i = 0; i < kMaxFieldNames && definition->fieldNames[i].name[0] != 0; ++i)
                AddPopupItemFromPString(panel, kDataStringLinkWidgetID, definition->fieldNames[i].name, kPopupAppend,
                                        false);
        SelectListIndex(panel, kDataStringLinkWidgetID, 0);
        SelectListIndex(panel, kDataStringTemplateWidgetID, 0);
        SetFieldText(panel, kDataStringTextWidgetID, globals.editDataString);
    }

    // Markers that do not name a link of the current definition are warned about; the user may keep them.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        // The hyphens are restored in a local copy and the widget keeps what was typed, which is
        // why ApplyDialogFields has to repeat the step.
        PMString text = GetFieldText(GetPanel(), kDataStringTextWidgetID);
        RestoreDoubleHyphensInLinkMarkers(text);
        int32_t markers = 0;
        // A text without markers is accepted whatever the check returns, so plain data brings no
        // warning.
        if (CheckInlineLinkMarkers(text, &markers) == 0 || markers == 0) return WidgetID();
        const int16_t answer = CAlert::ModalAlert(TranslateKey(kBadVariableLinkWarningKey), TranslateKey("OK"),
                                                  TranslateKey("Cancel"), PMString(), 1, 2, CAlert::kWarningIcon);
        // Answer 1 is the first button, OK, and accepts the text as it stands. Any other answer
        // selects the text and returns its widget ID, which tells the host to keep the dialog
        // open.
        if (answer == 1) return WidgetID();
        SelectDialogWidget(kDataStringTextWidgetID);
        return kDataStringTextWidgetID;
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        PMString text = GetFieldText(GetPanel(), kDataStringTextWidgetID);
        RestoreDoubleHyphensInLinkMarkers(text);
        GetDialogGlobals().editDataString = text;
    }

    // The text in the globals stays as the opener set it, so the flag is the one sign that tells a
    // cancel from an OK without changes.
    void UserCancelled() override { GetDialogGlobals().editDataStringCancelled = true; }
};
CREATE_PMINTERFACE(ORVSEditDataStringDialogController, kEditDataStringDialogControllerImpl.Get())

class ORVSEditDataStringDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSEditDataStringDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, {{kDataStringLinkWidgetID, IID_ISTRINGLISTCONTROLDATA},
                                        {kDataStringTemplateWidgetID, IID_ISTRINGLISTCONTROLDATA},
                                        {kDataStringFileNameWidgetID, IID_IBOOLEANCONTROLDATA}})
    {
    }

protected:
    // The popups report through the popup message and the button through its true state, so the
    // button's return to false does nothing. Should the handlers' own reset of a popup to entry 0
    // come back here as a change, their test for entry 0 ends that second pass.
    void Changed(ClassID theChange, WidgetID widget, InterfaceID) override
    {
        IPanelControlData* panel = GetPanel();
        if (theChange == kPopupChangeStateMessage && widget == kDataStringLinkWidgetID) InsertLink(panel);
        if (theChange == kPopupChangeStateMessage && widget == kDataStringTemplateWidgetID) UseTemplate(panel);
        if (theChange == kTrueStateMessage && widget == kDataStringFileNameWidgetID) AppendFileName(panel);
    }

private:
    // The field chosen becomes a marker in place of the selected text, pointing at the record the user picks.
    static void InsertLink(IPanelControlData* panel)
    {
        const int32_t chosen = GetSelectedListIndex(panel, kDataStringLinkWidgetID);
        if (chosen <= 0) return;
        PMString field;
        int32_t index = chosen;
        GetListItemText(panel, kDataStringLinkWidgetID, field, index);
        DialogGlobals& globals = GetDialogGlobals();
        // The status is cleared before the nested dialog opens because it is read afterwards,
        // where a value other than 0 means that no marker is inserted.
        globals.recordReferenceStatus = 0;
        const bool shown = RunLumenfieldDialog(kRecordReferenceDialogRsrc);
        // The popup goes back to its prompt before the early return, so that it is ready for the
        // next choice even when no record was picked.
        SelectListIndex(panel, kDataStringLinkWidgetID, 0);
        if (!shown || globals.recordReferenceStatus != 0) return;
        PMString marker;
        // For a field named Price the marker is <$Price--> for the previous record, <$Price++> for
        // the next and <$Price> for any other choice.
        marker.Append(std::string_view("<$"));
        marker.Append(field);
        if (globals.recordReferenceChoice == kReferencePreviousRecord) marker.Append(std::string_view("--"));
        if (globals.recordReferenceChoice == kReferenceNextRecord) marker.Append(std::string_view("++"));
        marker.Append(std::string_view(">"));
        // Equal start and end make an empty selection, which puts the caret behind the marker:
        // <$Price> has 8 characters, so inserted at 10 it leaves the caret at 18 and typing goes
        // on from there.
        const int32_t start = ReplaceFieldSelection(panel, kDataStringTextWidgetID, marker);
        SelectWidgetText(panel, kDataStringTextWidgetID, start + marker.CharCount(), start + marker.CharCount());
    }

    // A template replaces the whole text, where a link replaces just the selection.
    static void UseTemplate(IPanelControlData* panel)
    {
        const int32_t chosen = GetSelectedListIndex(panel, kDataStringTemplateWidgetID);
        // Entry 0 of the table is a null pointer and must not reach TranslateKey. The upper bound
        // covers a popup with more entries than the table: with its 10 elements, choices 1 to 9
        // are used.
        if (chosen <= 0 || chosen >= static_cast<int32_t>(std::size(kDataStringTemplateKeys))) return;
        SetFieldText(panel, kDataStringTextWidgetID, TranslateKey(kDataStringTemplateKeys[chosen]));
        SelectListIndex(panel, kDataStringTemplateWidgetID, 0);
    }

    // The name goes to the end of the text, wherever the caret stands. It is the file's name
    // without its folder, and the file itself is not read here.
    static void AppendFileName(IPanelControlData* panel)
    {
        SDKFileOpenChooser chooser;
        chooser.SetTitle(TranslateKey(kInsertFileNameTitleKey));
        if (!chooser.ShowDialog()) return;
        PMString name;
        name.SetCString(chooser.GetIDFile().GetName());
        PMString text = GetFieldText(panel, kDataStringTextWidgetID);
        text.Append(name);
        SetFieldText(panel, kDataStringTextWidgetID, text);
    }
};
CREATE_PMINTERFACE(ORVSEditDataStringDialogObserver, kEditDataStringDialogObserverImpl.Get())

}  // namespace
