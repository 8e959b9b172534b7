// Making and removing control boxes: the look each kind gets (swatch, tints, weight, stroke type, non-printing,
// adornment, script label), what removal leaves, and the menu's command that keeps the file-name and copies
// boxes unique after asking.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/bus/ModuleRequest.h"
#include "common/foundation/PStringUtils.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/testing/BusDouble.h"
#include "main/document/ControlBoxes.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/CompanionRequests.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/ControlBoxLookup.h"
#include "common/bus/ModuleRoutes.h"
#include "common/bus/ScriptingRequests.h"

namespace ControlBoxEditingTestFile {

namespace {

// Compares control boxes before and after they are made, changed and removed in a real document.
// Look gathers the graphic attributes and the adornment of a frame so that a test can check them
// together, and KindOf reads the stored kind. MakeControlBox and RemoveControlBox act at once,
// while SetControlBoxKind may first ask the user, so its tests queue the answer before the call.
// Script labels leave the plug-in as bus requests, which a double catches and collects in fLabels.
struct Look {
    UID fill = kInvalidUID;
    UID stroke = kInvalidUID;
    double fillTint = -1, strokeTint = -1, weight = -1;
    ClassID strokeType;
    bool nonPrinting = false;
    bool adorned = false;
};

// Holds the document, its two swatches and the scripting double. A test that looks at labels must
// clear fLabels itself, because making a box adds to it.
class ControlBoxEditingTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the document would be built on a setup that did not finish.
        if (HasFatalFailure()) return;
        ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, ProductMode::kMerge);
        fBuilder = std::make_unique<DocumentBuilder>();
        // Only magenta and yellow are added, which leaves the copies box without its swatch and so
        // covers the case of a missing colour.
        fMagenta = fBuilder->AddSwatch("Magenta", 0, 100, 0, 0).GetUID();
        fYellow = fBuilder->AddSwatch("Yellow", 0, 0, 100, 0).GetUID();
        fScripting = std::make_unique<BusDouble>(kScriptingModuleInterface);
        fScripting->OnSelector(SelectorNumber(ScriptingSelector::kSetItemScriptName), [this](ModuleRequestBlock& block) {
            const uint8_t* name = DecodeSetItemScriptNameRequest(block.argumentArea).name;
            // The name is a length-prefixed string of at most 255 characters, so 256 bytes hold it
            // with its closing zero.
            char text[256] = {};
            PStringToCString(text, name);
            fLabels.push_back(text);
            block.status = 0;
        });
    }
    void TearDown() override
    {
        // The double's handler writes to this fixture, so it is taken off the bus before the base
        // class tears down.
        fScripting.reset();
        MainDocumentTest::TearDown();
    }
    UIDRef TextFrame(double top = 10, bool onPasteboard = false)
    {
        // The pasteboard frame spans x from -400 to -300, wholly left of the page, though it is
        // created through page 0 like the others.
        const PMRect bounds = onPasteboard ? PMRect{-400, top, -300, top + 40} : PMRect{10, top, 200, top + 40};
        return fBuilder->Frame(fBuilder->Page(0), bounds, IGraphicFrameData::FrameType::kTextFrame);
    }
    static Look LookOf(const UIDRef& item)
    {
        Look look;
        InterfacePtr<IGraphicAttributes> g(item, IID_IGRAPHICATTRIBUTES);
        if (g) {
            // The list stops before adorned, which is filled in below. Without the interface the
            // tints and weight stay -1, a value that no test expects, so a missing interface
            // cannot pass as a match.
            look = {g->GetFillSwatch(),  g->GetStrokeSwatch(), g->GetFillTint(), g->GetStrokeTint(),
                    g->GetStrokeWeight(), g->GetStrokeType(),  g->IsNonPrinting()};
        }
        InterfacePtr<IPageItemAdornmentList> list(item, IID_IPAGEITEMADORNMENTLIST);
        look.adorned = list && list->HasAdornment(kControlBoxAdornmentBoss);
        return look;
    }
    static int32_t KindOf(const UIDRef& item)
    {
        int32_t kind = -1;
        // The kind counts only when the lookup answers 1; otherwise -1 stands for a frame that is
        // no control box.
        return GetNumberingFrameKind(item, &kind) == 1 ? kind : -1;
    }

    std::unique_ptr<DocumentBuilder> fBuilder;
    std::unique_ptr<BusDouble> fScripting;
    std::vector<std::string> fLabels;
    UID fMagenta = kInvalidUID;
    UID fYellow = kInvalidUID;
};

