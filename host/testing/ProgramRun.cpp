/*
 * Runs a child program to its end and collects its output and exit code. RunProgram,
 * RunProgramKeepingErrorsApart and, through RunProgram, RunTool all lead to Run, which merges the
 * environment, spawns the child on one or two pipes, reads them until they end and only then waits
 * for the child. ToolPath does the PATH search, since Run takes the program's path as given.
 */
#include "host/testing/ProgramRun.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

extern char** environ;

namespace {

// Appends what the descriptor yields to the text, until it ends; false once it has ended.
bool Drain(int descriptor, std::string& text)
{
    char buffer[4096];
    const ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got > 0) text.append(buffer, static_cast<size_t>(got));
    // One read for each call, made after poll has reported the descriptor, so it does not block on
    // an idle pipe. An interrupted read counts as not ended; any other error counts as the end.
    return got > 0 || (got < 0 && errno == EINTR);
}

ProgramRun Run(const std::vector<std::string>& arguments,
               const std::vector<std::pair<std::string, std::string>>& environment, bool errorsApart)
{
    ProgramRun run;
    if (arguments.empty()) return run;

    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals) variables[std::string(*entry, static_cast<size_t>(equals - *entry))] = equals + 1;
    }
    // Keyed by name, so a caller's value replaces the inherited one, and of two pairs with the
    // same name the later wins.
    for (const auto& [name, value] : environment) variables[name] = value;
    std::vector<std::string> envText;
    for (const auto& [name, value] : variables) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    // Pointers are taken only once envText is complete, because a growing vector moves its strings
    // and would leave them dangling.
    for (auto& text : envText) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> argText(arguments);
    std::vector<char*> argv;
    for (auto& text : argText) argv.push_back(text.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    int errorEnds[2] = {-1, -1};
    if (pipe(pipeEnds) != 0) return run;
    if (errorsApart && pipe(errorEnds) != 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these out in order: the pipe ends are first copied to the standard
    // descriptors, then the originals are closed.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errorsApart ? errorEnds[1] : pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    if (errorsApart) {
        posix_spawn_file_actions_addclose(&actions, errorEnds[0]);
        posix_spawn_file_actions_addclose(&actions, errorEnds[1]);
    }
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends, or the pipes would never report their end and the
    // loop below would not finish.
    close(pipeEnds[1]);
    if (errorsApart) close(errorEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        if (errorsApart) close(errorEnds[0]);
        // posix_spawn returns the error number itself, so errno is not consulted.
        run.output = "cannot start " + arguments.front() + ": " + std::strerror(spawned);
        return run;
    }
    // Both pipes are read as they fill, so a child that writes much to one of them never waits on the other.
    pollfd ends[2] = {{pipeEnds[0], POLLIN, 0}, {errorEnds[0], POLLIN, 0}};
    int open = errorsApart ? 2 : 1;
    while (open > 0) {
        if (poll(ends, errorsApart ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // An end that is closed or was never made is -1, which poll passes over. Any event
            // leads to a read, since a hang-up can arrive without POLLIN.
            if (ends[i].fd < 0 || ends[i].revents == 0) continue;
            if (!Drain(ends[i].fd, i == 0 ? run.output : run.errors)) {
                close(ends[i].fd);
                ends[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& end : ends)
        if (end.fd >= 0) close(end.fd);
    int status = 0;
    // Waiting comes after the reading: a child blocked on a full pipe would never exit.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // A child ended by a signal leaves exitCode at its initial value.
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> LeakTracingEnvironment(
    std::vector<std::pair<std::string, std::string>> environment)
{
    if (const char* options = std::getenv("LSAN_OPTIONS"))
        environment.emplace_back("LSAN_OPTIONS", std::string(options) + ":fast_unwind_on_malloc=0");
    return environment;
}

ProgramRun RunProgram(const std::vector<std::string>& arguments,
                      const std::vector<std::pair<std::string, std::string>>& environment)
{
    return Run(arguments, environment, false);
}

ProgramRun RunProgramKeepingErrorsApart(const std::vector<std::string>& arguments,
                                        const std::vector<std::pair<std::string, std::string>>& environment)
{
    return Run(arguments, environment, true);
}

std::string ToolPath(const std::string& tool)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    // The first folder with an executable match wins; empty PATH entries are skipped.
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/" + tool).c_str(), X_OK) == 0) return folder + "/" + tool;
    return {};
}

ProgramRun RunTool(std::vector<std::string> arguments)
{
    // A tool that is not found becomes an empty path, so the spawn fails and the output begins
    // with "cannot start".
    if (!arguments.empty()) arguments[0] = ToolPath(arguments[0]);
    return RunProgram(arguments);
}
