// The run's result lists, the error cursor, job condition codes, the run statistics and the output-file registry.
#include "main/jobs/RunResults.h"

#include <gtest/gtest.h>

#include <string>

#include "common/foundation/MemoryLayer.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/PlaceTestFiles.h"
#include "host/testing/ScratchFolder.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/PlaceFileIntoFrame.h"
#include "common/foundation/PStringUtils.h"
#include "main/foundation/MergeRunResult.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace RunResultsTestFile {

namespace {

using RunResultsTest = LumenfieldHostTest;

// The plug-in's lists, which the request frame hands the functions.
RunResultListsState& Lists() { return GetRunResultListsState(); }

// The result is a zeroed 256-byte buffer, enough for the length byte and 255 characters. In calls
// such as P("x").data() the buffer lives only until the end of the full expression, so a list must
// copy the name to keep it.
std::vector<uint8_t> P(const std::string& text)
{
    std::vector<uint8_t> out(256, 0);
    CStringToPString(out.data(), text.c_str());
    return out;
}

// The first byte is the length and the characters follow it, so a zeroed buffer reads as an empty
// string.
std::string S(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring) + 1, pstring[0]); }

// Takes the C string the request allocated and frees it.
std::string Take(char* text)
{
    // The marker keeps an absent text apart from an allocated empty one, which comes back as "".
    if (!text) return "(null)";
    std::string out(text);
    MemDisposePtr(text);
    return out;
}

