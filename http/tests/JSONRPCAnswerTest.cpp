// Reading the answers of HTTP data sources: the rows of the answer table, answers of every wrong shape, the
// parser's error texts, the alert of an error with a message, and the raw form.
#include "http/JSONRPCAnswer.h"

#include <gtest/gtest.h>

#include <string>

#include "http/HTTPResultCodes.h"
#include "http/tests/NettickFixture.h"

namespace JSONRPCAnswerTestFile {

namespace {

// The tests go through the reading of an answer in three steps: the texts of the parser's codes,
// ReadJSONRPCAnswer, which turns a text into a JSONRPCReading, and ParseJSONRPCResponse, which
// hands the same findings out as memory blocks and shows the alert. The first two run as plain
// tests without a host. The last needs this fixture, because its blocks come from the host's
// memory service and its alerts go to the host's UI double. A block handed back belongs to the
// test, which must free it before TearDown compares the number of live blocks.
class JSONRPCAnswerTest : public NettickFixture {};

TEST(JSONParseErrorTextTest, TheParserCodesHaveTheirTexts)
{
    EXPECT_STREQ(JSONParseErrorText(0), "No Parse Error");
    EXPECT_STREQ(JSONParseErrorText(5), "Missing colon after object member name");
    EXPECT_STREQ(JSONParseErrorText(11), "Missing closing '\"' in string");
    EXPECT_STREQ(JSONParseErrorText(17), "Unspecified syntax error");
    // Codes 0 to 17 have texts of their own; 18, the first past the end, and a negative code share
    // one fallback, so neither may index the table of texts.
    EXPECT_STREQ(JSONParseErrorText(18), "Unknown JSON error");
    EXPECT_STREQ(JSONParseErrorText(-1), "Unknown JSON error");
}

TEST(ReadJSONRPCAnswerTest, AnswersOfEveryShape)
{
    struct Case {
        const char* why;
        std::string answer;
        // Plain numbers instead of the named constants, so that a changed value in
        // HTTPResultCodes.h fails here too.
        int16_t result;
        bool hasData;
        // A std::string, so that the row with the escaped NUL can expect all three bytes; a C
        // string would end after the first.
        std::string data;
        std::string errorText;  // empty: none
        std::string alert;
    };
    const std::string wholeError = R"({"error":{"code":404,"message":"m"}})";
    // The first code below the range -3 to -99. It is kept in a variable, like the one above,
    // because the row needs it twice: as the answer and as the expected error text.
    const std::string below99 = R"({"error":{"code":-100}})";
    // Codes -50, 404 and -100 all give -10050, so that number is not computed from the code. What
    // sets them apart is the error text: inside the range there is none, outside it is the whole
    // answer. In a parse error the excerpt starts at the offset: in {"a" 1} the blank is byte 4
    // and the 1 is byte 5, so the excerpt is 1}. An answer of the wrong shape is quoted from its
    // start.
    const Case kCases[] = {
        // The answer table's rows and worked examples.
        {"data alone", R"({"data":"x"})", 0, true, "x", "", ""},
        {"code -1 with an empty data text", R"({"error":{"code":-1,"message":"none"},"data":""})", -10009, true, "",
         "", "none [-1]"},
        {"code -2", R"({"error":{"code":-2},"data":"z"})", -10012, true, "z", "", ""},
        {"code 0 is success, its message no alert", R"({"error":{"code":0,"message":"fine"},"data":"y"})", 0, true,
         "y", "", ""},
        {"code -3 to -99", R"({"error":{"code":-50,"message":"x"}})", -10050, false, "", "", "x [-50]"},
        {"a code outside the table is a failure, with the whole answer as its text", wholeError, -10050, false, "",
         wholeError, "m [404]"},
        {"a code below -99 too", below99, -10050, false, "", below99, ""},
        {"neither member", "{}", 0, false, "", "", ""},
        {"other members are passed over", R"({"other":[1,{"data":"no"}],"data2":"no"})", 0, false, "", "", ""},
        {"a member named twice counts once, the first time", R"({"data":"first","data":"second"})", 0, true,
         "first", "", ""},
        {"an escaped NUL stays in the data", R"({"data":"a\u0000b"})", 0, true, std::string("a\0b", 3), "", ""},
        {"null members count as absent", R"({"error":null,"data":null})", 0, false, "", "", ""},
        {"a null code counts as absent", R"({"error":{"code":null,"message":"m"},"data":"d"})", 0, true, "d", "", ""},
        {"a message that is no text shows no alert", R"({"error":{"code":-1,"message":5}})", -10009, false, "", "",
         ""},
        // Parse errors; the offsets counted by hand (the byte where the parser stopped).
        {"no JSON", "abc", -10047, false, "", "JSON ERROR: 3 - Invalid value - offset 0, data: abc", ""},
        {"an empty answer", "", -10047, false, "", "JSON ERROR: 1 - Document empty - offset 0, data: ", ""},
        {"a missing colon", R"({"a" 1})", -10047, false, "",
         "JSON ERROR: 5 - Missing colon after object member name - offset 5, data: 1}", ""},
        {"two roots", R"({}{})", -10047, false, "", "JSON ERROR: 2 - Document root not singular - offset 2, data: {}",
         ""},
        {"a number too big for a double", R"({"error":{"code":1e400}})", -10047, false, "",
         "JSON ERROR: 13 - Number too big to be stored in double - offset 17, data: 1e400}}", ""},
        // Valid JSON of the wrong shape.
        {"an array", "[1,2]", -10047, false, "", "JSON ERROR: the answer is no JSON object, data: [1,2]", ""},
        {"a text", R"("data")", -10047, false, "", R"(JSON ERROR: the answer is no JSON object, data: "data")", ""},
        {"data that is no text", R"({"data":5})", -10047, false, "",
         R"(JSON ERROR: "data" is not a string, data: {"data":5})", ""},
        {"an error that is no object", R"({"error":"boom","data":"x"})", -10047, false, "",
         R"(JSON ERROR: "error" is not an object, data: {"error":"boom","data":"x"})", ""},
        {"a code in quotes", R"({"error":{"code":"404"}})", -10047, false, "",
         R"(JSON ERROR: "error"."code" is not an integer of 32 bits, data: {"error":{"code":"404"}})", ""},
        {"a code with a fraction", R"({"error":{"code":-1.5}})", -10047, false, "",
         R"(JSON ERROR: "error"."code" is not an integer of 32 bits, data: {"error":{"code":-1.5}})", ""},
        {"a code beyond 32 bits", R"({"error":{"code":4294967295}})", -10047, false, "",
         R"(JSON ERROR: "error"."code" is not an integer of 32 bits, data: {"error":{"code":4294967295}})", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const JSONRPCReading got = ReadJSONRPCAnswer(c.answer);
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.hasData, c.hasData);
        EXPECT_EQ(got.data, c.data);
        // The flag is expected exactly when the row names an error text, so a row cannot ask for a
        // flag with an empty text.
        EXPECT_EQ(got.hasErrorText, !c.errorText.empty());
        EXPECT_EQ(got.errorText, c.errorText);
        EXPECT_EQ(got.alertText, c.alert);
    }
}

TEST(ReadJSONRPCAnswerTest, DeepNestingEndsTheParseWithoutRecursion)
{
    // Far deeper than any stack would take recursively.
    for (const std::string& answer : {std::string(200000, '[') + std::string(200000, ']'),
                                      "{\"data\":\"x\",\"deep\":" + std::string(100000, '[') + std::string(100000, ']') + "}"}) {
        const JSONRPCReading got = ReadJSONRPCAnswer(answer);
        EXPECT_EQ(got.result, kHTTPResultAnswerNotJSON);
        // rfind with position 0 tests for a prefix; the offset that follows depends on the depth
        // limit and is left open.
        EXPECT_EQ(got.errorText.rfind("JSON ERROR: 16 - Parsing was terminated - offset ", 0), 0u) << got.errorText;
        // In the second answer "data" comes before the deep part and has already been passed when
        // the parse ends; it must not be handed out from a broken answer.
        EXPECT_FALSE(got.hasData);
    }
    // Nesting within the limit is read.
    const std::string nested = "{\"data\":\"ok\",\"n\":" + std::string(kJSONMaxDepth - 2, '[') +
                               std::string(kJSONMaxDepth - 2, ']') + "}";
    // The outer object is a level too, so the nesting here is kJSONMaxDepth - 1 levels deep.
    EXPECT_EQ(ReadJSONRPCAnswer(nested).data, "ok");
}

TEST(ReadJSONRPCAnswerTest, ErrorTextsCarryAnExcerptOfLongAnswers)
{
    // The first byte is already invalid, so the offset is 0 and the excerpt is the head of the
    // answer: its first kJSONErrorExcerptMax bytes, with "..." to show that the rest was cut.
    const std::string answer = "x" + std::string(5000, 'y');
    const JSONRPCReading got = ReadJSONRPCAnswer(answer);
    EXPECT_EQ(got.errorText, "JSON ERROR: 3 - Invalid value - offset 0, data: " + answer.substr(0, kJSONErrorExcerptMax) + "...");
}

TEST_F(JSONRPCAnswerTest, TheResponseComesBackInBlocksWithTheAlert)
{
    Ptr data = nullptr;
    // The lengths start at -1, so a 0 found later was written by the call.
    int32_t dataLength = -1;
    Ptr error = nullptr;
    int32_t errorLength = -1;
    UI().ExpectAlert("none [-1]", 1);
    EXPECT_EQ(ParseJSONRPCResponse(R"({"error":{"code":-1,"message":"none"},"data":""})", false, true, &data,
                                   &dataLength, &error, &errorLength),
              kHTTPResultAnswerErrorMinus1);
    // An empty text comes back as a block with length 0, an absent one as null. Callers must look
    // at the pointer to tell them apart.
    ASSERT_NE(data, nullptr) << "an empty data text is a text";
    EXPECT_EQ(dataLength, 0);
    EXPECT_EQ(error, nullptr);
    MemDisposePtr(data);

    UI().ExpectAlert("m [404]", 1);
    const std::string answer = R"({"error":{"code":404,"message":"m"}})";
    EXPECT_EQ(ParseJSONRPCResponse(answer, false, true, &data, &dataLength, &error, &errorLength),
              kHTTPResultAnswerError);
    // The variable is not reset between the calls, so the call itself has to set the output to
    // null when there is no data.
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(TakeText(error, errorLength), answer);
    ASSERT_EQ(UI().Alerts().size(), 2u);
    // The second alert is the one of code 404, shown as an error.
    EXPECT_EQ(UI().Alerts()[1].kind, AlertRequest::Kind::kError);

    // The raw form: the answer as it came, even when it is no JSON; no alert.
    EXPECT_EQ(ParseJSONRPCResponse("abc", true, true, &data, &dataLength, &error, &errorLength), 0);
    EXPECT_EQ(TakeText(data, dataLength), "abc");
    EXPECT_EQ(error, nullptr);
    // The pointers for the error text may be null, and the error in this answer is not looked at
    // in the raw form: the result stays 0 and the number of alerts stays two.
    EXPECT_EQ(ParseJSONRPCResponse(answer, true, true, &data, &dataLength, nullptr, nullptr), 0);
    EXPECT_EQ(TakeText(data, dataLength), answer);
    EXPECT_EQ(UI().Alerts().size(), 2u);
}

TEST_F(JSONRPCAnswerTest, ATextWhoseBlockCannotBeMadeIsDropped)
{
    Ptr data = nullptr;
    int32_t dataLength = -1;
    // The next allocation fails, which is the one for the data block. The result still says
    // success, so only the null pointer shows the loss, and the length must be 0 to match it.
    MemoryFaults().FailAllocation(1, false);
    EXPECT_EQ(ParseJSONRPCResponse(R"({"data":"x"})", false, true, &data, &dataLength, nullptr, nullptr), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(dataLength, 0);
}

}  // namespace

}  // namespace JSONRPCAnswerTestFile
