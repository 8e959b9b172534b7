/*
 * Runs the dialog that creates or edits a frame's symbol. OpenSymbolDialog stores the target frame
 * in the session, then the controller copies the preferences into the session's working record and
 * fills the widgets from it. While the dialog is open, the observer answers popup and button
 * changes and refreshes whatever depends on them. On OK, validation moves the widgets' values into
 * the working record and places the symbol; only after that does applying copy the working record
 * over the preferences and save them. A cancelled dialog thus leaves the preferences as they were.
 */
#include "matrixcodes/TNDRMainTBDialog.h"

#include <cmath>
#include <optional>
#include <string>

#include "common/foundation/PStringUtils.h"
#include "common/foundation/PluginDialogs.h"
#include "common/foundation/WidgetAccessors.h"
#include "host/base/StringTables.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "host/ui/IWindow.h"
#include "matrixcodes/SymbolDialogText.h"
#include "matrixcodes/SymbolFrameData.h"
#include "matrixcodes/SymbolFramePlacement.h"
#include "matrixcodes/SymbolPrefs.h"
#include "matrixcodes/TNDRSuites.h"
#include "matrixcodes/TNDRTemplateEditor.h"
#include "matrixcodes/TindrelAlerts.h"
#include "matrixcodes/TindrelState.h"

