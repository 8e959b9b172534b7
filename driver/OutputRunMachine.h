// The output run's state machine: one pass per idle tick of the driver.
#pragma once

// One pass: runs steps until a step waits for a completion, ends the pass after a job file, or reaches a state
// without a step.
void RunOutputStateMachine();
