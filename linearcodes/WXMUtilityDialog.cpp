/*
 * Drives a dialog that describes a chosen bar code type and encodes a sample text with it. On
 * opening, the controller selects the stored type item; later choices reach the observer, and both
 * call ShowUtilityType to refresh the description and the options. OK runs EncodeUtilitySample
 * from the validation step, which puts the encoded text into the result widget while the dialog
 * stays open. The type item and the sample live in the session's preferences record, which is
 * changed directly, with no working copy that cancel could discard.
 */
#include "linearcodes/WXMUtilityDialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/base/StringTables.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "linearcodes/LinearCodeModule.h"
#include "linearcodes/LinearCodePrefs.h"
#include "linearcodes/WXMPrefsDialog.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/PluginDialogs.h"
#include "common/foundation/SystemServices.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

// The texts of one type's description: each name completes the key prefix "0x122100kWXMUtilityDialog".
struct TypeDescription {
    // These hold endings of string-table keys, not display text; AppendTypeText adds the prefix
    // and translates.
    const char* usage;
    const char* data;
    const char* sample;
    const char* notes;
};

// By type; the numbers 17 to 19 belong to no type and have no description.
const TypeDescription* DescriptionOf(LinearCodeKind type)
{
    // Static storage keeps the returned pointer valid after the call, and callers do not own it.
    // Legacy and current kinds of one symbology share an entry, so an edit here shows for both.
    static constexpr TypeDescription kPostnet{"PostnetUsageKey", "NumericOnlyDataKey", "PostnetSampleKey",
                                              "PostnetNotesKey"};
    static constexpr TypeDescription kUSPSIM{"USPSIMUsageKey", "USPSIMDataKey", "USPSIMSampleKey", "USPSIMNotesKey"};
    static constexpr TypeDescription kCodabar{"CodabarUsageKey", "CodabarDataKey", "CodabarSampleKey",
                                              "CodabarNotesKey"};
    static constexpr TypeDescription kCode128A{"GeneralPurposeUsageKey", "AlphaNoLowerDataKey", "ABC123SampleKey",
                                               "Code128ANotesKey"};
    static constexpr TypeDescription kCode128B{"GeneralPurposeUsageKey", "Code128BDataStringKey",
                                               "ABCabc123SampleKey", "Code128BNotesKey"};
    static constexpr TypeDescription kCode128C{"GeneralPurposeUsageKey", "NumericOnlyDataKey", "ZeroThruNineSampleKey",
                                               "Code128CNotesKey"};
    static constexpr TypeDescription kCode39{"GeneralPurposeUsageKey", "Code39DataKey", "ABC123SampleKey",
                                             "Code39NotesKey"};
    static constexpr TypeDescription kCode39ASCII{"GeneralPurposeUsageKey", "Code39ASCIIDataKey", "ABCabc123SampleKey",
                                                  "Code29ASCIINotesKey"};
    static constexpr TypeDescription kEAN8{"EAN8UsageKey", "EAN8DataKey", "SevenDigitSampleKey", "EAN8NotesKey"};
    static constexpr TypeDescription kEAN13{"EAN13UsageKey", "EAN13DataKey", "TwelveDigitSampleKey", "EAN13NotesKey"};
    static constexpr TypeDescription kI2of5{"GeneralPurposeUsageKey", "NumericOnlyDataKey", "TwelveDigitSampleKey",
                                            "I2OF5NotesKey"};
    static constexpr TypeDescription kI2of5Text{"GeneralPurposeUsageKey", "NumericOnlyDataKey",
                                                "TwelveDigitSampleKey", "I2OF5TEXTNotesKey"};
    static constexpr TypeDescription kJAN13{"JAN13UsageKey", "JAN13DataKey", "TwelveDigitSampleKey", "JAN13NotesKey"};
    static constexpr TypeDescription kMSI{"MSIPlesseyUsageKey", "NumericOnlyDataKey", "MSIPlesseySampleKey",
                                          "MSIPlesseyNotesKey"};
    static constexpr TypeDescription kUPCA{"UPCAUsageKey", "UPCADataKey", "ElevenDigitSampleKey", "UPCANotesKey"};
    static constexpr TypeDescription kUPCE{"UPCEUsageKey", "UPCEDataKey", "ElevenDigitSampleKey", "UPCENotesKey"};
    switch (type) {
    case LinearCodeKind::kPostnetLegacy:
    case LinearCodeKind::kPostnet: return &kPostnet;
    case LinearCodeKind::kUSPSIntelligentMail: return &kUSPSIM;
    case LinearCodeKind::kCodabarLegacy:
    case LinearCodeKind::kCodabar: return &kCodabar;
    case LinearCodeKind::kCode128ALegacy: return &kCode128A;
    // The single current Code 128 kind is described with the texts of subset B.
    case LinearCodeKind::kCode128BLegacy:
    case LinearCodeKind::kCode128: return &kCode128B;
    case LinearCodeKind::kCode128CLegacy: return &kCode128C;
    case LinearCodeKind::kCode39Legacy:
    case LinearCodeKind::kCode39: return &kCode39;
    case LinearCodeKind::kCode39ASCIILegacy: return &kCode39ASCII;
    case LinearCodeKind::kEAN8: return &kEAN8;
    case LinearCodeKind::kEAN13Legacy:
    case LinearCodeKind::kEAN13: return &kEAN13;
    case LinearCodeKind::kI2of5Legacy:
    case LinearCodeKind::kI2of5: return &kI2of5;
    case LinearCodeKind::kI2of5TextLegacy:
    case LinearCodeKind::kI2of5Text: return &kI2of5Text;
    case LinearCodeKind::kJAN13Legacy:
    case LinearCodeKind::kJAN13: return &kJAN13;
    case LinearCodeKind::kMSILegacy:
    case LinearCodeKind::kMSI: return &kMSI;
    case LinearCodeKind::kUPCALegacy:
    case LinearCodeKind::kUPCA: return &kUPCA;
    case LinearCodeKind::kUPCELegacy:
    case LinearCodeKind::kUPCE: return &kUPCE;
    default: return nullptr;
    }
}