namespace {

// The controller and the observer are separate objects, so the target, the editing flag and the
// working record they share live in the plug-in's state.
TindrelState::SymbolDialogSession& Session() { return GetTindrelState().SymbolDialog(); }

// A popup bound to an option: the item index is the option's value.
struct OptionPopup {
    WidgetID widget;
    int32_t symbology;  // the symbology whose group it belongs to; -1 for the options of every symbology
    int32_t (*get)(const SymbolParamsRecord&);
    void (*set)(SymbolParamsRecord&, int32_t);
};

// Builds one table row. The lambdas capture nothing and so convert to the plain function pointers
// of OptionPopup; the type argument is the field's own type, used for the cast back from the item
// index.
#define TNDR_OPTION(widget, symbology, field, type)                                                   \
    OptionPopup                                                                                         \
    {                                                                                                   \
        widget, symbology, [](const SymbolParamsRecord& p) { return static_cast<int32_t>(p.field); }, \
            [](SymbolParamsRecord& p, int32_t v) { p.field = static_cast<type>(v); }                    \
    }

// ShowOption, ReadOptions and Reset all work from this table, so the item order of each popup must
// match the values of its field. A new popup also needs an entry in kObservedPopups, or changing
// it would not refresh the dialog, and one in kGroupWidgets if it belongs to a symbology.
const OptionPopup kOptionPopups[] = {
    TNDR_OPTION(kTNDRQRModeWidgetID, kSymbologyQRCode, qrEncoding, int32_t),
    TNDR_OPTION(kTNDRQRCorrectionWidgetID, kSymbologyQRCode, qrCorrection, int32_t),
    TNDR_OPTION(kTNDRQRVersionWidgetID, kSymbologyQRCode, qrVersion, uint32_t),
    TNDR_OPTION(kTNDRDMEncodingWidgetID, kSymbologyDataMatrix, dmEncoding, int32_t),
    TNDR_OPTION(kTNDRDMSizeWidgetID, kSymbologyDataMatrix, dmSize, int32_t),
    TNDR_OPTION(kTNDRPDFCompactionWidgetID, kSymbologyPDF417, pdfEncoding, int32_t),
    TNDR_OPTION(kTNDRPDFCorrectionWidgetID, kSymbologyPDF417, pdfCorrection, uint32_t),
    TNDR_OPTION(kTNDRPDFFormWidgetID, kSymbologyPDF417, pdfTruncated, uint32_t),
    TNDR_OPTION(kTNDRPDFRowsWidgetID, kSymbologyPDF417, pdfRows, uint32_t),
    TNDR_OPTION(kTNDRPDFColumnsWidgetID, kSymbologyPDF417, pdfColumns, uint32_t),
    TNDR_OPTION(kTNDRSymbologyWidgetID, -1, symbology, int32_t),
    TNDR_OPTION(kTNDRSizeModeWidgetID, -1, sizeMode, int32_t),
    TNDR_OPTION(kTNDRAlignmentWidgetID, -1, alignment, uint32_t),
    TNDR_OPTION(kTNDRLineEndWidgetID, -1, lineEndMode, int32_t),
};

#undef TNDR_OPTION

// The enabled groups: each symbology's option controls with their labels.
struct GroupWidget {
    WidgetID widget;
    int32_t symbology;
};
// Labels are listed beside their controls so that both are enabled and disabled together. Widgets
// that serve every symbology are not listed and stay as they are.
constexpr GroupWidget kGroupWidgets[] = {
    {kTNDRQRModeLabelWidgetID, kSymbologyQRCode},       {kTNDRQRModeWidgetID, kSymbologyQRCode},
    {kTNDRQRCorrectionLabelWidgetID, kSymbologyQRCode}, {kTNDRQRCorrectionWidgetID, kSymbologyQRCode},
    {kTNDRQRVersionLabelWidgetID, kSymbologyQRCode},    {kTNDRQRVersionWidgetID, kSymbologyQRCode},
    {kTNDRQRGroupLabelWidgetID, kSymbologyQRCode},      {kTNDRDMEncodingLabelWidgetID, kSymbologyDataMatrix},
    {kTNDRDMEncodingWidgetID, kSymbologyDataMatrix},    {kTNDRDMSizeLabelWidgetID, kSymbologyDataMatrix},
    {kTNDRDMSizeWidgetID, kSymbologyDataMatrix},        {kTNDRPDFCompactionLabelWidgetID, kSymbologyPDF417},
    {kTNDRPDFCompactionWidgetID, kSymbologyPDF417},     {kTNDRPDFCorrectionLabelWidgetID, kSymbologyPDF417},
    {kTNDRPDFCorrectionWidgetID, kSymbologyPDF417},     {kTNDRPDFFormLabelWidgetID, kSymbologyPDF417},
    {kTNDRPDFFormWidgetID, kSymbologyPDF417},           {kTNDRPDFRowsLabelWidgetID, kSymbologyPDF417},
    {kTNDRPDFRowsWidgetID, kSymbologyPDF417},           {kTNDRPDFColumnsLabelWidgetID, kSymbologyPDF417},
    {kTNDRPDFColumnsWidgetID, kSymbologyPDF417},
};

// Selects the option's item; a value the popup has no item for selects the first (automatic).
void ShowOption(IPanelControlData* panel, const OptionPopup& option, const SymbolParamsRecord& params)
{
    // For a popup of 10 items, a stored 12 selects item 0, and so does an unsigned value too large
    // for int32_t, which arrives here as negative.
    const int32_t value = option.get(params);
    const int32_t count = CountListItems(panel, option.widget);
    SelectListIndex(panel, option.widget, value >= 0 && value < count ? value : 0);
}

int32_t ReadPopup(IPanelControlData* panel, WidgetID widget)
{
    // No selection reads as 0, so a negative index never reaches an option, some of which are
    // unsigned.
    const int32_t index = GetSelectedListIndex(panel, widget);
    return index < 0 ? 0 : index;
}

// The popups' values into the options (every symbology's).
void ReadOptions(IPanelControlData* panel, SymbolParamsRecord& params)
{
    // The popups of the symbologies not selected are read as well, so their settings survive a
    // change of symbology and are stored with the rest.
    for (const OptionPopup& option : kOptionPopups) option.set(params, ReadPopup(panel, option.widget));
}

// The point size of the frame's text at its start, as 16.16; none when it cannot be read.
std::optional<int32_t> FrameTextPointSize(const UIDRef& frame)
{
    double size = 0;
    if (GetTextPointSize(GetFrameStory(frame), 0, &size) != 0) return std::nullopt;
    // A size of 10.5 points becomes 10.5 x 65536 = 688,128.
    return static_cast<int32_t>(std::lround(size * kFixedOne));
}

void ShowPointSize(IPanelControlData* panel, int32_t sizeMode, int32_t pointSize)
{
    // The frame's text size is read anew on each call, from the session's target, which must
    // therefore be set before the dialog's fields are filled.
    SetWidgetFixedValue(panel, kTNDRPointSizeWidgetID,
                        SymbolDialogPointSize(sizeMode, pointSize, FrameTextPointSize(Session().target)));
}

// Enabling, the point-size field's visibility and the information text, after every change.
void UpdateDialog(IPanelControlData* panel)
{
    // This is a decoded copy: the popups' current values overlay it for display only, and the
    // working record does not change until OK. The point size in it is thus the working one, not
    // what is typed in the field.
    SymbolParamsRecord shown = Session().working.GetSymbolParams();
    ReadOptions(panel, shown);
    // The symbology compared here is the popup's current one, which ReadOptions has just put into
    // the copy.
    for (const GroupWidget& g : kGroupWidgets) EnableWidget(panel, g.widget, g.symbology == shown.symbology ? 1 : 0);
    const int16_t explicitSize = shown.sizeMode == kSizeExplicit ? 1 : 0;
    ShowWidget(panel, kTNDRPointSizeLabelWidgetID, explicitSize);
    ShowWidget(panel, kTNDRPointSizeWidgetID, explicitSize);
    SetWidgetTextTranslatable(panel, kTNDRInfoTextWidgetID, SymbolInfoText(shown), false);
}

PMString DataText(IPanelControlData* panel)
{
    PMString text;
    GetWidgetText(panel, kTNDRDataTextWidgetID, text);
    return text;
}

// The dialog's frame, while its document is the front document and the frame is still there.
bool TargetStillThere()
{
    // An item's UID has meaning only within its own database, so the databases are compared before
    // the UID is looked up. Another document in front counts as the target being gone.
    const UIDRef& target = Session().target;
    IDocument* front = LayoutUtils::GetFrontDocument();
    IDataBase* db = front ? GetDataBase(front) : nullptr;
    return db && target.GetDataBase() == db && db->IsValidUID(target.GetUID());
}

bool IsTextFrame(const UIDRef& item)
{
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    return frame && frame->IsTextFrame();
}

const char* TitleKey() { return Session().editing ? kTNDRMainDialogEditTitleKey : kTNDRMainDialogCreateTitleKey; }

class TNDRMainTBDialogController : public CDialogController {
public:
    explicit TNDRMainTBDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        TindrelState::SymbolDialogSession& session = Session();
        // Everything is edited in this copy of the preferences; the session's own record is
        // replaced only in ApplyDialogFields.
        session.working = GetTindrelState().Prefs();
        SymbolParamsRecord options;
        // An answer of 0 means the frame already carries a symbol. Its options then replace those
        // in the working copy, while the dialog's position and size still come from the
        // preferences. Otherwise the options last saved are the starting point.
        session.editing = ReadSymbolParams(session.target, &options, nullptr) == 0;
        if (session.editing)
            session.working.SetSymbolParams(options);
        else
            options = session.working.GetSymbolParams();

