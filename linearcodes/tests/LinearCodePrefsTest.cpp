// Wexmoor's preferences record and its file "QVR Wexmoor.prf": the first start, the record read back, files of
// another name or version, short and empty files, the maker folder beside the application.
#include "linearcodes/LinearCodePrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/testing/ScratchFolder.h"
#include "linearcodes/LinearCodeModule.h"
#include "linearcodes/tests/EncoderBlockFixture.h"
#include "common/foundation/WorkingFolders.h"

namespace LinearCodePrefsTestFile {

namespace {

using Bytes = std::vector<uint8_t>;

// The default record, byte by byte from the layout table.
Bytes DefaultRecordBytes()
{
    Bytes b(324, 0);
    const char name[] = "Wexmoor";
    b[0] = 7;
    std::memcpy(&b[1], name, 7);
    b[32] = 5;  // version 5, little-endian
    const char sample[] = "Test Data";
    b[48] = 9;
    std::memcpy(&b[49], sample, 9);
    b[306] = 1;    // showEncodeErrors
    b[308] = 2;    // code39CheckMode: modulo 43
    b[310] = 1;    // code39UseAsterisk
    b[312] = 1;    // i2of5CheckDigit
    b[314] = 1;    // msiFirstCheck: modulo 10
    b[318] = 'A';  // codabarStart
    b[320] = 'D';  // codabarStop
    return b;
}

Bytes RecordBytes(const LinearCodePrefsRecord& record)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return Bytes(p, p + sizeof record);
}

std::optional<Bytes> ReadFile(const std::filesystem::path& path)
{
    const std::optional<std::string> bytes = ReadWholeFileIfPresent(path);
    if (!bytes) return std::nullopt;
    return Bytes(bytes->begin(), bytes->end());
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
}

class LinearCodePrefsTest : public EncoderBlockFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        EncoderBlockFixture::ConfigureHost(options);
        options.linkedPlugIns.push_back(&WexmoorPlugIn());
        Prepare();
    }
    // Runs before the host starts (and with it the plug-in's start-up).
    virtual void Prepare() {}

    std::filesystem::path RoamingPrefsFile() const
    {
        return RoamingFolder() / "Talvern" / "Config" / "QVR Wexmoor.prf";
    }
};

TEST_F(LinearCodePrefsTest, FirstStartMakesTheFolderAndWritesTheDefaults)
{
    const std::optional<Bytes> file = ReadFile(RoamingPrefsFile());
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, DefaultRecordBytes());
    EXPECT_EQ(RecordBytes(GetLinearCodePrefsRecord()), DefaultRecordBytes());
    EXPECT_TRUE(GetLinearCodeTypeTable().IsFilled()) << "the start-up fills the type table last";
    EXPECT_TRUE(UI().Alerts().empty());
}

