// Script values: each typed getter takes what it should, converts what a script author expects, and refuses the
// rest with the host's wrong-type error; script objects stop being valid with their documents.
#include "host/script/ScriptData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/testing/DocumentBuilder.h"

namespace ScriptDataTestFile {

namespace {

// Runs sample script values through the typed getters, the text form and comparison, then follows
// script objects through the life of a document. Samples() feeds a table that names, for each
// getter, the samples it accepts; two further tests pin down converted values, texts and equality
// with hand-picked input. These three run without a fixture. The last test builds a document with
// a frame, a story and a table, makes script objects for them, and closes the document to see them
// turn invalid. kApp is shared and constant.
const ScriptObject kApp = ScriptObject::Application();

// One value of each kind, named for messages.
struct Sample {
    // Serves as a key as well as a label: the getter table looks samples up by this exact
    // spelling, so renaming one here means renaming it in the table too.
    const char* name;
    ScriptData value;
};
std::vector<Sample> Samples()
{
    // The reals sit at the edges of integer conversion: 3.0 is whole, 2.5 has a fraction, 3e10 is
    // whole but too large for 32 bits, and NaN is no number at all. The blank in "yes " fills up
    // the fourth character of the ID.
    return {{"nothing", ScriptData()},
            {"integer 7", ScriptData::Integer(7)},
            {"integer -1", ScriptData::Integer(-1)},
            {"boolean", ScriptData::Boolean(true)},
            {"real 2.5", ScriptData::Real(2.5)},
            {"real 3.0", ScriptData::Real(3.0)},
            {"real 3e10", ScriptData::Real(3e10)},
            {"real NaN", ScriptData::Real(std::nan(""))},
            {"text", ScriptData::Text(PMString("abc"))},
            {"empty text", ScriptData::Text(PMString(""))},
            {"file", ScriptData::File(IDFile("/tmp/x.jsx"))},
            {"object", ScriptData::Object(kApp)},
            {"list", ScriptData::MakeList({ScriptData::Integer(1), ScriptData::Text(PMString("b"))})},
            {"enumeration", ScriptData::Enumeration(MakeScriptID("yes "))}};
}

// Crosses 8 getters with 14 samples, 112 checks in all. A sample added to Samples() is expected to
// be refused by each getter until its name is put into the matching sets.
TEST(ScriptDataTest, EachGetterTakesItsTypesAndRefusesTheRest)
{
    // Which samples each getter takes (by name); every other sample must answer kScriptWrongTypeError.
    struct Expectation {
        const char* getter;
        std::set<std::string> takes;
        // The getters write to arguments of different types, so each lambda keeps its own local
        // for the value and passes on just the error code. The converted values are checked in the
        // next test.
        std::function<ErrorCode(const ScriptData&)> get;
    };
    // Conversions run one way. A text is taken as a file but a file is not taken as a text, and an
    // integer passes as an enumeration but not the reverse. Booleans and integers never stand in
    // for each other, and an empty text is refused as a file.
    const std::vector<Expectation> table = {
        {"int32", {"integer 7", "integer -1", "real 3.0"}, [](const ScriptData& d) { int32_t v = 99; return d.GetInt32(v); }},
        {"boolean", {"boolean"}, [](const ScriptData& d) { bool v = false; return d.GetBoolean(v); }},
        {"real", {"integer 7", "integer -1", "real 2.5", "real 3.0", "real 3e10", "real NaN"},
         [](const ScriptData& d) { double v = 0; return d.GetReal(v); }},
        {"text", {"text", "empty text"}, [](const ScriptData& d) { PMString v; return d.GetPMString(v); }},
        {"file", {"file", "text"}, [](const ScriptData& d) { IDFile v; return d.GetFile(v); }},
        {"object", {"object"}, [](const ScriptData& d) { ScriptObject v; return d.GetObject(v); }},
        {"list", {"list"}, [](const ScriptData& d) { ScriptData::List v; return d.GetList(v); }},
        {"enumeration", {"enumeration", "integer 7", "integer -1"}, [](const ScriptData& d) { ScriptID v = 0; return d.GetEnumeration(v); }},
    };
    for (const Expectation& expectation : table) {
        for (const Sample& sample : Samples()) {
            const ErrorCode expected = expectation.takes.count(sample.name) ? kSuccess : kScriptWrongTypeError;
            // EXPECT rather than ASSERT lets the loops go on after a mismatch, so one run reports
            // each wrong pair by getter and sample name.
            EXPECT_EQ(expectation.get(sample.value), expected) << expectation.getter << " of " << sample.name;
        }
    }
}

TEST(ScriptDataTest, ConversionsGiveTheValuesScriptsMean)
{
    int32_t integer = 0;
    ASSERT_EQ(ScriptData::Real(-3.0).GetInt32(integer), kSuccess);
    EXPECT_EQ(integer, -3);
    // A marker value: had the refused call below written anything, the 5 would be gone.
    integer = 5;
    // The value is 2^31, one more than the largest int32_t, 2147483647. The negative range reaches
    // one further, so -2147483648.0 is still accepted below.
    EXPECT_EQ(ScriptData::Real(2147483648.0).GetInt32(integer), kScriptWrongTypeError) << "past 32 bits";
    EXPECT_EQ(integer, 5) << "a refused value leaves the argument alone";
    ASSERT_EQ(ScriptData::Real(-2147483648.0).GetInt32(integer), kSuccess);
    EXPECT_EQ(integer, std::numeric_limits<int32_t>::min());

    double real = 0;
    ASSERT_EQ(ScriptData::Integer(-7).GetReal(real), kSuccess);
    EXPECT_EQ(real, -7.0);

    IDFile file;
    ASSERT_EQ(ScriptData::Text(PMString("/a/b.txt")).GetFile(file), kSuccess);
    EXPECT_EQ(file.GetPath(), "/a/b.txt");

    ScriptID enumeration = 0;
    // The bytes 0x41 to 0x44 are the ASCII codes of A to D, so the first character of an ID lies
    // in its highest byte.
    ASSERT_EQ(ScriptData::Integer(0x41424344).GetEnumeration(enumeration), kSuccess);
    EXPECT_EQ(enumeration, MakeScriptID("ABCD"));

    ScriptData::List list;
    // The inner list must survive being read out of the outer one. Comparing it with {false} and
    // {true} shows that list equality looks at the elements, not just at the length.
    const ScriptData nested = ScriptData::MakeList({ScriptData::Integer(1), ScriptData::MakeList({ScriptData::Boolean(false)})});
    ASSERT_EQ(nested.GetList(list), kSuccess);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], ScriptData::MakeList({ScriptData::Boolean(false)}));
    EXPECT_NE(list[1], ScriptData::MakeList({ScriptData::Boolean(true)}));
}