        IPanelControlData* panel = GetPanel();
        for (const OptionPopup& option : kOptionPopups) ShowOption(panel, option, options);
        SelectListIndex(panel, kTNDRTemplateWidgetID, 0);
        ShowPointSize(panel, options.sizeMode, options.pointSize);
        PMString data;
        UTF8StringToPMString(std::string(SymbolTextField(options.data)), data);
        SetWidgetTextTranslatable(panel, kTNDRDataTextWidgetID, data, false);

        InterfacePtr<IWindow> window(this, IID_IWINDOW);
        if (window) window->SetTitle(TranslateKey(TitleKey()));

        // The main panel keeps its top-left corner and takes the stored bottom-right corner.
        PMRect frame;
        GetWidgetFrame(panel, kTNDRMainPanelWidgetID, frame);
        // The stored numbers are 16.16, so 32,440,320 gives a right edge of 495.0.
        frame.right = session.working.dialogRight.Get() / double(kFixedOne);
        frame.bottom = session.working.dialogBottom.Get() / double(kFixedOne);
        SetWidgetFrame(panel, kTNDRMainPanelWidgetID, frame);

        // This comes last because it reads the popups back to decide on enabling, visibility and
        // the information text.
        UpdateDialog(panel);
    }

    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        // An earlier OK may have been refused, so the flag is cleared first; it becomes true only
        // when this attempt places the symbol.
        fPlaced = false;
        // With the document or the frame gone, OK closes the dialog and does nothing.
        if (!TargetStillThere()) return WidgetID();
        IPanelControlData* panel = GetPanel();
        const std::string data = DataText(panel).GetUTF8String();
        if (data.empty()) return Refuse(kTNDRErrorEmptyDataFieldKey);
        // The limit counts UTF-8 bytes, not characters: an accented letter such as é takes two.
        if (data.size() > kTNDRMaxDataBytes) return Refuse(kTNDRErrorDataFieldTooLongKey);

        TindrelState::SymbolDialogSession& session = Session();
        SymbolParamsRecord options = session.working.GetSymbolParams();
        ReadOptions(panel, options);
        // In the other size modes the field is hidden, so its content is ignored and the working
        // record keeps its point size.
        if (options.sizeMode == kSizeExplicit) options.pointSize = GetWidgetFixedValue(panel, kTNDRPointSizeWidgetID);
        SetSymbolTextField(options.data, data);
        session.working.SetSymbolParams(options);