TEST_F(ControlBoxEditingTest, EachKindGetsItsSwatchLabelAndTheControlBoxLook)
{
    struct Case {
        uint32_t kind;
        const char* swatch;  // nullptr: none in the document
        const char* label;   // "" : no label is set
    };
    // Kind 9 has no name of its own: it still gets the magenta swatch and the full look, but no
    // label request is sent and its name is empty.
    const Case cases[] = {
        {0, "Magenta", "File Name"},
        {1, nullptr, "Number of Copies"},  // the document has no "Cyan"
        {2, "Yellow", "Insert PostScript At Document Start"},
        {3, "Yellow", "Insert PostScript At Document End"},
        {4, "Yellow", "Insert PostScript At Page Start"},
        {5, "Yellow", "Insert PostScript At Page End"},
        {9, "Magenta", ""},
    };
    double top = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        fLabels.clear();
        const UIDRef frame = TextFrame(top += 20);
        MakeControlBox(frame, c.kind);
        EXPECT_EQ(KindOf(frame), static_cast<int32_t>(c.kind));
        const Look look = LookOf(frame);
        // When the document lacks the swatch, both colours are expected to be kInvalidUID, while
        // the tints, weight and stroke type are set as usual.
        const UID swatch = c.swatch ? fBuilder->Swatch(c.swatch).GetUID() : kInvalidUID;
        EXPECT_EQ(look.fill, swatch);
        EXPECT_EQ(look.stroke, swatch);
        EXPECT_EQ(look.fillTint, 20);
        EXPECT_EQ(look.strokeTint, 100);
        EXPECT_EQ(look.weight, 5);
        EXPECT_EQ(look.strokeType, kMarkedFrameStrokeTypeBoss);
        EXPECT_TRUE(look.nonPrinting) << "a control box steers the output and is not printed";
        EXPECT_TRUE(look.adorned);
        // Comparing the whole vector also proves that exactly one label request was sent for the
        // box.
        if (*c.label)
            EXPECT_EQ(fLabels, std::vector<std::string>{c.label});
        else
            EXPECT_TRUE(fLabels.empty());
        PMString name;
        GetControlBoxKindName(name, static_cast<int32_t>(c.kind));
        EXPECT_EQ(name.GetUTF8String(), c.label);
    }
    // Starting from "x" shows that an unknown kind clears the string instead of leaving it
    // untouched.
    PMString name("x");
    GetControlBoxKindName(name, -1);
    EXPECT_TRUE(name.IsEmpty());
}

