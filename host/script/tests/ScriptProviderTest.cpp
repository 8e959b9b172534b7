// Script providers found through the service registry, and the session's script arguments.
#include "host/script/ScriptProvider.h"

#include <gtest/gtest.h>

#include "host/om/IServices.h"
#include "host/om/shell/PlugInShell.h"
#include "host/testing/HostFixture.h"

namespace ScriptProviderTestFile {

namespace {

constexpr uint32_t kPrefix = 0x7E3100;
constexpr ImplementationID kServiceImpl{kPrefix + 1};
constexpr ImplementationID kProviderImpl{kPrefix + 2};
constexpr ClassID kProviderBoss{kPrefix + 3};
constexpr ScriptID kNoteProperty = MakeScriptID("TSnt");
constexpr ScriptID kOtherProperty = MakeScriptID("TSot");

class TestScriptService : public CServiceProvider {
public:
    explicit TestScriptService(IPMUnknown* boss) : CServiceProvider(boss, kScriptProviderService) {}
};
CREATE_PMINTERFACE(TestScriptService, kServiceImpl.Get())

// Keeps one text per session; a set of the text "bad" fails.
class NoteProvider : public CScriptProvider {
public:
    explicit NoteProvider(IPMUnknown* boss) : CScriptProvider(boss) {}
    bool ServesProperty(ScriptID property) const override { return property == kNoteProperty; }
    ErrorCode AccessProperty(ScriptID property, ScriptRequestData& data, IPMUnknown*) override
    {
        if (property != kNoteProperty) return CScriptProvider::AccessProperty(property, data, nullptr);
        if (data.IsPropertyGet()) {
            data.SetReturnData(Note());
            return kSuccess;
        }
        PMString value;
        if (data.ExtractRequestData(value) != kSuccess || value == PMString("bad")) return kFailure;
        Note() = value;
        return kSuccess;
    }
    static PMString& Note() { return sNote; }
    static inline PMString sNote;
};
CREATE_PMINTERFACE(NoteProvider, kProviderImpl.Get())

constexpr InterfaceEntry kProviderInterfaces[] = {{IID_IK2SERVICEPROVIDER, kServiceImpl}, {IID_ISCRIPTPROVIDER, kProviderImpl}};
constexpr ClassDeclaration kClasses[] = {{kProviderBoss, ClassID(), kProviderInterfaces}};
const PlugInResources kResources{PluginID(kPrefix), "ScriptTestPlugIn", "1.0", kClasses, {}, {}};
PlugInShell gPlugIn(kResources);

class ScriptProviderTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns.push_back(&gPlugIn); }
};

TEST_F(ScriptProviderTest, PropertiesGoToTheProviderThatServesThem)
{
    EXPECT_EQ(MakeScriptID("TNsd"), 0x544E7364u);
    NoteProvider::Note() = PMString("first");
    PMString value("untouched");
    ASSERT_EQ(ScriptUtils::GetProperty(nullptr, kNoteProperty, value), kSuccess);
    EXPECT_EQ(value, PMString("first"));
    ASSERT_EQ(ScriptUtils::SetProperty(nullptr, kNoteProperty, PMString("second")), kSuccess);
    EXPECT_EQ(NoteProvider::Note(), PMString("second"));
    EXPECT_EQ(ScriptUtils::SetProperty(nullptr, kNoteProperty, PMString("bad")), kFailure);
    EXPECT_EQ(NoteProvider::Note(), PMString("second"));

    // A property that nobody serves is left to the host; the value stays as it was.
    value = PMString("untouched");
    EXPECT_EQ(ScriptUtils::GetProperty(nullptr, kOtherProperty, value), kScriptNotHandled);
    EXPECT_EQ(value, PMString("untouched"));
    EXPECT_EQ(ScriptUtils::SetProperty(nullptr, kOtherProperty, PMString("x")), kScriptNotHandled);
}

}  // namespace

}  // namespace ScriptProviderTestFile
