/*
 * Copying builds a fresh scrap database, copies each page-item tree into the active layer of its
 * first spread and installs it once every copy has succeeded. GetScrapRoot hands those trees out
 * as a list, which the paste command takes as data and copies the other way, into the target. The
 * flavor decides which of the controller's fields count: the UIDs in fItems mean something only
 * together with fScrap, so the two are replaced and cleared together. Registration puts the
 * controller on the session boss and makes the paste command a class of its own.
 */
#include "host/doc/Clipboard.h"

#include <memory>

#include "host/doc/Command.h"
#include "host/doc/Database.h"
#include "host/doc/DocRegistration.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutEdits.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostContext.h"
#include "host/om/HostImplementation.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"

namespace {

// The limit is inclusive: 1000 items are copied, 1001 are refused.
constexpr int32_t kMostScrapItems = 1000;

// The scrap's page items live on the first spread of a document of its own, which no document list knows.
class ClipboardController : public CPMUnknown<IClipboardController> {
public:
    explicit ClipboardController(IPMUnknown* boss) : CPMUnknown(boss) {}

    ErrorCode CopyItems(const UIDList& items) override
    {
        IDataBase* from = items.GetDataBase();
        if (!from || items.IsEmpty() || items.Length() > kMostScrapItems) return kInvalidCommandDataError;
        // Every item is tested before anything is made, so one wrong item refuses the whole list.
        for (const UID uid : items)
            if (!LayoutUtils::IsPageItem(UIDRef(from, uid))) return kInvalidCommandDataError;
        // A new scrap database each time: what a copy leaves behind never mixes with the next one.
        std::unique_ptr<Database> scrap = LayoutEdits::NewDocument(*CurrentHostContext().model, DocumentSetup{});
        if (!scrap) return kFailure;
        InterfacePtr<ISpreadList> spreads(scrap.get(), scrap->GetRootUID(), IID_ISPREADLIST);
        const UID spread = spreads && spreads->Count() > 0 ? spreads->GetNthUID(0) : kInvalidUID;
        const UIDRef layer(scrap.get(), LayoutEdits::ActiveSpreadLayer(UIDRef(scrap.get(), spread)));
        std::vector<UID> copies;
        for (const UID uid : items) {
            const UID copy = LayoutEdits::CopyTreeAcross(UIDRef(from, uid), layer);
            // Leaving here destroys the half-filled new database with the copies made so far; the
            // scrap held before stays as it was.
            if (copy == kInvalidUID) return kFailure;
            copies.push_back(copy);
        }
        // The old scrap goes only now, after the last copy: the items may come from the scrap
        // itself, whose database must live until then. Its UIDs mean nothing in the new database,
        // so fItems has to follow at once.
        fScrap = std::move(scrap);
        fItems = copies;
        fText = PMString();
        fFlavor = ScrapFlavor::kPageItemFlavor;
        return kSuccess;
    }
    void CopyText(const PMString& text) override
    {
        // Clearing first drops the page items and their database, so that a text and items are
        // never held together.
        Clear();
        fText = text;
        // The flavor, not the text, marks the scrap as filled: an empty text still counts as
        // something to paste.
        fFlavor = ScrapFlavor::kTextFlavor;
    }
    void Clear() override
    {
        fItems.clear();
        fScrap.reset();
        fText = PMString();
        fFlavor = ScrapFlavor::kNoFlavor;
    }