TEST_F(ControlBoxEditingTest, RemovalLeavesAPlainFrameWhateverItLookedLikeBefore)
{
    const UIDRef frame = TextFrame();
    // The frame gets a yellow fill at 60 percent and a magenta stroke first, so that a removal
    // which restored the earlier look would differ from the plain frame expected below.
    GraphicAttributeChanges before;
    before.fillSwatch = fYellow;
    before.fillTint = 60;
    before.strokeSwatch = fMagenta;
    before.strokeWeight = 2;
    ASSERT_EQ(LayoutCmdUtils::ApplyAttributes(UIDList(frame), before), kSuccess);
    MakeControlBox(frame, 0);
    // Drops the label that making the box sent, so the last check sees only what the removal
    // sends.
    fLabels.clear();

    RemoveControlBox(frame);
    EXPECT_EQ(KindOf(frame), -1);
    EXPECT_EQ(Entry(frame, kMainPageItemKind, "rozG"), "-");
    const Look look = LookOf(frame);
    // Removal applies the document's "None" swatch, which is a real swatch and not the same as the
    // kInvalidUID of a missing colour.
    const UID none = fBuilder->Swatch("None").GetUID();
    EXPECT_EQ(look.fill, none);
    EXPECT_EQ(look.stroke, none);
    EXPECT_EQ(look.fillTint, 0);
    EXPECT_EQ(look.strokeTint, 0);
    EXPECT_EQ(look.weight, 0);
    EXPECT_EQ(look.strokeType, kUnmarkedFrameStrokeTypeBoss);
    EXPECT_FALSE(look.nonPrinting);
    EXPECT_FALSE(look.adorned);
    EXPECT_TRUE(fLabels.empty()) << "the script label stays as it is";
}

TEST_F(ControlBoxEditingTest, ASecondFileNameBoxReplacesTheFirstOnlyWhenTheUserAgrees)
{
    const UIDRef first = TextFrame(10);
    MakeControlBox(first, kFileNameControlBox);
    const UIDRef second = TextFrame(60);
    // Starting as kind 2 gives the second box a yellow fill, which tells an untouched frame from
    // one that became a magenta file-name box.
    MakeControlBox(second, 2);  // a PostScript box that is to become the file-name box

    UI().ExpectAlert("control box of this kind already", 2);  // No
    SetControlBoxKind(second, kFileNameControlBox);
    EXPECT_EQ(KindOf(first), kFileNameControlBox);
    EXPECT_EQ(KindOf(second), 2) << "declining changes nothing, the frame asked about included";
    EXPECT_EQ(LookOf(second).fill, fYellow);

    // After Yes the older box loses its kind, adornment and colours, and the second changes from
    // yellow to magenta, so one file-name box remains.
    UI().ExpectAlert("control box of this kind already", 1);  // Yes
    SetControlBoxKind(second, kFileNameControlBox);
    EXPECT_EQ(KindOf(first), -1);
    EXPECT_FALSE(LookOf(first).adorned);
    EXPECT_EQ(LookOf(first).fill, fBuilder->Swatch("None").GetUID());
    EXPECT_EQ(KindOf(second), kFileNameControlBox);
    EXPECT_EQ(LookOf(second).fill, fMagenta);
}

TEST_F(ControlBoxEditingTest, PostScriptBoxesPasteboardBoxesAndTheFrameItselfAskNothing)
{
    const UIDRef ps = TextFrame(10);
    MakeControlBox(ps, 3);
    const UIDRef other = TextFrame(60);
    SetControlBoxKind(other, 3);  // no question: PostScript boxes may be many
    EXPECT_EQ(KindOf(ps), 3);
    EXPECT_EQ(KindOf(other), 3);

    const UIDRef outside = TextFrame(10, true);
    // Sits on the pasteboard with the same kind as the box made next; both keep their kind, so
    // uniqueness covers boxes on the page only.
    MakeControlBox(outside, kCopiesControlBox);
    const UIDRef copies = TextFrame(110);
    SetControlBoxKind(copies, kCopiesControlBox);  // the box on the pasteboard is not counted
    EXPECT_EQ(KindOf(outside), kCopiesControlBox);
    EXPECT_EQ(KindOf(copies), kCopiesControlBox);

    // The frame is now itself the one copies box on the page, so the search for others has to
    // leave out the frame being edited, or it would ask about replacing itself.
    SetControlBoxKind(copies, kCopiesControlBox);  // editing the box into its own kind asks nothing
    EXPECT_EQ(KindOf(copies), kCopiesControlBox);
    EXPECT_TRUE(LookOf(copies).adorned);
}

}  // namespace

}  // namespace ControlBoxEditingTestFile
