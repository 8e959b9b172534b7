// The progress bar of a long task that runs on the main thread: a small window with a title, the task's text, a
// status text, a bar from 0 to its range and a Cancel button. Nothing is drawn; each new position goes to the UI
// driver as a progress report (title; task and status texts) and the driver is asked whether Cancel has been
// pressed. A press is kept: once cancelled, the bar stays cancelled until it closes. The window closes when the
// object goes.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

class TaskProgressBar {
public:
    // Titles and texts are string keys or texts, translated when shown.
    TaskProgressBar(const PMString& title, int32_t range);
    TaskProgressBar(const TaskProgressBar&) = delete;
    TaskProgressBar& operator=(const TaskProgressBar&) = delete;

    void SetTaskText(const PMString& text);
    void SetStatusText(const PMString& text);
    // Moves the bar (clamped into 0..range), reports it and lets the layout windows update (IWindowMgr.h).
    void SetPosition(int32_t position);
    int32_t GetPosition() const { return fPosition; }
    // Whether the user has cancelled; asks the UI driver about the bar as it stands.
    bool WasCancelled();

private:
    struct ProgressReport MakeReport() const;

    PMString fTitle;
    PMString fTask;
    PMString fStatus;
    int32_t fRange;
    int32_t fPosition = 0;
    bool fCancelled = false;
};
