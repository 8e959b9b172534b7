// Lumenfield's command interceptor (ORVSCommandInterceptor): installed with the session's command processor, it
// refuses every command of the host command class kInterceptedHostCommandBoss, however the host came to run it,
// and lets every other command through. The plug-in does not install it itself.
#pragma once

#include <cstdint>

#include "host/doc/ICommandInterceptor.h"
#include "host/om/CPMUnknown.h"

constexpr ClassID kORVSCommandInterceptorBoss{0x1B9E10};
constexpr ImplementationID kORVSCommandInterceptorImpl{0x1B9E10};

class ORVSCommandInterceptor : public CPMUnknown<ICommandInterceptor> {
public:
    explicit ORVSCommandInterceptor(IPMUnknown* boss) : CPMUnknown(boss) {}

    int32_t InterceptProcessCommand(ICommand* command) override { return InterceptDecision(command); }
    int32_t InterceptScheduleCommand(ICommand* command) override { return InterceptDecision(command); }
    int32_t InterceptRunScheduledCommand(ICommand* command) override { return InterceptDecision(command); }
    // Both change nothing without the session's command processor, and nothing when already in that state.
    void Install() override;
    void Deinstall() override;
    int32_t InterceptRedoCommand(ICommand* command) override { return InterceptDecision(command); }

    // kCommandRefused for a command of class kInterceptedHostCommandBoss, kLetCommandRun for any other.
    virtual int32_t InterceptDecision(ICommand* command) const;

    bool IsInstalled() const { return fInstalled != 0; }

private:
    uint8_t fInstalled = 0;
};
