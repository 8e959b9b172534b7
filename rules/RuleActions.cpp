/*
 * Carries out the actions of a matched rule and reports the failures. PerformRuleActions walks the
 * action list: PrepareActionText fills the action's slot with its text, CarryOut picks the work by
 * code and mode, the status is written back into the action, and ReportActionError decides whether
 * to go on. Data actions replace the sender's block through InstallData or AdoptData, so a later
 * action works on what an earlier one left. Frame and layer actions use the document side held in
 * the shared CorvaleState. The text run entry points at the end skip that loop but share
 * ReportActionError.
 */
#include "rules/RuleActions.h"

#include <algorithm>
#include <cstring>

#include "common/foundation/CaretPlaceholders.h"
#include "host/base/CAlert.h"
#include "host/base/FileUtils.h"
#include "host/base/StringTables.h"
#include "rules/CorvaleState.h"
#include "rules/RuleDocumentSide.h"
#include "rules/RuleNames.h"
#include "rules/RulesOutgoingRequests.h"
#include "rules/RulesStatus.h"
#include "rules/RulesUtilities.h"

namespace {

constexpr const char* kLaunchingScriptErrorKey = "0xE6300kORVSRulesErrorLaunchingExternalScript";
constexpr const char* kFileNotFoundKey = "0xE6300kORVSRulesErrorFileNotFound";
constexpr const char* kUndefinedItemErrorKey = "0xE6300kORVSRulesActionRefersToUndefinedItemErrorKey";
constexpr const char* kURLServiceMissingKey = "0xE6300kORVSRulesErrorURLServiceNotInstalled";
constexpr const char* kURLRefusedKey = "0xE6300kORVSRulesErrorURLNotFetched";
constexpr std::string_view kNoParentName = "[None]";

// The modes in which each code runs, one bit per mode.
constexpr uint8_t kMode0 = 1, kMode1 = 2, kMode2 = 4, kMode3 = 8;
constexpr uint8_t kAllModes = kMode0 | kMode1 | kMode2 | kMode3;

// A new action needs an entry here as well as a case in CarryOut. The answer is a sum of mode
// bits: codes 25 to 28 give 1 + 8 = 9. An answer of 0 makes CarryOut report kRuleActionUnknown.
uint8_t ModesOf(int16_t code)
{
    switch (code) {
    case 1: case 6: case 7: case 8: case 9: case 22: case 31: return kAllModes;
    case 25: case 26: case 27: case 28: return kMode0 | kMode3;
    case 2: case 4: case 5: case 10: case 11: case 13: case 14: case 15: case 16: case 17: case 18: case 20:
    case 21: case 23: case 24: case 29: case 30: case 32: case 33:
        return kMode0;
    default: return 0;
    }
}

// The mode's number is the position of its bit. For code 25 the bits are 9: mode 3 tests 9 & 8 and
// runs, mode 1 tests 9 & 2 and does not.
bool RunsInMode(int16_t code, RuleEvaluationMode mode)
{
    const auto bit = static_cast<int16_t>(mode);
    return bit >= 0 && bit <= 3 && (ModesOf(code) & (1 << bit)) != 0;
}

std::string ConvertTextToUTF8(std::string_view platformText)
{
    PMString text;
    text.SetPlatformString(platformText);
    return text.GetUTF8String();
}

RuleDocumentSide* Side() { return GetCorvaleState().documentSide; }

// Puts a new block of the bytes in place of the sender's data.
int16_t InstallData(RuleData& data, std::string_view a, std::string_view b = {})
{
    if (!data.Present()) return kRuleActionFailed;
    const size_t size = a.size() + b.size();
    Ptr block = MemNewPtr(static_cast<uint32_t>(size));
    if (!block) return kRuleActionFailed;
    if (!a.empty()) std::memcpy(block, a.data(), a.size());
    if (!b.empty()) std::memcpy(block + a.size(), b.data(), b.size());
    // The old block goes last, because a or b may point into it: PrependDataText and
    // AppendDataText pass CurrentData here. Releasing it before the copies would read freed
    // memory.
    if (*data.data) MemDisposePtr(*data.data);
    *data.data = block;
    *data.length = static_cast<int32_t>(size);
    return 0;
}

// A view into the sender's own block, valid until that block is replaced. The length is cut to the
// block's real size: 500 stated for a block of 120 bytes gives 120.
std::string_view CurrentData(const RuleData& data)
{
    if (!data.Present() || !*data.data || *data.length <= 0) return {};
    const int32_t length = std::min(*data.length, MemGetPtrSize(*data.data));
    return std::string_view(*data.data, static_cast<size_t>(std::max(length, 0)));
}

// A block that another plug-in made takes the place of the sender's data as it is.
void AdoptData(RuleData& data, Ptr block, int32_t length)
{
    // The sender owns the block from here on, so the caller must not release it. Callers test
    // Present first, since both pointers are used unconditionally. A null block leaves no data and
    // length 0.
    if (*data.data) MemDisposePtr(*data.data);
    *data.data = block;
    *data.length = block ? std::clamp(length, 0, MemGetPtrSize(block)) : 0;
}

// The sender's data is replaced only after the request has succeeded. Whatever the request's
// failure code, the answer is kRuleActionLinkNotFound, for which ReportActionError has a message.
int16_t GetDataFromLink(RuleData& data, std::string_view linkName, const RuleEvaluationContext& context)
{
    if (!data.Present()) return kRuleActionFailed;
    Ptr block = nullptr;
    int32_t length = 0;
    if (RequestLinkData(linkName, context.recordNumber, context.item, RuleItemRef(), context.text2, context.text3,
                        &block, &length) != 0)
        return kRuleActionLinkNotFound;
    AdoptData(data, block, length);
    return 0;
}

// Accepts a name that is one path part. With "../x" FindRuleScriptFile would look outside its
// folders.
bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

int16_t ScriptStatus(int16_t answer) { return answer == kScriptFileNotFound ? kRuleActionScriptNotFound : kRuleActionScriptFailed; }

// The order matters: the data goes in as input text, the script runs, and its output then replaces
// the data. A failed step ends the function before AdoptData. Without data the script still runs,
// with nothing passed in or taken out.
int16_t LaunchExternalScript(RuleData& data, std::string_view name)
{
    const IDFile script = FindRuleScriptFile(name);
    if (script.IsEmpty() || script.GetPath().size() > 255) return kRuleActionScriptNotFound;
    if (data.Present()) {
        const int16_t answer = SetScriptInputText(data.data, data.length);
        if (answer != 0) return ScriptStatus(answer);
    }
    // A Pascal string: byte 0 holds the length, and the characters follow without an end mark.
    // That byte is why paths over 255 bytes are turned away above.
    uint8_t path[256];
    path[0] = static_cast<uint8_t>(script.GetPath().size());
    std::memcpy(path + 1, script.GetPath().data(), script.GetPath().size());
    const IDFile folder = script.GetParent();
    const int16_t ran = RunRuleScript(path, &folder);
    if (ran != 0) return ScriptStatus(ran);
    if (!data.Present()) return 0;
    Ptr output = nullptr;
    int32_t length = 0;
    const int16_t taken = GetScriptOutputText(&output, &length);
    // A block handed out together with a failure is released here, since AdoptData does not take
    // it.
    if (taken == 0) AdoptData(data, output, length);
    else if (output) MemDisposePtr(output);
    return taken;
}

// SetMergeLayerVisible is told in each mode that gets here. In kDataAndLayerActions its answer is
// the result. Otherwise the layer is also changed in the document and the layout redrawn, and the
// document side's status is the result. Side() is not null by then, because FindLayerByName
// answers -1 without a document side.
int16_t SetLayerVisibility(std::string_view name, bool visible, RuleEvaluationMode mode)
{
    CorvaleState& state = GetCorvaleState();
    IDocument* document = state.LiveEvaluationDocument();
    if (!document) return 1;
    const int32_t layer = FindLayerByName(document, name);
    if (layer < 0) return kRuleActionLayerNotFound;
    PMString layerName;
    layerName.SetPlatformString(name);
    const int16_t told = SetMergeLayerVisible(&layerName, visible ? 1 : 0);
    if (mode == RuleEvaluationMode::kDataAndLayerActions) return told != 0 ? 1 : 0;
    const int16_t status = Side()->SetLayerVisible(document, layer, visible);
    Side()->RedrawLayout(document);
    return status != 0 ? kRuleActionFailed : 0;
}

int16_t SetAllLayersVisibility(bool visible, RuleEvaluationMode mode)
{
    CorvaleState& state = GetCorvaleState();
    IDocument* document = state.LiveEvaluationDocument();
    if (!document) return 1;
    const int16_t told = SetMergeLayerVisible(nullptr, visible ? 1 : 0);
    if (mode == RuleEvaluationMode::kDataAndLayerActions) return told != 0 ? kRuleActionFailed : 0;
    RuleDocumentSide* side = Side();
    const size_t count = side->LayerNames(document).size();
    int16_t last = 0;
    for (size_t i = 0; i < count; ++i) last = side->SetLayerVisible(document, static_cast<int32_t>(i), visible);
    side->RedrawLayout(document);
    return last != 0 ? kRuleActionFailed : 0;
}

int16_t MoveItemToLayer(const RuleItemRef& item, std::string_view name)
{
    IDocument* document = GetCorvaleState().LiveEvaluationDocument();
    const int32_t layer = FindLayerByName(document, name);
    if (layer < 0) return kRuleActionFailed;
    return Side()->MoveItemToLayer(document, item, layer) != 0 ? kRuleActionFailed : 0;
}

int16_t ApplyParentPageToPage(std::string_view parentName, int32_t pageNumber, bool resize)
{
    CorvaleState& state = GetCorvaleState();
    RuleDocumentSide* side = Side();
    IDocument* document = state.LiveEvaluationDocument();
    // Page numbers start at 1 and indexes at 0: page 3 becomes index 2, and page 0 becomes -1,
    // which fails.
    const int32_t pageIndex = pageNumber - 1;
    if (!side || !document || pageIndex < 0 || pageIndex >= side->CountPages(document)) return kRuleActionFailed;
    // -1 means no parent. It stays for "[None]"; for another name without a match the function
    // ends before anything is applied.
    int32_t parent = -1;
    if (parentName != kNoParentName) {
        const std::vector<std::string> names = side->ParentSpreadNames(document);
        for (size_t i = 0; i < names.size() && parent < 0; ++i) {
            // The name after its first "-" ("B-Letter" is "Letter"), the whole name when it has none.
            std::string_view name = names[i];
            const size_t dash = name.find('-');
            if (dash != std::string_view::npos) name.remove_prefix(dash + 1);
            // The cut to 255 bytes matches the one PrepareActionText made on the action's text;
            // without it a longer name could not be found. Capitals count here, unlike in layer
            // names.
            if (name.substr(0, 255) == parentName) parent = static_cast<int32_t>(i);
        }
        if (parent < 0) return kRuleActionParentNotFound;
    }
    const int16_t status = side->ApplyParentToPage(document, pageIndex, parent, resize ? 0 : 1);
    // The page list step needs a parent applied without error and the option switched on. listed
    // starts at 1, so a query that leaves it alone counts as listed.
    if (status != 0 || parent < 0 || state.parentPageOption == 0) return status;
    uint8_t listed = 1;
    IsParentSpreadListed(side->ParentSpreadUID(document, parent), &listed);
    if (listed == 0) return status;
    return side->ApplyPageListCommand(document, pageIndex);
}

double TextAsReal(std::string_view text)
{
    PMString number;
    number.SetPlatformString(text);
    return number.GetAsDouble();
}

int32_t TextAsWholeNumber(std::string_view text)
{
    PMString number;
    number.SetPlatformString(text);
    return number.GetAsNumber();
}

// Carries out one action in the mode; answers its status.
int16_t CarryOut(int16_t code, std::string_view text, RuleData& data, const RuleEvaluationContext& context,
                 RuleEvaluationMode mode)
{
    // Tested before the mode, so that code 3 answers kRuleActionUnknown in each mode. A known
    // action outside its modes answers 0, the same as success.
    if (ModesOf(code) == 0) return kRuleActionUnknown;
    if (!RunsInMode(code, mode)) return 0;
    RuleDocumentSide* side = Side();
    const RuleItemRef& item = context.item;
    switch (code) {
    case 1: return 0;
    case 2: {
        PMString message;
        message.SetPlatformString(text);
        ShowRulesModalAlert(message, kRulesAlertOK);
        return 0;
    }
    case 4: case 5: case 10: case 11: case 33: return 0;  // the main plug-in applies them
    case 6: return ReplaceDataText(data, text);
    case 7: return GetDataFromLink(data, text, context);
    // The converted string is a temporary that lives until the call has returned, by which time
    // its bytes are copied. Keeping the view in a variable first would leave it dangling. Action 6
    // was converted in PrepareActionText.
    case 8: return PrependDataText(data, data.utf8 ? std::string_view(ConvertTextToUTF8(text)) : text);
    case 9: return AppendDataText(data, data.utf8 ? std::string_view(ConvertTextToUTF8(text)) : text);
    case 22: return InstallData(data, {});
    case 31: return FetchURLDataText(data, std::string(text));
    case 21: return LaunchExternalScript(data, text);
    case 13: return side ? side->DeletePageItem(item) : kRuleActionFailed;
    case 32: return side ? side->SetItemNonPrinting(item) : kRuleActionFailed;
    case 14: return side ? side->SetFrameFillColor(item, text) : kRuleActionFailed;
    case 16: return side ? side->SetFrameStrokeColor(item, text) : kRuleActionFailed;
    case 15: return side ? side->SetFrameFillTint(item, TextAsReal(text)) : kRuleActionFailed;
    case 17: return side ? side->SetFrameStrokeTint(item, TextAsReal(text)) : kRuleActionFailed;
    case 18: return side ? side->SetFrameStrokeWeight(item, TextAsReal(text)) : kRuleActionFailed;
    // Without a document side or a document the call is still made, with an empty reference. The
    // page is passed as a 0-based index.
    case 20: {
        IDocument* document = GetCorvaleState().LiveEvaluationDocument();
        const RuleItemRef documentRef = side && document ? side->DocumentRef(document) : RuleItemRef();
        return SetPageOmitted(documentRef, context.pageNumber - 1, 1);
    }
    case 23: case 24: return ApplyParentPageToPage(text, context.pageNumber, code == 24);
    case 25: case 26: return SetLayerVisibility(text, code == 26, mode);
    case 27: case 28: return SetAllLayersVisibility(code == 28, mode);
    case 29: return side ? MoveItemToLayer(item, text) : kRuleActionFailed;
    case 30: return SetPlacedPDFPage(item, TextAsWholeNumber(text)) != 0 ? kRuleActionFailed : 0;
    default: return kRuleActionUnknown;
    }
}

// The action's text for its performance: the full text for "Set Data to:" (in UTF-8 when the data is) and
// "Get Data from URL:", otherwise its first 255 bytes, with link references expanded for the record and item.
// A script's name is never expanded: record data must not choose which script runs.
void PrepareActionText(const RuleAction& action, const RuleData& data, const RuleEvaluationContext& context,
                       ExpandedActionText& out)
{
    std::string_view stored = action.data;
    if (action.code == 6 || action.code == 31) {
        stored = stored.substr(0, kRuleActionDataMax);
        // Conversion comes before expansion, so markers are filled into text that is already in
        // the data's encoding. The expansion gets the limit again, because a short marker can
        // stand for long link data.
        const bool utf8 = action.code == 6 && data.utf8;
        if (!utf8 && stored.find("<$") == std::string_view::npos) {
            out.Set(stored);
            return;
        }
        std::string text = utf8 ? ConvertTextToUTF8(stored) : std::string(stored);
        ExpandLinkMarkersInText(text, utf8, context.recordNumber, context.item, kRuleActionDataMax);
        out.Set(text);
        return;
    }
    stored = stored.substr(0, 255);
    if (action.code == 21 || stored.find("<$") == std::string_view::npos) {
        out.Set(stored);
        return;
    }
    std::string text(stored);
    ExpandLinkMarkersInText(text, false, context.recordNumber, context.item, 255);
    out.Set(text);
}

}  // namespace

