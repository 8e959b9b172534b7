// The scripted output parameters as the module service hands them on: a request block whose argument area points
// at the sender's values, one table of good values and one of refusals per request, and the preferences file
// written afterwards.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/foundation/WorkingFolders.h"
#include "driver/DriverPrefs.h"
#include "driver/ScriptedOutputParams.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/testing/SlotContract.h"

namespace ScriptedOutputParamsTestFile {

namespace fs = std::filesystem;

using PDFSlots = ScriptedPDFParams;
using PSSlots = ScriptedPSParams;
using OptPSSlots = ScriptedOptPSParams;
using PPMLSlots = ScriptedPPMLParams;

void EncodeParams(const ScriptedPDFParams& p, ModuleRequestArgumentArea* area) { EncodeScriptedPDFParams(p, area); }
void EncodeParams(const ScriptedPSParams& p, ModuleRequestArgumentArea* area) { EncodeScriptedPSParams(p, area); }
void EncodeParams(const ScriptedOptPSParams& p, ModuleRequestArgumentArea* area) { EncodeScriptedOptPSParams(p, area); }
void EncodeParams(const ScriptedPPMLParams& p, ModuleRequestArgumentArea* area) { EncodeScriptedPPMLParams(p, area); }

// The first argument is a type tag that is not read: overloads cannot differ by return type alone,
// so the pointer type selects the struct to decode into.
ScriptedPDFParams DecodeParams(const ScriptedPDFParams*, const ModuleRequestArgumentArea* a) { return DecodeScriptedPDFParams(a); }
ScriptedPSParams DecodeParams(const ScriptedPSParams*, const ModuleRequestArgumentArea* a) { return DecodeScriptedPSParams(a); }
ScriptedOptPSParams DecodeParams(const ScriptedOptPSParams*, const ModuleRequestArgumentArea* a) { return DecodeScriptedOptPSParams(a); }
ScriptedPPMLParams DecodeParams(const ScriptedPPMLParams*, const ModuleRequestArgumentArea* a) { return DecodeScriptedPPMLParams(a); }

// The slot a member of a request struct is encoded into, as every sender encodes it.
template <typename Params, typename T>
uint32_t SlotOf(T* Params::*member)
{
    // SeeSlot is given the header's own encoder and decoder, so the tests carry no slot numbers
    // and follow the header if a slot moves. The null pointer in the decode lambda just selects
    // the overload.
    const SlotSeen seen = SeeSlot<Params, T>(
        member, [](const Params& p, ModuleRequestArgumentArea* a) { EncodeParams(p, a); },
        [](const ModuleRequestArgumentArea* a) { return DecodeParams(static_cast<const Params*>(nullptr), a); });
    EXPECT_TRUE(seen.encodedSlot.has_value() && seen.decodedIntoTheMember);
    return seen.encodedSlot.value_or(0);
}

// A request as a sender passes it on: the block, its reply and argument areas, and the values the slots point
// at, each slot named by the member of the request struct that the header encodes there.
class ScriptedRequest {
public:
    // The block keeps the addresses of this object's own reply and argument arrays, so a request
    // must stay where it was built; a moved one would still point at the old object.
    explicit ScriptedRequest(int32_t selector)
    {
        block.status = 0;
        block.selector = selector;
        block.replyArea = reply;
        block.argumentArea = arguments;
        // A marker value: a reply that still holds it was not written by the handler.
        // OtherSelectorsAreNotHandled relies on it.
        SetAreaInt16(reply, 0, 12345);
    }
    // A null slot means the value was not given, so a byte of 0 is still a value: it is passed by
    // address like the rest and switches a setting off.
    template <typename P>
    ScriptedRequest& Byte(const uint8_t* P::*slot, uint8_t value)
    {
        return Point(SlotOf(slot), Keep(std::vector<uint8_t>{value}));
    }
    template <typename P>
    ScriptedRequest& Int(const int32_t* P::*slot, int32_t value)
    {
        return Point(SlotOf(slot), Keep(Raw(&value, sizeof value)));
    }
    template <typename P>
    ScriptedRequest& Real(const double* P::*slot, double value)
    {
        return Point(SlotOf(slot), Keep(Raw(&value, sizeof value)));
    }
    template <typename P>
    ScriptedRequest& Text(const uint8_t* P::*slot, const std::string& text)
    {
        // The text is length-prefixed in a full 256-byte buffer: one length byte and up to 255
        // characters. Longer text must not be passed, since the length would wrap and the copy
        // would run past the buffer. An empty text gives length 0, which differs from a null slot.
        std::vector<uint8_t> lstr(256, 0);
        lstr[0] = static_cast<uint8_t>(text.size());
        std::memcpy(lstr.data() + 1, text.data(), text.size());
        return Point(SlotOf(slot), Keep(lstr));
    }
    template <typename P>
    ScriptedRequest& Path(const char* P::*slot, const std::string& path)
    {
        // Paths are null-terminated instead of length-prefixed, so they can exceed 255 bytes, as
        // the too-long refusal cases need.
        std::vector<uint8_t> bytes(path.begin(), path.end());
        bytes.push_back(0);
        return Point(SlotOf(slot), Keep(bytes));
    }
    // The handler through the module service's entry; answers the reply's first int16.
    int16_t Send()
    {
        // The answer comes back twice, as the return value and in the first int16 of the reply;
        // both must agree for the selectors this handler takes.
        const int16_t answer = HandleScriptedOutputParams(&block);
        EXPECT_EQ(GetAreaInt16(reply, 0), answer);
        return answer;
    }

