// The JavaScript runner: what a script returns, its errors with their lines, the time limit, runs nested in a
// method, and the providers' methods and properties as scripts call them (good, missing and wrong parameters).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/om/IServices.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/script/IScriptArgs.h"
#include "host/script/ScriptProvider.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/TextCmdUtils.h"

namespace JavaScriptRunnerTestFile {

namespace {

// Links a small script provider into the fixture's host as a test plug-in and drives the
// JavaScript runner against it. A test hands source text to Run, which finds a runner by file
// extension and answers the run's error, message, line and values. Calls that a script makes on
// app reach TestProvider through its dictionary, and the records it appends come back as script
// values. The provider's level is a static, so it carries over from one run to the next; script
// arguments are set on the host before the run that reads them.
constexpr uint32_t kPrefix = 0x7E3200;
constexpr ImplementationID kServiceImpl{kPrefix + 1};
constexpr ImplementationID kProviderImpl{kPrefix + 2};
constexpr ClassID kProviderBoss{kPrefix + 3};

// The five method IDs, kAdd to kItemWidth without kLevel in between them, are case labels in
// HandleMethod, so a duplicate among them does not compile. kItemWidth belongs to the method
// scripts know as itemUID and answers a UID.
constexpr ScriptID kAdd = MakeScriptID("JTad");
constexpr ScriptID kFail = MakeScriptID("JTfl");
constexpr ScriptID kNested = MakeScriptID("JTns");
constexpr ScriptID kEcho = MakeScriptID("JTec");
constexpr ScriptID kItemWidth = MakeScriptID("JTiw");
constexpr ScriptID kLevel = MakeScriptID("JTlv");
constexpr ScriptID kFirst = MakeScriptID("JTp1");
constexpr ScriptID kSecond = MakeScriptID("JTp2");
constexpr ScriptID kSource = MakeScriptID("JTsr");
constexpr ScriptID kValue = MakeScriptID("JTvl");

// Makes the boss a script provider in the service registry by naming kScriptProviderService. The
// methods themselves are in TestProvider, the other interface of the same boss.
class TestScriptService : public CServiceProvider {
public:
    explicit TestScriptService(IPMUnknown* boss) : CServiceProvider(boss, kScriptProviderService) {}
};
CREATE_PMINTERFACE(TestScriptService, kServiceImpl.Get())

class TestProvider : public CScriptProvider {
public:
    // A method needs an entry here as well as a case in HandleMethod: the dispatcher asks a
    // provider only for methods its dictionary lists.
    explicit TestProvider(IPMUnknown* boss) : CScriptProvider(boss)
    {
        using enum ScriptObject::Kind;
        // The order of the parameters is the order scripts pass them, so the optional b must
        // follow a. With these entries app.add(2) is a valid call and app.add() is refused by the
        // name 'a'.
        fDictionary.AddMethod(kApplication, "add", kAdd)
            .AddParameter(kFirst, "a", ScriptValueType::kInteger)
            .AddParameter(kSecond, "b", ScriptValueType::kInteger, false);
        fDictionary.AddMethod(kApplication, "fail", kFail);
        fDictionary.AddMethod(kApplication, "runNested", kNested).AddParameter(kSource, "source", ScriptValueType::kText);
        // kNothing admits a value of any script type. A JavaScript function is still refused, as
        // the echo rows in the dictionary test expect.
        fDictionary.AddMethod(kApplication, "echo", kEcho).AddParameter(kValue, "value", ScriptValueType::kNothing);
        // Listed for page items, so scripts find it on d.allPageItems[1] and not on app.
        fDictionary.AddMethod(kPageItem, "itemUID", kItemWidth);
        fDictionary.AddProperty(kApplication, "level", kLevel, ScriptValueType::kReal);
    }