TEST_F(LinearCodePrefsTest, ReadingTheFile)
{
    Bytes changed = DefaultRecordBytes();
    changed[48] = 5;
    std::memcpy(&changed[49], "Hello", 5);
    changed[304] = 3;  // utility type index 3
    changed[306] = 0;  // showEncodeErrors off
    changed[308] = 0;  // code39CheckMode none
    changed[316] = 2;  // msiSecondCheck modulo 11
    changed[320] = 'B';

    Bytes version4 = changed;
    version4[32] = 4;
    Bytes otherName = changed;
    otherName[0] = 7;
    std::copy_n("Nettick", 7, otherName.begin() + 1);
    Bytes lowerCaseName = changed;
    lowerCaseName[1] = 'w';
    Bytes shortFile(changed.begin(), changed.begin() + 60);  // header, reserved and part of the sample text
    Bytes expectedShort = DefaultRecordBytes();
    std::memcpy(&expectedShort[0], shortFile.data(), shortFile.size());
    Bytes headerCut(changed.begin(), changed.begin() + 35);
    Bytes longer = changed;
    longer.insert(longer.end(), {9, 9, 9});

    struct Case { const char* why; std::optional<Bytes> file; bool warning; Bytes record; };
    const Case kCases[] = {
        {"a record of this version is taken", changed, false, changed},
        {"version 4 is replaced by the defaults", version4, true, DefaultRecordBytes()},
        {"another plug-in's record is replaced", otherName, true, DefaultRecordBytes()},
        {"the name is compared byte for byte", lowerCaseName, true, DefaultRecordBytes()},
        {"a short file with a right header is taken as far as it goes", shortFile, false, expectedShort},
        {"a file cut inside the header cannot show its version", headerCut, true, DefaultRecordBytes()},
        {"bytes after the record are not read", longer, false, changed},
        {"an empty file counts as no file", Bytes{}, false, DefaultRecordBytes()},
        {"no file", std::nullopt, false, DefaultRecordBytes()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(RoamingPrefsFile());
        if (c.file) WriteFile(RoamingPrefsFile(), *c.file);
        // The session's record holds something else before, so that taking nothing would show.
        GetLinearCodePrefsRecord().prefs.code39UseAsterisk = 7;
        if (c.warning) UI().ExpectAlert("replaced by the default settings", 1);
        const size_t alertsBefore = UI().Alerts().size();

        EXPECT_EQ(ReadLinearCodePrefs(), 0);
        EXPECT_EQ(RecordBytes(GetLinearCodePrefsRecord()), c.record);
        EXPECT_EQ(UI().Alerts().size(), alertsBefore + (c.warning ? 1 : 0));
        if (c.warning || !c.file || c.file->empty()) {
            // Defaults are written at once.
            EXPECT_EQ(ReadFile(RoamingPrefsFile()), DefaultRecordBytes());
        } else {
            EXPECT_EQ(ReadFile(RoamingPrefsFile()), c.file) << "a file that is taken is not rewritten by the read";
        }
    }
    ASSERT_EQ(UI().Alerts().size(), 4u);
    for (const auto& alert : UI().Alerts()) EXPECT_EQ(alert.kind, AlertRequest::Kind::kWarning);
}

TEST_F(LinearCodePrefsTest, WriteStoresTheSessionRecord)
{
    GetLinearCodePrefsRecord().prefs.msiFirstCheck.Set(0);
    GetLinearCodePrefsRecord().utilityTypeIndex.Set(0x0102);
    EXPECT_EQ(WriteLinearCodePrefs(), 0);
    Bytes expected = DefaultRecordBytes();
    expected[314] = 0;
    expected[304] = 0x02;  // little-endian
    expected[305] = 0x01;
    EXPECT_EQ(ReadFile(RoamingPrefsFile()), expected);
}

TEST_F(LinearCodePrefsTest, AFolderThatCannotBeMadeIsNotReported)
{
    // The maker folder's place is taken by a file: neither "Config" nor the preferences file can be made.
    std::filesystem::remove_all(RoamingFolder() / "Talvern");
    WriteFile(RoamingFolder() / "Talvern", Bytes{1, 2, 3});
    GetLinearCodePrefsRecord().prefs.i2of5CheckDigit = 0;
    EXPECT_EQ(ReadLinearCodePrefs(), 0);
    EXPECT_EQ(RecordBytes(GetLinearCodePrefsRecord()), DefaultRecordBytes()) << "the session runs on the defaults";
    EXPECT_EQ(WriteLinearCodePrefs(), 0);
    EXPECT_TRUE(UI().Alerts().empty());
}

// A start with a file of an older version: the warning during start-up, and the file on disk replaced.
class LinearCodePrefsOlderFileTest : public LinearCodePrefsTest {
protected:
    void Prepare() override
    {
        Bytes old = DefaultRecordBytes();
        old[32] = 4;
        old[306] = 0;
        WriteFile(RoamingPrefsFile(), old);
        UI().ExpectAlert("replaced by the default settings", 1);
    }
};

TEST_F(LinearCodePrefsOlderFileTest, StartupWarnsAndReplacesTheFile)
{
    ASSERT_EQ(UI().Alerts().size(), 1u);
    EXPECT_EQ(UI().Alerts()[0].kind, AlertRequest::Kind::kWarning);
    EXPECT_EQ(ReadFile(RoamingPrefsFile()), DefaultRecordBytes());
    EXPECT_EQ(GetLinearCodePrefs().showEncodeErrors, 1);
}

// An installation that keeps its settings beside the program: "Plug-Ins/Talvern/Config" exists at start.
class LinearCodePrefsBesideApplicationTest : public LinearCodePrefsTest {
protected:
    void Prepare() override { std::filesystem::create_directories(AppFolder() / "Plug-Ins" / "Talvern" / "Config"); }
};

TEST_F(LinearCodePrefsBesideApplicationTest, TheFileLiesInTheApplicationsMakerFolder)
{
    EXPECT_EQ(ReadFile(AppFolder() / "Plug-Ins" / "Talvern" / "Config" / "QVR Wexmoor.prf"), DefaultRecordBytes());
    EXPECT_FALSE(std::filesystem::exists(RoamingPrefsFile()));
}

}  // namespace

}  // namespace LinearCodePrefsTestFile
