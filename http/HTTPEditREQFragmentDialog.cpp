/*
 * Runs two modal dialogs: an editor for named request fragments, and a small prompt that asks for
 * one line of text. Neither gets its input as an argument. RunREQFragmentEditor and AskForName put
 * it into the shared NettickState, open the dialog, and the dialog's controller reads it from
 * there. In the editor the observer turns widget messages into calls on a FragmentEditor, which
 * the controller makes anew at each opening. The name prompt writes its text and result back into
 * the same shared record, from which AskForName takes them once the dialog has closed.
 */
#include "http/HTTPEditREQFragmentDialog.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/foundation/PluginDialogs.h"
#include "common/foundation/SystemServices.h"
#include "common/foundation/WidgetAccessors.h"
#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "http/HTTPRequest.h"
#include "http/NettickState.h"
#include "http/NettickWidgets.h"
#include "http/REQFragments.h"

// A text that fits is copied unchanged. Otherwise the cut moves back until it stands on the first
// byte of a character. With "aé" (bytes 61 C3 A9) and most = 2, text[2] is the continuation byte
// A9, so end drops to 1, where C3 starts a character, and "a" is the answer.
std::string CutUTF8(std::string_view text, size_t most)
{
    if (text.size() <= most) return std::string(text);
    // Since text is longer than most here, text[end] is a valid index from the first test on.
    size_t end = most;
    // Back up over continuation bytes so that no character is cut in two.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

// One pass over the template. The inserted texts are not scanned again, so a '^' inside a fragment
// name stays as it is. "^1 (^2)" with "a" and "-43" gives "a (-43)".
std::string FillMessageTemplate(std::string_view text, std::string_view first, std::string_view second,
                                std::string_view third)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '^') {
            out.push_back(text[i]);
            continue;
        }
        // A '^' as the last character has nothing to select a text with and is dropped.
        if (i + 1 >= text.size()) break;
        const char which = text[++i];
        if (which == '1') out += first;
        else if (which == '2') out += second;
        else if (which == '3') out += third;
    }
    // The cut comes after the filling, so a long name can push the end of the message out.
    return CutUTF8(out, 255);
}

namespace {

std::string Translated(const char* key) { return TranslateKey(key).GetUTF8String(); }

void Alert(const std::string& text)
{
    CAlert::WarningAlert(UTF8Text(text));
}

// One opening of the editor.
class FragmentEditor {
public:
    // The panel is only borrowed. The editor has no content until Open has run.
    explicit FragmentEditor(IPanelControlData* panel) : fPanel(panel) {}

    void Open()
    {
        // The context may be null: nothing is then preselected, and the placeholder pop-up holds
        // just the fixed items.
        const NettickPrefsRecord* context = GetNettickState().editorContext;
        fCurrent.clear();
        FillFragments();
        const std::string wanted(context ? PStringText(context->firstFragmentName) : std::string_view());
        // Searching from the back makes the last of several equal names win, and the distance to
        // rend() is already the pop-up index, which counts the None item as 0. With the names a,
        // b, c and "b" wanted, found is one step from rbegin(), so 3 - 1 = 2, the item of b.
        const auto found = std::find(fNames.rbegin(), fNames.rend(), wanted);
        if (!wanted.empty() && found != fNames.rend()) ChooseIndex(static_cast<int32_t>(fNames.rend() - found));
        else ChooseIndex(0);

        // Item 0 is a heading that PlaceholderChosen ignores. The named parameters of the context
        // follow, then the user and password placeholders.
        std::vector<PMString> placeholders{UTF8Text("<" + Translated(kHTTPPopupItemNoneKey) + ">")};
        if (context)
            for (const ReplaceableParameterEntry& entry : context->parameters)
                if (entry.name[0] != 0) placeholders.push_back(PlatformText(PStringText(entry.name)));
        placeholders.push_back(UTF8Text(kUserPlaceholder));
        placeholders.push_back(UTF8Text(kPasswordPlaceholder));
        SetPopupItems(fPanel, kHTTPEditPlaceholderPopupWidgetID, placeholders);
        SelectListIndex(fPanel, kHTTPEditPlaceholderPopupWidgetID, 0);
    }

