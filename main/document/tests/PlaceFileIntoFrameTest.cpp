// Placing files into frames through the routine the merge uses: the PDF page check before anything changes, the
// crop kinds and the preferences written and put back, fitting kinds and alignment, kept clipping, the place
// switches of old content, and the lock, preferences and clipping put back on every failure path (commands
// refused by an interceptor stand in for failing host commands).
#include "main/document/PlaceFileIntoFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "host/doc/Command.h"
#include "host/doc/ICommandInterceptor.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IFrameFittingSettings.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILockPosition.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/output/place/PictureImport.h"
#include "host/output/place/PlaceUtils.h"
#include "host/testing/PlaceTestFiles.h"
#include "main/document/ClippingPaths.h"
#include "main/document/ItemPlacementGeometry.h"
#include "main/document/tests/DocumentOpsTestSupport.h"

namespace PlaceFileIntoFrameTestFile {

namespace {

namespace F = PlaceTestFiles;

// Refuses the commands of the classes it is given while it is installed.
class RefusingInterceptor : public ICommandInterceptor {
public:
    explicit RefusingInterceptor(std::set<ClassID> refused) : fRefused(std::move(refused)) { Install(); }
    ~RefusingInterceptor() { Deinstall(); }
    IPMUnknown* QueryInterface(InterfaceID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    int32_t InterceptProcessCommand(ICommand* command) override
    {
        if (!fRefused.count(command->GetCommandClass())) return kLetCommandRun;
        ++refusals;
        return kCommandRefused;
    }
    int32_t InterceptScheduleCommand(ICommand*) override { return kLetCommandRun; }
    int32_t InterceptRunScheduledCommand(ICommand*) override { return kLetCommandRun; }
    int32_t InterceptRedoCommand(ICommand*) override { return kLetCommandRun; }
    void Install() override
    {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        if (processor) processor->InstallInterceptor(this);
    }
    void Deinstall() override
    {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        if (processor) processor->DeinstallInterceptor(this);
    }
    int refusals = 0;

private:
    std::set<ClassID> fRefused;
};

class PlaceFileIntoFrameTest : public DocumentOpsTest {
protected:
    void SetUp() override
    {
        DocumentOpsTest::SetUp();
        builder = std::make_unique<DocumentBuilder>();
        frame = builder->Frame(builder->Page(0), {100, 100, 200, 150});  // 100 x 50
        png = PathOf("picture.png");
        F::WritePNG(png, 40, 20);
        pdf = PathOf("three.pdf");
        F::PDFPage page;
        page.media = {0, 0, 300, 200};
        page.crop = {0, 0, 250, 200};
        page.art = {0, 0, 100, 100};
        F::WritePDF(pdf, {page, page, page});
    }
    PlaceFileArguments Args(const std::string& file, int16_t fitting = kPicturePositionAsItIs)
    {
        PlaceFileArguments args;
        args.database = builder->DB();
        args.file = file;
        args.frame = frame.GetUID();
        args.fittingKind = fitting;
        return args;
    }
    UIDRef Content() const { return PlaceUtils::GetPlacedContent(frame); }
    PMRect ContentBox() const { return PlaceUtils::GetContentBoundsInFrame(Content()); }
    int ChildCount() const
    {
        InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
        return hierarchy->GetChildCount();
    }
    bool Locked() const
    {
        InterfacePtr<ILockPosition> lock(frame, IID_ILOCKPOSITION);
        return lock->IsLocked();
    }
    ClipSettings EdgeClip() const
    {
        ClipSettings clip;
        clip.type = ClipType::kDetectEdges;
        clip.threshold = 25;
        clip.switches[0] = true;
        return clip;
    }

