// Ombrel's application preference data on the session workspace: no data at first, a copy of the block kept and
// handed out as new copies, kept with the workspace into the next session, taken away again with null, and a
// damaged workspace record read as no data.
#include "scripting/ScriptingAppPrefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/om/ISession.h"
#include "scripting/tests/OmbrelFixture.h"

namespace ScriptingAppPrefsTestFile {

namespace {

class ScriptingAppPrefsTest : public OmbrelFixture {
protected:
    // The data as text ("<none>" for none); the copy is freed.
    static std::string Data()
    {
        InterfacePtr<IQVRScriptingAppPrefs> prefs = QueryScriptingAppPrefs();
        if (!prefs) return "<no object>";
        Ptr copy = prefs->CopyData();
        if (!copy) return "<none>";
        std::string text(copy, static_cast<size_t>(MemGetPtrSize(copy)));
        MemDisposePtr(copy);
        return text;
    }
    static void Set(const char* text)
    {
        InterfacePtr<IQVRScriptingAppPrefs> prefs = QueryScriptingAppPrefs();
        ASSERT_TRUE(prefs);
        if (!text) {
            prefs->SetData(nullptr);
            return;
        }
        Ptr block = MemNewPtr(static_cast<uint32_t>(std::strlen(text)));
        ASSERT_NE(block, nullptr);
        std::memcpy(block, text, std::strlen(text));
        prefs->SetData(block);
        block[0] = '#';  // the caller's block stays the caller's
        MemDisposePtr(block);
    }
    static bool WorkspaceModified()
    {
        InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
        return workspace && workspace->IsModified();
    }
};

TEST_F(ScriptingAppPrefsTest, TheDataIsKeptWithTheWorkspaceIntoTheNextSession)
{
    EXPECT_EQ(Data(), "<none>");
    EXPECT_FALSE(WorkspaceModified());
    Set("stored");
    EXPECT_TRUE(WorkspaceModified());
    EXPECT_EQ(Data(), "stored");
    EXPECT_EQ(Data(), "stored") << "every copy is a new block";

    ASSERT_TRUE(RestartHost());
    EXPECT_TRUE(GetHost().Errors().empty());
    EXPECT_EQ(Data(), "stored");
    Set("");
    EXPECT_EQ(Data(), "") << "an empty block is data";
    ASSERT_TRUE(RestartHost());
    EXPECT_EQ(Data(), "");
    Set(nullptr);
    ASSERT_TRUE(RestartHost());
    EXPECT_EQ(Data(), "<none>");
}

TEST_F(ScriptingAppPrefsTest, ARecordLongerThanItsBytesIsReadAsNoData)
{
    Set("0123456789");
    ShutdownHost();
    // The workspace file ends inside the block: cut its last bytes off.
    const std::filesystem::path file = RoamingFolder() / "Veldspinner" / "Workspace";
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    ASSERT_GE(bytes.size(), 14u);
    ASSERT_EQ(bytes.substr(bytes.size() - 14), std::string("\0\0\0\x0a" "0123456789", 14))
        << "the block's record is the file's last";
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 4);
    ASSERT_TRUE(RestartHost());
    EXPECT_FALSE(GetHost().Errors().empty()) << "the host says the workspace is damaged";
    EXPECT_EQ(Data(), "<none>");
}

}  // namespace

}  // namespace ScriptingAppPrefsTestFile