    // Results go into the request as appended records, while the return value only tells success,
    // failure or not handled. An error code returned here turns into an exception in the calling
    // script.
    ErrorCode HandleMethod(ScriptID method, ScriptRequestData& data, IPMUnknown* target) override
    {
        switch (method) {
            case kAdd: {
                int32_t a = 0;
                // The default for an absent b: optional extraction leaves the variable as it was,
                // so app.add(2) gives 2 + 1 = 3.
                int32_t b = 1;
                // The extraction error is passed on unchanged, because the request has remembered
                // which parameter failed and the runner's message names it.
                if (const ErrorCode e = data.ExtractInt32(kFirst, a); e != kSuccess) return e;
                if (const ErrorCode e = data.ExtractInt32(kSecond, b, ScriptRequestData::Presence::kOptional); e != kSuccess) return e;
                // One record holding a list, which scripts index as an array: app.add(1, 2)[1] is
                // 3. The leading 0 is a fixed first element.
                data.AppendReturnData(method, ScriptData::MakeList({ScriptData::Integer(0), ScriptData::Integer(a + b)}));
                return kSuccess;
            }
            // The test expects this number unchanged in the script, both in the message and as
            // e.number of the caught error.
            case kFail: return 1234;
            case kNested: {
                PMString source;
                if (const ErrorCode e = data.ExtractText(kSource, source); e != kSuccess) return e;
                // The name only selects a runner by its extension; no such file is read.
                InterfacePtr<IScriptRunner> runner(ScriptUtils::QueryScriptRunner(IDFile("nested.jsx")));
                if (!runner) return kFailure;
                ScriptRunResult result;
                // The nested run gets the default limit of 600000 ms, not the outer run's. Its
                // outcome is read from the result, which also holds the error.
                runner->RunText(source.GetUTF8String(), "nested.jsx", RunScriptParams(), result);
                // The list starts with 0 for success or 1 for failure, followed by the returned
                // values or the message. The method itself succeeds either way, so the outer
                // script goes on and can look at a failed nested run.
                ScriptData::List answer{ScriptData::Integer(result.error == kSuccess ? 0 : 1)};
                for (const ScriptData& value : result.returned) answer.push_back(value);
                if (result.error != kSuccess) answer.push_back(ScriptData::Text(result.message));
                data.AppendReturnData(method, ScriptData::MakeList(answer));
                return kSuccess;
            }
            case kEcho: {
                ScriptData value;
                // The untyped form takes the value as it arrived, so echo shows what the runner
                // made of the script's argument.
                if (const ErrorCode e = data.ExtractRequestData(kValue, value); e != kSuccess) return e;
                data.AppendReturnData(method, value);
                // A second record names the type: an array passed in comes back as its value and
                // "list". The two records reach the script as two elements.
                data.AppendReturnData(method, ScriptData::Text(PMString(ScriptValueTypeName(value.GetType()))));
                return kSuccess;
            }
            case kItemWidth:
                // The UID is taken from the target boss, so comparing it with the item's id in a
                // script shows that the call arrived at the right object.
                data.AppendReturnData(method, ScriptData::Integer(static_cast<int32_t>(GetUIDRef(target).GetUID())));
                return kSuccess;
            // Lets the dispatcher go on to the next provider that lists the method.
            default: return kScriptNotHandled;
        }
    }

    ErrorCode AccessProperty(ScriptID property, ScriptRequestData& data, IPMUnknown* target) override
    {
        // Any other property goes to the base class, which answers kScriptNotHandled.
        if (property != kLevel) return CScriptProvider::AccessProperty(property, data, target);
        if (data.IsPropertyGet()) {
            data.SetReturnData(ScriptData::Real(sLevel));
            return kSuccess;
        }
        ScriptData value;
        double level = 0;
        // A missing value and one that is not a number give the same error. The level is stored
        // only after both checks, so a refused set such as 'high' leaves the old one. A whole
        // number is accepted: after app.level = 2, app.level * 2 gives 4.
        if (data.ExtractRequestData(value) != kSuccess || value.GetReal(level) != kSuccess) return kScriptWrongTypeError;
        sLevel = level;
        return kSuccess;
    }
    // Shared by all instances of the provider and kept between runs, so a script that depends on
    // the value must set it first.
    static inline double sLevel = 0;
};
CREATE_PMINTERFACE(TestProvider, kProviderImpl.Get())

constexpr InterfaceEntry kProviderInterfaces[] = {{IID_IK2SERVICEPROVIDER, kServiceImpl}, {IID_ISCRIPTPROVIDER, kProviderImpl}};
constexpr ClassDeclaration kClasses[] = {{kProviderBoss, ClassID(), kProviderInterfaces}};
const PlugInResources kResources{PluginID(kPrefix), "JavaScriptTestPlugIn", "1.0", kClasses, {}, {}};
// Built from kResources, which must stay defined above it: objects in one source file are
// initialised in the order they appear.
PlugInShell gPlugIn(kResources);

class JavaScriptRunnerTest : public DocumentFixture {
protected:
    // The options hold only the address, so the plug-in has to be an object that outlives the
    // host.
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns.push_back(&gPlugIn); }

