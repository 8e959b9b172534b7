// The host's file choosers: each builds a request for the UI driver.

#include "host/ui/IFileDialogs.h"

#include <vector>

#include "host/base/UIDriver.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostImplementation.h"
#include "host/ui/UIRegistration.h"

namespace {

// Turns each chooser call into a question for the UI driver and copies the answer back to the
// caller. The save and open choosers share FileChooserDialog, which keeps the filters and flags
// and does the exchange in Run; the folder chooser has neither and asks the driver directly.
// Titles and filter names are translated on the way. When the driver gives no answer or an empty
// path, the methods return false and leave the caller's results untouched.
PMString Translated(const PMString& text)
{
    // Works on a copy, as the caller's string is const; text not marked translatable passes
    // unchanged.
    PMString result = text;
    if (result.IsTranslatable()) result.Translate();
    return result;
}

// Filters and flags belong to the object and last from one run to the next. ClearFilters removes
// the filters but leaves the flags.
template <typename Interface>
class FileChooserDialog : public CPMUnknown<Interface> {
public:
    explicit FileChooserDialog(IPMUnknown* boss) : CPMUnknown<Interface>(boss) {}
    void AddFilter(const PMString& displayName, const PMString& extension) override
    {
        // The name is translated when the filter is added, not when the chooser runs.
        fFilters.push_back({Translated(displayName), extension.GetUTF8String()});
    }
    void ClearFilters() override { fFilters.clear(); }
    int32_t GetFilterCount() const override { return static_cast<int32_t>(fFilters.size()); }
    void SetOptionFlags(uint32_t flags) override { fFlags = flags; }

protected:
    // With more, the user may choose several files: the ones after the first go there.
    bool Run(FileChooserRequest::Kind kind, const IDFile& start, const std::string& proposedName, IDFile& chosen,
             int32_t& filterIndex, const PMString& title, std::vector<IDFile>* more = nullptr)
    {
        FileChooserRequest request;
        request.kind = kind;
        request.title = Translated(title);
        request.filters = fFilters;
        // filterIndex carries the suggested filter in and the used one out. With three filters, 7
        // is offered as 0; an answer of 2 is then stored as 2, but an answer of 5 falls back to 0.
        // Without filters, 0 is the only index accepted.
        request.filterIndex = filterIndex >= 0 && filterIndex < GetFilterCount() ? filterIndex : 0;
        request.proposedName = proposedName;
        request.startFolder = start.GetPath();
        request.optionFlags = fFlags;
        // The pointer doubles as the switch: only a caller with room for further files lets the
        // user pick several.
        request.multipleSelection = more != nullptr;
        const auto answer = GetUIDriver().ChooseFile(request);
        if (!answer || answer->path.empty()) return false;
        chosen = IDFile(answer->path);
        if (more) {
            // Files from an earlier run must not mix with the new ones; empty paths are skipped.
            more->clear();
            for (const std::string& path : answer->morePaths)
                if (!path.empty()) more->push_back(IDFile(path));
        }
        // A filter the chooser did not offer counts as the one offered first.
        filterIndex = answer->filterIndex >= 0 && answer->filterIndex < std::max<int32_t>(1, GetFilterCount())
                          ? answer->filterIndex
                          : request.filterIndex;
        return true;
    }

private:
    std::vector<FileChooserRequest::Filter> fFilters;
    uint32_t fFlags = 0;
};

class SaveFileDialog : public FileChooserDialog<ISaveFileDialog> {
public:
    explicit SaveFileDialog(IPMUnknown* boss) : FileChooserDialog(boss) {}
    bool DoDialog(const IDFile& proposedFile, IDFile& chosen, int32_t& filterIndex, const PMString& title) override
    {
        // A folder given as the proposed file (a caller with a folder and no name): open in it, proposing no name.
        // A bare name is a name, whatever the working folder holds.
        if (!proposedFile.GetParent().IsEmpty() && proposedFile.IsFolder())
            return Run(FileChooserRequest::Kind::kSave, proposedFile, std::string(), chosen, filterIndex, title);
        // The proposal is split in two: docs/a.txt opens the folder docs and proposes a.txt. A
        // bare name has an empty parent, so the start folder is empty.
        return Run(FileChooserRequest::Kind::kSave, proposedFile.GetParent(), proposedFile.GetName(), chosen,
                   filterIndex, title);
    }
};

class OpenFileDialog : public FileChooserDialog<IOpenFileDialog> {
public:
    explicit OpenFileDialog(IPMUnknown* boss) : FileChooserDialog(boss) {}
    bool DoDialog(const IDFile& startFolder, IDFile& chosen, int32_t& filterIndex, const PMString& title) override
    {
        return Run(FileChooserRequest::Kind::kOpen, startFolder, std::string(), chosen, filterIndex, title);
    }
    bool DoMultipleDialog(const IDFile& startFolder, std::vector<IDFile>& chosen, int32_t& filterIndex,
                          const PMString& title) override
    {
        // The results are gathered in locals, so chosen keeps its old content when the user
        // cancels. On success it is replaced and holds at least one file, with the first choice in
        // front.
        IDFile first;
        std::vector<IDFile> more;
        if (!Run(FileChooserRequest::Kind::kOpen, startFolder, std::string(), first, filterIndex, title, &more)) return false;
        chosen.clear();
        chosen.push_back(first);
        chosen.insert(chosen.end(), more.begin(), more.end());
        return true;
    }
};

class SelectFolderDialog : public CPMUnknown<ISelectFolderDialog> {
public:
    explicit SelectFolderDialog(IPMUnknown* boss) : CPMUnknown(boss) {}
    bool DoDialog(const IDFile& startFolder, IDFile& chosen, const PMString& title) override
    {
        const auto folder = GetUIDriver().ChooseFolder(Translated(title), startFolder.GetPath());
        // No answer and an empty path both count as cancelled, and chosen is not written.
        if (!folder || folder->empty()) return false;
        chosen = IDFile(*folder);
        return true;
    }
};

constexpr InterfaceEntry kSaveInterfaces[] = {{IID_ISAVEFILEDIALOG, kSaveFileDialogImpl}};
constexpr InterfaceEntry kOpenInterfaces[] = {{IID_IOPENFILEDIALOG, kOpenFileDialogImpl}};
constexpr InterfaceEntry kFolderInterfaces[] = {{IID_ISELECTFOLDERDIALOG, kSelectFolderDialogImpl}};

}  // namespace

// Each chooser gets a boss class of its own with a single interface and an empty ClassID as
// parent, where the dialog classes name a panel widget.
void RegisterChooserImplementations(ObjectModel& model)
{
    RegisterHostImplementation<SaveFileDialog>(model, kSaveFileDialogImpl);
    RegisterHostImplementation<OpenFileDialog>(model, kOpenFileDialogImpl);
    RegisterHostImplementation<SelectFolderDialog>(model, kSelectFolderDialogImpl);
    const PluginID host = kHostPluginID;
    model.AddClass(host, kSaveFileDialogBoss, ClassID(), kSaveInterfaces);
    model.AddClass(host, kOpenFileDialogBoss, ClassID(), kOpenInterfaces);
    model.AddClass(host, kSelectFolderDialogBoss, ClassID(), kFolderInterfaces);
}
