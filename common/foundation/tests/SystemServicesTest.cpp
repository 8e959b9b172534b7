/*
 * Checks the keyboard, clipboard, beep and network address functions against a simulated host. A
 * test puts state into the shared HostSystem or installs its own list of adapters, calls the
 * function, and then inspects the answer and the caller's buffer. That state outlives a single
 * test, so the fixture resets it on both sides of each one. Bytes set beforehand in the buffers
 * show how far a call wrote.
 */
#include "common/foundation/SystemServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/base/HostSystem.h"
#include "platform/os/NetworkAdapters.h"

namespace SystemServicesTestFile {

namespace {

class SystemServicesTest : public ::testing::Test {
protected:
    void SetUp() override { HostSystem::Get().Reset(); }
    void TearDown() override
    {
        HostSystem::Get().Reset();
        // An installed source may refer to local data of a test, as the adapter test's does, so it
        // must be removed before anything else can call it.
        SetNetworkAdapterSource({});
    }
};

// The address may be empty, which describes an adapter without a hardware address.
NetworkAdapter Adapter(uint32_t index, const char* name, std::vector<uint8_t> address, bool loopback = false)
{
    NetworkAdapter adapter;
    adapter.index = index;
    adapter.name = name;
    adapter.hardwareAddress = std::move(address);
    adapter.loopback = loopback;
    return adapter;
}

}  // namespace

TEST_F(SystemServicesTest, GetModifierKeys)
{
    // Ctrl contributes two bits, 0x1000 and 0x0100, Shift 0x0200 and Caps Lock 0x0400. F2 adds
    // 0x0800 only while Ctrl is down, so Ctrl and F2 give 0x1900 but F2 alone gives 0.
    struct Case { const char* why; std::vector<HostKey> down; ModifierKeyMask want; };
    const Case kCases[] = {
        {"nothing down", {}, 0x0000},
        {"Ctrl", {HostKey::kControl}, 0x1100},
        {"Ctrl and Shift", {HostKey::kControl, HostKey::kShift}, 0x1300},
        {"Ctrl and F2", {HostKey::kControl, HostKey::kF2}, 0x1900},
        {"F2 alone adds nothing", {HostKey::kF2}, 0x0000},
        {"Shift", {HostKey::kShift}, 0x0200},
        {"Caps Lock key", {HostKey::kCapsLock}, 0x0400},
        {"everything", {HostKey::kControl, HostKey::kShift, HostKey::kCapsLock, HostKey::kF2}, 0x1F00},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Keys stay down until they are released, so without this a case would inherit those of
        // the case before.
        HostSystem::Get().ReleaseAllKeys();
        for (HostKey key : c.down) HostSystem::Get().SetKeyDown(key, true);
        EXPECT_EQ(GetModifierKeys(), c.want);
    }
}

TEST_F(SystemServicesTest, GetClipboardTextCopiesAtMostTheRoom)
{
    // room goes in through the length argument and counts text bytes without the terminator, so
    // the buffer needs one byte more. Cut text still answers 0; only the returned length shows how
    // much was copied.
    struct Case {
        const char* why;
        std::string clipboard;
        int32_t room;
        int16_t wantAnswer;
        int32_t wantLength;
        std::string wantText;
    };
    const Case kCases[] = {
        {"300 characters into a room of 255", std::string(300, 'x'), 255, 0, 255, std::string(255, 'x')},
        {"short text", "Last Name", 255, 0, 9, "Last Name"},
        {"exactly the room", std::string(255, 'y'), 255, 0, 255, std::string(255, 'y')},
        {"text in the platform encoding", "Stra\xC3\x9F" "e", 255, 0, 6, "Stra\xDF" "e"},
        {"no room: nothing copied, still terminated", "abc", 0, 0, 0, ""},
        {"a negative room counts as none", "abc", -5, 0, 0, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HostSystem::Get().SetClipboardText(c.clipboard);
        // 300 bytes leave space behind the longest result, 255 characters and a zero, for the
        // check of the following byte.
        char buffer[300];
        std::memset(buffer, '#', sizeof buffer);
        int32_t length = c.room;
        EXPECT_EQ(GetClipboardText(nullptr, nullptr, &length, buffer), c.wantAnswer);
        EXPECT_EQ(length, c.wantLength);
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(c.wantLength)), c.wantText);
        EXPECT_EQ(buffer[c.wantLength], '\0');
        EXPECT_EQ(buffer[c.wantLength + 1], '#');  // nothing written beyond the terminator
    }
}

