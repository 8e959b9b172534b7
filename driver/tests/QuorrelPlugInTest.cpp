// The driver as the host loads it: its resources are registered under the plug-in's name and its display name
// translates.
#include <gtest/gtest.h>

#include "host/base/StringTables.h"
#include "driver/tests/QuorrelFixture.h"

namespace QuorrelPlugInTestFile {

class QuorrelPlugInTest : public QuorrelFixture {};

TEST_F(QuorrelPlugInTest, DisplayNameOfTheBuildTranslates)
{
    EXPECT_EQ(TranslateKey(kDriverDisplayNameKey).GetUTF8String(), "Quorrel PDF");
    EXPECT_EQ(kDriverOutputKind, 11007);
    EXPECT_EQ(kDriverOwnModuleCode, MakeModuleCode("RozF"));
}

}  // namespace QuorrelPlugInTestFile