        if (!IsTextFrame(session.target)) return kTNDRDataTextWidgetID;
        // Starting at -1 means that a check which leaves the value unset is treated as a missing
        // font.
        int16_t fontState = -1;
        CheckSymbolFont(GetUIDRef(LayoutUtils::GetFrontDocument()), &fontState, nullptr);
        if (fontState == -1) {
            ShowAlertByKey(kTNDRErrorMissingFontKey, kTNDRErrorAlert);
            return kTNDRDataTextWidgetID;
        }
        const SymbolParamsRecord copy = options;
        // Any answer but 0 keeps the dialog open with the data field selected, so the user can
        // change the input and press OK again.
        if (EncodeAndPlace2DSymbol(data, &copy, session.target, true, true, true, nullptr, TitleKey()) != 0) {
            SelectDialogWidget(kTNDRDataTextWidgetID);
            return kTNDRDataTextWidgetID;
        }
        fPlaced = true;
        return WidgetID();
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        // Validation also lets the dialog close when the target is gone. In that case no symbol
        // was placed, and the preferences must not take over the working record.
        if (!fPlaced || !TargetStillThere()) return;
        TindrelState::SymbolDialogSession& session = Session();
        PMRect frame;
        GetWidgetFrame(GetPanel(), kTNDRMainPanelWidgetID, frame);
        // The panel's bottom-right corner goes back to 16.16, the reverse of the division in
        // InitializeDialogFields, so a resized dialog opens at the same size next time.
        session.working.dialogRight.Set(static_cast<int32_t>(std::lround(frame.right * kFixedOne)));
        session.working.dialogBottom.Set(static_cast<int32_t>(std::lround(frame.bottom * kFixedOne)));
        SaveDialogPosition();
        // The whole working record replaces the session's, so the options just placed become the
        // starting point for the next new symbol. It must happen before SavePrefsFile, which
        // writes the session's record.
        GetTindrelState().Prefs() = session.working;
        SavePrefsFile();
    }

private:
    WidgetID Refuse(const char* key)
    {
        ShowAlertByKey(key, kTNDRErrorAlert);
        SelectDialogWidget(kTNDRDataTextWidgetID);
        return kTNDRDataTextWidgetID;
    }

    // The dialog window's position into the working preferences.
    void SaveDialogPosition()
    {
        InterfacePtr<IWindow> window(this, IID_IWINDOW);
        // Without a window the working record keeps the position it was loaded with.
        if (!window) return;
        const PMPoint where = window->GetPosition();
        Session().working.dialogLeft.Set(static_cast<int32_t>(std::lround(where.x)));
        Session().working.dialogTop.Set(static_cast<int32_t>(std::lround(where.y)));
    }

    // Carries the result of ValidateDialogFields over to ApplyDialogFields.
    bool fPlaced = false;
};
CREATE_PMINTERFACE(TNDRMainTBDialogController, kTNDRMainTBDialogControllerImpl.Get())

// The popups and buttons the observer listens to.
constexpr WidgetID kObservedPopups[] = {
    kTNDRSymbologyWidgetID,   kTNDRSizeModeWidgetID,      kTNDRQRModeWidgetID,       kTNDRQRCorrectionWidgetID,
    kTNDRQRVersionWidgetID,   kTNDRDMEncodingWidgetID,    kTNDRDMSizeWidgetID,       kTNDRPDFCompactionWidgetID,
    kTNDRPDFCorrectionWidgetID, kTNDRPDFFormWidgetID,     kTNDRPDFRowsWidgetID,      kTNDRPDFColumnsWidgetID,
    kTNDRTemplateWidgetID,    kTNDRAlignmentWidgetID,     kTNDRLineEndWidgetID,
};
constexpr WidgetID kObservedButtons[] = {kTNDRResetButtonWidgetID, kTNDRTemplateEditorButtonWidgetID};

class TNDRMainTBDialogObserver : public CDialogObserver {
public:
    explicit TNDRMainTBDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        for (const WidgetID widget : kObservedPopups) AttachToWidget(widget, IID_ISTRINGLISTCONTROLDATA);
        for (const WidgetID widget : kObservedButtons) AttachToWidget(widget, IID_IBOOLEANCONTROLDATA);
    }
    // Detaching walks the same two lists with the same interfaces as AutoAttach, so each
    // attachment made there is undone here.
    void AutoDetach() override
    {
        CDialogObserver::AutoDetach();
        for (const WidgetID widget : kObservedPopups) DetachFromWidget(widget, IID_ISTRINGLISTCONTROLDATA);
        for (const WidgetID widget : kObservedButtons) DetachFromWidget(widget, IID_IBOOLEANCONTROLDATA);
    }
    void Update(ClassID theChange, ISubject* theSubject, InterfaceID protocol, void* changedBy) override
    {
        CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
        const WidgetID widget = WidgetOf(theSubject);
        IPanelControlData* panel = GetPanel();
        if (theChange == kPopupChangeStateMessage) {
            PopupChanged(panel, widget);
        } else if (theChange == kTrueStateMessage && widget == kTNDRResetButtonWidgetID) {
            Reset(panel);
        } else if (theChange == kTrueStateMessage && widget == kTNDRTemplateEditorButtonWidgetID) {
            const PMString data = DataText(panel);
            RunTemplateEditor(&data);
        } else {
            // Other changes, typing in the data field among them, leave the dialog without a
            // refresh.
            return;
        }
        UpdateDialog(panel);
    }