    ModuleRequestBlock block{};
    uint8_t reply[kLongReplyAreaSize]{};
    uint8_t arguments[kArgumentAreaSize]{};

private:
    static std::vector<uint8_t> Raw(const void* at, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(at);
        return std::vector<uint8_t>(bytes, bytes + size);
    }
    const uint8_t* Keep(std::vector<uint8_t> bytes)
    {
        // Each value gets its own heap vector. When fValues grows, just the owning pointers move,
        // so the addresses already written into the argument area stay valid until the request is
        // destroyed.
        fValues.push_back(std::make_unique<std::vector<uint8_t>>(std::move(bytes)));
        return fValues.back()->data();
    }
    ScriptedRequest& Point(uint32_t slot, const uint8_t* at)
    {
        SetAreaPointer(arguments, PointerSlotOffset(slot), at);
        return *this;
    }
    std::vector<std::unique_ptr<std::vector<uint8_t>>> fValues;
};

// Every test starts from a reset preferences record. The accessors return references into the live
// record, so they show what the last Send stored.
class ScriptedOutputParamsTest : public QuorrelFixture {
protected:
    void SetUp() override
    {
        QuorrelFixture::SetUp();
        ResetDriverPrefs();
    }
    // The whole record as bytes, so a comparison also shows a change to a field that no test
    // names.
    static std::string RecordBytes()
    {
        return std::string(reinterpret_cast<const char*>(&GetDriverPrefs()), sizeof(DriverPrefsRecord));
    }
    // The stream iterators read the file unformatted and in binary mode, so bytes that look like
    // spaces or line ends are kept and the result can be compared with RecordBytes. A file that
    // cannot be opened gives an empty string.
    static std::string FileBytes()
    {
        std::ifstream in(GetDriverPrefsFile().GetPath(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    static const DriverGeneralSettings& General() { return GetDriverPrefs().general; }
    static const PDFSettings& PDF() { return GetDriverPrefs().pdfCurrent; }
    static const PPMLSettings& PPML() { return GetDriverPrefs().ppmlCurrent; }
    static std::string ImpositionFolder()
    {
        IDFile maker;
        GetMakerFolder(maker);
        return maker.Append("Imposition").GetPath();
    }
};

TEST_F(ScriptedOutputParamsTest, JobSplitValuesOfThePDFRequest)
{
    struct Case {
        int32_t value;
        std::optional<std::string> ranges;
        JobSplitMode mode;
        int32_t count;
    };
    using enum JobSplitMode;
    // The number doubles as a mode: 0 puts everything in one job, -1 makes a file per page set
    // with a stored count of 1000, -3 makes one page set per job, and a positive number is the
    // count itself. A non-empty ranges text changes just the positive case: 25 with "yes" gives
    // record ranges of 25, while 25 with "" stays at page sets per job.
    const Case cases[] = {
        {0, std::nullopt, kAllInOneJob, 0},
        {-1, std::nullopt, kFilePerPageSet, 1000},
        {-3, std::nullopt, kOnePageSetPerJob, 1},
        {25, std::nullopt, kPageSetsPerJob, 25},
        {25, "yes", kRecordRanges, 25},
        {25, "", kPageSetsPerJob, 25},
        {0, "yes", kAllInOneJob, 0},
        {-1, "yes", kFilePerPageSet, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.ranges.value_or("(none)"));
        ResetDriverPrefs();
        ScriptedRequest request(SelectorNumber(OutputDriverSelector::kSetScriptedPDFParams));
        request.Int(&PDFSlots::jobSplit, c.value);
        if (c.ranges) request.Text(&PDFSlots::recordRanges, *c.ranges);
        EXPECT_EQ(request.Send(), kScriptedParamsTaken);
        EXPECT_EQ(JobSplitModeSetting(General()), c.mode);
        if (c.mode != kAllInOneJob) {
            EXPECT_EQ(General().pageSetsPerJob.Get(), c.count);
        }
    }
}

// The value behind this slot is a single byte 1. It is nonzero, like the length byte 3 of "yes" in
// the test above, whereas the length byte of "" is 0. Code that reads the slot must not go past
// the first byte, since nothing follows it here.
TEST_F(ScriptedOutputParamsTest, SlotTwoAsTheByteTheScriptSendsTurnsModeTwoIntoRanges)
{
    ScriptedRequest request(SelectorNumber(OutputDriverSelector::kSetScriptedPSParams));
    request.Int(&PSSlots::jobSplit, 10).Byte(&PSSlots::recordRanges, 1);
    EXPECT_EQ(request.Send(), kScriptedParamsTaken);
    EXPECT_EQ(JobSplitModeSetting(General()), JobSplitMode::kRecordRanges);
    EXPECT_EQ(General().pageSetsPerJob.Get(), 10);
}

TEST_F(ScriptedOutputParamsTest, PDFSettingsTakenFromEverySlot)
{
    const std::string folder = (TempFolder() / "out").string();
    ScriptedRequest request(SelectorNumber(OutputDriverSelector::kSetScriptedPDFParams));
    request.Text(&PDFSlots::jobName, "Job A")
        .Byte(&PDFSlots::pdfVTOutput, 1)
        .Int(&PDFSlots::zundraMode, 3)
        .Text(&PDFSlots::exportPresetName, "[High Quality Print]")
        .Byte(&PDFSlots::createZipFile, 1)
        .Text(&PDFSlots::printerName, "Press 1")
        .Path(&PDFSlots::outputFolder, folder)
        .Byte(&PDFSlots::pdfDocumentParts, 1)
        .Byte(&PDFSlots::pdfOutputOption, 1)
        .Byte(&PDFSlots::preflightBeforeRun, 0)
        .Path(&PDFSlots::impositionTemplatePath, "sheet.pdf");
    EXPECT_EQ(request.Send(), kScriptedParamsTaken);

    // Job name, preset name and output folder go to the run's own values, not to the preferences
    // record, so the file comparison at the end does not cover them.
    const ScriptedRunValues& run = GetScriptedRunValues();
    EXPECT_EQ(GetPrefsText(run.controllerJobName), "Job A");
    EXPECT_EQ(GetPrefsText(run.exportPresetName), "[High Quality Print]");
    EXPECT_EQ(run.controllerOutputFolder, folder + "/");
    EXPECT_EQ(PDF().pdfVTOutput, 1);
    EXPECT_EQ(PDF().zundraMode.Get(), 3);
    EXPECT_EQ(PDF().createZipFile, 1);
    EXPECT_EQ(GetPrefsText(PDF().printerName), "Press 1");
    // No destination is sent: a printer name that is not empty sets it to 3, and an empty one sets
    // it to 1 in the next test.
    EXPECT_EQ(PDF().pdfDestination.Get(), 3);
    EXPECT_EQ(PDF().pdfDocumentParts, 1);
    EXPECT_EQ(PDF().pdfOutputOption, 1);
    EXPECT_EQ(PDF().preflightBeforeRun, 0);
    EXPECT_EQ(GetPrefsPath(PDF().impositionTemplatePath), ImpositionFolder() + "/sheet.pdf");
    // The settings are in the file.
    EXPECT_EQ(FileBytes(), RecordBytes());
}

TEST_F(ScriptedOutputParamsTest, PDFSlotsWithTheirSpecialValues)
{
    // An empty printer sends the output to disk; an output folder that ends in a separator keeps it; an absolute
    // imposition template is taken as it is and an empty one clears it; optimizer modes outside 1 to 3 (0 is what
    // a script sends when it gives none) keep the setting.
    ScriptedRequest first(SelectorNumber(OutputDriverSelector::kSetScriptedPDFParams));
    first.Text(&PDFSlots::printerName, "").Path(&PDFSlots::outputFolder, "/srv/jobs/").Path(&PDFSlots::impositionTemplatePath, "/templates/a.pdf").Int(&PDFSlots::zundraMode, 0);
    EXPECT_EQ(first.Send(), kScriptedParamsTaken);
    EXPECT_EQ(PDF().pdfDestination.Get(), 1);
    EXPECT_EQ(GetScriptedRunValues().controllerOutputFolder, "/srv/jobs/");
    EXPECT_EQ(GetPrefsPath(PDF().impositionTemplatePath), "/templates/a.pdf");
    EXPECT_EQ(PDF().zundraMode.Get(), 3);

    ScriptedRequest second(SelectorNumber(OutputDriverSelector::kSetScriptedPDFParams));
    // There is no reset in between: the template and folder set by the first request must be there
    // for the empty paths to clear. 4 is the first optimizer mode above the range.
    second.Path(&PDFSlots::impositionTemplatePath, "").Int(&PDFSlots::zundraMode, 4).Path(&PDFSlots::outputFolder, "");
    EXPECT_EQ(second.Send(), kScriptedParamsTaken);
    EXPECT_EQ(GetPrefsPath(PDF().impositionTemplatePath), "");
    EXPECT_EQ(PDF().zundraMode.Get(), 3);
    // An empty folder stays empty; a separator added to it would make it the root folder.
    EXPECT_EQ(GetScriptedRunValues().controllerOutputFolder, "");
}

TEST_F(ScriptedOutputParamsTest, NullSlotsAndANullAreaChangeNothing)
{
    const std::string before = RecordBytes();
    ScriptedRequest empty(SelectorNumber(OutputDriverSelector::kSetScriptedPDFParams));
    EXPECT_EQ(empty.Send(), kScriptedParamsTaken);
    EXPECT_EQ(RecordBytes(), before);

    ScriptedRequest noArea(SelectorNumber(OutputDriverSelector::kSetScriptedPPMLParams));
    noArea.block.argumentArea = nullptr;
    EXPECT_EQ(noArea.Send(), kScriptedParamsTaken);
    EXPECT_EQ(RecordBytes(), before);
    EXPECT_EQ(FileBytes(), before);
}

// Each refusal answers kScriptedParamsRefused and changes nothing, the good values of the same request included.
TEST_F(ScriptedOutputParamsTest, RefusedRequestsChangeNothing)
{
    struct Case {
        const char* what;
        int32_t selector;
        std::function<void(ScriptedRequest&)> fill;
    };
    // kPrefsPathSize bytes leave no room for the terminating null, so this is the shortest length
    // that has to be refused. PathsThatJustFitAreTaken covers the length one byte below.
    const std::string tooLong(kPrefsPathSize, 'p');
    const std::string folderTooLong(kScriptedPathLimit + 1, 'f');
    // What counts as a bad page set number depends on the request: -1 and -3 are modes in the PDF
    // request, but -1 is refused for PostScript and PPML and -3 for optimized PostScript. The
    // 1,000-byte template name would fit by itself and is too long once the folder is put in
    // front. A 16.16 value in 32 bits ends just below 32768, far under a bleed of 1e9.
    const Case cases[] = {
        {"PDF page sets -2", SelectorNumber(OutputDriverSelector::kSetScriptedPDFParams), [](ScriptedRequest& r) { r.Int(&PDFSlots::jobSplit, -2); }},
        {"PDF page sets INT_MIN", SelectorNumber(OutputDriverSelector::kSetScriptedPDFParams), [](ScriptedRequest& r) { r.Int(&PDFSlots::jobSplit, INT_MIN); }},
        {"PostScript page sets -1", SelectorNumber(OutputDriverSelector::kSetScriptedPSParams), [](ScriptedRequest& r) { r.Int(&PSSlots::jobSplit, -1); }},
        {"optimized PostScript page sets -3", SelectorNumber(OutputDriverSelector::kSetScriptedOptPSParams), [](ScriptedRequest& r) { r.Int(&OptPSSlots::jobSplit, -3); }},
        {"PPML page sets -1", SelectorNumber(OutputDriverSelector::kSetScriptedPPMLParams), [](ScriptedRequest& r) { r.Int(&PPMLSlots::jobSplit, -1); }},
        {"imposition path of 1,024 bytes", SelectorNumber(OutputDriverSelector::kSetScriptedPDFParams),
         [&](ScriptedRequest& r) { r.Path(&PDFSlots::impositionTemplatePath, "/" + tooLong.substr(1)); }},
        {"imposition name too long inside the folder", SelectorNumber(OutputDriverSelector::kSetScriptedPDFParams),
         [&](ScriptedRequest& r) { r.Path(&PDFSlots::impositionTemplatePath, tooLong.substr(0, 1000)); }},
        {"imposition name leading out of the folder", SelectorNumber(OutputDriverSelector::kSetScriptedPDFParams),
         [](ScriptedRequest& r) { r.Path(&PDFSlots::impositionTemplatePath, "../../etc/x.pdf"); }},
        {"PDF output folder too long", SelectorNumber(OutputDriverSelector::kSetScriptedPDFParams),
         [&](ScriptedRequest& r) { r.Path(&PDFSlots::outputFolder, folderTooLong); }},
        {"PostScript output folder too long", SelectorNumber(OutputDriverSelector::kSetScriptedPSParams),
         [&](ScriptedRequest& r) { r.Path(&PSSlots::outputFolder, folderTooLong); }},
        {"reusable objects folder of 1,024 bytes", SelectorNumber(OutputDriverSelector::kSetScriptedPPMLParams),
         [&](ScriptedRequest& r) { r.Path(&PPMLSlots::reusableObjectsFolder, tooLong); }},
        {"paper width not a number", SelectorNumber(OutputDriverSelector::kSetScriptedPPMLParams),
         [](ScriptedRequest& r) { r.Real(&PPMLSlots::customPaperWidth, std::nan("")).Real(&PPMLSlots::customPaperHeight, 100); }},
        {"bleed beyond a 16.16 value", SelectorNumber(OutputDriverSelector::kSetScriptedPPMLParams), [](ScriptedRequest& r) { r.Real(&PPMLSlots::bleed, 1e9); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Order matters: the record is reset and copied before the request, and the file is
        // removed last, so a file found afterwards can come from this request alone.
        ResetDriverPrefs();
        // The run values live outside the record, so they are cleared separately; otherwise a job
        // name from an earlier request could fail the check below.
        GetScriptedRunValues() = ScriptedRunValues{};
        const std::string before = RecordBytes();
        fs::remove(GetDriverPrefsFile().GetPath());
        ScriptedRequest request(c.selector);
        request.Text(&PPMLSlots::jobName, "Refused job");  // a good value, of the same type in all four requests
        // The bad value joins a request that already holds a good one. A handler that stored
        // values as it read them would leave "Refused job" behind, so checking has to be complete
        // before the first store.
        c.fill(request);
        EXPECT_EQ(request.Send(), kScriptedParamsRefused);
        EXPECT_EQ(RecordBytes(), before);
        EXPECT_EQ(GetScriptedRunValues().controllerJobName[0], 0);
        EXPECT_FALSE(fs::exists(GetDriverPrefsFile().GetPath()));
    }
}

TEST_F(ScriptedOutputParamsTest, PathsThatJustFitAreTaken)
{
    // One slash and kPrefsPathSize - 2 letters make kPrefsPathSize - 1 bytes, and the terminating
    // null takes the last one: 1,023 + 1 = 1,024.
    const std::string longest = "/" + std::string(kPrefsPathSize - 2, 'p');
    ScriptedRequest request(SelectorNumber(OutputDriverSelector::kSetScriptedPDFParams));
    request.Path(&PDFSlots::impositionTemplatePath, longest);
    EXPECT_EQ(request.Send(), kScriptedParamsTaken);
    EXPECT_EQ(GetPrefsPath(PDF().impositionTemplatePath), longest);
}

TEST_F(ScriptedOutputParamsTest, PostScriptAndOptimizedPostScriptSettings)
{
    ScriptedRequest ps(SelectorNumber(OutputDriverSelector::kSetScriptedPSParams));
    ps.Byte(&PSSlots::fatPSOption1, 1).Text(&PSSlots::exportPresetName, "PS preset").Text(&PSSlots::unreadText, "not used").Path(&PSSlots::outputFolder, "/ps");
    EXPECT_EQ(ps.Send(), kScriptedParamsTaken);
    EXPECT_EQ(General().fatPSOption1, 1);
    EXPECT_EQ(GetPrefsText(GetScriptedRunValues().exportPresetName), "PS preset");
    EXPECT_EQ(GetScriptedRunValues().controllerOutputFolder, "/ps/");

    struct Case {
        int32_t resolution, choice;
        const char* preset;
        int32_t expectedChoice;
    };
    // The rows build on each other, as there is no reset between them. Resolutions 1, 2 and 3
    // select low, medium and high; 4 and 0 are out of range and keep the [High Resolution] of the
    // row before. In the same two rows the choices 0 and 4 keep the 2 stored earlier. Reordering
    // the rows would change what is expected.
    const Case cases[] = {
        {1, 3, "[Low Resolution]", 3},  {3, 2, "[High Resolution]", 2}, {4, 0, "[High Resolution]", 2},
        {0, 4, "[High Resolution]", 2}, {2, 1, "[Medium Resolution]", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        ScriptedRequest opt(SelectorNumber(OutputDriverSelector::kSetScriptedOptPSParams));
        opt.Byte(&OptPSSlots::optPSOption1, 1).Byte(&OptPSSlots::insertCachingProcSet, 1).Int(&OptPSSlots::optPSResolutionPreset, c.resolution).Int(&OptPSSlots::optPSChoice, c.choice);
        EXPECT_EQ(opt.Send(), kScriptedParamsTaken);
        EXPECT_EQ(GetPrefsText(General().optPSResolutionPreset), c.preset);
        EXPECT_EQ(General().optPSChoice.Get(), c.expectedChoice);
        EXPECT_EQ(General().optPSOption1, 1);
        EXPECT_EQ(General().insertCachingProcSet, 1);
    }
}

TEST_F(ScriptedOutputParamsTest, PPMLPaperSizes)
{
    struct Case {
        std::optional<double> width, height, bleed;
        int32_t choice;
        int32_t fixedWidth, fixedHeight;
        const char* widthText;
        const char* heightText;
    };
    // A width of 0 means no custom size: the height of 500 is dropped too, and the bleed decides
    // between choice 2 (bleed 9) and choice 1 (bleed 0). Two nonzero sizes give choice 18 and are
    // stored as 16.16 values, so 595.5 is 595 * kFixedOne plus half of kFixedOne. The texts carry
    // no needless decimals: 612.0 gives "612 pts".
    const Case cases[] = {
        {0.0, 500.0, 9.0, 2, 0, 0, "0 pts", "0 pts"},
        {0.0, 500.0, 0.0, 1, 0, 0, "0 pts", "0 pts"},
        {612.0, 792.0, std::nullopt, 18, 612 * kFixedOne, 792 * kFixedOne, "612 pts", "792 pts"},
        {595.5, 842.25, std::nullopt, 18, 595 * kFixedOne + kFixedOne / 2, 842 * kFixedOne + kFixedOne / 4,
         "595.5 pts", "842.25 pts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << *c.width << " x " << *c.height);
        ResetDriverPrefs();
        ScriptedRequest request(SelectorNumber(OutputDriverSelector::kSetScriptedPPMLParams));
        request.Real(&PPMLSlots::customPaperWidth, *c.width).Real(&PPMLSlots::customPaperHeight, *c.height);
        if (c.bleed) request.Real(&PPMLSlots::bleed, *c.bleed);
        EXPECT_EQ(request.Send(), kScriptedParamsTaken);
        EXPECT_EQ(PPML().paperSizeChoice.Get(), c.choice);
        EXPECT_EQ(PPML().customPaperWidth.Get(), c.fixedWidth);
        EXPECT_EQ(PPML().customPaperHeight.Get(), c.fixedHeight);
        EXPECT_EQ(GetPrefsText(PPML().customPaperWidthText), c.widthText);
        EXPECT_EQ(GetPrefsText(PPML().customPaperHeightText), c.heightText);
        // The expected label is looked up by key instead of being spelled out, so the test does
        // not depend on the language of the texts. Choice 18 gives a key that ends in Item18Key.
        const std::string key = "0x178C00kVSPDPPMLDialogSetupPanelPaperSelectionSizePopupItem" +
                                std::to_string(c.choice) + "Key";
        EXPECT_EQ(GetPrefsText(PPML().paperSizeLabel), TranslateKey(key.c_str()).GetUTF8String());
        if (c.bleed) {
            EXPECT_EQ(PPML().bleed.Get(), PointsToFixed(*c.bleed));
            EXPECT_EQ(GetPrefsText(PPML().bleedText), *c.bleed == 9.0 ? "9 pts" : "0 pts");
        }
    }
    // One size alone changes no size.
    ResetDriverPrefs();
    ScriptedRequest widthOnly(SelectorNumber(OutputDriverSelector::kSetScriptedPPMLParams));
    // A width without a height is accepted, but no half of a size is stored: choice 1 and width 0
    // are the values after the reset.
    widthOnly.Real(&PPMLSlots::customPaperWidth, 300);
    EXPECT_EQ(widthOnly.Send(), kScriptedParamsTaken);
    EXPECT_EQ(PPML().paperSizeChoice.Get(), 1);
    EXPECT_EQ(PPML().customPaperWidth.Get(), 0);
}

TEST_F(ScriptedOutputParamsTest, PPMLSettingsAndTheirLabels)
{
    ScriptedRequest request(SelectorNumber(OutputDriverSelector::kSetScriptedPPMLParams));
    request.Byte(&PPMLSlots::createBooklets, 1)
        .Byte(&PPMLSlots::downloadFonts, 0)
        .Byte(&PPMLSlots::createZipFile, 0)
        .Text(&PPMLSlots::printerName, "Printer B")
        .Path(&PPMLSlots::outputFolder, "/ppml")
        .Path(&PPMLSlots::reusableObjectsFolder, "/reusable")
        .Byte(&PPMLSlots::saveBackupCopy, 1)
        .Byte(&PPMLSlots::includePassThruImages, 1)
        .Int(&PPMLSlots::ppmlElementsFormat, 2)
        .Int(&PPMLSlots::ppmlElementsOPI, 3)
        .Int(&PPMLSlots::ppmlChoiceA, 2)
        .Int(&PPMLSlots::ppmlChoiceB, 3)
        .Int(&PPMLSlots::resolutionPreset, 3)
        .Byte(&PPMLSlots::printOptimization, 0)
        .Int(&PPMLSlots::zundraMode, 3);
    EXPECT_EQ(request.Send(), kScriptedParamsTaken);
    EXPECT_EQ(PPML().createBooklets, 1);
    EXPECT_EQ(PPML().downloadFonts, 0);
    EXPECT_EQ(PPML().createZipFile, 0);
    EXPECT_EQ(GetPrefsText(PPML().printerName), "Printer B");
    EXPECT_EQ(PPML().ppmlDestination.Get(), 3);
    EXPECT_EQ(GetScriptedRunValues().controllerOutputFolder, "/ppml/");
    // Unlike the output folder above, this path is stored as given, without an added separator.
    // Setting it also moves the reusable-objects destination to 2.
    EXPECT_EQ(GetPrefsPath(PPML().reusableObjectsFolder), "/reusable");
    EXPECT_EQ(PPML().reusableObjectsDestination.Get(), 2);
    EXPECT_EQ(GetPrefsText(PPML().reusableObjectsDestinationLabel), "In a Folder");
    EXPECT_EQ(PPML().saveBackupCopy, 1);
    EXPECT_EQ(PPML().includePassThruImages, 1);
    EXPECT_EQ(PPML().ppmlElementsFormat.Get(), 2);
    EXPECT_EQ(GetPrefsText(PPML().ppmlElementsFormatLabel), "Internal Data");
    EXPECT_EQ(PPML().ppmlElementsOPI.Get(), 3);
    EXPECT_EQ(GetPrefsText(PPML().ppmlElementsOPILabel), "Omit TIFF and EPS");
    EXPECT_EQ(PPML().ppmlChoiceA.Get(), 2);
    EXPECT_EQ(PPML().ppmlChoiceB.Get(), 3);
    EXPECT_EQ(GetPrefsText(PPML().resolutionPreset), "[High Resolution]");
    EXPECT_EQ(PPML().printOptimization, 0);
    EXPECT_EQ(PPML().zundraMode.Get(), 3);
    EXPECT_EQ(GetPrefsText(PPML().zundraModeLabel), "Document and Master Pages");

    // Out-of-range pop-up values keep their settings; an empty reusable-objects path and printer go back to the
    // first destinations.
    ScriptedRequest second(SelectorNumber(OutputDriverSelector::kSetScriptedPPMLParams));
    // The limits differ per setting: 3 was taken for ppmlChoiceB above but is ignored here for
    // ppmlChoiceA and ppmlElementsFormat. Since the record is not reset, the values kept are those
    // of the first request. The request as a whole is still taken, unlike one with a bad page set
    // number or path.
    second.Text(&PPMLSlots::printerName, "").Path(&PPMLSlots::reusableObjectsFolder, "").Int(&PPMLSlots::ppmlElementsFormat, 3).Int(&PPMLSlots::ppmlElementsOPI, 0).Int(&PPMLSlots::ppmlChoiceA, 3).Int(&PPMLSlots::ppmlChoiceB, 4).Int(&PPMLSlots::resolutionPreset, 0).Int(&PPMLSlots::zundraMode, 4);
    EXPECT_EQ(second.Send(), kScriptedParamsTaken);
    EXPECT_EQ(PPML().ppmlDestination.Get(), 1);
    EXPECT_EQ(PPML().reusableObjectsDestination.Get(), 1);
    EXPECT_EQ(GetPrefsText(PPML().reusableObjectsDestinationLabel), "With the PPML File");
    EXPECT_EQ(PPML().ppmlElementsFormat.Get(), 2);
    EXPECT_EQ(PPML().ppmlElementsOPI.Get(), 3);
    EXPECT_EQ(PPML().ppmlChoiceA.Get(), 2);
    EXPECT_EQ(PPML().ppmlChoiceB.Get(), 3);
    EXPECT_EQ(GetPrefsText(PPML().resolutionPreset), "[High Resolution]");
    EXPECT_EQ(PPML().zundraMode.Get(), 3);
}

TEST_F(ScriptedOutputParamsTest, OtherSelectorsAreNotHandled)
{
    EXPECT_TRUE(IsScriptedOutputParamsSelector(SelectorNumber(OutputDriverSelector::kSetScriptedPPMLParams)));
    EXPECT_TRUE(IsScriptedOutputParamsSelector(SelectorNumber(OutputDriverSelector::kSetScriptedOptPSParams)));
    EXPECT_FALSE(IsScriptedOutputParamsSelector(SelectorNumber(OutputDriverSelector::kSetScriptedPDFParams) + 1));
    ScriptedRequest request(SelectorNumber(OutputDriverSelector::kStartOutputRun));
    // Called directly because Send expects the reply to repeat the answer. For a foreign selector
    // the handler returns the refusal but leaves the reply alone, so the marker 12345 from the
    // constructor is still there.
    EXPECT_EQ(HandleScriptedOutputParams(&request.block), kScriptedParamsRefused);
    EXPECT_EQ(GetAreaInt16(request.reply, 0), 12345);
}

}  // namespace ScriptedOutputParamsTestFile
