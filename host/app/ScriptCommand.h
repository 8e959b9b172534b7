// The program's run command: runs a host script file with named arguments, as a person runs a script from the
// desktop host's Scripts panel.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class Host;

using ScriptArgumentList = std::vector<std::pair<std::string, std::string>>;

// Splits NAME=VALUE operands at their first '='. False, with the operand, for one without '=' or with an empty
// name.
bool ParseScriptArguments(const std::vector<std::string>& operands, ScriptArgumentList& arguments, std::string& bad);

// Sets the arguments as the application's script arguments (after clearing them), runs the script file through
// the runner that takes it, then runs the host's idle tasks until no more work is due (the idle work that the
// script queued), and prints the values the script returned on out, one a line. Answers 0; 1 when the script
// failed, with "file:line: message" on err ("file: message" when the line is unknown); 2 when the file is
// missing or is not a file, or when no runner takes it (said on err).
int RunScriptCommand(Host& host, const std::string& script, const ScriptArgumentList& arguments, std::FILE* out,
                     std::FILE* err);

// The host clock's monotonic milliseconds now: taken before a menu action or a dialog, for FinishQueuedIdleWork.
int64_t IdleWorkMark();

// Runs the host's idle tasks until the work queued on them has settled, as after a script, when a task asked to
// run at once or soon at or after `since` (IdleWorkMark before the action): a run that a menu action started
// merges on the merge plug-in's ticks and ends before the program does. When no task asked, nothing was left to
// idle time and it returns at once, without waiting for periodic ticks.
void FinishQueuedIdleWork(Host& host, int64_t since);
