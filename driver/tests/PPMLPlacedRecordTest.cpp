// A frame's placed-picture record (request 575) and the host describe the frame's content alike: the record's
// transform values, kept in the main merge plug-in's order and measure (rotation, skew, scales), become the
// object table's (scales, rotation, skew), so that loose matching pairs a frame that has a record with an object
// made from a frame without one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <numbers>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ModuleRequest.h"
#include "driver/PPMLHostPageSource.h"
#include "driver/tests/PPMLJobSample.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/doc/IDataBase.h"
#include "host/doc/TransformUtils.h"
#include "host/output/place/PlaceUtils.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/PlaceTestFiles.h"
#include "common/bus/ModuleRoutes.h"

namespace PPMLPlacedRecordTestFile {

namespace fs = std::filesystem;

namespace {

// What the main merge plug-in's record of a frame holds, as request 575 answers it.
struct Record {
    std::string path;
    int32_t contentClass = 0;
    PMRect contentBounds;
    double values[4] = {};  // rotation, skew, horizontal scale, vertical scale
    int16_t placement = 1;
};

// The main merge plug-in as the page output asks it: no pass-thru images, and the records it was given.
class MergeRecords {
public:
    MergeRecords()
    {
        fMerge.OnSelector(LumenfieldSelector::kQueryPassThruImage, [](ModuleRequestBlock& block) {
            const auto asked = DecodeLumenfieldArguments<QueryPassThruImageRequest>(block.argumentArea);
            if (asked.passThru) *asked.passThru = 0;
            SetAreaInt16(block.replyArea, 0, 0);
            block.status = 0;
        });
        fMerge.OnSelector(LumenfieldSelector::kGetPlacedFrameContent, [this](ModuleRequestBlock& block) {
            block.status = 0;
            const auto r = DecodeLumenfieldArguments<GetPlacedFrameContentRequest>(block.argumentArea);
            const auto found = r.frame ? fRecords.find(r.frame->GetUID()) : fRecords.end();
            if (found == fRecords.end()) {
                SetAreaInt16(block.replyArea, 0, -1);
                return;
            }
            const Record& record = found->second;
            if (r.picturePath) {
                *r.picturePath = static_cast<char*>(std::malloc(record.path.size() + 1));
                std::memcpy(*r.picturePath, record.path.c_str(), record.path.size() + 1);
            }
            if (r.contentClass) *r.contentClass = record.contentClass;
            if (r.bounds) *r.bounds = record.contentBounds;
            for (uint32_t i = 0; i < 4; ++i) {
                if (r.transform[i]) *r.transform[i] = record.values[i];
            }
            if (r.placementFlag) *r.placementFlag = record.placement;
            SetAreaInt16(block.replyArea, 0, 0);
        });
    }
    void Give(const UIDRef& frame, const Record& record) { fRecords[frame.GetUID()] = record; }

private:
    BusDouble fMerge{kMergeModuleInterface};
    std::map<uint32_t, Record> fRecords;
};

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

class PPMLPlacedRecordTest : public QuorrelFixture {
protected:
    void SetUp() override
    {
        QuorrelFixture::SetUp();
        fPicture = (TempFolder() / "portrait.png").string();
        PlaceTestFiles::WritePNG(fPicture, 40, 40);
    }

    // A frame on the first page holding the picture, its content placed with the matrix (inside the frame).
    UIDRef PictureFrame(DocumentBuilder& builder, const PMRect& bounds, const PMMatrix& content)
    {
        EXPECT_EQ(PlaceUtils::ImportIntoPlaceGun(builder.DB(), fPicture, 0, 0, nullptr), kSuccess);
        const UIDRef frame = builder.Frame(builder.Page(0), bounds);
        UIDRef placed;
        EXPECT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(frame, &placed), kSuccess);
        PlaceUtils::ClearPlaceGun(builder.DB());
        EXPECT_EQ(PlaceUtils::SetContentMatrix(placed, content), kSuccess);
        return frame;
    }

    // The record the main merge plug-in keeps of the frame: the content's class and bounds (top and left
    // against the frame's), and the given transform values.
    Record RecordOf(const UIDRef& frame, const double (&values)[4]) const
    {
        Record record;
        record.path = fPicture;
        const UIDRef content = PlaceUtils::GetPlacedContent(frame);
        record.contentClass = static_cast<int32_t>(frame.GetDataBase()->GetClass(content.GetUID()).Get());
        const PMRect frameBounds = TransformUtils::GetSpreadBounds(frame);
        record.contentBounds = TransformUtils::GetSpreadBounds(content);
        record.contentBounds.left -= frameBounds.left;
        record.contentBounds.top -= frameBounds.top;
        for (int i = 0; i < 4; ++i) record.values[i] = values[i];
        return record;
    }