TEST(ScriptDataTest, TextFormsAndEquality)
{
    // Large reals keep plain digits at 3e10 and have an exponent at 1e21, as in JavaScript. List
    // elements are joined by a comma without a blank, and the application object gives its kind as
    // text.
    const struct {
        ScriptData value;
        const char* text;
    } table[] = {{ScriptData(), ""},
                 {ScriptData::Integer(-6714), "-6714"},
                 {ScriptData::Boolean(false), "false"},
                 {ScriptData::Real(0.1), "0.1"},
                 {ScriptData::Real(1e21), "1e+21"},
                 {ScriptData::Real(3e10), "30000000000"},
                 {ScriptData::Real(-0.5), "-0.5"},
                 {ScriptData::Real(std::nan("")), "NaN"},
                 {ScriptData::Real(-HUGE_VAL), "-Infinity"},
                 {ScriptData::Text(PMString("Grüße")), "Grüße"},
                 {ScriptData::File(IDFile("/x/y")), "/x/y"},
                 {ScriptData::Object(kApp), "Application"},
                 {ScriptData::MakeList({ScriptData::Integer(0), ScriptData::Text(PMString("a"))}), "0,a"},
                 {ScriptData::Enumeration(MakeScriptID("QVrs")), "QVrs"}};
    for (const auto& row : table) EXPECT_EQ(row.value.ToText(), row.text);
    // The bytes 1 to 4 are control characters, and each is shown as a question mark, so the text
    // stays four characters long.
    EXPECT_EQ(ScriptIDText(0x01020304), "????");
    // Equal values of different types are different values.
    EXPECT_NE(ScriptData::Integer(1), ScriptData::Boolean(true));
    // Both have the text form "/x", and GetFile would accept either, yet the differing types keep
    // them unequal.
    EXPECT_NE(ScriptData::Text(PMString("/x")), ScriptData::File(IDFile("/x")));
    EXPECT_EQ(ScriptData::Real(2), ScriptData::Real(2.0));
}