    // Loads the newly chosen fragment over the box, so edits that were not saved before the choice
    // are gone.
    void FragmentChosen() { ChooseIndex(GetSelectedListIndex(fPanel, kHTTPEditFragmentPopupWidgetID)); }

    void PlaceholderChosen()
    {
        const int32_t index = GetSelectedListIndex(fPanel, kHTTPEditPlaceholderPopupWidgetID);
        // The heading inserts nothing. This test also ends the call if setting the pop-up back to
        // item 0 below is itself reported as a choice.
        if (index <= 0) return;
        PMString text;
        GetWidgetText(fPanel, kHTTPEditFragmentTextWidgetID, text);
        // The placeholder goes to the end of the text, not to the insertion point, and reaches the
        // file only with the next save.
        text.Append(UTF8Text(PopupItemUTF8(fPanel, kHTTPEditPlaceholderPopupWidgetID, index)));
        SetWidgetTextTranslatable(fPanel, kHTTPEditFragmentTextWidgetID, text, false);
        // Back to the heading, so that the same placeholder can be chosen twice in a row.
        SelectListIndex(fPanel, kHTTPEditPlaceholderPopupWidgetID, 0);
    }

    // Creates a fragment, empty or with the box's present text, and selects it. The checks run in
    // order: the dialog's length limit, the file name rules, then the names already in the pop-up.
    // Nothing is written before all of them have passed.
    void NewOrDuplicate(bool duplicate)
    {
        std::string name = Translated(duplicate ? kHTTPDuplicateFragmentNameKey : kHTTPNewFragmentNameKey);
        // The limits 0 and 255 let names of 0 to 254 UTF-8 bytes through the prompt, so an empty
        // name is left to IsValidREQFragmentName to judge.
        if (AskForName(kHTTPGetNameNameFieldTitleKey, 0, 255, name, true) != kAskForNameOK) return;
        if (!IsValidREQFragmentName(name)) {
            Alert(FillMessageTemplate(Translated(kHTTPBadFragmentNameKey), name));
            return;
        }
        // The loop starts at item 0, so the text of the None item is refused as a name as well.
        // Names are compared byte by byte, which makes "A" and "a" different.
        const int32_t items = CountListItems(fPanel, kHTTPEditFragmentPopupWidgetID);
        for (int32_t i = 0; i < items; ++i) {
            if (PopupItemUTF8(fPanel, kHTTPEditFragmentPopupWidgetID, i) != name) continue;
            Alert(FillMessageTemplate(Translated(kHTTPFragmentExistsKey), name));
            return;
        }
        // The box has to be read before the refill below, which replaces its text. A duplicate
        // thus takes over edits that the chosen fragment's own file does not have yet.
        const std::string text = duplicate ? BoxText() : std::string();
        if (!Write(name, text)) return;
        // fCurrent is set before the refill because SelectCurrentOrNone looks for it in the new
        // list.
        fCurrent = name;
        FillFragments();
        SelectCurrentOrNone();
    }

    // Saves the box into the chosen fragment; true when saved or nothing was to be saved.
    bool Save()
    {
        const std::string name = ChosenName();
        // With the None item chosen there is no file to write to. True lets the OK button close
        // the editor in that case.
        if (name.empty()) return true;
        return Write(name, BoxText());
    }

    void Delete()
    {
        const std::string name = ChosenName();
        if (name.empty()) return;
        const std::string question = FillMessageTemplate(Translated(kHTTPDeleteFragmentQuestionKey), name);
        // Only the answer 1, the first button, goes on to delete.
        if (CAlert::ModalAlert(UTF8Text(question), PMString(kHTTPYesButtonKey), PMString(kHTTPNoButtonKey), PMString(),
                               1, 2, CAlert::kQuestionIcon) != 1)
            return;
        // Each Source() call makes a temporary string that lives until the whole call has
        // returned, so the pointer stays valid while the fragment is deleted.
        const int16_t status = DeleteREQFragment(Source().data(), static_cast<int32_t>(Source().size()), name.data(),
                                                 static_cast<int32_t>(name.size()));
        if (status != 0) {
            // Without a current name the refill below ends on the None item. After a successful
            // delete the same happens because the name is no longer listed.
            fCurrent.clear();
            Alert(FillMessageTemplate(Translated(kHTTPFragmentNotDeletedKey), name, std::to_string(status)));
        }
        FillFragments();
        SelectCurrentOrNone();
    }

private:
    // Read from the context at each use and returned as a copy. Without a context it is empty.
    std::string Source() const
    {
        const NettickPrefsRecord* context = GetNettickState().editorContext;
        return context ? std::string(PStringText(context->defaultSource)) : std::string();
    }

