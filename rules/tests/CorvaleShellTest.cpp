// Corvale's frame in a running host: duplicated spreads carry the page-rule tags of their sources (the host's
// duplicate-spread command reaches the plug-in's responder), the document watch attaches its observer with the
// first document, and the menu actions act on the selected frame or the front document.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "host/doc/CResponder.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IMasterOverride.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/ISpread.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutViewUtils.h"
#include "host/doc/MasterSpreadUtils.h"
#include "host/om/IObserver.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/ui/IActionComponent.h"
#include "rules/CorvaleShell.h"
#include "rules/HostRuleDocumentSide.h"
#include "rules/RuleActions.h"
#include "rules/RuleSetEvaluation.h"
#include "rules/RuleTags.h"
#include "rules/RulesStatus.h"
#include "rules/tests/CorvaleFixture.h"
#include "common/bus/ModuleRoutes.h"

namespace CorvaleShellTestFile {

namespace {

// Corvale's state reset is wrapped around DocumentFixture here, because these tests need open
// documents and CorvaleFixture stands on the plain host fixture. Each test calls MakeDocument
// itself, so that it can look at the host before a document exists.
class CorvaleShellTest : public CorvaleStateFixture<DocumentFixture> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&CorvalePlugIn());
    }
    void TearDown() override
    {
        // The builder refers to a document of the running host, so it is let go before the base
        // class takes the host down.
        fDoc.reset();
        CorvaleStateFixture<DocumentFixture>::TearDown();
    }
    // A document of one spread with two pages.
    void MakeDocument()
    {
        fDoc = std::make_unique<DocumentBuilder>(DocumentSetup{.pageCount = 2, .pagesPerSpread = 2});
        ASSERT_TRUE(fDoc->IsValid());
        fSpread = fDoc->Spread(0);
        // Only a plain pointer is kept; it relies on the document that fDoc holds staying open for
        // the rest of the test.
        fDocument = InterfacePtr<IDocument>(fDoc->Document(), IID_IDOCUMENT).get();
    }
    static objectRuleSlugRec Tag(const char* setName)
    {
        objectRuleSlugRec tag;
        tag.setName.Set(setName);
        return tag;
    }
    // The rule set named by each page's tag, in page order ("-" for a page without one).
    std::vector<std::string> PageTags() const
    {
        std::vector<std::string> names;
        InterfacePtr<IPageList> pages(fDoc->Document(), IID_IPAGELIST);
        // A missing page list ends the loop at once, so the answer is an empty list and the
        // caller's comparison fails instead of the test crashing.
        for (int32_t i = 0; pages && i < pages->GetPageCount(); ++i) {
            objectRuleSlugRec tag;
            // Tags are read by page number from 1 while the list index starts at 0. Any status
            // other than 0 becomes "-", so a read failure looks the same as a page without a tag.
            names.push_back(ReadPageRuleTag(fDocument, i + 1, tag, nullptr) == 0 ? std::string(tag.setName.View()) : "-");
        }
        return names;
    }
    ISelectionManager* Selection() const
    {
        InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
        return selection.get();
    }

    std::unique_ptr<DocumentBuilder> fDoc;
    UIDRef fSpread;
    IDocument* fDocument = nullptr;
};