void ExpandedActionText::Set(std::string_view value)
{
    length = static_cast<uint16_t>(std::min(value.size(), kRuleActionDataMax));
    if (length > 0) std::memcpy(text, value.data(), length);
    text[length] = 0;
    present = true;
}

bool PerformRuleActions(std::vector<RuleAction>& actions, RuleData& data, const RuleEvaluationContext& context,
                        RuleEvaluationMode mode, std::string_view setName, ExpandedActionTexts& texts, int16_t& status)
{
    // Clears marks left from an earlier use. After an early return, present shows which actions
    // were reached.
    for (ExpandedActionText& text : texts) text.present = false;
    for (size_t i = 0; i < actions.size() && i < kMaxRuleActions; ++i) {
        RuleAction& action = actions[i];
        action.status = 0;
        PrepareActionText(action, data, context, texts[i]);
        const std::string_view text = texts[i].View();
        const int16_t result = CarryOut(action.code, text, data, context, mode);
        // Stored before the user is asked, so a dismissed failure still shows in the action.
        action.status = result;
        // Actions 13 and 32 stop in each mode and whatever their status, and they return before
        // ReportActionError, so their failure is kept in action.status alone. Actions 4 and 5 let
        // the loop go on outside kAllActions.
        const bool stops = ((action.code == 4 || action.code == 5) && mode == RuleEvaluationMode::kAllActions) ||
                           action.code == 13 || action.code == 32;
        if (stops) return true;
        const int16_t reported = ReportActionError(result, action.code, setName, text);
        if (reported != 0) {
            status = reported;
            return false;
        }
    }
    return false;
}

