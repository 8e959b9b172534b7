// Layout windows (host/ui/IWindowMgr.h): the application's window manager and the draw hold of each layout window.
// They follow the document list, so they are made here, where the UI and the documents meet.

#include "host/root/LayoutWindows.h"

#include <algorithm>
#include <vector>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostImplementation.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/ui/IWindow.h"
#include "host/ui/IWindowMgr.h"

namespace {

// Answers null when there is no session or application. The result carries a reference, which the
// callers here leave to an InterfacePtr.
IDocumentList* QueryLayoutDocuments()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    return application ? static_cast<IDocumentList*>(application->QueryInterface(IID_IDOCUMENTLIST)) : nullptr;
}

// The pointer is only compared until it turns up in the open list, and HasWindow is called on a
// listed document alone. A pointer kept after its document closed is thus not followed.
bool IsOpenWithWindow(const IDocument* document)
{
    InterfacePtr<IDocumentList> documents(QueryLayoutDocuments());
    if (!documents || !document) return false;
    for (int32_t i = 0; i < documents->GetDocCount(); ++i)
        if (documents->GetNthDoc(i) == document) return document->HasWindow();
    return false;
}

// Stands in for a view's drawing by counting draws. A draw is due when the document's change count
// differs from the one at the last draw: opened at 7 and now at 9, UpdateView counts one draw, and
// a second call answers false until the count moves again.
class LayoutWindowUpdateHold : public CPMUnknown<IWindowUpdateHold> {
public:
    explicit LayoutWindowUpdateHold(IPMUnknown* boss) : CPMUnknown(boss) {}

    // The window manager ties a new window to its document; the view counts as drawn as it opens.
    void Open(IDocument* document)
    {
        fDocument = document;
        IDataBase* db = ::GetDataBase(document);
        fDrawnAt = db ? db->GetChangeCount() : 0;
    }
    IDocument* GetDocument() const { return fDocument; }

    // Holds nest. Each true needs one EndHold; after false no hold was taken, and an EndHold would
    // then end someone else's.
    bool BeginHold() override
    {
        if (!IsOpenWithWindow(fDocument)) return false;
        ++fDepth;
        return true;
    }
    void EndHold() override
    {
        if (fDepth == 0) return;
        // The depth falls before UpdateView is called, because UpdateView refuses while a hold is
        // on. Ending the inner of two holds draws nothing; ending the outer one draws once for all
        // the changes made meanwhile.
        if (--fDepth == 0) UpdateView();
    }
    int32_t GetHoldDepth() const override { return fDepth; }
    bool UpdateView() override
    {
        if (fDepth > 0 || !IsOpenWithWindow(fDocument)) return false;
        IDataBase* db = ::GetDataBase(fDocument);
        if (!db || db->GetChangeCount() == fDrawnAt) return false;
        fDrawnAt = db->GetChangeCount();
        ++fDraws;
        return true;
    }
    int32_t GetViewDrawCount() const override { return fDraws; }

private:
    IDocument* fDocument = nullptr;  // compared with the open documents before it is used
    uint64_t fDrawnAt = 0;           // the document's change count when the view last drew
    int32_t fDepth = 0;
    int32_t fDraws = 0;
};

// Makes a layout window when it is first asked for and keeps it while its document stays open with
// a window. Closings are not announced to it: it compares its list with the open documents at each
// query or update.
class WindowMgr : public CPMUnknown<IWindowMgr> {
public:
    explicit WindowMgr(IPMUnknown* boss) : CPMUnknown(boss) {}

    IPMUnknown* QueryFrontWindow() override
    {
        InterfacePtr<IDocumentList> documents(QueryLayoutDocuments());
        // A null front document needs no check here, since IsOpenWithWindow turns it away.
        return documents ? QueryDocumentWindow(documents->GetFrontDocument()) : nullptr;
    }
    IPMUnknown* QueryDocumentWindow(IDocument* document) override
    {
        DropClosed();
        if (!IsOpenWithWindow(document)) return nullptr;
        // One document has one window, so a repeated query answers the same object. The caller
        // gets its own reference beside the one kept in the list.
        for (const InterfacePtr<IWindowUpdateHold>& window : fWindows)
            if (Hold(window)->GetDocument() == document) return window->QueryInterface(IID_IUNKNOWN);
        InterfacePtr<IWindowUpdateHold> window(CreateObject2<IWindowUpdateHold>(kLayoutWindowBoss));
        if (!window) return nullptr;
        // The document is tied in before the window joins the list, because DropClosed would
        // remove a window that has none.
        Hold(window)->Open(document);
        if (InterfacePtr<IWindow> frame(window, IID_IWINDOW); frame) frame->SetTitle(document->GetDocumentName());
        fWindows.push_back(window);
        return window->QueryInterface(IID_IUNKNOWN);
    }
    int32_t UpdateWindows() override
    {
        DropClosed();
        int32_t drawn = 0;
        // Counts only the views that drew. A held view is passed over and catches up when its last
        // hold ends.
        for (const InterfacePtr<IWindowUpdateHold>& window : fWindows)
            if (window->UpdateView()) ++drawn;
        return drawn;
    }

private:
    // The cast holds because every window in the list is made from kLayoutWindowBoss, whose table
    // binds this interface to LayoutWindowUpdateHold.
    static LayoutWindowUpdateHold* Hold(const InterfacePtr<IWindowUpdateHold>& window)
    {
        return static_cast<LayoutWindowUpdateHold*>(window.get());
    }
    // A window goes with its document (or when its document lost its window).
    void DropClosed()
    {
        // Erasing gives up the manager's reference only; a caller that still holds the window
        // keeps the object, whose BeginHold and UpdateView then answer false.
        std::erase_if(fWindows, [](const InterfacePtr<IWindowUpdateHold>& window) {
            return !IsOpenWithWindow(Hold(window)->GetDocument());
        });
    }

    std::vector<InterfacePtr<IWindowUpdateHold>> fWindows;
};

constexpr InterfaceEntry kLayoutWindowInterfaces[] = {
    {IID_IWINDOW, kWindowImpl},
    {IID_IWINDOWUPDATEHOLD, kLayoutWindowUpdateHoldImpl},
};
constexpr InterfaceEntry kWindowMgrAddIns[] = {{IID_IWINDOWMGR, kWindowMgrImpl}};

}  // namespace

void RegisterLayoutWindowImplementations(ObjectModel& model)
{
    RegisterHostImplementation<LayoutWindowUpdateHold>(model, kLayoutWindowUpdateHoldImpl);
    RegisterHostImplementation<WindowMgr>(model, kWindowMgrImpl);
    const PluginID host = kHostPluginID;
    model.AddClass(host, kLayoutWindowBoss, ClassID(), kLayoutWindowInterfaces);
    // The manager is added to the application's boss, so it is reached from the application
    // through IID_IWINDOWMGR.
    model.AddAddIn(host, kApplicationBoss, kWindowMgrAddIns);
}
