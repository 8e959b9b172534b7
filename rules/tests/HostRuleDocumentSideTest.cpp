// The rule actions on a document of the host: each frame, layer and parent-page action is one step of the
// host's undo, and a closed document is never acted on. Rule tags live in the plug-in's own data on frames and
// pages: they keep the other entries of the block, undo, survive a save, and the rule-status pass finds them.
#include <gtest/gtest.h>

#include "common/bus/LumenfieldRequests.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/MasterSpreadUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "rules/HostRuleDocumentSide.h"
#include "common/frametag/FrameTagDataBlock.h"
#include "common/frametag/IFrameTagData.h"
#include "host/base/IDFile.h"
#include "rules/RuleSetEvaluation.h"
#include "rules/RuleTagData.h"
#include "rules/RuleTags.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "rules/RuleActions.h"
#include "rules/RulesStatus.h"
#include "rules/tests/CorvaleFixture.h"
#include "common/bus/ModuleRoutes.h"

namespace HostRuleDocumentSideTestFile {

namespace {

// These tests drive the rule handlers against real host documents, so results are checked on the
// document itself and through the host's undo.
class HostRuleDocumentSideTest : public CorvaleStateFixture<DocumentFixture> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&CorvalePlugIn());
    }
    void SetUp() override
    {
        // The host has to be running before the builder can make a document in it.
        CorvaleStateFixture<DocumentFixture>::SetUp();
        fDoc = std::make_unique<DocumentBuilder>(DocumentSetup{.pageCount = 2});
        ASSERT_TRUE(fDoc->IsValid());
        fDoc->AddLayer("Offers");
        fDoc->AddSwatch("Gold", 0, 20, 80, 0);
        UIDRef letter;
        // The parent's prefix "B" and name "Letter" are given apart; the tests below depend on
        // both parts.
        ASSERT_EQ(LayoutCmdUtils::NewMasterSpread(fDoc->Document(), PMString("Letter"), PMString("B"), 1, kInvalidUID, &letter),
                  kSuccess);
        fLetter = letter.GetUID();
        fFrame = fDoc->Frame(fDoc->Page(0), PMRect{10, 10, 100, 100});
        // This plain pointer holds no reference of its own, so tests use it only while the
        // builder's document is open.
        fDocument = InterfacePtr<IDocument>(fDoc->Document(), IID_IDOCUMENT).get();
        ASSERT_EQ(GetCorvaleState().documentSide, &GetHostRuleDocumentSide()) << "start-up installed the host's documents";
    }
    void TearDown() override
    {
        // The document's builder goes before the base class takes down the host it was made in.
        fDoc.reset();
        CorvaleStateFixture<DocumentFixture>::TearDown();
    }

    // Evaluates a box set whose one (default) rule holds the actions, on the frame, or a page set on page 1.
    int16_t Evaluate(std::vector<RuleAction> actions, bool pageRules = false)
    {
        // The collection and set names must match those put into the context below, since the
        // handlers find the rules by name.
        InstallCollection("Doc", {MakeSet("S", {DefaultRule(std::move(actions))}, 1,
                                          pageRules ? RuleSetKind::kPage : RuleSetKind::kFrame)});
        RuleEvaluationContext context;
        context.collectionName.Set("Doc");
        context.setName.Set("S");
        context.item = ToRuleItemRef(fFrame);
        // Page numbers in the context count from one, so this is the builder's Page(0).
        context.pageNumber = 1;
        RuleActionList list1, list2;
        // The page handler is given the document, the item handler is not. Frame actions that need
        // a document therefore depend on an earlier page evaluation.
        if (pageRules) return EvaluatePageRulesHandler(fDocument, &context, nullptr, &list1, &list2, nullptr);
        return EvaluateItemRulesHandler(&context, nullptr, &list1, &list2, nullptr);
    }
    // The interface is fetched anew on each call, so it can be asked again after a deletion has
    // been undone.
    InterfacePtr<IGraphicAttributes> Attributes() const { return InterfacePtr<IGraphicAttributes>(fFrame, IID_IGRAPHICATTRIBUTES); }

    std::unique_ptr<DocumentBuilder> fDoc;
    UIDRef fFrame;
    UID fLetter = kInvalidUID;
    IDocument* fDocument = nullptr;
};

