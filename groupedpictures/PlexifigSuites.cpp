/*
 * Turns requests to import or save grouped pictures into calls on IPlexifigUtils, with the current
 * selection as the target. QueryPlexifigSuite hands out the abstract suite, which forwards each
 * call to the concrete suite of the selection. The layout and text suites differ only in how they
 * find their target; their shared base runs the choosers and dialogs and then places or saves. The
 * questions about a master's name and its replacement get their answers through PlexifigUIState,
 * which the dialog controllers fill while the modal dialog is open.
 */
#include "groupedpictures/IPlexifigSuite.h"

#include "groupedpictures/IPlexifigUtils.h"
#include "groupedpictures/PlexifigData.h"
#include "groupedpictures/PlexifigState.h"
#include "host/base/FileTypeRegistry.h"
#include "host/base/StringTables.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/text/ITextModel.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/RsrcSpec.h"
#include "host/ui/SDKFileChoosers.h"

namespace {

InterfacePtr<ISelectionManager> SelectionManager()
{
    return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
}

// The target of an operation: the frame (nil: none), where in its text the grouped picture is anchored and how
// many characters it replaces there.
struct TargetFrame {
    UIDRef frame;
    int32_t textIndex = kPXNotAnchored;
    int32_t replaceCount = 0;
};

// The document to work in: the item's own, or the front document when there is no target frame, so
// that an import without a frame still has somewhere to go. With neither, the result is invalid
// and both imports stop.
UIDRef DocumentOf(const UIDRef& item)
{
    if (item.GetDataBase()) return UIDRef(item.GetDataBase(), item.GetDataBase()->GetRootUID());
    IDocument* front = LayoutUtils::GetFrontDocument();
    return front ? GetUIDRef(front) : UIDRef();
}

// Both values are read from the live record at the moment of placing, so an import follows the
// preferences as last applied in the dialog.
int16_t PrefsFrameAction() { return static_cast<int16_t>(GetPlexifigState().prefs.frameAction.Get()); }
uint8_t PrefsGroupWithFrame() { return GetPlexifigState().prefs.groupWithFrame; }

// Runs one of the plug-in's dialogs until it closes. True says only that it was shown, not how it
// was left; callers learn that from the flags its controller sets. False means there was no dialog
// manager or the dialog could not be made.
bool ShowModal(int32_t dialogNumber)
{
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    InterfacePtr<IDialog> dialog(
        manager ? manager->CreateNewDialog(RsrcSpec{"enUS", kPlexifigPluginID, kViewRsrcType, dialogNumber}, IDialog::kModal)
                : nullptr);
    if (!dialog) return false;
    dialog->Open();
    dialog->WaitForDialog();
    return true;
}

// What both concrete suites do once they know their target.
class PlexifigSuiteBaseCSB : public CPMUnknown<IPlexifigSuite> {
public:
    explicit PlexifigSuiteBaseCSB(IPMUnknown* boss) : CPMUnknown(boss) {}

    // Importing needs no selected frame, since DocumentOf falls back to the front document; the
    // import itself stops when there is no document.
    bool CanImportFromFile() override { return true; }
    bool CanImportByName() override { return true; }
    // Saving needs items. The text suite keeps the base's empty GetTargetItems, so both save
    // commands are off while text is selected.
    bool CanSaveToFile() override { return !GetTargetItems().IsEmpty(); }
    bool CanSaveAsMaster() override { return CanSaveToFile(); }

