#include "host/base/UIDriver.h"

namespace {

// Until the program or the test kit installs its own driver, alerts are answered with their default button
// and choosers and modal dialogs are cancelled, without showing anything: the host never waits for a person.
class SilentUIDriver final : public IUIDriver {
public:
    int ShowAlert(const AlertRequest& request) override { return request.defaultButton; }
    std::optional<std::string> ChooseFolder(const PMString&, const std::string&) override { return std::nullopt; }
};

SilentUIDriver gSilentDriver;

SilentUIDriver& TheSilentDriver() { return gSilentDriver; }

IUIDriver* gUIDriver = nullptr;

}  // namespace

std::optional<FileChooserAnswer> IUIDriver::ChooseFile(const FileChooserRequest&)
{
    return std::nullopt;
}

void IUIDriver::RunModalDialog(IDialog&) {}

void IUIDriver::DialogOpened(IDialog&) {}

void IUIDriver::ShowProgress(const ProgressReport&) {}

IUIDriver* SetUIDriver(IUIDriver* driver)
{
    IUIDriver* previous = &GetUIDriver();
    gUIDriver = driver;
    return previous;
}

IUIDriver& GetUIDriver()
{
    return gUIDriver != nullptr ? *gUIDriver : TheSilentDriver();
}

const char* AlertKindName(AlertRequest::Kind kind)
{
    switch (kind) {
    case AlertRequest::Kind::kError: return "error";
    case AlertRequest::Kind::kWarning: return "warning";
    case AlertRequest::Kind::kInformation: return "information";
    case AlertRequest::Kind::kQuestion: return "question";
    }
    return "alert";
}
