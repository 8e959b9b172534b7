// The driver's persistent blocks: the session workspace's block is kept as a copy and read back by the next
// session; a document's block and its two values travel in the document file, and a changed value dirties the
// document while an unchanged one does not.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "driver/VSPDPrefsData.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"

namespace VSPDPrefsDataTestFile {

class VSPDPrefsDataTest : public QuorrelStateFixture<DocumentFixture> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&QuorrelPlugIn());
    }
    // The size comes from the string and not from a terminator, so zero bytes inside the data are
    // kept. An empty string skips the copy.
    static Ptr Block(const std::string& bytes)
    {
        Ptr block = MemNewPtr(static_cast<uint32_t>(bytes.size()));
        if (block && !bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
        return block;
    }
    // Takes over the copy that GetData returns and disposes of it, so each call needs a fresh
    // GetData result. The block's own size sets the length, which keeps embedded zeros; "(none)"
    // stands for a null block.
    static std::string Read(Ptr copy)
    {
        if (!copy) return "(none)";
        std::string bytes(copy, static_cast<size_t>(MemGetPtrSize(copy)));
        MemDisposePtr(copy);
        return bytes;
    }
    // The preferences sit on the document's workspace, not on the document, so the workspace's UID
    // is paired with the document's database. Without a document interface the result is empty,
    // which the callers' ASSERT_TRUE catches.
    static InterfacePtr<IVSPDDocPrefs> DocPrefs(const UIDRef& document)
    {
        InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
        if (!doc) return InterfacePtr<IVSPDDocPrefs>();
        return InterfacePtr<IVSPDDocPrefs>(UIDRef(document.GetDataBase(), doc->GetDocWorkspace()), IID_IVSPDDOCPREFS);
    }
};

TEST_F(VSPDPrefsDataTest, TheWorkspaceBlockIsACopyReadBackByTheNextSession)
{
    {
        InterfacePtr<IWorkspace> workspace(Session()->QueryWorkspace());
        InterfacePtr<IVSPDAppPrefs> prefs(workspace, IID_IVSPDAPPPREFS);
        ASSERT_TRUE(prefs);
        EXPECT_EQ(Read(prefs->GetData()), "(none)");
        // The length is given because the text has a zero inside: 6 + 1 + 4 = 11 bytes. Without it
        // the string would end after "driver".
        Ptr block = Block(std::string("driver\0data", 11));
        prefs->SetData(block);
        // Overwriting and then freeing the caller's block shows that SetData kept a copy: the next
        // read must still begin with "dri", not "xxx".
        std::memset(block, 'x', 3);
        MemDisposePtr(block);
        EXPECT_EQ(Read(prefs->GetData()), std::string("driver\0data", 11));
        EXPECT_TRUE(workspace->IsModified());
    }
    // The path is fetched while the first host is still running. The next host is given the same
    // file, the only route by which the block can reach it.
    const auto workspaceFile = GetHost().WorkspaceFile();
    ShutdownHost();
    Host next;
    HostOptions options;
    options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
    options.linkedPlugIns.push_back(&QuorrelPlugIn());
    options.workspaceFile = workspaceFile;
    ASSERT_TRUE(next.Start(options));
    {
        InterfacePtr<IWorkspace> workspace(next.GetSession()->QueryWorkspace());
        InterfacePtr<IVSPDAppPrefs> prefs(workspace, IID_IVSPDAPPPREFS);
        ASSERT_TRUE(prefs);
        EXPECT_EQ(Read(prefs->GetData()), std::string("driver\0data", 11));
        // Setting null removes the stored block, so the read returns to the state of a new
        // workspace.
        prefs->SetData(nullptr);
        EXPECT_EQ(Read(prefs->GetData()), "(none)");
    }
    next.Shutdown();
}

TEST_F(VSPDPrefsDataTest, TheDocumentBlockAndValuesTravelInTheFile)
{
    DocumentBuilder b;
    const std::string path = PathOf("driver.indd");
    // Saving first gives the document a file and a clean state; otherwise the check that unchanged
    // values leave it unmodified would prove nothing.
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    {
        InterfacePtr<IVSPDDocPrefs> prefs = DocPrefs(b.Document());
        ASSERT_TRUE(prefs);
        EXPECT_EQ(prefs->GetFirstValue(), 0);
        EXPECT_EQ(prefs->GetSecondValue(), 1);
        EXPECT_EQ(Read(prefs->GetData()), "(none)");
        // An unchanged value leaves the saved document clean.
        prefs->SetFirstValue(0);
        prefs->SetSecondValue(1);
        EXPECT_FALSE(b.DB()->IsModified());
        // Only this value has changed when the next line checks the database, so the modified
        // state comes from it and not from the second value or the block.
        prefs->SetFirstValue(7);
        EXPECT_TRUE(b.DB()->IsModified());
        prefs->SetSecondValue(-2);
        Ptr block = Block("doc bytes");
        prefs->SetData(block);  // a copy is kept
        MemDisposePtr(block);
    }
    ASSERT_EQ(Files()->Save(b.Document()), kSuccess);
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);

    // The document was closed, so these values are read from the file through a new reference. The
    // negative second value also shows that the sign survives.
    const UIDRef document = Open(path);
    ASSERT_TRUE(document.IsValid());
    InterfacePtr<IVSPDDocPrefs> prefs = DocPrefs(document);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetFirstValue(), 7);
    EXPECT_EQ(prefs->GetSecondValue(), -2);
    EXPECT_EQ(Read(prefs->GetData()), "doc bytes");
}

}  // namespace VSPDPrefsDataTestFile
