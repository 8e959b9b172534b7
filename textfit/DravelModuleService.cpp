/*
 * Serves copy-fitting requests that arrive as a message block with a selector and a reply area.
 * The message handler decodes the area into a request record, passes it to the selector switch,
 * and encodes the record with its result back into the same area. Fits, tags and overset searches
 * go to the DravelFit functions, while presets, preferences, the working set and the batch
 * counters come from the shared DravelState. That state also carries the flag that a request is in
 * progress, which must be set before a fit starts because it changes how batches treat overset and
 * limit results.
 */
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
UIDRef TargetOf(const FitRequestRecord& request)
{
    IDataBase* db = request.database;
    const UID uid = static_cast<UID>(request.uid);
    if (!db || uid == kInvalidUID || !db->IsValidUID(uid)) return UIDRef();
    return UIDRef(db, uid);
}

// Writes the name as a length byte followed by the characters: "Body" becomes 4, B, o, d, y and
// then zeros. A longer name is cut to the field size less one, and the field is cleared first so
// that nothing of an earlier name remains.
void PutReplyName(FitRequestRecord& request, const std::string& name)
{
    std::memset(request.presetName, 0, sizeof request.presetName);
    const size_t length = std::min<size_t>(name.size(), sizeof request.presetName - 1);
    request.presetName[0] = static_cast<uint8_t>(length);
    std::memcpy(request.presetName + 1, name.data(), length);
}

// Replaces the fit mode and stepping policy by the request's non-zero values; false when one is not valid.
bool ApplyOverrides(const FitRequestRecord& request, prm& parameters)
{
    const int16_t mode = request.fitMode;
    const int16_t policy = request.steppingPolicy;
    // Both values are checked before either is stored, so a refused request leaves the parameters
    // as they were. Zero means that the existing value is kept.
    if ((mode != 0 && !IsFitModeValid(mode)) || (policy != 0 && !IsSteppingPolicyValid(policy))) return false;
    if (mode != 0) parameters.fitMode = mode;
    if (policy != 0) parameters.steppingPolicy = policy;
    return true;
}

bool AskYesNo(const char* key)
{
    // The buttons count from 1 and Yes is the first, so 1 is the answer that agrees.
    return CAlert::ModalAlert(TranslateKey(key), PMString("Yes"), PMString("No"), PMString(), 1, 2) == 1;
}

FitStatus FitFrameWithWorkingSet(const FitRequestRecord& request)
{
    DravelState& state = GetDravelState();
    const UIDRef target = TargetOf(request);
    if (!target.IsValid()) return 1;
    // The overrides go into a copy, so they hold for this request and the working set stays
    // unchanged.
    prm parameters = state.workingSet;
    if (!ApplyOverrides(request, parameters)) return 1;
    const FitStatus status = DravelFit::FitBoxes(UIDList(target), &parameters, state.prefs.whiteSpace != 0);
    // The question comes last, so the user is asked only when there is a fit to undo. A cancelled
    // batch has already been undone and is left out, whereas a reached limit is a non-zero status
    // and does lead to the offer. The caller gets the status of the fit even if it is then undone.
    if (status != 0 && request.offerUndo != 0 && status != kFitCancelled && DravelFit::IsLastUndoAFit() &&
        AskYesNo(kFitOfferUndoAlertKey))
        (void)DravelFit::UndoLastFit();
    return status;
}

// Each page is fitted as a batch and undo step of its own. Tagged fits pass no parameter set, so
// each frame's tag decides, yet an override that is not valid still refuses the request.
FitStatus FitPages(FitRequestRecord& request, bool tagged)
{
    DravelState& state = GetDravelState();
    IDataBase* db = request.database;
    if (!db) return 1;
    const UIDRef document(db, db->GetRootUID());
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages) return 1;
    const int16_t preset = request.presetNumber;
    // Preset numbers count from 1 and the array from 0, so preset 3 is entry 2; a number outside
    // the range means the current preset.
    prm parameters = state.prefs.presets[preset >= 1 && preset <= kFitPresetCount ? preset - 1 : state.prefs.currentPreset];
    if (!ApplyOverrides(request, parameters)) return 1;
    int32_t first = request.firstPage;
    int32_t last = request.lastPage;
    // A missing end or a reversed range means the whole document: first 0 with last 4 fits every
    // page, not pages 1 to 4.
    if (first == 0 || last == 0 || last < first) {
        first = 1;
        last = pages->GetPageCount();
    }
    FitBatchCounters total;
    FitStatus firstError = 0;
    bool anyFitted = false;
    for (int32_t number = first; number <= last; ++number) {
        // Numbers beyond the document are skipped without an error, so a request for 3 to 10 in a
        // document of five pages fits 3, 4 and 5.
        if (number < 1 || number > pages->GetPageCount()) continue;
        const UIDRef page(db, pages->GetNthPageUID(number - 1));
        const FitStatus status = DravelFit::FitPage(page, tagged ? nullptr : &parameters, state.prefs.whiteSpace != 0);
        // The counters start again with each batch, so they have to be added up here before the
        // next page is fitted.
        total.overset += state.counters.overset;
        total.limit += state.counters.limit;
        total.third += state.counters.third;
        if (status == kNothingFitted) continue;
        anyFitted = true;
        // The first real error is kept while later pages are still fitted. A reached limit is no
        // error here: pages that answer nothing fitted, limit reached and 0 give 0 in all.
        if (status != 0 && status != kFitLimitReached && firstError == 0) firstError = status;
        // A cancel ends the walk, and pages fitted before it keep their result because they were
        // separate batches.
        if (status == kFitCancelled) break;
    }
    request.oversetCount = total.overset;
    request.limitCount = total.limit;
    request.thirdCount = total.third;
    if (firstError != 0) return firstError;
    return anyFitted ? 0 : kNothingFitted;
}