    void FillFragments()
    {
        const std::string source = Source();
        // fNames and the pop-up are filled together: the name at position i is item i + 1, as the
        // None item comes first. ChosenName and SelectCurrentOrNone count on this.
        fNames = ListREQFragmentNames(source.data(), static_cast<int32_t>(source.size()));
        std::vector<PMString> items{PMString(kHTTPPopupItemNoneKey)};
        for (const std::string& name : fNames) items.push_back(UTF8Text(name));
        SetPopupItems(fPanel, kHTTPEditFragmentPopupWidgetID, items);
    }

    // Empty for the None item, for no selection and for an index beyond the names, which callers
    // treat as "no fragment".
    std::string ChosenName() const
    {
        const int32_t index = GetSelectedListIndex(fPanel, kHTTPEditFragmentPopupWidgetID);
        return index > 0 && static_cast<size_t>(index) <= fNames.size() ? fNames[static_cast<size_t>(index - 1)]
                                                                         : std::string();
    }

    std::string BoxText() const
    {
        return CutUTF8(GetWidgetUTF8(fPanel, kHTTPEditFragmentTextWidgetID), kREQFragmentEditorTextMax);
    }

    // Selects the item and shows its fragment's text (the None item: an empty box, nothing read).
    void ChooseIndex(int32_t index)
    {
        SelectListIndex(fPanel, kHTTPEditFragmentPopupWidgetID, index);
        const std::string name = ChosenName();
        std::string text;
        if (!name.empty()) {
            // Choosing the None item leaves fCurrent alone, so it keeps the last fragment that was
            // chosen.
            fCurrent = name;
            const std::string source = Source();
            Ptr block = nullptr;
            int32_t length = 0;
            const int16_t status = ReadREQFragment(source.data(), static_cast<int32_t>(source.size()), name.data(),
                                                   static_cast<int32_t>(name.size()), &block, &length);
            if (status == 0 && block && length > 0) text.assign(block, static_cast<size_t>(length));
            // The block belongs to the caller. It is freed on both outcomes, after its bytes have
            // been copied into text.
            MemDisposePtr(block);
            if (status != 0) {
                Beep();
                Alert(FillMessageTemplate(Translated(kHTTPFragmentNotReadKey), name, std::to_string(status)));
            }
        }
        SetWidgetUTF8(fPanel, kHTTPEditFragmentTextWidgetID, CutUTF8(text, kREQFragmentEditorTextMax));
    }

    void SelectCurrentOrNone()
    {
        const auto found = std::find(fNames.begin(), fNames.end(), fCurrent);
        ChooseIndex(!fCurrent.empty() && found != fNames.end() ? static_cast<int32_t>(found - fNames.begin()) + 1 : 0);
    }

    // The one way to disk for New, Duplicate, Save and OK, so the password check covers them all.
    // False means that an alert has been shown and the text was not stored.
    bool Write(const std::string& name, const std::string& text)
    {
        if (RequestTextHoldsPassword(text)) {
            Alert(FillMessageTemplate(Translated(kHTTPFragmentHoldsPasswordKey), name));
            return false;
        }
        const std::string source = Source();
        const int16_t status = WriteREQFragment(source.data(), static_cast<int32_t>(source.size()), name.data(),
                                                static_cast<int32_t>(name.size()), text.data(),
                                                static_cast<int32_t>(text.size()));
        if (status != 0) Alert(FillMessageTemplate(Translated(kHTTPFragmentNotWrittenKey), name, std::to_string(status)));
        return status == 0;
    }

