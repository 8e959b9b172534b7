// The demo's local record service (tools/http-record-service.py) run for a test on a free port of 127.0.0.1 over
// the example shops, with any further arguments of the service (--files, --request-log); stopped when the object
// goes. Tests that need it include this header (it needs VELDSPINNER_SOURCE_DIR, which test targets define).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class LocalRecordService {
public:
    explicit LocalRecordService(const std::filesystem::path& scratch, std::vector<std::string> more = {})
    {
        const std::filesystem::path portFile = scratch / "port";
        const std::string script = std::string(VELDSPINNER_SOURCE_DIR) + "/tools/http-record-service.py";
        const std::string csv = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/data/shops.csv";
        std::vector<std::string> arguments = {"python3", script, "--csv", csv, "--key-field", "Shop", "--port-file",
                                              portFile.string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The service writes to a file of the scratch folder, never to the test's own output: a service left
        // behind by a test that died would otherwise hold the test runner's pipe open, and the runner would wait
        // for it for ever.
        const std::string log = (scratch / "service.log").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&fPid, "python3", &actions, nullptr, argv.data(), environ) != 0) fPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 200 && fPid > 0 && fPort.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            std::ifstream in(portFile);
            std::getline(in, fPort);
            while (!fPort.empty() && (fPort.back() == '\n' || fPort.back() == ' ')) fPort.pop_back();
        }
    }
    ~LocalRecordService()
    {
        if (fPid > 0) {
            ::kill(fPid, SIGTERM);
            int status = 0;
            ::waitpid(fPid, &status, 0);
        }
    }
    LocalRecordService(const LocalRecordService&) = delete;
    LocalRecordService& operator=(const LocalRecordService&) = delete;
    bool Running() const { return !fPort.empty(); }
    std::string URL(const std::string& pathAndQuery) const { return "http://127.0.0.1:" + fPort + pathAndQuery; }

private:
    pid_t fPid = -1;
    std::string fPort;
};
