// Everything the host would show a person goes through one UI driver: alerts, dialogs, choosers and progress.
// Nothing is drawn. The test kit installs a driver that answers from a queue and logs what was
// shown; the veldspinner program installs one that prints and answers from its command line or cancels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/base/PMString.h"

class IDialog;

struct AlertRequest {
    enum class Kind { kError, kWarning, kInformation, kQuestion };
    Kind kind = Kind::kInformation;
    PMString message;               // translated, with ^n filled
    std::vector<PMString> buttons;  // translated button labels, in order (button 1 first)
    int defaultButton = 1;          // 1-based
    int cancelButton = 0;           // 1-based, 0 when the alert has none
};

// An open or save chooser of files.
struct FileChooserRequest {
    enum class Kind { kOpen, kSave };
    struct Filter {
        PMString name;          // translated display name ("Text files")
        std::string extension;  // "txt"; empty for any file
    };
    Kind kind = Kind::kOpen;
    PMString title;              // translated
    std::vector<Filter> filters;
    int filterIndex = 0;         // the filter offered first (0-based; outside the filters: the first)
    std::string proposedName;    // save: the proposed file name
    std::string startFolder;
    uint32_t optionFlags = 0;    // as the caller passed them
    bool multipleSelection = false;  // open: the user may choose several files
};

struct FileChooserAnswer {
    std::string path;     // the chosen file, a full path
    int filterIndex = 0;  // the filter in force when the user confirmed
    std::vector<std::string> morePaths;  // the further files of a multiple selection, in the user's order
};

// One new value of a progress bar in an open dialog, with what the dialog shows beside it.
struct ProgressReport {
    PMString title;               // the dialog window's title
    std::vector<PMString> texts;  // the dialog's static texts, in widget order
    int32_t value = 0;
    int32_t minimum = 0;
    int32_t maximum = 100;
};

// The kind's name as logs show it: "error", "warning", "information" or "question".
const char* AlertKindName(AlertRequest::Kind kind);

class IUIDriver {
public:
    virtual ~IUIDriver() = default;
    // Shows an alert and answers the 1-based number of the button pressed.
    virtual int ShowAlert(const AlertRequest& request) = 0;
    // Lets the user choose a folder; nothing when the user cancels.
    virtual std::optional<std::string> ChooseFolder(const PMString& title, const std::string& startFolder) = 0;
    // Lets the user choose a file to open or save; nothing when the user cancels. Cancels unless a driver
    // answers it.
    virtual std::optional<FileChooserAnswer> ChooseFile(const FileChooserRequest& request);
    // The user acts in an open modal dialog until it closes (the host's modal wait calls it). The host
    // cancels a dialog that is still open afterwards.
    virtual void RunModalDialog(IDialog& dialog);
    // A dialog, modal or modeless, has opened.
    virtual void DialogOpened(IDialog& dialog);
    // A progress bar of an open dialog took a new value.
    virtual void ShowProgress(const ProgressReport& report);
    // Whether the user has pressed Cancel of the task progress bar that shows the report (TaskProgressBar asks
    // after each report). No by default: nobody presses a button of a headless run.
    virtual bool IsTaskCancelled(const ProgressReport&) { return false; }
};

// The driver in force; the host starts with one that answers every alert with its default button silently
// (and cancels every chooser) until the program or the test kit installs its own. Answers the driver that
// was in force; null puts the silent driver back. The caller keeps ownership of the driver it installs.
IUIDriver* SetUIDriver(IUIDriver* driver);
IUIDriver& GetUIDriver();
