// Building and sending requests: fragments joined and trimmed, placeholders filled with values percent-encoded
// as whole values, the URL made and fetched through the URL transfer service (a double here), failed transfers
// and error statuses as failures, the log-in's user and password filled in only when the URL is sent, and the
// search-key list asked of the main merge plug-in whole.
#include "http/HTTPRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ModuleRoutes.h"
#include "host/base/PMString.h"
#include "http/HTTPResultCodes.h"
#include "http/NettickModule.h"
#include "http/REQFragments.h"
#include "http/tests/NettickFixture.h"
#include "platform/credentials/MemorySecretStore.h"

namespace HTTPRequestTestFile {

namespace {

ReplacementPairList Pairs(const std::vector<std::pair<std::string, std::string>>& given)
{
    ReplacementPairList pairs;
    for (const auto& [name, value] : given) pairs.Add(name, value);
    return pairs;
}

void SetTableValue(const char* name, const std::string& value)
{
    for (ReplaceableParameterEntry& entry : GetNettickState().prefs.parameters) {
        if (std::string_view(reinterpret_cast<const char*>(entry.name + 1), entry.name[0]) != name) continue;
        SetPStringField(entry.value, value.data(), value.size());
        return;
    }
    FAIL() << name << " is not in the table";
}

class HTTPRequestTest : public NettickFixture {
protected:
    std::string Apply(const std::string& text, const HTTPReplacementPair* pairs, int32_t count)
    {
        Ptr out = nullptr;
        int32_t length = 0;
        EXPECT_EQ(ApplyReplaceableParameters(text.data(), static_cast<int32_t>(text.size()), pairs, count, &out, &length),
                  0);
        return TakeText(out, length);
    }
    std::string Apply(const std::string& text, const ReplacementPairList& pairs)
    {
        return Apply(text, pairs.Data(), pairs.Count());
    }

    struct Sent {
        int16_t result = 0;
        int16_t transferCode = 0;
        std::string data;
        bool hasData = false;
        std::string error;
    };
    Sent Send(void* connection, const std::string& text, bool raw = false)
    {
        Sent sent;
        Ptr data = nullptr;
        int32_t dataLength = 0;
        Ptr error = nullptr;
        int32_t errorLength = 0;
        HTTPRequestOutputs outputs;
        outputs.data = &data;
        outputs.dataLength = &dataLength;
        outputs.transferCode = &sent.transferCode;
        outputs.errorText = &error;
        outputs.errorLength = &errorLength;
        sent.result = SendHTTPRequest(connection, text.data(), static_cast<int32_t>(text.size()), outputs, raw);
        sent.hasData = data != nullptr;
        sent.data = TakeText(data, dataLength);
        sent.error = TakeText(error, errorLength);
        return sent;
    }

