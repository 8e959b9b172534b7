// The slots of the drivers' pointer-slot requests as the header encodes and decodes them, row by row against the
// driver's slot tables: a member moved to another slot in the header fails its row here, whichever side moved it.
#include "common/bus/OutputDriverRequests.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "host/testing/SlotContract.h"

namespace OutputDriverRequestsTestFile {

// One row per member: the slot the driver expects beside what the header did with that member.
struct Case {
    const char* member;
    uint32_t slot;  // the driver's slot table
    // Filled by SeeSlot while the table is being built, so encoding and decoding have already run
    // when CheckCases looks at the row.
    SlotSeen seen;
};

// The checks cover different mistakes. If encoder and decoder both moved a member to the same
// wrong slot, the round trip would still work and only the slot number would fail. If the decoder
// alone moved, decodedIntoTheMember fails. The count catches an encoder that writes a member to
// more than one slot.
void CheckCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        // Names the member in a failure message, which would otherwise show only two slot numbers.
        SCOPED_TRACE(c.member);
        EXPECT_EQ(c.seen.encodedSlot, c.slot);
        EXPECT_TRUE(c.seen.decodedIntoTheMember);
        EXPECT_EQ(c.seen.slotsWritten, 1) << "one member, one slot";
    }
}

// A new member of ScriptedPDFParams needs a row here with its slot; nothing in this test notices a
// member that has no row.
TEST(OutputDriverRequestsTest, ScriptedPDFSlots)
{
    using P = ScriptedPDFParams;
    // The parameter is auto because the members may have different types, and each pointer to
    // member has a type of its own. The encoder and decoder are fixed here, so a row can't be
    // checked with those of another request.
    const auto see = [](auto member) { return SeeSlot(member, &EncodeScriptedPDFParams, &DecodeScriptedPDFParams); };
    // Slots from the driver's table of the scripted PDF settings.
    CheckCases({{"jobName", 0, see(&P::jobName)},
                {"jobSplit", 1, see(&P::jobSplit)},
                {"recordRanges", 2, see(&P::recordRanges)},
                {"pdfVTOutput", 3, see(&P::pdfVTOutput)},
                {"zundraMode", 4, see(&P::zundraMode)},
                {"exportPresetName", 5, see(&P::exportPresetName)},
                {"createZipFile", 6, see(&P::createZipFile)},
                {"printerName", 7, see(&P::printerName)},
                {"outputFolder", 8, see(&P::outputFolder)},
                {"pdfDocumentParts", 9, see(&P::pdfDocumentParts)},
                {"pdfOutputOption", 10, see(&P::pdfOutputOption)},
                {"preflightBeforeRun", 11, see(&P::preflightBeforeRun)},
                {"impositionTemplatePath", 12, see(&P::impositionTemplatePath)}});
}

// The two PostScript requests are laid out alike in slots 0 to 6, except that slot 3 holds
// fatPSOption1 in one and optPSOption1 in the other. Names shared with the PDF request don't share
// its slots: exportPresetName is 4 here and 5 there, outputFolder 6 here and 8 there.
TEST(OutputDriverRequestsTest, ScriptedPostScriptSlots)
{
    using P = ScriptedPSParams;
    const auto see = [](auto member) { return SeeSlot(member, &EncodeScriptedPSParams, &DecodeScriptedPSParams); };
    CheckCases({{"jobName", 0, see(&P::jobName)},
                {"jobSplit", 1, see(&P::jobSplit)},
                {"recordRanges", 2, see(&P::recordRanges)},
                {"fatPSOption1", 3, see(&P::fatPSOption1)},
                {"exportPresetName", 4, see(&P::exportPresetName)},
                {"unreadText", 5, see(&P::unreadText)},
                {"outputFolder", 6, see(&P::outputFolder)}});

    using O = ScriptedOptPSParams;
    // A second helper is needed because the first is tied to the encoder and decoder of
    // ScriptedPSParams.
    const auto seeOpt = [](auto member) {
        return SeeSlot(member, &EncodeScriptedOptPSParams, &DecodeScriptedOptPSParams);
    };
    // Slots 7 to 9 exist only in this request and follow the seven it has in common with the other
    // layout, so those keep their numbers.
    CheckCases({{"jobName", 0, seeOpt(&O::jobName)},
                {"jobSplit", 1, seeOpt(&O::jobSplit)},
                {"recordRanges", 2, seeOpt(&O::recordRanges)},
                {"optPSOption1", 3, seeOpt(&O::optPSOption1)},
                {"exportPresetName", 4, seeOpt(&O::exportPresetName)},
                {"unreadText", 5, seeOpt(&O::unreadText)},
                {"outputFolder", 6, seeOpt(&O::outputFolder)},
                {"insertCachingProcSet", 7, seeOpt(&O::insertCachingProcSet)},
                {"optPSResolutionPreset", 8, seeOpt(&O::optPSResolutionPreset)},
                {"optPSChoice", 9, seeOpt(&O::optPSChoice)}});
}