// Success and failures without a message, such as kRuleActionFailed, leave through the default
// branch unchanged. For the others the alert decides: the answer 1 turns the failure into 0, and
// the caller sees success.
int16_t ReportActionError(int16_t status, int16_t code, std::string_view setName, std::string_view text)
{
    PMString message;
    PMString textString;
    textString.SetPlatformString(text);
    switch (status) {
    case kRuleActionScriptNotFound:
    case kRuleActionScriptFailed: {
        message = TranslateKey(kLaunchingScriptErrorKey);
        message.Append(textString);
        message.Append(std::string_view(" ("));
        if (status == kRuleActionScriptNotFound) message.Append(TranslateKey(kFileNotFoundKey));
        else message.AppendNumber(status);
        message.Append(std::string_view(")"));
        break;
    }
    // These share one message, filled with the rule set's name, the action's name and the text
    // that was not found.
    case kRuleActionLinkNotFound:
    case kRuleActionSwatchNotFound:
    case kRuleActionCharStyleNotFound:
    case kRuleActionParaStyleNotFound:
    case kRuleActionParentNotFound:
    case kRuleActionLayerNotFound:
    case kRuleActionBadCaseName: {
        message = TranslateKey(kUndefinedItemErrorKey);
        PMString set, name;
        set.SetPlatformString(setName);
        name.SetCString(ActionNameFromCode(code));
        ReplaceCaretPlaceholders(message, &set, &name, &textString);
        break;
    }
    case kRuleActionURLServiceMissing: message = TranslateKey(kURLServiceMissingKey, textString); break;
    case kRuleActionURLRefused: message = TranslateKey(kURLRefusedKey, textString); break;
    default: return status;
    }
    const CorvaleState& state = GetCorvaleState();
    if (state.requestModeByte != 0 && state.showAlertsByte == 0) return status;
    return ShowRulesModalAlert(message, kRulesAlertYesNo) == 1 ? 0 : status;
}