// The return value is the result the caller finds in the record; the cases also fill reply fields
// of the request, which the message handler writes back.
int32_t HandleSelector(CopyFitSelector selector, FitRequestRecord& request)
{
    DravelState& state = GetDravelState();
    const bool whiteSpace = state.prefs.whiteSpace != 0;
    switch (selector) {
    case CopyFitSelector::kPresence:
    case CopyFitSelector::kSecondPresence: return 0;
    case CopyFitSelector::kFitFrame: return MapFitResult(FitFrameWithWorkingSet(request));
    case CopyFitSelector::kFitPages: return MapFitResult(FitPages(request, false));
    case CopyFitSelector::kFitTaggedPages: return MapFitResult(FitPages(request, true));
    case CopyFitSelector::kIsFrameOverset: {
        const UIDRef target = TargetOf(request);
        if (!target.IsValid()) return -1;
        const UID story = TextUtils::StoryOfFrame(target.GetDataBase(), target.GetUID());
        if (story == kInvalidUID) return -1;
        // The white space setting comes from the request here, not from the preferences as it does
        // for the fits.
        request.overset = IsThreadOverset(UIDRef(target.GetDataBase(), story), request.whiteSpace != 0) ? 1 : 0;
        return 0;
    }
    case CopyFitSelector::kTagFrame: {
        const UIDRef target = TargetOf(request);
        if (!target.IsValid()) return -1;
        dravelslug slug;
        // The tag is built from the panel's current settings; when that yields nothing, the frame
        // keeps the tag it has.
        if (BuildPanelSlug(slug) == 0) return -1;
        return MapFitResult(DravelFit::WriteTags(UIDList(target), &slug));
    }
    case CopyFitSelector::kClearFrameTag: {
        const UIDRef target = TargetOf(request);
        if (!target.IsValid()) return -1;
        return MapFitResult(DravelFit::WriteTags(UIDList(target), nullptr));
    }
    case CopyFitSelector::kPresetDetails: {
        // The name is emptied before the number is checked, so a refused number does not return a
        // name left in the record by the caller.
        PutReplyName(request, std::string());
        const int16_t number = request.presetNumber;
        if (number < 1 || number > kFitPresetCount) return -1;
        PutReplyName(request, state.prefs.presetNames[number - 1]);
        request.fitMode = state.prefs.presets[number - 1].fitMode;
        request.steppingPolicy = state.prefs.presets[number - 1].steppingPolicy;
        return 0;
    }
    case CopyFitSelector::kChoosePreset: {
        const int16_t number = request.presetNumber;
        if (number < 1 || number > kFitPresetCount) return -1;
        // A preset the engine would refuse does not become the working set.
        if (!AreFitParametersUsable(state.prefs.presets[number - 1])) return -1;
        state.workingSet = state.prefs.presets[number - 1];
        if (!SelectPanelListItem(kDravelPresetListWidgetID, number - 1)) return -1;
        const int16_t mode = request.fitMode;
        const int16_t policy = request.steppingPolicy;
        // List rows count from 0 and modes and policies from 1, so mode 2 selects row 1. A value
        // that is not valid leaves the list's selection alone.
        if (IsFitModeValid(mode)) SelectPanelListItem(kDravelModeListWidgetID, mode - 1);
        if (IsSteppingPolicyValid(policy)) SelectPanelListItem(kDravelPolicyListWidgetID, policy - 1);
        return 0;
    }
    case CopyFitSelector::kCurrentPreset: {
        request.presetNumber = static_cast<int16_t>(state.prefs.currentPreset + 1);
        PutReplyName(request,
                     state.prefs.presetNames[static_cast<size_t>(state.prefs.currentPreset) % kFitPresetCount]);
        // Without a panel there is no selection to report, and mode and policy go back as the
        // caller sent them.
        if (InterfacePtr<IPanelControlData> panel(QueryDravelPanel()); panel) {
            request.fitMode = static_cast<int16_t>(GetPanelListSelection(kDravelModeListWidgetID) + 1);
            request.steppingPolicy = static_cast<int16_t>(GetPanelListSelection(kDravelPolicyListWidgetID) + 1);
        }
        return 0;
    }
    case CopyFitSelector::kFrameTag: {
        const UIDRef target = TargetOf(request);
        dravelslug slug;
        // A tag of another version is answered as no valid tag, even where its parameters could be
        // read.
        if (!target.IsValid() || !DravelFit::ReadItemTag(target, &slug) || slug.version != kDravelSlugVersion)
            return kFitNoValidTag;
        request.fitMode = slug.parameters.fitMode;
        request.steppingPolicy = slug.parameters.steppingPolicy;
        request.presetNumber = slug.presetNumber;
        const bool named = slug.presetNumber >= 1 && slug.presetNumber <= kFitPresetCount;
        PutReplyName(request, named ? state.prefs.presetNames[slug.presetNumber - 1] : std::string());
        return 0;
    }
    case CopyFitSelector::kShowPanel: SetDravelPanelShown(true); return -1;
    case CopyFitSelector::kHidePanel: SetDravelPanelShown(false); return -1;
    case CopyFitSelector::kIsPanelShown: return IsDravelPanelShown() ? 0 : -1;
    case CopyFitSelector::kLoadFrameTag: {
        const UIDRef target = TargetOf(request);
        dravelslug slug;
        if (!target.IsValid() || !DravelFit::ReadItemTag(target, &slug)) return kFitNoValidTag;
        // The parameters become the working set before the panel is loaded, so they stay in force
        // even when the panel does not take them.
        state.workingSet = slug.parameters;
        return LoadPanelPrm(slug.parameters) ? 0 : kFitNoValidTag;
    }
    case CopyFitSelector::kGoToFirstOverset: {
        IDocument* front = LayoutUtils::GetFrontDocument();
        if (!front) return -1;
        const UIDRef frame = DravelFit::FindFirstOversetFrame(GetUIDRef(front), whiteSpace);
        if (!frame.IsValid()) return -1;
        // Finding a frame decides the result; whether it could be selected or brought into view
        // does not change the answer.
        DravelFit::SelectFitItem(frame);
        DravelFit::ShowFitItem(frame);
        return 0;
    }
    default: return -1;
    }
}

