// Script providers found through the service registry, and the session's script arguments.
#include "host/script/ScriptProvider.h"

#include <gtest/gtest.h>

#include "host/om/IServices.h"
#include "host/om/shell/PlugInShell.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocFileHandler.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"

namespace ScriptProviderTestFile {

namespace {

// Declares one plug-in with three script providers and calls them through ScriptUtils. The fixture
// links the plug-in into the host options, and kClasses gives each provider a boss that also
// carries the script service. Calls go to the providers in the order of kClasses, and one that
// answers kScriptNotHandled passes the call on. The two add providers describe their members in
// fDictionary when they are constructed, and lookups by name read those entries. Property values
// live in statics, so they outlast a single test, and tests set them before reading.
constexpr uint32_t kPrefix = 0x7E3100;
// Implementation and class IDs here are offsets from kPrefix and must stay distinct: 1 to 3 belong
// to the note provider, 0x12 and 0x13 to the big one, 0x22 and 0x23 to the plain one.
constexpr ImplementationID kServiceImpl{kPrefix + 1};
constexpr ImplementationID kProviderImpl{kPrefix + 2};
constexpr ClassID kProviderBoss{kPrefix + 3};
constexpr ScriptID kNoteProperty = MakeScriptID("TSnt");
// Not served by any provider below, which lets the tests see what an unclaimed property answers.
constexpr ScriptID kOtherProperty = MakeScriptID("TSot");

// Marks a boss as offering kScriptProviderService. It holds nothing specific to one provider, so
// the three bosses share this implementation and differ in their IID_ISCRIPTPROVIDER entry.
class TestScriptService : public CServiceProvider {
public:
    explicit TestScriptService(IPMUnknown* boss) : CServiceProvider(boss, kScriptProviderService) {}
};
CREATE_PMINTERFACE(TestScriptService, kServiceImpl.Get())

// Keeps one text per session; a set of the text "bad" fails.
class NoteProvider : public CScriptProvider {
public:
    explicit NoteProvider(IPMUnknown* boss) : CScriptProvider(boss) {}
    // NoteProvider puts nothing into fDictionary, so this is where it claims its property.
    // BigAddProvider goes the other way and lists its property in the dictionary.
    bool ServesProperty(ScriptID property) const override { return property == kNoteProperty; }
    // Reads and writes arrive through the same method, and IsPropertyGet() tells them apart.
    ErrorCode AccessProperty(ScriptID property, ScriptRequestData& data, IPMUnknown*) override
    {
        if (property != kNoteProperty) return CScriptProvider::AccessProperty(property, data, nullptr);
        if (data.IsPropertyGet()) {
            data.SetReturnData(Note());
            return kSuccess;
        }
        PMString value;
        // Both checks come before the assignment, so a failed set keeps the old note. The text is
        // compared only after it has been extracted.
        if (data.ExtractRequestData(value) != kSuccess || value == PMString("bad")) return kFailure;
        Note() = value;
        return kSuccess;
    }
    // Returning a reference lets a test plant or inspect the note directly, without going through
    // the dispatcher under test.
    static PMString& Note() { return sNote; }
    static inline PMString sNote;
};
CREATE_PMINTERFACE(NoteProvider, kProviderImpl.Get())



// Two plug-ins that both serve the method 'TSad' (add) on the application, the first only for integers of 100
// and more, so that the dispatcher's order and its handing on can be seen; the first also serves 'TSdc' on
// documents and a typed property 'TSrl'.
constexpr ScriptID kAddMethod = MakeScriptID("TSad");
constexpr ScriptID kDocumentMethod = MakeScriptID("TSdc");
constexpr ScriptID kFirstParameter = MakeScriptID("TSp1");
constexpr ScriptID kSecondParameter = MakeScriptID("TSp2");
constexpr ScriptID kRealProperty = MakeScriptID("TSrl");

class BigAddProvider : public CScriptProvider {
public:
    explicit BigAddProvider(IPMUnknown* boss) : CScriptProvider(boss)
    {
        // AddMethod hands back the new entry, so parameters can be chained to it and keep this
        // order. The closing false makes "b" optional; without it a parameter is required, as "a"
        // is.
        fDictionary.AddMethod(ScriptObject::Kind::kApplication, "add", kAddMethod)
            .AddParameter(kFirstParameter, "a", ScriptValueType::kInteger)
            .AddParameter(kSecondParameter, "b", ScriptValueType::kInteger, false);
        // Listed for documents alone, so calling it on the application is answered with
        // kScriptNoSuchMethodError.
        fDictionary.AddMethod(ScriptObject::Kind::kDocument, "documentName", kDocumentMethod);
        fDictionary.AddProperty(ScriptObject::Kind::kApplication, "realValue", kRealProperty, ScriptValueType::kReal);
    }
    // There is no test for kAddMethod: the dictionary names two methods, and what is not
    // kDocumentMethod is taken as the add.
    ErrorCode HandleMethod(ScriptID method, ScriptRequestData& data, IPMUnknown* target) override
    {
        if (method == kDocumentMethod) {
            // The pointer is null if the target has no IDocument interface, and the call then
            // fails before the name is read.
            InterfacePtr<IDocument> document(target, IID_IDOCUMENT);
            if (!document) return kFailure;
            // The answer is stored under the method's own ID, which is the ID the callers find in
            // the return data.
            data.AppendReturnData(method, ScriptData::Text(document->GetDocumentName()));
            return kSuccess;
        }
        int32_t a = 0;
        if (const ErrorCode error = data.ExtractInt32(kFirstParameter, a); error != kSuccess) return error;
        // Declines before anything is appended, so the next provider finds no return data from
        // this one. With a = 2 the call moves on to AddProvider; with a = 100 it stays here and
        // answers "big".
        if (a < 100) return kScriptNotHandled;
        data.AppendReturnData(method, ScriptData::Text(PMString("big")));
        return kSuccess;
    }
    ErrorCode AccessProperty(ScriptID property, ScriptRequestData& data, IPMUnknown* target) override
    {
        if (property != kRealProperty) return CScriptProvider::AccessProperty(property, data, target);
        if (data.IsPropertyGet()) {
            // The answer is a real whatever type was set: after setting the integer 3, a get gives
            // Real(3.0).
            data.SetReturnData(ScriptData::Real(sReal));
            return kSuccess;
        }
        ScriptData value;
        double real = 0;
        // GetReal also accepts integers, so the set does too. Either failure leaves before sReal
        // is written, and the former value remains.
        if (data.ExtractRequestData(value) != kSuccess || value.GetReal(real) != kSuccess) return kScriptWrongTypeError;
        sReal = real;
        return kSuccess;
    }
    static inline double sReal = 0;
};
// The number ties the class to its boss: kBigInterfaces has to use the same kPrefix + 0x12.
CREATE_PMINTERFACE(BigAddProvider, kPrefix + 0x12)

class AddProvider : public CScriptProvider {
public:
    explicit AddProvider(IPMUnknown* boss) : CScriptProvider(boss)
    {
        // Same ID, name and parameters as in BigAddProvider, since both serve one method; the name
        // still appears once in MemberNames.
        fDictionary.AddMethod(ScriptObject::Kind::kApplication, "add", kAddMethod)
            .AddParameter(kFirstParameter, "a", ScriptValueType::kInteger)
            .AddParameter(kSecondParameter, "b", ScriptValueType::kInteger, false);
    }
    // [status 0, a + b]; b is 1 when absent.
    ErrorCode HandleMethod(ScriptID method, ScriptRequestData& data, IPMUnknown*) override
    {
        int32_t a = 0;
        // The default for b. An absent optional parameter counts as success and leaves the
        // variable alone, so a = 2 by itself gives 2 + 1 = 3.
        int32_t b = 1;
        if (const ErrorCode error = data.ExtractInt32(kFirstParameter, a); error != kSuccess) return error;
        // Optional covers absence only. A b that is present with a wrong type, such as a boolean,
        // still ends the call with an error.
        if (const ErrorCode error = data.ExtractInt32(kSecondParameter, b, ScriptRequestData::Presence::kOptional);
            error != kSuccess)
            return error;
        data.AppendReturnData(method, ScriptData::MakeList({ScriptData::Integer(0), ScriptData::Integer(a + b)}));
        return kSuccess;
    }
};
CREATE_PMINTERFACE(AddProvider, kPrefix + 0x22)

// The providers in the order they are declared, which is the order the dispatcher asks them in.
constexpr InterfaceEntry kProviderInterfaces[] = {{IID_IK2SERVICEPROVIDER, kServiceImpl}, {IID_ISCRIPTPROVIDER, kProviderImpl}};
constexpr InterfaceEntry kBigInterfaces[] = {{IID_IK2SERVICEPROVIDER, kServiceImpl}, {IID_ISCRIPTPROVIDER, ImplementationID(kPrefix + 0x12)}};
constexpr InterfaceEntry kAddInterfaces[] = {{IID_IK2SERVICEPROVIDER, kServiceImpl}, {IID_ISCRIPTPROVIDER, ImplementationID(kPrefix + 0x22)}};
// The big provider has to stand before the plain one. The other way round, AddProvider would take
// a = 100 as well and "big" would never be answered.
constexpr ClassDeclaration kClasses[] = {{kProviderBoss, ClassID(), kProviderInterfaces},
                                         {ClassID(kPrefix + 0x13), ClassID(), kBigInterfaces},
                                         {ClassID(kPrefix + 0x23), ClassID(), kAddInterfaces}};
const PlugInResources kResources{PluginID(kPrefix), "ScriptTestPlugIn", "1.0", kClasses, {}, {}};
// Must follow kResources, because globals in one source file are initialised in the order they are
// declared.
PlugInShell gPlugIn(kResources);

class ScriptProviderTest : public DocumentFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        // The host gets a pointer, not a copy of its own, so the shell is a global that outlives
        // each test's host.
        options.linkedPlugIns.push_back(&gPlugIn);
    }
};

