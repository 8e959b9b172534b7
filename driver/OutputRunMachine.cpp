#include "driver/OutputRunMachine.h"

#include "driver/DriverState.h"

void RunOutputStateMachine() {}
