// Grouped pictures come from their companion: without it the import fails with the request's status and nothing
// is recorded; with it the request carries the frame and the file (56) or the picture's name (57), the placed item
// comes back, goes on the step's deferred items and, when the run asks, takes the key in its links.
#include "main/merge/GroupedPictureImport.h"

#include <gtest/gtest.h>

#include <string>

#include "common/bus/GroupedPictureRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/base/IDFile.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/DocumentWalk.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/CompanionRequests.h"
#include "main/merge/FrameMergeRun.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace GroupedPictureImportTestFile {

namespace {

class GroupedPictureImportTest : public MainDocumentTest {};

TEST_F(GroupedPictureImportTest, WithoutTheCompanionTheImportFailsAndNothingIsRecorded)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 100, 100});
    UIDList deferred(b.Document().GetDataBase());
    // The file and the name are both filled in on every pass, so kind is the only argument that
    // differs between the two.
    for (int16_t kind : {int16_t{0}, kGroupedPictureByName}) {
        SCOPED_TRACE(kind);
        GroupedPictureImportArguments arguments;
        arguments.frame = frame;
        arguments.kind = kind;
        arguments.file = "/nowhere/group.vsgp";
        arguments.name = "group";
        arguments.deferredItems = &deferred;
        const GroupedPictureImportResult result = ImportGroupedPicture(arguments);
        EXPECT_EQ(result.status, static_cast<uint16_t>(RequestNotHandled)) << "nobody answered the request";
        // On failure placedItem still names the frame that was passed in, so the result holds a
        // usable reference even when nothing was placed.
        EXPECT_EQ(result.placedItem, frame);
        EXPECT_EQ(result.added, 0);
    }
    EXPECT_EQ(deferred.Length(), 0);
}

TEST_F(GroupedPictureImportTest, ThePlacedItemComesBackIsDeferredAndTakesTheKey)
{
    struct Case {
        const char* why;
        int16_t kind;
        uint8_t changeKeys;
        GroupedPictureSelector selector;  // the request sent
        const char* link;   // the placed item's link afterwards
    };
    const Case kCases[] = {
        {"by file", 1, 0, GroupedPictureSelector::kPlaceGroupedPictureFile, "inner=1"},
        {"by name", kGroupedPictureByName, 0, GroupedPictureSelector::kPlaceGroupedPictureByName, "inner=1"},
        {"keys changed inside the picture when the run asks", 1, 1, GroupedPictureSelector::kPlaceGroupedPictureFile,
         "inner=42"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {0, 0, 100, 100});
        // What the companion places: a group holding a linked frame.
        const UIDRef inner = b.Frame(b.Page(0), {0, 0, 50, 50});
        const VariableLinkInfo info = MakeTextLink("inner", "1");
        ASSERT_EQ(SetFrameLinkInfo(inner, &info), 0);
        // The link sits on the frame inside the group, not on the group itself. An import that
        // changed keys only on the placed item would leave "inner=1" and fail the third case.
        const UIDRef placed = b.Group({inner});
        UIDList deferred(b.Document().GetDataBase());

        std::string file, name;
        UIDRef seenFrame, seenDocument;
        // The start values differ from the expected ones (2, 1, 1 and false, and neither place
        // selector), so the checks fail if the handler never runs.
        GroupedPictureSelector selector = GroupedPictureSelector::kPing;
        int16_t seenAction = -9, seenMode = -9;
        uint8_t seenGroup = 9;
        bool positionGiven = true, anchorGiven = true;
        BusDouble companion(FindModuleInterface(kGroupedPictureModuleCode));
        ASSERT_TRUE(companion.IsInstalled());
        auto answer = [&](ModuleRequestBlock& block) {
            selector = static_cast<GroupedPictureSelector>(block.selector);
            // The slots as the companion decodes them: the document's UIDRef, the link's three values, no position
            // and no anchoring.
            const PlaceGroupedPictureRequest request = PlaceGroupedPictureRequest::Decode(block.argumentArea);
            // This slot carries data both ways: the frame to fill goes in and the placed item
            // comes out. It has to be copied before the handler overwrites it below, or seenFrame
            // would hold the group.
            UIDRef* frameRef = request.frame;
            seenFrame = *frameRef;
            seenDocument = *request.document;
            seenAction = *request.frameAction;
            seenGroup = *request.groupWithFrame;
            seenMode = *request.placeMode;
            // A null pointer means that the slot was not given, so one non-null slot is enough to
            // make the flag true.
            positionGiven = request.left || request.top;
            anchorGiven = request.textIndex || request.replaceCount || request.pageIndex;
            const void* picture = request.picture;
            // The selector decides what the picture pointer refers to: an IDFile, or a string led
            // by its length byte. "Group One" arrives as 9 followed by nine characters, with the
            // text starting at offset 1.
            if (selector == GroupedPictureSelector::kPlaceGroupedPictureFile)
                file = static_cast<const IDFile*>(picture)->GetPath();
            else
                name = std::string(static_cast<const char*>(picture) + 1, static_cast<const uint8_t*>(picture)[0]);
            *frameRef = placed;
            block.status = 0;
        };
        // Both selectors share one handler, so a request sent under the wrong one is still
        // answered and shows up in the selector check.
        companion.OnSelector(SelectorNumber(GroupedPictureSelector::kPlaceGroupedPictureFile), answer);
        companion.OnSelector(SelectorNumber(GroupedPictureSelector::kPlaceGroupedPictureByName), answer);

        // The first byte is the length, so this is the key "42". It is passed in every case, which
        // leaves changeKeys alone to decide between "inner=1" and "inner=42".
        const uint8_t key[] = {2, '4', '2'};
        GroupedPictureImportArguments arguments;
        arguments.frame = frame;
        arguments.kind = c.kind;
        arguments.file = "/pictures/group.vsgp";
        arguments.name = "Group One";
        arguments.changeKeysKey = key;
        ExtractionRecord link{};
        link.pictureBoxAction = 2;
        link.addPicBoxToGroup = 1;
        link.importPosition = 1;
        arguments.link = &link;
        arguments.changeKeys = c.changeKeys != 0;
        arguments.deferredItems = &deferred;
        const GroupedPictureImportResult result = ImportGroupedPicture(arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(selector, c.selector);
        EXPECT_EQ(seenFrame, frame);
        EXPECT_EQ(seenDocument, b.Document());
        EXPECT_EQ(seenAction, 2);
        EXPECT_EQ(seenGroup, 1);
        EXPECT_EQ(seenMode, 1);
        EXPECT_FALSE(positionGiven);
        EXPECT_FALSE(anchorGiven);
        if (c.selector == GroupedPictureSelector::kPlaceGroupedPictureFile) EXPECT_EQ(file, "/pictures/group.vsgp");
        else EXPECT_EQ(name, "Group One");
        EXPECT_EQ(result.placedItem, placed);
        EXPECT_EQ(result.added, 1);
        // This stops the test before the index below could read an empty list. The list holds bare
        // UIDs, and the one expected is the group's, not that of the frame inside it.
        ASSERT_EQ(deferred.Length(), 1);
        EXPECT_EQ(deferred[0], placed.GetUID());
        EXPECT_EQ(FrameLinkText(inner), c.link);
    }
}

}  // namespace

}  // namespace GroupedPictureImportTestFile
