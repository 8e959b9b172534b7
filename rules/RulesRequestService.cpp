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

// ---- Reading the decoded slots

// A length-prefixed name, empty for a null pointer.
std::string NameOf(const uint8_t* name)
{
    return name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : std::string();
}

void PutName(uint8_t* buffer, std::string_view name)
{
    if (!buffer) return;
    const size_t length = std::min<size_t>(name.size(), 255);
    buffer[0] = static_cast<uint8_t>(length);
    if (length > 0) std::memcpy(buffer + 1, name.data(), length);
}

RuleItemRef ItemOf(const RuleObjectRef& object)
{
    RuleItemRef item;
    std::memcpy(item.bytes, object.data(), sizeof item.bytes);
    return item;
}

void CopySwitchBytes(const uint8_t* argument)
{
    const RuleRequestModeSlots slots = RuleRequestModeSlots::Decode(argument);
    CorvaleState& state = GetCorvaleState();
    if (slots.requestMode) state.requestModeByte = *slots.requestMode;
    if (slots.showAlerts) state.showAlertsByte = *slots.showAlerts;
}

bool SetsBusy(RulesSelector selector)
{
    return selector == RulesSelector::EvaluateLinkRules || selector == RulesSelector::EvaluateItemRules ||
           selector == RulesSelector::EvaluatePageRules || selector == RulesSelector::CountUndefinedRuleLinks ||
           selector == RulesSelector::VerifyRuleSet;
}

