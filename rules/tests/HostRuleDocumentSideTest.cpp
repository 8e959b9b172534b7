// The rule actions on a document of the host: each frame, layer and parent-page action is one step of the
// host's undo, and a closed document is never acted on.
#include <gtest/gtest.h>

#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/MasterSpreadUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "rules/HostRuleDocumentSide.h"
#include "rules/RuleSetEvaluation.h"
#include "rules/RulesStatus.h"
#include "rules/tests/CorvaleFixture.h"

namespace {

class HostRuleDocumentSideTest : public CorvaleStateFixture<DocumentFixture> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&CorvalePlugIn());
    }
    void SetUp() override
    {
        CorvaleStateFixture<DocumentFixture>::SetUp();
        fDoc = std::make_unique<DocumentBuilder>(DocumentSetup{.pageCount = 2});
        ASSERT_TRUE(fDoc->IsValid());
        fDoc->AddLayer("Offers");
        fDoc->AddSwatch("Gold", 0, 20, 80, 0);
        UIDRef letter;
        ASSERT_EQ(LayoutCmdUtils::NewMasterSpread(fDoc->Document(), PMString("Letter"), PMString("B"), 1, kInvalidUID, &letter),
                  kSuccess);
        fLetter = letter.GetUID();
        fFrame = fDoc->Frame(fDoc->Page(0), PMRect{10, 10, 100, 100});
        fDocument = InterfacePtr<IDocument>(fDoc->Document(), IID_IDOCUMENT).get();
        ASSERT_EQ(GetCorvaleState().documentSide, &GetHostRuleDocumentSide()) << "start-up installed the host's documents";
    }
    void TearDown() override
    {
        fDoc.reset();
        CorvaleStateFixture<DocumentFixture>::TearDown();
    }

    // Evaluates a box set whose one (default) rule holds the actions, on the frame, or a page set on page 1.
    int16_t Evaluate(std::vector<RuleAction> actions, bool pageRules = false)
    {
        InstallCollection("Doc", {MakeSet("S", {DefaultRule(std::move(actions))}, 1, pageRules ? kPageRuleKind : kBoxRuleKind)});
        RuleEvaluationContext context;
        context.collectionName.Set("Doc");
        context.setName.Set("S");
        context.item = ToRuleItemRef(fFrame);
        context.pageNumber = 1;
        RuleActionList list1, list2;
        if (pageRules) return EvaluatePageRulesHandler(fDocument, &context, nullptr, &list1, &list2, nullptr);
        return EvaluateItemRulesHandler(&context, nullptr, &list1, &list2, nullptr);
    }
    InterfacePtr<IGraphicAttributes> Attributes() const { return InterfacePtr<IGraphicAttributes>(fFrame, IID_IGRAPHICATTRIBUTES); }

    std::unique_ptr<DocumentBuilder> fDoc;
    UIDRef fFrame;
    UID fLetter = kInvalidUID;
    IDocument* fDocument = nullptr;
};

TEST_F(HostRuleDocumentSideTest, FrameAttributesAreOneUndoableStepEach)
{
    ASSERT_EQ(Evaluate({Action(14, "Gold"), Action(15, "40"), Action(18, "2.5")}), 0);
    ASSERT_TRUE(Attributes());
    EXPECT_EQ(Attributes()->GetFillSwatch(), fDoc->Swatch("Gold").GetUID());
    EXPECT_EQ(Attributes()->GetFillTint(), 40);
    EXPECT_EQ(Attributes()->GetStrokeWeight(), 2.5);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Attributes()->GetStrokeWeight(), 1) << "the weight undone alone";
    EXPECT_EQ(Attributes()->GetFillTint(), 40);

    GetCorvaleState().requestModeByte = 1;  // a request that keeps alerts off
    EXPECT_EQ(Evaluate({Action(14, "Cyan")}), kRuleActionSwatchNotFound);
}

TEST_F(HostRuleDocumentSideTest, ADeletedFrameComesBackWithUndo)
{
    ASSERT_EQ(Evaluate({Action(13), Action(14, "Gold")}), 0);
    EXPECT_FALSE(fFrame.ExistsInDB());
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_TRUE(fFrame.ExistsInDB());
    EXPECT_NE(Attributes()->GetFillSwatch(), fDoc->Swatch("Gold").GetUID()) << "nothing after the deletion ran";
}

TEST_F(HostRuleDocumentSideTest, LayersOfThePageRulesDocument)
{
    BusDouble merge(InterfaceID(0x1B9B08));
    merge.AnswerSelector(1417, 0);
    ASSERT_EQ(Evaluate({Action(25, "offers")}, true), 0);
    InterfacePtr<IDocumentLayer> offers(fDoc->Layer("Offers"), IID_IDOCUMENTLAYER);
    EXPECT_FALSE(offers->IsVisible());
    ASSERT_EQ(Evaluate({Action(29, "Offers")}), 0) << "the frame goes to the layer of the page-rules document";
    EXPECT_EQ(LayoutUtils::GetDocumentLayerUID(fFrame), fDoc->Layer("Offers").GetUID());
    ASSERT_EQ(Evaluate({Action(28)}, true), 0);
    EXPECT_TRUE(offers->IsVisible());
}

TEST_F(HostRuleDocumentSideTest, AParentPageByItsNameAfterThePrefix)
{
    ASSERT_EQ(Evaluate({Action(23, "Letter")}, true), 0);
    EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(fDoc->Page(0)), fLetter);
    ASSERT_EQ(Evaluate({Action(23, "[None]")}, true), 0);
    EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(fDoc->Page(0)), kInvalidUID);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(fDoc->Page(0)), fLetter);
}

TEST_F(HostRuleDocumentSideTest, AClosedDocumentIsForgotten)
{
    ASSERT_EQ(Evaluate({Action(1)}, true), 0);
    EXPECT_EQ(GetCorvaleState().evaluationDocument, fDocument);
    ASSERT_EQ(Files()->Close(fDoc->Document()), kSuccess);
    EXPECT_EQ(GetCorvaleState().LiveEvaluationDocument(), nullptr);
    EXPECT_EQ(GetCorvaleState().evaluationDocument, nullptr);
}

}  // namespace
