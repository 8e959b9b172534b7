// The Display Sequence menu action: one named undo step that turns the front document's switch over.
#include "main/merge/DataTagDisplay.h"

#include <gtest/gtest.h>

#include "host/doc/ICommandProcessor.h"
#include "main/document/DocumentMarks.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace DataTagDisplayTestFile {

namespace {

using DataTagDisplayTest = MainDocumentTest;

TEST_F(DataTagDisplayTest, TogglingTwiceRestoresAndEachToggleIsOneNamedStep)
{
    DocumentBuilder b;
    ToggleDisplaySequence();
    EXPECT_EQ(IsSequenceDisplayOn(), 1);
    ToggleDisplaySequence();
    EXPECT_EQ(IsSequenceDisplayOn(), 0);
    std::vector<std::string> names;
    for (const PMString& name : Processor()->GetUndoNames()) names.push_back(name.GetUTF8String());
    // Both directions carry the same name, and comparing the whole list shows that a toggle adds
    // no further step.
    EXPECT_EQ(names, (std::vector<std::string>{"Display Sequence", "Display Sequence"}));
    // Undo takes the newest step first: the switch went 0, 1, 0, so the first undo leads back to 1
    // and the second to 0.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(IsSequenceDisplayOn(), 1) << "undoing the second toggle";
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(IsSequenceDisplayOn(), 0);
}

TEST_F(DataTagDisplayTest, WithoutAFrontDocumentTheFailureIsShown)
{
    UI().ExpectAlert("Display Sequence could not be switched", 1);
    ToggleDisplaySequence();
    EXPECT_EQ(IsSequenceDisplayOn(), 0);
    // A toggle that fails must leave no step behind, or the user could undo something that never
    // happened.
    EXPECT_TRUE(Processor()->GetUndoNames().empty());
}

}  // namespace

}  // namespace DataTagDisplayTestFile
