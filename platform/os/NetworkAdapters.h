// The machine's network adapters, as the operating system lists them (getifaddrs): each adapter's index,
// name and hardware address. The list is read through a replaceable source so that tests can feed a fixed
// list; the system source is in force unless one is installed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct NetworkAdapter {
    uint32_t index = 0;                    // the system's interface index (if_nametoindex)
    std::string name;                      // "eth0", "lo"
    std::vector<uint8_t> hardwareAddress;  // empty when the adapter has none
    bool loopback = false;
};

// The status when the system lists no adapter that can name the machine.
constexpr int32_t kNoNetworkAdapter = 19;  // ENODEV

// Fills the list and answers 0, or answers the system's error number.
using NetworkAdapterSource = std::function<int32_t(std::vector<NetworkAdapter>& adapters)>;

// The adapters of the machine through the source in force.
int32_t ListNetworkAdapters(std::vector<NetworkAdapter>& adapters);
// The operating system's list.
int32_t ListSystemNetworkAdapters(std::vector<NetworkAdapter>& adapters);
// Installs a source (an empty one puts the system's back) and answers the one that was in force.
NetworkAdapterSource SetNetworkAdapterSource(NetworkAdapterSource source);

// The adapter whose hardware address names this machine: the one with the lowest index among those that have
// a six-byte hardware address that is not all zeros and are not the loopback. The loopback and adapters
// without a real address (tunnels, dummies) carry no or an all-zero address, which would give every machine
// the same name. Null when there is none.
const NetworkAdapter* FindMachineAddressAdapter(const std::vector<NetworkAdapter>& adapters);
