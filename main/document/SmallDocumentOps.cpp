/*
 * Carries out whole-document and work-folder chores that keep no state between calls: each
 * function looks up the interfaces it needs and returns early when one is missing. Applying a
 * master spread ends by running the text recomposition, since new masters can move the text.
 * Emptying a subfolder gets its path from GetProductWorkFolder, which first passes the name
 * through IsPlainFolderName. Refreshing the views of the open documents goes through the
 * single-document refresh one document at a time.
 */
#include "main/document/SmallDocumentOps.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "common/foundation/WorkingFolders.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/MasterSpreadUtils.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/TextComposer.h"
#include "host/text/TextUtils.h"
#include "host/ui/IWindowMgr.h"
#include "main/document/GroupMasterOps.h"

int16_t RecomposeDocumentText(IDocument* document, int16_t reset)
{
    if (!document) return 0;
    IDataBase* db = ::GetUIDRef(document).GetDataBase();
    if (!db) return 0;
    for (const UID story : TextUtils::GetStories(db)) {
        const UIDRef storyRef(db, story);
        // The kept composition has to go before the request below, which could otherwise be
        // answered from it.
        if (reset != 0) TextComposer::ForgetComposition(storyRef);
        TextComposer::GetComposition(storyRef);
        // Composed from the start: what the story kept to be composed again faster goes too, so that a document
        // of many stories holds their compositions without the shaping of each.
        if (reset != 0) TextComposer::ForgetShaping(storyRef);
    }
    return 0;
}

int16_t RecomposeDocumentTextByRef(const UIDRef& document, int16_t reset)
{
    if (!document.IsValid()) return 0;
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    return RecomposeDocumentText(doc.get(), reset);
}

int16_t TextFrameNeedsRecompose(const UIDRef& textItem)
{
    IDataBase* db = textItem.GetDataBase();
    // The item is checked against its database before its story is looked up. An answer of 0
    // therefore also covers an item that no longer exists or runs no story.
    if (!db || !db->IsValidUID(textItem.GetUID())) return 0;
    const UID story = TextUtils::StoryOfFrame(db, textItem.GetUID());
    if (story == kInvalidUID) return 0;
    return TextComposer::NeedsComposition(UIDRef(db, story)) ? 1 : 0;
}

ErrorCode ApplyMasterSpreadToRulePages(const UIDRef& document, const int32_t* masterIndex)
{
    if (!document.IsValid() || !masterIndex) return 1;
    IDataBase* db = document.GetDataBase();
    const std::vector<UID> masters = MasterSpreadUtils::GetMasterSpreads(db);
    // The index counts from 0. With three master spreads 0, 1 and 2 pass and 3 answers 1, which is
    // how a caller counting upwards learns that it is past the last one.
    if (masters.empty() || *masterIndex < 0 || *masterIndex >= static_cast<int32_t>(masters.size())) return 1;
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    if (!pageList) return 1;
    UIDList pages(db);
    for (int32_t i = 0; i < pageList->GetPageCount(); ++i) {
        if (PageHasParentPageRule(document, i) != 0) pages.Append(pageList->GetNthPageUID(i));
    }
    if (pages.IsEmpty()) return 1;
    // Taking the master off comes first, and a failure here returns before the new master is
    // tried. If only the second command fails, the pages are left following no master.
    if (const ErrorCode cleared = LayoutCmdUtils::ApplyMaster(pages, kInvalidUID); cleared != kSuccess) return cleared;
    const ErrorCode applied = LayoutCmdUtils::ApplyMaster(pages, masters[static_cast<size_t>(*masterIndex)]);
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    // Runs whether or not the second command succeeded, and with reset 0, so kept compositions are
    // not dropped first. The answer stays that of the master command.
    RecomposeDocumentText(doc.get(), 0);
    return applied;
}

ErrorCode DeleteFlaggedPages(const UIDRef& document, std::vector<int16_t>& deleteFlags)
{
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    if (!pageList || pageList->GetPageCount() != static_cast<int32_t>(deleteFlags.size())) return kSuccess;
    UIDList pages(document.GetDataBase());
    // Runs from the last page to the first so that erasing an entry shifts only entries already
    // visited. Flags 0, 1, 0, 1 lose entry 3, then entry 1, and leave 0, 0. The pages themselves
    // go after the loop, so page indexes hold still during it.
    for (int32_t i = pageList->GetPageCount() - 1; i >= 0; --i) {
        if (deleteFlags[static_cast<size_t>(i)] == 0) continue;
        pages.Append(pageList->GetNthPageUID(i));
        deleteFlags.erase(deleteFlags.begin() + i);
    }
    return pages.IsEmpty() ? kSuccess : LayoutCmdUtils::DeletePages(pages);
}

namespace {

// Keeps the joined path exactly one level below the product folder: "a.b" passes, while "a/b",
// "C:" and ".." are refused.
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
    // The creation error is not looked at. Whether a folder stands there now decides, so one that
    // existed before counts as much as a new one.
    return out.IsFolder();
}

int16_t EmptyWorkSubfolder(const char* subfolder)
{
    IDFile folder;
    // A missing subfolder is created by this call, so emptying it finds no entries and answers 0.
    if (!GetProductWorkFolder(folder, subfolder)) return 1;
    std::error_code error;
    int16_t status = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.GetPath(), error)) {
        std::error_code removeError;
        // Links are removed themselves, never followed.
        std::filesystem::remove_all(entry.path(), removeError);
        // One entry that cannot be removed marks the run as failed, but the loop goes on with the
        // others.
        if (removeError) status = 1;
    }
    // When the folder cannot be opened the loop body never runs and status is still 0, so the
    // opening error is tested separately.
    return error ? 1 : status;
}

void RefreshDocumentViews(const UIDRef& document)
{
    InterfacePtr<IDocument> opened(document, IID_IDOCUMENT);
    ISession* session = GetExecutionContextSession();
    // The application is asked for only when the document is really open, so the one test of the
    // window manager below covers a missing session and an invalid document too.
    InterfacePtr<IApplication> application(session && opened ? session->QueryApplication() : nullptr);
    InterfacePtr<IWindowMgr> windows(application, IID_IWINDOWMGR);
    if (!windows) return;
    InterfacePtr<IWindowUpdateHold> view(InterfacePtr<IPMUnknown>(windows->QueryDocumentWindow(opened.get())),
                                         IID_IWINDOWUPDATEHOLD);
    if (view) (void)view->UpdateView();
}

void RefreshAllDocumentViews()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
    if (!documents) return;
    for (int32_t i = 0; i < documents->GetDocCount(); ++i)
        if (IDocument* document = documents->GetNthDoc(i)) RefreshDocumentViews(::GetUIDRef(document));
}

bool IsDocumentShownInWindow(const UIDRef& document)
{
    InterfacePtr<IDocument> opened(document, IID_IDOCUMENT);
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session && opened ? session->QueryApplication() : nullptr);
    InterfacePtr<IWindowMgr> windows(application, IID_IWINDOWMGR);
    return windows && InterfacePtr<IPMUnknown>(windows->QueryDocumentWindow(opened.get())).get() != nullptr;
}
