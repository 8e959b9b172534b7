#include "textfit/DravelModuleService.h"

#include <cstring>

#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/om/shell/PlugInShell.h"
#include "host/text/TextUtils.h"
#include "host/ui/IPanelControlData.h"
#include "textfit/DravelFacade.h"
#include "textfit/DravelPanel.h"
#include "textfit/DravelState.h"
#include "textfit/FitEngine.h"

namespace {

// The target page item named by the request: invalid unless its database is given and holds the UID.
UIDRef TargetOf(const uint8_t* reply)
{
    auto* db = static_cast<IDataBase*>(GetAreaPointer(reply, kFitReplyDatabaseOffset));
    const UID uid = static_cast<UID>(GetAreaInt32(reply, kFitReplyUIDOffset));
    if (!db || uid == kInvalidUID || !db->IsValidUID(uid)) return UIDRef();
    return UIDRef(db, uid);
}

void PutReplyName(uint8_t* reply, const std::string& name)
{
    std::memset(reply + kFitReplyNameOffset, 0, 32);
    const size_t length = std::min<size_t>(name.size(), 31);
    reply[kFitReplyNameOffset] = static_cast<uint8_t>(length);
    std::memcpy(reply + kFitReplyNameOffset + 1, name.data(), length);
}

// Replaces the fit mode and stepping policy by the request's non-zero values; false when one is not valid.
bool ApplyOverrides(const uint8_t* reply, prm& parameters)
{
    const int16_t mode = GetAreaInt16(reply, kFitReplyModeOffset);
    const int16_t policy = GetAreaInt16(reply, kFitReplyPolicyOffset);
    if ((mode != 0 && !IsFitModeValid(mode)) || (policy != 0 && !IsSteppingPolicyValid(policy))) return false;
    if (mode != 0) parameters.fitMode = mode;
    if (policy != 0) parameters.steppingPolicy = policy;
    return true;
}

bool AskYesNo(const char* key)
{
    return CAlert::ModalAlert(TranslateKey(key), PMString("Yes"), PMString("No"), PMString(), 1, 2) == 1;
}

FitStatus FitFrameWithWorkingSet(uint8_t* reply)
{
    DravelState& state = GetDravelState();
    const UIDRef target = TargetOf(reply);
    if (!target.IsValid()) return 1;
    prm parameters = state.workingSet;
    if (!ApplyOverrides(reply, parameters)) return 1;
    const FitStatus status = DravelFit::FitBoxes(UIDList(target), &parameters, state.prefs.whiteSpace != 0);
    if (status != 0 && reply[kFitReplyOfferUndoOffset] != 0 && status != kFitCancelled && DravelFit::IsLastUndoAFit() &&
        AskYesNo(kFitOfferUndoAlertKey))
        (void)DravelFit::UndoLastFit();
    return status;
}

FitStatus FitPages(uint8_t* reply, bool tagged)
{
    DravelState& state = GetDravelState();
    auto* db = static_cast<IDataBase*>(GetAreaPointer(reply, kFitReplyDatabaseOffset));
    if (!db) return 1;
    const UIDRef document(db, db->GetRootUID());
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages) return 1;
    const int16_t preset = GetAreaInt16(reply, kFitReplyPresetOffset);
    prm parameters = state.prefs.presets[preset >= 1 && preset <= kFitPresetCount ? preset - 1 : state.prefs.currentPreset];
    if (!ApplyOverrides(reply, parameters)) return 1;
    int32_t first = GetAreaInt16(reply, kFitReplyFirstPageOffset);
    int32_t last = GetAreaInt16(reply, kFitReplyLastPageOffset);
    if (first == 0 || last == 0 || last < first) {
        first = 1;
        last = pages->GetPageCount();
    }
    FitBatchCounters total;
    FitStatus firstError = 0;
    bool anyFitted = false;
    for (int32_t number = first; number <= last; ++number) {
        if (number < 1 || number > pages->GetPageCount()) continue;
        const UIDRef page(db, pages->GetNthPageUID(number - 1));
        const FitStatus status = DravelFit::FitPage(page, tagged ? nullptr : &parameters, state.prefs.whiteSpace != 0);
        total.overset += state.counters.overset;
        total.limit += state.counters.limit;
        total.third += state.counters.third;
        if (status == kNothingFitted) continue;
        anyFitted = true;
        if (status != 0 && status != kFitLimitReached && firstError == 0) firstError = status;
        if (status == kFitCancelled) break;
    }
    SetAreaInt32(reply, kFitReplyOversetCountOffset, total.overset);
    SetAreaInt32(reply, kFitReplyLimitCountOffset, total.limit);
    SetAreaInt32(reply, kFitReplyThirdCountOffset, total.third);
    if (firstError != 0) return firstError;
    return anyFitted ? 0 : kNothingFitted;
}