    void ImportFromFile() override
    {
        // The target is taken once, before the chooser opens, and the placing at the end uses this
        // same copy.
        const TargetFrame target = GetTargetFrame();
        const UIDRef document = DocumentOf(target.frame);
        if (!document.IsValid()) return;
        SDKFileOpenChooser chooser;
        FileTypeInfo documentType;
        FileTypeRegistry::GetCurrentFileTypeInfo(FileTypeRegistry::kPlacedDocumentFileTypeInfoID, documentType);
        FileTypeInfo creatorType;
        FileTypeRegistry::GetCurrentFileTypeInfo(FileTypeRegistry::kDocumentFileTypeInfoID, creatorType);
        chooser.AddFilter(static_cast<int32_t>(documentType.fileType), static_cast<int32_t>(documentType.creator),
                          documentType.extension, PMString("InDesign document (.indd)", PMString::kDontTranslateDuringCall));
        chooser.AddFilter(0, static_cast<int32_t>(creatorType.creator), PMString("px", PMString::kDontTranslateDuringCall),
                          PMString("Plexifig (.px)", PMString::kDontTranslateDuringCall));
        chooser.SetTitle(TranslateKey(kPlexifigImportDialogTitleKey));
        if (!chooser.ShowDialog()) return;
        int32_t page = 0;
        // A refusal here ends the import before anything is placed. The page is an index from 0,
        // and 0 is also its starting value.
        if (!ChooseSourcePage(chooser.GetIDFile(), page)) return;
        InterfacePtr<IPlexifigUtils> utils(QueryPlexifigUtils());
        if (!utils) return;
        // The frame is handed over by pointer, with nullptr for no frame. A local copy is used, so
        // target stays as it was read.
        UIDRef frame = target.frame;
        utils->PlacePictureFromFile(document, target.frame.IsValid() ? &frame : nullptr, nullptr, nullptr,
                                    chooser.GetIDFile(), PrefsFrameAction(), PrefsGroupWithFrame(), kPXPlaceModeFromPrefs,
                                    target.textIndex, target.replaceCount, page);
    }

    void ImportByName() override
    {
        const TargetFrame target = GetTargetFrame();
        const UIDRef document = DocumentOf(target.frame);
        if (!document.IsValid()) return;
        // This is a reference into the shared UI state, so the name given now is proposed at the
        // next import by name. Cancelling and an empty name look the same here, and both end the
        // import.
        PMString& remembered = GetPlexifigState().ui.rememberedMasterName;
        remembered = AskMasterName(remembered);
        if (remembered.IsEmpty()) return;
        InterfacePtr<IPlexifigUtils> utils(QueryPlexifigUtils());
        if (!utils) return;
        UIDRef frame = target.frame;
        utils->PlacePictureByName(document, target.frame.IsValid() ? &frame : nullptr, nullptr, nullptr, remembered,
                                  PrefsFrameAction(), PrefsGroupWithFrame(), kPXPlaceModeFromPrefs, target.textIndex,
                                  target.replaceCount);
    }

    void SaveToFile() override
    {
        const UIDList items = GetTargetItems();
        if (items.IsEmpty() || !items.GetDataBase()) return;
        PMString proposal("Untitled");
        // Only the first item is asked where it was saved before. If it has no record, the
        // proposal stays Untitled, even when a later item has one.
        InterfacePtr<IPXFileData> source(items.GetRef(0), IID_IPXFILEDATA);
        if (source && !source->Get().IsEmpty())
            proposal = PMString(source->Get().GetName().c_str(), PMString::kDontTranslateDuringCall);
        SDKFileSaveChooser chooser;
        chooser.SetFilename(proposal);
        chooser.AddFilter(0x496E446E /* 'InDn' */, 0x496E4435 /* 'InD5' */, TranslateKey(kPlexifigExtensionKey),
                          TranslateKey(kPlexifigDocumentFilterKey));
        if (!chooser.ShowDialog()) return;
        InterfacePtr<IPlexifigUtils> utils(QueryPlexifigUtils());
        if (utils) utils->SaveItemsToFile(items, chooser.GetIDFile());
    }

    void SaveAsMaster() override
    {
        const UIDList items = GetTargetItems();
        if (items.IsEmpty() || !items.GetDataBase()) return;
        PMString proposal("Untitled");
        // As with files, the first item's record decides the proposal, so saving a placed master
        // again offers its own name.
        InterfacePtr<IPXMasterNameData> source(items.GetRef(0), IID_IPXMASTERNAMEDATA);
        if (source && !source->Get().IsEmpty()) proposal = source->Get();
        const PMString name = AskMasterName(proposal);
        if (name.IsEmpty()) return;
        InterfacePtr<IPlexifigUtils> utils(QueryPlexifigUtils());
        if (!utils) return;
        const UIDRef document(items.GetDataBase(), items.GetDataBase()->GetRootUID());
        // The user is asked only when the name is taken: for a new name the left side is already
        // true and no dialog opens. Declining leaves the document unchanged.
        if (!utils->HasMasterNamed(document, name) || ConfirmReplaceMaster()) utils->SaveItemsAsMaster(items, name);
    }

