// A change follower hands over the objects of its classes that were made, changed or deleted since it last
// took them, each once and in UID order; it asks for everything at first, after an undo or redo and when it
// would keep more than its bound; and it no longer follows a database that went.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/doc/Database.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/TextCmdUtils.h"

namespace ChangeFollowerTestFile {

namespace {

class ChangeFollowerTest : public DocumentFixture {};

TEST_F(ChangeFollowerTest, TheObjectsOfItsClassesThatChangedEachOnceInUIDOrder)
{
    DocumentBuilder b;
    auto* db = static_cast<Database*>(b.DB());
    std::unique_ptr<ChangeFollower> follower = db->FollowChanges({kTextStoryBoss});
    ASSERT_TRUE(follower->Follows(db));
    EXPECT_TRUE(follower->Take().everything) << "a new follower reads everything once";
    EXPECT_FALSE(follower->Take().everything);

    UIDRef one, two, three;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("one"), &one), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("two"), &two), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("three"), &three), kSuccess);
    (void)follower->Take();
    // Edits of two stories, one of them several times and out of order, and a frame that is no story.
    ASSERT_EQ(TextCmdUtils::InsertText(three, 0, PMString("a")), kSuccess);
    ASSERT_EQ(TextCmdUtils::InsertText(one, 0, PMString("b")), kSuccess);
    ASSERT_EQ(TextCmdUtils::InsertText(three, 0, PMString("c")), kSuccess);
    ASSERT_EQ(TextCmdUtils::InsertText(three, 0, PMString("d")), kSuccess);
    b.Frame(b.Page(0), {10, 10, 50, 50});
    ChangeFollower::Changes changes = follower->Take();
    EXPECT_FALSE(changes.everything);
    EXPECT_EQ(changes.uids, (std::vector<UID>{one.GetUID(), three.GetUID()}));
    EXPECT_TRUE(follower->Take().uids.empty()) << "taken once";

    // A story deleted is handed over too; it is no longer in the database.
    ASSERT_EQ(TextCmdUtils::DeleteStory(two), kSuccess);
    changes = follower->Take();
    EXPECT_EQ(changes.uids, std::vector<UID>{two.GetUID()});
    EXPECT_FALSE(db->IsValidUID(two.GetUID()));

    // Undo puts data back without telling each object: the follower reads everything.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_TRUE(follower->Take().everything);
}

TEST_F(ChangeFollowerTest, MoreChangesThanItKeepsAskForEverything)
{
    DocumentBuilder b;
    auto* db = static_cast<Database*>(b.DB());
    std::unique_ptr<ChangeFollower> follower = db->FollowChanges({kTextStoryBoss});
    std::vector<UID> made;
    for (int i = 0; i < 4; ++i) made.push_back(db->NewUID(kTextStoryBoss));
    (void)follower->Take();
    // Alternating edits are not kept once by the run check; past the bound the follower gives up keeping them.
    for (size_t i = 0; i <= ChangeFollower::kMaxKept; ++i) db->NoteObjectChanged(made[i % 2]);
    const ChangeFollower::Changes changes = follower->Take();
    EXPECT_TRUE(changes.everything);
    EXPECT_TRUE(changes.uids.empty());
    db->NoteObjectChanged(made[3]);
    EXPECT_EQ(follower->Take().uids, std::vector<UID>{made[3]}) << "and keeps following after";
}

TEST_F(ChangeFollowerTest, AFollowerOutlivesItsDatabaseWithoutFollowingAnother)
{
    std::unique_ptr<ChangeFollower> follower;
    const IDataBase* gone = nullptr;
    {
        DocumentBuilder b;
        follower = static_cast<Database*>(b.DB())->FollowChanges({kTextStoryBoss});
        gone = b.DB();
        EXPECT_TRUE(follower->Follows(gone));
        ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    }
    EXPECT_FALSE(follower->Follows(gone));
    follower.reset();  // leaves no database's list behind to touch
    DocumentBuilder again;
    UIDRef story;
    EXPECT_EQ(TextCmdUtils::NewStory(again.Document(), PMString("after"), &story), kSuccess);
}

}  // namespace

}  // namespace ChangeFollowerTestFile
