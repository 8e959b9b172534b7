/*
 * Edits some fields of one link record through a pointer the opener leaves in DialogGlobals; when
 * it is null, the record's fields are neither loaded nor stored. The controller fills the widgets
 * on opening and writes them back on OK. The observer answers the popups: the two insertion popups
 * put text into the notes, and every message it gets ends in ApplyEnabling, which works out the
 * enabled widgets from the product mode and the current choices. Entry 0 of both insertion popups
 * inserts nothing.
 */
#include "main/dialogs/VariableLinkOptionsDialog.h"

#include <algorithm>

#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "main/datasource/RecordDefinition.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/ui/PopupHelpers.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

// The magic key kinds by popup entry.
constexpr int16_t kMagicKinds[] = {0, 1, 3, 5, 6};

// The reverse of kMagicKinds: kind 5 gives entry 3. A kind the table lacks, such as 2, gives entry
// 0, which OK then stores as kind 0.
int32_t EntryOfKind(int16_t kind)
{
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kMagicKinds)); ++i)
        if (kMagicKinds[i] == kind) return i;
    return 0;
}

void ApplyEnabling(IPanelControlData* panel)
{
    // Outside pricing mode the record's options are switched off as a group, and the choices below
    // are not consulted.
    if (GetMergePrefsState().productMode != ProductMode::kPricing) {
        for (WidgetID widget : {kMagicKeyGroupWidgetID, kLinkOptionsWidget3WidgetID, kLinkOptionsWidget5WidgetID})
            EnableWidget(panel, widget, 0);
        return;
    }
    // The clamp keeps the index within the five entries whatever the popup returns; -1, for
    // instance, counts as entry 0.
    const int16_t kind = kMagicKinds[std::clamp(SelectedItem(panel, kMagicKeyKindWidgetID), 0, 4)];
    // Kinds 0 and 5 take no text: entry 3 (kind 5) disables the field, entry 4 (kind 6) enables
    // it.
    EnableWidget(panel, kMagicKeyTextWidgetID, kind != 0 && kind != 5 ? 1 : 0);
    const int16_t shared = GetDialogGlobals().variableLinkOptionsSharedEnabled ? 1 : 0;
    EnableWidget(panel, kSharedWidgetID, shared);
    EnableWidget(panel, kSharedCompanionWidgetID, shared);
    // Export type 0 has no notes, so the notes field and both popups that insert into it go
    // together.
    const int16_t notes = SelectedItem(panel, kPDFExportTypeWidgetID) != 0 ? 1 : 0;
    for (WidgetID widget : {kNotesWidgetID, kFixedInsertionsWidgetID, kFieldInsertionsWidgetID})
        EnableWidget(panel, widget, notes);
}

