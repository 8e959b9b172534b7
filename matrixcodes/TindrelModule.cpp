#include "matrixcodes/TindrelModule.h"

#include <vector>

#include "common/foundation/WorkingFolders.h"
#include "host/base/FileUtils.h"
#include "host/om/CPMUnknown.h"

namespace {

// Deletes the folder's entries, depth first, then the folder. What cannot be deleted stays; the folder is made
// again by the caller in any case.
void DeleteFolderTree(const IDFile& folder)
{
    std::vector<IDFile> entries;
    if (FileUtils::ListFolder(folder, entries)) {
        for (const IDFile& entry : entries) {
            if (entry.IsFolder()) {
                DeleteFolderTree(entry);
            } else {
                FileUtils::DeleteFile(entry);
            }
        }
    }
    FileUtils::DeleteFile(folder);
}

}  // namespace

IDFile GetSymbolWorkFolder(const char* name)
{
    IDFile maker;
    GetMakerFolder(maker);
    const IDFile folder = maker.Append("Tindrel").Append(name);
    FileUtils::CreateFolder(folder, true);
    return folder;
}

int16_t ClearSymbolTempFiles()
{
    const IDFile folder = GetSymbolWorkFolder(kSymbolTempFolderName);
    DeleteFolderTree(folder);
    FileUtils::CreateFolder(folder, true);
    return 0;
}

void Handle2DCodeModuleMessage(ModuleRequestBlock* block)
{
    if (!block) return;
    switch (block->selector) {
    case kClearSymbolTempFilesSelector: block->status = ClearSymbolTempFiles(); break;
    default: block->status = RequestNotHandled; break;
    }
}

// The module object on the session: it keeps nothing but its boss and forwards every request.
class TNDRModule : public CPMUnknown<ITNDRModule> {
public:
    explicit TNDRModule(IPMUnknown* boss) : CPMUnknown(boss) {}
    void HandleModuleRequest(ModuleRequestBlock* block) override { Handle2DCodeModuleMessage(block); }
};
CREATE_PMINTERFACE(TNDRModule, kTNDRModuleImpl.Get())