TEST_F(CorvaleShellTest, ADuplicatedSpreadCarriesThePageTagsOfItsSource)
{
    MakeDocument();
    ASSERT_EQ(PageTags(), (std::vector<std::string>{"-", "-"}));
    // Tagging only the second page shows that a copy keeps each tag at its place in the spread,
    // and that an untagged page stays untagged.
    ASSERT_EQ(WritePageRuleTag(fDocument, 2, Tag("Back")), 0);

    UIDRef copy;
    ASSERT_EQ(LayoutCmdUtils::DuplicateSpread(fSpread, -1, &copy), kSuccess);
    EXPECT_EQ(PageTags(), (std::vector<std::string>{"-", "Back", "-", "Back"}));
    // The source is now the first copy, whose tag was written by the responder and not by the
    // test, so that tag must be good enough to be copied in turn.
    ASSERT_EQ(LayoutCmdUtils::DuplicateSpread(copy, -1, nullptr), kSuccess);
    EXPECT_EQ(PageTags(), (std::vector<std::string>{"-", "Back", "-", "Back", "-", "Back"})) << "a copy of a copy";

    // The tags are part of the duplication's undo step.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    // Two undo steps must remove exactly two duplications. If the tags were steps of their own,
    // the second undo would still be busy with the last copy and more than two pages would remain.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(PageTags(), (std::vector<std::string>{"-", "Back"}));
    // One redo must bring back the first copy together with its tag, without the responder's work
    // being a separate step.
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    EXPECT_EQ(PageTags(), (std::vector<std::string>{"-", "Back", "-", "Back"}));
}

TEST_F(CorvaleShellTest, OnlyACompletedDuplicationCopiesAndABadPairDoesNotStopTheNext)
{
    MakeDocument();
    ASSERT_EQ(WritePageRuleTag(fDocument, 1, Tag("Front")), 0);
    UIDRef target;
    // An ordinary new spread with two untagged pages serves as the copy. No duplicate command
    // runs, so whatever tags it gets come from the signals delivered by hand below.
    ASSERT_EQ(LayoutCmdUtils::NewSpread(fDoc->Document(), 2, -1, kInvalidUID, &target), kSuccess);
    IDataBase* db = fDoc->DB();

    // The last argument tells the responder whether the copies were made. The same pair is sent
    // with 0 and then with 1, so the flag alone accounts for the different results.
    DeliverDuplicateSpreadSignal(UIDList(fSpread), UIDList(target), 0);
    EXPECT_EQ(PageTags(), (std::vector<std::string>{"Front", "-", "-", "-"})) << "copies not made: nothing copied";
    DeliverDuplicateSpreadSignal(UIDList(fSpread), UIDList(target), 1);
    EXPECT_EQ(PageTags(), (std::vector<std::string>{"Front", "-", "Front", "-"}));

    // A first pair whose copy is no spread is passed over; the second pair is still copied, both its pages.
    ASSERT_EQ(WritePageRuleTag(fDocument, 2, Tag("Back")), 0);
    const UIDRef frame = fDoc->Frame(fDoc->Page(0), PMRect{10, 10, 50, 50});
    // The two lists are paired by index: the source spread with a frame, then the same source
    // spread with the real target. The bad pair comes first so that giving up on it would leave
    // the good one undone.
    const UIDList sources(db, {fSpread.GetUID(), fSpread.GetUID()});
    const UIDList copies(db, {frame.GetUID(), target.GetUID()});
    // The answer of 2 matches the two pages of the good pair. Page 3 already had "Front" from the
    // signal above, so it is "Back" on page 4 that shows this call did its work.
    EXPECT_EQ(CopyPageRuleTagsToSpreadCopies(sources, copies), 2);
    EXPECT_EQ(PageTags(), (std::vector<std::string>{"Front", "Back", "Front", "Back"}));
}

TEST_F(CorvaleShellTest, TheDocumentWatchAttachesItsObserverWithTheFirstDocument)
{
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), IID_IK2SERVICEREGISTRY);
    ASSERT_TRUE(registry);
    InterfacePtr<IObserver> observer;
    // Other providers may be registered for the same service, so the loop asks each for the
    // watch's observer interface and stops at the first that has it.
    for (int i = 0; i < registry->GetServiceProviderCount(kAfterOpenDocSignalResponderService) && !observer; ++i) {
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kAfterOpenDocSignalResponderService, i));
        observer = InterfacePtr<IObserver>(provider, IID_IORVSDOCWATCHOBSERVER);
    }
    ASSERT_TRUE(observer) << "the responder's boss serves the document-list observer";
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<ISubject> subject(application, IID_ISUBJECT);
    ASSERT_TRUE(subject);
    EXPECT_FALSE(subject->IsAttached(observer.get(), IID_IDOCUMENTLIST));
    // The application may have observers of its own, so the test compares against this count
    // instead of expecting a fixed number.
    const int32_t before = subject->CountObservers();

    MakeDocument();
    EXPECT_TRUE(subject->IsAttached(observer.get(), IID_IDOCUMENTLIST)) << "after a new document";
    EXPECT_EQ(subject->CountObservers(), before + 1);
    // A second document sends the same signal again; the unchanged count shows that the responder
    // does not attach the observer twice.
    DocumentBuilder second;
    EXPECT_EQ(subject->CountObservers(), before + 1) << "attached once";
}

