// The application's script-argument store: arguments are set, replaced and cleared, and the store belongs to the
// running host only.
#include "host/script/IScriptArgs.h"

#include <gtest/gtest.h>

#include "host/testing/HostFixture.h"

namespace ScriptArgsTestFile {

namespace {

class ScriptArgsTest : public HostFixture {};

TEST_F(ScriptArgsTest, ArgumentsAreSetReplacedAndCleared)
{
    IScriptArgs* args = GetScriptArgs();
    ASSERT_NE(args, nullptr);
    PMString value;
    EXPECT_FALSE(args->Get(PMString("mode"), value));
    args->Set(PMString("mode"), PMString("VDP"));
    args->Set(PMString("other"), PMString("1"));
    args->Set(PMString("mode"), PMString("Catalog"));
    EXPECT_EQ(args->Count(), 2);
    ASSERT_TRUE(args->Get(PMString("mode"), value));
    EXPECT_EQ(value.GetUTF8String(), "Catalog");
    EXPECT_FALSE(args->Get(PMString("Mode"), value)) << "names are compared exactly";
    args->Clear();
    EXPECT_EQ(args->Count(), 0);
    EXPECT_FALSE(args->Get(PMString("mode"), value));
}

TEST_F(ScriptArgsTest, NoStoreWithoutARunningHost)
{
    ShutdownHost();
    EXPECT_EQ(GetScriptArgs(), nullptr);
}

}  // namespace

}  // namespace ScriptArgsTestFile