    // Runs the source; the values it returned as texts.
    ScriptRunResult Run(const std::string& source, int64_t timeLimit = 10000)
    {
        InterfacePtr<IScriptRunner> runner(ScriptUtils::QueryScriptRunner(IDFile("test.jsx")));
        // ASSERT_TRUE cannot be used in a function that returns a value, hence the separate check
        // below. A result returned without a run says kSuccess, but this expectation has already
        // failed the test.
        EXPECT_TRUE(runner);
        ScriptRunResult result;
        if (!runner) return result;
        RunScriptParams params;
        params.timeLimitMilliseconds = timeLimit;
        runner->RunText(source, "test.jsx", params, result);
        return result;
    }
    // Texts lose the types: the integer 3 and the text '3' look alike, and a list is joined by
    // commas, so [2, 3] becomes "2,3". Where the type matters it is checked apart.
    static std::vector<std::string> TextsOf(const ScriptRunResult& result)
    {
        std::vector<std::string> texts;
        for (const ScriptData& value : result.returned) texts.push_back(value.ToText());
        return texts;
    }
};

using Texts = std::vector<std::string>;

TEST_F(JavaScriptRunnerTest, TheLastStatementsValueIsReturned)
{
    // An array as the last value is spread into one returned value per element, but an array
    // inside it stays a list. Whole numbers come back as integers even from real arithmetic (2 *
    // 1.5 gives 3), and a declaration or undefined returns nothing.
    const struct {
        const char* source;
        Texts returned;
        std::vector<ScriptValueType> types;
    } table[] = {
        {"1 + 1", {"2"}, {ScriptValueType::kInteger}},
        {"var x = 2; x * 1.5;", {"3"}, {ScriptValueType::kInteger}},
        {"0.25", {"0.25"}, {ScriptValueType::kReal}},
        {"[1, 'a', true, [2, 3]]", {"1", "a", "true", "2,3"},
         {ScriptValueType::kInteger, ScriptValueType::kText, ScriptValueType::kBoolean, ScriptValueType::kList}},
        {"var unused = 1;", {}, {}},
        {"undefined", {}, {}},
        {"'Grüße'", {"Grüße"}, {ScriptValueType::kText}},
        {"File('/tmp/a.txt')", {"/tmp/a.txt"}, {ScriptValueType::kFile}},
        {"app", {"Application"}, {ScriptValueType::kObject}},
        {"(function f() {})", {"function f() { [ecmascript code] }"}, {ScriptValueType::kText}},
    };
    for (const auto& row : table) {
        const ScriptRunResult result = Run(row.source);
        EXPECT_EQ(result.error, kSuccess) << row.source << ": " << result.message.GetUTF8String();
        EXPECT_EQ(TextsOf(result), row.returned) << row.source;
        // Stops here when the counts differ, since the loop below indexes the returned values by
        // the expected types.
        ASSERT_EQ(result.returned.size(), row.types.size()) << row.source;
        for (size_t i = 0; i < row.types.size(); ++i) EXPECT_EQ(result.returned[i].GetType(), row.types[i]) << row.source;
    }
}

TEST_F(JavaScriptRunnerTest, AScriptErrorGivesItsMessageFileAndLine)
{
    const struct {
        const char* source;
        int32_t line;
        const char* message;
    } table[] = {
        {"var a = 1;\nvar b = 2;\nnull.x;\n", 3, "TypeError"},
        {"var a = 1;\n\nthrow new Error('stop here');", 3, "Error: stop here"},
        {"var a = 1;\nvar b = ;\n", 2, "SyntaxError"},
        {"function f() {\n  return g();\n}\nf();", 2, "ReferenceError"},
        // An error thrown back from a method names the line that called it.
        {"var a = 1;\napp.add();", 2, "missing required parameter 'a' of method 'add'"},
    };
    for (const auto& row : table) {
        const ScriptRunResult result = Run(row.source);
        EXPECT_EQ(result.error, kScriptRunError) << row.source;
        EXPECT_EQ(result.line, row.line) << row.source << ": " << result.message.GetUTF8String();
        EXPECT_EQ(result.sourceName, "test.jsx") << row.source;
        // Only a part is compared, as three rows give just the error's class and leave the
        // engine's wording open.
        EXPECT_NE(result.message.GetUTF8String().find(row.message), std::string::npos) << result.message.GetUTF8String();
        EXPECT_TRUE(result.returned.empty());
    }
}

TEST_F(JavaScriptRunnerTest, ARunawayScriptIsStoppedAtItsTimeLimit)
{
    // The second and third sources try to outlast the stop, by catching it in an endless loop or
    // by looping again in finally. Stopping only the innermost loop would leave both running.
    for (const char* source : {"for (;;) {}", "while (true) { try { for (;;) {} } catch (e) {} }",
                               "function f() { try { for (;;) {} } finally { for (;;) {} } } f();"}) {
        const ScriptRunResult result = Run(source, 200);
        EXPECT_EQ(result.error, kScriptTimedOutError) << source;
        EXPECT_NE(result.message.GetUTF8String().find("time limit of 200 ms"), std::string::npos) << result.message.GetUTF8String();
    }
    // The runner is usable again afterwards.
    EXPECT_EQ(TextsOf(Run("40 + 2")), Texts{"42"});
}

TEST_F(JavaScriptRunnerTest, AScriptRunDuringAScriptRunsInAHeapOfItsOwn)
{
    // The inner script sees no variable named outer, so it answers "alone" and then 3 from add;
    // with the leading 0 that makes three elements. The failed run gives 1 first, and outer still
    // holds 'kept' after both.
    const ScriptRunResult result = Run(
        "var outer = 'kept';\n"
        "var inner = app.runNested('typeof outer === \"undefined\" ? [\"alone\", app.add(1, 2)[1]] : \"shared\"');\n"
        "var failed = app.runNested('null.x');\n"
        "[inner[0], inner[1], inner[2], failed[0], outer];");
    ASSERT_EQ(result.error, kSuccess) << result.message.GetUTF8String();
    EXPECT_EQ(TextsOf(result), (Texts{"0", "alone", "3", "1", "kept"}));
}

TEST_F(JavaScriptRunnerTest, MethodsAndPropertiesFromTheDictionaries)
{
    // An undefined argument counts as absent, so add(2, undefined) uses b = 1. 4.0 is a whole
    // number and passes as an integer, while 1.5, '2' and true are refused and not converted. A
    // method taken off app and called alone has no script object to act on.
    const struct {
        const char* source;
        ErrorCode error;
        Texts returned;  // or the message's part
    } table[] = {
        {"app.add(2, 3)", kSuccess, {"0", "5"}},
        {"app.add(2)", kSuccess, {"0", "3"}},
        {"app.add(2, undefined)", kSuccess, {"0", "3"}},
        {"app.add(4.0, 1)", kSuccess, {"0", "5"}},
        {"app.add()", kScriptRunError, {"TypeError: missing required parameter 'a' of method 'add'"}},
        {"app.add('2')", kScriptRunError, {"TypeError: wrong type of parameter 'a' of method 'add': expected integer"}},
        {"app.add(1, true)", kScriptRunError, {"wrong type of parameter 'b'"}},
        {"app.add(1.5)", kScriptRunError, {"wrong type of parameter 'a'"}},
        {"app.add(1, 2, 3)", kScriptRunError, {"RangeError: method 'add' takes 2 parameters, not 3"}},
        {"app.add({})", kScriptRunError, {"wrong type of parameter 'a'"}},
        {"app.fail()", kScriptRunError, {"method 'fail' failed with error 1234"}},
        {"try { app.fail(); } catch (e) { e.number }", kSuccess, {"1234"}},
        {"app.level = 2; app.level * 2", kSuccess, {"4"}},
        {"app.level = 'high'", kScriptRunError, {"wrong type of value for property 'level'"}},
        {"app.echo([1, [true, 'x'], null])", kSuccess, {"1,true,x,", "list"}},
        {"app.echo(File('/a/b.txt'))", kSuccess, {"/a/b.txt", "file"}},
        {"app.echo(app)", kSuccess, {"Application", "object"}},
        {"app.echo(function () {})", kScriptRunError, {"wrong type of parameter 'value'"}},
        {"var f = app.add; f(1)", kScriptRunError, {"not a script object"}},
        {"typeof app.noSuchMethod", kSuccess, {"undefined"}},
    };
    for (const auto& row : table) {
        const ScriptRunResult result = Run(row.source);
        EXPECT_EQ(result.error, row.error) << row.source << ": " << result.message.GetUTF8String();
        if (row.error == kSuccess) {
            EXPECT_EQ(TextsOf(result), row.returned) << row.source;
        } else {
            // at(0) throws for a failing row that lists no text, where plain indexing would read
            // past the end.
            EXPECT_NE(result.message.GetUTF8String().find(row.returned.at(0)), std::string::npos)
                << row.source << ": " << result.message.GetUTF8String();
        }
    }
}

TEST_F(JavaScriptRunnerTest, ScriptsSeeTheApplicationDocumentsItemsAndStories)
{
    DocumentBuilder builder;
    ASSERT_TRUE(builder.IsValid());
    const UIDRef first = builder.Frame(builder.Page(0), PMRect(0, 0, 100, 100));
    const UIDRef second = builder.Frame(builder.Page(0), PMRect(0, 200, 100, 300));
    // After grouping, the page has one top-level item, so pageItems has length 1, while
    // allPageItems counts the group and both frames, 3.
    builder.Group({first, second});
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(builder.Document(), PMString("Hello"), &story), kSuccess);
    InterfacePtr<IDocument> document(builder.Document(), IID_IDOCUMENT);
    GetScriptArgs()->Set(PMString("mode"), PMString("VDP"));

