// The PPML build's idle task: the record-range loop's states have steps in this build, so a pass that ends in one
// of them asks for the next idle moment; a run waiting for the main merge plug-in asks again after the active
// interval.
#include <gtest/gtest.h>

#include "driver/DriverShell.h"
#include "driver/OutputRun.h"

namespace PPMLIdleDelayTestFile {

TEST(PPMLIdleDelayTest, TheRecordRangeLoopGoesOnAtTheNextIdleMoment)
{
    for (int32_t state = kJobNextRecordRange; state <= kJobRollBackRange; ++state) {
        if (state == kJobAwaitOpenCopy) continue;
        EXPECT_EQ(DriverIdleDelayFor(state), kDriverIdleDelayReady) << state;
    }
    // The waiting states stay at the active interval, and the PostScript loop has no step in this build.
    for (const int32_t state : {kJobAwaitOpenCopy, kJobAwaitCollectFiles, kJobAwaitCloseCopyLate})
        EXPECT_EQ(DriverIdleDelayFor(state), kDriverIdleDelayActive) << state;
    for (int32_t state = kJobReopenCopyPS; state <= kJobPrintDonePS; ++state)
        EXPECT_EQ(DriverIdleDelayFor(state), kDriverIdleDelayActive) << state;
}

}  // namespace PPMLIdleDelayTestFile