class ORVSVariableLinkOptionsDialogController : public CDialogController {
public:
    explicit ORVSVariableLinkOptionsDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        fChanged = 0;
        IPanelControlData* panel = GetPanel();
        // Emptied first, so that filling it again does not double the entries.
        ClearPopup(panel, kFieldInsertionsWidgetID);
        AddPopupItemByKey(panel, kFieldInsertionsWidgetID, kFieldInsertionsFirstItemKey, kPopupAppend, true);
        RecordDefinition* definition = nullptr;
        // Names are added up to the first one of length zero or to kMaxFieldNames. They start at
        // entry 1, after the fixed first entry; without a definition that entry stands alone.
        if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) == 0 && definition)
            for (int32_t i = 0; i < kMaxFieldNames && definition->fieldNames[i].name[0] != 0; ++i)
                AddPopupItemFromPString(panel, kFieldInsertionsWidgetID, definition->fieldNames[i].name, kPopupAppend, false);
        SelectListIndex(panel, kFieldInsertionsWidgetID, 0);
        SelectListIndex(panel, kFixedInsertionsWidgetID, 0);
        if (const ExtractionRecord* link = GetDialogGlobals().variableLinkOptionsRecord) {
            SelectListIndex(panel, kMagicKeyKindWidgetID, EntryOfKind(link->magicKey[0]));
            SetFieldText(panel, kMagicKeyTextWidgetID, PStringSlotText(link->magicKeyText));
            SetCheckBoxFlag(panel, kSharedWidgetID, link->shared);
            // A stored type outside 0 to 2 is shown as type 0.
            SelectListIndex(panel, kPDFExportTypeWidgetID,
                            link->pdfExportType >= 0 && link->pdfExportType <= 2 ? link->pdfExportType : 0);
            SetFieldText(panel, kNotesWidgetID, PStringSlotText(link->notes));
        }
        // Has to come last, since it reads the popup selections made above.
        ApplyEnabling(panel);
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        if (ExtractionRecord* link = globals.variableLinkOptionsRecord) {
            IPanelControlData* panel = GetPanel();
            link->magicKey[0] = kMagicKinds[std::clamp(SelectedItem(panel, kMagicKeyKindWidgetID), 0, 4)];
            SetPStringSlot(link->magicKeyText, sizeof link->magicKeyText, GetFieldText(panel, kMagicKeyTextWidgetID));
            link->shared = CheckBoxFlag(panel, kSharedWidgetID);
            link->pdfExportType = static_cast<int16_t>(SelectedItem(panel, kPDFExportTypeWidgetID));
            SetPStringSlot(link->notes, sizeof link->notes, GetFieldText(panel, kNotesWidgetID));
        }
        // Set by OK as such, whether or not a value differs or a record was there.
        fChanged = 1;
        OrIntoOpenerFlag(globals.variableLinkOptionsOpenerFlag, fChanged);
    }

    // Only OK sets fChanged, so a plain cancel ORs in 0 and a 1 already in the opener's flag
    // survives.
    void UserCancelled() override { OrIntoOpenerFlag(GetDialogGlobals().variableLinkOptionsOpenerFlag, fChanged); }

private:
    int16_t fChanged = 0;
};
CREATE_PMINTERFACE(ORVSVariableLinkOptionsDialogController, kVariableLinkOptionsDialogControllerImpl.Get())

class ORVSVariableLinkOptionsDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSVariableLinkOptionsDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, Each({kMagicKeyKindWidgetID, kFixedInsertionsWidgetID, kFieldInsertionsWidgetID,
                                             kPDFExportTypeWidgetID},
                                            IID_ISTRINGLISTCONTROLDATA))
    {
    }

protected:
    void Changed(ClassID theChange, WidgetID widget, InterfaceID) override
    {
        IPanelControlData* panel = GetPanel();
        if (theChange == kPopupChangeStateMessage &&
            (widget == kFixedInsertionsWidgetID || widget == kFieldInsertionsWidgetID)) {
            const int32_t chosen = GetSelectedListIndex(panel, widget);
            // Entry 0 is passed over, which also stops a message caused by Insert putting the
            // popup back to it.
            if (chosen > 0) Insert(panel, widget, chosen);
        }
        ApplyEnabling(panel);
    }

private:
    // The chosen entry replaces the notes' selected range and is selected; the popup shows its first entry again.
    static void Insert(IPanelControlData* panel, WidgetID popup, int32_t chosen)
    {
        PMString item;
        int32_t index = chosen;
        GetListItemText(panel, popup, item, index);
        PMString inserted;
        // A field name is wrapped as a marker, with an angle bracket and a dollar sign before it
        // and a closing bracket after it; a fixed text goes in as it stands.
        if (popup == kFieldInsertionsWidgetID) {
            inserted.Append(std::string_view("<$"));
            inserted.Append(item);
            inserted.Append(std::string_view(">"));
        } else {
            inserted = item;
        }
        // Keeps the text from being looked up as a translation key.
        inserted.SetTranslatable(false);
        const int32_t start = ReplaceFieldSelection(panel, kNotesWidgetID, inserted);
        // With start at 10 and 8 characters inserted, 10 to 18 is selected, so the next insertion
        // replaces this one unless the user moves the caret.
        SelectWidgetText(panel, kNotesWidgetID, start, start + inserted.CharCount());
        // Back at the first entry, the same item can be chosen again and still counts as a change.
        SelectListIndex(panel, popup, 0);
    }
};
CREATE_PMINTERFACE(ORVSVariableLinkOptionsDialogObserver, kVariableLinkOptionsDialogObserverImpl.Get())

}  // namespace