    // Records the first selected item as the document's target frame, if it qualifies. Each early
    // return leaves the stored reference alone, so selecting something unsuitable does not clear a
    // frame remembered earlier.
    void RememberTargetFrame() override
    {
        const UIDList items = GetTargetItems();
        if (items.IsEmpty() || !items.GetDataBase()) return;
        InterfacePtr<IDocument> document(UIDRef(items.GetDataBase(), items.GetDataBase()->GetRootUID()), IID_IDOCUMENT);
        if (!document) return;
        // The reference lives in the workspace of the items' own document, so each document
        // remembers its own frame.
        InterfacePtr<IPXFrameRefData> remembered(items.GetDataBase(), document->GetDocWorkspace(), IID_IPXFRAMEREFDATA);
        if (!remembered) return;
        // Only an empty graphic frame: no text, nothing placed in it.
        const UIDRef first = items.GetRef(0);
        InterfacePtr<IGraphicFrameData> frame(first, IID_IGRAPHICFRAMEDATA);
        // Placed content is a child of its frame in the hierarchy, so a frame holding one image
        // has a child count of 1 and is refused below.
        InterfacePtr<IHierarchy> tree(first, IID_IHIERARCHY);
        if (!frame || !frame->IsGraphicFrame() || frame->GetTextContentUID() != kInvalidUID || !tree ||
            tree->GetChildCount() != 0)
            return;
        // A grouped picture (a single saved frame is one) is no target.
        InterfacePtr<IPlexifigUtils> utils(QueryPlexifigUtils());
        if (!utils || utils->IsGroupedPictureItem(first)) return;
        remembered->Set(first);
    }

protected:
    // The two points where the concrete suites differ. The defaults mean no frame, not anchored in
    // text, nothing to replace and no items to save.
    virtual TargetFrame GetTargetFrame() { return {}; }
    virtual UIDList GetTargetItems() { return UIDList(); }
};

class PlexifigSuiteLayoutCSB : public PlexifigSuiteBaseCSB {
public:
    explicit PlexifigSuiteLayoutCSB(IPMUnknown* boss) : PlexifigSuiteBaseCSB(boss) {}

protected:
    UIDList GetTargetItems() override
    {
        InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
        return target ? target->GetUIDList() : UIDList();
    }
    // Only the first item becomes the frame: with A, B and C selected, an import goes to A while a
    // save takes all three. The text fields keep their defaults, so the picture is not anchored.
    TargetFrame GetTargetFrame() override
    {
        const UIDList items = GetTargetItems();
        TargetFrame target;
        if (!items.IsEmpty()) target.frame = items.GetRef(0);
        return target;
    }
};

class PlexifigSuiteTextCSB : public PlexifigSuiteBaseCSB {
public:
    explicit PlexifigSuiteTextCSB(IPMUnknown* boss) : PlexifigSuiteBaseCSB(boss) {}

protected:
    TargetFrame GetTargetFrame() override
    {
        TargetFrame target;
        InterfacePtr<ITextTarget> text(this, IID_ITEXTTARGET);
        if (!text) return target;
        // Three characters selected from index 12 give textIndex 12 and replaceCount 3; a bare
        // insertion point gives a count of 0, so nothing is replaced.
        target.textIndex = text->GetStart();
        target.replaceCount = text->GetLength();
        InterfacePtr<ITextModel> story(text->GetStory(), IID_ITEXTMODEL);
        const std::vector<UID> frames = story ? story->GetFrames() : std::vector<UID>();
        // The text position is returned even without a frame. The frame then stays nil, and
        // DocumentOf chooses the front document.
        if (frames.empty()) return target;
        // The story names its frames' column holders; the page item is the holder's frame.
        IDataBase* db = text->GetStory().GetDataBase();
        UIDRef frame(db, frames[0]);
        if (!LayoutUtils::IsPageItem(frame)) {
            // The search climbs one level only. The test below checks the result again, because
            // the parent may be missing or not be a page item; the frame then stays nil.
            InterfacePtr<IHierarchy> holder(frame, IID_IHIERARCHY);
            frame = holder ? UIDRef(db, holder->GetParentUID()) : UIDRef();
        }
        if (frame.IsValid() && LayoutUtils::IsPageItem(frame)) target.frame = frame;
        return target;
    }
};

// Asks the concrete suite of the selection; answers no, and does nothing, without one.
class PlexifigSuiteASB : public CPMUnknown<IPlexifigSuite> {
public:
    explicit PlexifigSuiteASB(IPMUnknown* boss) : CPMUnknown(boss) {}
    bool CanImportFromFile() override { return Ask(&IPlexifigSuite::CanImportFromFile); }
    void ImportFromFile() override { Run(&IPlexifigSuite::ImportFromFile); }
    bool CanImportByName() override { return Ask(&IPlexifigSuite::CanImportByName); }
    void ImportByName() override { Run(&IPlexifigSuite::ImportByName); }
    bool CanSaveToFile() override { return Ask(&IPlexifigSuite::CanSaveToFile); }
    void SaveToFile() override { Run(&IPlexifigSuite::SaveToFile); }
    bool CanSaveAsMaster() override { return Ask(&IPlexifigSuite::CanSaveAsMaster); }
    void SaveAsMaster() override { Run(&IPlexifigSuite::SaveAsMaster); }
    void RememberTargetFrame() override { Run(&IPlexifigSuite::RememberTargetFrame); }

private:
    // Queried anew for each call and not kept, so the answer follows the selection of that moment.
    // The InterfacePtr takes over the queried reference and releases it when the call is done.
    static InterfacePtr<IPlexifigSuite> Concrete()
    {
        auto selection = SelectionManager();
        return InterfacePtr<IPlexifigSuite>(
            selection ? static_cast<IPlexifigSuite*>(selection->QueryConcreteSuite(IID_IPLEXIFIGSUITE)) : nullptr);
    }
    // Takes the question as a pointer to an interface method, so one null check serves all four.
    // The call through the pointer is still virtual and reaches the layout or text suite's own
    // version.
    static bool Ask(bool (IPlexifigSuite::*question)())
    {
        auto suite = Concrete();
        return suite && (suite.get()->*question)();
    }
    static void Run(void (IPlexifigSuite::*operation)())
    {
        if (auto suite = Concrete()) (suite.get()->*operation)();
    }
};

}  // namespace

