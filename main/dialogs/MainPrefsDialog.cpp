/*
 * Edits the main preferences in one of two faces, merge or pricing, on a working copy taken from
 * the opener's record or, without one, from the session's. The controller moves values between
 * copy and fields, while the observer swaps text sets, opens sub-dialogs on the same copy and
 * restores defaults. OK reads the fields back, stores and saves the copy, and then triggers what
 * depends on a change: the product mode, the record definitions, the rules and the link panel. The
 * shown text set is kept in the dialog globals, and it must name the set on screen whenever texts
 * are stored.
 */
#include "main/dialogs/MainPrefsDialog.h"

#include <cstring>
#include <vector>

#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "host/ui/WidgetLayout.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/ErrorPrefsDialog.h"
#include "main/dialogs/ExportPrefsDialog.h"
#include "main/dialogs/FrontDocumentDefinition.h"
#include "main/dialogs/GlobalSearchPathsDialog.h"
#include "main/dialogs/KeyTextPrefsDialog.h"
#include "main/dialogs/OutputPrefsDialog.h"
#include "main/dialogs/PDFPlacePrefsDialog.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "common/foundation/SystemServices.h"
#include "common/foundation/WidgetAccessors.h"

// Compares addresses, so the field must lie inside the very record passed in; the same member of a
// copy is not found. A field that no switch shows gives a default WidgetID.
WidgetID MainPrefsSwitchWidgetIDOf(MergePrefsRecord& record, const void* field)
{
    for (int i = 0; i < kMainPrefsSwitchCount; ++i) {
        const MainPrefsSwitch& s = kMainPrefsSwitches[i];
        // A switch reaches its field through one of two accessors, and a null byte accessor means
        // that the field is a 16-bit number.
        const void* shown = s.byte ? static_cast<const void*>(&s.byte(record)) : &s.int16(record);
        if (shown == field) return MainPrefsSwitchWidgetID(i);
    }
    return WidgetID();
}