    bool CanPaste() const override { return fFlavor != ScrapFlavor::kNoFlavor; }
    // Nothing is converted or loaded here; the answer only repeats CanPaste. Whether the items
    // still exist is IsScrapReady's question.
    ErrorCode PrepareForPaste() override { return CanPaste() ? kSuccess : kFailure; }
    ScrapFlavor GetFlavor() const override { return fFlavor; }
    bool IsScrapReady() const override
    {
        if (fFlavor == ScrapFlavor::kTextFlavor) return true;
        if (fFlavor != ScrapFlavor::kPageItemFlavor || !fScrap || fItems.empty()) return false;
        // One missing item makes the whole scrap not ready, since a paste copies all of them or
        // fails.
        for (const UID uid : fItems)
            if (!fScrap->IsValidUID(uid)) return false;
        return true;
    }
    UIDList GetScrapRoot() const override
    {
        // The list refers to the database without owning it. The next successful CopyItems, and
        // any CopyText or Clear, destroys that database, so the list must be used before then and
        // not kept.
        return fFlavor == ScrapFlavor::kPageItemFlavor && fScrap ? UIDList(fScrap.get(), fItems) : UIDList();
    }
    PMPoint GetPasteOffset() const override { return fPasteOffset; }
    void SetPasteOffset(const PMPoint& offset) override { fPasteOffset = offset; }
    PMString GetScrapText() const override { return fText; }

private:
    std::unique_ptr<Database> fScrap;
    std::vector<UID> fItems;
    PMString fText;
    // Neither a copy nor Clear resets the offset: once set, it stays for later scraps until it is
    // set again.
    PMPoint fPasteOffset;
    ScrapFlavor fFlavor = ScrapFlavor::kNoFlavor;
};

// The fields are public members of the interface; whoever makes the command fills them before
// processing it.
class PasteCmdData : public CPMUnknown<IPasteCmdData> {
public:
    explicit PasteCmdData(IPMUnknown* boss) : CPMUnknown(boss) {}
};

// Copies the scrap's items into the target (any object of a document that has children: a frame, a group, a
// spread layer), in front of its children, moved by both offsets.
class PasteCmd : public Command {
public:
    explicit PasteCmd(IPMUnknown* boss) : Command(boss, PMString("Paste")) {}

protected:
    // There is no Undo here because the copies and their moved matrices are document changes,
    // which the change journal takes back.
    ErrorCode Do() override
    {
        InterfacePtr<IPasteCmdData> data(this, IID_IPASTECMDDATA);
        if (!data) return kInvalidCommandDataError;
        const UIDRef target = data->target;
        const UIDList root = data->scrapRoot;
        InterfacePtr<IHierarchy> hierarchy(target, IID_IHIERARCHY);
        // A target inside the scrap's own database is refused as well: the copy is meant to go
        // from one database to another.
        if (!hierarchy || !root.GetDataBase() || root.IsEmpty() || target.GetDataBase() == root.GetDataBase())
            return kInvalidCommandDataError;
        for (const UID uid : root)
            if (!LayoutUtils::IsPageItem(UIDRef(root.GetDataBase(), uid))) return kInvalidCommandDataError;
        // The two offsets add up: an offset of (10, 0) with a paste offset of (5, 5) moves each
        // copy by (15, 5).
        const PMPoint shift{data->offset.x + data->pasteOffset.x, data->offset.y + data->pasteOffset.y};
        UIDList copies(target.GetDataBase());
        for (const UID uid : root) {
            const UID copy = LayoutEdits::CopyTreeAcross(UIDRef(root.GetDataBase(), uid), target);
            // Copies made before the failure are not removed here. The error becomes the
            // processor's global error code, and the operation is rolled back when it ends.
            if (copy == kInvalidUID) return kFailure;
            InterfacePtr<IGeometry> geometry(target.GetDataBase(), copy, IID_IGEOMETRY);
            // The translation comes after the item's own matrix, so the shift is measured in the
            // parent's coordinates, whatever the item's scale or rotation. Without a shift the
            // matrix is not written at all.
            if (geometry && (shift.x != 0 || shift.y != 0))
                geometry->SetInnerToParentMatrix(geometry->GetInnerToParentMatrix().Then(PMMatrix::Translation(shift.x, shift.y)));
            copies.Append(copy);
        }
        // After Do the processor takes the database from this list to find the document whose
        // hierarchy observers it tells, so the list must name the target's database.
        fItems = copies;
        return kSuccess;
    }
};

constexpr InterfaceEntry kClipboardAddIns[] = {{IID_ICLIPBOARDCONTROLLER, kClipboardControllerImpl}};
// Command and data sit on the same boss, which lets Do query its data from itself.
constexpr InterfaceEntry kPasteCmdInterfaces[] = {{IID_ICOMMAND, kPasteCmdImpl}, {IID_IPASTECMDDATA, kPasteCmdDataImpl}};

}  // namespace

namespace ClipboardUtils {

IClipboardController* QueryClipboard()
{
    ISession* session = GetExecutionContextSession();
    return session ? static_cast<IClipboardController*>(session->QueryInterface(IID_ICLIPBOARDCONTROLLER)) : nullptr;
}

}  // namespace ClipboardUtils

void RegisterClipboard(ObjectModel& model)
{
    RegisterHostImplementation<ClipboardController>(model, kClipboardControllerImpl);
    RegisterHostImplementation<PasteCmd>(model, kPasteCmdImpl);
    RegisterHostImplementation<PasteCmdData>(model, kPasteCmdDataImpl);
    model.AddClass(kHostPluginID, kPasteCmdBoss, ClassID(), kPasteCmdInterfaces);
    model.AddAddIn(kHostPluginID, kSessionBoss, kClipboardAddIns);
}