    // The story length of 5 counts "Hello" alone, without a closing return. An argument that is
    // not set reads as an empty text, and a document never saved has no fullName.
    const ScriptRunResult result = Run(
        "var d = app.documents[0];\n"
        "[app.documents.length, d.name, app.activeDocument.name == d.name, d.pageItems.length, d.allPageItems.length,\n"
        " d.allPageItems[1].itemUID() == d.allPageItems[1].id, d.stories[0].contents, d.stories[0].length,\n"
        " app.scriptArgs.getValue('mode'), app.scriptArgs.isDefined('other'), app.scriptArgs.getValue('other'),\n"
        " d.isValid(), String(d), d.fullName === undefined]");
    ASSERT_EQ(result.error, kSuccess) << result.message.GetUTF8String() << " line " << result.line;
    EXPECT_EQ(TextsOf(result), (Texts{"1", document->GetDocumentName().GetUTF8String(), "true", "1", "3", "true", "Hello", "5",
                                    "VDP", "false", "", "true", "[object Document]", "true"}));

    // An object whose document closed says so.
    const ScriptRunResult closed = Run("var d = app.documents[0]; app.echo(d); d.name;");
    ASSERT_EQ(closed.error, kSuccess) << closed.message.GetUTF8String();
    ASSERT_EQ(Files()->Close(builder.Document()), kSuccess);
    // The list follows the host, so a close made outside any script shows in the next run.
    EXPECT_EQ(TextsOf(Run("app.documents.length")), Texts{"0"});
}

