// Asking for the name of a new record definition, search criteria or price style: names of 63 characters and
// the cut of a longer typed name, the question before an existing name is replaced, and a cancel.
#include "main/ui/UserRecordName.h"

#include <gtest/gtest.h>

#include <string>

#include "host/ui/IDialog.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/ui/GetNameDialog.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WidgetAccessors.h"

namespace UserRecordNameTestFile {

namespace {

class UserRecordNameTest : public DefinitionSetTest {
protected:
    void SetUp() override
    {
        DefinitionSetTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(NewDefinition("Mailing"), nullptr);
        SetCurrentRecordDefinition(P("Mailing").data());
        bool outOfMemory = false;
        RecordDefinition* mailing = nullptr;
        ASSERT_EQ(FindRecordDefinition(P("Mailing").data(), &mailing, 0), 0);
        ASSERT_NE(InsertNewSearchCriteria(fSet, mailing, P("By town").data(), &outOfMemory), nullptr);
    }
    void TearDown() override
    {
        UI().ExpectAllAnswered();
        DefinitionSetTest::TearDown();
    }
    // The get-name dialog: checks the proposal, types the name (unless null) and presses OK or Cancel.
    void Answer(const std::string& proposed, const char* typed, bool ok = true)
    {
        DialogScript script;
        script.Inspect([proposed](IDialog& d) {
            PMString text;
            GetWidgetText(d.GetDialogPanel(), kGetNameEditWidgetID, text);
            EXPECT_EQ(text.GetUTF8String(), proposed);
        });
        if (typed) script.SetText(kGetNameEditWidgetID, typed);
        if (ok) script.PressOK();
        else script.PressCancel();
        UI().ExpectDialog(kGetNameDialogRsrc, script);
    }
    std::string Ask(int16_t kind, const std::string& proposal, uint8_t* cancelled)
    {
        uint8_t name[256] = {};
        CStringToPString(name, proposal.c_str());
        EXPECT_EQ(GetUserRecordName(kind, name, cancelled, 0), 0);
        return ::TextOf(name);
    }
};

TEST_F(UserRecordNameTest, ANewNameOfAtMost63CharactersIsTaken)
{
    uint8_t cancelled = 1;
    Answer("Untitled", std::string(63, 'n').c_str());
    EXPECT_EQ(Ask(kUserNameRecordDefinition, "Untitled", &cancelled), std::string(63, 'n'));
    EXPECT_EQ(cancelled, 0);
    // The edit box takes no more than 63 of 64 typed characters.
    Answer("", std::string(64, 'm').c_str());
    EXPECT_EQ(Ask(kUserNameSearchCriteria, "", &cancelled), std::string(63, 'm'));
}

TEST_F(UserRecordNameTest, AnExistingNameIsTakenOnlyAfterTheUserAgrees)
{
    struct Case {
        const char* why;
        int16_t kind;
        const char* existing;
        const char* question;
    };
    const Case kCases[] = {
        {"a record definition of the set", kUserNameRecordDefinition, "Mailing", "DDF"},
        {"a search criteria of the current definition", kUserNameSearchCriteria, "By town", "Search Criteria"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        uint8_t cancelled = 1;
        // No: asked again with the first proposal; a free name ends it.
        Answer("Proposal", c.existing);
        UI().ExpectAlert(c.question, 2);
        Answer("Proposal", "Fresh");
        EXPECT_EQ(Ask(c.kind, "Proposal", &cancelled), "Fresh");
        EXPECT_EQ(cancelled, 0);
        // Yes: the existing name is taken.
        Answer("Proposal", c.existing);
        UI().ExpectAlert(std::string("named \"") + c.existing + "\" exists already", 1);
        EXPECT_EQ(Ask(c.kind, "Proposal", &cancelled), c.existing);
    }
    // A name of the other kind is free.
    uint8_t cancelled = 1;
    Answer("", "By town");
    EXPECT_EQ(Ask(kUserNameRecordDefinition, "", &cancelled), "By town");
}

TEST_F(UserRecordNameTest, ACancelLeavesTheNameAndAStatusAlreadySetAsksNothing)
{
    uint8_t cancelled = 0;
    Answer("Keep", "Other", false);
    EXPECT_EQ(Ask(kUserNameStyleRecord, "Keep", &cancelled), "Keep");
    EXPECT_EQ(cancelled, 1);
    uint8_t name[256] = {};
    EXPECT_EQ(GetUserRecordName(kUserNameRecordDefinition, name, &cancelled, 9), 9);
    EXPECT_EQ(GetUserRecordName(kUserNameRecordDefinition, nullptr, &cancelled, 0), 0);
}

}  // namespace

}  // namespace UserRecordNameTestFile