TEST_F(ScriptProviderTest, PropertiesGoToTheProviderThatServesThem)
{
    // The characters T, N, s and d are 0x54, 0x4E, 0x73 and 0x64, packed with the first one
    // highest.
    EXPECT_EQ(MakeScriptID("TNsd"), 0x544E7364u);
    // Set directly, which gives the read below a known value and clears away whatever an earlier
    // test left in the static.
    NoteProvider::Note() = PMString("first");
    PMString value("untouched");
    ASSERT_EQ(ScriptUtils::GetProperty(nullptr, kNoteProperty, value), kSuccess);
    EXPECT_EQ(value, PMString("first"));
    ASSERT_EQ(ScriptUtils::SetProperty(nullptr, kNoteProperty, PMString("second")), kSuccess);
    EXPECT_EQ(NoteProvider::Note(), PMString("second"));
    // The provider's own error code reaches the caller unchanged, and the note from the set before
    // is still there.
    EXPECT_EQ(ScriptUtils::SetProperty(nullptr, kNoteProperty, PMString("bad")), kFailure);
    EXPECT_EQ(NoteProvider::Note(), PMString("second"));

    // A property that nobody serves is left to the host; the value stays as it was.
    value = PMString("untouched");
    EXPECT_EQ(ScriptUtils::GetProperty(nullptr, kOtherProperty, value), kScriptNotHandled);
    EXPECT_EQ(value, PMString("untouched"));
    EXPECT_EQ(ScriptUtils::SetProperty(nullptr, kOtherProperty, PMString("x")), kScriptNotHandled);
}