TEST_F(JavaScriptRunnerTest, AScriptOpensFillsSavesExportsAndClosesADocument)
{
    {
        DocumentBuilder builder;
        ASSERT_TRUE(builder.IsValid());
        UIDRef story;
        ASSERT_EQ(TextCmdUtils::NewStory(builder.Document(), PMString("Hello"), &story), kSuccess);
        ASSERT_EQ(Files()->SaveAs(builder.Document(), IDFile(PathOf("form.indd"))), kSuccess);
        // Closed before the script runs, so that its first open has to read the form from disk.
        ASSERT_EQ(Files()->Close(builder.Document()), kSuccess);
    }
    GetScriptArgs()->Set(PMString("who"), PMString("Ada"));
    // The second open takes a plain path in place of a File and answers the document already open,
    // which is why closing d makes again invalid too. The contents are read into text before the
    // close, as the story goes with its document.
    const ScriptRunResult result = Run(
        "var d = app.open(File('" + PathOf("form.indd") + "'));\n"
        "var again = app.open('" + PathOf("form.indd") + "');\n"
        "var story = d.stories[0];\n"
        "story.contents = 'Dear ' + app.scriptArgs.getValue('who');\n"
        "d.save(File('" + PathOf("filled.indd") + "'));\n"
        "var pages = d.exportFile(File('" + PathOf("filled.pdf") + "'));\n"
        "var text = story.contents;\n"
        "d.close();\n"
        "[pages, text, app.documents.length, again.isValid(), d.isValid()];");
    ASSERT_EQ(result.error, kSuccess) << result.message.GetUTF8String() << " line " << result.line;
    EXPECT_EQ(TextsOf(result), (Texts{"1", "Dear Ada", "0", "false", "false"})) << "the second open answers the open document";
    // The saved story ends in a return that the script's contents do not show.
    EXPECT_EQ(SortedStoryTexts(PathOf("filled.indd")), (std::vector<std::string>{"Dear Ada\r"}));
    // file_size throws when the file is missing, so this also checks that the export wrote one.
    EXPECT_GT(std::filesystem::file_size(PathOf("filled.pdf")), 0u);

    // The sources are std::string because they are joined from paths; a const char* would point
    // into a destroyed temporary. The last row opens the form before its export is refused, and
    // that is the document still open at the end.
    const struct {
        std::string source;
        const char* message;
    } failures[] = {
        {"app.open(File('" + PathOf("missing.indd") + "'))", "cannot open"},
        {"app.open(3)", "open needs a file"},
        {"app.open(File('" + PathOf("form.indd") + "')).exportFile(File('" + PathOf("x.txt") + "'))", "exportFile writes .pdf and .png files"},
    };
    for (const auto& row : failures) {
        const ScriptRunResult failed = Run(row.source);
        EXPECT_EQ(failed.error, kScriptRunError) << row.source;
        EXPECT_NE(failed.message.GetUTF8String().find(row.message), std::string::npos) << failed.message.GetUTF8String();
    }
    // A document that a script opened and left open stays open after the run.
    EXPECT_EQ(TextsOf(Run("app.documents.length")), Texts{"1"});
}