int32_t FindLayerByName(IDocument* document, std::string_view name)
{
    RuleDocumentSide* side = Side();
    if (!side || !document) return -1;
    const std::vector<std::string> layers = side->LayerNames(document);
    for (size_t i = 0; i < layers.size(); ++i) {
        // Equal lengths let the inner loop index both names with k. "Logo" matches "LOGO"; bytes
        // outside A to Z must be identical.
        if (layers[i].size() != name.size()) continue;
        bool equal = true;
        for (size_t k = 0; k < name.size() && equal; ++k) {
            auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
            equal = fold(layers[i][k]) == fold(name[k]);
        }
        if (equal) return static_cast<int32_t>(i);
    }
    return -1;
}

int16_t ReplaceDataText(RuleData& data, std::string_view text) { return InstallData(data, text); }

// The old data is the second part here and the first in AppendDataText; without old data the
// result is the text alone.
int16_t PrependDataText(RuleData& data, std::string_view text)
{
    if (!data.Present()) return kRuleActionFailed;
    return InstallData(data, text, CurrentData(data));
}

int16_t AppendDataText(RuleData& data, std::string_view text)
{
    if (!data.Present()) return kRuleActionFailed;
    return InstallData(data, CurrentData(data), text);
}

bool IsFetchableURL(std::string_view url)
{
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            if (c != prefix[i]) return false;
        }
        return true;
    };
    return startsWithNoCase("http://") || startsWithNoCase("https://");
}