namespace {

// The widgets besides the switches: the faces that show them and, for those that move, their frame in each
// face (an empty frame: where the resource put it).
struct Placed {
    WidgetID widgetID;
    uint32_t faces;
    PMRect merge;
    PMRect pricing;
};
// The no-data text shows how a widget moves: its top is 48 in the merge face and 74 in the pricing
// face. A widget shown in both faces at one place needs no frames.
constexpr Placed kPlaced[] = {
    {kSubstituteGroupTitleWidgetID, kBothFaces, {}, {}},
    {kLinkGroupTitleWidgetID, kBothFaces, {}, {}},
    {kTextSetLabelWidgetID, kPricingFaceOnly, {}, {}},
    {kTextSetWidgetID, kPricingFaceOnly, {}, {}},
    {kNoDataLabelWidgetID, kMergeFaceOnly, {}, {}},
    {kNoDataFlagWidgetID, kPricingFaceOnly, {}, {}},
    {kNoDataTextWidgetID, kBothFaces, {20, 48, 240, 66}, {20, 74, 240, 92}},
    {kNoMatchFlagWidgetID, kPricingFaceOnly, {}, {}},
    {kNoMatchTextWidgetID, kPricingFaceOnly, {}, {}},
    {kBadTagFlagWidgetID, kPricingFaceOnly, {}, {}},
    {kBadTagTextWidgetID, kPricingFaceOnly, {}, {}},
    {kMissingItemFlagWidgetID, kBothFaces, {10, 72, 240, 88}, {10, 182, 240, 198}},
    {kMissingItemTextWidgetID, kBothFaces, {20, 90, 240, 108}, {20, 200, 240, 218}},
    {kEndOfFileLabelWidgetID, kMergeFaceOnly, {}, {}},
    {kEndOfFileTextWidgetID, kMergeFaceOnly, {}, {}},
    {kStackPadLabelWidgetID, kMergeFaceOnly, {}, {}},
    {kStackPadTextWidgetID, kMergeFaceOnly, {}, {}},
    {kNotesFieldCountLabelWidgetID, kBothFaces, {}, {}},
    {kNotesFieldCountWidgetID, kBothFaces, {}, {}},
    {kMainPrefsDropDownLabelWidgetID, kBothFaces, {}, {}},
    {kMainPrefsDropDownWidgetID, kBothFaces, {}, {}},
    {kContentGroupWidgetID, kBothFaces, {}, {}},
    {kProductModeLabelWidgetID, kBothFaces, {}, {}},
    {kProductModeWidgetID, kBothFaces, {}, {}},
    {kAboutButtonWidgetID, kBothFaces, {}, {}},
    {kKeyTextButtonWidgetID, kPricingFaceOnly, {}, {}},
    {kReportExportButtonWidgetID, kPricingFaceOnly, {}, {}},
    {kSearchPathsButtonWidgetID, kBothFaces, {}, {}},
    {kErrorHandlingButtonWidgetID, kMergeFaceOnly, {}, {}},
    {kOutputButtonWidgetID, kMergeFaceOnly, {}, {}},
    {kPDFPlacingButtonWidgetID, kBothFaces, {}, {}},
    {kRestoreDefaultsButtonWidgetID, kBothFaces, {}, {}},
};

PMRect ToRect(const MainPrefsFrame& f) { return PMRect{f.left, f.top, f.right, f.bottom}; }

// Joins the fixed widgets and the switches into one table for ApplyDialogFace. Frames are listed
// merge first and pricing second, and both parts of the table have to keep that order.
std::vector<FaceWidget> FaceTable()
{
    std::vector<FaceWidget> table;
    for (const Placed& p : kPlaced) table.push_back({p.widgetID, p.faces, {p.merge, p.pricing}});
    for (int i = 0; i < kMainPrefsSwitchCount; ++i)
        table.push_back({MainPrefsSwitchWidgetID(i), kMainPrefsSwitches[i].faces,
                         {ToRect(MainPrefsSwitchFrame(i, kMergeFace)), ToRect(MainPrefsSwitchFrame(i, kPricingFace))}});
    return table;
}

uint32_t FacesOf(WidgetID widget)
{
    for (const Placed& p : kPlaced)
        if (p.widgetID == widget) return p.faces;
    for (int i = 0; i < kMainPrefsSwitchCount; ++i)
        if (MainPrefsSwitchWidgetID(i) == widget) return kMainPrefsSwitches[i].faces;
    // A widget in neither table, such as the content radio buttons, counts as shown in both faces.
    return kBothFaces;
}

// The four substitute texts with flags that the text set switches, in entry order.
struct SubstituteField {
    int entry;
    WidgetID flag;
    WidgetID text;
};
// The end-of-file and stack-pad texts are entries of the same marker arrays but have no flag, so
// they are missing here and are loaded and stored on their own.
constexpr SubstituteField kSubstitutes[] = {
    {kMarkerNoData, kNoDataFlagWidgetID, kNoDataTextWidgetID},
    {kMarkerNoMatch, kNoMatchFlagWidgetID, kNoMatchTextWidgetID},
    {kMarkerBadTag, kBadTagFlagWidgetID, kBadTagTextWidgetID},
    {kMarkerMissingItem, kMissingItemFlagWidgetID, kMissingItemTextWidgetID},
};

// Set 1 means the picture markers and any other number the text markers. The result refers into
// the record, so writing to it changes the record directly.
MarkerStringEntry& Entry(MergePrefsRecord& record, int set, int entry)
{
    return set == 1 ? record.pictureMarkers[entry] : record.textMarkers[entry];
}

class ORVSMainPrefsDialogController : public CDialogController {
public:
    explicit ORVSMainPrefsDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        // The face follows the session's product mode at opening and stays for the life of the
        // dialog; another mode picked in the drop-down takes effect at OK. It must be set before
        // LoadFields, because ApplyEnabling skips widgets of the other face.
        fFace = GetMergePrefsState().productMode == ProductMode::kPricing ? kPricingFace : kMergeFace;
        InterfacePtr<IControlView> dialog(this, IID_ICONTROLVIEW);
        DialogFaceSizes sizes;
        sizes.width[kMergeFace] = sizes.width[kPricingFace] = kMainPrefsWidth;
        sizes.height[kMergeFace] = kMainPrefsMergeHeight;
        sizes.height[kPricingFace] = kMainPrefsPricingHeight;
        const std::vector<FaceWidget> faces = FaceTable();
        ApplyDialogFace(dialog, faces, sizes, fFace);
        IPanelControlData* panel = GetPanel();
        const bool pricing = fFace == kPricingFace;
        SetWidgetTextTranslatable(panel, kSubstituteGroupTitleWidgetID,
                                  PMString(pricing ? "0x1B9B00kORVSMainPrefsErrorFlagsTitleKey"
                                                   : "0x1B9B00kORVSMainPrefsErrorStringsTitleKey"),
                                  true);
        SetWidgetTextTranslatable(panel, kLinkGroupTitleWidgetID,
                                  PMString(pricing ? "0x1B9B00kORVSMainPrefsPlaceholdersFrameTitleKey"
                                                   : "0x1B9B00kORVSMainPrefsVarLinksTitleKey"),
                                  true);
        if (!fWorking) return;
        // With an opener the dialog continues from that record, including changes which the
        // session's preferences do not have yet.
        fWorking.CopyFrom(globals.mainPrefsSourceRecord ? globals.mainPrefsSourceRecord : &GetMergePrefs());
        LoadFields();
        // The values at opening decide at OK which follow-up work is needed. Restoring defaults
        // does not renew them, so a switch changed by the reset still counts as changed when OK
        // compares it.
        fModeAtOpening = GetMergePrefsState().productMode;
        fUseDocumentDefinitionsAtOpening = (*fWorking).useDocumentDefinition;
        fSearchKeyFlagAtOpening = (*fWorking).searchKey.askForSearchKey;
        fLinkPanelLayoutAtOpening = (*fWorking).linkPanelButtonLayout;
    }

    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        // The notes fields are checked in both faces: a count the variable links cannot carry is never stored.
        if (!ParseWholeNumber(GetFieldText(panel, kNotesFieldCountWidgetID), 1, 3, nullptr)) {
            // Only 1, 2 or 3 passes; a 0, a 4 or a word brings a beep and the selection returns to
            // the field.
            Beep();
            return Invalid(kNotesFieldCountWidgetID);
        }
        // The no-data text is part of both faces, so an empty one is refused in either.
        if (GetFieldText(panel, kNoDataTextWidgetID).IsEmpty()) {
            Beep();
            ShowErrorAlert(nullptr, kEmptyNoDataError);
            return Invalid(kNoDataTextWidgetID);
        }
        return WidgetID();
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        if (!fWorking) return;
        IPanelControlData* panel = GetPanel();
        MergePrefsRecord& record = *fWorking;
        // Kept in the globals, so that the next opening shows the same set again.
        globals.mainPrefsTextSet = static_cast<int16_t>(SelectedItem(panel, kTextSetWidgetID));
        const int set = globals.mainPrefsTextSet;
        // Only the set on screen needs storing, because the observer stored the other one when the
        // user switched away from it.
        StoreTextSet(set);
        // The merge face offers no choice of set, so its single no-data text goes into both the
        // text markers and the picture markers.
        if (fFace == kMergeFace) {
            const PMString noData = GetFieldText(panel, kNoDataTextWidgetID);
            for (int other = 0; other < 2; ++other)
                SetPStringSlot(Entry(record, other, kMarkerNoData).text, 256, noData);
        }
        SetPStringSlot(Entry(record, set, kMarkerEndOfFile).text, 256, GetFieldText(panel, kEndOfFileTextWidgetID));
        SetPStringSlot(Entry(record, set, kMarkerStackPad).text, 256, GetFieldText(panel, kStackPadTextWidgetID));