TEST_F(HostRuleDocumentSideTest, FrameAttributesAreOneUndoableStepEach)
{
    // The actions set the fill swatch, the fill tint and the stroke weight in that order; their
    // numeric values arrive as text.
    ASSERT_EQ(Evaluate({Action(14, "Gold"), Action(15, "40"), Action(18, "2.5")}), 0);
    ASSERT_TRUE(Attributes());
    EXPECT_EQ(Attributes()->GetFillSwatch(), fDoc->Swatch("Gold").GetUID());
    EXPECT_EQ(Attributes()->GetFillTint(), 40);
    EXPECT_EQ(Attributes()->GetStrokeWeight(), 2.5);
    // The weight was set last, so one undo takes it from 2.5 back to 1 and leaves the tint at 40.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Attributes()->GetStrokeWeight(), 1) << "the weight undone alone";
    EXPECT_EQ(Attributes()->GetFillTint(), 40);

    GetCorvaleState().requestModeByte = 1;  // a request that keeps alerts off
    EXPECT_EQ(Evaluate({Action(14, "Cyan")}), kRuleActionSwatchNotFound);
}

TEST_F(HostRuleDocumentSideTest, ADeletedFrameComesBackWithUndo)
{
    // Deleting ends the rule with success, so the fill action behind it is skipped rather than
    // failing on a frame that is gone.
    ASSERT_EQ(Evaluate({Action(13), Action(14, "Gold")}), 0);
    EXPECT_FALSE(fFrame.ExistsInDB());
    // Bringing the frame back is also what makes it possible to check that its fill was left
    // alone.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_TRUE(fFrame.ExistsInDB());
    EXPECT_NE(Attributes()->GetFillSwatch(), fDoc->Swatch("Gold").GetUID()) << "nothing after the deletion ran";
}

TEST_F(HostRuleDocumentSideTest, AFrameOmittedFromPrintStopsTheRuleAndComesBackWithUndo)
{
    // Like deletion, this action ends the rule with result 0, although the frame is still there to
    // be filled.
    ASSERT_EQ(Evaluate({Action(32), Action(14, "Gold")}), 0);
    EXPECT_TRUE(fFrame.ExistsInDB()) << "still shown, only left out of print";
    EXPECT_TRUE(Attributes()->IsNonPrinting());
    EXPECT_NE(Attributes()->GetFillSwatch(), fDoc->Swatch("Gold").GetUID()) << "nothing after it ran";
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_FALSE(Attributes()->IsNonPrinting());
}

TEST_F(HostRuleDocumentSideTest, LayersOfThePageRulesDocument)
{
    BusDouble merge(kMergeModuleInterface);
    // Answers the selector with 0 in the merge module's place, and is set up before the first
    // layer action runs.
    merge.AnswerSelector(SelectorNumber(LumenfieldSelector::kSetLayerVisibleInTable), 0);
    // The lower-case "offers" finds the layer "Offers", so layer names match regardless of case,
    // unlike the style names tested further down.
    ASSERT_EQ(Evaluate({Action(25, "offers")}, true), 0);
    InterfacePtr<IDocumentLayer> offers(fDoc->Layer("Offers"), IID_IDOCUMENTLAYER);
    EXPECT_FALSE(offers->IsVisible());
    // This evaluation passes no document. It uses the one remembered from the page evaluation just
    // above, so the two cannot change places.
    ASSERT_EQ(Evaluate({Action(29, "Offers")}), 0) << "the frame goes to the layer of the page-rules document";
    EXPECT_EQ(LayoutUtils::GetDocumentLayerUID(fFrame), fDoc->Layer("Offers").GetUID());
    // This action carries no layer name, yet it makes the hidden layer visible again.
    ASSERT_EQ(Evaluate({Action(28)}, true), 0);
    EXPECT_TRUE(offers->IsVisible());
}

TEST_F(HostRuleDocumentSideTest, AParentPageByItsNameAfterThePrefix)
{
    ASSERT_EQ(Evaluate({Action(23, "Letter")}, true), 0);
    EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(fDoc->Page(0)), fLetter);
    // "[None]" takes the applied parent off the page, leaving an invalid UID rather than some
    // default parent.
    ASSERT_EQ(Evaluate({Action(23, "[None]")}, true), 0);
    EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(fDoc->Page(0)), kInvalidUID);
    // Removing the parent was a step of its own, so undo returns to "Letter" and not to the state
    // before both evaluations.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(fDoc->Page(0)), fLetter);
}

