/*
 * Keeps the state of a progress bar and hands it to the UI driver as a complete report, built anew
 * each time. Changing a text only stores it; the driver sees it with the next SetPosition or with
 * a WasCancelled call that still has to ask.
 */
#include "host/ui/TaskProgressBar.h"

#include <algorithm>

#include "host/base/StringTables.h"
#include "host/base/UIDriver.h"
#include "host/ui/IWindowMgr.h"

namespace {

PMString TranslatedForProgress(const PMString& text)
{
    // Works on a copy so that the stored text stays untranslated.
    PMString shown = text;
    shown.Translate();
    return shown;
}

}  // namespace

// A negative range becomes 0, which keeps the bounds of the clamp in SetPosition in order;
// std::clamp is undefined when the lower bound exceeds the upper.
TaskProgressBar::TaskProgressBar(const PMString& title, int32_t range) : fTitle(title), fRange(std::max(range, 0)) {}

void TaskProgressBar::SetTaskText(const PMString& text) { fTask = text; }

void TaskProgressBar::SetStatusText(const PMString& text) { fStatus = text; }

ProgressReport TaskProgressBar::MakeReport() const
{
    ProgressReport report;
    report.title = TranslatedForProgress(fTitle);
    report.texts = {TranslatedForProgress(fTask), TranslatedForProgress(fStatus)};
    report.value = fPosition;
    report.minimum = 0;
    report.maximum = fRange;
    return report;
}

void TaskProgressBar::SetPosition(int32_t position)
{
    // With a range of 10, position 12 becomes 10 and -1 becomes 0.
    fPosition = std::clamp(position, 0, fRange);
    GetUIDriver().ShowProgress(MakeReport());
    // As on a desktop, a moving bar lets the application's windows catch up with what the task changed.
    UpdateApplicationWindows();
}

bool TaskProgressBar::WasCancelled()
{
    // Once a cancel has been seen the driver is not asked again, so a later answer cannot undo it.
    if (!fCancelled) fCancelled = GetUIDriver().IsTaskCancelled(MakeReport());
    return fCancelled;
}
