// The request mode of Lumenfield: whether the plug-in is serving a request of another plug-in or a script,
// whether the requester allows prompts meanwhile, and the job log file that texts of such runs go to.
#pragma once

#include <cstdint>
#include <string>

struct RequestModeState {
    // Set while the plug-in works on a request from another plug-in or a script.
    bool requestInProgress = false;
    // Whether alerts may still appear while a request is served (request 1213); off by default.
    bool showPromptsWhenScripted = false;
    // The job log file (request 1204); empty when none is set.
    std::string jobLogFilePath;
    void Reset() { *this = RequestModeState(); }
};
RequestModeState& GetRequestModeState();

bool RequestInProgress();
bool ShowPromptsWhenScripted();

// Keeps the zero-terminated path as the job log file; a null or empty path clears it.
void SetJobLogFilePath(const char* path);

// Appends the bytes to the job log file (created when missing), followed by CR LF unless they end with CR or
// LF (an empty text gets the line end). 0 when written or when no log file is set; -1 when the file cannot be
// opened, and nothing is written.
int16_t AppendToJobLogFile(const uint8_t* bytes, int32_t length);