TEST_F(HostRuleDocumentSideTest, AClosedDocumentIsForgotten)
{
    // A page evaluation is what records the document in the shared state.
    ASSERT_EQ(Evaluate({Action(1)}, true), 0);
    EXPECT_EQ(GetCorvaleState().evaluationDocument, fDocument);
    ASSERT_EQ(Files()->Close(fDoc->Document()), kSuccess);
    // Asking for the live document after the close gives null, and the next check shows that the
    // stored pointer has been cleared too, so no later action can follow it.
    EXPECT_EQ(GetCorvaleState().LiveEvaluationDocument(), nullptr);
    EXPECT_EQ(GetCorvaleState().evaluationDocument, nullptr);
}

objectRuleSlugRec Tag(const char* setName)
{
    objectRuleSlugRec tag;
    tag.setName.Set(setName);
    return tag;
}

std::string TagNameOf(const RuleItemRef& frame)
{
    objectRuleSlugRec tag;
    // Any nonzero result reads as "(none)", so this helper does not tell a missing tag from a
    // failed read.
    return ReadFrameRuleTag(frame, tag, nullptr) == 0 ? std::string(tag.setName.View()) : "(none)";
}

TEST_F(HostRuleDocumentSideTest, AFrameTagKeepsTheOtherEntriesAndIsUndone)
{
    const RuleItemRef frame = ToRuleItemRef(fFrame);
    EXPECT_EQ(TagNameOf(frame), "(none)");
    // Another entry is already in the block: the tag goes after it, and it stays.
    auto manager = InterfacePtr<IORVSDataTagManager>(GetExecutionContextSession(), IID_IORVSDATATAGMANAGER);
    ASSERT_TRUE(manager);
    // The entry functions report success as 1, whereas the tag functions used below report it as
    // 0.
    ASSERT_EQ(SetRuleTagDataEntry(fFrame, kRuleTagPageItemKind, FrameTagKey("rozX"), [] {
                  Ptr other = MemNewPtr(3);
                  std::memcpy(other, "abc", 3);
                  return other;
              }(), 3),
              1);
    InterfacePtr<IPageItemAdornmentList> adornments(fFrame, IID_IPAGEITEMADORNMENTLIST);
    ASSERT_TRUE(adornments);
    // The block now exists but holds no rule tag, which shows that the mark depends on the tag and
    // not on the block.
    EXPECT_FALSE(adornments->HasAdornment(kORVSFrameTagAdornmentBoss)) << "another entry is no rule tag";
    ASSERT_EQ(WriteFrameRuleTag(frame, Tag("Offers")), 0);
    EXPECT_EQ(TagNameOf(frame), "Offers");
    EXPECT_EQ(adornments->GetAdornments(), std::vector<ClassID>{kORVSFrameTagAdornmentBoss}) << "a tagged frame is marked";
    Ptr copy = nullptr;
    int32_t length = 0;
    // The copy comes back with a separate length and no promise of a terminator, so the string is
    // built from both, and the test disposes of the copy itself.
    EXPECT_EQ(GetRuleTagDataEntry(fFrame, kRuleTagPageItemKind, FrameTagKey("rozX"), &copy, &length), 1);
    EXPECT_EQ(std::string(copy, static_cast<size_t>(length)), "abc");
    MemDisposePtr(copy);
    InterfacePtr<IFrameTagData> data(fFrame, IID_IORVSFRAMETAGDATA);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetString1().GetPlatformString(), "Corvale") << "the writer of the block";

    ASSERT_EQ(WriteFrameRuleTag(frame, Tag("Prices")), 0);
    EXPECT_EQ(TagNameOf(frame), "Prices");
    EXPECT_EQ(adornments->GetAdornments().size(), 1u) << "a new tag over an old one keeps the one mark";
    // A single undo must reach the earlier tag, so replacing a tag may not be split into a removal
    // step and a writing step.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(TagNameOf(frame), "Offers") << "undo brings the earlier tag back";
    // The data and the mark must move together: clearing removes both, and the undo and redo that
    // follow are checked on the mark.
    ASSERT_EQ(ClearFrameRuleTag(frame), 0);
    EXPECT_EQ(TagNameOf(frame), "(none)");
    EXPECT_FALSE(adornments->HasAdornment(kORVSFrameTagAdornmentBoss)) << "the mark goes with the tag";
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_TRUE(adornments->HasAdornment(kORVSFrameTagAdornmentBoss)) << "and comes back with undo";
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    EXPECT_FALSE(adornments->HasAdornment(kORVSFrameTagAdornmentBoss));
    // With null for the copy, the call reports presence and length, and there is nothing to
    // dispose of.
    EXPECT_EQ(GetRuleTagDataEntry(fFrame, kRuleTagPageItemKind, FrameTagKey("rozX"), nullptr, &length), 1)
        << "removing the tag keeps the other entry";
    // The main plug-in's data is another family: its interface on the frame knows nothing of the tag.
    EXPECT_EQ(manager->GetPageRuleTagData(fFrame, &copy), 1);
    // The variable still held the address of the copy disposed of above, so null here shows that
    // the call overwrote it.
    EXPECT_EQ(copy, nullptr);
}