TEST_F(SystemServicesTest, CopiedTextReplacesTheClipboardAsUnicode)
{
    HostSystem::Get().SetClipboardText("old");
    EXPECT_EQ(CopyTextToClipboard(PMString("1, 5, 9 \xE2\x82\xAC")), 0);
    EXPECT_EQ(HostSystem::Get().GetClipboardText(), "1, 5, 9 \xE2\x82\xAC");
    char buffer[32];
    // 31 leaves the last of the 32 bytes for the terminator.
    int32_t length = 31;
    EXPECT_EQ(GetClipboardText(nullptr, nullptr, &length, buffer), 0);
    EXPECT_STREQ(buffer, "1, 5, 9 \x80") << "the euro sign in the platform encoding";
}

TEST_F(SystemServicesTest, GetClipboardTextWithoutTextOrArguments)
{
    // An empty clipboard answers -100 with length and buffer untouched.
    char buffer[8] = "keep";
    int32_t length = 255;
    EXPECT_EQ(GetClipboardText(nullptr, nullptr, &length, buffer), kClipboardNoText);
    EXPECT_EQ(kClipboardNoText, -100);
    EXPECT_EQ(length, 255);
    EXPECT_STREQ(buffer, "keep");

    // length is still 255 from the call that found no text, so the 0 expected next must have been
    // written by the function.
    HostSystem::Get().SetClipboardText("abc");
    // Without a buffer nothing is copied and the length says so.
    EXPECT_EQ(GetClipboardText(nullptr, nullptr, &length, nullptr), 0);
    EXPECT_EQ(length, 0);
    // Without a length the room is unknown: the buffer is left alone.
    EXPECT_EQ(GetClipboardText(nullptr, nullptr, nullptr, buffer), 0);
    EXPECT_STREQ(buffer, "keep");
}

TEST_F(SystemServicesTest, BeepIsHeardByTheHost)
{
    Beep();
    Beep();
    // The count starts from zero because the fixture has reset the host.
    EXPECT_EQ(HostSystem::Get().GetBeepCount(), 2);
}

TEST_F(SystemServicesTest, GetAdapterAddressText)
{
    struct Case {
        const char* why;
        int32_t listStatus;
        std::vector<NetworkAdapter> adapters;
        int32_t wantAnswer;
        const char* wantText;  // the buffer afterwards
    };
    // The choice depends on the index and not on the list order: 2 has no address, so 3 wins
    // although 7 is listed first. Bytes below 16 keep a leading zero, so 1 is written as "01".
    const Case kCases[] = {
        {"lower-case hexadecimal with colons", 0,
         {Adapter(1, "lo", {0, 0, 0, 0, 0, 0}, true), Adapter(2, "eth0", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E})}, 0,
         "00:1a:2b:3c:4d:5e"},
        {"the lowest index with a real address", 0,
         {Adapter(7, "eth1", {0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA}), Adapter(3, "wlan0", {0xA4, 0xC3, 0xF0, 1, 2, 3}),
          Adapter(2, "tun0", {})},
         0, "a4:c3:f0:01:02:03"},
        {"only the loopback: no adapter, buffer as it was", 0, {Adapter(1, "lo", {0, 0, 0, 0, 0, 0}, true)},
         kNoNetworkAdapter, "untouched"},
        {"the system's error is handed on", 105, {}, 105, "untouched"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The callback holds a reference to the current case, so it is valid only during this
        // pass; the next pass installs a new one.
        SetNetworkAdapterSource([&c](std::vector<NetworkAdapter>& adapters) {
            adapters = c.adapters;
            return c.listStatus;
        });
        // Six bytes make 12 digits and 5 colons, which with the terminator is 18 bytes. The buffer
        // is two longer, so its last byte can serve as a marker.
        char buffer[18 + 2] = "untouched";
        buffer[19] = '#';
        EXPECT_EQ(GetAdapterAddressText(buffer), c.wantAnswer);
        EXPECT_STREQ(buffer, c.wantText);
        EXPECT_EQ(buffer[19], '#');  // 18 bytes at most
    }
}

}  // namespace SystemServicesTestFile