    // A connection made as selector 854 makes it.
    struct Connection {
        void* environment = nullptr;
        void* handle = nullptr;
        Connection(const std::string& source, const std::string& user, const std::string& password)
        {
            AllocateHTTPHandles(&environment, &handle);
            ConnectHTTPSource(environment, handle, source.data(), static_cast<int32_t>(source.size()), user.data(),
                              static_cast<int32_t>(user.size()), password.data(), static_cast<int32_t>(password.size()));
        }
        ~Connection() { FreeHTTPHandles(&environment, &handle); }
    };
};

TEST(PercentEncodeTest, EverythingButTheUnreservedCharactersIsEncoded)
{
    struct Case {
        std::string value;
        std::string encoded;
    };
    // RFC 3986: letters, digits and "-._~" stand for themselves; every other byte is %XX.
    const Case kCases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"Ash & Oak", "Ash%20%26%20Oak"},
        {"a/b?c#d@e=f+g;h", "a%2Fb%3Fc%23d%40e%3Df%2Bg%3Bh"},
        {"100%", "100%25"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {std::string("a\0b", 3), "a%00b"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PercentEncode(c.value), c.encoded);
    }
}

TEST_F(HTTPRequestTest, PlaceholdersAreFilledWithEncodedValues)
{
    SetTableValue("<DATA_1>", "abcdef");
    SetTableValue("<SEARCH_KEY>", "from-table");
    struct Case {
        const char* why;
        std::string text;
        std::vector<std::pair<std::string, std::string>> pairs;
        std::string want;
    };
    const Case kCases[] = {
        {"record data cannot change the query", "/r?key=<SEARCH_KEY>&field=City", {{"<SEARCH_KEY>", "A&B#c?d@e/f"}},
         "/r?key=A%26B%23c%3Fd%40e%2Ff&field=City"},
        {"a caller's pair wins over the table entry of the same name", "k=<SEARCH_KEY>", {{"<SEARCH_KEY>", "K7"}},
         "k=K7"},
        {"without a pair the table's value fills it", "k=<SEARCH_KEY>", {}, "k=from-table"},
        {"every occurrence, the text growing by three times the difference", "<DATA_1>,<DATA_1>,<DATA_1>", {},
         "abcdef,abcdef,abcdef"},
        {"a value holding its own placeholder is filled once", "x=<DOC_NAME>", {{"<DOC_NAME>", "<DOC_NAME>"}},
         "x=%3CDOC_NAME%3E"},
        {"an occurrence right after the placeholder's first character counts", "<<DOC_NAME>", {{"<DOC_NAME>", "d"}},
         "<d"},
        {"placeholders nothing fills stay", "a=<DATA_2>&b=<UNKNOWN>", {}, "a=<DATA_2>&b=<UNKNOWN>"},
        {"an empty value fills with nothing", "p=<PAGE_NAME>;", {{"<PAGE_NAME>", ""}}, "p=;"},
        {"values longer than 255 bytes are whole", "v=<NOTES_FIELD_1>", {{"<NOTES_FIELD_1>", std::string(300, 'n')}},
         "v=" + std::string(300, 'n')},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Apply(c.text, Pairs(c.pairs)), c.want);
    }
}

TEST_F(HTTPRequestTest, PairsWithLengthsThatCannotBeBelievedArePassedOver)
{
    const ReplacementPairList list = Pairs({{"<DOC_NAME>", "doc"}, {"<PAGE_NAME>", "page"}});
    HTTPReplacementPair pairs[2] = {list.Data()[0], list.Data()[1]};
    pairs[0].valueLength = -5;
    pairs[1].nameLength = kHTTPPairTextMax + 1;
    EXPECT_EQ(Apply("<DOC_NAME>/<PAGE_NAME>", pairs, 2), "<DOC_NAME>/<PAGE_NAME>");
}

