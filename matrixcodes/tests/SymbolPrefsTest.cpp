// Tindrel's preferences record and its file "QVR Tindrel Module.prf": the first start, files of another name or
// version, short files, a file read back, and the maker folder beside the application.
#include "matrixcodes/SymbolPrefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "matrixcodes/tests/TindrelFixture.h"

namespace SymbolPrefsTestFile {

namespace {

using Bytes = std::vector<uint8_t>;

// Follows the preferences file through loading and writing: defaults on the first start, defaults
// again for a file that is refused or missing, and a valid file taken over into the session's
// record. The fixture has started the plug-in before a test body runs, so the tests find a file
// already written and can use it as their reference. LE32 decodes its little-endian numbers at
// fixed offsets. A second fixture prepares a folder beside the application first and shows that
// the file then goes there.
int32_t LE32(const Bytes& b, size_t at)
{
    // The top byte is widened to unsigned before the shift, since 0xFF << 24 does not fit a signed
    // int; FF FF FF FF thus comes out as -1.
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

class SymbolPrefsTest : public TindrelFixture {
protected:
    std::filesystem::path PrefsPath() const { return RoamingMakerFolder() / "Config" / "QVR Tindrel Module.prf"; }
};

TEST_F(SymbolPrefsTest, FirstStartWritesTheDefaults)
{
    // Values from the record's table.
    const Bytes file = ReadBytes(PrefsPath());
    ASSERT_EQ(file.size(), 13480u);
    // A length byte of 7 precedes the seven letters, eight bytes in all.
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "\x07Tindrel");
    EXPECT_EQ(LE32(file, 32), 10);
    EXPECT_EQ(file[48], 1) << "pop-up choice";
    EXPECT_EQ(LE32(file, 3124), 300);
    EXPECT_EQ(LE32(file, 3128), 65);
    EXPECT_EQ(file[3134], 1) << "export check box";
    EXPECT_EQ(LE32(file, 3136), 0) << "QR Code";
    EXPECT_EQ(LE32(file, 3136 + 4), 5) << "size mode: match previous symbol";
    // The symbol record starts at 3136 and its point size at 16 within it, a 16.16 fixed-point
    // number: 8 * 65536 is 8.0.
    EXPECT_EQ(LE32(file, 3136 + 16), 8 * 65536) << "8 pt";
    EXPECT_EQ(LE32(file, 3136 + 10320), 4) << "centred";
    EXPECT_EQ(LE32(file, 13464), -1);
    EXPECT_EQ(LE32(file, 13468), -1);
    EXPECT_EQ(LE32(file, 13472), 32440320) << "495.0";
    EXPECT_EQ(LE32(file, 13476), 29687808) << "453.0";
    EXPECT_TRUE(GetTindrelState().IsStarted());
    EXPECT_TRUE(UI().Alerts().empty());
}

TEST_F(SymbolPrefsTest, FilesThatAreNotTakenGiveTheDefaults)
{
    Bytes current = ReadBytes(PrefsPath());
    ASSERT_EQ(current.size(), 13480u);
    Bytes version9 = current;
    // Byte 32 is the low byte of the version number, 10 in a current file.
    version9[32] = 9;
    Bytes otherName = current;
    // Index 0 holds the length, so this changes the first letter.
    otherName[1] = 'W';
    Bytes shortFile(current.begin(), current.end() - 1);
    struct Case { const char* why; Bytes bytes; bool warns; };
    const Case kCases[] = {
        {"version 9", version9, true},
        {"another plug-in's record", otherName, true},
        {"one byte short", shortFile, true},
        {"an empty file", {}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A value other than the default 300, so that the check after loading proves the record in
        // memory was replaced too.
        GetTindrelState().Prefs().number3B.Set(1);
        WriteBytes(PrefsPath(), c.bytes);
        if (c.warns) UI().ExpectAlert("replaced by the default settings", 1);
        EXPECT_EQ(LoadPrefsFile(), 0);
        UI().ExpectAllAnswered();
        EXPECT_EQ(GetTindrelState().Prefs().number3B.Get(), 300);
        EXPECT_EQ(ReadBytes(PrefsPath()), current) << "the defaults written";
    }
    std::filesystem::remove(PrefsPath());
    EXPECT_EQ(LoadPrefsFile(), 0);
    EXPECT_EQ(ReadBytes(PrefsPath()), current) << "a missing file: the defaults, without a word";
}

TEST_F(SymbolPrefsTest, ACurrentFileIsReadBack)
{
    SymbolPrefsRecord record;
    MakeDefaultSymbolPrefs(record);
    record.number3B.Set(1234);
    std::strcpy(record.imageFolder, "/images");
    SymbolParamsRecord params = record.GetSymbolParams();
    params.symbology = kSymbologyPDF417;
    params.pdfColumns = 7;
    std::memset(params.data, 'x', sizeof params.data);  // no terminator inside the field
    record.SetSymbolParams(params);
    // The record's memory is written as it stands, so its layout is the file's layout.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    WriteBytes(PrefsPath(), Bytes(bytes, bytes + sizeof record));

    EXPECT_EQ(LoadPrefsFile(), 0);
    const SymbolPrefsRecord& read = GetTindrelState().Prefs();
    EXPECT_EQ(read.number3B.Get(), 1234);
    EXPECT_STREQ(read.imageFolder, "/images");
    const SymbolParamsRecord readParams = read.GetSymbolParams();
    EXPECT_EQ(readParams.symbology, kSymbologyPDF417);
    EXPECT_EQ(readParams.pdfColumns, 7u);
    EXPECT_EQ(SymbolTextField(readParams.data).size(), sizeof readParams.data - 1) << "ended inside its field";
    EXPECT_TRUE(UI().Alerts().empty());
}

class SymbolPrefsBesideTheApplication : public TindrelFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        // The folder is created before the base class configures the host, because its presence
        // decides where the file is kept.
        std::filesystem::create_directories(AppFolder() / "Plug-Ins" / "Talvern" / "Config");
        TindrelFixture::ConfigureHost(options);
    }
};

TEST_F(SymbolPrefsBesideTheApplication, TheFileLivesInThePlugInsFolder)
{
    EXPECT_EQ(ReadBytes(AppFolder() / "Plug-Ins" / "Talvern" / "Config" / "QVR Tindrel Module.prf").size(), 13480u);
    EXPECT_FALSE(std::filesystem::exists(RoamingMakerFolder() / "Config" / "QVR Tindrel Module.prf"));
}

}  // namespace

}  // namespace SymbolPrefsTestFile
