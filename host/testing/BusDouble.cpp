#include "host/testing/BusDouble.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <new>
#include <utility>

#include "host/om/CPMUnknown.h"
#include "host/root/Host.h"
#include "host/om/HostIDs.h"

namespace {

// The object model makes an implementation through a plain create function that receives only its boss, so
// each double installed at the same time needs a create function of its own: one per slot of this table.
constexpr size_t kSlotCount = 64;
std::array<BusDouble::State*, kSlotCount> gSlots{};

// Owner and implementation IDs of the doubles, one pair per double and never reused in a process: a session
// keeps the objects it made by implementation ID until it goes, so a new double under an old ID would be
// handed the detached object of a double that is gone.
constexpr uint32_t kTestKitIDBase = 0xFE000000;
uint32_t gLastDoubleNumber = 0;

class BusDoubleHandler final : public CPMUnknown<IModuleRequestHandler> {
public:
    BusDoubleHandler(IPMUnknown* boss, BusDouble::State* state) : CPMUnknown(boss), fState(state) {}
    void HandleModuleRequest(ModuleRequestBlock* block) override;
    BusDouble::State* GetState() const { return fState; }
    // The double is gone; the session may keep this object until it goes itself, answering nothing.
    void Detach() { fState = nullptr; }

private:
    BusDouble::State* fState;
};

}  // namespace

struct BusDouble::State {
    Host* host = nullptr;
    PluginID owner;
    ImplementationID implementationID;
    size_t slot = kSlotCount;
    std::map<int32_t, Handler> handlers;
    std::vector<SeenRequest> requests;
    size_t replyBytes = 0;
    size_t argumentBytes = 0;
    // The objects made for bosses of the session class. Each boss destroys its own object when it goes, which
    // may be after the double (the session keeps what it made, unreachable once the add-in is removed), so
    // the double only detaches them.
    std::vector<BusDoubleHandler*> objects;

    IPMUnknown* Make(IPMUnknown* boss)
    {
        auto* object = new (std::nothrow) BusDoubleHandler(boss, this);
        if (object) objects.push_back(object);
        return object;
    }
    void Forget(const BusDoubleHandler* object) { std::erase(objects, object); }
    void Handle(ModuleRequestBlock* block)
    {
        if (!block) {
            ADD_FAILURE() << "a module request arrived without a block";
            return;
        }
        SeenRequest seen;
        seen.selector = block->selector;
        seen.status = block->status;
        seen.hadReply = block->replyArea != nullptr;
        seen.hadArgument = block->argumentArea != nullptr;
        if (block->replyArea) seen.reply.assign(block->replyArea, block->replyArea + replyBytes);
        if (block->argumentArea) seen.argument.assign(block->argumentArea, block->argumentArea + argumentBytes);
        requests.push_back(std::move(seen));

        const auto found = handlers.find(block->selector);
        if (found == handlers.end()) return;
        // A copy: the handler may change the double's answers, or send requests back, while it runs.
        const Handler handler = found->second;
        handler(*block);
    }
};

namespace {

void BusDoubleHandler::HandleModuleRequest(ModuleRequestBlock* block)
{
    if (fState) fState->Handle(block);
}

template <size_t Slot>
IPMUnknown* CreateInSlot(IPMUnknown* boss)
{
    BusDouble::State* state = gSlots[Slot];
    return state ? state->Make(boss) : nullptr;
}

template <size_t... Slots>
constexpr std::array<CreateImplementationProc, sizeof...(Slots)> MakeCreateTable(std::index_sequence<Slots...>)
{
    return {&CreateInSlot<Slots>...};
}
constexpr auto kCreateInSlot = MakeCreateTable(std::make_index_sequence<kSlotCount>{});

void DestroyHandler(IPMUnknown* object)
{
    auto* handler = static_cast<BusDoubleHandler*>(object);
    if (BusDouble::State* state = handler->GetState()) state->Forget(handler);
    delete handler;
}

}  // namespace

BusDouble::BusDouble(InterfaceID interfaceID) : fInterfaceID(interfaceID), fState(std::make_unique<State>())
{
    Host* host = Host::Current();
    if (!host || !host->GetSession()) {
        ADD_FAILURE() << "a BusDouble needs a running host";
        return;
    }
    size_t slot = 0;
    while (slot < kSlotCount && gSlots[slot]) ++slot;
    if (slot == kSlotCount) {
        ADD_FAILURE() << "more than " << kSlotCount << " BusDoubles at once";
        return;
    }
    const uint32_t number = ++gLastDoubleNumber;
    fState->owner = PluginID(kTestKitIDBase + number);
    fState->implementationID = ImplementationID(kTestKitIDBase + number);

    ImplementationRegistration registration;
    registration.implementationID = fState->implementationID;
    registration.create = kCreateInSlot[slot];
    registration.destroy = &DestroyHandler;
    registration.sizeOf = [] { return static_cast<int>(sizeof(BusDoubleHandler)); };
    ObjectModel& model = host->GetObjectModel();
    if (!model.RegisterImplementation(fState->owner, registration)) {
        ADD_FAILURE() << "the BusDouble's implementation could not be registered";
        return;
    }
    const InterfaceEntry entries[] = {{interfaceID, fState->implementationID}};
    // The double stands in for whatever else serves the interface, a plug-in the host loaded included.
    model.AddAddIn(fState->owner, kSessionBoss, entries, ObjectModel::AddInPlace::kBeforeOthers);
    gSlots[slot] = fState.get();
    fState->slot = slot;
    fState->host = host;
}

BusDouble::~BusDouble()
{
    if (!IsInstalled()) return;
    if (Host::Current() == fState->host) fState->host->GetObjectModel().RemovePlugIn(fState->owner);
    else ADD_FAILURE() << "a BusDouble outlived the host it was installed in";
    for (BusDoubleHandler* object : fState->objects) object->Detach();
    gSlots[fState->slot] = nullptr;
}

bool BusDouble::IsInstalled() const { return fState->host != nullptr; }

void BusDouble::OnSelector(int32_t selector, Handler handler) { fState->handlers[selector] = std::move(handler); }

void BusDouble::AnswerSelector(int32_t selector, int32_t status, std::vector<uint8_t> replyBytes)
{
    OnSelector(selector, [status, bytes = std::move(replyBytes)](ModuleRequestBlock& block) {
        if (!bytes.empty()) {
            if (block.replyArea) std::memcpy(block.replyArea, bytes.data(), bytes.size());
            else ADD_FAILURE() << "a canned reply for selector " << block.selector << " met a request without a reply area";
        }
        block.status = status;
    });
}

void BusDouble::RecordAreaBytes(size_t replyBytes, size_t argumentBytes)
{
    fState->replyBytes = replyBytes;
    fState->argumentBytes = argumentBytes;
}

const std::vector<BusDouble::SeenRequest>& BusDouble::Requests() const { return fState->requests; }
