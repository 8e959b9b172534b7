// Ombrel's side of the bus: the router table, the long form as the request functions fill it, the two result
// conventions, and the module codes that scripts give as text.
#include "scripting/AutomationBridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/bus/CopyFitRequests.h"
#include "common/bus/DataFrameRequests.h"
#include "common/bus/HttpDataRequests.h"
#include "common/bus/ModuleRoutes.h"
#include "common/bus/UrlTransferRequests.h"
#include "host/testing/BusDouble.h"
#include "scripting/CompanionRequests.h"
#include "scripting/URLRequests.h"
#include "scripting/tests/OmbrelFixture.h"

namespace AutomationBridgeTestFile {

namespace {

// Tests of the request functions run against BusDouble objects, which a test creates locally for
// the receivers it wants present. A double matches a request by selector, lets a handler read the
// argument area and fill the reply, and keeps a copy of the request as it arrived. The checks then
// look at both ends: what the caller got back and what the receiver was sent. A receiver without a
// double is absent, which is how the kReceiverAbsent cases are made. The class itself adds nothing
// to OmbrelFixture.
class AutomationBridgeTest : public OmbrelFixture {};

// The size check and the search work together. Each of the seventeen distinct codes must be found
// and the table must have seventeen entries, so an additional route or a second entry for a code
// fails as well. Adding a route therefore means adding a row here.
TEST_F(AutomationBridgeTest, TheRouterKnowsSeventeenCodesEachOnItsInterface)
{
    // The code table of the bus (interface IDs of each receiver).
    struct Case {
        const char* code;
        uint32_t interfaceID;
    };
    const Case cases[] = {
        {"RozM", 0x1B9B08}, {"RozL", 0x1B9B07}, {"AQMS", 0x12D800}, {"RozF", 0x178C06}, {"AQMf", 0x101E06},
        {"AQMK", 0xF4B06},  {"AQME", 0x129A00}, {"RozG", 0x182900}, {"AQML", 0x1DB100}, {"AQMl", 0xFA406},
        {"AQMk", 0x122100}, {"RozR", 0x1E6400}, {"AQMj", 0x126B00}, {"RozH", 0x1A7300}, {"RozT", 0x1D6A00},
        {"RozV", 0x1DC806}, {"RozD", 0x183706},
    };
    ASSERT_EQ(GetOmbrelModuleRoutes().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const ModuleCode code = ModuleCodeFromText(c.code);
        // The interface check runs only when a route matches, so a code that is absent from the
        // table would pass without a word if this flag were not tested after the loop.
        bool found = false;
        for (const ModuleRoute& route : GetOmbrelModuleRoutes()) {
            if (route.code == code) {
                EXPECT_EQ(route.interfaceID.Get(), c.interfaceID);
                found = true;
            }
        }
        EXPECT_TRUE(found);
    }
}

// Text longer than four bytes is cut, so "RozMore" gives the same code as "RozM". Three bytes or
// none give 0, which the router treats like a code it does not know.
TEST_F(AutomationBridgeTest, ModuleCodesFromTextReadTheFirstFourBytesAndRefuseShorterTexts)
{
    EXPECT_EQ(ModuleCodeFromText("RozM"), MakeModuleCode("RozM"));
    EXPECT_EQ(ModuleCodeFromText("RozMore"), MakeModuleCode("RozM"));
    EXPECT_EQ(ModuleCodeFromText("Roz"), 0);
    EXPECT_EQ(ModuleCodeFromText(""), 0);
    // The swap reverses the order of the four bytes: 0x11 moves from the highest place to the
    // lowest and 0x44 the other way.
    EXPECT_EQ(SwapFourCharCode(0x11223344), 0x44332211u);
}

// Under this convention a status other than 0 hides the reply. QCop and QChf get the same reply
// bytes, but status -5 turns the second answer into kReceiverAbsent instead of 42.
TEST_F(AutomationBridgeTest, TheGeneralConventionReadsTheReplyWordOnlyAfterStatusZero)
{
    BusDouble status(kStatusServiceModuleInterface);
    // The first size is that of the recorded reply area. It has to reach past the sender code
    // checked below, an int32 at offset 360 that ends at byte 364.
    status.RecordAreaBytes(368, 2440);
    // The reply word is stored low byte first, so 0x2A, 0x00 reads as 2 * 16 + 10 = 42.
    status.AnswerSelector(SelectorNumber(StatusServiceSelector::kQCop), 0, {0x2A, 0x00});   // handled, result 42
    status.AnswerSelector(SelectorNumber(StatusServiceSelector::kQChf), -5, {0x2A, 0x00});  // a receiver's failure
    status.AnswerSelector(SelectorNumber(StatusServiceSelector::kQCgp), 0);  // status 0, nothing written: 0
    EXPECT_EQ(RequestQCop(), 42);
    EXPECT_EQ(RequestQChf(), kReceiverAbsent);
    PMString text;
    EXPECT_EQ(RequestQCgp(text), 0);
    EXPECT_EQ(RequestQCho(PMString("x")), kReceiverAbsent) << "an unknown selector leaves the preset";
    // Four requests are recorded though three selectors have answers: the double also keeps a
    // request it does not answer. The recorded status is the one on arrival, so it is -1 even for
    // the request that ended with 0.
    ASSERT_EQ(status.Requests().size(), 4u);
    for (const auto& seen : status.Requests()) {
        EXPECT_EQ(seen.status, -1) << "the preset";
        EXPECT_EQ(GetAreaInt32(seen.reply.data(), 360), MakeModuleCode("AQMS"));
    }
}

TEST_F(AutomationBridgeTest, AbsentReceiversAndUnknownCodesAnswerMinus1708AndLeaveResultsAlone)
{
    PMString reply("untouched");
    EXPECT_EQ(SendScriptMessageToModule(MakeModuleCode("RozH"), PMString("hello"), reply), kReceiverAbsent);
    EXPECT_EQ(reply.GetUTF8String(), "untouched");
    // A code outside the table is not routed even when something serves an interface for it.
    BusDouble outside(InterfaceID(0x1D0000));
    outside.AnswerSelector(kScriptMessageSelector, 0);
    EXPECT_EQ(SendScriptMessageToModule(ModuleCodeFromText("Zzzz"), PMString("hello"), reply), kReceiverAbsent);
    // Two letters are too short for a code, so this sends to code 0, which has no route either.
    EXPECT_EQ(SendScriptMessageToModule(ModuleCodeFromText("Ro"), PMString("hello"), reply), kReceiverAbsent);
    EXPECT_TRUE(outside.Requests().empty());
    // The starting values differ from 0 so that the copy back can be seen. The 7 is replaced by
    // the 0 of a record that no receiver touched.
    int32_t counters[3] = {7, 8, 9};
    FitDocumentArguments fit;
    EXPECT_EQ(FitDocumentText(fit, counters), kReceiverAbsent);
    EXPECT_EQ(counters[0], 0) << "the counters are copied back whatever the result";
}

// Here the caller gets the service's own status, -6080, where the general convention would answer
// kReceiverAbsent. The text and the transfer code arrive too, although the status is not 0.
TEST_F(AutomationBridgeTest, TheURLConventionPassesTheServicesStatusThrough)
{
    BusDouble url(kUrlTransferModuleInterface);
    url.RecordAreaBytes(368, 2440);
    url.OnSelector(SelectorNumber(UrlTransferSelector::kPerformURLFetch), [](ModuleRequestBlock& block) {
        // The decoded request holds pointers to the sender's own variables. Writing through them
        // is how the answer gets back, and they may be used only while the request is being
        // handled.
        const URLFetchRequest request = URLFetchRequest::Decode(block.argumentArea);
        std::string* answer = request.text;
        int32_t* code = request.transferCode;
        const std::string* sent = request.url;
        *answer = "failed: " + *sent;
        *code = 7;
        block.status = -6080;
    });
    std::string answer;
    int32_t transferCode = 0;
    EXPECT_EQ(FetchURLToText("http://127.0.0.1:1/x", answer, transferCode), -6080);
    EXPECT_EQ(answer, "failed: http://127.0.0.1:1/x");
    EXPECT_EQ(transferCode, 7);
    ASSERT_EQ(url.Requests().size(), 1u);
    EXPECT_EQ(GetAreaInt32(url.Requests()[0].reply.data(), 360), 0) << "no sender code to the URL service";
    int32_t fileTime = 5;
    std::string error;
    int32_t http = 0;
    // A status still at its preset -1 is the one shown here that is not passed through: it becomes
    // kReceiverAbsent. The file time keeps the caller's 5 because nothing wrote to it.
    EXPECT_EQ(DownloadURLToFile("http://x", "/tmp/none", fileTime, transferCode, error, http), kReceiverAbsent)
        << "1322 is not answered by this double: the preset -1 stays";
    EXPECT_EQ(fileTime, 5);
}

TEST_F(AutomationBridgeTest, CompanionRequestsFillTheirSlotsAsTheReceiversReadThem)
{
    BusDouble http(kHttpDataModuleInterface);
    std::vector<std::string> texts;
    http.OnSelector(SelectorNumber(HttpDataSelector::kSetHTTPReplaceableParameter), [&](ModuleRequestBlock& block) {
        const auto request = SetHTTPReplaceableParameterRequest::Decode(block.argumentArea);
        // These texts carry their length in the first byte and have no terminator to rely on, so
        // the copy takes p[0] characters from p + 1.
        for (const uint8_t* p : {request.name, request.value, request.description})
            texts.emplace_back(reinterpret_cast<const char*>(p + 1), p[0]);
        block.status = 0;
        // Status 0 says that the request was handled, and the int16 at the start of the reply is
        // the result. That is why the caller sees -6079 and not kReceiverAbsent.
        SetAreaInt16(block.replyArea, 0, -6079);
    });
    // One length byte can count to 255 at most, so of these 300 characters the first 255 are sent.
    const std::string longValue(300, 'v');
    EXPECT_EQ(SetHTTPReplaceableParameter(PMString("city"), PMString(longValue), PMString("where")), -6079);
    EXPECT_EQ(texts, (std::vector<std::string>{"city", std::string(255, 'v'), "where"}));
    EXPECT_EQ(SetODBCReplaceableParameter(PMString("a"), PMString("b"), PMString("c")), kReceiverAbsent);

    BusDouble fitting(kCopyFitModuleInterface);
    fitting.RecordAreaBytes(368, 0);
    fitting.OnSelector(SelectorNumber(CopyFitSelector::kFitTaggedPages), [](ModuleRequestBlock& block) {
        // As the copy-fitting service answers: the counters of its record.
        FitRequestRecord record = FitRequestRecord::Decode(block.replyArea);
        // The record is decoded, changed in three fields and encoded again, so the fields the
        // sender filled keep their values.
        record.oversetCount = 3;
        record.limitCount = 2;
        record.thirdCount = 1;
        record.Encode(block.replyArea);
        block.status = 0;
    });
    FitDocumentArguments fit;
    // This switch leads to the kFitTaggedPages selector, the only one this double answers.
    fit.taggedOnly = true;
    fit.settings = 4;
    fit.firstPage = 2;
    fit.lastPage = 5;
    fit.proofMode = 1;
    int32_t counters[3] = {};
    EXPECT_EQ(FitDocumentText(fit, counters), 0);
    // The three counters are packed into one number, 3 * 100 + 2 * 10 + 1 = 321, so counters in
    // the wrong order give a different total.
    EXPECT_EQ(counters[0] * 100 + counters[1] * 10 + counters[2], 321);
    ASSERT_EQ(fitting.Requests().size(), 1u);
    const auto& reply = fitting.Requests()[0].reply;
    // The copy was taken before the handler ran, so it shows the record as sent. This request
    // carries its sender code inside the record, which is why offset 360 stays 0.
    const FitRequestRecord sent = FitRequestRecord::Decode(reply.data());
    EXPECT_EQ(sent.presetNumber, 4);
    EXPECT_EQ(sent.firstPage, 2);
    EXPECT_EQ(sent.lastPage, 5);
    EXPECT_EQ(sent.proofMode, 1);
    EXPECT_EQ(sent.senderCode, MakeModuleCode("AQMS"));
    EXPECT_EQ(GetAreaInt32(reply.data(), 360), 0) << "no sender code of the long form";

    // The data frames' assignment, as the companion decodes it: every argument in its own member.
    BusDouble frames(kDataFrameModuleInterface);
    std::vector<std::string> seen;
    frames.OnSelector(SelectorNumber(DataFrameSelector::kAssignDataFrame), [&](ModuleRequestBlock& block) {
        const auto request = AssignDataFrameRequest::Decode(block.argumentArea);
        seen = {std::to_string(request.item->GetUID()), request.frameID->GetUTF8String(),
                std::to_string(*request.frameType),     request.name->GetUTF8String(),
                std::to_string(*request.scope),         std::to_string(*request.matchName),
                std::to_string(*request.matchFrameID),  std::to_string(*request.matchTemplate)};
        block.status = 0;
    });
    DataFrameTagArguments frame;
    frame.item = UIDRef(nullptr, UID(44));
    frame.tagID = PMString("tag");
    frame.frameType = 3;
    frame.frameName = PMString("name");
    frame.scope = 2;
    frame.matchName = 1;
    // The sender's names and the receiver's differ for the last two switches: matchFile arrives as
    // matchFrameID and ignoreCase as matchTemplate.
    frame.matchFile = 0;
    frame.ignoreCase = 1;
    EXPECT_EQ(AssignDataFrameTag(frame), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"44", "tag", "3", "name", "2", "1", "0", "1"}));
    // Its read: the four texts in the answer's four buffers, in the order the companion fills them.
    frames.OnSelector(SelectorNumber(DataFrameSelector::kReadDataFrameTag), [](ModuleRequestBlock& block) {
        const auto request = ReadDataFrameTagRequest::Decode(block.argumentArea);
        *request.found = 1;
        std::memcpy(request.secondText,
                    "\x01"
                    "s",
                    2);
        std::memcpy(request.typeLabel,
                    "\x01"
                    "t",
                    2);
        // The literal is split on purpose. A hex escape takes in each hex digit that follows, so
        // "\x01c" would be the single byte 0x1C; the same holds for the "f" below.
        std::memcpy(request.scopeLabel,
                    "\x01"
                    "c",
                    2);
        std::memcpy(request.firstText,
                    "\x01"
                    "f",
                    2);
        block.status = 0;
    });
    DataFrameTagAnswer answer;
    EXPECT_EQ(GetDataFrameTag(UIDRef(), answer), 0);
    EXPECT_EQ(answer.hasDataFrame, 1);
    std::string letters;
    // Index 0 of each buffer is the length byte, so the letter is at index 1. The order "stcf"
    // stands for second text, type, scope and first text.
    for (const auto& text : answer.texts) letters += static_cast<char>(text[1]);
    EXPECT_EQ(letters, "stcf");
}