private:
    static void PopupChanged(IPanelControlData* panel, WidgetID widget)
    {
        if (widget == kTNDRSizeModeWidgetID) {
            // The mode comes from the popup but the size from the working record, so a number
            // typed into the field and not yet confirmed is replaced when the mode changes.
            ShowPointSize(panel, ReadPopup(panel, kTNDRSizeModeWidgetID), Session().working.GetSymbolParams().pointSize);
        } else if (widget == kTNDRPDFRowsWidgetID || widget == kTNDRPDFColumnsWidgetID) {
            SymbolParamsRecord options = Session().working.GetSymbolParams();
            ReadOptions(panel, options);
            // The flag tells which of the two popups the user has just changed. Both are selected
            // again afterwards, since the adjusted options may differ from either.
            KeepOnePDF417DimensionFixed(options, widget == kTNDRPDFRowsWidgetID);
            SelectListIndex(panel, kTNDRPDFRowsWidgetID, static_cast<int32_t>(options.pdfRows));
            SelectListIndex(panel, kTNDRPDFColumnsWidgetID, static_cast<int32_t>(options.pdfColumns));
        } else if (widget == kTNDRTemplateWidgetID) {
            const int32_t item = ReadPopup(panel, kTNDRTemplateWidgetID);
            // Item 0 is the popup's resting position and stands for no template, so it must not
            // touch the data text. The popup returns there after each choice below; should that
            // selection arrive as a change of its own, it ends here.
            if (item <= 0) return;
            const char* key = SymbolTemplateKey(item);
            SetWidgetTextTranslatable(panel, kTNDRDataTextWidgetID, key ? TranslateKey(key) : PMString(), false);
            SelectListIndex(panel, kTNDRTemplateWidgetID, 0);
        }
    }

    // The factory options: the size mode, alignment and line-end popups take them, the point-size field shows 0,
    // and the options of the symbology now selected are set from them; the symbology and the data stay.
    static void Reset(IPanelControlData* panel)
    {
        SymbolParamsRecord defaults;
        SetDefaultSymbolParams(defaults);
        const int32_t symbology = ReadPopup(panel, kTNDRSymbologyWidgetID);
        // ReadPopup never answers a negative number, so the rows marked -1 cannot match by
        // symbology. Of those, only the three named here are reset, which is what leaves the
        // symbology popup alone.
        for (const OptionPopup& option : kOptionPopups) {
            const bool common = option.widget == kTNDRSizeModeWidgetID || option.widget == kTNDRAlignmentWidgetID ||
                                option.widget == kTNDRLineEndWidgetID;
            if (common || option.symbology == symbology) ShowOption(panel, option, defaults);
        }
        SetWidgetFixedValue(panel, kTNDRPointSizeWidgetID, 0);
        // The working point size is reset too, because PopupChanged takes the size from there when
        // the size mode is next changed. The other options need no such step, as OK reads them
        // from the popups.
        SymbolParamsRecord working = Session().working.GetSymbolParams();
        working.pointSize = defaults.pointSize;
        Session().working.SetSymbolParams(working);
    }
};
CREATE_PMINTERFACE(TNDRMainTBDialogObserver, kTNDRMainTBDialogObserverImpl.Get())

}  // namespace

// A valid frame is used as given; an invalid one is replaced by the selected frame. If neither
// yields a text frame, the answer is 0 and no dialog opens.
int16_t OpenSymbolDialog(const UIDRef& frame)
{
    UIDRef target = frame;
    if (!target.IsValid()) GetSelectedSymbolFrame(target);
    if (!target.IsValid() || !IsTextFrame(target)) return 0;
    // The target must be in the session before the dialog opens, since InitializeDialogFields
    // reads the frame's symbol from it.
    Session().target = target;
    const SymbolPrefsRecord& prefs = GetTindrelState().Prefs();
    return OpenPluginDialogAt(kTNDRMainDialogRsrc, kPluginDialogModal, false, prefs.dialogLeft.Get(),
                              prefs.dialogTop.Get(), true, WidgetID(), kTindrelPluginID);
}