void AppendTranslated(PMString& text, const char* key)
{
    text.Append(TranslateKey(key));
}

void AppendTypeText(PMString& text, const char* name)
{
    // "PostnetUsageKey", for example, becomes "0x122100kWXMUtilityDialogPostnetUsageKey". An
    // ending that does not match the string table exactly will not find its text.
    const std::string key = std::string("0x122100kWXMUtilityDialog") + name;
    AppendTranslated(text, key.c_str());
}

// The ratio of the ratio popup's item: 2.5 for the second, 3.0 for the third, else 2.0.
double RatioOfItem(int32_t item)
{
    // The positions must match the items of the ratio popup. A negative index, meaning no
    // selection, also ends at 2.0.
    if (item == 1) return 2.5;
    if (item == 2) return 3.0;
    return 2.0;
}

// The stored item of the type popup, held to the popup's items: a file may hold any number there.
int32_t StoredTypeItem(IPanelControlData* panel)
{
    const int32_t stored = GetLinearCodePrefsRecord().utilityTypeIndex.Get();
    // The popup's items must be in place before this runs. With 30 items, a stored 40 or -1 gives
    // 0, while 29 is kept.
    const int32_t count = CountListItems(panel, kWXMUtilityTypePopupWidgetID);
    return stored >= 0 && stored < count ? stored : 0;
}

// The type of the popup's item and the two updates that follow a choice of type.
void ShowUtilityType(IPanelControlData* panel, int32_t itemIndex)
{
    const LinearCodeKind type = UtilityTypeOfItem(panel, itemIndex);
    ShowUtilityTypeDescription(panel, type);
    ShowUtilityTypeOptions(panel, type);
}

class WXMUtilityDialogController : public CDialogController {
public:
    explicit WXMUtilityDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        const int32_t item = StoredTypeItem(panel);
        SelectListIndex(panel, kWXMUtilityTypePopupWidgetID, item);
        // Description and options are set directly here, so the opening state does not depend on
        // the selection above sending a change message.
        ShowUtilityType(panel, item);
    }

    // OK encodes the sample; naming the OK button keeps the dialog open, so that only cancel closes it.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        // Encoding happens here rather than in ApplyDialogFields because the widget returned below
        // stops the dialog from going on to apply.
        EncodeUtilitySample(panel, GetSelectedListIndex(panel, kWXMUtilityTypePopupWidgetID));
        return kOKButtonWidgetID;
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override {}
};
CREATE_PMINTERFACE(WXMUtilityDialogController, kWXMUtilityDialogControllerImpl.Get())