bool CarriesSwitchBytes(RulesSelector selector)
{
    return selector == RulesSelector::EvaluateLinkRules || selector == RulesSelector::EvaluateItemRules ||
           selector == RulesSelector::EvaluatePageRules || selector == RulesSelector::ApplyCharStyleThroughRules ||
           selector == RulesSelector::ApplyParaStyleThroughRules ||
           selector == RulesSelector::ChangeTextCaseThroughRules;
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

int16_t TextRunRequest(RulesSelector selector, const uint8_t* p)
{
    const RuleTextRunRequest request = RuleTextRunRequest::Decode(p, nullptr);
    const std::string name = request.name ? std::string(request.name, strnlen(request.name, 255)) : std::string();
    const std::string setName = NameOf(request.setName);
    const RuleItemRef item = ItemOf(request.item);
    switch (selector) {
    case RulesSelector::ApplyCharStyleThroughRules:
        return ApplyRuleCharStyle(request.text, request.start, request.length, name, request.recordNumber, setName,
                                  item);
    case RulesSelector::ApplyParaStyleThroughRules:
        return ApplyRuleParaStyle(request.text, request.start, request.length, name, request.recordNumber, setName,
                                  item);
    default:
        return ChangeRuleTextCase(request.text, request.start, request.length, name, request.recordNumber, setName,
                                  item);
    }
}

int32_t Serve(RulesSelector selector, const uint8_t* p)
{
    CorvaleState& state = GetCorvaleState();
    switch (selector) {
    case RulesSelector::VersionHandshake: return 0;
    case RulesSelector::SelectRuleCollectionAndSet: {
        const auto request = SelectRuleCollectionAndSetRequest::Decode(p, nullptr);
        std::string setName = NameOf(request.setName);
        return OpenRulesBuilder(NameOf(request.collectionName), request.setName ? &setName : nullptr);
    }
    case RulesSelector::SetFrameRuleTag: {
        const auto request = FrameRuleTagRequest::Decode(p, nullptr);
        if (!request.tag) return kRuleActionFailed;
        const int16_t status = WriteFrameRuleTag(ItemOf(request.frame), *request.tag);
        RaiseTagChangedFlags();
        return status;
    }
    case RulesSelector::SetPageRuleTag: {
        const auto request = PageRuleTagRequest::Decode(p, nullptr);
        if (!request.tag) return kRuleActionFailed;
        const int16_t status = WritePageRuleTag(request.document, request.pageNumber, *request.tag);
        RaiseTagChangedFlags();
        return status;
    }
    case RulesSelector::EvaluateLinkRules: {
        const auto request = RuleEvaluationRequest::Decode(p, nullptr);
        return EvaluateLinkRulesHandler(request.context, request.data, request.length, request.encoding, request.list1,
                                        request.list2, request.mode);
    }
    case RulesSelector::EvaluateItemRules: {
        const auto request = RuleEvaluationRequest::Decode(p, nullptr);
        return EvaluateItemRulesHandler(request.context, request.encoding, request.list1, request.list2, request.mode);
    }
    case RulesSelector::EvaluatePageRules: {
        const auto request = RuleEvaluationRequest::Decode(p, nullptr);
        state.parentPageOption = request.parentPageOption;
        return EvaluatePageRulesHandler(request.document, request.context, request.encoding, request.list1,
                                        request.list2, request.mode);
    }
    case RulesSelector::CreateRuleCollection:
        return CreateRuleCollection(NameOf(RuleCollectionRequest::Decode(p, nullptr).collectionName));
    case RulesSelector::DeleteRuleCollection:
        return DeleteRuleCollection(NameOf(RuleCollectionRequest::Decode(p, nullptr).collectionName));
    case RulesSelector::CopyRuleCollection: {
        const auto request = RuleCollectionRequest::Decode(p, nullptr);
        return CopyRuleCollection(NameOf(request.collectionName), NameOf(request.secondName));
    }
    case RulesSelector::RenameRuleCollection: {
        const auto request = RuleCollectionRequest::Decode(p, nullptr);
        return RenameRuleCollection(NameOf(request.collectionName), NameOf(request.secondName));
    }
    case RulesSelector::CountUndefinedRuleLinks: {
        const auto request = CountUndefinedRuleLinksRequest::Decode(p, nullptr);
        int32_t count = 0;
        std::string firstName;
        const int16_t status = CountUndefinedRuleLinks(NameOf(request.collectionName), count, firstName);
        if (request.count) *request.count = count;
        PutName(request.firstName, firstName);
        return status;
    }
    case RulesSelector::RuleCollectionExists:
        return RuleCollectionExists(NameOf(RuleCollectionRequest::Decode(p, nullptr).collectionName));
    case RulesSelector::SaveRules: {
        const auto request = SaveRulesRequest::Decode(p, nullptr);
        Ptr block = nullptr;
        uint32_t length = 0;
        const int16_t status = WriteRuleStore(&block, &length);
        if (request.block) *request.block = block;
        else if (block) MemDisposePtr(block);
        if (request.length) *request.length = length;
        return status;
    }
    case RulesSelector::LoadRules: {
        const auto request = LoadRulesRequest::Decode(p, nullptr);
        const Ptr* block = request.block;
        const int16_t status =
            ReadRuleStore(NameOf(request.collectionName), block ? reinterpret_cast<const uint8_t*>(*block) : nullptr,
                          request.length && block && *block ? *request.length : 0);
        state.paletteListRebuild = true;
        state.paletteRefresh = true;
        return status;
    }
    case RulesSelector::GetRuleCollectionNameAt: {
        const auto request = GetRuleCollectionNameAtRequest::Decode(p, nullptr);
        std::string name;
        const int16_t status = GetRuleCollectionNameAt(request.index, name);
        PutName(request.name, name);
        return status;
    }
    case RulesSelector::GetRuleSetNameAt: {
        const auto request = GetRuleSetNameAtRequest::Decode(p, nullptr);
        std::string name;
        const int16_t status = GetRuleSetNameAt(NameOf(request.collectionName), request.index, name, request.kind);
        PutName(request.name, name);
        return status;
    }
    case RulesSelector::ApplyCharStyleThroughRules:
    case RulesSelector::ApplyParaStyleThroughRules:
    case RulesSelector::ChangeTextCaseThroughRules: return TextRunRequest(selector, p);
    case RulesSelector::VerifyRuleSet: {
        const auto request = VerifyRuleSetRequest::Decode(p, nullptr);
        return VerifyRuleSet(NameOf(request.collectionName), NameOf(request.setName),
                             request.expectedKind ? *request.expectedKind : 0, request.problems);
    }
    case RulesSelector::ShowRulesPalette: return ShowRulesPalette(true);
    case RulesSelector::HideRulesPalette: return ShowRulesPalette(false);
    case RulesSelector::IsRulesPaletteShown:
        if (p)
            IsRulesPaletteShownReply{static_cast<uint8_t>(IsRulesPaletteShown() ? 1 : 0)}.Encode(
                const_cast<uint8_t*>(p));
        return 0;
    case RulesSelector::RefreshRulesPalette: state.paletteRefresh = true; return 0;
    case RulesSelector::ClearFrameRuleTag:
        return ClearFrameRuleTag(ItemOf(FrameRuleTagRequest::Decode(p, nullptr).frame));
    case RulesSelector::ClearPageRuleTag: {
        const auto request = PageRuleTagRequest::Decode(p, nullptr);
        return ClearPageRuleTag(request.document, request.pageNumber);
    }
    case RulesSelector::ResetRulesPreferences: return ResetRulesPrefs();
    case RulesSelector::GetRuleSetLinkNames: {
        const auto request = GetRuleSetLinkNamesRequest::Decode(p, nullptr);
        return CollectRuleSetLinkNames(NameOf(request.collectionName), NameOf(request.setName), request.criteriaLinks,
                                       request.actionLinks);
    }
    case RulesSelector::CollectRuleStatus: {
        const auto request = CollectRuleStatusRequest::Decode(p, nullptr);
        return CollectRuleStatus(request.document, request.records);
    }
    default: return RequestNotHandled;
    }
}

int32_t ServeRuleTagRead(RulesSelector selector, const uint8_t* p, const uint8_t* argument)
{
    if (selector == RulesSelector::GetFrameRuleTag) {
        const auto request = FrameRuleTagRequest::Decode(p, argument);
        if (!request.tag) return kRuleActionFailed;
        return ReadFrameRuleTag(ItemOf(request.frame), *request.tag, request.actionCodes);
    }
    const auto request = PageRuleTagRequest::Decode(p, argument);
    if (!request.tag) return kRuleActionFailed;
    return ReadPageRuleTag(request.document, request.pageNumber, *request.tag, request.actionCodes);
}

// The requests that read or write their parameter area: every selector from 2000 to 2037 that the dispatcher
// serves, but the four palette and preference requests without slots.
bool NeedsParameterArea(int32_t selector)
{
    if (selector < ToWire(RulesSelector::SelectRuleCollectionAndSet) ||
        selector > ToWire(RulesSelector::ChangeTextCaseThroughRules))
        return false;
    switch (static_cast<RulesSelector>(selector)) {
    case RulesSelector::ShowRulesPalette:
    case RulesSelector::HideRulesPalette:
    case RulesSelector::RefreshRulesPalette:
    case RulesSelector::ResetRulesPreferences: return false;
    default: return IsRulesSelector(selector);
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

bool IsServedWhileBusy(RulesSelector selector)
{
    switch (selector) {
    case RulesSelector::VersionHandshake:
    case RulesSelector::GetFrameRuleTag:
    case RulesSelector::GetPageRuleTag:
    case RulesSelector::RuleCollectionExists:
    case RulesSelector::SaveRules:
    case RulesSelector::GetRuleCollectionNameAt:
    case RulesSelector::GetRuleSetNameAt:
    case RulesSelector::ShowRulesPalette:
    case RulesSelector::HideRulesPalette:
    case RulesSelector::IsRulesPaletteShown: return true;
    default:
        return false;
    }
}

void HandleRulesMessage(ModuleRequestBlock* block)
{
    if (!block) return;
    CorvaleState& state = GetCorvaleState();
    const auto selector = static_cast<RulesSelector>(block->selector);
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
    if (!p && NeedsParameterArea(block->selector)) {
        block->status = kRuleActionFailed;  // a known request without its arguments
        return;
    }
    if (selector == RulesSelector::GetFrameRuleTag || selector == RulesSelector::GetPageRuleTag) {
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
