/*
 * Answers the requests that reach the session's module object, which passes each block to
 * HandleRulesMessage. That function applies the busy guard, takes over the sender's switch bytes
 * and checks for the parameter area, in that order, and then lets ServeRuleTagRead or Serve decode
 * the slots and call the rule operation. The operation's status goes back in the block, and other
 * results go through pointers found in the slots or into the parameter area itself. CorvaleState
 * carries what outlives one call: the busy depth, the switch bytes and the flags that tell the
 * palette to update.
 */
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
    // The first byte is the length, so a null pointer and a name of length 0 come out alike; a
    // request that must tell them apart has to test the pointer itself.
    return name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : std::string();
}

// Writes a length-prefixed name without a terminator. The buffer must have room for 256 bytes: a
// 300-byte name is cut to 255, stored as the length byte 255 and the first 255 bytes. An empty
// name writes just the length 0, and a null buffer means the sender does not want the name.
void PutName(uint8_t* buffer, std::string_view name)
{
    if (!buffer) return;
    const size_t length = std::min<size_t>(name.size(), 255);
    buffer[0] = static_cast<uint8_t>(length);
    if (length > 0) std::memcpy(buffer + 1, name.data(), length);
}

// Copies the raw reference bytes from the decoded slot into the type the rule operations take; the
// slot's array must be at least as long as item.bytes.
RuleItemRef ItemOf(const RuleObjectRef& object)
{
    RuleItemRef item;
    std::memcpy(item.bytes, object.data(), sizeof item.bytes);
    return item;
}

// The bytes stay in the session state after the request, so a later request that brings no
// pointers works with the last values sent.
void CopySwitchBytes(const uint8_t* argument)
{
    const RuleRequestModeSlots slots = RuleRequestModeSlots::Decode(argument);
    CorvaleState& state = GetCorvaleState();
    if (slots.requestMode) state.requestModeByte = *slots.requestMode;
    if (slots.showAlerts) state.showAlertsByte = *slots.showAlerts;
}

// None of these selectors is in IsServedWhileBusy, so a second one that arrives while the first
// still runs is refused. A selector added here should be checked against that list too.
bool SetsBusy(RulesSelector selector)
{
    return selector == RulesSelector::kEvaluateLinkRules || selector == RulesSelector::kEvaluateItemRules ||
           selector == RulesSelector::kEvaluatePageRules || selector == RulesSelector::kCountUndefinedRuleLinks ||
           selector == RulesSelector::kVerifyRuleSet;
}

// Only these requests have the mode and alert pointers in their argument area. The tag reads 2001
// and 2002 use A+584 for the vector of action codes, so listing them here would make
// CopySwitchBytes read a vector as a switch byte.
bool CarriesSwitchBytes(RulesSelector selector)
{
    return selector == RulesSelector::kEvaluateLinkRules || selector == RulesSelector::kEvaluateItemRules ||
           selector == RulesSelector::kEvaluatePageRules || selector == RulesSelector::kApplyCharStyleThroughRules ||
           selector == RulesSelector::kApplyParaStyleThroughRules ||
           selector == RulesSelector::kChangeTextCaseThroughRules;
}

// Asks the palette both to redraw and to read the selection's tag again; nothing is drawn here.
void RaiseTagChangedFlags()
{
    CorvaleState& state = GetCorvaleState();
    state.paletteRefresh = true;
    state.paletteSelectionReread = true;
}

// ---- The palette, found among the host's panels by its widget ID.

// Without the palette among the host's panels nothing is shown or hidden, and the request says so (-1018) rather
// than answering done.
int16_t ShowRulesPalette(bool show)
{
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    if (!panels || !panels->GetPanelFromWidgetID(kRulesPalettePanelWidgetID)) return kRulesRequestRefused;
    if (show) panels->ShowPanelByWidgetID(kRulesPalettePanelWidgetID);
    else panels->HidePanelByWidgetID(kRulesPalettePanelWidgetID);
    return 0;
}

// A host without a panel manager counts as not shown, not as a failure.
bool IsRulesPaletteShown()
{
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    return panels && panels->IsPanelWithWidgetIDShown(kRulesPalettePanelWidgetID);
}

// ---- The requests

