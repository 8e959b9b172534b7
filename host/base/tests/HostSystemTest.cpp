/*
 * Exercises the process-wide record of held keys, clipboard text and beeps. All tests share the
 * one object that Get returns, so each starts with Reset to be independent of the order they run
 * in.
 */
#include "host/base/HostSystem.h"

#include <gtest/gtest.h>

namespace HostSystemTestFile {

TEST(HostSystem, KeysAreHeldAndReleasedOneByOne)
{
    HostSystem& system = HostSystem::Get();
    system.Reset();
    const HostKey kAll[] = {HostKey::kControl, HostKey::kShift, HostKey::kCapsLock, HostKey::kF2, HostKey::kAlt};
    for (HostKey key : kAll) EXPECT_FALSE(system.IsKeyDown(key));

    // Pressing one key leaves every other key up.
    for (HostKey pressed : kAll) {
        SCOPED_TRACE(static_cast<int>(pressed));
        system.SetKeyDown(pressed, true);
        // Checks all keys against the one pressed, so two keys sharing a storage slot or bit would
        // show up.
        for (HostKey key : kAll) EXPECT_EQ(system.IsKeyDown(key), key == pressed);
        system.SetKeyDown(pressed, false);
        EXPECT_FALSE(system.IsKeyDown(pressed));
    }

    // Control stays held while F2 goes down and up, which proves that a release affects its own
    // key and leaves ReleaseAllKeys something to release.
    system.SetKeyDown(HostKey::kControl, true);
    system.SetKeyDown(HostKey::kF2, true);
    system.SetKeyDown(HostKey::kF2, false);
    EXPECT_TRUE(system.IsKeyDown(HostKey::kControl));
    system.ReleaseAllKeys();
    EXPECT_FALSE(system.IsKeyDown(HostKey::kControl));
}

TEST(HostSystem, ResetEmptiesTheClipboardAndForgetsBeeps)
{
    HostSystem& system = HostSystem::Get();
    system.Reset();
    // All three kinds of state are set and two of them read back first; otherwise the checks after
    // the second Reset could pass on a system that had recorded nothing.
    system.SetClipboardText("Field Name");
    system.SetKeyDown(HostKey::kShift, true);
    system.Beep();
    system.Beep();
    EXPECT_EQ(system.GetBeepCount(), 2);
    EXPECT_EQ(system.GetClipboardText(), "Field Name");

    system.Reset();
    EXPECT_EQ(system.GetClipboardText(), "");
    EXPECT_FALSE(system.IsKeyDown(HostKey::kShift));
    EXPECT_EQ(system.GetBeepCount(), 0);
}

}  // namespace HostSystemTestFile