        // Validation has already limited the count to 1 to 3; the 1 is the value kept should
        // parsing fail all the same.
        int32_t notes = 1;
        ParseWholeNumber(GetFieldText(panel, kNotesFieldCountWidgetID), 1, 3, &notes);
        record.notesFieldCount.Set(static_cast<int16_t>(notes));
        for (int i = 0; i < kMainPrefsSwitchCount; ++i) {
            const MainPrefsSwitch& s = kMainPrefsSwitches[i];
            const uint8_t flag = CheckBoxFlag(panel, MainPrefsSwitchWidgetID(i));
            if (s.byte) s.byte(record) = flag;
            else s.int16(record).Set(flag);
        }
        // With neither of the first two buttons selected the scope is 2, pictures only. LoadFields
        // shows any stored value other than 1 or 2 as text and pictures, so a stored 7 becomes 0
        // at OK.
        const int16_t content = IsRadioSelected(panel, kContentTextAndPicturesWidgetID) ? 0
                                : IsRadioSelected(panel, kContentTextOnlyWidgetID)      ? 1
                                                                                         : 2;
        record.variableLinkReportScope.Set(content);
        record.mainPrefsDropDownChoice.Set(static_cast<int16_t>(SelectedItem(panel, kMainPrefsDropDownWidgetID) + 1));
        // Read with the other fields but applied only after saving, since switching the mode is a
        // separate step and not part of the record.
        const ProductMode mode = ProductModeFromNumber(static_cast<int16_t>(SelectedItem(panel, kProductModeWidgetID)));