TEST_F(HostRuleDocumentSideTest, PageTagsAndTheRuleStatusPassOverTheDocument)
{
    objectRuleSlugRec tag;
    // Page numbers count from one here as well, and -1005 is the answer for a page without a tag.
    EXPECT_EQ(ReadPageRuleTag(fDocument, 2, tag, nullptr), -1005) << "a page that never had a tag";
    ASSERT_EQ(WritePageRuleTag(fDocument, 2, Tag("Back")), 0);
    ASSERT_EQ(ReadPageRuleTag(fDocument, 2, tag, nullptr), 0);
    EXPECT_EQ(tag.setName.View(), "Back");
    // Tagging page 2 must leave page 1 without a tag.
    EXPECT_EQ(ReadPageRuleTag(fDocument, 1, tag, nullptr), -1005);

    ASSERT_EQ(WriteFrameRuleTag(ToRuleItemRef(fFrame), Tag("Offers")), 0);
    // This frame is placed on the "Offers" layer, so hiding that layer below takes it out of the
    // walk even though it carries a tag.
    const UIDRef hidden = fDoc->Frame(fDoc->Page(1), PMRect{10, 10, 50, 50}, IGraphicFrameData::FrameType::kGraphicFrame, "Offers");
    ASSERT_EQ(WriteFrameRuleTag(ToRuleItemRef(hidden), Tag("Hidden")), 0);
    // Parent spread 1 is the "Letter" one made in SetUp, which is why its prefix "B" is expected
    // below.
    const UIDRef onParent = fDoc->Frame(fDoc->MasterPage(1, 0), PMRect{0, 0, 20, 20});
    ASSERT_EQ(WriteFrameRuleTag(ToRuleItemRef(onParent), Tag("Parent")), 0);
    InterfacePtr<IDocumentLayer> offers(fDoc->Layer("Offers"), IID_IDOCUMENTLAYER);
    offers->SetVisible(false);

    std::vector<std::string> seen;
    GetHostRuleDocumentSide().WalkDocumentFrames(fDocument, [&](const RuleItemRef& item, int32_t page) {
        // Each entry reads as tag name, "@", page index and parent prefix. "Parent@-1B" is thus
        // the tag "Parent" on no document page, under the parent with prefix "B".
        seen.push_back(TagNameOf(item) + "@" + std::to_string(page) + GetHostRuleDocumentSide().ParentPrefixOfItem(item));
        // Zero lets the walk go on to the next frame.
        return int16_t{0};
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"Offers@0", "Parent@-1B"})) << "hidden layers are left out";
    std::vector<RuleStatusRecordBytes> records;
    ASSERT_EQ(CollectRuleStatus(fDocument, &records), 0);
    // The three are the first frame, the frame on the parent page and page 2. The frame on the
    // hidden layer is not counted.
    EXPECT_EQ(records.size(), 3u) << "two frames and one page carry tags";
}

TEST_F(HostRuleDocumentSideTest, TagsSurviveSavingAndReopening)
{
    ASSERT_EQ(WriteFrameRuleTag(ToRuleItemRef(fFrame), Tag("Offers")), 0);
    ASSERT_EQ(WritePageRuleTag(fDocument, 1, Tag("Front")), 0);
    const std::string path = PathOf("tagged.indd");
    ASSERT_EQ(Files()->SaveAs(fDoc->Document(), IDFile(path)), kSuccess);
    // The UID is noted before closing, because it identifies the frame inside the saved file while
    // the old database reference ends with the document.
    const UID frameUID = fFrame.GetUID();
    ASSERT_EQ(Files()->Close(fDoc->Document()), kSuccess);
    fDoc.reset();
    const UIDRef reopened = Open(path);
    ASSERT_TRUE(reopened.IsValid());
    // The same UID is joined to the reopened document's database to reach the same frame.
    EXPECT_EQ(TagNameOf(ToRuleItemRef(UIDRef(reopened.GetDataBase(), frameUID))), "Offers");
    objectRuleSlugRec tag;
    InterfacePtr<IDocument> document(reopened, IID_IDOCUMENT);
    ASSERT_EQ(ReadPageRuleTag(document.get(), 1, tag, nullptr), 0);
    EXPECT_EQ(tag.setName.View(), "Front");
    // The builder is already gone, so the test has to close the reopened document itself.
    ASSERT_EQ(Files()->Close(reopened), kSuccess);
}