    // Borrowed from the dialog controller that owns this editor.
    IPanelControlData* fPanel;
    // Fragment names in the order of the pop-up, without its None item.
    std::vector<std::string> fNames;
    // The fragment to select again after a refill. Empty means the None item.
    std::string fCurrent;
};

// Owns the editor for the observer, which reaches it through Editor(). That answers null until the
// dialog fields have been initialized.
class HTTPEditREQFragmentDialogController : public CDialogController {
public:
    explicit HTTPEditREQFragmentDialogController(IPMUnknown* boss) : CDialogController(boss) {}
    FragmentEditor* Editor() const { return fEditor.get(); }

    void InitializeDialogFields(IPMUnknown*) override
    {
        fEditor = std::make_unique<FragmentEditor>(GetPanel());
        fEditor->Open();
    }
    // OK saves the chosen fragment; a save that fails keeps the editor open, so that the text is not lost.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        // Naming a widget refuses OK, while the empty WidgetID lets the dialog close.
        if (fEditor && !fEditor->Save()) return kHTTPEditFragmentTextWidgetID;
        return WidgetID();
    }

private:
    std::unique_ptr<FragmentEditor> fEditor;
};
CREATE_PMINTERFACE(HTTPEditREQFragmentDialogController, kHTTPEditREQFragmentDialogControllerImpl.Get())

constexpr WidgetID kEditorButtons[] = {kHTTPEditNewButtonWidgetID, kHTTPEditDuplicateButtonWidgetID,
                                       kHTTPEditSaveButtonWidgetID, kHTTPEditDeleteButtonWidgetID};

// Routes widget messages to the editor. What AutoAttach attaches, AutoDetach detaches with the
// same protocol, so a new widget must go into both, and into Update.
class HTTPEditREQFragmentDialogObserver : public CDialogObserver {
public:
    explicit HTTPEditREQFragmentDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        for (WidgetID button : kEditorButtons) AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kHTTPEditFragmentPopupWidgetID, IID_ISTRINGLISTCONTROLDATA);
        AttachToWidget(kHTTPEditPlaceholderPopupWidgetID, IID_ISTRINGLISTCONTROLDATA);
    }
    void AutoDetach() override
    {
        CDialogObserver::AutoDetach();
        for (WidgetID button : kEditorButtons) DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kHTTPEditFragmentPopupWidgetID, IID_ISTRINGLISTCONTROLDATA);
        DetachFromWidget(kHTTPEditPlaceholderPopupWidgetID, IID_ISTRINGLISTCONTROLDATA);
    }
    void Update(ClassID theChange, ISubject* theSubject, InterfaceID protocol, void* changedBy) override
    {
        CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
        InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
        // The cast reaches Editor(), which the IDialogController interface does not have. Messages
        // that come before the editor exists are dropped by the test below.
        auto* own = dynamic_cast<HTTPEditREQFragmentDialogController*>(controller.get());
        FragmentEditor* editor = own ? own->Editor() : nullptr;
        if (!editor) return;
        const WidgetID widget = WidgetOf(theSubject);
        if (theChange == kPopupChangeStateMessage) {
            if (widget == kHTTPEditFragmentPopupWidgetID) editor->FragmentChosen();
            else if (widget == kHTTPEditPlaceholderPopupWidgetID) editor->PlaceholderChosen();
        } else if (theChange == kTrueStateMessage && protocol == IID_IBOOLEANCONTROLDATA) {
            if (widget == kHTTPEditNewButtonWidgetID) editor->NewOrDuplicate(false);
            else if (widget == kHTTPEditDuplicateButtonWidgetID) editor->NewOrDuplicate(true);
            else if (widget == kHTTPEditSaveButtonWidgetID) editor->Save();
            else if (widget == kHTTPEditDeleteButtonWidgetID) editor->Delete();
        }
    }
};
CREATE_PMINTERFACE(HTTPEditREQFragmentDialogObserver, kHTTPEditREQFragmentDialogObserverImpl.Get())

// ---- The name dialog

size_t EncodedLength(const PMString& text, bool utf8)
{
    return utf8 ? text.GetUTF8String().size() : text.GetPlatformString().size();
}

