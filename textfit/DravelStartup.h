// Dravel's frame inside the host: its start-up and shutdown service, its idle task and the texts of its error
// codes.
//
// Start-up: when the session carries the plug-in's preferences data (interface 0xF4B01), clears it, decides
// where the maker folder lies, reads and checks the preferences file (resetting it when it is wrong) and writes
// it back, so that a file exists after every start; without that interface nothing runs. The idle task ticks
// every 500 ms and carries no work of its own.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/om/IIdleTask.h"
#include "textfit/DravelPlugIn.h"
#include "textfit/FitStatus.h"

constexpr uint32_t kDravelIdleTaskPeriod = 500;
constexpr const char* kDravelIdleTaskNameKey = "F4BkDravelIdleTaskKey";

void StartDravelPlugIn();
void ShutDownDravelPlugIn();

// The number of the error-string table that gives the plug-in's status codes their texts (through the host's
// error-string service).
constexpr int32_t kDravelErrorStringTableRsrc = 21010;

class DravelIdleTask : public CIdleTask {
public:
    explicit DravelIdleTask(IPMUnknown* boss) : CIdleTask(boss, kDravelIdleTaskNameKey) {}
    uint32_t RunTask(uint32_t) override { return kDravelIdleTaskPeriod; }
};