int32_t HandleSelector(int32_t selector, uint8_t* reply)
{
    DravelState& state = GetDravelState();
    const bool whiteSpace = state.prefs.whiteSpace != 0;
    switch (selector) {
    case kDravelPresence:
    case kDravelPresence2: return 0;
    case kDravelFitFrame: return MapFitResult(FitFrameWithWorkingSet(reply));
    case kDravelFitPages: return MapFitResult(FitPages(reply, false));
    case kDravelFitTaggedPages: return MapFitResult(FitPages(reply, true));
    case kDravelIsFrameOverset: {
        const UIDRef target = TargetOf(reply);
        if (!target.IsValid()) return -1;
        const UID story = TextUtils::StoryOfFrame(target.GetDataBase(), target.GetUID());
        if (story == kInvalidUID) return -1;
        reply[kFitReplyOversetOffset] =
            IsThreadOverset(UIDRef(target.GetDataBase(), story), reply[kFitReplyWhiteSpaceOffset] != 0) ? 1 : 0;
        return 0;
    }
    case kDravelTagFrame: {
        const UIDRef target = TargetOf(reply);
        if (!target.IsValid()) return -1;
        dravelslug slug;
        if (BuildPanelSlug(slug) == 0) return -1;
        return MapFitResult(DravelFit::WriteTags(UIDList(target), &slug));
    }
    case kDravelClearFrameTag: {
        const UIDRef target = TargetOf(reply);
        if (!target.IsValid()) return -1;
        return MapFitResult(DravelFit::WriteTags(UIDList(target), nullptr));
    }
    case kDravelPresetDetails: {
        PutReplyName(reply, std::string());
        const int16_t number = GetAreaInt16(reply, kFitReplyPresetOffset);
        if (number < 1 || number > kFitPresetCount) return -1;
        PutReplyName(reply, state.prefs.presetNames[number - 1]);
        SetAreaInt16(reply, kFitReplyModeOffset, state.prefs.presets[number - 1].fitMode);
        SetAreaInt16(reply, kFitReplyPolicyOffset, state.prefs.presets[number - 1].steppingPolicy);
        return 0;
    }
    case kDravelChoosePreset: {
        const int16_t number = GetAreaInt16(reply, kFitReplyPresetOffset);
        if (number < 1 || number > kFitPresetCount) return -1;
        state.workingSet = state.prefs.presets[number - 1];
        if (!SelectPanelListItem(kDravelPresetListWidgetID, number - 1)) return -1;
        const int16_t mode = GetAreaInt16(reply, kFitReplyModeOffset);
        const int16_t policy = GetAreaInt16(reply, kFitReplyPolicyOffset);
        if (IsFitModeValid(mode)) SelectPanelListItem(kDravelModeListWidgetID, mode - 1);
        if (IsSteppingPolicyValid(policy)) SelectPanelListItem(kDravelPolicyListWidgetID, policy - 1);
        return 0;
    }
    case kDravelCurrentPreset: {
        SetAreaInt16(reply, kFitReplyPresetOffset, static_cast<int16_t>(state.prefs.currentPreset + 1));
        PutReplyName(reply, state.prefs.presetNames[static_cast<size_t>(state.prefs.currentPreset) % kFitPresetCount]);
        if (InterfacePtr<IPanelControlData> panel(QueryDravelPanel()); panel) {
            SetAreaInt16(reply, kFitReplyModeOffset, static_cast<int16_t>(GetPanelListSelection(kDravelModeListWidgetID) + 1));
            SetAreaInt16(reply, kFitReplyPolicyOffset,
                         static_cast<int16_t>(GetPanelListSelection(kDravelPolicyListWidgetID) + 1));
        }
        return 0;
    }
    case kDravelFrameTag: {
        const UIDRef target = TargetOf(reply);
        dravelslug slug;
        if (!target.IsValid() || !DravelFit::ReadItemTag(target, &slug) || slug.version != kDravelSlugVersion)
            return kFitNoValidTag;
        SetAreaInt16(reply, kFitReplyModeOffset, slug.parameters.fitMode);
        SetAreaInt16(reply, kFitReplyPolicyOffset, slug.parameters.steppingPolicy);
        SetAreaInt16(reply, kFitReplyPresetOffset, slug.presetNumber);
        const bool named = slug.presetNumber >= 1 && slug.presetNumber <= kFitPresetCount;
        PutReplyName(reply, named ? state.prefs.presetNames[slug.presetNumber - 1] : std::string());
        return 0;
    }
    case kDravelShowPanel:
        SetDravelPanelShown(true);
        return -1;
    case kDravelHidePanel:
        SetDravelPanelShown(false);
        return -1;
    case kDravelIsPanelShown: return IsDravelPanelShown() ? 0 : -1;
    case kDravelLoadFrameTag: {
        const UIDRef target = TargetOf(reply);
        dravelslug slug;
        if (!target.IsValid() || !DravelFit::ReadItemTag(target, &slug)) return kFitNoValidTag;
        state.workingSet = slug.parameters;
        return LoadPanelPrm(slug.parameters) ? 0 : kFitNoValidTag;
    }
    case kDravelGoToFirstOverset: {
        IDocument* front = LayoutUtils::GetFrontDocument();
        if (!front) return -1;
        const UIDRef frame = DravelFit::FindFirstOversetFrame(GetUIDRef(front), whiteSpace);
        if (!frame.IsValid()) return -1;
        DravelFit::SelectFitItem(frame);
        DravelFit::ShowFitItem(frame);
        return 0;
    }
    default: return -1;
    }
}

