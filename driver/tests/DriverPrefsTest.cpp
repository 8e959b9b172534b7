// The driver's preferences: the defaults and built-in presets, the file read at start-up (accepted, refused and
// kept aside, repaired), the path fields, and the preset operations of the output dialogs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "driver/DriverPrefs.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/testing/FileFaults.h"

namespace DriverPrefsTestFile {

namespace fs = std::filesystem;

// The fixture's host has already started the driver in fresh folders when a test body begins, so a
// preferences file exists. The helpers compare whole files and records as byte strings, which
// catches a change in any field and not just in those a test names.
class DriverPrefsTest : public QuorrelFixture {
protected:
    fs::path PrefsPath() const { return GetDriverPrefsFile().GetPath(); }
    fs::path KeptPath() const { return PrefsPath().parent_path() / kDriverPrefsRefusedFileName; }

    // A file that does not exist gives an empty string, so comparing the result with a record's
    // bytes also fails when the file is missing.
    static std::string ReadAll(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    static void WriteAll(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        // Truncating matters for the short cases, where bytes left from an earlier file would
        // otherwise follow the new ones. The temporary stream closes at the end of this statement,
        // so the data is written out before the driver reads the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The file is the record's memory image, so these bytes can be compared with the file's
    // content directly.
    static std::string Bytes(const DriverPrefsRecord& record)
    {
        return std::string(reinterpret_cast<const char*>(&record), sizeof record);
    }
    // Records are 834,900 bytes: tests keep them on the heap.
    static const DriverPrefsRecord& Defaults()
    {
        // Built at the first call and shared by all later ones, hence const. A test that wants to
        // change values takes DefaultsCopy instead.
        static const std::unique_ptr<DriverPrefsRecord> record = [] {
            auto made = std::make_unique<DriverPrefsRecord>();
            ResetDriverPrefsRecord(*made);
            return made;
        }();
        return *record;
    }
    static std::unique_ptr<DriverPrefsRecord> DefaultsCopy() { return std::make_unique<DriverPrefsRecord>(Defaults()); }
};

TEST_F(DriverPrefsTest, FirstStartWritesTheDefaultRecord)
{
    // The fixture's host started the driver in fresh folders: its start-up wrote the file.
    ASSERT_TRUE(fs::exists(PrefsPath()));
    EXPECT_EQ(ReadAll(PrefsPath()), Bytes(Defaults()));
    EXPECT_EQ(Bytes(GetDriverPrefs()), Bytes(Defaults()));

    // A missing file again.
    fs::remove(PrefsPath());
    // A missing file is no error: the call returns 0, puts the defaults in memory and writes them
    // to disk again.
    EXPECT_EQ(ReadDriverPrefsFile(), 0);
    const std::string file = ReadAll(PrefsPath());
    ASSERT_EQ(file.size(), kDriverPrefsRecordSize);
    // The name is stored with its length in front: byte 0 holds 22 and the 22 characters follow
    // from byte 1.
    EXPECT_EQ(static_cast<uint8_t>(file[0]), 22);
    EXPECT_EQ(file.substr(1, 22), "Veldspinner PDF Driver");
    // The version is a little-endian 32-bit number at byte 32. The test of refused files changes
    // this same place to 179.
    EXPECT_EQ(LittleEndian::GetSigned32(reinterpret_cast<const uint8_t*>(file.data()) + 32), 180);
    EXPECT_EQ(file, Bytes(GetDriverPrefs()));
    EXPECT_EQ(GetDriverPresetName(GetDriverPrefs(), DriverPresetKind::kPPML, 0),
              TranslateKey("0x178C00kVSPDMsgStr21Key").GetUTF8String());
    // There was no old file whose content could be lost, so nothing is kept aside.
    EXPECT_FALSE(fs::exists(KeptPath()));
}

TEST_F(DriverPrefsTest, TheNextStartAcceptsTheWrittenFileAsItIs)
{
    ReadDriverPrefsAtStartup();
    DriverPrefsRecord& prefs = GetDriverPrefs();
    prefs.general.pageSetsPerJob.Set(12);
    ASSERT_EQ(SaveDriverPresetAs(prefs, DriverPresetKind::kPDF, "Mine"), DriverPresetResult::kDone);
    WriteDriverPrefsFile();
    // Memory goes back to the defaults first, so the 12 and the preset found below can only come
    // from the file.
    ResetDriverPrefs();

    EXPECT_EQ(ReadDriverPrefsFile(), 0);
    EXPECT_EQ(GetDriverPrefs().general.pageSetsPerJob.Get(), 12);
    // The four built-in PDF presets take slots 0 to 3, so the first saved one lands in slot 4.
    EXPECT_EQ(FindDriverPreset(GetDriverPrefs(), DriverPresetKind::kPDF, "Mine"), 4);
}

// A write that fails part way (a full disk, a failed rename) leaves the file as it was, and no stray file beside
// it; the record in memory stays, and the next write stores it.
TEST_F(DriverPrefsTest, AFailedWriteLeavesTheOldFileWhole)
{
    const std::string before = ReadAll(PrefsPath());
    ASSERT_EQ(before.size(), kDriverPrefsRecordSize);
    // Memory now differs from the file. If the file still equals its old bytes after a failed
    // write, nothing of the new record has reached it.
    GetDriverPrefs().general.pageSetsPerJob.Set(77);
    struct Case {
        const char* what;
        std::function<void(FileFaults&)> arm;
    };
    // The first case stops part way through the 834,900 bytes of the record. The second lets the
    // bytes through and fails at the step that would put the new file in the old one's place.
    const Case cases[] = {
        {"disk full after 100,000 bytes", [](FileFaults& f) { f.DiskFull(2, 100000); }},
        {"the rename fails", [](FileFaults& f) { f.FailCall(FileFaults::Op::kRename, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner block ends the life of the faults before the checks below read the file
            // and list the folder.
            FileFaults faults;
            c.arm(faults);
            // A failed write returns 0 as well, so the result cannot show the failure. Fired
            // proves that the fault was really met.
            EXPECT_EQ(WriteDriverPrefsFile(), 0);
            EXPECT_TRUE(faults.Fired());
        }
        EXPECT_EQ(ReadAll(PrefsPath()), before);
        size_t files = 0;
        // The single entry is the preferences file itself; a temporary file left behind would make
        // it two.
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(PrefsPath().parent_path())) ++files;
        EXPECT_EQ(files, 1u);
    }
    EXPECT_EQ(WriteDriverPrefsFile(), 0);
    EXPECT_EQ(ReadAll(PrefsPath()), Bytes(GetDriverPrefs()));
}

TEST_F(DriverPrefsTest, GeneralDefaultsAndCurrentSettingsAreSlotZero)
{
    const DriverPrefsRecord& r = Defaults();
    EXPECT_EQ(JobSplitModeSetting(r.general), JobSplitMode::kAllInOneJob);
    EXPECT_EQ(r.general.pageSetsPerJob.Get(), 0);
    EXPECT_EQ(r.general.rollBackAfterRange, 1);
    EXPECT_EQ(r.general.fatPSChoice.Get(), 1);
    EXPECT_EQ(r.general.reserved77, 1);
    EXPECT_EQ(r.general.optPSChoice.Get(), 1);
    EXPECT_EQ(r.general.optPSOption2, 1);
    EXPECT_EQ(r.general.optPSResolutionPreset[0], 0);

    // Each current block is compared whole with the settings in slot 0 of its kind, so a default
    // that is changed in one place and not in the other fails here.
    EXPECT_EQ(std::memcmp(&r.ppmlCurrent, &r.ppmlPresets[0].settings, sizeof r.ppmlCurrent), 0);
    EXPECT_EQ(std::memcmp(&r.vpsCurrent, &r.vpsPresets[0].settings, sizeof r.vpsCurrent), 0);
    EXPECT_EQ(std::memcmp(&r.pdfCurrent, &r.pdfPresets[0].settings, sizeof r.pdfCurrent), 0);
    EXPECT_EQ(GetCurrentDriverPresetName(r, DriverPresetKind::kPDF), GetDriverPresetName(r, DriverPresetKind::kPDF, 0));

    // What the run reads of the PDF block.
    EXPECT_EQ(r.pdfCurrent.hideProgress, 1);
    EXPECT_EQ(r.pdfCurrent.createZipFile, 0);
    EXPECT_EQ(r.pdfCurrent.pdfOutputOption, 0);
    EXPECT_EQ(r.pdfCurrent.enableZundra, 1);
    EXPECT_EQ(r.pdfCurrent.formXObjectReuse.Get(), 2);
    EXPECT_EQ(r.pdfCurrent.pdfDestination.Get(), 1);
    EXPECT_EQ(r.pdfCurrent.scale.Get(), kFixedOne);
    EXPECT_EQ(r.pdfCurrent.ppmlElementsFormat.Get(), 2);
    EXPECT_EQ(r.pdfCurrent.skipOversetPageSets, 1);
    EXPECT_EQ(r.pdfCurrent.adjustImpositionSettings, 1);
    EXPECT_EQ(GetPrefsText(r.ppmlCurrent.resolutionPreset), "[Medium Resolution]");
    EXPECT_EQ(r.vpsCurrent.createBooklets, 1);
    EXPECT_EQ(r.vpsCurrent.ppmlElementsFormat.Get(), 2);
}

TEST_F(DriverPrefsTest, BuiltInPresetsAreTheTablesSlots)
{
    const DriverPrefsRecord& r = Defaults();
    struct Slot {
        DriverPresetKind kind;
        int slot;
        int message;
    };
    // The message numbers do not follow the slot order, so each pair is listed. The table also
    // fixes the first free slot of each kind, on which the preset tests rely: nine PPML presets
    // make it 9, two VPS presets 2 and four PDF presets 4.
    const Slot builtIns[] = {
        {DriverPresetKind::kPPML, 0, 21}, {DriverPresetKind::kPPML, 1, 22}, {DriverPresetKind::kPPML, 2, 52},
        {DriverPresetKind::kPPML, 3, 23}, {DriverPresetKind::kPPML, 4, 53}, {DriverPresetKind::kPPML, 5, 24},
        {DriverPresetKind::kPPML, 6, 54}, {DriverPresetKind::kPPML, 7, 25}, {DriverPresetKind::kPPML, 8, 55},
        {DriverPresetKind::kVPS, 0, 21},  {DriverPresetKind::kVPS, 1, 22},  {DriverPresetKind::kPDF, 0, 64},
        {DriverPresetKind::kPDF, 1, 65},  {DriverPresetKind::kPDF, 2, 66},  {DriverPresetKind::kPDF, 3, 67},
    };
    for (const Slot& s : builtIns) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(s.kind) << " slot " << s.slot);
        EXPECT_TRUE(IsBuiltInDriverPreset(r, s.kind, s.slot));
        // Message 21, for example, gives the key 0x178C00kVSPDMsgStr21Key. The stored name must
        // equal the translated text of that key.
        const std::string key = "0x178C00kVSPDMsgStr" + std::to_string(s.message) + "Key";
        EXPECT_EQ(GetDriverPresetName(r, s.kind, s.slot), TranslateKey(key.c_str()).GetUTF8String());
    }
    // The slots after them are free and all zero.
    EXPECT_EQ(r.ppmlPresets[9].inUse, 0);
    EXPECT_EQ(r.vpsPresets[2].inUse, 0);
    EXPECT_EQ(r.pdfPresets[4].inUse, 0);
    // A cleared inUse would not reveal leftover bytes in a free slot, so one free slot is compared
    // in full with zeros.
    const std::vector<uint8_t> zero(sizeof(PDFPreset), 0);
    EXPECT_EQ(std::memcmp(&r.pdfPresets[49], zero.data(), zero.size()), 0);

    // The differences of the table.
    EXPECT_EQ(r.ppmlPresets[1].settings.paperSizeChoice.Get(), 2);
    // Lengths are stored in points as fixed-point numbers, so 9 points are 9 times kFixedOne.
    EXPECT_EQ(r.ppmlPresets[1].settings.bleed.Get(), 9 * kFixedOne);
    EXPECT_EQ(r.ppmlPresets[2].settings.ppmlElementsFormat.Get(), 2);
    EXPECT_EQ(r.ppmlPresets[2].settings.createZipFile, 0);
    EXPECT_EQ(r.ppmlPresets[3].settings.createZipFile, 1);
    EXPECT_EQ(r.ppmlPresets[7].settings.ppmlOption, 1);
    EXPECT_EQ(r.vpsPresets[1].settings.bleed.Get(), 9 * kFixedOne);
    struct PDFRow {
        int32_t zundraMode;
        uint8_t vt, parts, preflight;
    };
    // One row for each built-in PDF preset, in slot order. The last row differs from slot 0 in
    // both zundraMode and preflight, which the select test uses to see that the settings changed.
    const PDFRow pdf[] = {{3, 1, 0, 1}, {3, 1, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.pdfPresets[i].settings.zundraMode.Get(), pdf[i].zundraMode);
        EXPECT_EQ(r.pdfPresets[i].settings.pdfVTOutput, pdf[i].vt);
        EXPECT_EQ(r.pdfPresets[i].settings.pdfDocumentParts, pdf[i].parts);
        EXPECT_EQ(r.pdfPresets[i].settings.preflightBeforeRun, pdf[i].preflight);
    }
}

// A file that is not taken: one warning, the defaults in memory and on disk, and the file's bytes kept aside.
TEST_F(DriverPrefsTest, RefusedFilesAreKeptAsideAndReplacedByDefaults)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The extra user preset makes the file differ from the defaults. Without it the kept file and
    // the replacement would differ only by the damage done below.
    const auto other = DefaultsCopy();
    SaveDriverPresetAs(*other, DriverPresetKind::kPPML, "User preset");
    std::string version179 = Bytes(*other);
    LittleEndian::Put32(reinterpret_cast<uint8_t*>(version179.data()) + 32, 179);
    std::string otherName = Bytes(*other);
    // Index 0 is the length byte, so this changes the first letter from V to v. A difference in
    // case is enough for the name not to match.
    otherName[1] = 'v';
    // The 300,000 bytes contain the whole header with a matching name and version, so it is the
    // missing rest that gets the file refused. The 20 bytes of the next case end inside the name,
    // before the version at byte 32.
    const std::string cutShort = Bytes(*other).substr(0, 300000);
    const std::string headerOnly = Bytes(*other).substr(0, 20);
    const Case cases[] = {{"version 179", version179},
                          {"another name", otherName},
                          {"cut short after the header", cutShort},
                          {"cut short in the header", headerOnly}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(PrefsPath(), c.bytes);
        // The kept file of the row before is removed, so the one checked below must come from this
        // row.
        fs::remove(KeptPath());
        UI().ExpectAlert("was kept as \"Quorrel.prf.old\"", 1);
        EXPECT_EQ(ReadDriverPrefsFile(), 0);
        UI().ExpectAllAnswered();

        EXPECT_EQ(Bytes(GetDriverPrefs()), Bytes(Defaults()));
        EXPECT_EQ(ReadAll(PrefsPath()), Bytes(Defaults()));
        // The refused file is kept byte for byte, even when it is shorter than a record.
        EXPECT_EQ(ReadAll(KeptPath()), c.bytes);
        // The next start takes the new file without a word.
        EXPECT_EQ(ReadDriverPrefsFile(), 0);
    }
}

// A file that is there but cannot be opened or read is not overwritten: it is kept aside like a damaged one.
TEST_F(DriverPrefsTest, AFileThatCannotBeReadIsKeptAside)
{
    // The content is a valid record with a user preset. Nothing but the failing call keeps it from
    // being accepted, and overwriting it would lose that preset.
    const auto owned = DefaultsCopy();
    ASSERT_EQ(SaveDriverPresetAs(*owned, DriverPresetKind::kPDF, "Only copy"), DriverPresetResult::kDone);
    const std::string user = Bytes(*owned);
    for (const FileFaults::Op op : {FileFaults::Op::kOpen, FileFaults::Op::kRead}) {
        SCOPED_TRACE(static_cast<int>(op));
        WriteAll(PrefsPath(), user);
        fs::remove(KeptPath());
        UI().ExpectAlert("Quorrel.prf.old", 1);
        {
            FileFaults faults;
            // The fault strikes the first attempt to get at the file. Keeping the file aside and
            // writing the defaults happen within the same call to ReadDriverPrefsFile and still
            // have to succeed.
            faults.FailCall(op, 1);
            EXPECT_EQ(ReadDriverPrefsFile(), 0);
            EXPECT_TRUE(faults.Fired());
        }
        UI().ExpectAllAnswered();
        EXPECT_EQ(ReadAll(KeptPath()), user);
        EXPECT_EQ(ReadAll(PrefsPath()), Bytes(Defaults()));
    }
}

// A file of zero bytes holds nothing worth keeping, so it is treated like a missing one. The
// 20-byte file above, by contrast, is refused with a warning and kept.
TEST_F(DriverPrefsTest, AnEmptyFileGivesTheDefaultsWithoutAWarning)
{
    WriteAll(PrefsPath(), "");
    EXPECT_EQ(ReadDriverPrefsFile(), 0);
    EXPECT_EQ(ReadAll(PrefsPath()), Bytes(Defaults()));
    EXPECT_FALSE(fs::exists(KeptPath()));
}

TEST_F(DriverPrefsTest, ValuesOutOfRangeAreSetBackAndTheRestIsKept)
{
    const auto owned = DefaultsCopy();
    DriverPrefsRecord& r = *owned;
    // The preset goes to slot 2, the first one after the two built-in VPS presets. Because the
    // slot is in use, its settings are checked like the current ones.
    ASSERT_EQ(SaveDriverPresetAs(r, DriverPresetKind::kVPS, "Kept"), DriverPresetResult::kDone);
    r.general.pageSetsPerJob.Set(25);
    r.general.jobSplitMode.Set(0);                     // below 1
    r.general.optPSChoice.Set(4);                      // 1 to 3
    r.pdfCurrent.pdfDestination.Set(-1);               // 1 to 3
    r.pdfCurrent.formXObjectReuse.Set(3);              // 0 to 2
    r.ppmlCurrent.paperSizeChoice.Set(19);             // 1 to 18
    r.vpsPresets[2].settings.zundraMode.Set(9);        // a user preset
    r.vpsPresets[2].settings.duplexMode.Set(2);        // in range: kept
    r.pdfPresets[30].settings.pdfDestination.Set(77);  // a free slot: not read, not touched
    WriteAll(PrefsPath(), Bytes(r));

    // Six values are out of range, but they are reported together in one alert.
    UI().ExpectAlert("out of their range", 1);
    EXPECT_EQ(ReadDriverPrefsFile(), 0);
    UI().ExpectAllAnswered();

    const DriverPrefsRecord& read = GetDriverPrefs();
    EXPECT_EQ(JobSplitModeSetting(read.general), JobSplitMode::kAllInOneJob);
    EXPECT_EQ(read.general.pageSetsPerJob.Get(), 25);
    // A bad value returns to its default and is not moved to the nearest limit: the 4 becomes 1,
    // not 3, and further down the paper size 19 becomes 1, not 18.
    EXPECT_EQ(read.general.optPSChoice.Get(), 1);
    EXPECT_EQ(read.pdfCurrent.pdfDestination.Get(), 1);
    EXPECT_EQ(read.pdfCurrent.formXObjectReuse.Get(), 2);
    EXPECT_EQ(read.ppmlCurrent.paperSizeChoice.Get(), 1);
    EXPECT_EQ(read.vpsPresets[2].settings.zundraMode.Get(), 2);
    EXPECT_EQ(read.vpsPresets[2].settings.duplexMode.Get(), 2);
    EXPECT_EQ(GetDriverPresetName(read, DriverPresetKind::kVPS, 2), "Kept");
    EXPECT_EQ(read.pdfPresets[30].settings.pdfDestination.Get(), 77);
    // The repaired record is also written back, so the file on disk matches memory again. Since
    // the file was accepted, no copy is kept aside.
    EXPECT_EQ(ReadAll(PrefsPath()), Bytes(read));
    EXPECT_FALSE(fs::exists(KeptPath()));
}

TEST_F(DriverPrefsTest, PathsWithoutTerminatorEndWithinTheirField)
{
    const auto owned = DefaultsCopy();
    DriverPrefsRecord& r = *owned;
    // Filling every byte leaves no terminating zero, so a reader looking for the end of the text
    // would run on into the next field.
    std::memset(r.pdfCurrent.destinationFolder, 'a', kPrefsPathSize);
    std::memset(r.pdfCurrent.impositionTemplatePath, 'b', kPrefsPathSize);
    std::memset(r.ppmlPresets[0].settings.reusableObjectsFolder, 'c', kPrefsPathSize);
    std::memset(r.vpsCurrent.destinationFolder, 'd', kPrefsPathSize);
    WriteAll(PrefsPath(), Bytes(r));

    EXPECT_EQ(ReadDriverPrefsFile(), 0);
    const DriverPrefsRecord& read = GetDriverPrefs();
    // The repair replaces just the last of the 1024 bytes with zero: 1023 characters remain, and
    // the one at index 1022 is untouched.
    EXPECT_EQ(GetPrefsPath(read.pdfCurrent.destinationFolder), std::string(1023, 'a'));
    EXPECT_EQ(read.pdfCurrent.impositionTemplatePath[1023], 0);
    EXPECT_EQ(read.ppmlPresets[0].settings.reusableObjectsFolder[1023], 0);
    EXPECT_EQ(read.vpsCurrent.destinationFolder[1023], 0);
    EXPECT_EQ(read.pdfCurrent.destinationFolder[1022], 'a');
}

TEST_F(DriverPrefsTest, PathAndTextFields)
{
    uint8_t field[kPrefsPathSize];
    // The filler ensures that the zero found at the end was written by SetPrefsPath and was not
    // there before.
    std::memset(field, 'x', sizeof field);
    // This is the longest path that fits: 1023 characters and the terminating zero fill the 1024
    // bytes.
    EXPECT_TRUE(SetPrefsPath(field, std::string(1023, 'p')));
    EXPECT_EQ(field[1023], 0);
    EXPECT_EQ(GetPrefsPath(field), std::string(1023, 'p'));
    // Too long for the field, or holding a NUL: refused and the field left as it was.
    EXPECT_FALSE(SetPrefsPath(field, std::string(1024, 'q')));
    // The explicit length 3 is needed to get the zero byte into the string; built from the literal
    // alone, it would end after the a.
    EXPECT_FALSE(SetPrefsPath(field, std::string("a\0b", 3)));
    EXPECT_EQ(GetPrefsPath(field), std::string(1023, 'p'));
    EXPECT_TRUE(SetPrefsPath(field, "/short"));
    EXPECT_EQ(GetPrefsPath(field), "/short");
    // The short path ends with its zero at index 6. Index 7 held a p from the long path before, so
    // the zero here shows that the call also clears bytes behind the terminator.
    EXPECT_EQ(field[7], 0);

    uint8_t text[kLStr256Size];
    // Text fields behave differently from paths: a text that is too long is cut, not refused. The
    // length is held in one byte, so 255 characters are the most that fit.
    SetPrefsText(text, std::string(300, 't'));
    EXPECT_EQ(text[0], 255);
    EXPECT_EQ(GetPrefsText(text), std::string(255, 't'));

    EXPECT_EQ(PointsToFixed(9.0), 9 * kFixedOne);
    // A fraction survives the conversion: the half point becomes half of kFixedOne.
    EXPECT_EQ(PointsToFixed(612.5), 612 * kFixedOne + kFixedOne / 2);
    EXPECT_EQ(PointsToFixed(-1.0), -kFixedOne);
}

// ---- Presets

class DriverPresetsTest : public DriverPrefsTest {
protected:
    void SetUp() override
    {
        DriverPrefsTest::SetUp();
        // The preset tests work on a record of their own, which is reset before each test. The
        // driver's record and its file are not involved.
        ResetDriverPrefsRecord(r);
    }
    // This member must stay declared before r: members are initialized in the order of their
    // declaration, and r is bound to the record that owned points to.
    std::unique_ptr<DriverPrefsRecord> owned = std::make_unique<DriverPrefsRecord>();
    DriverPrefsRecord& r = *owned;
};

TEST_F(DriverPresetsTest, LookupTakesTheFirstInUseSlotWithTheExactName)
{
    EXPECT_EQ(FindDriverPreset(r, DriverPresetKind::kPDF, GetDriverPresetName(r, DriverPresetKind::kPDF, 2)), 2);
    EXPECT_EQ(FindDriverPreset(r, DriverPresetKind::kPDF, "no such preset"), kDriverPresetNotFound);
    // Case matters; a free slot with the name is not found.
    SetPrefsText(r.pdfPresets[10].name, "Free");
    EXPECT_EQ(FindDriverPreset(r, DriverPresetKind::kPDF, "Free"), kDriverPresetNotFound);
    r.pdfPresets[10].inUse = 1;
    EXPECT_EQ(FindDriverPreset(r, DriverPresetKind::kPDF, "Free"), 10);
    EXPECT_EQ(FindDriverPreset(r, DriverPresetKind::kPDF, "free"), kDriverPresetNotFound);
    // Slots 10 and 12 now bear the same name, and the lookup settles on the lower one.
    SetPrefsText(r.pdfPresets[12].name, "Free");
    r.pdfPresets[12].inUse = 1;
    EXPECT_EQ(FindDriverPreset(r, DriverPresetKind::kPDF, "Free"), 10);
}

TEST_F(DriverPresetsTest, SaveAsTakesTheFirstFreeSlotAndBecomesCurrent)
{
    // Save As stores the current settings, so a change made there first must appear in the new
    // slot.
    r.pdfCurrent.createZipFile = 1;
    ASSERT_EQ(SaveDriverPresetAs(r, DriverPresetKind::kPDF, "Zipped"), DriverPresetResult::kDone);
    EXPECT_EQ(FindDriverPreset(r, DriverPresetKind::kPDF, "Zipped"), 4);
    EXPECT_FALSE(IsBuiltInDriverPreset(r, DriverPresetKind::kPDF, 4));
    EXPECT_EQ(r.pdfPresets[4].settings.createZipFile, 1);
    EXPECT_EQ(GetCurrentDriverPresetName(r, DriverPresetKind::kPDF), "Zipped");

    // Save As under the current preset's own name overwrites it; under another preset's name it is refused.
    r.pdfCurrent.hideProgress = 0;
    EXPECT_EQ(SaveDriverPresetAs(r, DriverPresetKind::kPDF, "Zipped"), DriverPresetResult::kDone);
    EXPECT_EQ(r.pdfPresets[4].settings.hideProgress, 0);
    // The second save went into slot 4 again; a new preset would have taken this slot.
    EXPECT_EQ(r.pdfPresets[5].inUse, 0);
    EXPECT_EQ(SaveDriverPresetAs(r, DriverPresetKind::kPDF, GetDriverPresetName(r, DriverPresetKind::kPDF, 1)),
              DriverPresetResult::kNameTaken);
    EXPECT_EQ(SaveDriverPresetAs(r, DriverPresetKind::kPDF, ""), DriverPresetResult::kNameRefused);
    // A name of 256 characters does not fit behind the one length byte. It is refused here,
    // whereas SetPrefsText would cut it, since a cut name could no longer be found under the text
    // that was asked for.
    EXPECT_EQ(SaveDriverPresetAs(r, DriverPresetKind::kPDF, std::string(256, 'n')), DriverPresetResult::kNameRefused);
}

TEST_F(DriverPresetsTest, SaveAsOntoTheCurrentBuiltInPresetMakesItAUserPreset)
{
    const std::string builtIn = GetCurrentDriverPresetName(r, DriverPresetKind::kVPS);
    r.vpsCurrent.duplexMode.Set(3);
    EXPECT_EQ(SaveDriverPresetAs(r, DriverPresetKind::kVPS, builtIn), DriverPresetResult::kDone);
    // Overwriting is allowed because the name is that of the current preset. The slot stays the
    // same but loses its built-in mark, so Save and Delete can change it from then on.
    EXPECT_FALSE(IsBuiltInDriverPreset(r, DriverPresetKind::kVPS, 0));
    EXPECT_EQ(r.vpsPresets[0].settings.duplexMode.Get(), 3);
}

TEST_F(DriverPresetsTest, AllSlotsInUseRefusesSaveAs)
{
    // Marking the slots is enough to fill the table. None of them bears the new name, so the call
    // fails for want of a slot and not because the name is taken.
    for (int i = 0; i < kDriverPresetCount; ++i) r.vpsPresets[i].inUse = 1;
    EXPECT_EQ(SaveDriverPresetAs(r, DriverPresetKind::kVPS, "One more"), DriverPresetResult::kNoFreeSlot);
    EXPECT_EQ(GetCurrentDriverPresetName(r, DriverPresetKind::kVPS), GetDriverPresetName(r, DriverPresetKind::kVPS, 0));
}

TEST_F(DriverPresetsTest, SaveUpdatesAUserPresetButNeverABuiltInOne)
{
    // A freshly reset record has the built-in slot 0 as its current preset, and Save refuses to
    // write to that.
    EXPECT_EQ(SaveDriverPreset(r, DriverPresetKind::kPPML), DriverPresetResult::kBuiltIn);
    const PPMLSettings before = r.ppmlPresets[0].settings;
    ASSERT_EQ(SaveDriverPresetAs(r, DriverPresetKind::kPPML, "Mine"), DriverPresetResult::kDone);
    r.ppmlCurrent.createBooklets = 1;
    EXPECT_EQ(SaveDriverPreset(r, DriverPresetKind::kPPML), DriverPresetResult::kDone);
    // Save finds its target by the current preset name. After Save As that is the new preset in
    // slot 9, the first one behind the nine built-in PPML presets, so slot 0 must keep its bytes.
    EXPECT_EQ(r.ppmlPresets[9].settings.createBooklets, 1);
    EXPECT_EQ(std::memcmp(&r.ppmlPresets[0].settings, &before, sizeof before), 0);
    // A current name that no preset bears.
    SetPrefsText(r.ppmlCurrentPresetName, "gone");
    EXPECT_EQ(SaveDriverPreset(r, DriverPresetKind::kPPML), DriverPresetResult::kNotFound);
}

TEST_F(DriverPresetsTest, RenameMovesTheCurrentUserPresetToTheNewName)
{
    // Rename acts on the current preset, which is still a built-in one at this point.
    EXPECT_EQ(RenameDriverPreset(r, DriverPresetKind::kPDF, "Anything"), DriverPresetResult::kBuiltIn);
    ASSERT_EQ(SaveDriverPresetAs(r, DriverPresetKind::kPDF, "Old"), DriverPresetResult::kDone);
    EXPECT_EQ(RenameDriverPreset(r, DriverPresetKind::kPDF, GetDriverPresetName(r, DriverPresetKind::kPDF, 3)),
              DriverPresetResult::kNameTaken);
    EXPECT_EQ(RenameDriverPreset(r, DriverPresetKind::kPDF, "New"), DriverPresetResult::kDone);
    EXPECT_EQ(FindDriverPreset(r, DriverPresetKind::kPDF, "Old"), kDriverPresetNotFound);
    // The preset keeps its slot under the new name, and the current name follows it.
    EXPECT_EQ(FindDriverPreset(r, DriverPresetKind::kPDF, "New"), 4);
    EXPECT_EQ(GetCurrentDriverPresetName(r, DriverPresetKind::kPDF), "New");
    // Its own name again is no clash.
    EXPECT_EQ(RenameDriverPreset(r, DriverPresetKind::kPDF, "New"), DriverPresetResult::kDone);
}

TEST_F(DriverPresetsTest, DeleteFreesAUserSlotAndKeepsTheCurrentSettings)
{
    r.pdfCurrent.pdfOutputOption = 1;
    ASSERT_EQ(SaveDriverPresetAs(r, DriverPresetKind::kPDF, "Moved"), DriverPresetResult::kDone);
    // Deleting must free the slot without touching what the user is working with, so the current
    // settings are recorded here for a full comparison.
    const PDFSettings current = r.pdfCurrent;
    EXPECT_EQ(DeleteDriverPreset(r, DriverPresetKind::kPDF, "Moved"), DriverPresetResult::kDone);
    EXPECT_EQ(FindDriverPreset(r, DriverPresetKind::kPDF, "Moved"), kDriverPresetNotFound);
    EXPECT_EQ(std::memcmp(&r.pdfCurrent, &current, sizeof current), 0);
    // The current name now belongs to no preset. As the Save test shows, Save answers kNotFound in
    // that situation.
    EXPECT_EQ(GetCurrentDriverPresetName(r, DriverPresetKind::kPDF), "Moved");
    EXPECT_EQ(DeleteDriverPreset(r, DriverPresetKind::kPDF, "Moved"), DriverPresetResult::kNotFound);
    EXPECT_EQ(DeleteDriverPreset(r, DriverPresetKind::kPDF, GetDriverPresetName(r, DriverPresetKind::kPDF, 0)),
              DriverPresetResult::kBuiltIn);
    EXPECT_TRUE(IsBuiltInDriverPreset(r, DriverPresetKind::kPDF, 0));
    // The freed slot is the next one Save As takes.
    EXPECT_EQ(SaveDriverPresetAs(r, DriverPresetKind::kPDF, "Again"), DriverPresetResult::kDone);
    EXPECT_EQ(FindDriverPreset(r, DriverPresetKind::kPDF, "Again"), 4);
}

TEST_F(DriverPresetsTest, SelectTakesThePresetsSettingsAndName)
{
    const std::string standard = GetDriverPresetName(r, DriverPresetKind::kPDF, 3);
    EXPECT_EQ(SelectDriverPreset(r, DriverPresetKind::kPDF, standard), DriverPresetResult::kDone);
    // The current settings began as a copy of slot 0, with zundraMode 3 and preflight on. The
    // values 1 and 0 are those of slot 3, so the settings were really copied and not just the
    // name.
    EXPECT_EQ(r.pdfCurrent.zundraMode.Get(), 1);
    EXPECT_EQ(r.pdfCurrent.preflightBeforeRun, 0);
    EXPECT_EQ(GetCurrentDriverPresetName(r, DriverPresetKind::kPDF), standard);
    EXPECT_EQ(SelectDriverPreset(r, DriverPresetKind::kPDF, "none"), DriverPresetResult::kNotFound);
    // A selection that fails leaves the earlier choice standing.
    EXPECT_EQ(GetCurrentDriverPresetName(r, DriverPresetKind::kPDF), standard);
}

}  // namespace DriverPrefsTestFile
