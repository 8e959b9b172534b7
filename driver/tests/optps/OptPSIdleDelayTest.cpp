// The optimized PostScript build's idle task: the PostScript job loop's states have steps in this build, so a pass
// that ends in one of them asks for the next idle moment; the record-range loop has none here.
#include <gtest/gtest.h>

#include "driver/DriverShell.h"
#include "driver/OutputRun.h"

namespace OptPSIdleDelayTestFile {

TEST(OptPSIdleDelayTest, ThePostScriptJobLoopGoesOnAtTheNextIdleMoment)
{
    for (int32_t state = kJobReopenCopyPS; state <= kJobPrintDonePS; ++state)
        EXPECT_EQ(DriverIdleDelayFor(state), kDriverIdleDelayReady) << state;
    for (int32_t state = kJobNextRecordRange; state <= kJobRollBackRange; ++state)
        EXPECT_EQ(DriverIdleDelayFor(state), kDriverIdleDelayActive) << state;
}

}  // namespace OptPSIdleDelayTestFile
