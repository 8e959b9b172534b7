// Tindrel's block of bytes on the session workspace: kept as a copy, handed out as a copy, saved with the
// workspace and read back by the next session; a damaged length reads as none.
#include "matrixcodes/TNDRAppPrefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/foundation/WorkspaceBytes.h"
#include "host/base/IPMStream.h"
#include "host/base/MemoryStream.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "matrixcodes/tests/TindrelDocumentFixture.h"

namespace TindrelAppPrefsTestFile {

namespace {

// Block() and Read() turn strings into memory blocks and back, so the tests can compare contents,
// including zero bytes, with plain string equality.
class TindrelAppPrefsTest : public TindrelDocumentFixture {
protected:
    // The caller owns the result and must dispose of it. An empty string gives a block of size
    // zero with nothing copied.
    static Ptr Block(const std::string& bytes)
    {
        Ptr block = MemNewPtr(static_cast<uint32_t>(bytes.size()));
        if (block && !bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
        return block;
    }
    // GetBlock hands over a copy that is disposed of here. The length comes from the block's own
    // size, not from a terminator, and "(none)" keeps a missing block apart from an empty one.
    static std::string Read(const ITNDRAppPrefs& prefs)
    {
        Ptr copy = prefs.GetBlock();
        if (!copy) return "(none)";
        std::string bytes(copy, static_cast<size_t>(MemGetPtrSize(copy)));
        MemDisposePtr(copy);
        return bytes;
    }
};

TEST_F(TindrelAppPrefsTest, TheBlockIsACopyKeptWithTheWorkspace)
{
    {
        InterfacePtr<IWorkspace> workspace(Session()->QueryWorkspace());
        InterfacePtr<ITNDRAppPrefs> prefs(workspace, IID_ITNDRAPPPREFS);
        ASSERT_TRUE(prefs);
        EXPECT_EQ(Read(*prefs), "(none)");
        // The length 10 is given explicitly (4 + 1 + 5), because the zero byte would otherwise end
        // the string after "kept".
        Ptr block = Block(std::string("kept\0bytes", 10));
        prefs->SetBlock(block);
        // Spoiling and freeing the source block would show up in the next read if SetBlock had
        // kept the pointer.
        std::memset(block, 'x', 4);
        MemDisposePtr(block);
        EXPECT_EQ(Read(*prefs), std::string("kept\0bytes", 10)) << "a copy of the block is kept";
        EXPECT_TRUE(workspace->IsModified());
    }
    Host host;
    ASSERT_TRUE(StartNextSession(host));
    {
        InterfacePtr<IWorkspace> workspace(host.GetSession()->QueryWorkspace());
        InterfacePtr<ITNDRAppPrefs> prefs(workspace, IID_ITNDRAPPPREFS);
        ASSERT_TRUE(prefs);
        EXPECT_EQ(Read(*prefs), std::string("kept\0bytes", 10)) << "the next session reads it back";
        // A null block removes the stored one, so the read gives none and not an empty block.
        prefs->SetBlock(nullptr);
        EXPECT_EQ(Read(*prefs), "(none)");
    }
    host.Shutdown();
}

TEST(WorkspaceBytesTest, ALengthPastTheStreamReadsAsNone)
{
    struct Case {
        const char* why;
        std::string stream;
        bool good;
        const char* bytes;
    };
    // The length is four bytes, high byte first: 0 0 0 3 is followed by three bytes, and all FF
    // stands for no block. In the last case 9 is announced but only 3 follow. Its literal is split
    // because a, b and c are hex digits and would join the \x09 escape.
    const Case kCases[] = {
        {"none", std::string("\xFF\xFF\xFF\xFF", 4), true, "(none)"},
        {"empty", std::string("\0\0\0\0", 4), true, ""},
        {"three bytes", std::string("\0\0\0\3abc", 7), true, "abc"},
        {"a length past the end", std::string("\0\0\0\x09" "abc", 7), false, "(none)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        MemoryStreamRead stream(std::vector<uint8_t>(c.stream.begin(), c.stream.end()));
        // Starting from a value shows that a result of none was really set by the read and not
        // just left over.
        std::optional<std::string> bytes = std::string("before");
        ReadWriteWorkspaceBytes(&stream, bytes);
        EXPECT_EQ(stream.GetStreamState() == IPMStream::StreamState::kGood, c.good);
        EXPECT_EQ(bytes ? *bytes : std::string("(none)"), c.bytes);
    }
}

}  // namespace

}  // namespace TindrelAppPrefsTestFile