int16_t FetchURLDataText(RuleData& data, const std::string& url)
{
    if (!data.Present()) return kRuleActionFailed;
    if (!IsFetchableURL(url)) return kRuleActionURLRefused;
    std::string body;
    int32_t transferCode = 0;
    int32_t routed = 0;
    const int16_t status = FetchURLTextForRule(url, body, &transferCode, &routed);
    // Tested before the status, so that a missing service gets its own message.
    if (routed == NoModuleForCode) return kRuleActionURLServiceMissing;
    // After a failure the service leaves its error text in the body: the data stays as it was.
    if (status != 0) return status;
    return InstallData(data, body);
}

IDFile FindRuleScriptFile(std::string_view name)
{
    if (!IsPlainFileName(name)) return IDFile();
    const IDFile scripts = FileUtils::GetAppFolder().Append(std::string_view("Scripts"));
    // The Scripts Panel folder comes first, so a script there hides one of the same name in the
    // other folder. A subfolder with that name is passed over.
    for (const IDFile& folder : {scripts.Append(std::string_view("Scripts Panel")).Append(std::string_view("Talvern")), scripts.Append(std::string_view("Talvern"))}) {
        const IDFile file = folder.Append(name);
        if (file.Exists() && !file.IsFolder()) return file;
    }
    return IDFile();
}