TEST_F(JavaScriptRunnerTest, RunnersAreFoundByFileAndFilesAreRead)
{
    // None of these paths exists: the extension alone decides, in upper or lower case.
    InterfacePtr<IScriptRunner> jsx(ScriptUtils::QueryScriptRunner(IDFile("/x/job.jsx")));
    EXPECT_TRUE(jsx);
    EXPECT_TRUE(InterfacePtr<IScriptRunner>(ScriptUtils::QueryScriptRunner(IDFile("/x/JOB.JS"))));
    EXPECT_FALSE(InterfacePtr<IScriptRunner>(ScriptUtils::QueryScriptRunner(IDFile("/x/job.jsxbin"))))
        << "compiled scripts have no runner here";
    EXPECT_FALSE(InterfacePtr<IScriptRunner>(ScriptUtils::QueryScriptRunner(IDFile("/x/job.txt"))));
    // The pointer is used from here on, so a missing runner must end the test.
    ASSERT_TRUE(jsx);

    const std::string path = PathOf("job.jsx");
    // The argument is the text "21"; multiplying makes JavaScript convert it to a number, giving
    // 42.
    WriteText(path, "var args = app.scriptArgs;\n[args.getValue('n') * 2, 'done'];\n");
    GetScriptArgs()->Set(PMString("n"), PMString("21"));
    ScriptRunResult result;
    ASSERT_EQ(jsx->RunFile(IDFile(path), RunScriptParams(), result), kSuccess) << result.message.GetUTF8String();
    EXPECT_EQ(TextsOf(result), (Texts{"42", "done"}));

    // The same result object is passed again, so the run must replace what the earlier one left in
    // it.
    EXPECT_EQ(jsx->RunFile(IDFile(PathOf("missing.jsx")), RunScriptParams(), result), kScriptFileError);
    EXPECT_EQ(result.message.GetUTF8String(), "no such script");
    // This file does not exist either, yet the answer is the missing runner: the kind of file is
    // checked before its presence.
    EXPECT_EQ(jsx->RunFile(IDFile(PathOf("job.jsxbin")), RunScriptParams(), result), kScriptNoRunnerError);

    // The scripts folders lie in the application and roaming folders.
    EXPECT_EQ(ScriptUtils::GetApplicationScriptsFolder().GetPath(), (AppFolder() / "Scripts").string());
    EXPECT_EQ(ScriptUtils::GetApplicationScriptsPanelFolder().GetPath(), (AppFolder() / "Scripts" / "Scripts Panel").string());
    // rfind from position 0 matches only at the start, so this checks that the path begins with
    // the roaming folder and leaves the rest open.
    EXPECT_EQ(ScriptUtils::GetUserScriptsPanelFolder().GetPath().rfind(RoamingFolder().string(), 0), 0u);
}

}  // namespace

}  // namespace JavaScriptRunnerTestFile