        // The session's record is replaced and saved before the mode switch and the change of
        // definitions, so code that reads the preferences during those steps finds the new values.
        fWorking.CopyTo(&GetMergePrefs());
        SaveMergePrefs();
        // Keeps the opener's record equal to the session's; otherwise an opener that later stores
        // its own copy would bring back the old values.
        fWorking.CopyTo(globals.mainPrefsSourceRecord);
        if (mode != fModeAtOpening) SwitchProductMode(mode, 0);
        FollowUseDocumentDefinitions(record.useDocumentDefinition);
        globals.prefsChangedNotice = 1;
        if (record.searchKey.askForSearchKey != fSearchKeyFlagAtOpening) MarkRulesChanged();
        // The flag is raised but not cleared here, so a refresh already asked for by the key-text
        // dialog remains pending.
        if (record.linkPanelButtonLayout != fLinkPanelLayoutAtOpening) globals.varLinkPanelRefreshFlag = 1;
    }

    void ClosingDialog() override
    {
        DialogGlobals& globals = GetDialogGlobals();
        InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
        // The opener learns of a change only after OK; a cancel leaves its flag as it was.
        if (dialog && dialog->GetOutcome() == IDialog::kConfirmed) OrIntoOpenerFlag(globals.mainPrefsChangeFlag, 1);
        // Cleared after OK and cancel alike, because both pointers lead to the opener's data. A
        // pointer left behind would make the next opening start from that record instead of the
        // session's.
        globals.mainPrefsSourceRecord = nullptr;
        globals.mainPrefsChangeFlag = nullptr;
    }

    // ---- For the observer

    MergePrefsRecord* WorkingCopy() const { return fWorking.Get(); }
    int Face() const { return fFace; }

    // The fields from the working copy (opening, and after restore defaults).
    void LoadFields()
    {
        IPanelControlData* panel = GetPanel();
        MergePrefsRecord& record = *fWorking;
        // Any number other than 1 is read as set 0, which matches how Entry chooses the markers.
        const int set = GetDialogGlobals().mainPrefsTextSet == 1 ? 1 : 0;
        LoadTextSet(set);
        SetFieldText(panel, kEndOfFileTextWidgetID, PStringSlotText(Entry(record, set, kMarkerEndOfFile).text));
        SetFieldText(panel, kStackPadTextWidgetID, PStringSlotText(Entry(record, set, kMarkerStackPad).text));
        SetFieldText(panel, kNotesFieldCountWidgetID, NumberText(record.notesFieldCount.Get()));
        for (int i = 0; i < kMainPrefsSwitchCount; ++i) {
            const MainPrefsSwitch& s = kMainPrefsSwitches[i];
            const int32_t value = s.byte ? s.byte(record) : s.int16(record).Get();
            SetCheckBoxFlag(panel, MainPrefsSwitchWidgetID(i), value);
        }
        const int16_t content = record.variableLinkReportScope.Get();
        SelectRadio(panel, content == 1   ? kContentTextOnlyWidgetID
                           : content == 2 ? kContentPicturesOnlyWidgetID
                                          : kContentTextAndPicturesWidgetID);
        // The record counts choices from 1 and the list from 0, so a stored 2 selects item 1; OK
        // adds the 1 again.
        SelectItemOrFirst(panel, kMainPrefsDropDownWidgetID, record.mainPrefsDropDownChoice.Get() - 1);
        SelectItemOrFirst(panel, kTextSetWidgetID, set);
        // The mode comes from the session and not from the working copy, so loading the fields
        // again drops a mode that was picked but not yet confirmed.
        SelectItemOrFirst(panel, kProductModeWidgetID, ProductModeNumber(GetMergePrefsState().productMode));
        // LoadTextSet has already applied the rules once, but before the radio buttons were set,
        // so they have to run again on the final state.
        ApplyEnabling();
    }

    // The four texts and flags shown go into the set, then the set's texts and flags are shown.
    void StoreTextSet(int set)
    {
        IPanelControlData* panel = GetPanel();
        // All four rows are read in both faces, so widgets which the merge face does not show
        // count on the values LoadTextSet put in them.
        for (const SubstituteField& f : kSubstitutes) {
            MarkerStringEntry& entry = Entry(*fWorking, set, f.entry);
            entry.enabled = CheckBoxFlag(panel, f.flag);
            SetPStringSlot(entry.text, sizeof entry.text, GetFieldText(panel, f.text));
        }
    }
    void LoadTextSet(int set)
    {
        IPanelControlData* panel = GetPanel();
        for (const SubstituteField& f : kSubstitutes) {
            MarkerStringEntry& entry = Entry(*fWorking, set, f.entry);
            SetCheckBoxFlag(panel, f.flag, entry.enabled);
            SetFieldText(panel, f.text, PStringSlotText(entry.text));
        }
        // The texts depend on their check boxes, which may have just changed with the set.
        ApplyEnabling();
    }

    // The enabling rules, on the widgets of the dialog's face only.
    void ApplyEnabling()
    {
        IPanelControlData* panel = GetPanel();
        // Faces are bits in a mask, so face 1 tests the bit with the value 2. Widgets without the
        // bit of this face are left alone.
        const uint32_t face = 1u << fFace;
        const auto enable = [&](WidgetID widget, bool on) {
            if (FacesOf(widget) & face) EnableWidget(panel, widget, on ? 1 : 0);
        };
        // Each text follows its own check box, except the missing-item text, whose enabling does
        // not depend on its flag.
        for (const SubstituteField& f : kSubstitutes)
            if (f.entry != kMarkerMissingItem) enable(f.text, CheckBoxFlag(panel, f.flag) != 0);
        const bool pictures = !IsRadioSelected(panel, kContentTextOnlyWidgetID);
        for (int i = 0; i < kMainPrefsSwitchCount; ++i) {
            const MainPrefsSwitch& s = kMainPrefsSwitches[i];
            bool on = !s.alwaysDisabled;
            // Recognised by its accessor: the picture merge switch is enabled unless the content
            // is text only, and this result replaces the one from alwaysDisabled.
            if (s.byte == &PrefsByteField<&MergePrefsRecord::pictureMergeSwitch>) on = pictures;
            enable(MainPrefsSwitchWidgetID(i), on);
        }
        // This drop-down is disabled in both faces, so it shows the stored choice without letting
        // the user change it.
        enable(kMainPrefsDropDownWidgetID, false);
        if (fWorking) {
            const MergePrefsRecord& record = *fWorking;
            // Both values must be nonzero for the key-text button, which is hidden and not just
            // disabled. The test of the face keeps ShowWidget from bringing the button into the
            // merge face.
            const bool keyText = record.companions.trimDollarFirst != 0 && record.companions.trimDollarSecond != 0;
            if (fFace == kPricingFace) ShowWidget(panel, kKeyTextButtonWidgetID, keyText ? 1 : 0);
            // One of the two companions is enough for the export button.
            enable(kReportExportButtonWidgetID,
                   record.companions.exportCompanionPresent != 0 || record.companions.fieldMatchCompanionPresent != 0);
        }
        const bool modeChoice = GetDialogGlobals().mainPrefsModeChoiceEnabled;
        enable(kProductModeWidgetID, modeChoice);
        enable(kProductModeLabelWidgetID, modeChoice);
    }

