// The preflight requests over the real request entry: a script reads the rows of the preflight report (1241),
// the output driver aligns the prepared copies (617, its outs single bytes as the driver passes them), asks for
// clones of a document without stored results (616) and has the stored results checked (618).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "main/document/AssetLists.h"
#include "main/document/DocumentMarks.h"
#include "main/document/PreflightCloneList.h"
#include "main/foundation/RequestMode.h"
#include "main/jobs/PreflightRuns.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace PreflightRequestsTestFile {

namespace {

class PreflightRequestsTest : public MergeRunFixture {
protected:
    void TearDown() override
    {
        (void)EndAssetCollection(0);
        ClearAssetFileList();
        GetPreflightListsState().Reset();
        MergeRunFixture::TearDown();
    }
};

TEST_F(PreflightRequestsTest, AScriptReadsTheRowsOfThePreflightReport)
{
    int16_t outOfMemory = 0;
    ASSERT_EQ(StartAssetCollection(outOfMemory, 0), 0);
    ExtractionRecord link{};
    std::memcpy(link.name, "\x05Photo", 6);
    link.type = VariableLinkType::kPicture;
    const std::string found = "a.png", missing = "b.png";
    int32_t index = -1;
    AddAssetFile(found, "/pictures/a.png", 1, 0, 0, nullptr, &index, nullptr);
    ASSERT_EQ(AddCollectedAsset(&link, 1, found.data(), 5, 1, index, nullptr, 0), 0);
    AddAssetFile(missing, "", 1, 0, 0, nullptr, &index, nullptr);
    ASSERT_EQ(AddCollectedAsset(&link, 1, missing.data(), 5, 1, index, nullptr, 0), 0);

    struct Row {
        int32_t row;
        int32_t result;
        std::string reference, linkName, kind, status, path;
    };
    const Row kRows[] = {
        {0, 0, "a.png", "Photo", "Picture", "OK", "/pictures/a.png"},
        {1, 0, "b.png", "Photo", "Picture", "Missing", ""},
        {2, 1, "", "", "", "", ""},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.row);
        PMString texts[5] = {PMString("stale"), PMString("stale"), PMString("stale"), PMString("stale"), PMString("stale")};
        int32_t code = 99;
        PMString transfer("stale");
        MergeModuleTestRequest request(GetPreflightAssetRequest{.row = &r.row,
                                                                .reference = &texts[0],
                                                                .linkName = &texts[1],
                                                                .linkKindText = &texts[2],
                                                                .statusText = &texts[3],
                                                                .path = &texts[4],
                                                                .transferCode = &code,
                                                                .transferText = &transfer});
        request.Send();
        EXPECT_EQ(request.block.status, 0);
        EXPECT_EQ(request.Result(), r.result);
        EXPECT_EQ(texts[0].GetUTF8String(), r.reference);
        EXPECT_EQ(texts[1].GetUTF8String(), r.linkName);
        EXPECT_EQ(texts[2].GetUTF8String(), r.kind);
        EXPECT_EQ(texts[3].GetUTF8String(), r.status);
        EXPECT_EQ(texts[4].GetUTF8String(), r.path);
        EXPECT_EQ(code, -1);
    }
    MergeModuleTestRequest noRow(LumenfieldSelector::kGetPreflightAsset);
    noRow.Send();
    EXPECT_EQ(noRow.Result(), 1);
}

TEST_F(PreflightRequestsTest, TheDriversPreflightRequests)
{
    DocumentBuilder b;
    const UIDRef document = b.Document();

    // 617: the document-and-master-pages mode writes both int16 flags, another mode leaves what the sender preset.
    // The modes are written as the numbers a driver sends (its stored optimizer setting), so that the named
    // values the receiver compares with are checked against the wire too.
    int16_t noPageRules = 7, rulePages = 7;
    constexpr int32_t kMasterPages = 3;
    for (const int32_t mode : {2, kMasterPages}) {
        MergeModuleTestRequest align(AlignClonedAssetsToFramesRequest{
            .document = &document, .noPageRules = &noPageRules, .mode = &mode, .rulePages = &rulePages});
        align.Send();
        EXPECT_EQ(align.Result(), 0);
        EXPECT_EQ(noPageRules, mode == kMasterPages ? 1 : 7) << mode;
        EXPECT_EQ(rulePages, mode == kMasterPages ? 0 : 7) << mode;
    }

    // 616 on a document without stored results: nothing to clone, the run is not cancelled.
    uint8_t cancel = 0;
    MergeModuleTestRequest clone(ClonePreflightInfoRequest{.document = &document, .cancel = &cancel});
    clone.Send();
    EXPECT_EQ(clone.Result(), 0);
    EXPECT_EQ(cancel, 0);

    // 618 without stored results: the check fails to read them and, a driver's request keeping quiet, the run
    // goes on without them.
    GetRequestModeState().requestInProgress = true;
    int32_t first = 1, last = 2, perSet = 1, method = 1;
    uint8_t runCancel = 0, preflightDone = 0;
    MergeModuleTestRequest check(CheckPreflightBeforeOutputRequest{.document = &document,
                                                                   .firstRecord = &first,
                                                                   .lastRecord = &last,
                                                                   .recordsPerPageSet = &perSet,
                                                                   .mergeMode = &method,
                                                                   .problem = &runCancel,
                                                                   .continueAnyway = &preflightDone});
    check.Send();
    GetRequestModeState().requestInProgress = false;
    EXPECT_EQ(check.Result(), kPreflightCheckReadError);
    EXPECT_EQ(runCancel, 0);
    EXPECT_EQ(preflightDone, 1) << "the run goes on without the results";
    EXPECT_EQ(GetPreflightRunState().driverAskedForCheck, 0) << "the driver's switch is the request's only";
}

}  // namespace

}  // namespace PreflightRequestsTestFile