CREATE_PMINTERFACE(PlexifigSuiteASB, kPlexifigSuiteASBImpl.Get())
CREATE_PMINTERFACE(PlexifigSuiteLayoutCSB, kPlexifigSuiteLayoutCSBImpl.Get())
CREATE_PMINTERFACE(PlexifigSuiteTextCSB, kPlexifigSuiteTextCSBImpl.Get())

IPlexifigSuite* QueryPlexifigSuite()
{
    auto selection = SelectionManager();
    if (!selection) return nullptr;
    // Only a selection that one of the concrete suites serves has the suite.
    InterfacePtr<IPMUnknown> concrete(static_cast<IPMUnknown*>(selection->QueryConcreteSuite(IID_IPLEXIFIGSUITE)));
    if (!concrete) return nullptr;
    // The concrete suite above serves only as a test and is released on return. The caller gets
    // the abstract suite with a reference it has to release, which PlexifigActionComponent does by
    // holding it in an InterfacePtr.
    return static_cast<IPlexifigSuite*>(selection->QueryAbstractSuite(IID_IPLEXIFIGSUITE));
}

// Asks for a master's name and returns it, or an empty string when the user cancels or the dialog
// cannot be shown. The proposal travels in ui.masterName; the dialog's controller shows it, and on
// OK writes the typed name back there and sets masterConfirmed.
PMString AskMasterName(const PMString& proposal)
{
    PlexifigUIState& ui = GetPlexifigState().ui;
    ui.masterName = proposal;
    ui.masterConfirmed = false;
    const bool shown = ShowModal(kPlexifigAskMasterDialogRsrcID);
    // Copied out before the state is cleared. Without the confirmed flag, a cancelled dialog would
    // return the untouched proposal as if it had been accepted.
    const PMString name = shown && ui.masterConfirmed ? ui.masterName : PMString();
    ui.masterName = PMString();
    ui.masterConfirmed = false;
    return name;
}

bool ConfirmReplaceMaster()
{
    PlexifigUIState& ui = GetPlexifigState().ui;
    ui.replaceConfirmed = false;
    // The order matters: the flag is read only after ShowModal has returned, when the controller
    // has set it. A dialog that cannot be shown counts as a refusal.
    const bool confirmed = ShowModal(kPlexifigReplaceMasterDialogRsrcID) && ui.replaceConfirmed;
    ui.replaceConfirmed = false;
    return confirmed;
}