TEST_F(CorvaleShellTest, MenuActionsChangeTheFirstSelectedFrame)
{
    MakeDocument();
    const UIDRef frame = fDoc->Frame(fDoc->Page(0), PMRect{10, 10, 100, 100});
    const UIDRef other = fDoc->Frame(fDoc->Page(0), PMRect{200, 10, 300, 100});
    InterfacePtr<IGraphicAttributes> attributes(frame, IID_IGRAPHICATTRIBUTES);
    ASSERT_TRUE(attributes);
    InterfacePtr<IActionManager> actions(QueryActionManager());
    ASSERT_TRUE(actions);

    // Nothing selected: nothing changes.
    EXPECT_TRUE(actions->PerformAction(kORVSRulesStrokeWeightActionID));
    // The action is still reported as performed with an empty selection, so only the frame's
    // weight can show that nothing happened.
    EXPECT_NE(attributes->GetStrokeWeight(), 5.0);

    // Order matters: the actions work on the first item of the selection, so the frame under test
    // leads and the other one must stay unchanged.
    Selection()->SelectItems(UIDList(fDoc->DB(), {frame.GetUID(), other.GetUID()}));
    struct Case {
        ActionID action;
        // A check reads the live frame each time it is called, so one function serves both before
        // and after the action.
        std::function<bool()> changed;
    };
    const Case cases[] = {
        {kORVSRulesFillBlackActionID, [&] { return attributes->GetFillSwatch() == fDoc->Swatch("Black").GetUID(); }},
        {kORVSRulesStrokeWeightActionID, [&] { return attributes->GetStrokeWeight() == 5.0; }},
        {kORVSRulesFillTintActionID, [&] { return attributes->GetFillTint() == 50.0; }},
        {kORVSRulesStrokeTintActionID, [&] { return attributes->GetStrokeTint() == 50.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action.Get());
        // Checking for false first rules out a frame that already had the value by default or
        // through an earlier case, which would let the test pass without the action doing
        // anything.
        EXPECT_FALSE(c.changed());
        EXPECT_TRUE(actions->PerformAction(c.action));
        EXPECT_TRUE(c.changed());
    }
    InterfacePtr<IGraphicAttributes> second(other, IID_IGRAPHICATTRIBUTES);
    EXPECT_NE(second->GetStrokeWeight(), 5.0) << "only the first selected frame";
    // These calls go straight to PerformRulesAction because the action manager's yes or no would
    // hide the status code.
    EXPECT_EQ(PerformRulesAction(kORVSRulesStrokeMagentaActionID), kRuleActionSwatchNotFound) << "no swatch Magenta";
    EXPECT_EQ(PerformRulesAction(kORVSRulesDeleteFrameActionID), 0);
    EXPECT_FALSE(frame.ExistsInDB());
    EXPECT_TRUE(other.ExistsInDB());
}

TEST_F(CorvaleShellTest, AboutShowsItsTextAndTheTestParentGoesToTheFrontViewsPage)
{
    MakeDocument();
    // The alert is modal, so the expected text and the answer must be in place before the action
    // raises it. The text is a piece of the about string in the plug-in's resources.
    UI().ExpectAlert("rules that change text, frames and pages", 1);
    EXPECT_EQ(PerformRulesAction(kORVSRulesAboutActionID), 0);

    UIDRef parent;
    ASSERT_EQ(LayoutCmdUtils::NewMasterSpread(fDoc->Document(), PMString("B-Test"), PMString("X"), 1, kInvalidUID, &parent),
              kSuccess);
    EXPECT_EQ(PerformRulesAction(kORVSRulesApplyTestParentActionID), 0);
    // No page has been chosen in the view yet, so the first page takes the parent and the second
    // must not. That also makes the later check on page 2 meaningful.
    EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(fDoc->Page(0)), parent.GetUID());
    EXPECT_NE(MasterSpreadUtils::GetAppliedMaster(fDoc->Page(1)), parent.GetUID());
    // The page the front layout view shows.
    ASSERT_TRUE(LayoutViewUtils::ShowPage(fDoc->Page(1)));
    EXPECT_EQ(PerformRulesAction(kORVSRulesApplyTestParentActionID), 0);
    EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(fDoc->Page(1)), parent.GetUID());
    // The menu action runs outside a rule evaluation and must not leave its document behind in the
    // shared state.
    EXPECT_EQ(GetCorvaleState().evaluationDocument, nullptr) << "the evaluation's document is left as it was";
}