    std::unique_ptr<DocumentBuilder> builder;
    UIDRef frame;
    std::string png, pdf;
};

TEST_F(PlaceFileIntoFrameTest, CropKindsMapToTheHostsCropValues)
{
    const int32_t host[] = {-1, 0, 7, 2, 3, 4, 5, 6, -1};
    for (int32_t kind = 0; kind <= 8; ++kind)
        EXPECT_EQ(CropKindToHostCrop(PDFCropKindFromNumber(kind)), host[kind]) << kind;
    const int32_t back[] = {1, 1, 3, 4, 5, 6, 7, 2};
    for (int32_t value = 0; value <= 7; ++value)
        EXPECT_EQ(PDFCropKindNumber(HostCropToCropKind(value)), back[value]) << value;
    EXPECT_EQ(HostCropToCropKind(99), PDFCropKind::kNone);
    // No crop of its own keeps the application's crop; the bounding box of all layers writes host value 7.
    PlaceUtils::SetPDFPlacePreferences({1, PictureImport::kCropTrim, true});
    SetPDFPlacePreferences({2, PDFCropKind::kNone, 1});
    EXPECT_EQ(PlaceUtils::GetPDFPlacePreferences().crop, PictureImport::kCropTrim);
    SetPDFPlacePreferences({2, PDFCropKind::kBoundingBoxAllLayers, 1});
    EXPECT_EQ(PlaceUtils::GetPDFPlacePreferences().crop, PictureImport::kCropBBoxAllLayers);
}

TEST_F(PlaceFileIntoFrameTest, APDFPageBeyondTheKnownCountChangesNothing)
{
    const std::string upper = PathOf("THREE.PDF");
    std::filesystem::copy_file(pdf, upper);
    const std::string before = Dump(builder->Document());
    auto args = Args(upper);
    args.pdfPage = 4;
    args.pdfPageCount = 3;
    EXPECT_EQ(PlaceFileIntoFrame(args), kPlaceResultPDFPageMissing);
    EXPECT_EQ(Dump(builder->Document()), before);
    // With the count unknown the file is read: it has no page 4.
    args.pdfPageCount = 0;
    EXPECT_EQ(PlaceFileIntoFrame(args), kPlaceResultPDFPageMissing);
    EXPECT_EQ(ChildCount(), 0);
    // A name where ".pdf" is followed by another extension is not taken for PDF before reading: the real page
    // count decides.
    const std::string other = PathOf("three.pdf.png");
    F::WritePNG(other, 10, 10);
    args.file = other;
    args.pdfPageCount = 3;
    EXPECT_EQ(PlaceFileIntoFrame(args), kPlaceResultDone);
    EXPECT_EQ(ChildCount(), 1);
}

TEST_F(PlaceFileIntoFrameTest, PDFPagesArePlacedWithTheirCropAndThePreferencesComeBack)
{
    PlaceUtils::SetPDFPlacePreferences({1, PictureImport::kCropMedia, true});
    auto args = Args(pdf);
    args.pdfPage = 2;
    args.pdfCropKind = PDFCropKind::kArt;
    args.transparentBackground = 0;
    EXPECT_EQ(PlaceFileIntoFrame(args), kPlaceResultDone);
    InterfacePtr<IPlacedContent> placed(Content(), IID_IPLACEDCONTENT);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->GetRecord().pageIndex, 1);
    EXPECT_EQ(placed->GetRecord().crop, PictureImport::kCropArt);
    EXPECT_FALSE(placed->GetRecord().transparentBackground);
    EXPECT_EQ(ContentBox(), (PMRect{0, 0, 100, 100}));
    EXPECT_EQ(PlaceUtils::GetPDFPlacePreferences(), (PlaceUtils::PDFPlacePreferences{1, PictureImport::kCropMedia, true}));
    EXPECT_FALSE(PlaceUtils::IsPlaceGunLoaded(builder->DB()));
}

TEST_F(PlaceFileIntoFrameTest, FittingKindsAndTheirBoxes)
{
    // 40 x 20 content into a 100 x 50 frame.
    const struct {
        int16_t kind;
        PMRect content;
        PMRect frameInner;
    } cases[] = {
        {0, {0, 0, 40, 20}, {0, 0, 100, 50}},   {1, {30, 15, 70, 35}, {0, 0, 100, 50}},
        {2, {0, 0, 100, 50}, {0, 0, 100, 50}},  {3, {0, 0, 40, 20}, {0, 0, 40, 20}},
        {5, {0, 0, 100, 50}, {0, 0, 100, 50}},  {8, {0, 0, 100, 50}, {0, 0, 100, 50}},
        {9, {0, 0, 40, 20}, {0, 0, 100, 50}},   {42, {0, 0, 40, 20}, {0, 0, 100, 50}},
    };
    for (const auto& c : cases) {
        InterfacePtr<IGeometry> geometry(frame, IID_IGEOMETRY);
        geometry->SetInnerBounds({0, 0, 100, 50});
        ASSERT_EQ(PlaceFileIntoFrame(Args(png, c.kind)), kPlaceResultDone) << c.kind;
        EXPECT_EQ(ChildCount(), 1) << c.kind;  // the old content went
        EXPECT_EQ(ContentBox(), c.content) << "kind " << c.kind;
        EXPECT_EQ(geometry->GetInnerBounds(), c.frameInner) << "kind " << c.kind;
    }
    // Proportional fill of a picture of another shape: 20 x 40 into 100 x 50 covers it and is centred.
    const std::string tall = PathOf("tall.png");
    F::WritePNG(tall, 20, 40);
    ASSERT_EQ(PlaceFileIntoFrame(Args(tall, 6)), kPlaceResultDone);
    EXPECT_EQ(ContentBox(), (PMRect{0, -75, 100, 125}));
    ASSERT_EQ(PlaceFileIntoFrame(Args(tall, 2)), kPlaceResultDone);
    EXPECT_EQ(ContentBox(), (PMRect{37.5, 0, 62.5, 50}));
    // Kind 4 keeps the old content: the new one goes in front of it, unfitted.
    ASSERT_EQ(PlaceFileIntoFrame(Args(png, kPicturePositionAsItIs)), kPlaceResultDone);
    EXPECT_EQ(ChildCount(), 2);
}

TEST_F(PlaceFileIntoFrameTest, AlignmentPutsTheContentInsideTheFrame)
{
    using A = ContentAlignment;
    const struct {
        ContentAlignment h, v;
        PMRect content;  // in the frame, 100 x 50; content 40 x 20
    } cases[] = {
        {A::kNone, A::kNone, {0, 0, 40, 20}},    {A::kCentre, A::kNone, {30, 0, 70, 20}},
        {A::kEnd, A::kNone, {60, 0, 100, 20}},   {A::kStart, A::kEnd, {0, 30, 40, 50}},
        {A::kCentre, A::kCentre, {30, 15, 70, 35}},
    };
    for (const auto& c : cases) {
        auto args = Args(png, 0);
        args.hAlign = c.h;
        args.vAlign = c.v;
        ASSERT_EQ(PlaceFileIntoFrame(args), kPlaceResultDone);
        EXPECT_EQ(ContentBox(), c.content) << ContentAlignmentNumber(c.h) << " " << ContentAlignmentNumber(c.v);
    }
}

TEST_F(PlaceFileIntoFrameTest, ClippingOfTheOldPictureIsComputedForTheNewOne)
{
    ASSERT_EQ(PlaceFileIntoFrame(Args(png, 0)), kPlaceResultDone);
    SetContentClippingSettings(frame, EdgeClip());
    // A new picture with a white border: the edge-detected path follows it.
    const std::string bordered = PathOf("bordered.png");
    F::WritePNG(bordered, 40, 40, 10);
    ASSERT_EQ(PlaceFileIntoFrame(Args(bordered, 0)), kPlaceResultDone);
    InterfacePtr<IPlacedContent> placed(Content(), IID_IPLACEDCONTENT);
    EXPECT_EQ(placed->GetRecord().clip, EdgeClip());
    EXPECT_EQ(placed->GetRecord().clipPath, (std::vector<double>{8, 8, 32, 8, 32, 32, 8, 32}));  // tolerance 2
}

TEST_F(PlaceFileIntoFrameTest, ThePlaceSwitchesOfOldContentAreUsed)
{
    ASSERT_EQ(PlaceUtils::ImportIntoPlaceGun(builder->DB(), png, 7, 9), kSuccess);
    UIDRef content;
    ASSERT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(frame, &content), kSuccess);
    PlaceUtils::ClearPlaceGun(builder->DB());
    ASSERT_EQ(PlaceFileIntoFrame(Args(png, 0)), kPlaceResultDone);
    InterfacePtr<IPlacedContent> placed(Content(), IID_IPLACEDCONTENT);
    EXPECT_EQ(placed->GetRecord().importSwitchA, 7);
    EXPECT_EQ(placed->GetRecord().importSwitchB, 9);
}

// Each way out after the frame was unlocked, its clipping cleared and the preferences changed puts all three
// back: a file that cannot be imported, a delete of old content that fails, a place that fails, a fitting that
// fails. None of them throws.
TEST_F(PlaceFileIntoFrameTest, LockPreferencesAndClippingComeBackOnEveryFailure)
{
    const PlaceUtils::PDFPlacePreferences preferences{1, PictureImport::kCropMedia, true};
    const struct {
        const char* what;
        std::set<ClassID> refused;
        bool missingFile;
        int32_t result;
        int childrenAfter;
        ErrorCode errorAfter;  // the host's pending error: a failed place or fitting leaves its error to the caller
    } cases[] = {
        {"import fails", {}, true, kPlaceResultNotPlaceable, 1, kSuccess},
        {"delete fails", {kDeletePageItemCmdBoss}, false, kPlaceResultNotPlaced, 1, kSuccess},
        {"place fails", {kPlaceItemInGraphicFrameCmdBoss}, false, kPlaceResultDone, 0, kCommandRefusedError},
        {"fitting fails", {kFitContentPropCmdBoss}, false, kPlaceResultDone, 1, kCommandRefusedError},
        {"lock fails", {kLockItemsCmdBoss}, false, kPlaceResultDone, 1, kSuccess},
        {"fitting settings reset fails", {kFrameFittingSettingsCmdBoss}, false, kPlaceResultDone, 1, kSuccess},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame = builder->Frame(builder->Page(0), {100, 100, 200, 150});
        ASSERT_EQ(PlaceFileIntoFrame(Args(png, 0)), kPlaceResultDone);
        SetContentClippingSettings(frame, EdgeClip());
        ASSERT_EQ(LayoutCmdUtils::LockItems(UIDList(frame), true), kSuccess);
        PlaceUtils::SetPDFPlacePreferences(preferences);
        int32_t result = 0;
        {
            RefusingInterceptor interceptor(c.refused);
            auto args = Args(c.missingFile ? PathOf("missing.png") : png, 2);
            args.pdfPage = 3;
            args.pdfCropKind = PDFCropKind::kCrop;
            args.transparentBackground = 0;
            result = PlaceFileIntoFrame(args);
            if (!c.refused.empty()) {
                EXPECT_GT(interceptor.refusals, 0);
            }
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(ChildCount(), c.childrenAfter);
        // A lock that could not be taken off was never changed.
        EXPECT_TRUE(Locked());
        EXPECT_EQ(PlaceUtils::GetPDFPlacePreferences(), preferences);
        if (c.childrenAfter > 0) {
            EXPECT_EQ(GetContentClippingSettings(frame), EdgeClip());
        }
        EXPECT_FALSE(PlaceUtils::IsPlaceGunLoaded(builder->DB()));
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), c.errorAfter);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
}

// Every fitting kind but 4 (old content kept as it is) resets the frame's fitting settings before the place, as a
// step of its own that undo takes back.
TEST_F(PlaceFileIntoFrameTest, TheFrameFittingSettingsAreResetUnlessTheContentIsKeptAsItIs)
{
    const FrameFittingSettings own{1, {5, 6, 7, 8}, 2, 1};
    const FrameFittingSettings reset{4, {}, 0, 0};
    const struct {
        int16_t kind;
        FrameFittingSettings after;
    } cases[] = {
        {kPicturePositionOriginal, reset},
        {kPicturePositionFitProportionally, reset},
        {kPicturePositionAsItIs, own},
        {kPicturePositionStretch, reset},
        {42, reset},  // a kind without fitting still resets the settings
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        frame = builder->Frame(builder->Page(0), {100, 100, 200, 150});
        ASSERT_EQ(LayoutCmdUtils::SetFrameFittingSettings(UIDList(frame), own), kSuccess);
        const size_t steps = Processor()->GetUndoNames().size();
        ASSERT_EQ(PlaceFileIntoFrame(Args(png, c.kind)), kPlaceResultDone);
        InterfacePtr<IFrameFittingSettings> settings(frame, IID_IFRAMEFITTINGSETTINGS);
        EXPECT_EQ(settings->Get(), c.after);
        while (Processor()->GetUndoNames().size() > steps) ASSERT_EQ(Processor()->Undo(), kSuccess);
        EXPECT_EQ(settings->Get(), own);
        EXPECT_EQ(ChildCount(), 0);
    }
}

TEST_F(PlaceFileIntoFrameTest, PlacingWithoutAFrame)
{
    auto args = Args(png, 0);
    args.frame = kInvalidUID;
    InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
    args.parent = hierarchy->GetParentUID();
    args.points = {{0, 0}};
    const std::string before = Dump(builder->Document());
    EXPECT_EQ(PlaceFileIntoFrame(args), kPlaceResultDone);
    EXPECT_EQ(Dump(builder->Document()), before);  // fewer than two points: nothing placed
    args.points = {{0, 0}, {80, 40}};
    EXPECT_EQ(PlaceFileIntoFrame(args), kPlaceResultDone);
    EXPECT_NE(Dump(builder->Document()), before);
}

}  // namespace

}  // namespace PlaceFileIntoFrameTestFile