// Slots 0 to 2 agree with the PDF request and the rest do not: createZipFile is 8 here and 6
// there, printerName 9 and 7, zundraMode 20 and 4. A slot number therefore can't be carried from
// one request to the other by name.
TEST(OutputDriverRequestsTest, ScriptedPPMLSlots)
{
    using P = ScriptedPPMLParams;
    const auto see = [](auto member) { return SeeSlot(member, &EncodeScriptedPPMLParams, &DecodeScriptedPPMLParams); };
    CheckCases({{"jobName", 0, see(&P::jobName)},
                {"jobSplit", 1, see(&P::jobSplit)},
                {"recordRanges", 2, see(&P::recordRanges)},
                {"customPaperWidth", 3, see(&P::customPaperWidth)},
                {"customPaperHeight", 4, see(&P::customPaperHeight)},
                {"bleed", 5, see(&P::bleed)},
                {"createBooklets", 6, see(&P::createBooklets)},
                {"downloadFonts", 7, see(&P::downloadFonts)},
                {"createZipFile", 8, see(&P::createZipFile)},
                {"printerName", 9, see(&P::printerName)},
                {"outputFolder", 10, see(&P::outputFolder)},
                {"reusableObjectsFolder", 11, see(&P::reusableObjectsFolder)},
                {"saveBackupCopy", 12, see(&P::saveBackupCopy)},
                {"includePassThruImages", 13, see(&P::includePassThruImages)},
                {"ppmlElementsFormat", 14, see(&P::ppmlElementsFormat)},
                {"ppmlElementsOPI", 15, see(&P::ppmlElementsOPI)},
                {"ppmlChoiceA", 16, see(&P::ppmlChoiceA)},
                {"ppmlChoiceB", 17, see(&P::ppmlChoiceB)},
                {"resolutionPreset", 18, see(&P::resolutionPreset)},
                {"printOptimization", 19, see(&P::printOptimization)},
                {"zundraMode", 20, see(&P::zundraMode)}});
}

// Each request gets its own helper, since its members are encoded and decoded by its own pair of
// functions.
TEST(OutputDriverRequestsTest, StampAndStatusQuerySlots)
{
    using S = PDFStampRequest;
    const auto see = [](auto member) { return SeeSlot(member, &EncodePDFStampRequest, &DecodePDFStampRequest); };
    CheckCases({{"sourcePath", 0, see(&S::sourcePath)},
                {"json", 1, see(&S::json)},
                {"destinationPath", 2, see(&S::destinationPath)}});

    using Q = OutputRunStatusQuery;
    const auto seeQuery = [](auto member) {
        return SeeSlot(member, &EncodeOutputRunStatusQuery, &DecodeOutputRunStatusQuery);
    };
    // The eight members fill slots 0 to 7 without a gap, so inserting one in the middle would
    // shift every row after it.
    CheckCases({{"active", 0, seeQuery(&Q::active)},
                {"cleared", 1, seeQuery(&Q::cleared)},
                {"percent", 2, seeQuery(&Q::percent)},
                {"skipped", 3, seeQuery(&Q::skipped)},
                {"output", 4, seeQuery(&Q::output)},
                {"omitted", 5, seeQuery(&Q::omitted)},
                {"cancel", 6, seeQuery(&Q::cancel)},
                {"reset", 7, seeQuery(&Q::reset)}});
}

