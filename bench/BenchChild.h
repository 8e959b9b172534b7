// Programs run as child processes by the benchmarks, so that a step's peak memory is its own: the child's wall
// time, processor time and peak resident set (ru_maxrss from wait4).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

struct ChildResult {
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0;   // user and system time of the child
    long peakKilobytes = 0;  // ru_maxrss of the child
};

inline double CpuSeconds(const struct rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs a program (found on the search path when its name has no slash) as a child with LC_ALL=C and the extra
// variables (NAME=VALUE, replacing the inherited ones), standard output and standard error to /dev/null; in the
// working folder given, or in this process's.
inline ChildResult RunBenchChild(std::vector<std::string> arguments, const std::vector<std::string>& extraEnvironment = {},
                                 const std::string& workingFolder = {})
{
    std::vector<std::string> environment;
    const auto replaced = [&](const char* entry) {
        if (std::strncmp(entry, "LC_ALL=", 7) == 0) return true;
        for (const std::string& extra : extraEnvironment) {
            const size_t name = extra.find('=');
            if (name != std::string::npos && std::strncmp(entry, extra.c_str(), name + 1) == 0) return true;
        }
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) environment.emplace_back(*e);
    environment.emplace_back("LC_ALL=C");
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> argv, envp;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    ChildResult result;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpuSeconds = CpuSeconds(usage);
    result.peakKilobytes = usage.ru_maxrss;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}
