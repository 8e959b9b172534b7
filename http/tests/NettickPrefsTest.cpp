// Nettick's preferences record and file: the defaults, the first start, files of another version or name, short
// files, writes that fail and are reported, the start-up that runs only with the application preferences on the
// workspace, and those preferences through the workspace stream.
#include "http/NettickPrefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/base/MemoryStream.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/Utils.h"
#include "host/testing/FileFaults.h"
#include "http/HTTPAppPrefs.h"
#include "http/tests/NettickFixture.h"

namespace NettickPrefsTestFile {

namespace {

// The strings in the record are Pascal strings: byte 0 holds the length and the text starts at
// byte 1. The length is passed on because no terminator is relied on; the bytes 3, 'a', 'b', 'c'
// give "abc".
std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// The helpers work on raw bytes, so a test can plant any file image, even a truncated one, and
// compare what the code wrote with a record byte for byte.
class NettickPrefsTest : public NettickFixture {
protected:
    std::filesystem::path PrefsFile() const { return RoamingFolder() / "Talvern" / "Config" / "QVR Nettick.prf"; }
    std::vector<uint8_t> FileBytes() const
    {
        const std::string text = ReadFile(PrefsFile());
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    // Copies the record exactly as it lies in memory. Comparing this with the file works because
    // the file is expected to be a plain image of the record.
    static std::vector<uint8_t> RecordBytes(const NettickPrefsRecord& record)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&record);
        return std::vector<uint8_t>(p, p + sizeof record);
    }
    // The parent folder is created first because an output stream does not create folders. The
    // stream is a temporary, so it is closed at the end of its statement and the file is complete
    // before the test goes on to read it.
    void WritePrefsFile(const std::vector<uint8_t>& bytes)
    {
        std::filesystem::create_directories(PrefsFile().parent_path());
        std::ofstream(PrefsFile(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    }
};

TEST(NettickPrefsRecordTest, TheDefaults)
{
    NettickPrefsRecord record;
    // The record is filled with a nonzero pattern, so a field that the defaults leave unset shows
    // up as 0xAA instead of passing as zero by chance.
    std::memset(&record, 0xAA, sizeof record);
    MakeDefaultNettickPrefs(record);
    EXPECT_EQ(Text(record.name), "Nettick");
    EXPECT_EQ(record.version.Get(), 5);
    EXPECT_EQ(record.version.bytes[0], 5) << "little-endian";
    EXPECT_EQ(record.defaultSource[0], 0);
    // The flags are checked through their sum, so a failure tells that one is set but not which.
    EXPECT_EQ(record.showQueryDialog + record.autoConnect + record.autoRunQuery + record.showRawAnswer +
                  record.previewWithParameters + record.useSourceFolders,
              0);
    struct Case {
        int index;
        const char* name;
        const char* description;
    };
    // From the default parameter table, in its order.
    const Case kCases[] = {
        {0, "<SEARCH_KEY>", "Receives the Cartavel search key value that has been assigned to the placeholder."},
        {6, "<DOC_NAME>", "The current document name."},
        {13, "<DATA_1>", "General purpose replaceable parameter. Defined by the user."},
        {20, "<TABLE_4>", "General purpose replaceable parameter. Defined by the user."},
        {22, "<SEQUENCE_NUMBER>", "Receives the Veldspinner sequence number that has been assigned to the Variable Link."},
        {23, "<SEARCH_KEY_LIST>", "Receives the list of Cartavel search keys that exist in the current document."},
    };
    // The rows are looked up by index, so a parameter inserted or moved in the default table
    // shifts the later ones and fails here even if its texts are right.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(record.parameters[c.index].name), c.name);
        EXPECT_EQ(Text(record.parameters[c.index].description), c.description);
        EXPECT_EQ(record.parameters[c.index].value[0], 0);
    }
    // The defaults fill slots 0 to 23. An unused slot is recognised by a name of length 0.
    for (int i = 24; i < kReplaceableParameterCount; ++i) EXPECT_EQ(record.parameters[i].name[0], 0) << i;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    for (size_t i = offsetof(NettickPrefsRecord, unused39273); i < sizeof record; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

// Both sides of the last comparison come from the same defaults function, so this test is about
// writing the file; the values themselves are checked in TheDefaults.
TEST_F(NettickPrefsTest, TheFirstStartWritesTheDefaultsWithoutAWord)
{
    StartNettickPlugIn();
    EXPECT_TRUE(UI().Alerts().empty());
    EXPECT_TRUE(std::filesystem::is_directory(REQFolder()));
    NettickPrefsRecord defaults;
    MakeDefaultNettickPrefs(defaults);
    EXPECT_EQ(FileBytes(), RecordBytes(defaults));
}

TEST_F(NettickPrefsTest, AFileOfAnotherVersionOrNameIsReplaced)
{
    // Each pass spoils just one of the two header fields, so a wrong name and a wrong version must
    // each be enough to have the file replaced.
    for (const bool otherName : {false, true}) {
        SCOPED_TRACE(otherName ? "another name" : "version 4");
        NettickPrefsRecord old;
        MakeDefaultNettickPrefs(old);
        if (otherName) SetPStringField(old.name, "Wexmoor", 7);
        else old.version.Set(4);
        // A value that differs from the default of 0, so the check after the read can tell whether
        // the old settings were dropped or carried over.
        old.showQueryDialog = 1;
        WritePrefsFile(RecordBytes(old));
        UI().ExpectAlert("another version", 1);
        ReadNettickPrefs();
        EXPECT_EQ(GetNettickState().prefs.showQueryDialog, 0);
        const std::vector<uint8_t> bytes = FileBytes();
        ASSERT_EQ(bytes.size(), kNettickPrefsRecordSize);
        // The version is stored low byte first and begins at offset 32, so in the version pass
        // this byte goes from 4 to 5.
        EXPECT_EQ(bytes[32], 5) << "rewritten with version 5";
    }
}

TEST_F(NettickPrefsTest, ACurrentFileIsReadAndAShortOneCompletedWithDefaults)
{
    NettickPrefsRecord stored;
    MakeDefaultNettickPrefs(stored);
    // The changes touch a flag, the source and parameter slot 30, which lies beyond the 24 default
    // parameters, so a read that mixed in defaults would show.
    stored.autoConnect = 1;
    SetPStringField(stored.defaultSource, "https://shop.example", 20);
    SetPStringField(stored.parameters[30].name, "<REGION>", 8);
    WritePrefsFile(RecordBytes(stored));
    ReadNettickPrefs();
    EXPECT_EQ(RecordBytes(GetNettickState().prefs), RecordBytes(stored));

    // Only the header, the source and the flags: the parameter table comes from the defaults.
    std::vector<uint8_t> shortFile = RecordBytes(stored);
    // Cutting at this offset keeps the fields before firstFragmentName and drops it and what
    // follows, including the parameter table with "<REGION>" in slot 30.
    shortFile.resize(offsetof(NettickPrefsRecord, firstFragmentName));
    WritePrefsFile(shortFile);
    ReadNettickPrefs();
    const NettickPrefsRecord& read = GetNettickState().prefs;
    EXPECT_EQ(read.autoConnect, 1);
    EXPECT_EQ(Text(read.defaultSource), "https://shop.example");
    EXPECT_EQ(Text(read.parameters[0].name), "<SEARCH_KEY>");
    // The previous read put "<REGION>" in this slot of the shared state. Finding it empty shows
    // that the missing part is filled from the defaults and not left over from that read.
    EXPECT_EQ(read.parameters[30].name[0], 0);
    EXPECT_TRUE(UI().Alerts().empty());
}

TEST_F(NettickPrefsTest, AWriteThatFailsLeavesTheFileAndIsReported)
{
    StartNettickPlugIn();
    const std::vector<uint8_t> before = FileBytes();
    // Changed in memory only. Without a difference from the file, the comparisons with the earlier
    // bytes would hold even if a write had gone through.
    GetNettickState().prefs.showRawAnswer = 1;
    {
        // The faults live in a block of their own, so they end with it and the next write meets a
        // working file system again.
        FileFaults faults;
        faults.FailCall(FileFaults::Op::kRename, 1);
        EXPECT_EQ(WriteNettickPrefs(), kFileLayerWriteError);
    }
    EXPECT_EQ(FileBytes(), before);
    {
        FileFaults faults;
        // ENOSPC is the error of a full disk. Here the reporting variant is called, which must
        // show one alert with the full path as well as return an error.
        faults.FailCall(FileFaults::Op::kWrite, 1, FileFaults::Persistence::kPersistent, ENOSPC);
        UI().ExpectAlert("could not be saved to \"" + PrefsFile().string() + "\"", 1);
        EXPECT_NE(WriteNettickPrefsReporting(), 0);
    }
    EXPECT_EQ(FileBytes(), before);
    // The failed attempts must not have lost the change in memory: the same state is now saved and
    // the flag is found at its own offset in the file.
    EXPECT_EQ(WriteNettickPrefsReporting(), 0);
    EXPECT_EQ(FileBytes()[offsetof(NettickPrefsRecord, showRawAnswer)], 1);
}

TEST_F(NettickPrefsTest, StartUpRunsOnlyWithTheApplicationPreferences)
{
    InterfacePtr<IStartupShutdownService> service(
        static_cast<IStartupShutdownService*>(CreateObject(kHTTPStartupShutdownBoss, IID_ISTARTUPSHUTDOWN)));
    ASSERT_TRUE(service);
    // The workspace does not carry IID_IHTTPAPPPREFS yet, so this start must leave the disk alone.
    // The same service object is started again below, once the add-in is there, and must then
    // write the file.
    service->Startup();
    EXPECT_FALSE(std::filesystem::exists(PrefsFile())) << "linked without the library's workspace add-in";
    service->Shutdown();

    static constexpr InterfaceEntry kAddIn[] = {{IID_IHTTPAPPPREFS, kHTTPAppPrefsImpl}};
    GetHost().GetObjectModel().AddAddIn(kNettickPluginID, kWorkspaceBoss, kAddIn);
    service->Startup();
    EXPECT_TRUE(std::filesystem::exists(PrefsFile()));
    EXPECT_TRUE(std::filesystem::is_directory(REQFolder()));
    service->Shutdown();
}

TEST_F(NettickPrefsTest, TheApplicationPreferencesTravelThroughTheWorkspaceStream)
{
    static constexpr InterfaceEntry kAddIn[] = {{IID_IHTTPAPPPREFS, kHTTPAppPrefsImpl}};
    GetHost().GetObjectModel().AddAddIn(kNettickPluginID, kWorkspaceBoss, kAddIn);
    InterfacePtr<IWorkspace> workspace(Session()->QueryWorkspace());
    InterfacePtr<IHTTPAppPrefs> prefs(workspace, IID_IHTTPAPPPREFS);
    ASSERT_TRUE(prefs);
    // A null pointer stands for preferences that were never set.
    EXPECT_EQ(prefs->GetDataCopy(), nullptr);
    Ptr data = MemNewPtr(3);
    std::memcpy(data, "xyz", 3);
    prefs->SetData(data);
    // The caller's block is released before anything is read back, so SetData has to keep a copy
    // of its own and not the pointer.
    MemDisposePtr(data);
    EXPECT_TRUE(workspace->IsModified());

    MemoryStreamWrite out;
    static_cast<HTTPAppPrefs*>(prefs.get())->ReadWrite(&out, kHTTPAppPrefsImpl);
    // The stream holds a four-byte length, high byte first, and then the data: three bytes give 0,
    // 0, 0, 3, 'x', 'y', 'z'.
    const std::vector<uint8_t> want = {0, 0, 0, 3, 'x', 'y', 'z'};
    EXPECT_EQ(out.GetBytes(), want);

    struct Case {
        const char* why;
        std::vector<uint8_t> bytes;
        bool data;
        IPMStream::StreamState state;
    };
    // A length of four 0xFF bytes means that there is no data, which is a good stream. The last
    // row claims 0x1000, or 4096, bytes and supplies one, so the stream must end in failure and no
    // partial data may be kept.
    const Case kCases[] = {
        {"as written", want, true, IPMStream::StreamState::kGood},
        {"no data", {0xFF, 0xFF, 0xFF, 0xFF}, false, IPMStream::StreamState::kGood},
        {"a size beyond the stream", {0, 0, 0x10, 0, 'a'}, false, IPMStream::StreamState::kFailure},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A new object for each case, so data read in one pass cannot be mistaken for the result
        // of the next.
        HTTPAppPrefs read(workspace);
        MemoryStreamRead in(c.bytes);
        read.ReadWrite(&in, kHTTPAppPrefsImpl);
        EXPECT_EQ(in.GetStreamState(), c.state);
        Ptr copy = read.GetDataCopy();
        EXPECT_EQ(copy != nullptr, c.data);
        // The copy is read with an explicit size of 3, since the stored data has no terminator.
        EXPECT_EQ(copy ? std::string(copy, 3) : std::string(), c.data ? "xyz" : "");
        MemDisposePtr(copy);
    }
}

}  // namespace

}  // namespace NettickPrefsTestFile
