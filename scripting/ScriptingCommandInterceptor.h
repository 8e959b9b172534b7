// Ombrel's command interceptor (QVRCommandInterceptor), served on the session workspace under 0x12D805 and
// installed with the session's command processor at start-up. While the command-intercept switch is on (the
// script method MSw0 turns it on, MSw1 off) it refuses the host commands of classes 354, 0xAF0D and 0x20611,
// however the host came to run them; every other command, and every command while the switch is off, runs.
#pragma once

#include <cstdint>

#include "host/doc/ICommandInterceptor.h"
#include "host/om/CPMUnknown.h"

// The host command classes that the switch blocks (the host's own numbers).
constexpr uint32_t kInterceptedCommandClasses[] = {0x162, 0xAF0D, 0x20611};

class QVRCommandInterceptor : public CPMUnknown<ICommandInterceptor> {
public:
    // Construction turns the switch off.
    explicit QVRCommandInterceptor(IPMUnknown* boss);

    int32_t InterceptProcessCommand(ICommand* command) override { return InterceptCommand(command); }
    int32_t InterceptScheduleCommand(ICommand* command) override { return InterceptCommand(command); }
    int32_t InterceptRunScheduledCommand(ICommand* command) override { return InterceptCommand(command); }
    // Both change nothing without the session's command processor, and nothing when already in that state.
    void Install() override;
    void Deinstall() override;
    int32_t InterceptRedoCommand(ICommand* command) override { return InterceptCommand(command); }

    // kCommandRefused for a blocked class while the switch is on, else kLetCommandRun.
    int32_t InterceptCommand(ICommand* command) const;
    bool IsInstalled() const { return fInstalled != 0; }

private:
    int16_t fInstalled = 0;
};

// Sets the command-intercept switch (MSw0: 1, MSw1: 0). Answers 0.
int16_t SetCommandInterceptSwitch(int16_t value);