bool IsKnownSelector(int32_t selector)
{
    return selector == kDravelPresence || (selector >= kDravelFitFrame && selector <= kDravelGoToFirstOverset);
}

class DravelModuleAPI : public CPMUnknown<IDravelModuleAPI> {
public:
    explicit DravelModuleAPI(IPMUnknown* boss) : CPMUnknown(boss) {}
    void HandleModuleRequest(ModuleRequestBlock* block) override { HandleFitModuleMessage(block); }
};

}  // namespace

int32_t MapFitResult(FitStatus status)
{
    switch (status) {
    case 1: return -1;
    case kFitLimitReached: return 0;
    case 0xF4B05: return -6212;
    case 0xF4B06: return -6213;
    case 0xF4B07: return -6214;
    case kLeadingIsAuto: return -6215;
    default: return status;
    }
}

void HandleFitModuleMessage(ModuleRequestBlock* block)
{
    if (!block) return;
    DravelState& state = GetDravelState();
    block->status = 0;
    uint8_t* reply = block->replyArea;
    if (!reply) {
        block->status = -1;
        return;
    }
    state.requestInProgress = true;
    Utils<IDravelFacade> facade;
    int32_t result = -1;
    if (!IsKnownSelector(block->selector))
        block->status = -1;
    else if (facade && state.prefs.suspend == 0)
        result = HandleSelector(block->selector, reply);
    SetAreaInt32(reply, kFitReplyResultOffset, result);
    state.requestInProgress = false;
}

CREATE_PMINTERFACE(DravelModuleAPI, kDravelModuleAPIImpl.Get())