int16_t TextRunRequest(RulesSelector selector, const uint8_t* p)
{
    const RuleTextRunRequest request = RuleTextRunRequest::Decode(p, nullptr);
    // The style or case name is zero-terminated, unlike the length-prefixed set name. The scan
    // stops after 255 bytes, so a name without a zero in that range is cut there instead of being
    // read further.
    const std::string name = request.name ? std::string(request.name, strnlen(request.name, 255)) : std::string();
    const std::string setName = NameOf(request.setName);
    const RuleItemRef item = ItemOf(request.item);
    switch (selector) {
    case RulesSelector::kApplyCharStyleThroughRules:
        return ApplyRuleCharStyle(request.text, request.start, request.length, name, request.recordNumber, setName,
                                  item);
    case RulesSelector::kApplyParaStyleThroughRules:
        return ApplyRuleParaStyle(request.text, request.start, request.length, name, request.recordNumber, setName,
                                  item);
    // Serve sends just three selectors here, so the default stands for 2037. A further selector
    // routed to this function needs its own case, or it would change the text's case.
    default:
        return ChangeRuleTextCase(request.text, request.start, request.length, name, request.recordNumber, setName,
                                  item);
    }
}

// Runs every request except the two tag reads. The cases that decode slots rely on
// HandleRulesMessage having turned away a null p. They pass null as the argument area because what
// they need lies in P or was already copied by CopySwitchBytes.
int32_t Serve(RulesSelector selector, const uint8_t* p)
{
    CorvaleState& state = GetCorvaleState();
    switch (selector) {
    case RulesSelector::kVersionHandshake: return 0;
    case RulesSelector::kSelectRuleCollectionAndSet: {
        const auto request = SelectRuleCollectionAndSetRequest::Decode(p, nullptr);
        std::string setName = NameOf(request.setName);
        // A null set name is passed on as null and not as an empty string, so OpenRulesBuilder can
        // tell "no set given" from a set with an empty name.
        return OpenRulesBuilder(NameOf(request.collectionName), request.setName ? &setName : nullptr);
    }
    case RulesSelector::kSetFrameRuleTag: {
        const auto request = FrameRuleTagRequest::Decode(p, nullptr);
        // Tested before anything is written, so a request without a tag leaves both the frame and
        // the palette flags alone.
        if (!request.tag) return kRuleActionFailed;
        const int16_t status = WriteFrameRuleTag(ItemOf(request.frame), *request.tag);
        // Raised whatever the status, so the palette reads the tag again after a failed write as
        // well.
        RaiseTagChangedFlags();
        return status;
    }
    case RulesSelector::kSetPageRuleTag: {
        const auto request = PageRuleTagRequest::Decode(p, nullptr);
        if (!request.tag) return kRuleActionFailed;
        const int16_t status = WritePageRuleTag(request.document, request.pageNumber, *request.tag);
        RaiseTagChangedFlags();
        return status;
    }
    case RulesSelector::kEvaluateLinkRules: {
        const auto request = RuleEvaluationRequest::Decode(p, nullptr);
        return EvaluateLinkRulesHandler(request.context, request.data, request.length, request.encoding, request.list1,
                                        request.list2, request.mode);
    }
    case RulesSelector::kEvaluateItemRules: {
        const auto request = RuleEvaluationRequest::Decode(p, nullptr);
        return EvaluateItemRulesHandler(request.context, request.encoding, request.list1, request.list2, request.mode);
    }
    case RulesSelector::kEvaluatePageRules: {
        const auto request = RuleEvaluationRequest::Decode(p, nullptr);
        // The option is not among the handler's arguments, so it has to be in the session state
        // before the handler is called.
        state.parentPageOption = request.parentPageOption;
        return EvaluatePageRulesHandler(request.document, request.context, request.encoding, request.list1,
                                        request.list2, request.mode);
    }
    case RulesSelector::kCreateRuleCollection:
        return CreateRuleCollection(NameOf(RuleCollectionRequest::Decode(p, nullptr).collectionName));
    case RulesSelector::kDeleteRuleCollection:
        return DeleteRuleCollection(NameOf(RuleCollectionRequest::Decode(p, nullptr).collectionName));
    case RulesSelector::kCopyRuleCollection: {
        const auto request = RuleCollectionRequest::Decode(p, nullptr);
        return CopyRuleCollection(NameOf(request.collectionName), NameOf(request.secondName));
    }
    case RulesSelector::kRenameRuleCollection: {
        const auto request = RuleCollectionRequest::Decode(p, nullptr);
        return RenameRuleCollection(NameOf(request.collectionName), NameOf(request.secondName));
    }
    case RulesSelector::kCountUndefinedRuleLinks: {
        const auto request = CountUndefinedRuleLinksRequest::Decode(p, nullptr);
        int32_t count = 0;
        std::string firstName;
        const int16_t status = CountUndefinedRuleLinks(NameOf(request.collectionName), count, firstName);
        // The count and the name are handed back even when the status reports a failure; they are
        // then 0 and empty unless the operation had already filled them.
        if (request.count) *request.count = count;
        PutName(request.firstName, firstName);
        return status;
    }
    case RulesSelector::kRuleCollectionExists:
        return RuleCollectionExists(NameOf(RuleCollectionRequest::Decode(p, nullptr).collectionName));
    case RulesSelector::kSaveRules: {
        const auto request = SaveRulesRequest::Decode(p, nullptr);
        Ptr block = nullptr;
        uint32_t length = 0;
        const int16_t status = WriteRuleStore(&block, &length);
        // The block passes to the sender, who must then free it. Without a place to put its
        // address nobody else could release it, so it is disposed of here; the length is still
        // reported.
        if (request.block) *request.block = block;
        else if (block) MemDisposePtr(block);
        if (request.length) *request.length = length;
        return status;
    }
    case RulesSelector::kLoadRules: {
        const auto request = LoadRulesRequest::Decode(p, nullptr);
        const Ptr* block = request.block;
        // The length counts only when the length pointer, the block pointer and the block itself
        // are all there. With *length at 500 but *block null, the store reader gets a null pointer
        // and 0, never a null pointer with 500 bytes to read. The block is not disposed of here.
        const int16_t status =
            ReadRuleStore(NameOf(request.collectionName), block ? reinterpret_cast<const uint8_t*>(*block) : nullptr,
                          request.length && block && *block ? *request.length : 0);
        // Both flags are raised even after a failed load; the list of collections is rebuilt as
        // well as redrawn.
        state.paletteListRebuild = true;
        state.paletteRefresh = true;
        return status;
    }
    case RulesSelector::kGetRuleCollectionNameAt: {
        const auto request = GetRuleCollectionNameAtRequest::Decode(p, nullptr);
        std::string name;
        const int16_t status = GetRuleCollectionNameAt(request.index, name);
        PutName(request.name, name);
        return status;
    }
    case RulesSelector::kGetRuleSetNameAt: {
        const auto request = GetRuleSetNameAtRequest::Decode(p, nullptr);
        std::string name;
        const int16_t status = GetRuleSetNameAt(NameOf(request.collectionName), request.index, name, request.kind);
        PutName(request.name, name);
        return status;
    }
    case RulesSelector::kApplyCharStyleThroughRules:
    case RulesSelector::kApplyParaStyleThroughRules:
    case RulesSelector::kChangeTextCaseThroughRules: return TextRunRequest(selector, p);
    case RulesSelector::kVerifyRuleSet: {
        const auto request = VerifyRuleSetRequest::Decode(p, nullptr);
        // A sender that gives no expected kind is treated as if it had sent 0.
        return VerifyRuleSet(NameOf(request.collectionName), NameOf(request.setName),
                             static_cast<RuleSetKind>(request.expectedKind ? *request.expectedKind : 0),
                             request.problems);
    }
    case RulesSelector::kShowRulesPalette: return ShowRulesPalette(true);
    case RulesSelector::kHideRulesPalette: return ShowRulesPalette(false);
    case RulesSelector::kIsRulesPaletteShown:
        // The parameter area arrives as const because other requests only read it, but this one
        // puts its answer there, hence the cast. Status 0 means that the question was answered,
        // not that the palette is shown.
        if (p)
            IsRulesPaletteShownReply{.shown = static_cast<uint8_t>(IsRulesPaletteShown() ? 1 : 0)}.Encode(
                const_cast<uint8_t*>(p));
        return 0;
    case RulesSelector::kRefreshRulesPalette: state.paletteRefresh = true; return 0;
    case RulesSelector::kClearFrameRuleTag:
        return ClearFrameRuleTag(ItemOf(FrameRuleTagRequest::Decode(p, nullptr).frame));
    case RulesSelector::kClearPageRuleTag: {
        const auto request = PageRuleTagRequest::Decode(p, nullptr);
        return ClearPageRuleTag(request.document, request.pageNumber);
    }
    case RulesSelector::kResetRulesPreferences: return ResetRulesPrefs();
    case RulesSelector::kGetRuleSetLinkNames: {
        const auto request = GetRuleSetLinkNamesRequest::Decode(p, nullptr);
        return CollectRuleSetLinkNames(NameOf(request.collectionName), NameOf(request.setName), request.criteriaLinks,
                                       request.actionLinks);
    }
    case RulesSelector::kCollectRuleStatus: {
        const auto request = CollectRuleStatusRequest::Decode(p, nullptr);
        return CollectRuleStatus(request.document, request.records);
    }
    default: return RequestNotHandled;
    }
}