// The range test relies on the selectors from kFitFrame to kGoToFirstOverset being numbered in
// order. A number inside it that has no case of its own passes here and gets -1 from the switch.
bool IsKnownSelector(int32_t selector)
{
    return selector == SelectorNumber(CopyFitSelector::kPresence) ||
           (selector >= SelectorNumber(CopyFitSelector::kFitFrame) && selector <= SelectorNumber(CopyFitSelector::kGoToFirstOverset));
}

class DravelModuleAPI : public CPMUnknown<IDravelModuleAPI> {
public:
    explicit DravelModuleAPI(IPMUnknown* boss) : CPMUnknown(boss) {}
    void HandleModuleRequest(ModuleRequestBlock* block) override { HandleFitModuleMessage(block); }
};

}  // namespace

// Turns fit statuses into the numbers callers of the module expect. A reached limit counts as
// success, the general failure 1 becomes -1, and a status without a case, 0 included, passes
// unchanged.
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
    // This return comes before the progress flag is set, so the flag is not left on.
    if (!reply) {
        block->status = -1;
        return;
    }
    state.requestInProgress = true;
    Utils<IDravelFacade> facade;
    FitRequestRecord request = FitRequestRecord::Decode(reply);
    int32_t result = -1;
    // The block's status tells whether the message was understood, the record's result how the
    // request went. An unknown selector sets both to -1; while the plug-in is suspended the status
    // stays 0 and the result is -1.
    if (!IsKnownSelector(block->selector))
        block->status = -1;
    else if (facade && state.prefs.suspend == 0)
        result = HandleSelector(static_cast<CopyFitSelector>(block->selector), request);
    request.result = result;
    // The record is written back in every case that gets this far, so the caller can read a result
    // after a refusal too.
    request.Encode(reply);
    state.requestInProgress = false;
}

CREATE_PMINTERFACE(DravelModuleAPI, kDravelModuleAPIImpl.Get())
