#include "rules/RulesRequestService.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "host/om/CPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IPanelMgr.h"
#include "rules/CorvaleState.h"
#include "rules/RuleActions.h"
#include "rules/RuleSetEvaluation.h"
#include "rules/RuleSetVerification.h"
#include "rules/RuleStore.h"
#include "rules/RuleTags.h"
#include "rules/RulesPrefs.h"
#include "rules/RulesStatus.h"

namespace {

// ---- Reading the parameter area

template <typename T>
T* PointerAt(const uint8_t* area, uint32_t offset)
{
    return area ? static_cast<T*>(GetAreaPointer(area, offset)) : nullptr;
}

// A length-prefixed name addressed at the offset; empty for a null pointer.
std::string NameAt(const uint8_t* area, uint32_t offset)
{
    const auto* name = PointerAt<const uint8_t>(area, offset);
    return name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : std::string();
}

// A length-prefixed name addressed at the offset, or nothing for a null pointer.
bool OptionalNameAt(const uint8_t* area, uint32_t offset, std::string& name)
{
    const auto* bytes = PointerAt<const uint8_t>(area, offset);
    if (!bytes) return false;
    name.assign(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
    return true;
}

void PutName(uint8_t* buffer, std::string_view name)
{
    if (!buffer) return;
    const size_t length = std::min<size_t>(name.size(), 255);
    buffer[0] = static_cast<uint8_t>(length);
    if (length > 0) std::memcpy(buffer + 1, name.data(), length);
}

RuleItemRef ItemAt(const uint8_t* area, uint32_t offset)
{
    RuleItemRef item;
    if (area) std::memcpy(item.bytes, area + offset, sizeof item.bytes);
    return item;
}

IDocument* DocumentAt(const uint8_t* area) { return PointerAt<IDocument>(area, kRulesDocumentOffset); }

void CopySwitchBytes(const uint8_t* argument)
{
    if (!argument) return;
    CorvaleState& state = GetCorvaleState();
    if (const auto* mode = PointerAt<const uint8_t>(argument, kRulesRequestModeSlot)) state.requestModeByte = *mode;
    if (const auto* show = PointerAt<const uint8_t>(argument, kRulesShowAlertsSlot)) state.showAlertsByte = *show;
}

bool SetsBusy(int32_t selector)
{
    return selector == kEvaluateLinkRulesSelector || selector == kEvaluateItemRulesSelector ||
           selector == kEvaluatePageRulesSelector || selector == kCountUndefinedLinksSelector ||
           selector == kVerifyRuleSetSelector;
}

bool CarriesSwitchBytes(int32_t selector)
{
    return selector == kEvaluateLinkRulesSelector || selector == kEvaluateItemRulesSelector ||
           selector == kEvaluatePageRulesSelector || selector == kApplyCharStyleSelector ||
           selector == kApplyParaStyleSelector || selector == kChangeCaseSelector;
}

void RaiseTagChangedFlags()
{
    CorvaleState& state = GetCorvaleState();
    state.paletteRefresh = true;
    state.paletteSelectionReread = true;
}

// ---- The palette, found among the host's panels by its widget ID.

int16_t ShowRulesPalette(bool show)
{
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    if (panels && panels->GetPanelFromWidgetID(kRulesPalettePanelWidgetID)) {
        if (show) panels->ShowPanelByWidgetID(kRulesPalettePanelWidgetID);
        else panels->HidePanelByWidgetID(kRulesPalettePanelWidgetID);
    }
    return 0;
}

bool IsRulesPaletteShown()
{
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    return panels && panels->IsPanelWithWidgetIDShown(kRulesPalettePanelWidgetID);
}

// ---- The requests

int16_t TextRunRequest(int32_t selector, const uint8_t* p)
{
    auto* text = PointerAt<ITextModel>(p, kRulesTextModelOffset);
    const int32_t start = GetAreaInt32(p, kRulesStartOffset);
    const int32_t length = GetAreaInt32(p, kRulesRangeLengthOffset);
    const char* nameBytes = PointerAt<const char>(p, kRulesStyleNameOffset);
    const std::string name = nameBytes ? std::string(nameBytes, strnlen(nameBytes, 255)) : std::string();
    const int32_t record = GetAreaInt32(p, kRulesIndexOffset);
    const std::string setName = NameAt(p, kRulesSetNameOffset);
    const RuleItemRef item = ItemAt(p, kRulesItemOffset);
    switch (selector) {
    case kApplyCharStyleSelector: return ApplyRuleCharStyle(text, start, length, name, record, setName, item);
    case kApplyParaStyleSelector: return ApplyRuleParaStyle(text, start, length, name, record, setName, item);
    default: return ChangeRuleTextCase(text, start, length, name, record, setName, item);
    }
}

int32_t Serve(int32_t selector, const uint8_t* p)
{
    CorvaleState& state = GetCorvaleState();
    switch (selector) {
    case kRulesPingSelector: return 0;
    case kOpenRulesBuilderSelector: {
        std::string setName;
        const bool hasSet = OptionalNameAt(p, kRulesSetNameOffset, setName);
        return OpenRulesBuilder(NameAt(p, kRulesCollectionOffset), hasSet ? &setName : nullptr);
    }
    case kSetFrameRuleTagSelector:
    case kSetPageRuleTagSelector: {
        const auto* tag = PointerAt<const objectRuleSlugRec>(p, kRulesTagOffset);
        if (!tag) return kRuleActionFailed;
        const int16_t status = selector == kSetFrameRuleTagSelector
                                   ? WriteFrameRuleTag(ItemAt(p, kRulesItemOffset), *tag)
                                   : WritePageRuleTag(DocumentAt(p), GetAreaInt32(p, kRulesPageNumberOffset), *tag);
        RaiseTagChangedFlags();
        return status;
    }
    case kEvaluateLinkRulesSelector:
        return EvaluateLinkRulesHandler(PointerAt<RuleEvaluationContext>(p, kRulesContextOffset),
                                        PointerAt<Ptr>(p, kRulesDataOffset), PointerAt<int32_t>(p, kRulesLengthOffset),
                                        PointerAt<const int16_t>(p, kRulesEncodingOffset),
                                        PointerAt<RuleActionList>(p, kRulesList1Offset),
                                        PointerAt<RuleActionList>(p, kRulesList2Offset),
                                        PointerAt<const int16_t>(p, kRulesModeOffset));
    case kEvaluateItemRulesSelector:
        return EvaluateItemRulesHandler(PointerAt<RuleEvaluationContext>(p, kRulesContextOffset),
                                        PointerAt<const int16_t>(p, kRulesEncodingOffset),
                                        PointerAt<RuleActionList>(p, kRulesList1Offset),
                                        PointerAt<RuleActionList>(p, kRulesList2Offset),
                                        PointerAt<const int16_t>(p, kRulesModeOffset));
    case kEvaluatePageRulesSelector:
        state.parentPageOption = GetAreaInt16(p, kRulesParentOptionOffset);
        return EvaluatePageRulesHandler(DocumentAt(p), PointerAt<RuleEvaluationContext>(p, kRulesContextOffset),
                                        PointerAt<const int16_t>(p, kRulesEncodingOffset),
                                        PointerAt<RuleActionList>(p, kRulesList1Offset),
                                        PointerAt<RuleActionList>(p, kRulesList2Offset),
                                        PointerAt<const int16_t>(p, kRulesModeOffset));
    case kCreateCollectionSelector: return CreateRuleCollection(NameAt(p, kRulesCollectionOffset));
    case kDeleteCollectionSelector: return DeleteRuleCollection(NameAt(p, kRulesCollectionOffset));
    case kCopyCollectionSelector:
        return CopyRuleCollection(NameAt(p, kRulesCollectionOffset), NameAt(p, kRulesSecondNameOffset));
    case kRenameCollectionSelector:
        return RenameRuleCollection(NameAt(p, kRulesCollectionOffset), NameAt(p, kRulesSecondNameOffset));
    case kCountUndefinedLinksSelector: {
        int32_t count = 0;
        std::string firstName;
        const int16_t status = CountUndefinedRuleLinks(NameAt(p, kRulesCollectionOffset), count, firstName);
        if (auto* out = PointerAt<int32_t>(p, kRulesCountOffset)) *out = count;
        PutName(PointerAt<uint8_t>(p, kRulesNameBufferOffset), firstName);
        return status;
    }
    case kCollectionExistsSelector: return RuleCollectionExists(NameAt(p, kRulesCollectionOffset));
    case kSaveRulesSelector: {
        Ptr block = nullptr;
        uint32_t length = 0;
        const int16_t status = WriteRuleStore(&block, &length);
        auto* blockOut = PointerAt<Ptr>(p, kRulesDataOffset);
        auto* lengthOut = PointerAt<uint32_t>(p, kRulesLengthOffset);
        if (blockOut) *blockOut = block;
        else if (block) MemDisposePtr(block);
        if (lengthOut) *lengthOut = length;
        return status;
    }
    case kLoadRulesSelector: {
        const auto* block = PointerAt<Ptr>(p, kRulesDataOffset);
        const auto* length = PointerAt<const int32_t>(p, kRulesLengthOffset);
        const int16_t status =
            ReadRuleStore(NameAt(p, kRulesCollectionOffset), block ? reinterpret_cast<const uint8_t*>(*block) : nullptr,
                          length && block && *block ? *length : 0);
        state.paletteListRebuild = true;
        state.paletteRefresh = true;
        return status;
    }
    case kCollectionNameAtSelector: {
        std::string name;
        const int16_t status = GetRuleCollectionNameAt(GetAreaInt32(p, kRulesIndexOffset), name);
        PutName(PointerAt<uint8_t>(p, kRulesCollectionOffset), name);
        return status;
    }
    case kRuleSetNameAtSelector: {
        std::string name;
        const int16_t status = GetRuleSetNameAt(NameAt(p, kRulesCollectionOffset), GetAreaInt32(p, kRulesIndexOffset),
                                                name, PointerAt<int16_t>(p, kRulesKindOffset));
        PutName(PointerAt<uint8_t>(p, kRulesSetNameOffset), name);
        return status;
    }
    case kApplyCharStyleSelector:
    case kApplyParaStyleSelector:
    case kChangeCaseSelector:
        return TextRunRequest(selector, p);
    case kVerifyRuleSetSelector: {
        const auto* kind = PointerAt<const int16_t>(p, kRulesKindOffset);
        return VerifyRuleSet(NameAt(p, kRulesCollectionOffset), NameAt(p, kRulesSetNameOffset), kind ? *kind : 0,
                             PointerAt<RuleActionList>(p, kRulesList1Offset));
    }
    case kShowPaletteSelector: return ShowRulesPalette(true);
    case kHidePaletteSelector: return ShowRulesPalette(false);
    case kIsPaletteShownSelector:
        if (p) const_cast<uint8_t*>(p)[0] = IsRulesPaletteShown() ? 1 : 0;
        return 0;
    case kRefreshPaletteSelector:
        state.paletteRefresh = true;
        return 0;
    case kClearFrameTagSelector: return ClearFrameRuleTag(ItemAt(p, kRulesItemOffset));
    case kClearPageTagSelector: return ClearPageRuleTag(DocumentAt(p), GetAreaInt32(p, kRulesPageNumberOffset));
    case kResetPrefsSelector: return ResetRulesPrefs();
    case kRuleSetLinkNamesSelector:
        return CollectRuleSetLinkNames(NameAt(p, kRulesCollectionOffset), NameAt(p, kRulesSetNameOffset),
                                       PointerAt<std::vector<RuleLinkNameEntry>>(p, kRulesCriteriaLinksOffset),
                                       PointerAt<std::vector<RuleLinkNameEntry>>(p, kRulesActionLinksOffset));
    case kRuleUsageSelector:
        return CollectRuleStatus(DocumentAt(p), PointerAt<std::vector<RuleStatusRecordBytes>>(p, kRulesStatusListOffset));
    default: return RequestNotHandled;
    }
}

int32_t ServeRuleTagRead(int32_t selector, const uint8_t* p, const uint8_t* argument)
{
    auto* tag = PointerAt<objectRuleSlugRec>(p, kRulesTagOffset);
    if (!tag) return kRuleActionFailed;
    auto* codes = PointerAt<std::vector<int32_t>>(argument, kRulesActionCodesSlot);
    if (selector == kGetFrameRuleTagSelector) return ReadFrameRuleTag(ItemAt(p, kRulesItemOffset), *tag, codes);
    return ReadPageRuleTag(DocumentAt(p), GetAreaInt32(p, kRulesPageNumberOffset), *tag, codes);
}

// The requests that read or write their parameter area.
bool NeedsParameterArea(int32_t selector)
{
    if (selector < kOpenRulesBuilderSelector || selector > kChangeCaseSelector) return false;
    switch (selector) {
    case kShowPaletteSelector: case kHidePaletteSelector: case kRefreshPaletteSelector: case kResetPrefsSelector:
    case 2018: case 2019: case 2020: case 2021: case 2024: case 2025: case 2027:
        return false;
    default:
        return true;
    }
}

// Holds the busy depth raised for the length of one request.
class BusyScope {
public:
    explicit BusyScope(bool raise) : fRaised(raise)
    {
        if (fRaised) ++GetCorvaleState().busyDepth;
    }
    ~BusyScope()
    {
        if (fRaised) --GetCorvaleState().busyDepth;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool fRaised;
};

}  // namespace

bool IsServedWhileBusy(int32_t selector)
{
    switch (selector) {
    case kRulesPingSelector: case kGetFrameRuleTagSelector: case kGetPageRuleTagSelector:
    case kCollectionExistsSelector: case kSaveRulesSelector: case kCollectionNameAtSelector:
    case kRuleSetNameAtSelector: case kShowPaletteSelector: case kHidePaletteSelector: case kIsPaletteShownSelector:
        return true;
    default:
        return false;
    }
}

void HandleRulesMessage(ModuleRequestBlock* block)
{
    if (!block) return;
    CorvaleState& state = GetCorvaleState();
    const int32_t selector = block->selector;
    // A nested request never lowers the guard of the request it runs inside: the depth counts every
    // evaluation, link count and verification still running.
    if (state.busyDepth > 0 && !IsServedWhileBusy(selector)) {
        block->status = RequestNotHandled;
        return;
    }
    const bool outermostEvaluation = state.busyDepth == 0;
    BusyScope busy(SetsBusy(selector));
    if (CarriesSwitchBytes(selector)) CopySwitchBytes(block->argumentArea);
    if (outermostEvaluation && SetsBusy(selector)) state.criterionFailureReported = false;
    const uint8_t* p = block->replyArea;
    if (!p && NeedsParameterArea(selector)) {
        block->status = kRuleActionFailed;  // a known request without its arguments
        return;
    }
    if (selector == kGetFrameRuleTagSelector || selector == kGetPageRuleTagSelector) {
        block->status = ServeRuleTagRead(selector, p, block->argumentArea);
        return;
    }
    block->status = Serve(selector, p);
}

// The module object on the session: it keeps nothing but its boss and forwards every request.
class ORVSCorvale : public CPMUnknown<IORVSCorvale> {
public:
    explicit ORVSCorvale(IPMUnknown* boss) : CPMUnknown(boss) {}
    void HandleModuleRequest(ModuleRequestBlock* block) override { HandleRulesMessage(block); }
};
CREATE_PMINTERFACE(ORVSCorvale, kORVSCorvaleImpl.Get())
