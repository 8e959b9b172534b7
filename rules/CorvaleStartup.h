// Corvale's frame inside the host: its start-up and shutdown service and its idle task.
//
// Start-up, in order: takes the plug-in's own idle task from the session (interface 0xE6301; when the session
// does not carry it nothing else runs) and installs it with delay 0; makes the replaceable-parameter error
// text; decides where the maker folder lies; creates the rules store with its empty collection "Default";
// installs the host's documents as the rule actions' document side; reads, checks and rewrites the preferences, then sets the palette-expanded byte and writes them again; sets
// the start-up notice; records whether the host's user interface is English. It registers no product name.
// Shutdown frees the store and the error text and uninstalls the idle task.
//
// The idle task ticks every 500 ms. It presses the palette's hidden refresh button while a refresh or a
// selection re-read is asked for (the flags stay set while the palette does not exist), and at the first tick
// after start-up asks the main merge plug-in (request 2025) to send the current record definition's rules.
#pragma once

#include <cstdint>

#include "host/om/IIdleTask.h"
#include "rules/CorvalePlugIn.h"

constexpr uint32_t kRulesIdleTaskPeriod = 500;
constexpr const char* kRulesIdleTaskNameKey = "0xE6300kORVSRulesIdleTaskKey";

void StartCorvalePlugIn();
void ShutDownCorvalePlugIn();
// One tick; answers the delay until the next: always 500.
uint32_t RunRulesIdleTick();

class ORVSIdleTask : public CIdleTask {
public:
    explicit ORVSIdleTask(IPMUnknown* boss) : CIdleTask(boss, kRulesIdleTaskNameKey) {}
    uint32_t RunTask(uint32_t) override { return RunRulesIdleTick(); }
};