TEST_F(ScriptProviderTest, MethodsGoToTheProvidersInLoadOrderUntilOneTakesTheCall)
{
    const ScriptObject app = ScriptObject::Application();
    struct Case {
        const char* name;
        std::vector<std::pair<ScriptID, ScriptData>> parameters;
        ErrorCode result;
        ScriptData answer;  // nothing: no answer at all
        // The parameter that caused the error, or 0 when none did.
        ScriptID failedParameter;
    };
    // Builds the list that AddProvider answers: status 0, then the sum.
    const auto sum = [](int32_t value) { return ScriptData::MakeList({ScriptData::Integer(0), ScriptData::Integer(value)}); };
    // Worked through: 2 and 3 give 5, 2 alone gives 3 with the default b, and the real 4.0 is read
    // as 4 and gives 5. A fraction such as 2.5 is refused instead of rounded.
    const std::vector<Case> cases = {
        {"both", {{kFirstParameter, ScriptData::Integer(2)}, {kSecondParameter, ScriptData::Integer(3)}}, kSuccess, sum(5), 0},
        {"optional absent", {{kFirstParameter, ScriptData::Integer(2)}}, kSuccess, sum(3), 0},
        {"whole real", {{kFirstParameter, ScriptData::Real(4.0)}}, kSuccess, sum(5), 0},
        {"the first plug-in takes it", {{kFirstParameter, ScriptData::Integer(100)}}, kSuccess, ScriptData::Text(PMString("big")), 0},
        {"required absent", {{kSecondParameter, ScriptData::Integer(3)}}, kScriptMissingParameterError, ScriptData(), kFirstParameter},
        {"required of a wrong type", {{kFirstParameter, ScriptData::Text(PMString("2"))}}, kScriptWrongTypeError, ScriptData(), kFirstParameter},
        {"fraction", {{kFirstParameter, ScriptData::Real(2.5)}}, kScriptWrongTypeError, ScriptData(), kFirstParameter},
        {"optional of a wrong type", {{kFirstParameter, ScriptData::Integer(1)}, {kSecondParameter, ScriptData::Boolean(true)}},
         kScriptWrongTypeError, ScriptData(), kSecondParameter},
    };
    for (const Case& c : cases) {
        // A new request for each case, because the answers and the failed parameter are recorded
        // in it and would otherwise carry over.
        ScriptRequestData data = ScriptRequestData::Method();
        for (const auto& [id, value] : c.parameters) data.AddParameter(id, value);
        EXPECT_EQ(ScriptUtils::CallMethod(app, kAddMethod, data), c.result) << c.name;
        EXPECT_EQ(data.GetFailedParameter(), c.failedParameter) << c.name;
        if (c.answer.IsNothing()) {
            EXPECT_TRUE(data.GetReturnData().empty()) << c.name << ": a failed call answers nothing";
        } else {
            // ASSERT guards the indexing below: with no answer, element 0 would not exist.
            ASSERT_EQ(data.GetReturnData().size(), 1u) << c.name;
            EXPECT_EQ(data.GetReturnData()[0].id, kAddMethod) << c.name;
            EXPECT_EQ(data.GetReturnData()[0].value, c.answer) << c.name << ": " << data.GetReturnData()[0].value.ToText();
        }
    }

    // A method that no dictionary lists for the class, and a target that is no longer there.
    ScriptRequestData data = ScriptRequestData::Method();
    // The required parameter is supplied, so the errors below come from the method or the target
    // and not from a missing argument.
    data.AddParameter(kFirstParameter, ScriptData::Integer(1));
    EXPECT_EQ(ScriptUtils::CallMethod(app, MakeScriptID("TSxx"), data), kScriptNoSuchMethodError);
    EXPECT_EQ(ScriptUtils::CallMethod(app, kDocumentMethod, data), kScriptNoSuchMethodError) << "a document's method";
    EXPECT_EQ(ScriptUtils::CallMethod(ScriptObject(), kAddMethod, data), kScriptObjectGoneError);
}

