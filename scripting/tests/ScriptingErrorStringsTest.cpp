// Ombrel's error-string service: every error code of its module service and script methods has a text of its own
// through the host's error-string lookup, and its table does not answer codes that are not its own.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/doc/ErrorStringService.h"
#include "scripting/FileFolderMethods.h"
#include "scripting/ScriptingModule.h"
#include "scripting/ScriptingProgress.h"
#include "scripting/tests/OmbrelFixture.h"

namespace ScriptingErrorStringsTestFile {

namespace {

class ScriptingErrorStringsTest : public OmbrelFixture {};

TEST_F(ScriptingErrorStringsTest, EachErrorCodeOfThePlugInHasItsOwnText)
{
    struct Case {
        ErrorCode code;
        const char* phrase;  // a part of the text that tells it apart
    };
    const Case cases[] = {
        {kNoSuchFileOrFolder, "does not exist"},      {kModuleOutOfMemory, "memory"},
        {kProgressPercentOutOfRange, "-1 and 100"},  {kProgressPositionOutOfRange, "1, 2 or 3"},
        {kModuleArgumentMissing, "argument"},         {kItemScriptNameEmpty, "no script name"},
        {kScriptFileNotFound, "not found"},           {kNoScriptRunner, "No script runner"},
        {kScriptRunnerRefused, "cannot run"},         {kScriptRunFailed, "stopped with an error"},
    };
    std::set<std::string> texts;
    for (const Case& c : cases) {
        const std::string text = ErrorUtils::PMGetErrorString(c.code).GetUTF8String();
        EXPECT_NE(text.find(c.phrase), std::string::npos) << c.code << ": " << text;
        EXPECT_EQ(text.find("0x12d800"), std::string::npos) << c.code << ": an untranslated key";
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), std::size(cases));
    // A code that is not Ombrel's gets the host's plain text.
    EXPECT_EQ(ErrorUtils::PMGetErrorString(-6999).GetUTF8String(), "Error -6999");
}

}  // namespace

}  // namespace ScriptingErrorStringsTestFile
