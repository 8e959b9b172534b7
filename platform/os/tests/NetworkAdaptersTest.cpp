/*
 * Checks the choice of the machine's adapter, the replaceable source and the system's real list.
 * The choice is tested by a table of hand-made lists passed straight to FindMachineAddressAdapter,
 * without any source. The source tests install a fake through a scoped object, which puts the
 * former source back when its block ends. The last test reads the adapters of the machine it runs
 * on, so it checks only properties that hold for whatever list it gets.
 */
#include "platform/os/NetworkAdapters.h"

#include <gtest/gtest.h>

namespace NetworkAdaptersTestFile {

namespace {

// Builds one table entry; the loopback flag is given explicitly because nothing here derives it
// from the name.
NetworkAdapter Adapter(uint32_t index, const char* name, std::vector<uint8_t> address, bool loopback = false)
{
    NetworkAdapter adapter;
    adapter.index = index;
    adapter.name = name;
    adapter.hardwareAddress = std::move(address);
    adapter.loopback = loopback;
    return adapter;
}

const std::vector<uint8_t> kZero6 = {0, 0, 0, 0, 0, 0};
const std::vector<uint8_t> kEth = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
const std::vector<uint8_t> kWlan = {0xA4, 0xC3, 0xF0, 0x11, 0x22, 0x33};

// Installs a fake adapter list for the life of the object.
class ScopedAdapterSource {
public:
    // Keeps the source that was in force, which may be empty, so that the destructor can put
    // exactly that one back. Nested objects restore correctly because they are destroyed in
    // reverse order.
    explicit ScopedAdapterSource(NetworkAdapterSource source) : fPrevious(SetNetworkAdapterSource(std::move(source))) {}
    ~ScopedAdapterSource() { SetNetworkAdapterSource(std::move(fPrevious)); }

private:
    NetworkAdapterSource fPrevious;
};

}  // namespace

TEST(NetworkAdapters, TheMachineAddressComesFromTheLowestIndexWithARealAddress)
{
    struct Case {
        const char* why;
        std::vector<NetworkAdapter> adapters;
        const char* want;  // name of the adapter chosen, null for none
    };
    // Each row but the empty list tempts the search with an adapter it must pass over. In the
    // first row index 3 beats 5 although it comes second; in the "ib0" row two unfit lengths, 20
    // and 8 bytes, hold lower indexes than the adapter wanted.
    const Case kCases[] = {
        {"lowest index wins, whatever the order of the list",
         {Adapter(5, "eth0", kEth), Adapter(3, "wlan0", kWlan)}, "wlan0"},
        {"the loopback is left out although its index is lowest",
         {Adapter(1, "lo", kEth, true), Adapter(4, "eth0", kEth)}, "eth0"},
        {"an all-zero address is left out",
         {Adapter(2, "dummy0", kZero6), Adapter(6, "eth1", kWlan)}, "eth1"},
        {"an adapter without a hardware address is left out",
         {Adapter(2, "tun0", {}), Adapter(7, "eth2", kEth)}, "eth2"},
        {"an address that is not six bytes long is left out",
         {Adapter(2, "ib0", std::vector<uint8_t>(20, 0x11)), Adapter(3, "fw0", {1, 2, 3, 4, 5, 6, 7, 8}),
          Adapter(9, "eth3", kEth)},
         "eth3"},
        {"only the loopback and tunnels: none",
         {Adapter(1, "lo", kZero6, true), Adapter(2, "tun0", {})}, nullptr},
        {"an empty list: none", {}, nullptr},
    };
    for (const Case& c : kCases) {
        // Adds the row's reason to a failure message, since all rows share the same checks.
        SCOPED_TRACE(c.why);
        const NetworkAdapter* got = FindMachineAddressAdapter(c.adapters);
        if (c.want == nullptr) {
            EXPECT_EQ(got, nullptr);
        } else {
            // Stops the test on null, because the next line dereferences the pointer.
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->name, c.want);
        }
    }
}

TEST(NetworkAdapters, AnInstalledSourceReplacesTheSystemList)
{
    {
        // The fake only appends and does not clear, so the size check below depends on
        // ListNetworkAdapters clearing the vector first.
        ScopedAdapterSource fake([](std::vector<NetworkAdapter>& adapters) {
            adapters.push_back(Adapter(2, "eth0", kEth));
            return 0;
        });
        std::vector<NetworkAdapter> adapters = {Adapter(99, "stale", kWlan)};
        EXPECT_EQ(ListNetworkAdapters(adapters), 0);
        ASSERT_EQ(adapters.size(), 1u);  // the list is filled afresh
        EXPECT_EQ(adapters[0].name, "eth0");
    }
    {
        // The number 12 is arbitrary: the test wants the source's own status passed through
        // unchanged.
        ScopedAdapterSource failing([](std::vector<NetworkAdapter>&) { return int32_t{12}; });
        std::vector<NetworkAdapter> adapters;
        EXPECT_EQ(ListNetworkAdapters(adapters), 12);
    }
}

TEST(NetworkAdapters, TheSystemListNamesEachAdapterOnce)
{
    std::vector<NetworkAdapter> adapters;
    ASSERT_EQ(ListSystemNetworkAdapters(adapters), 0);
    for (size_t i = 0; i < adapters.size(); ++i) {
        SCOPED_TRACE(adapters[i].name);
        EXPECT_FALSE(adapters[i].name.empty());
        // if_nametoindex gives 0 when it finds no interface, so a zero here would mean the lookup
        // by name had failed.
        EXPECT_NE(adapters[i].index, 0u);
        // Starting at i + 1 compares each pair once and never an adapter with itself.
        for (size_t j = i + 1; j < adapters.size(); ++j) EXPECT_NE(adapters[i].name, adapters[j].name);
        if (adapters[i].name == "lo") {
            EXPECT_TRUE(adapters[i].loopback);
        }
    }
}

}  // namespace NetworkAdaptersTestFile