TEST_F(ScriptProviderTest, AMethodOfADocumentSeesTheDocumentAsItsTarget)
{
    DocumentBuilder builder;
    ASSERT_TRUE(builder.IsValid());
    InterfacePtr<IDocument> document(builder.Document(), IID_IDOCUMENT);
    ASSERT_TRUE(document);
    const ScriptObject target = ScriptObject::Document(builder.Document());
    ScriptRequestData data = ScriptRequestData::Method();
    ASSERT_EQ(ScriptUtils::CallMethod(target, kDocumentMethod, data), kSuccess);
    ASSERT_EQ(data.GetReturnData().size(), 1u);
    EXPECT_EQ(data.GetReturnData()[0].value, ScriptData::Text(document->GetDocumentName()));
    // The call itself recorded the target, as the request was made without one.
    EXPECT_EQ(data.GetTarget(), target);

    ASSERT_EQ(Files()->Close(builder.Document()), kSuccess);
    ScriptRequestData again = ScriptRequestData::Method();
    // The code is not the kFailure that HandleMethod gives for a target without a document, so a
    // closed document can be told from a failing method.
    EXPECT_EQ(ScriptUtils::CallMethod(target, kDocumentMethod, again), kScriptObjectGoneError);
}

TEST_F(ScriptProviderTest, TheDictionariesNameMethodsAndPropertiesByClass)
{
    const ScriptMethodInfo* add = ScriptUtils::FindMethod(ScriptObject::Kind::kApplication, "add");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->id, kAddMethod);
    ASSERT_EQ(add->parameters.size(), 2u);
    EXPECT_EQ(add->parameters[0].id, kFirstParameter);
    EXPECT_TRUE(add->parameters[0].required);
    EXPECT_FALSE(add->parameters[1].required);
    EXPECT_EQ(ScriptUtils::FindMethod(ScriptObject::Kind::kDocument, "add"), nullptr);
    // "add" comes from two dictionaries and is listed once. "documentName" is missing because it
    // belongs to documents, and the note property because it is in no dictionary.
    EXPECT_EQ(ScriptUtils::MemberNames(ScriptObject::Kind::kApplication), (std::vector<std::string>{"add", "realValue"}))
        << "each name once, in load order";
    const ScriptPropertyInfo* real = ScriptUtils::FindProperty(ScriptObject::Kind::kApplication, "realValue");
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->type, ScriptValueType::kReal);
}

TEST_F(ScriptProviderTest, TypedPropertiesAreReadAndWrittenOnScriptObjects)
{
    const ScriptObject app = ScriptObject::Application();
    ASSERT_EQ(ScriptUtils::SetProperty(app, kRealProperty, ScriptData::Integer(3)), kSuccess);
    ScriptData value;
    ASSERT_EQ(ScriptUtils::GetProperty(app, kRealProperty, value), kSuccess);
    EXPECT_EQ(value, ScriptData::Real(3.0));
    // The refused text must not disturb the 3.0 stored before, which the next read confirms.
    EXPECT_EQ(ScriptUtils::SetProperty(app, kRealProperty, ScriptData::Text(PMString("x"))), kScriptWrongTypeError);
    ASSERT_EQ(ScriptUtils::GetProperty(app, kRealProperty, value), kSuccess);
    EXPECT_EQ(value, ScriptData::Real(3.0));
    // The text form refuses a value that is not a text.
    PMString text;
    // The property holds a real, and reading it into a PMString does not turn it into text.
    EXPECT_EQ(ScriptUtils::GetProperty(nullptr, kRealProperty, text), kScriptWrongTypeError);
}

}  // namespace

}  // namespace ScriptProviderTestFile