// Follows the type popup and the two buttons while the dialog is open.
class WXMUtilityDialogObserver : public CDialogObserver {
public:
    explicit WXMUtilityDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(kWXMUtilityInfoButtonWidgetID, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kWXMUtilityPrefsButtonWidgetID, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kWXMUtilityTypePopupWidgetID, IID_ISTRINGLISTCONTROLDATA);
    }
    // Mirrors AutoAttach: the same widgets with the same interfaces, so that no attachment
    // outlives the dialog.
    void AutoDetach() override
    {
        CDialogObserver::AutoDetach();
        DetachFromWidget(kWXMUtilityInfoButtonWidgetID, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kWXMUtilityPrefsButtonWidgetID, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kWXMUtilityTypePopupWidgetID, IID_ISTRINGLISTCONTROLDATA);
    }
    void Update(ClassID theChange, ISubject* theSubject, InterfaceID protocol, void* changedBy) override
    {
        CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
        const WidgetID widget = WidgetOf(theSubject);
        IPanelControlData* panel = GetPanel();
        // Widget and message are tested together, since the popup and the buttons report their
        // changes with different messages.
        if (widget == kWXMUtilityTypePopupWidgetID && theChange == kPopupChangeStateMessage) {
            const int32_t item = GetSelectedListIndex(panel, kWXMUtilityTypePopupWidgetID);
            // The choice takes effect in the session's record at once, without OK. If nothing is
            // selected, -1 is stored, and StoredTypeItem turns it into item 0 at the next opening.
            GetLinearCodePrefsRecord().utilityTypeIndex.Set(static_cast<int16_t>(item));
            ShowUtilityType(panel, item);
        } else if (widget == kWXMUtilityPrefsButtonWidgetID && theChange == kTrueStateMessage) {
            // The preferences dialog copies the whole session record when it opens, so the type
            // item and the sample held there pass through its copy and come back unchanged on OK.
            OpenPluginDialog(kWXMPrefsDialogRsrc, kWXMPrefsDialogKind, false, kWexmoorPluginID);
        }
        // The other button has no action of its own.
    }
};
CREATE_PMINTERFACE(WXMUtilityDialogObserver, kWXMUtilityDialogObserverImpl.Get())

}  // namespace

PMString BuildUtilityTypeDescription(LinearCodeKind type)
{
    PMString text;
    // The text is put together from pieces that are already translated, so the whole must not be
    // looked up as a key again.
    text.SetTranslatable(false);
    // The numbers between the legacy and the current types name no type and get no description at all.
    const auto number = static_cast<int16_t>(type);
    if (number > static_cast<int16_t>(LinearCodeKind::kUPCELegacy) &&
        number < static_cast<int16_t>(LinearCodeKind::kCodabar))
        return text;
    // Null for a type without an entry. The four labels then still appear, with nothing after
    // them, unlike the number gap above, which gives an empty text.
    const TypeDescription* own = DescriptionOf(type);
    // The pieces are joined with nothing between them, so spacing and line breaks have to come
    // from the translated strings.
    AppendTranslated(text, "0x122100kWXMUtilityDialogUsageLabelKey");
    if (own) AppendTypeText(text, own->usage);
    AppendTranslated(text, "0x122100kWXMUtilityDialogDataLabelKey");
    if (own) AppendTypeText(text, own->data);
    AppendTranslated(text, "0x122100kWXMUtilityDialogSampleLabelKey");
    if (own) AppendTypeText(text, own->sample);
    AppendTranslated(text, "0x122100kWXMUtilityDialogNotesLabelKey");
    if (own) AppendTypeText(text, own->notes);
    return text;
}

void ShowUtilityTypeDescription(IPanelControlData* panel, LinearCodeKind type)
{
    SetWidgetTextTranslatable(panel, kWXMUtilityDescriptionWidgetID, BuildUtilityTypeDescription(type), false);
}

void ShowUtilityTypeOptions(IPanelControlData* panel, LinearCodeKind type)
{
    // These zeros are what a type without a table entry gets: the check box cleared, and both
    // options disabled.
    int16_t checkEnabled = 0;
    int16_t checkDefault = 0;
    int16_t ratioEnabled = 0;
    const LinearCodeTypeTable& table = GetLinearCodeTypeTable();
    // For kNone the search is skipped altogether, so no table entry can lend it options. Otherwise
    // the first entry of the type decides.
    for (int i = 0; type != LinearCodeKind::kNone && i < kLinearCodeTypeCount; ++i) {
        const LinearCodeType& entry = table.Entry(i);
        if (entry.type != type) continue;
        checkEnabled = entry.checkOptionEnabled;
        checkDefault = entry.checkOptionDefault;
        ratioEnabled = entry.ratioOptionEnabled;
        break;
    }
    EnableWidget(panel, kWXMUtilityCheckOptionWidgetID, checkEnabled ? 1 : 0);
    // The box is set even when it is disabled, because EncodeUtilitySample reads its state without
    // asking whether it is enabled. For a type whose check option is fixed, this default is
    // therefore the value the encoder receives.
    SetCheckBoxState(panel, kWXMUtilityCheckOptionWidgetID, checkDefault ? kCheckBoxOn : kCheckBoxOff);
    // Each choice of type drops the earlier ratio and returns to the first item, which RatioOfItem
    // reads as 2.0. A type with the popup disabled is encoded with that value.
    SelectListIndex(panel, kWXMUtilityRatioPopupWidgetID, 0);
    EnableWidget(panel, kWXMUtilityRatioLabelWidgetID, ratioEnabled ? 1 : 0);
    EnableWidget(panel, kWXMUtilityRatioPopupWidgetID, ratioEnabled ? 1 : 0);
}