// Fonts A and B, overset box 10, picture 20 with its text, overset box 11, font "a" again (not added).
void FillLists(RunResultListsState& lists = Lists())
{
    // The order of these calls fixes the error indices used by the tests: Font A is 0, box 10 is
    // 1, Font B is 2, the picture is 3 and box 11 is 4.
    AddMissingFont(lists, P("Font A").data(), nullptr, 0, 1);
    AddOversetBox(lists, UIDRef(nullptr, 10), 5);
    AddMissingFont(lists, P("Font B").data(), nullptr, 0, 1);
    const std::string text = "harbour.png";
    // This text is passed as bare bytes with a separate size, while the font names carry their
    // length in the first byte.
    AddMissingPicture(lists, UIDRef(nullptr, 20), 7, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
    AddOversetBox(lists, UIDRef(nullptr, 11), 6);
    AddMissingFont(lists, P("font a").data(), nullptr, 0, 1);
}

// Gathers the outputs of one GetMergeError call so that a table row can be compared field by
// field.
struct Found {
    int16_t result;
    int32_t kind, value;
    UID item;
    std::string text;
};

Found Error(int32_t index, int32_t filter, RunResultListsState& lists = Lists())
{
    // The fields start at zero, so the value -1 expected for an index past the end has to be
    // written by GetMergeError itself.
    Found f{};
    uint8_t tag[256] = {};
    UIDRef item;
    char* text = nullptr;
    f.result = GetMergeError(lists, &index, &filter, &f.kind, &f.value, tag, &item, &text);
    f.item = item.GetUID();
    // Take frees the allocated text, so each lookup through this helper cleans up after itself.
    f.text = Take(text);
    return f;
}

// The second "font a" differs just in case, so names are compared without regard to case. The
// repeat must add neither a font nor an error entry, or the error list would hold six.
TEST_F(RunResultsTest, AFontNamedTwiceIsListedOnce)
{
    FillLists();
    const RunResultListsState& lists = GetRunResultListsState();
    ASSERT_EQ(lists.missingFonts.size(), 2u);
    EXPECT_EQ(lists.missingFonts[0].name, PMString("Font A"));
    EXPECT_EQ(lists.missingFonts[1].name, PMString("Font B"));
    EXPECT_EQ(lists.errorList.size(), 5u) << "two fonts, two boxes, one picture";
    int32_t fonts = 0, boxes = 0, pictures = 0;
    int32_t codes[kReportedConditionCodes] = {};
    SetMergeResultCode(-6029);
    // The return value is the run's result code as set before, not a sign of whether the call
    // worked. A negative value here still comes with valid counts.
    EXPECT_EQ(GetJobStatusCounts(Lists(), &fonts, &boxes, &pictures, codes), -6029);
    EXPECT_EQ(fonts, 2);
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(pictures, 1);
}

TEST_F(RunResultsTest, TheErrorCursorWalksTheListOnceAndRestartsWhenAskedBack)
{
    FillLists();
    struct Case {
        const char* why;
        int32_t index, filter;
        int16_t result;
        int32_t kind, value;
        UID item;
        std::string text;
    };
    // Filter 0 walks the entries of every kind. With a kind as filter, the index counts matching
    // entries only: overset box 1 is box 11, which sits at index 4 of the whole list. Rows run in
    // order, so the return to index 0 after index 3 checks that an earlier entry can be read
    // again.
    const Case kCases[] = {
        {"first entry", 0, 0, 0, kErrorKindMissingFont, -1, kInvalidUID, "Font A"},
        {"second entry", 1, 0, 0, kErrorKindOversetBox, 5, 10, "(null)"},
        {"third entry", 2, 0, 0, kErrorKindMissingFont, -1, kInvalidUID, "Font B"},
        {"fourth entry", 3, 0, 0, kErrorKindMissingPicture, 7, 20, "harbour.png"},
        {"back to the first", 0, 0, 0, kErrorKindMissingFont, -1, kInvalidUID, "Font A"},
        {"past the end", 5, 0, kErrorIndexPastEnd, 0, -1, kInvalidUID, "(null)"},
        {"overset boxes only, first", 0, kErrorKindOversetBox, 0, kErrorKindOversetBox, 5, 10, "(null)"},
        {"overset boxes only, second", 1, kErrorKindOversetBox, 0, kErrorKindOversetBox, 6, 11, "(null)"},
        {"overset boxes only, past them", 2, kErrorKindOversetBox, kErrorIndexPastEnd, 0, -1, kInvalidUID, "(null)"},
        {"pictures only", 0, kErrorKindMissingPicture, 0, kErrorKindMissingPicture, 7, 20, "harbour.png"},
        {"fonts only, second", 1, kErrorKindMissingFont, 0, kErrorKindMissingFont, -1, kInvalidUID, "Font B"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const Found f = Error(c.index, c.filter);
        EXPECT_EQ(f.result, c.result);
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.value, c.value);
        EXPECT_EQ(f.item, c.item);
        EXPECT_EQ(f.text, c.text);
    }
    // A missing index or filter is answered with 1, apart from kErrorIndexPastEnd, which reports
    // an index that was given but lies too far. The outputs are null here, so these calls have
    // nowhere to write.
    int32_t index = 0;
    EXPECT_EQ(GetMergeError(Lists(), nullptr, &index, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(GetMergeError(Lists(), &index, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST_F(RunResultsTest, TheListsFunctionsWorkOnTheListsTheyAreHanded)
{
    // This separate object proves that the functions fill the lists passed in; the plug-in's own
    // lists must stay empty throughout.
    RunResultListsState run;
    FillLists(run);
    EXPECT_EQ(AddJobConditionCode(run, 4), 0);
    const RunResultListsState& plugIn = GetRunResultListsState();
    EXPECT_TRUE(plugIn.missingFonts.empty());
    EXPECT_TRUE(plugIn.errorList.empty());
    EXPECT_EQ(plugIn.conditionCodes[0], 0);
    const Found picture = Error(3, 0, run);
    EXPECT_EQ(picture.kind, kErrorKindMissingPicture);
    EXPECT_EQ(picture.text, "harbour.png");
    EXPECT_EQ(Error(0, 0).result, kErrorIndexPastEnd) << "the plug-in's lists hold no error";
    int32_t fonts = 0, boxes = 0, pictures = 0;
    int32_t codes[kReportedConditionCodes] = {};
    // The result code is set without naming any lists, yet GetJobStatusCounts returns it for the
    // local ones too. Only the counts and condition codes depend on the lists handed in.
    SetMergeResultCode(0);
    EXPECT_EQ(GetJobStatusCounts(run, &fonts, &boxes, &pictures, codes), 0);
    EXPECT_EQ(fonts, 2);
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(codes[0], 4);
}

TEST_F(RunResultsTest, ConditionCodesFillFortySlotsAndRepliesCarryTen)
{
    EXPECT_EQ(AddJobConditionCode(Lists(), 3), 0);
    EXPECT_EQ(AddJobConditionCode(Lists(), 3), 0) << "already present";
    // Code 3 and the eleven codes 100 to 110 take slots 0 to 11. The repeated 3 took no second
    // slot, so slot 9 holds 108 and slot 11 holds 110.
    for (int32_t code = 100; code < 111; ++code) EXPECT_EQ(AddJobConditionCode(Lists(), code), 0);
    int32_t codes[kReportedConditionCodes] = {};
    GetJobStatusCounts(Lists(), nullptr, nullptr, nullptr, codes);
    EXPECT_EQ(codes[0], 3);
    EXPECT_EQ(codes[1], 100);
    EXPECT_EQ(codes[9], 108);
    EXPECT_EQ(GetRunResultListsState().conditionCodes[11], 110) << "kept beyond the reported ten";

    // These 28 codes join the 12 already present and fill slot 39, the last one.
    for (int32_t code = 200; code < 228; ++code) AddJobConditionCode(Lists(), code);
    EXPECT_EQ(AddJobConditionCode(Lists(), 999), 1) << "all forty slots hold other codes";
    // A code that is already present still succeeds when the slots are full, because it needs no
    // new one.
    EXPECT_EQ(AddJobConditionCode(Lists(), 227), 0);
    const int32_t code = 1;
    EXPECT_EQ(SendJobConditionCode(Lists(), &code), 1);
    // A null code is accepted with result 0 even though no slot is free.
    EXPECT_EQ(SendJobConditionCode(Lists(), nullptr), 0);

    ClearReportedConditionCodes(Lists());
    EXPECT_EQ(SendJobConditionCode(Lists(), &code), 0) << "session set-up frees the first ten";
    // With the first ten slots free again, the new code goes into the lowest free one, slot 0.
    EXPECT_EQ(GetRunResultListsState().conditionCodes[0], 1);
}

TEST_F(RunResultsTest, StatisticsCountTheRunAndRefreshFirstWhenAsked)
{
    FillLists();
    MergeRunState& run = GetMergeRunState();
    run.mergeSessionState = 2;
    run.progressPercent = 40;
    run.pageSetsOmitted = 1;
    run.pageSetsPrinted = 6;
    run.pagesOmittedByRule = 3;
    CountSkippedLink(GetMergeRunContext());
    CountEmptyLinkData(GetMergeRunContext());
    CountEmptyLinkData(GetMergeRunContext());
    AddJobConditionCode(Lists(), kConditionPageSetSkipped);
    // The refresh step is a lambda without captures, so the counter it raises needs static
    // storage. It is reset separately because a static's initial value is set just once, even if
    // the test is repeated in the same process.
    static int refreshes = 0;
    refreshes = 0;
    run.refreshStep = [] {
        ++refreshes;
        GetMergeRunState().progressPercent = 50;  // the job moved on
    };

    int32_t state = 0, percent = 0, fonts = 0, boxes = 0, pictures = 0, omitted = 0, printed = 0, byRule = 0;
    // Starting the failed count at -1 shows that the expected 0 was really written.
    int32_t skipped = 0, empty = 0, failed = -1;
    int32_t codes[kReportedConditionCodes] = {};
    // The addresses are matched by position, with the codes array between the rule count and the
    // skipped links. The same outs serve each later call, which overwrites these variables.
    RunStatisticsOuts outs{&state, &percent, &fonts, &boxes, &pictures, &omitted, &printed, &byRule, codes,
                           &skipped, &empty, &failed};
    // The cancel flag travels with the statistics request: the call both records the cancel in the
    // run state and returns the figures.
    const uint8_t cancel = 1;
    SetMergeResultCode(-1006);
    EXPECT_EQ(GetMergeStatistics(CurrentRunContext(), &cancel, nullptr, outs), -1006);
    // No refresh flag was given and none had been set before, so the figures are read as they
    // stand.
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(run.cancelRequest, 1);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(percent, 40);
    EXPECT_EQ(fonts, 2);
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(omitted, 1);
    EXPECT_EQ(printed, 6);
    EXPECT_EQ(byRule, 3);
    EXPECT_EQ(codes[0], kConditionPageSetSkipped);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(empty, 2);
    EXPECT_EQ(failed, 0);

    const uint8_t refresh = 1;
    // The refresh step runs before the outputs are filled, so the 50 it sets is what the caller
    // sees, not the earlier 40.
    GetMergeStatistics(CurrentRunContext(), nullptr, &refresh, outs);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(percent, 50) << "read after the refresh";
    GetMergeStatistics(CurrentRunContext(), nullptr, nullptr, outs);
    EXPECT_EQ(refreshes, 2) << "the refresh flag is remembered";

    // The pricing statistics give the text-frame messages in place of the overset boxes.
    AddTextFrameCheckMessage(Lists(), P("Price box").data());
    run.pricingSessionState = 1;
    // An explicit 0 is needed to switch off the remembered refresh; a null pointer would keep it
    // on and raise the counter to 3.
    const uint8_t noRefresh = 0;
    GetPricingMergeStatistics(CurrentRunContext(), &noRefresh, outs);
    EXPECT_EQ(refreshes, 2);
    // The state now comes from pricingSessionState, as mergeSessionState is still 2. The box count
    // likewise drops from 2 to 1, for the single text-frame message.
    EXPECT_EQ(state, 1);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(GetRunResultListsState().textFrameMessages[0].secondText, PMString("Price box"));
}

TEST_F(RunResultsTest, OutputFilesComeBackInTheOrderTheyWereRegistered)
{
    EXPECT_EQ(RegisterOutputFile(Lists(), P("job.pdf").data(), nullptr, P("PDF").data(), "/tmp/Straße/job.pdf", nullptr,
                                 P("6").data()), 0);
    EXPECT_EQ(RegisterOutputFile(Lists(), P("second.pdf").data(), nullptr, nullptr, nullptr, nullptr, nullptr), 0);

    uint8_t t1[256] = {}, t2[256] = {}, t3[256] = {}, t6[256] = {};
    char* t4 = nullptr;
    char* t5 = nullptr;
    int32_t index = 0;
    // The short strings are copied into the caller's buffers, while t4 and t5 receive allocated
    // text that the caller must free. Take does that, so each may be taken once per successful
    // call.
    ASSERT_EQ(GetDriverOutputEntry(Lists(), &index, t1, t2, t3, &t4, &t5, t6), 0);
    EXPECT_EQ(S(t1), "job.pdf");
    EXPECT_EQ(S(t2), "");
    EXPECT_EQ(S(t3), "PDF");
    EXPECT_EQ(Take(t4), "/tmp/Straße/job.pdf");
    // A text registered as null comes back as an allocated empty string, not as a null pointer.
    EXPECT_EQ(Take(t5), "");
    EXPECT_EQ(S(t6), "6");
    index = 1;
    // Null outputs are skipped, so a caller can ask for the name alone.
    ASSERT_EQ(GetDriverOutputEntry(Lists(), &index, t1, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(S(t1), "second.pdf");
    // Two files are registered, so index 2 is the first one past the end. A negative index gets
    // the same answer, while a missing index gives 1.
    index = 2;
    EXPECT_EQ(GetDriverOutputEntry(Lists(), &index, t1, t2, t3, &t4, &t5, t6), kOutputEntryPastEnd);
    index = -1;
    EXPECT_EQ(GetDriverOutputEntry(Lists(), &index, t1, t2, t3, &t4, &t5, t6), kOutputEntryPastEnd);
    EXPECT_EQ(GetDriverOutputEntry(Lists(), nullptr, t1, t2, t3, &t4, &t5, t6), 1);
    ClearOutputFiles(Lists());
    index = 0;
    EXPECT_EQ(GetDriverOutputEntry(Lists(), &index, t1, t2, t3, &t4, &t5, t6), kOutputEntryPastEnd);
}

TEST_F(RunResultsTest, ResourceProblemsAndOversetCountsAreReadByIndex)
{
    const PMString second("modified");
    AddLinkedFileProblem(Lists(), P("harbour.png").data(), &second, 2, 9);
    AddPlacedFontProblem(Lists(), P("Gill Sans").data(), nullptr, 0, 1);
    EXPECT_EQ(GetLinkedFileProblemCount(Lists()), 1);
    EXPECT_EQ(GetPlacedFontProblemCount(Lists()), 1);
    EXPECT_EQ(GetTextFrameMessageCount(Lists()), 0);
    uint8_t name[256] = {}, text[256] = {};
    int32_t kind = 0, count = 0;
    // Here 1 means that an entry was found and 0 that there is none, the reverse of
    // GetDriverOutputEntry, where 0 is success.
    EXPECT_EQ(GetResourceListEntry(Lists(), 0, name, text, &kind, &count), 1);
    EXPECT_EQ(S(name), "harbour.png");
    EXPECT_EQ(S(text), "modified");
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(count, 9);
    // One linked file and one placed font are listed, yet index 1 finds nothing, so this lookup
    // does not run on into the font problems.
    EXPECT_EQ(GetResourceListEntry(Lists(), 1, name, text, &kind, &count), 0);
    EXPECT_EQ(GetResourceListEntry(Lists(), -1, nullptr, nullptr, nullptr, nullptr), 0);

    GetRunResultListsState().oversetFrames = 4;
    GetRunResultListsState().variableOversetFrames = 3;
    int32_t first = 0, variable = 0;
    // Either output may be null, so the two counts can be read separately or together.
    GetOversetCounts(Lists(), &first, nullptr);
    GetOversetCounts(Lists(), nullptr, &variable);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(variable, 3);
    ResetOversetCounters(Lists());
    GetOversetCounts(Lists(), &first, &variable);
    EXPECT_EQ(first + variable, 0);

    ClearLinkedFileProblemList(Lists());
    ClearPlacedFontProblemList(Lists());
    EXPECT_EQ(GetLinkedFileProblemCount(Lists()) + GetPlacedFontProblemCount(Lists()), 0);
}

TEST_F(RunResultsTest, SessionDocumentPathsAreGivenInSlashForm)
{
    PMString path("stale");
    EXPECT_EQ(GetSessionDocumentPath(CurrentRunContext(), &path), kNoSessionDocument) << "neither a session document nor a saved build";
    UIDRef document(nullptr, 5);
    // Having no saved build is not an error for this request: it returns 0 and hands back an empty
    // path and an invalid document, replacing what the caller passed in. GetSessionDocumentPath
    // reports kNoSessionDocument in the same situation.
    EXPECT_EQ(GetLastSavedDocument(CurrentRunContext(), &path, &document), 0);
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_FALSE(document.IsValid());

    struct Case {
        const char* saved;
        int16_t result;
        const char* path;
    };
    // A drive path gains the "/Volumes/" prefix, while a path that already starts with a slash is
    // returned unchanged.
    const Case kCases[] = {
        {"C:/Jobs/a.indd", 0, "/Volumes/C:/Jobs/a.indd"},
        {"/home/jobs/a.indd", 0, "/home/jobs/a.indd"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.saved);
        GetMergeRunState().savedDocumentPath = c.saved;
        EXPECT_EQ(GetSessionDocumentPath(CurrentRunContext(), &path), c.result);
        EXPECT_EQ(path.GetUTF8String(), c.path);
    }
    GetMergeRunState().savedDocumentPath = "C:/Jobs/a.indd";
    // The saved path comes back here without the prefix that GetSessionDocumentPath adds, so the
    // two results are not interchangeable. The document output may be null.
    EXPECT_EQ(GetLastSavedDocument(CurrentRunContext(), &path, nullptr), 0);
    EXPECT_EQ(path.GetUTF8String(), "C:/Jobs/a.indd") << "the platform form";
}

}  // namespace

namespace {

// The names of the missing-font list in order.
std::vector<std::string> MissingFontNames()
{
    std::vector<std::string> names;
    for (const ResultNameEntry& entry : GetRunResultListsState().missingFonts) names.push_back(entry.name.GetUTF8String());
    return names;
}

}  // namespace

TEST_F(RunResultsTest, TheDocumentsFontsEnterTheMissingFontListOnce)
{
    ScratchFolder scratch{"docfonts"};
    DocumentBuilder b;
    // "one two three": DejaVu Sans, "two" in its bold face (the same family), "three" in a family this machine
    // lacks; a placed PDF page that uses DejaVu Serif, DejaVu Sans again and a font nobody has.
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 180}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("one two three"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, 13, {{kTextAttrFontFamily, PMString("DejaVu Sans")}}), kSuccess);
    // Offsets count from 0: "two" starts at 4 and has 3 characters, "three" starts at 8 and has 5,
    // and the whole text has 13.
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 4, 3, {{kTextAttrFontStyle, PMString("Bold")}}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 8, 5, {{kTextAttrFontFamily, PMString("Nowhere Grotesk")}}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    PlaceTestFiles::PDFPage page;
    // In a PDF name, #20 stands for a space, so these must be decoded before they can match names
    // such as "DejaVu Sans" from the text.
    page.fonts = {"DejaVu#20Serif", "DejaVu#20Sans", "No#20Such#20Font#20Here"};
    const std::string pdf = scratch.Path() + "/fonts.pdf";
    PlaceTestFiles::WritePDF(pdf, {page});
    PlaceFileArguments place;
    place.database = b.DB();
    place.file = pdf;
    place.frame = b.Frame(b.Page(0), {300, 300, 400, 400}).GetUID();
    ASSERT_EQ(PlaceFileIntoFrame(place), kPlaceResultDone);

    // A name already listed (in other case) stays the one entry.
    AddMissingFont(Lists(), P("DEJAVU SERIF").data(), nullptr, 0, 1);
    EXPECT_EQ(AddDocumentFontsToList(Lists(), b.Document()), 1);
    // The name listed beforehand stays first in its own spelling, then come the story's fonts,
    // then what the placed page adds. DejaVu Sans appears once although the regular text, the bold
    // word and the PDF all use it.
    const std::vector<std::string> want = {"DEJAVU SERIF", "DejaVu Sans", "Nowhere Grotesk", "No Such Font Here"};
    EXPECT_EQ(MissingFontNames(), want);
    const RunResultListsState& lists = GetRunResultListsState();
    // The entry added by hand and those taken from the document must look alike: no second text,
    // kind 0 and count 1, even for a font met several times.
    for (const ResultNameEntry& entry : lists.missingFonts) {
        EXPECT_TRUE(entry.secondText.IsEmpty());
        EXPECT_EQ(entry.kind, 0);
        EXPECT_EQ(entry.count, 1);
    }
    EXPECT_EQ(lists.errorList.size(), want.size()) << "one error entry per added name";

    // A second call adds nothing; a reference that names no document adds nothing either.
    EXPECT_EQ(AddDocumentFontsToList(Lists(), b.Document()), 1);
    EXPECT_EQ(AddDocumentFontsToList(Lists(), UIDRef()), 1);
    EXPECT_EQ(MissingFontNames(), want);
}

}  // namespace RunResultsTestFile
