#include "host/app/ScriptCommand.h"

#include <algorithm>
#include <cstdint>

#include "host/base/HostClock.h"
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/base/ValidUTF8.h"
#include "host/om/IIdleTask.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/root/Host.h"
#include "host/script/IScriptArgs.h"
#include "host/script/ScriptProvider.h"

namespace {

// Idle work counts as done when no task falls due within this span: tasks that step through queued work ask
// to run again at once or soon, periodic ones (a plug-in's half-second tick) later.
constexpr int64_t kSettleMilliseconds = 250;
// After a script, the work it started goes on in idle time: a merge plug-in takes a run it was asked for on its
// next periodic ticks and hands an output run to its driver, which then steps at once or soon. The loop ends once
// this span has passed without any task asking to run again soon: longer than two half-second ticks.
constexpr int64_t kQuietAfterScriptMilliseconds = 1200;
// The longest the idle loop runs after a script.
constexpr uint32_t kMaxDrainMilliseconds = 10 * 60 * 1000;

// Runs idle tasks until no task falls due soon (quiet 0), or until `quiet` milliseconds have passed since the last
// task that asked to run again soon.
void DrainIdleTasks(Host& host, int64_t quiet)
{
    ISession* session = host.GetSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IIdleTaskMgr> manager(application.get(), IID_IIDLETASKMGR);
    if (!manager) return;
    HostClock& clock = GetHostClock();
    const int64_t start = clock.MonotonicMilliseconds();
    host.RunIdleTasksUntil(
        [&] {
            const int64_t now = clock.MonotonicMilliseconds();
            if (manager->NextDueTime() - now <= kSettleMilliseconds && quiet == 0) return false;
            const int64_t busy = std::max(start, manager->LastBusyTime(static_cast<uint32_t>(kSettleMilliseconds)));
            // Quiet once the span has passed, or when no task falls due before it ends.
            return now - busy >= quiet || manager->NextDueTime() > busy + quiet;
        },
        kMaxDrainMilliseconds);
}

}  // namespace

int64_t IdleWorkMark() { return GetHostClock().MonotonicMilliseconds(); }

void FinishQueuedIdleWork(Host& host, int64_t since)
{
    ISession* session = host.GetSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IIdleTaskMgr> manager(application.get(), IID_IIDLETASKMGR);
    if (!manager) return;
    // A periodic tick asks for its period; work that was left to idle time (a run that was started) asks for
    // its task to run at once or soon.
    if (manager->LastBusyTime(static_cast<uint32_t>(kSettleMilliseconds)) < since) return;
    DrainIdleTasks(host, kQuietAfterScriptMilliseconds);
}

bool ParseScriptArguments(const std::vector<std::string>& operands, ScriptArgumentList& arguments, std::string& bad)
{
    arguments.clear();
    for (const std::string& operand : operands) {
        const size_t equals = operand.find('=');
        if (equals == std::string::npos || equals == 0) {
            bad = operand;
            return false;
        }
        arguments.emplace_back(operand.substr(0, equals), operand.substr(equals + 1));
    }
    return true;
}

int RunScriptCommand(Host& host, const std::string& script, const ScriptArgumentList& arguments, std::FILE* out,
                     std::FILE* err)
{
    const IDFile file(script);
    const std::string shown = ToValidUTF8(script);
    if (!file.Exists() || file.IsFolder()) {
        std::fprintf(err, "veldspinner: %s: %s\n", shown.c_str(), file.IsFolder() ? "is a folder, not a script" : "no such script");
        return 2;
    }
    InterfacePtr<IScriptRunner> runner(ScriptUtils::QueryScriptRunner(file));
    if (!runner) {
        std::fprintf(err, "veldspinner: %s: no script runner takes this file (.jsx and .js files run; compiled scripts do not)\n",
                     shown.c_str());
        return 2;
    }
    if (IScriptArgs* args = GetScriptArgs()) {
        args->Clear();
        for (const auto& [name, value] : arguments) args->Set(PMString(name), PMString(value));
    }

    // The application is idle before a person starts a script: the plug-ins' start-up work that waits for idle
    // time (an output driver registers with the merge plug-in on its first idle tick) is done first.
    DrainIdleTasks(host, 0);
    ScriptRunResult result;
    const ErrorCode error = runner->RunFile(file, RunScriptParams(), result);
    DrainIdleTasks(host, kQuietAfterScriptMilliseconds);

    if (error == kScriptFileError || error == kScriptNoRunnerError) {
        std::fprintf(err, "veldspinner: %s: %s\n", shown.c_str(), result.message.GetUTF8String().c_str());
        return 2;
    }
    if (error != kSuccess) {
        const std::string where = ToValidUTF8(result.sourceName.empty() ? script : result.sourceName);
        const std::string message = ToValidUTF8(result.message.GetUTF8String());
        if (result.line > 0) std::fprintf(err, "%s:%d: %s\n", where.c_str(), result.line, message.c_str());
        else std::fprintf(err, "%s: %s\n", where.c_str(), message.c_str());
        return 1;
    }
    for (const ScriptData& value : result.returned) std::fprintf(out, "%s\n", ToValidUTF8(value.ToText()).c_str());
    std::fflush(out);
    return 0;
}