TEST_F(AutomationBridgeTest, AnswersAreDecodedByTheChosenOrSniffedEncoding)
{
    struct Case {
        const char* why;
        std::string bytes;
        // 0 lets the decoder decide from the bytes, 1 forces UTF-8 and 2 forces 8-bit text.
        int16_t encoding;
        std::string text;  // UTF-8
    };
    // The byte E9 opens a three-byte UTF-8 sequence. In "h\xE9" nothing follows it, so the text is
    // not UTF-8 and is read as 8-bit, which gives C3 A9. With UTF-8 forced, the same byte becomes
    // EF BF BD and the "!" after it is kept. The rows with a zero byte give std::string a length,
    // since it would otherwise stop at that zero.
    const Case cases[] = {
        {"UTF-8 without a mark is sniffed", "h\xC3\xA9", 0, "h\xC3\xA9"},
        {"8-bit text is read as Windows-1252", "h\xE9", 0, "h\xC3\xA9"},
        {"UTF-16 with a mark is read as 8-bit and ends at its first zero", std::string("\xFF\xFE\x41\x00", 4), 0,
         "\xC3\xBF\xC3\xBE" "A"},
        {"forced UTF-8 replaces what is not UTF-8", "h\xE9!", 1, "h\xEF\xBF\xBD!"},
        {"forced 8-bit ends at the first zero", std::string("ab\0cd", 5), 2, "ab"},
        {"an empty answer", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DecodeURLAnswer(c.bytes, c.encoding).GetUTF8String(), c.text);
    }
    // Each blank becomes %20, while the colon and the slashes stay as they are.
    EXPECT_EQ(EscapeURLBlanks("http://h/a b c"), "http://h/a%20b%20c");
}

}  // namespace

}  // namespace AutomationBridgeTestFile
