/*
 * Answers the grouped-picture requests of the module message bus. HandlePlexifigRequest picks the
 * work by the block's selector; for placing, querying, deleting and the action states it decodes
 * the argument area into a request of pointers, and what the helper returns becomes the block's
 * status. The helpers fetch the utilities or the selection suite afresh on each call and write
 * further results through the request's pointers. Placing also shares the plug-in state's
 * keepSourcesOpen flag, which is raised for the call and then put back as it was.
 */
#include "groupedpictures/PlexifigModule.h"

#include "groupedpictures/IPlexifigSuite.h"
#include "groupedpictures/IPlexifigUtils.h"
#include "groupedpictures/PlexifigData.h"
#include "groupedpictures/PlexifigState.h"
#include "groupedpictures/PlexifigUI.h"
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "host/om/CPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

namespace {

constexpr int32_t kNotHandled = -1018;
// Also the answer when the utilities cannot be had, so 1 does not always point to a null argument.
constexpr int32_t kArgumentMissing = 1;

// A null pointer means the argument was not given. The calls name T outright, because deducing it
// from a pointer and a fallback of different types would not compile.
template <typename T>
T ValueOr(const T* value, T otherwise)
{
    return value ? *value : otherwise;
}

// byName must agree with what picture points to: nothing in the pointer itself tells a
// length-prefixed name from an IDFile.
int32_t Place(const PlaceGroupedPictureRequest& request, bool byName)
{
    // The frame and the position are not among the required values; they travel on to the
    // utilities as pointers, null included.
    const UIDRef* document = request.document;
    // The required values: a request without them is answered, never read through a null pointer.
    if (!document || !document->GetDataBase() || !request.picture || !request.frameAction || !request.groupWithFrame ||
        !request.placeMode)
        return kArgumentMissing;
    const int32_t textIndex = ValueOr<int32_t>(request.textIndex, kPXNotAnchored);
    const int32_t replaceCount = ValueOr<int32_t>(request.replaceCount, 0);
    InterfacePtr<IPlexifigUtils> utils(QueryPlexifigUtils());
    if (!utils) return kArgumentMissing;
    // Both coordinates, or none.
    const bool positioned = request.left && request.top;
    // A left without a top gives null for both, so half a position never reaches the utilities.
    const double* left = positioned ? request.left : nullptr;
    const double* top = positioned ? request.top : nullptr;
    if (byName) {
        // The length byte is the only terminator; the bytes are taken as stored, not translated.
        const auto* name = static_cast<const uint8_t*>(request.picture);
        PMString text;
        // The bytes 3, 'A', 'B', 'C' give the name ABC, and a length byte of 0 gives an empty
        // name. No zero byte is looked for, so one inside the length stays part of the view.
        text.SetPlatformString(std::string_view(reinterpret_cast<const char*>(name + 1), name[0]));
        text.SetTranslatable(false);
        return utils->PlacePictureByName(*document, request.frame, left, top, text, *request.frameAction,
                                         *request.groupWithFrame, *request.placeMode, textIndex, replaceCount);
    }
    // The page index is read on this path alone; placing by name takes no page.
    const auto* file = static_cast<const IDFile*>(request.picture);
    return utils->PlacePictureFromFile(*document, request.frame, left, top, *file, *request.frameAction,
                                       *request.groupWithFrame, *request.placeMode, textIndex, replaceCount,
                                       ValueOr<int32_t>(request.pageIndex, 0));
}

// The status is 0 in every case, and the answer lies in the two outs, each of which may be null.
// Without the utilities both report 0, from the starting values. A null frame is asked about as an
// empty UIDRef.
int32_t QueryFrame(const QueryFrameGroupedPictureRequest& request)
{
    InterfacePtr<IPlexifigUtils> utils(QueryPlexifigUtils());
    bool linked = false, replace = false;
    if (utils) utils->QueryPlacedPicture(request.frame ? *request.frame : UIDRef(), &linked, &replace);
    if (request.holds) *request.holds = linked ? 1 : 0;
    if (request.replace) *request.replace = replace ? 1 : 0;
    return 0;
}

// Unlike the query, a null frame is refused here rather than replaced by an empty reference.
int32_t DeleteFramePicture(const DeleteFrameGroupedPictureRequest& request)
{
    if (!request.frame) return kArgumentMissing;
    InterfacePtr<IPlexifigUtils> utils(QueryPlexifigUtils());
    return utils ? utils->DeletePlacedPicture(*request.frame) : kArgumentMissing;
}

int32_t ActionStates(const GetGroupedPictureActionStatesRequest& request)
{
    InterfacePtr<IPlexifigSuite> suite(QueryPlexifigSuite());
    // The order of this table is the order of the request's flags: entry k answers Flag(k). A new
    // question needs its place in both, and the loop's bound raised with it.
    bool (IPlexifigSuite::*const questions[])() = {&IPlexifigSuite::CanSaveToFile, &IPlexifigSuite::CanImportFromFile,
                                                   &IPlexifigSuite::CanSaveAsMaster, &IPlexifigSuite::CanImportByName};
    // The suite is tested first, so without one the member call is skipped and 0 is written. A
    // null flag is passed over and its question is not asked.
    for (uint32_t k = 0; k < 4; ++k)
        if (uint8_t* out = request.Flag(k)) *out = suite && (suite.get()->*questions[k])() ? 1 : 0;
    return 0;
}

// Status 0 says the request was taken, not that an operation ran: it is the same without a suite.
int32_t RunAction(GroupedPictureSelector selector)
{
    InterfacePtr<IPlexifigSuite> suite(QueryPlexifigSuite());
    if (!suite) return 0;
    if (selector == GroupedPictureSelector::kRunSaveAsFileAction) suite->SaveToFile();
    else if (selector == GroupedPictureSelector::kRunPlaceFromFileAction) suite->ImportFromFile();
    else if (selector == GroupedPictureSelector::kRunSaveAsMasterAction) suite->SaveAsMaster();
    else if (selector == GroupedPictureSelector::kRunPlaceByNameAction) suite->ImportByName();
    return 0;
}

// Keeps no state of its own; the work is in the free function, which can be called without such an
// object.
class PlexifigModule : public CPMUnknown<IPlexifigModule> {
public:
    explicit PlexifigModule(IPMUnknown* boss) : CPMUnknown(boss) {}
    void HandleModuleRequest(ModuleRequestBlock* block) override { HandlePlexifigRequest(block); }
};

}  // namespace