private:
    // Selects the field at fault and passes its ID on, so that a failed check in
    // ValidateDialogFields can return it in one step.
    WidgetID Invalid(WidgetID widget)
    {
        SelectDialogWidget(widget);
        return widget;
    }

    // The record definitions follow a change of the switch that always uses each document's own definition.
    void FollowUseDocumentDefinitions(uint8_t now)
    {
        // An unchanged switch must not touch the current definition.
        if (now == fUseDocumentDefinitionsAtOpening) return;
        // Switched off, the front document's definition is made active, and a failure is handed to
        // KeepUserActionFailure, so the OK itself carries on.
        if (!now) {
            KeepUserActionFailure(ActivateFrontDocumentDefinition());
            return;
        }
        uint8_t defaultName[kNameSlotSize] = {};
        GetMessageName(kDefaultDefinitionNameKey, defaultName);
        // Switched on, the front document's definition is first installed under the default name.
        // Only without a front document, or when that fails, does the default name become the
        // current definition.
        if (HasFrontDocument() && InstallFrontDocumentDefinitionAsDefault(defaultName)) return;
        SetCurrentRecordDefinition(defaultName);
        const uint8_t empty[1] = {0};
        // The name goes to the document settings when a document is open; otherwise they get an
        // empty name.
        SetDocumentSettingsDefinitionName(HasFrontDocument() ? defaultName : empty);
    }

    PrefsWorkingCopy fWorking;
    int fFace = kMergeFace;
    ProductMode fModeAtOpening = ProductMode::kMerge;
    uint8_t fUseDocumentDefinitionsAtOpening = 0;
    uint8_t fSearchKeyFlagAtOpening = 0;
    uint8_t fLinkPanelLayoutAtOpening = 0;
};
CREATE_PMINTERFACE(ORVSMainPrefsDialogController, kMainPrefsDialogControllerImpl.Get())

class ORVSMainPrefsDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSMainPrefsDialogObserver(IPMUnknown* boss) : AttachedDialogObserver(boss, Attachments()) {}

protected:
    // Handles a change of text set first, then the substitute flags, and then the buttons.
    // Whatever is left only brings the enabling up to date.
    void Changed(ClassID theChange, WidgetID widget, InterfaceID protocol) override
    {
        ORVSMainPrefsDialogController* controller = ControllerAs<ORVSMainPrefsDialogController>();
        if (!controller) return;
        MergePrefsRecord* working = controller->WorkingCopy();
        DialogGlobals& globals = GetDialogGlobals();
        if (widget == kTextSetWidgetID && theChange == kPopupChangeStateMessage && working) {
            // The global still names the set on screen, so the texts must be stored before it
            // changes. Going from set 0 to set 1 writes the fields to the text markers and then
            // shows the picture markers; the reverse order would overwrite the new set with the
            // old texts.
            controller->StoreTextSet(globals.mainPrefsTextSet == 1 ? 1 : 0);
            globals.mainPrefsTextSet = static_cast<int16_t>(SelectedItem(GetPanel(), kTextSetWidgetID));
            controller->LoadTextSet(globals.mainPrefsTextSet);
            return;
        }
        for (const SubstituteField& f : kSubstitutes) {
            if (widget != f.flag || !working) continue;
            const int set = globals.mainPrefsTextSet == 1 ? 1 : 0;
            // Storing and loading the same set puts the new flag and any typed texts into the
            // working copy, and loading then enables or disables the text.
            controller->StoreTextSet(set);
            controller->LoadTextSet(set);
            return;
        }
        if (theChange != kTrueStateMessage || protocol != IID_IBOOLEANCONTROLDATA) {
            controller->ApplyEnabling();
            return;
        }
        if (widget == kAboutButtonWidgetID) {
            CAlert::ModalAlert(TranslateKey(kAboutTextKey), PMString("OK"), PMString(), PMString(), 1, 0,
                               CAlert::kInformationIcon);
        } else if (widget == kRestoreDefaultsButtonWidgetID) {
            RestoreDefaults(*controller);
        } else {
            // A content radio button also ends up here; it matches no sub-dialog, so only the
            // enabling below follows.
            OpenSubDialog(widget, working);
        }
        // A sub-dialog or a reset may have changed the working copy, on which the key-text and
        // export buttons depend.
        controller->ApplyEnabling();
    }