// Kept apart from Serve because these two decode the argument area as well, where the sender may
// have put the vector for the action codes. Any selector other than 2001 is taken as the page
// read, so the caller must let no others in.
int32_t ServeRuleTagRead(RulesSelector selector, const uint8_t* p, const uint8_t* argument)
{
    if (selector == RulesSelector::kGetFrameRuleTag) {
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
    // Selectors outside the range, such as 401, go on without a parameter area. An unknown one
    // then reaches Serve's default and is answered as not handled, not as a request whose
    // arguments are missing.
    if (selector < SelectorNumber(RulesSelector::kSelectRuleCollectionAndSet) ||
        selector > SelectorNumber(RulesSelector::kChangeTextCaseThroughRules))
        return false;
    switch (static_cast<RulesSelector>(selector)) {
    case RulesSelector::kShowRulesPalette:
    case RulesSelector::kHideRulesPalette:
    case RulesSelector::kRefreshRulesPalette:
    case RulesSelector::kResetRulesPreferences: return false;
    default: return IsRulesSelector(selector);
    }
}

// Holds the busy depth raised for the length of one request.
class BusyScope {
public:
    // Remembers whether this request raised the depth, so the destructor lowers it just in that
    // case, on whichever return the request ends.
    explicit BusyScope(bool raise) : fRaised(raise)
    {
        if (fRaised) ++GetCorvaleState().busyDepth;
    }
    ~BusyScope()
    {
        if (fRaised) --GetCorvaleState().busyDepth;
    }
    // A copy would lower the depth a second time.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool fRaised;
};

}  // namespace