std::optional<TextCase> CaseModeFromName(std::string_view caseName)
{
    if (caseName == "lowercase") return TextCase::kLowercase;
    if (caseName == "UPPERCASE") return TextCase::kUppercase;
    if (caseName == "Title Case") return TextCase::kTitleCase;
    if (caseName == "Sentence case") return TextCase::kSentenceCase;
    return std::nullopt;
}

namespace {

enum class TextRunAction { kCharStyle, kParaStyle, kCase };

// Does the work of the three functions below. The style or case name is looked up before the text
// is changed, so that a wrong name gets a status with a message and a failed change gets
// kRuleActionFailed. code holds the action's number, which ReportActionError turns into its name.
int16_t ApplyTextRunAction(TextRunAction what, ITextModel* text, int32_t start, int32_t length,
                           std::string_view nameIn, int32_t recordNumber, std::string_view setName,
                           const RuleItemRef& item)
{
    std::string name(nameIn.substr(0, 255));
    ExpandLinkMarkersInText(name, false, recordNumber, item, 255);
    RuleDocumentSide* side = Side();
    int16_t status = 0;
    int16_t code = 0;
    switch (what) {
    case TextRunAction::kCharStyle:
        code = 11;
        if (!side) status = kRuleActionFailed;
        else if (!side->HasCharStyle(text, name)) status = kRuleActionCharStyleNotFound;
        else if (side->ApplyCharStyle(text, start, length, name) != 0) status = kRuleActionFailed;
        break;
    case TextRunAction::kParaStyle:
        code = 10;
        if (!side) status = kRuleActionFailed;
        else if (!side->HasParaStyle(text, name)) status = kRuleActionParaStyleNotFound;
        else if (side->ApplyParaStyle(text, start, length, name) != 0) status = kRuleActionFailed;
        break;
    case TextRunAction::kCase: {
        code = 33;
        // Checked before the document side, so a wrong case name is reported even when none is
        // installed.
        const std::optional<TextCase> textCase = CaseModeFromName(name);
        if (!textCase) status = kRuleActionBadCaseName;
        else if (!side || side->ChangeCase(text, start, length, *textCase) != 0) status = kRuleActionFailed;
        break;
    }
    }
    return ReportActionError(status, code, setName, name);
}

}  // namespace

int16_t ApplyRuleCharStyle(ITextModel* text, int32_t start, int32_t length, std::string_view styleName,
                           int32_t recordNumber, std::string_view setName, const RuleItemRef& item)
{
    return ApplyTextRunAction(TextRunAction::kCharStyle, text, start, length, styleName, recordNumber, setName, item);
}

int16_t ApplyRuleParaStyle(ITextModel* text, int32_t start, int32_t length, std::string_view styleName,
                           int32_t recordNumber, std::string_view setName, const RuleItemRef& item)
{
    return ApplyTextRunAction(TextRunAction::kParaStyle, text, start, length, styleName, recordNumber, setName, item);
}

int16_t ChangeRuleTextCase(ITextModel* text, int32_t start, int32_t length, std::string_view caseName,
                           int32_t recordNumber, std::string_view setName, const RuleItemRef& item)
{
    return ApplyTextRunAction(TextRunAction::kCase, text, start, length, caseName, recordNumber, setName, item);
}