// The item's text is matched to a type name and the name to a type, so the popup need not follow
// the order of the type table. The stored choice, however, is a position, and reordering the popup
// would make it point to another type.
LinearCodeKind UtilityTypeOfItem(IPanelControlData* panel, int32_t itemIndex)
{
    uint8_t typeName[kTypeNameFieldSize];
    UtilityTypeNameOfItem(panel, itemIndex, typeName);
    return FindLinearCodeType(typeName);
}

// The typeName buffer is written even when nothing matches; both callers provide
// kTypeNameFieldSize bytes for it.
void UtilityTypeNameOfItem(IPanelControlData* panel, int32_t itemIndex, uint8_t* typeName)
{
    PMString text;
    int32_t index = itemIndex;
    // An item index of -1 would stand for the selected item; the caller names the item itself.
    if (index >= 0) GetListItemText(panel, kWXMUtilityTypePopupWidgetID, text, index);
    FindLinearCodeTypeByText(text, typeName);  // no match: an empty name
}

// Takes the sample through three forms: widget text, length-prefixed string in the session's
// record, and bare bytes in a heap block for the encoder. The result comes back in that block and
// is shown in the dialog.
void EncodeUtilitySample(IPanelControlData* panel, int32_t itemIndex)
{
    LinearCodePrefsRecord& record = GetLinearCodePrefsRecord();
    PMString sample;
    GetWidgetText(panel, kWXMUtilitySampleWidgetID, sample);
    // Clears what a longer earlier sample would leave behind: after "12345", a new "12" is
    // followed by zeros and not by "345".
    std::memset(record.sampleText, 0, sizeof record.sampleText);
    // Text beyond kPStringMaxLength is cut off, since the length has to fit in one byte. The
    // sample string is moved from and must not be read after this line.
    PMStringToPStringMax(std::move(sample), record.sampleText, kPStringMaxLength);

    // Taken from the stored string, so that it counts the bytes left after the cut.
    const int32_t count = record.sampleText[0];
    Ptr data = MemNewPtr(static_cast<uint32_t>(count));
    if (!data) {
        Beep();
        // The record already holds the new sample at this point, while the result widget still
        // shows the previous encoding.
        return;
    }
    // Skips the length byte, as the encoder gets the length separately.
    MoveBytes(record.sampleText + 1, data, count);
    int32_t length = count;

    const uint16_t checkOption = GetCheckBoxState(panel, kWXMUtilityCheckOptionWidgetID) == kCheckBoxOn ? 1 : 0;
    const double ratio = RatioOfItem(GetSelectedListIndex(panel, kWXMUtilityRatioPopupWidgetID));
    uint8_t typeName[kTypeNameFieldSize];
    UtilityTypeNameOfItem(panel, itemIndex, typeName);

    PMString hint;
    PMString dataText;
    // Block and length are passed by address because the encoder may replace both, so neither the
    // old pointer nor count may be relied on afterwards. The return value is not consulted; the
    // dialog shows whatever text the block then holds.
    EncodeLinearSymbol(&data, typeName, &length, 0, nullptr, checkOption, ratio, 1, &hint, &dataText);

    // The encoder's final block holds the text; the length never runs past it.
    std::string encoded;
    // With no block or a length of zero the string stays empty, which clears an earlier result
    // from the dialog.
    if (data && length > 0) encoded.assign(data, static_cast<size_t>(std::min(length, MemGetPtrSize(data))));
    // The block belongs to this function again after the call. Its bytes are already copied into
    // the string, so it can go before the result is shown.
    MemDisposePtr(data);
    PMString result;
    result.SetPlatformString(encoded);
    SetWidgetTextTranslatable(panel, kWXMUtilityResultWidgetID, result, false);
    // When the encoder reports the data text it used, that text replaces the sample in the dialog.
    // The record keeps the sample as it was entered.
    if (!dataText.IsEmpty()) SetWidgetTextTranslatable(panel, kWXMUtilitySampleWidgetID, dataText, false);
}