// Creating, deleting, renaming, loading and tag writing are absent from the list, so a nested
// request cannot change rules or tags through this service while an evaluation is using them. A
// new selector is refused while busy until it is added here.
bool IsServedWhileBusy(RulesSelector selector)
{
    switch (selector) {
    case RulesSelector::kVersionHandshake:
    case RulesSelector::kGetFrameRuleTag:
    case RulesSelector::kGetPageRuleTag:
    case RulesSelector::kRuleCollectionExists:
    case RulesSelector::kSaveRules:
    case RulesSelector::kGetRuleCollectionNameAt:
    case RulesSelector::kGetRuleSetNameAt:
    case RulesSelector::kShowRulesPalette:
    case RulesSelector::kHideRulesPalette:
    case RulesSelector::kIsRulesPaletteShown: return true;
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
    // Must be read before BusyScope raises the depth: afterwards even an outermost evaluation
    // would see 1, and the failure flag below would never be cleared.
    const bool outermostEvaluation = state.busyDepth == 0;
    // Lives until the function returns, so the depth stays raised throughout the operation and any
    // requests it sets off.
    BusyScope busy(SetsBusy(selector));
    // Done after the busy check, so a refused request cannot alter the mode and alert bytes that
    // the running evaluation works with.
    if (CarriesSwitchBytes(selector)) CopySwitchBytes(block->argumentArea);
    // Cleared once at the start of an outermost run, so a failure reported in an earlier run does
    // not count as reported in this one.
    if (outermostEvaluation && SetsBusy(selector)) state.criterionFailureReported = false;
    const uint8_t* p = block->replyArea;
    if (!p && NeedsParameterArea(block->selector)) {
        block->status = kRuleActionFailed;  // a known request without its arguments
        return;
    }
    if (selector == RulesSelector::kGetFrameRuleTag || selector == RulesSelector::kGetPageRuleTag) {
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