class ScriptObjectTest : public DocumentFixture {};

TEST_F(ScriptObjectTest, ObjectsAreValidWhileTheirDocumentsAndItemsLive)
{
    DocumentBuilder builder;
    ASSERT_TRUE(builder.IsValid());
    const UIDRef frame = builder.Frame(builder.Page(0), PMRect(0, 0, 100, 100));
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(builder.Document(), PMString("Hello"), &story), kSuccess);
    InterfacePtr<ITextModel> text(story, IID_ITEXTMODEL);
    ASSERT_TRUE(text);
    // Measured before the table goes in. The anchor adds one character, so from then on the story
    // ends at length + 1, which the range checks below depend on.
    const int32_t length = text->TotalLength();
    UIDRef table;
    // Two rows and three columns, counted from 0: cell (1, 2) is the last one, while row 2 and
    // column 3 are the first indexes outside.
    ASSERT_EQ(TextCmdUtils::NewTable(story, 0, 2, 3, &table), kSuccess);
    ASSERT_EQ(text->TotalLength(), length + 1) << "the table's anchor";

    EXPECT_TRUE(kApp.IsValid());
    EXPECT_FALSE(ScriptObject().IsValid());
    const ScriptObject document = ScriptObject::Document(builder.Document());
    const ScriptObject item = ScriptObject::PageItem(frame);
    EXPECT_TRUE(document.IsValid());
    EXPECT_TRUE(item.IsValid());
    EXPECT_TRUE(ScriptObject::Story(story).IsValid());
    EXPECT_TRUE(ScriptObject::TableCell(table, 1, 2).IsValid());
    EXPECT_FALSE(ScriptObject::TableCell(table, 2, 0).IsValid());
    EXPECT_FALSE(ScriptObject::TableCell(table, 0, 3).IsValid());
    EXPECT_TRUE(ScriptObject::TextRange(story, 0, length).IsValid());
    // The last two arguments are a start and a count, and an empty range is valid.
    EXPECT_TRUE(ScriptObject::TextRange(story, length, 0).IsValid());
    // Ends at 2 + length, one character beyond the story's length + 1.
    EXPECT_FALSE(ScriptObject::TextRange(story, 2, length).IsValid()) << "past the story's end";
    EXPECT_FALSE(ScriptObject::TextRange(story, -1, 1).IsValid());
    EXPECT_FALSE(ScriptObject::Story(frame).IsValid()) << "a frame is no story";
    EXPECT_FALSE(ScriptObject::TableCell(story, 0, 0).IsValid()) << "a story is no table";
    // The database is the open one, so it is the unknown UID alone that makes the object invalid.
    EXPECT_FALSE(ScriptObject::PageItem(UIDRef(builder.DB(), 999999)).IsValid());

    // The way back from script object to model: the boss found for the item has the same UIDRef
    // that the item was made from.
    InterfacePtr<IPMUnknown> boss(item.QueryBoss());
    EXPECT_EQ(GetUIDRef(boss.get()), frame);
    InterfacePtr<IPMUnknown> application(kApp.QueryBoss());
    EXPECT_TRUE(InterfacePtr<IApplication>(application.get(), IID_IAPPLICATION));

    // The script objects above are kept across the close and asked again, so validity has to be
    // worked out at the time of the call and not remembered from when they were made.
    ASSERT_EQ(Files()->Close(builder.Document()), kSuccess);
    EXPECT_FALSE(document.IsValid());
    EXPECT_FALSE(item.IsValid()) << "the item's document is closed";
    // For an object that is gone the query answers null, so callers have to test the result before
    // using it.
    EXPECT_EQ(item.QueryBoss(), nullptr);
}

}  // namespace

}  // namespace ScriptDataTestFile