private:
    static std::vector<Attachment> Attachments()
    {
        // The preference switches and the product mode are not observed, since their values are
        // read at OK.
        std::vector<Attachment> attached =
            Each({kContentTextAndPicturesWidgetID, kContentTextOnlyWidgetID, kContentPicturesOnlyWidgetID,
                  kAboutButtonWidgetID, kKeyTextButtonWidgetID, kReportExportButtonWidgetID, kSearchPathsButtonWidgetID,
                  kErrorHandlingButtonWidgetID, kOutputButtonWidgetID, kPDFPlacingButtonWidgetID,
                  kRestoreDefaultsButtonWidgetID},
                 IID_IBOOLEANCONTROLDATA);
        attached.emplace_back(kTextSetWidgetID, IID_ISTRINGLISTCONTROLDATA);
        for (const SubstituteField& f : kSubstitutes) attached.emplace_back(f.flag, IID_ITRISTATECONTROLDATA);
        return attached;
    }

    // Each sub-dialog works on this dialog's working copy.
    static void OpenSubDialog(WidgetID button, MergePrefsRecord* working)
    {
        DialogGlobals& globals = GetDialogGlobals();
        struct SubDialog {
            WidgetID button;
            // Names the global through which this sub-dialog finds its opener's record, so one
            // loop can serve all the rows.
            MergePrefsRecord* DialogGlobals::*source;
            int32_t rsrc;
        };
        const SubDialog kSubDialogs[] = {
            {kKeyTextButtonWidgetID, &DialogGlobals::keyTextPrefsSourceRecord, kKeyTextPrefsDialogRsrc},
            {kReportExportButtonWidgetID, &DialogGlobals::exportPrefsSourceRecord, kExportPrefsDialogRsrc},
            {kSearchPathsButtonWidgetID, &DialogGlobals::globalSearchPathsSourceRecord, kGlobalSearchPathsDialogRsrc},
            {kErrorHandlingButtonWidgetID, &DialogGlobals::errorPrefsSourceRecord, kErrorPrefsDialogRsrc},
            {kOutputButtonWidgetID, &DialogGlobals::outputPrefsSourceRecord, kOutputPrefsDialogRsrc},
            {kPDFPlacingButtonWidgetID, &DialogGlobals::pdfPlaceSourceRecord, kPDFPlacePrefsDialogRsrc},
        };
        for (const SubDialog& sub : kSubDialogs) {
            if (sub.button != button) continue;
            globals.*(sub.source) = working;
            RunLumenfieldDialog(sub.rsrc);
            // Needed after a cancel too: the key-text dialog, for one, clears its pointer only at
            // OK.
            globals.*(sub.source) = nullptr;
            return;
        }
    }

    // The session's record is reset and saved at once (a cancel afterwards does not undo it); the working copy
    // and the fields follow it, and the rules companion resets its own preferences.
    static void RestoreDefaults(ORVSMainPrefsDialogController& controller)
    {
        // Answering no leaves the session, the file and the fields unchanged.
        if (!AskYesNoByKey(kRestoreDefaultsQuestionKey, true, kAlertQuestionIcon)) return;
        ResetMergePrefsToDefaults(PrefsReset::kRestoreDefaults);
        SaveMergePrefs();
        // Without this copy the fields would keep the old values, and OK would write them over the
        // defaults just saved.
        if (MergePrefsRecord* working = controller.WorkingCopy()) {
            *working = GetMergePrefs();
            controller.LoadFields();
        }
        ResetRulesPreferences();
    }
};
CREATE_PMINTERFACE(ORVSMainPrefsDialogObserver, kMainPrefsDialogObserverImpl.Get())

}  // namespace

// Opens the dialog on a record owned by the caller, which must stay valid until the call returns;
// a null record opens nothing. OK copies the result into it as well as into the session's
// preferences.
void RunMainPrefsDialogOn(MergePrefsRecord* working)
{
    if (!working) return;
    DialogGlobals& globals = GetDialogGlobals();
    globals.mainPrefsSourceRecord = working;
    (void)RunLumenfieldDialog(kMainPrefsDialogRsrc);
    // Closing the dialog clears the pointer already; this also covers a dialog that never came up.
    globals.mainPrefsSourceRecord = nullptr;
}