CREATE_PMINTERFACE(PlexifigModule, kPlexifigModuleImpl.Get())

void HandlePlexifigRequest(ModuleRequestBlock* block)
{
    // Without a block there is nowhere to write a status.
    if (!block) return;
    // Handed on undecoded, because only the selector tells which request type the area holds.
    const uint8_t* a = block->argumentArea;
    const auto selector = static_cast<GroupedPictureSelector>(block->selector);
    switch (selector) {
    case GroupedPictureSelector::kPing: block->status = 0; break;
    case GroupedPictureSelector::kPlaceGroupedPictureFile:
    case GroupedPictureSelector::kPlaceGroupedPictureByName: {
        // A run places record after record from the same few files: they stay open until the target closes.
        PlexifigState& state = GetPlexifigState();
        // The earlier value is put back rather than false, so a caller that had already raised the
        // flag keeps it raised. The early returns inside Place all come back here and cannot skip
        // the restoring.
        const bool kept = state.keepSourcesOpen;
        state.keepSourcesOpen = true;
        block->status =
            Place(PlaceGroupedPictureRequest::Decode(a), selector == GroupedPictureSelector::kPlaceGroupedPictureByName);
        state.keepSourcesOpen = kept;
        break;
    }
    case GroupedPictureSelector::kQueryFrameGroupedPicture:
        block->status = QueryFrame(QueryFrameGroupedPictureRequest::Decode(a));
        break;
    case GroupedPictureSelector::kDeleteFrameGroupedPicture:
        block->status = DeleteFramePicture(DeleteFrameGroupedPictureRequest::Decode(a));
        break;
    case GroupedPictureSelector::kGetGroupedPictureActionStates:
        block->status = ActionStates(GetGroupedPictureActionStatesRequest::Decode(a));
        break;
    // The four share one case, and RunAction tells them apart again by the selector.
    case GroupedPictureSelector::kRunSaveAsFileAction:
    case GroupedPictureSelector::kRunPlaceFromFileAction:
    case GroupedPictureSelector::kRunSaveAsMasterAction:
    case GroupedPictureSelector::kRunPlaceByNameAction: block->status = RunAction(selector); break;
    case GroupedPictureSelector::kShowGroupedPicturePrefs:
        ShowPlexifigPrefsDialog();
        block->status = 0;
        break;
    default: block->status = kNotHandled; break;
    }
}