    PPMLHostPageSettings Settings()
    {
        PPMLHostPageSettings settings;
        settings.newObjectPath = [this](PPMLObjectKind kind, const char* extension) {
            return (TempFolder() / ("Job_" + std::string(kind == PPMLObjectKind::kItemRun ? "O" : "P") +
                                    std::to_string(++fCounter) + "." + (extension ? extension : "eps")))
                .string();
        };
        return settings;
    }

    std::string fPicture;
    int fCounter = 0;
};

// Contents turned, skewed and scaled inside their frames: the record's values, in the main merge plug-in's order
// and measure, describe each content as the host's geometry does.
TEST_F(PPMLPlacedRecordTest, ARecordDescribesItsContentAsTheHostDoes)
{
    struct Row {
        const char* what;
        PMMatrix content;
        double record[4];  // rotation, skew, horizontal scale, vertical scale
    };
    const double turn = Radians(30);
    const Row rows[] = {
        {"scaled", {0.5, 0, 0, 0.75, 4, 6}, {0, 0, 0.5, 0.75}},
        {"turned by 30 degrees and halved",
         {0.5 * std::cos(turn), -0.5 * std::sin(turn), 0.5 * std::sin(turn), 0.5 * std::cos(turn), 10, 20},
         {30, 0, 0.5, 0.5}},
        {"turned back by 45 degrees",
         {std::cos(Radians(-45)), -std::sin(Radians(-45)), std::sin(Radians(-45)), std::cos(Radians(-45)), 20, 0},
         {-45, 0, 1, 1}},
        {"skewed by 20 degrees", {1, 0, std::tan(Radians(20)), 1, 0, 0}, {0, 20, 1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DocumentBuilder builder;
        MergeRecords merge;
        const UIDRef frame = PictureFrame(builder, {100, 100, 200, 200}, row.content);
        merge.Give(frame, RecordOf(frame, row.record));
        PPMLHostPageSource source(builder.Document(), Settings());
        int32_t count = 0;
        ASSERT_TRUE(source.CollectPageItems(0, count));
        ASSERT_EQ(count, 1);
        const PPMLItemFacts& facts = source.Facts(0);
        ASSERT_TRUE(facts.placedRecord);
        ASSERT_TRUE(facts.hostContent);
        EXPECT_EQ(facts.placedContent.classID, facts.content.classID);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(facts.placedContent.transform[i], facts.content.transform[i], 1e-9) << "value " << i;
        EXPECT_NEAR(facts.placedContent.bounds.left, facts.content.bounds.left, 1e-9);
        EXPECT_NEAR(facts.placedContent.bounds.top, facts.content.bounds.top, 1e-9);
    }
}

// The picture in a frame without a record makes the object; the same picture, the same way inside a frame of the
// same size elsewhere on the page, placed by the merge (with a record), reuses it under loose matching and
// carries its offset. Exact matching keeps them apart (the positions differ).
TEST_F(PPMLPlacedRecordTest, LooseMatchingPairsARecordedFrameWithTheHostsObject)
{
    const double turn = Radians(30);
    const PMMatrix content{0.5 * std::cos(turn), -0.5 * std::sin(turn), 0.5 * std::sin(turn), 0.5 * std::cos(turn), 10, 20};
    for (const bool loose : {true, false}) {
        SCOPED_TRACE(loose ? "loose" : "exact");
        DocumentBuilder builder;
        MergeRecords merge;
        PictureFrame(builder, {100, 100, 200, 200}, content);
        const UIDRef merged = PictureFrame(builder, {300, 150, 400, 250}, content);
        merge.Give(merged, RecordOf(merged, {30, 0, 0.5, 0.5}));
        PPMLHostPageSource source(builder.Document(), Settings());
        PPMLJobTables tables;
        tables.pages.push_back(PPMLJobSample::Page(0, 0, 1, 1));
        PPMLPageOutputOptions options;
        options.printOptimization = true;
        options.looseMatching = loose;
        ASSERT_TRUE(OutputPPMLPage(tables, 0, 0, options, source));
        ASSERT_EQ(tables.marks.size(), 2u);
        if (loose) {
            ASSERT_EQ(tables.objects.Count(), 1u);
            EXPECT_EQ(tables.marks[1].objectEntry, 0);
            EXPECT_EQ(tables.marks[1].path, tables.marks[0].path);
            EXPECT_EQ(tables.objects.Entry(0).occurrences, 2);
            EXPECT_EQ(tables.marks[1].x, 200 * 65536);
            EXPECT_EQ(tables.marks[1].y, 50 * 65536);
        } else {
            EXPECT_EQ(tables.objects.Count(), 2u);
            EXPECT_NE(tables.marks[1].path, tables.marks[0].path);
        }
    }
}

}  // namespace

}  // namespace PPMLPlacedRecordTestFile