// A null area must be accepted without being read, and gives null pointers. The first and the last
// slot of each request are checked, so a decoder that handled only the start of the area would be
// caught.
TEST(OutputDriverRequestsTest, ANullAreaDecodesAsNullSlots)
{
    const ScriptedPDFParams pdf = DecodeScriptedPDFParams(nullptr);
    EXPECT_EQ(pdf.jobName, nullptr);
    EXPECT_EQ(pdf.impositionTemplatePath, nullptr);
    const OutputRunStatusQuery query = DecodeOutputRunStatusQuery(nullptr);
    EXPECT_EQ(query.active, nullptr);
    EXPECT_EQ(query.reset, nullptr);
}

// The same number can be valid for one request and refused for another, so each row carries the
// request kind: -1 gives one file per page set for PDF and nothing for the others.
TEST(OutputDriverRequestsTest, JobSplitValuesAndModes)
{
    // Values from the driver's table of slot 1; the PostScript and PPML requests know 0 and n only.
    struct SplitCase {
        int32_t value;
        bool pdf;
        // Empty means that the value is refused and no split comes back at all.
        std::optional<JobSplitMode> mode;
        // Empty here doesn't mean refused: the value 0 is accepted as one job and has no page set
        // count. For -1 the count is 1000, for -3 it is 1, and for 25 it is the value itself.
        std::optional<int32_t> pageSetsPerJob;
    };
    const SplitCase cases[] = {
        {0, true, JobSplitMode::kAllInOneJob, std::nullopt},
        {0, false, JobSplitMode::kAllInOneJob, std::nullopt},
        {25, false, JobSplitMode::kPageSetsPerJob, 25},
        {-1, true, JobSplitMode::kFilePerPageSet, 1000},
        {-3, true, JobSplitMode::kOnePageSetPerJob, 1},
        {-1, false, std::nullopt, std::nullopt},
        {-3, false, std::nullopt, std::nullopt},
        {-2, true, std::nullopt, std::nullopt},
        {INT32_MIN, true, std::nullopt, std::nullopt},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << (c.pdf ? " PDF" : " other"));
        const std::optional<ScriptedJobSplit> split = ScriptedJobSplitOf(c.value, c.pdf);
        // Both sides have to agree on whether the value is accepted before either optional is
        // dereferenced below.
        ASSERT_EQ(split.has_value(), c.mode.has_value());
        // Reached with an empty split only when the row expects a refusal, so there is nothing
        // further to compare.
        if (!split) continue;
        EXPECT_EQ(split->mode, *c.mode);
        EXPECT_EQ(split->pageSetsPerJob, c.pageSetsPerJob);
    }
    // The stored modes are 1 to 7 (the preferences' jobSplitMode).
    EXPECT_FALSE(JobSplitModeOf(0).has_value());
    // A value inside the range maps to its mode, while 0 and 8, the neighbours just outside 1 to
    // 7, give nothing.
    EXPECT_EQ(JobSplitModeOf(6), JobSplitMode::kTrayBreaks);
    EXPECT_FALSE(JobSplitModeOf(8).has_value());
    // The stored number is compared with one mode: 3 is kRecordRanges, so asking whether it is
    // kPageSetsPerJob has to be false.
    EXPECT_TRUE(IsJobSplitMode(3, JobSplitMode::kRecordRanges));
    EXPECT_FALSE(IsJobSplitMode(3, JobSplitMode::kPageSetsPerJob));
    // Slot 2: only the length of the text is read.
    EXPECT_NE(RecordRangesText(true)[0], 0);
    // A first character of 0 ends the text at once, giving length 0 for false. For true, any other
    // first character makes the length nonzero, and which one it is doesn't matter.
    EXPECT_EQ(RecordRangesText(false)[0], 0);
}

}  // namespace OutputDriverRequestsTestFile