TEST_F(HostRuleDocumentSideTest, StylesAndCaseOfTheTextOfALink)
{
    UIDRef story;
    // The text is 26 characters before the closing return, with "é" counting as one although it
    // takes two bytes in UTF-8. The ranges below count characters in this way.
    ASSERT_EQ(TextCmdUtils::NewStory(fDoc->Document(), PMString("dear mr. SMITH. élan vital\r"), &story), kSuccess);
    UIDRef bold;
    ASSERT_EQ(TextCmdUtils::NewStyle(fDoc->Document(), ITextStyle::Kind::kCharacter, PMString("Bold"), kInvalidUID, {}, &bold),
              kSuccess);
    InterfacePtr<ITextModel> text(story, IID_ITEXTMODEL);
    ASSERT_TRUE(text);
    const RuleItemRef item = ToRuleItemRef(fFrame);
    GetCorvaleState().requestModeByte = 1;  // a request that keeps alerts off

    EXPECT_EQ(ApplyRuleCharStyle(text.get(), 0, 4, "Bold", 1, "S", item), 0);
    // Position 2 lies inside the styled range of 0 to 3.
    EXPECT_EQ(TextUtils::StyleOf(text->GetCharacterAttributes(2), kCharStyleAttr), bold.GetUID());
    EXPECT_EQ(ApplyRuleCharStyle(text.get(), 0, 4, "bold", 1, "S", item), kRuleActionCharStyleNotFound)
        << "names are exact";
    // The document has no paragraph style "Body", so the call reports that instead of making one.
    EXPECT_EQ(ApplyRuleParaStyle(text.get(), 0, 4, "Body", 1, "S", item), kRuleActionParaStyleNotFound);
    EXPECT_TRUE(GetHostRuleDocumentSide().DocumentHasCharStyle(fDocument, "Bold"));
    // Character and paragraph styles are looked up separately, so a character style named "Bold"
    // does not answer for a paragraph style.
    EXPECT_FALSE(GetHostRuleDocumentSide().DocumentHasParaStyle(fDocument, "Bold"));

    struct CaseRow {
        const char* name;
        int32_t start, length;
        const char* want;
    };
    // The rows run in order on one text, each starting from what the row before left. In the
    // sentence row "mr" goes to lower case, but "Smith" keeps its capital because the full stop of
    // "mr." counts as a sentence's end. Of the last two ranges, 10+4 covers "mith" and 16+4 covers
    // "élan".
    const CaseRow kRows[] = {
        {"UPPERCASE", 0, 26, "DEAR MR. SMITH. ÉLAN VITAL"},
        {"lowercase", 0, 26, "dear mr. smith. élan vital"},
        {"Title Case", 0, 26, "Dear Mr. Smith. Élan Vital"},
        {"Sentence case", 0, 26, "Dear mr. Smith. Élan vital"},
        {"lowercase", 0, 26, "dear mr. smith. élan vital"},
        // A range inside a word does not start one; after a sentence's end it starts a sentence.
        {"Title Case", 10, 4, "dear mr. smith. élan vital"},
        {"Sentence case", 16, 4, "dear mr. smith. Élan vital"},
    };
    for (const CaseRow& row : kRows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(ChangeRuleTextCase(text.get(), row.start, row.length, row.name, 1, "S", item), 0);
        EXPECT_EQ(text->GetText(0, 26).GetUTF8String(), row.want);
    }
    // Bold was applied before the case changes and must still be on "dear" after all seven.
    EXPECT_EQ(TextUtils::StyleOf(text->GetCharacterAttributes(2), kCharStyleAttr), bold.GetUID())
        << "each run keeps its formatting";
    // "Upper" is not one of the accepted names. The refusal must leave no undo step behind, or the
    // undo below would take back that step instead.
    EXPECT_EQ(ChangeRuleTextCase(text.get(), 0, 4, "Upper", 1, "S", item), kRuleActionBadCaseName);
    // This takes back the last row alone, turning "Élan" into "élan" again.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(text->GetText(0, 26).GetUTF8String(), "dear mr. smith. élan vital") << "one case change, one undo";
}

}  // namespace

}  // namespace HostRuleDocumentSideTestFile
