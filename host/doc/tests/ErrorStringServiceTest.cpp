// The error-string services: a plug-in's table of error codes and string keys, the service that names the table,
// and ErrorUtils::PMGetErrorString asking the services in order in the user interface's locale.
#include "host/doc/ErrorStringService.h"

#include <gtest/gtest.h>

#include <string>

#include "host/base/StringTables.h"
#include "host/om/ObjectModel.h"
#include "host/om/Utils.h"
#include "host/om/shell/PlugInShell.h"
#include "host/testing/HostFixture.h"

namespace ErrorStringServiceTestFile {
namespace {

constexpr uint32_t kPrefix = 0x7E5800;
constexpr PluginID kPlugInID{kPrefix};
constexpr ClassID kFirstServiceBoss{kPrefix + 1};
constexpr ClassID kSecondServiceBoss{kPrefix + 2};
constexpr ClassID kMissingTableBoss{kPrefix + 3};
constexpr ImplementationID kFirstServiceImpl{kPrefix + 1};
constexpr ImplementationID kSecondServiceImpl{kPrefix + 2};
constexpr ImplementationID kMissingTableImpl{kPrefix + 3};

// The first service reads table 7 (table 8 is a table of the plug-in that no service names).
class FirstService : public CErrorStringService {
public:
    explicit FirstService(IPMUnknown* boss) : CErrorStringService(boss, kPlugInID, 7) {}
};
// The second service's table 9 knows -2 as well: the first service, found first, answers it.
class SecondService : public CErrorStringService {
public:
    explicit SecondService(IPMUnknown* boss) : CErrorStringService(boss, kPlugInID, 9) {}
};
// A service naming a table the plug-in does not have.
class MissingTableService : public CErrorStringService {
public:
    explicit MissingTableService(IPMUnknown* boss) : CErrorStringService(boss, kPlugInID, 99) {}
};
CREATE_PMINTERFACE(FirstService, kFirstServiceImpl.Get())
CREATE_PMINTERFACE(SecondService, kSecondServiceImpl.Get())
CREATE_PMINTERFACE(MissingTableService, kMissingTableImpl.Get())

constexpr InterfaceEntry kFirstInterfaces[] = {{IID_IK2SERVICEPROVIDER, kErrorStringServiceProviderImpl},
                                               {IID_IERRORSTRINGSERVICE, kFirstServiceImpl}};
constexpr InterfaceEntry kSecondInterfaces[] = {{IID_IK2SERVICEPROVIDER, kErrorStringServiceProviderImpl},
                                                {IID_IERRORSTRINGSERVICE, kSecondServiceImpl}};
constexpr InterfaceEntry kMissingInterfaces[] = {{IID_IK2SERVICEPROVIDER, kErrorStringServiceProviderImpl},
                                                 {IID_IERRORSTRINGSERVICE, kMissingTableImpl}};
constexpr ClassDeclaration kClasses[] = {{kMissingTableBoss, ClassID(), kMissingInterfaces},
                                         {kFirstServiceBoss, ClassID(), kFirstInterfaces},
                                         {kSecondServiceBoss, ClassID(), kSecondInterfaces}};

constexpr ErrorStringEntry kTable7[] = {
    {-1, "0x7e5800kNotFoundKey"}, {-2, "0x7e5800kSharedKey"}, {-3, "0x7e5800kUntranslatedKey"}};
constexpr ErrorStringEntry kTable8[] = {{-4, "0x7e5800kOtherTableKey"}};
constexpr ErrorStringEntry kTable9[] = {{-2, "0x7e5800kSecondSharedKey"}, {-5, "0x7e5800kOwnKey"}};
constexpr ErrorStringTable kTables[] = {{7, kTable7}, {8, kTable8}, {9, kTable9}};

constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x7e5800kNotFoundKey", "The file ^0 was not found."},
    {"deDE", "0x7e5800kNotFoundKey", "Die Datei wurde nicht gefunden."},
    {"enUS", "0x7e5800kSharedKey", "first service"},
    {"enUS", "0x7e5800kOtherTableKey", "other table"},
    {"enUS", "0x7e5800kSecondSharedKey", "second service"},
    {"enUS", "0x7e5800kOwnKey", "second service's own"},
};

const PlugInResources kResources{.pluginID = kPlugInID, .name = "ErrorStringsTest", .version = "1.0",
                                 .classes = kClasses, .strings = kStrings, .errorStrings = kTables};
PlugInShell gPlugIn(kResources);

class ErrorStringServiceTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.linkedPlugIns.push_back(&gPlugIn);
    }
    void TearDown() override
    {
        StringTables::Get().SetLocale(StringTables::kDefaultLocale);
        HostFixture::TearDown();
    }
};

TEST_F(ErrorStringServiceTest, AnErrorCodeIsAnsweredByTheFirstServiceThatKnowsIt)
{
    struct Case {
        ErrorCode code;
        std::string text;
    };
    const Case cases[] = {
        {-1, "The file ^0 was not found."},  // the key's translation, its placeholders left for the caller
        {-2, "first service"},               // both know it: the service found first answers
        {-5, "second service's own"},        // only the second service's table has it
        {-3, "0x7e5800kUntranslatedKey"},    // a key without a translation is answered as it is
        {-4, "Error -4"},                    // in a table that no service names
        {12345, "Error 12345"},              // known to nobody
        {kSuccess, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorUtils::PMGetErrorString(c.code).GetUTF8String(), c.text) << c.code;
    }
}

TEST_F(ErrorStringServiceTest, TheTextFollowsTheUserInterfaceLocaleWithEnglishAsTheFallback)
{
    StringTables::Get().SetLocale("deDE");
    EXPECT_EQ(ErrorUtils::PMGetErrorString(-1).GetUTF8String(), "Die Datei wurde nicht gefunden.");
    EXPECT_EQ(ErrorUtils::PMGetErrorString(-2).GetUTF8String(), "first service");
}

TEST_F(ErrorStringServiceTest, AServiceAnswersOnlyTheCodesOfItsOwnTable)
{
    auto first = CreateObject2<IErrorStringService>(kFirstServiceBoss);
    auto missing = CreateObject2<IErrorStringService>(kMissingTableBoss);
    ASSERT_TRUE(first && missing);
    EXPECT_TRUE(first->HasErrorString(-1));
    EXPECT_FALSE(first->HasErrorString(-4));
    EXPECT_FALSE(first->HasErrorString(-5));
    EXPECT_TRUE(first->GetErrorString(-4).IsEmpty());
    EXPECT_FALSE(missing->HasErrorString(-2));
    EXPECT_TRUE(missing->GetErrorString(-2).IsEmpty());
}

}  // namespace
}  // namespace ErrorStringServiceTestFile