TEST_F(HTTPRequestTest, FragmentsAreTrimmedAndJoined)
{
    WriteFragment("Base", "http://127.0.0.1:9/records?key=<SEARCH_KEY>\r\n\r\n");
    WriteFragment("Spaced", "http://127.0.0.1:9/q?text=a ");
    WriteFragment("Tail", "&field=<VARIABLE_LINK_NAME>\n");
    WriteFragment("Empty", "\r\n");
    struct Case {
        const char* why;
        std::string first;
        std::string second;
        int16_t result;
        std::string text;
    };
    const Case kCases[] = {
        {"CR LF CR LF at the end is cut", "Base", "", 0, "http://127.0.0.1:9/records?key=<SEARCH_KEY>"},
        {"two texts are joined by one space", "Base", "Tail", 0,
         "http://127.0.0.1:9/records?key=<SEARCH_KEY> &field=<VARIABLE_LINK_NAME>"},
        {"no second space after one that is there", "Spaced", "Tail", 0,
         "http://127.0.0.1:9/q?text=a &field=<VARIABLE_LINK_NAME>"},
        {"an empty second text adds nothing", "Base", "Empty", 0, "http://127.0.0.1:9/records?key=<SEARCH_KEY>"},
        {"no first name: no text", "", "Tail", 0, ""},
        {"a first fragment that is not there", "Missing", "Tail", kHTTPResultFirstFragmentUnreadable, ""},
        {"a second fragment that is not there", "Base", "Missing", kHTTPResultSecondFragmentUnreadable, ""},
        {"a first name that is no file name", "../Config/QVR Nettick.prf", "", kHTTPResultFirstFragmentUnreadable, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Ptr text = nullptr;
        int32_t length = 0;
        EXPECT_EQ(JoinREQFragments("src", 3, c.first.data(), static_cast<int32_t>(c.first.size()), c.second.data(),
                                   static_cast<int32_t>(c.second.size()), &text, &length),
                  c.result);
        EXPECT_EQ(TakeText(text, length), c.text);
    }
}

TEST_F(HTTPRequestTest, TheURLIsSentWithItsSpacesEscaped)
{
    Connection connection("src", "", "");
    URLService().Answer(CannedAnswer{R"({"data":"Leeds"})"});
    const Sent sent = Send(connection.handle, "http://h/r?key=a b &field=City");
    EXPECT_EQ(sent.result, 0);
    EXPECT_EQ(sent.data, "Leeds");
    ASSERT_EQ(URLService().URLs().size(), 1u);
    EXPECT_EQ(URLService().URLs()[0], "http://h/r?key=a%20b%20&field=City");
}

TEST_F(HTTPRequestTest, FailedRequestsAreFailures)
{
    Connection connection("src", "", "");
    struct Case {
        const char* why;
        CannedAnswer answer;
        bool raw;
        int16_t result;
        int16_t transferCode;
        std::string data;
        std::string error;
    };
    const Case kCases[] = {
        {"the transfer failed", {"Couldn't connect to server", 7, 0}, false, kHTTPResultTransferFailed, 7, "",
         "cURL ERROR: 7 - Couldn't connect to server"},
        {"an error page", {"<html>gone</html>", 0, 404}, false, kHTTPResultTransferFailed, 0, "", "HTTP ERROR: 404"},
        {"an error status is a failure even with data", {R"({"data":"x"})", 0, 500}, false, kHTTPResultTransferFailed,
         0, "", "HTTP ERROR: 500"},
        {"an error status whose answer reports its own error", {R"({"error":{"code":-2}})", 0, 404}, false,
         kHTTPResultAnswerErrorMinus2, 0, "", ""},
        {"the raw form does not hide an error status", {"<html>gone</html>", 0, 404}, true, kHTTPResultTransferFailed,
         0, "", "HTTP ERROR: 404"},
        {"the raw form gives the answer as it came", {"not json", 0, 200}, true, 0, 0, "not json", ""},
        // 'n' may begin the literal null: the parser stops at the 'o' (byte 1).
        {"no JSON", {"not json", 0, 200}, false, kHTTPResultAnswerNotJSON, 0, "",
         "JSON ERROR: 3 - Invalid value - offset 1, data: ot json"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        URLService().Answer(c.answer);
        const Sent sent = Send(connection.handle, "http://h/r", c.raw);
        EXPECT_EQ(sent.result, c.result);
        EXPECT_EQ(sent.transferCode, c.transferCode);
        EXPECT_EQ(sent.data, c.data);
        EXPECT_EQ(sent.error, c.error);
    }
}

TEST_F(HTTPRequestTest, WithoutAConnectionOrAServiceNothingIsFetched)
{
    const Sent unconnected = Send(nullptr, "http://h/r");
    EXPECT_EQ(unconnected.result, 0);
    EXPECT_FALSE(unconnected.hasData);
    EXPECT_TRUE(URLService().URLs().empty());

    Connection connection("src", "", "");
    RemoveURLService();
    const Sent absent = Send(connection.handle, "http://h/r");
    EXPECT_EQ(absent.result, kHTTPResultTransferFailed);
    EXPECT_EQ(absent.transferCode, -1);
    EXPECT_EQ(absent.error, "cURL ERROR: -1 - the URL transfer service is not installed");
}

TEST_F(HTTPRequestTest, TheLogInFillsUserAndPasswordOnlyInTheURLSent)
{
    URLService().Answer(CannedAnswer{R"({"data":"ok"})"});
    const std::string text = "http://<USER>:<PASSWORD>@h/r?u=<USER>";
    {
        Connection connection("https://shop.example/api", "clerk@shop", "p&ss:w/rd");
        EXPECT_EQ(Send(connection.handle, text).result, 0);
    }
    // A password left empty is taken from the secret store, filed as the main merge plug-in files it.
    auto store = std::make_unique<MemorySecretStore>();
    store->Store(SecretKey{"clerk@shop@https://shop.example/api", SecretKind::kHttpPassword}, "kept secret");
    GetNettickState().secretStore = std::move(store);
    {
        Connection connection("https://shop.example/api", "clerk@shop", "");
        EXPECT_EQ(Send(connection.handle, text).result, 0);
    }
    {
        Connection anonymous("https://shop.example/api", "", "");
        EXPECT_EQ(Send(anonymous.handle, text).result, 0);
    }
    const std::vector<std::string> expected = {
        "http://clerk%40shop:p%26ss%3Aw%2Frd@h/r?u=clerk%40shop",
        "http://clerk%40shop:kept%20secret@h/r?u=clerk%40shop",
        "http://:@h/r?u=",
    };
    EXPECT_EQ(URLService().URLs(), expected);
}

TEST_F(HTTPRequestTest, TheSearchKeyListIsAskedOfTheMainPlugInWhole)
{
    WriteFragment("Keys", "http://h/keys?list=<SEARCH_KEY_LIST>");
    URLService().Answer(CannedAnswer{R"({"data":"ok"})"});
    Connection connection("src", "", "");
    auto run = [&](const ReplacementPairList& pairs) {
        Ptr data = nullptr;
        int32_t length = 0;
        HTTPRequestOutputs outputs;
        outputs.data = &data;
        outputs.dataLength = &length;
        const int16_t result = RunHTTPQuery(connection.environment, connection.handle, "src", 3, "Keys", 4, nullptr, 0,
                                            pairs.Data(), pairs.Count(), outputs, false);
        TakeText(data, length);
        return result;
    };
    // Without the main plug-in the value given stays.
    EXPECT_EQ(run(Pairs({{"<SEARCH_KEY_LIST>", "given"}})), 0);

    std::string keys;
    for (int i = 0; i < 60; ++i) keys += (i ? "|" : "") + std::string("KEY") + std::to_string(1000 + i);
    ASSERT_GT(keys.size(), 255u);
    BusDouble pricing{kPricingModuleInterface};
    pricing.OnSelector(SelectorNumber(LumenfieldSelector::kCollectPricingLinkKeys), [&](ModuleRequestBlock& block) {
        const auto args = DecodeLumenfieldArguments<CollectPricingLinkKeysRequest>(block.argumentArea);
        EXPECT_EQ(args.separator->GetUTF8String(), "|");
        EXPECT_EQ(*args.keepDuplicates, 0);
        args.keys->SetCString(keys);
        SetAreaInt16(block.replyArea, 0, 0);
        block.status = 0;
    });
    EXPECT_EQ(run(Pairs({{"<SEARCH_KEY_LIST>", "given"}})), 0);
    // A table entry is filled while its stored value is set; a list longer than 255 bytes is not stored.
    SetTableValue("<SEARCH_KEY_LIST>", "stored");
    EXPECT_EQ(run(Pairs({})), 0);
    const uint8_t* stored = GetNettickState().prefs.parameters[23].value;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored + 1), stored[0]), "stored");

    const std::string encoded = PercentEncode(keys);
    const std::vector<std::string> expected = {"http://h/keys?list=given", "http://h/keys?list=" + encoded,
                                               "http://h/keys?list=" + encoded};
    EXPECT_EQ(URLService().URLs(), expected);
}

TEST(RequestTextHoldsPasswordTest, PasswordsWrittenIntoRequests)
{
    struct Case {
        std::string text;
        bool holds;
    };
    const Case kCases[] = {
        {"https://user:secret@host/path", true},
        {"https://user@host/path", false},
        {"https://<USER>:<PASSWORD>@host/path", false},
        {"https://user:@host/path", false},
        {"http://host/a?user=x&password=hunter2", true},
        {"http://host/a?PWD=hunter2", true},
        {"http://host/a?pass=<PASSWORD>", false},
        {"http://host/a?passport=123&compass=north", false},
        {"http://host/a?key=<SEARCH_KEY>", false},
        {"http://host/mail@example/x?a=b", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RequestTextHoldsPassword(c.text), c.holds);
    }
}

}  // namespace

}  // namespace HTTPRequestTestFile
