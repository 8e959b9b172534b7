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
constexpr int32_t kArgumentMissing = 1;
constexpr uint32_t kSlotCount = 11;

// The pointer of slot k; null when the block has no argument area.
template <typename T>
T* Slot(const ModuleRequestBlock* block, uint32_t k)
{
    if (!block->argumentArea || k >= kSlotCount) return nullptr;
    return static_cast<T*>(GetAreaPointer(block->argumentArea, PointerSlotOffset(k)));
}

template <typename T>
T ValueOr(const ModuleRequestBlock* block, uint32_t k, T otherwise)
{
    const T* value = Slot<const T>(block, k);
    return value ? *value : otherwise;
}

int32_t Place(ModuleRequestBlock* block, bool byName)
{
    const UIDRef* document = Slot<const UIDRef>(block, 0);
    UIDRef* frame = Slot<UIDRef>(block, 1);
    const double* left = Slot<const double>(block, 2);
    const double* top = Slot<const double>(block, 3);
    const int16_t* frameAction = Slot<const int16_t>(block, 5);
    const uint8_t* groupWithFrame = Slot<const uint8_t>(block, 6);
    const int16_t* placeMode = Slot<const int16_t>(block, 7);
    // The required values: a request without them is answered, never read through a null pointer.
    if (!document || !document->GetDataBase() || !Slot<const void>(block, 4) || !frameAction || !groupWithFrame || !placeMode)
        return kArgumentMissing;
    const int32_t textIndex = ValueOr<int32_t>(block, 8, kPXNotAnchored);
    const int32_t replaceCount = ValueOr<int32_t>(block, 9, 0);
    InterfacePtr<IPlexifigUtils> utils(QueryPlexifigUtils());
    if (!utils) return kArgumentMissing;
    // Both coordinates, or none.
    const bool positioned = left && top;
    if (byName) {
        // The length byte is the only terminator; the bytes are taken as stored, not translated.
        const uint8_t* name = Slot<const uint8_t>(block, 4);
        PMString text;
        text.SetPlatformString(std::string_view(reinterpret_cast<const char*>(name + 1), name[0]));
        text.SetTranslatable(false);
        return utils->PlacePictureByName(*document, frame, positioned ? left : nullptr, positioned ? top : nullptr, text,
                                         *frameAction, *groupWithFrame, *placeMode, textIndex, replaceCount);
    }
    const IDFile* file = Slot<const IDFile>(block, 4);
    return utils->PlacePictureFromFile(*document, frame, positioned ? left : nullptr, positioned ? top : nullptr, *file,
                                       *frameAction, *groupWithFrame, *placeMode, textIndex, replaceCount,
                                       ValueOr<int32_t>(block, 10, 0));
}

int32_t QueryFrame(ModuleRequestBlock* block)
{
    const UIDRef* frame = Slot<const UIDRef>(block, 0);
    uint8_t* linkedOut = Slot<uint8_t>(block, 1);
    uint8_t* replaceOut = Slot<uint8_t>(block, 2);
    InterfacePtr<IPlexifigUtils> utils(QueryPlexifigUtils());
    bool linked = false, replace = false;
    if (utils) utils->QueryPlacedPicture(frame ? *frame : UIDRef(), &linked, &replace);
    if (linkedOut) *linkedOut = linked ? 1 : 0;
    if (replaceOut) *replaceOut = replace ? 1 : 0;
    return 0;
}

int32_t DeleteFramePicture(ModuleRequestBlock* block)
{
    const UIDRef* frame = Slot<const UIDRef>(block, 0);
    if (!frame) return kArgumentMissing;
    InterfacePtr<IPlexifigUtils> utils(QueryPlexifigUtils());
    return utils ? utils->DeletePlacedPicture(*frame) : kArgumentMissing;
}

int32_t ActionStates(ModuleRequestBlock* block)
{
    InterfacePtr<IPlexifigSuite> suite(QueryPlexifigSuite());
    bool (IPlexifigSuite::*const questions[])() = {&IPlexifigSuite::CanSaveToFile, &IPlexifigSuite::CanImportFromFile,
                                                   &IPlexifigSuite::CanSaveAsMaster, &IPlexifigSuite::CanImportByName};
    for (uint32_t k = 0; k < 4; ++k)
        if (uint8_t* out = Slot<uint8_t>(block, k)) *out = suite && (suite.get()->*questions[k])() ? 1 : 0;
    return 0;
}

int32_t RunAction(int32_t selector)
{
    InterfacePtr<IPlexifigSuite> suite(QueryPlexifigSuite());
    if (!suite) return 0;
    if (selector == kPXRunSaveAsFileSelector) suite->SaveToFile();
    else if (selector == kPXRunPlaceFromFileSelector) suite->ImportFromFile();
    else if (selector == kPXRunSaveAsMasterSelector) suite->SaveAsMaster();
    else if (selector == kPXRunPlaceByNameSelector) suite->ImportByName();
    return 0;
}

class PlexifigModule : public CPMUnknown<IPlexifigModule> {
public:
    explicit PlexifigModule(IPMUnknown* boss) : CPMUnknown(boss) {}
    void HandleModuleRequest(ModuleRequestBlock* block) override { HandlePlexifigRequest(block); }
};

}  // namespace

CREATE_PMINTERFACE(PlexifigModule, kPlexifigModuleImpl.Get())

void HandlePlexifigRequest(ModuleRequestBlock* block)
{
    if (!block) return;
    switch (block->selector) {
    case kPXPingSelector: block->status = 0; break;
    case kPXPlaceFromFileSelector:
    case kPXPlaceByNameSelector: {
        // A run places record after record from the same few files: they stay open until the target closes.
        PlexifigState& state = GetPlexifigState();
        const bool kept = state.keepSourcesOpen;
        state.keepSourcesOpen = true;
        block->status = Place(block, block->selector == kPXPlaceByNameSelector);
        state.keepSourcesOpen = kept;
        break;
    }
    case kPXQueryFrameSelector: block->status = QueryFrame(block); break;
    case kPXDeleteFramePictureSelector: block->status = DeleteFramePicture(block); break;
    case kPXActionStatesSelector: block->status = ActionStates(block); break;
    case kPXRunSaveAsFileSelector:
    case kPXRunPlaceFromFileSelector:
    case kPXRunSaveAsMasterSelector:
    case kPXRunPlaceByNameSelector: block->status = RunAction(block->selector); break;
    case kPXShowPrefsSelector:
        ShowPlexifigPrefsDialog();
        block->status = 0;
        break;
    default: block->status = kNotHandled; break;
    }
}
