/*
 * Drives the host's system object directly and checks what OSServices reports from it. That object
 * is shared by the tests, so each one resets it when it ends.
 */
#include "platform/os/OSServices.h"

#include <gtest/gtest.h>

namespace OSServicesTestFile {

TEST(OSServices, ClipboardTextComesInThePlatformEncoding)
{
    struct Case { const char* why; const char* clipboard; bool wantText; std::string want; };
    const Case kCases[] = {
        {"ASCII stays", "Customer Name", true, "Customer Name"},
        {"e acute is byte E9 in Windows-1252", "Caf\xC3\xA9", true, "Caf\xE9"},
        {"the euro sign is byte 80", "\xE2\x82\xAC 5", true, "\x80 5"},
        {"a character without a byte becomes '?'", "\xCE\xA9mega", true, "?mega"},
        {"an empty clipboard holds no text", "", false, "untouched"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HostSystem::Get().SetClipboardText(c.clipboard);
        // Set anew for each row, so that the empty-clipboard row can show that a false answer
        // leaves the text alone.
        std::string text = "untouched";
        EXPECT_EQ(OSServices::GetClipboardPlatformText(text), c.wantText);
        EXPECT_EQ(text, c.want);
    }
    HostSystem::Get().Reset();
}

TEST(OSServices, KeysAndBeepGoThroughTheHost)
{
    // Clears keys and beeps left by earlier use, as the count below must be exactly 1.
    HostSystem::Get().Reset();
    HostSystem::Get().SetKeyDown(HostKey::kCapsLock, true);
    EXPECT_TRUE(OSServices::IsKeyDown(HostKey::kCapsLock));
    EXPECT_FALSE(OSServices::IsKeyDown(HostKey::kShift));
    OSServices::Beep();
    EXPECT_EQ(HostSystem::Get().GetBeepCount(), 1);
    HostSystem::Get().Reset();
}

}  // namespace OSServicesTestFile
