#include "main/document/SmallDocumentOps.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "common/foundation/WorkingFolders.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/MasterSpreadUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/document/GroupMasterOps.h"

ErrorCode ApplyMasterSpreadToRulePages(const UIDRef& document, const int32_t* masterIndex)
{
    if (!document.IsValid() || !masterIndex) return 1;
    IDataBase* db = document.GetDataBase();
    const std::vector<UID> masters = MasterSpreadUtils::GetMasterSpreads(db);
    if (masters.empty() || *masterIndex < 0 || *masterIndex >= static_cast<int32_t>(masters.size())) return 1;
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    if (!pageList) return 1;
    UIDList pages(db);
    for (int32_t i = 0; i < pageList->GetPageCount(); ++i) {
        if (PageHasParentPageRule(document, i) != 0) pages.Append(pageList->GetNthPageUID(i));
    }
    if (pages.IsEmpty()) return 1;
    if (const ErrorCode cleared = LayoutCmdUtils::ApplyMaster(pages, kInvalidUID); cleared != kSuccess) return cleared;
    return LayoutCmdUtils::ApplyMaster(pages, masters[static_cast<size_t>(*masterIndex)]);
}

ErrorCode DeleteFlaggedPages(const UIDRef& document, std::vector<int16_t>& deleteFlags)
{
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    if (!pageList || pageList->GetPageCount() != static_cast<int32_t>(deleteFlags.size())) return kSuccess;
    UIDList pages(document.GetDataBase());
    for (int32_t i = pageList->GetPageCount() - 1; i >= 0; --i) {
        if (deleteFlags[static_cast<size_t>(i)] == 0) continue;
        pages.Append(pageList->GetNthPageUID(i));
        deleteFlags.erase(deleteFlags.begin() + i);
    }
    return pages.IsEmpty() ? kSuccess : LayoutCmdUtils::DeletePages(pages);
}

namespace {

bool IsPlainFolderName(const char* name)
{
    if (!name) return false;
    const std::string_view text(name);
    return !text.empty() && text != "." && text != ".." && text.find_first_of("/\\:") == std::string_view::npos;
}

}  // namespace

bool GetProductWorkFolder(IDFile& out, const char* subfolder)
{
    if (!IsPlainFolderName(subfolder)) return false;
    GetMakerFolder(out);
    out = out.Append(kProductFolderName).Append(subfolder);
    std::error_code error;
    std::filesystem::create_directories(out.GetPath(), error);
    return out.IsFolder();
}

int16_t EmptyWorkSubfolder(const char* subfolder)
{
    IDFile folder;
    if (!GetProductWorkFolder(folder, subfolder)) return 1;
    std::error_code error;
    int16_t status = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.GetPath(), error)) {
        std::error_code removeError;
        // Links are removed themselves, never followed.
        std::filesystem::remove_all(entry.path(), removeError);
        if (removeError) status = 1;
    }
    return error ? 1 : status;
}