// Works on the shared name request: the fields are filled from it, checked against its limits, and
// the answer is written back to it.
class HTTPGetNameDialogController : public CDialogController {
public:
    explicit HTTPGetNameDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        const NettickNameRequest& request = GetNettickState().nameRequest;
        IPanelControlData* panel = GetPanel();
        SetWidgetKey(panel, kHTTPGetNameTitleWidgetID, request.titleKey);
        SetWidgetTextTranslatable(panel, kHTTPGetNameTextWidgetID,
                                  request.utf8 ? UTF8Text(request.text) : PlatformText(request.text), false);
        SelectWidgetText(panel, kHTTPGetNameTextWidgetID, 0, 32767);
    }
    // The text is refused when shorter than the minimum or not shorter than the maximum.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        const NettickNameRequest& request = GetNettickState().nameRequest;
        PMString text;
        GetWidgetText(GetPanel(), kHTTPGetNameTextWidgetID, text);
        const size_t length = EncodedLength(text, request.utf8);
        // Negative limits are raised to 0 before the cast, as they would otherwise turn into huge
        // unsigned numbers. With a maximum of 0 or less, every text is refused.
        if (length >= static_cast<size_t>(std::max<int16_t>(request.minimumLength, 0)) &&
            length < static_cast<size_t>(std::max<int16_t>(request.maximumLength, 0)))
            return WidgetID();
        PMString minimum;
        minimum.AppendNumber(request.minimumLength);
        PMString maximum;
        // The maximum itself is not allowed, so the alert names the largest length that is: for
        // the limits 0 and 255 it shows 0 and 254.
        maximum.AppendNumber(request.maximumLength - 1);
        CAlert::ErrorAlert(TranslateKey(kHTTPGetNameLengthErrorKey, minimum, maximum));
        SelectWidgetText(GetPanel(), kHTTPGetNameTextWidgetID, 0, 32767);
        return kHTTPGetNameTextWidgetID;
    }
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        NettickNameRequest& request = GetNettickState().nameRequest;
        PMString text;
        GetWidgetText(GetPanel(), kHTTPGetNameTextWidgetID, text);
        request.text = request.utf8 ? text.GetUTF8String() : text.GetPlatformString();
        // The only place that sets the OK result. Any other way out of the dialog leaves the
        // cancelled result that AskForName put there.
        request.result = kAskForNameOK;
    }
    void UserCancelled() override { GetNettickState().nameRequest.result = kAskForNameCancelled; }
};
CREATE_PMINTERFACE(HTTPGetNameDialogController, kHTTPGetNameDialogControllerImpl.Get())

// The base's behaviour is all the name dialog needs.
class HTTPGetNameDialogObserver : public CDialogObserver {
public:
    explicit HTTPGetNameDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
};
CREATE_PMINTERFACE(HTTPGetNameDialogObserver, kHTTPGetNameDialogObserverImpl.Get())

}  // namespace

// The caller's text is changed only on OK. There is one shared request record, so the text passed
// in must not be the record's own, which is reset before the text is copied.
int16_t AskForName(const char* titleKey, int16_t minimumLength, int16_t maximumLength, std::string& text, bool utf8)
{
    NettickNameRequest& request = GetNettickState().nameRequest;
    request = NettickNameRequest();
    request.titleKey = titleKey;
    request.minimumLength = minimumLength;
    request.maximumLength = maximumLength;
    request.utf8 = utf8;
    request.text = text;
    // Preset, so that OK has to be stated by ApplyDialogFields.
    request.result = kAskForNameCancelled;
    const bool shown = OpenPluginDialogAt(kHTTPGetNameDialogRsrc, kHTTPGetNameDialogKind, false, -1, -1, true,
                                          kHTTPGetNameTextWidgetID, kNettickPluginID) != 0;
    const int16_t result = shown ? request.result : kAskForNameCancelled;
    if (result == kAskForNameOK) text = request.text;
    return result;
}

// The context is lent for the time of the modal dialog and must live until this returns. The
// former context is put back afterwards, so that no pointer to the caller's record stays in the
// shared state.
void RunREQFragmentEditor(NettickPrefsRecord* context)
{
    NettickState& state = GetNettickState();
    NettickPrefsRecord* previous = state.editorContext;
    state.editorContext = context;
    OpenPluginDialogAt(kHTTPEditREQFragmentDialogRsrc, kHTTPEditREQFragmentDialogKind, false, -1, -1, true,
                       WidgetID(), kNettickPluginID);
    state.editorContext = previous;
}
