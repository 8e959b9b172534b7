/*
 * Collects the machine's network adapters into a caller's vector and picks the one whose hardware
 * address identifies the machine. ListNetworkAdapters asks the installed source, or walks
 * getifaddrs when none is installed; the source is one static shared by all callers. The adapter
 * picked is a pointer into the caller's own vector, so it is good only while that vector lives
 * unchanged.
 */
#include "platform/os/NetworkAdapters.h"

#include <cerrno>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>

#include <algorithm>

namespace {

NetworkAdapterSource& SourceInForce()
{
    static NetworkAdapterSource source;
    return source;
}

// Finds the entry by name or appends one. The reference holds only until the next append, which
// may move the elements.
NetworkAdapter& AdapterNamed(std::vector<NetworkAdapter>& adapters, const char* name)
{
    for (NetworkAdapter& adapter : adapters)
        if (adapter.name == name) return adapter;
    NetworkAdapter adapter;
    adapter.name = name;
    adapter.index = if_nametoindex(name);
    adapters.push_back(std::move(adapter));
    return adapters.back();
}

}  // namespace

int32_t ListSystemNetworkAdapters(std::vector<NetworkAdapter>& adapters)
{
    adapters.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return errno != 0 ? errno : kNoNetworkAdapter;
    // An adapter appears once per address family; its hardware address is in the packet-family entry.
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_name == nullptr) continue;
        NetworkAdapter& adapter = AdapterNamed(adapters, entry->ifa_name);
        if ((entry->ifa_flags & IFF_LOOPBACK) != 0) adapter.loopback = true;
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_PACKET) {
            const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            // sll_addr has room for eight bytes while sll_halen may report more: a 20-byte address
            // is cut to 8, which FindMachineAddressAdapter still rejects.
            const size_t length = std::min<size_t>(link->sll_halen, sizeof link->sll_addr);
            adapter.hardwareAddress.assign(link->sll_addr, link->sll_addr + length);
        }
    }
    freeifaddrs(list);
    return 0;
}

int32_t ListNetworkAdapters(std::vector<NetworkAdapter>& adapters)
{
    const NetworkAdapterSource& source = SourceInForce();
    if (source) {
        // Cleared here because a source may simply append.
        adapters.clear();
        return source(adapters);
    }
    return ListSystemNetworkAdapters(adapters);
}

NetworkAdapterSource SetNetworkAdapterSource(NetworkAdapterSource source)
{
    NetworkAdapterSource previous = std::move(SourceInForce());
    SourceInForce() = std::move(source);
    return previous;
}

const NetworkAdapter* FindMachineAddressAdapter(const std::vector<NetworkAdapter>& adapters)
{
    const NetworkAdapter* best = nullptr;
    for (const NetworkAdapter& adapter : adapters) {
        if (adapter.loopback || adapter.hardwareAddress.size() != 6) continue;
        if (std::all_of(adapter.hardwareAddress.begin(), adapter.hardwareAddress.end(),
                        [](uint8_t b) { return b == 0; }))
            continue;
        // The strict comparison keeps the first of two equal indexes.
        if (best == nullptr || adapter.index < best->index) best = &adapter;
    }
    return best;
}
