// The memory block kept with the session workspace.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/frametag/FrameTagDataFamily.h"
#include "common/frametag/IFrameTagData.h"
#include "groupedpictures/tests/PlexifigFixture.h"
#include "host/base/MemoryStream.h"
#include "host/om/HostIDs.h"
#include "host/om/ISession.h"

namespace PlexifigAppPrefsTestFile {

namespace {

class PlexifigAppPrefsTest : public PlexifigFixture {
protected:
    // Null when the session workspace lacks the interface, which is why the test asserts it before
    // use.
    InterfacePtr<IFrameTagDocumentBlob> AppPrefs() const
    {
        InterfacePtr<IWorkspace> workspace(Session()->QueryWorkspace());
        return InterfacePtr<IFrameTagDocumentBlob>(workspace, IID_IPLEXIFIGAPPPREFS);
    }
    // Takes over the block and frees it, so it may only be given a fresh copy such as CopyBlob
    // returns. The length comes from the block because its bytes have no closing zero.
    static std::string Text(Ptr block)
    {
        std::string text = block ? std::string(block, static_cast<size_t>(MemGetPtrSize(block))) : "none";
        if (block) MemDisposePtr(block);
        return text;
    }
};

TEST_F(PlexifigAppPrefsTest, KeepsACopyOfTheBlockAndStreamsItsSizeAndBytes)
{
    auto prefs = AppPrefs();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(Text(prefs->CopyBlob()), "none");
    Ptr block = MemNewPtr(4);
    std::memcpy(block, "abcd", 4);
    prefs->SetBlob(block);
    // Overwriting and freeing the caller's block shows that the preferences do not point into it.
    std::memcpy(block, "xxxx", 4);
    MemDisposePtr(block);
    EXPECT_EQ(Text(prefs->CopyBlob()), "abcd") << "a copy was kept";

    // ReadWrite is called on the concrete class, so this cast holds only while
    // kPlexifigAppPrefsImpl is implemented by that template.
    auto* persistent = static_cast<frametag::FrameTagDocumentBlob<kPlexifigAppPrefsImpl.Get()>*>(prefs.get());
    MemoryStreamWrite written;
    persistent->ReadWrite(&written, kPlexifigAppPrefsImpl);
    MemoryStreamWrite wanted;
    // The expected stream is built by hand: the size 4 first, then the four bytes.
    int32_t size = 4;
    wanted.XferInt32(size);
    uint8_t bytes[] = {'a', 'b', 'c', 'd'};
    wanted.XferByte(bytes, 4);
    EXPECT_EQ(written.GetBytes(), wanted.GetBytes());

    // A stored size beyond the bytes there reads as no block.
    MemoryStreamWrite damaged;
    // Claims 2147483632 bytes where 4 follow. The preferences still held abcd, so reading none
    // afterwards shows that the old block is dropped too.
    int32_t huge = 0x7FFFFFF0;
    damaged.XferInt32(huge);
    damaged.XferByte(bytes, 4);
    MemoryStreamRead in(damaged.GetBytes());
    persistent->ReadWrite(&in, kPlexifigAppPrefsImpl);
    EXPECT_EQ(Text(prefs->CopyBlob()), "none");
    prefs->SetBlob(nullptr);
    EXPECT_EQ(Text(prefs->CopyBlob()), "none");
}

}  // namespace

}  // namespace PlexifigAppPrefsTestFile