// After a parent spread that the main plug-in lists as holding variable content, the page gets its own copies
// of the parent's items.
TEST_F(CorvaleShellTest, AListedParentsItemsAreOverriddenOnThePage)
{
    MakeDocument();
    UIDRef letter;
    ASSERT_EQ(LayoutCmdUtils::NewMasterSpread(fDoc->Document(), PMString("Letter"), PMString("B"), 1, kInvalidUID, &letter),
              kSuccess);
    DocumentBuilder b(fDoc->Document());
    // The overrides are recognised further down by this frame's UID, so it has to lie on the new
    // parent spread and not on a document page.
    const UIDRef masterFrame = b.Frame(b.MasterPage(1, 0), PMRect{20, 20, 80, 80});
    BusDouble merge(kMergeModuleInterface);
    bool listed = true;
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kGetSpreadVariableFlag), [&](ModuleRequestBlock& block) {
        *DecodeLumenfieldArguments<GetSpreadVariableFlagRequest>(block.argumentArea).variable = listed ? 1 : 0;
        block.status = 0;
    });
    // Counts the items on a page that are copies of the parent's frame. Here the page is its index
    // in the spread, from 0, unlike the page number from 1 in the evaluation context. Items
    // without the override interface count as nothing.
    const auto overrides = [&](int32_t page) {
        InterfacePtr<ISpread> spread(fSpread, IID_ISPREAD);
        UIDList items(fDoc->DB());
        spread->GetItemsOnPage(page, items);
        int count = 0;
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IMasterOverride> item(items.GetRef(i), IID_IMASTEROVERRIDE);
            count += item && item->GetMasterItemUID() == masterFrame.GetUID() ? 1 : 0;
        }
        return count;
    };
    // A set holding only the default rule has no condition to meet, so its action 23 with "Letter"
    // is carried out for whichever page is evaluated.
    InstallCollection("Doc", {MakeSet("S", {DefaultRule({Action(23, "Letter")})}, 1, RuleSetKind::kPage)});
    for (const int32_t page : {1, 2}) {
        // Page 1 is evaluated with the parent listed and page 2 with it not listed. All else is
        // alike, so a difference between the pages can only come from the listing.
        listed = page == 1;
        GetCorvaleState().parentPageOption = 1;
        RuleEvaluationContext context;
        context.collectionName.Set("Doc");
        context.setName.Set("S");
        context.pageNumber = page;
        RuleActionList list1, list2;
        ASSERT_EQ(EvaluatePageRulesHandler(fDocument, &context, nullptr, &list1, &list2, nullptr), 0);
        // Both pages must get the parent; the listing decides only about the overrides counted
        // after the loop.
        EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(fDoc->Page(page - 1)), letter.GetUID());
    }
    EXPECT_EQ(overrides(0), 1) << "a listed parent: its items overridden";
    EXPECT_EQ(overrides(1), 0) << "a parent that is not listed: the page only follows it";
}

}  // namespace

}  // namespace CorvaleShellTestFile
