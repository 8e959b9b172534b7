// The parts of the running host that the areas below the composition root reach: its object model, its plug-in
// manager and its session, and the caches the areas keep for it (decoded pictures, fonts, font numbers). One host
// runs in a process at a time; the host fills the pointers when it starts and empties them when it stops, so that
// every pointer is null while no host runs, and it drops the caches when it stops, so that the next host starts
// from what is on disk.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

class ISession;
class ObjectModel;
class PlugInManager;

// The caches of the areas, each of its own type, made when first asked. The types stay private to their areas:
// a cache is found by its type, and ResetAll drops every one at once.
class HostCaches {
public:
    HostCaches() = default;
    HostCaches(const HostCaches&) = delete;
    HostCaches& operator=(const HostCaches&) = delete;

    template <class Cache>
    Cache& Get()
    {
        std::unique_ptr<Slot>& slot = fSlots[std::type_index(typeid(Cache))];
        if (!slot) slot = std::make_unique<Kept<Cache>>();
        return static_cast<Kept<Cache>*>(slot.get())->cache;
    }

    // Drops every cache; the next Get makes a new one.
    void ResetAll() { std::exchange(fSlots, {}).clear(); }

private:
    struct Slot {
        virtual ~Slot() = default;
    };
    template <class Cache>
    struct Kept final : Slot {
        Cache cache;
    };
    std::unordered_map<std::type_index, std::unique_ptr<Slot>> fSlots;
};

struct HostContext {
    ObjectModel* model = nullptr;
    PlugInManager* plugIns = nullptr;
    ISession* session = nullptr;
    HostCaches caches;

    // The host that starts and the host that stops set these together.
    void SetRunning(ObjectModel* runningModel, PlugInManager* runningPlugIns)
    {
        model = runningModel;
        plugIns = runningPlugIns;
        session = nullptr;
    }
};

HostContext& CurrentHostContext();
