// Symbol EPS files: the parameter strings, their escaping, the box comments, the file as written, and the
// names of the temporary files.
#include "matrixcodes/SymbolEPS.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "host/base/HostClock.h"
#include "host/testing/FileFaults.h"
#include "host/testing/ScratchFolder.h"
#include "matrixcodes/TindrelState.h"
#include "matrixcodes/tests/SymbolTestParams.h"

namespace SymbolEPSTestFile {

namespace {

using Strings = std::vector<std::string>;

// Checks how a symbol record becomes an EPS file: the list of parameter strings, their escaping,
// the PostScript text around them and the write that replaces the target. Most tests change a few
// fields of a record and compare the result exactly with text written by hand, so order and spaces
// count. This fixed marker makes the first string "//wxyz" predictable. WriteSymbolEPS takes its
// marker from the shared Tindrel state instead, which is why the fixture resets that state around
// the tests.
constexpr SymbolEPSMarker kMarker = {'w', 'x', 'y', 'z'};

SymbolParamsRecord Record(int32_t symbology, std::string_view data = "DATA") { return TestSymbolParams(symbology, data); }

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps CR and LF as they are on disk. A file that cannot be opened reads as an
    // empty string, so a missing target shows up as a mismatch with the expected text.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SymbolEPSTest : public testing::Test {
protected:
    // The marker sequence starts again after a reset, so a test does not depend on how many
    // markers earlier tests drew.
    void SetUp() override { GetTindrelState().Reset(); }
    void TearDown() override { GetTindrelState().Reset(); }
};

TEST_F(SymbolEPSTest, ParameterStrings)
{
    // The record is held by value, so a later case can copy an earlier record and change it
    // without touching the case already stored.
    struct Case { const char* why; SymbolParamsRecord record; Strings want; };
    std::vector<Case> cases;

    SymbolParamsRecord qr = Record(kSymbologyQRCode);
    qr.qrCorrection = 2;
    qr.sizeMode = kSizeFixed8pt;
    cases.push_back({"QR Code, level M, size mode 1: no box, no version", qr,
                     {"//wxyz", "/Barcode QRCode", "/Format Full", "/CorrectionLevel M", "/EndOfCommands", "DATA"}});

    SymbolParamsRecord boxed = qr;
    boxed.sizeMode = kSizeKeepSize;
    // Sizes are fixed-point, with kFixedOne standing for one point. A height of 100 pt gives 100 -
    // 20 = 80, written with six decimals.
    boxed.symbolWidth = boxed.symbolHeight = 100 * kFixedOne;
    cases.push_back({"size mode 2 at 100 x 100 pt adds the height less 20 pt", boxed,
                     {"//wxyz", "/Barcode QRCode", "/Format Full", "/CorrectionLevel M", "/Height 80.000000",
                      "/EndOfCommands", "DATA"}});

    SymbolParamsRecord small = boxed;
    small.sizeMode = kSizeFitPointSize;
    // The height entry needs more than 20 pt. With 15 pt it would come out negative, so the entry
    // is left out rather than written blank.
    small.symbolWidth = small.symbolHeight = 15 * kFixedOne;
    cases.push_back({"a box of 20 pt or less has no height", small,
                     {"//wxyz", "/Barcode QRCode", "/Format Full", "/CorrectionLevel M", "/EndOfCommands", "DATA"}});

    SymbolParamsRecord micro = Record(kSymbologyQRCode);
    // Format 1 selects the micro form, whose version comes from its own field and is written with
    // an "M" before the number.
    micro.qrFormat = 1;
    micro.qrMicroVersion = 3;
    micro.qrCorrection = 4;
    micro.qrVersion = 7;  // not the micro version: ignored
    cases.push_back({"micro QR Code version 3", micro,
                     {"//wxyz", "/Barcode QRCode", "/Format Micro", "/CorrectionLevel H", "/Version M3",
                      "/EndOfCommands", "DATA"}});

    SymbolParamsRecord microZero = micro;
    // A micro version of 0 means that none was chosen. The entry disappears, and qrVersion, still
    // 7 from the copied record, does not step in for it.
    microZero.qrMicroVersion = 0;
    cases.push_back({"micro QR Code without a version", microZero,
                     {"//wxyz", "/Barcode QRCode", "/Format Micro", "/CorrectionLevel H", "/EndOfCommands", "DATA"}});

    SymbolParamsRecord odd = Record(kSymbologyQRCode);
    odd.qrFormat = 2;
    odd.qrCorrection = 5;
    // Version 40 is the largest QR Code, so 41 drops the whole version entry. An unknown format or
    // correction level behaves differently: its name stays, with nothing after the space.
    odd.qrVersion = 41;
    cases.push_back({"unknown values leave their entries blank", odd,
                     {"//wxyz", "/Barcode QRCode", "/Format ", "/CorrectionLevel ", "/EndOfCommands", "DATA"}});

    SymbolParamsRecord version = Record(kSymbologyQRCode);
    version.qrVersion = 40;
    // The extra text is split before each slash, so the first item keeps the space that stood
    // before "/Columns". The items follow the symbology's own entries and come before
    // "/EndOfCommands".
    SetSymbolTextField(version.qrExtraParams, "/Rows 12 /Columns 5");
    cases.push_back({"a version and two extra items", version,
                     {"//wxyz", "/Barcode QRCode", "/Format Full", "/CorrectionLevel Q", "/Version 40", "/Rows 12 ",
                      "/Columns 5", "/EndOfCommands", "DATA"}});

    SymbolParamsRecord dm = Record(kSymbologyDataMatrix);
    // These fields are choices from a list, not module counts: column choice 1 is written as 10
    // and row choice 3 as 12.
    dm.dmColumns = 1;
    dm.dmRows = 3;
    dm.dmEncoding = kDMEncodingBase256;
    cases.push_back({"Data Matrix columns and rows", dm,
                     {"//wxyz", "/Barcode Datamatrix", "/Encoding Base256", "/Columns10", "/Rows 12",
                      "/EndOfCommands", "DATA"}});

    SymbolParamsRecord dmLarge = Record(kSymbologyDataMatrix);
    // Tests both sides of the upper limit. Choice 35 still has a size, 44, while 36 leaves the
    // entry name without a number.
    dmLarge.dmColumns = 36;
    dmLarge.dmRows = 35;
    dmLarge.dmEncoding = 6;
    cases.push_back({"columns above 35, rows at 35, an encoding without a name", dmLarge,
                     {"//wxyz", "/Barcode Datamatrix", "/Encoding ", "/Columns", "/Rows 44", "/EndOfCommands", "DATA"}});

    SymbolParamsRecord pdf = Record(kSymbologyPDF417);
    // QR Code fields are filled in on a PDF417 record to show that they do not leak into its
    // strings.
    pdf.qrCorrection = 3;
    SetSymbolTextField(pdf.qrExtraParams, "/NotMine");
    cases.push_back({"PDF417 has only its own extra items", pdf, {"//wxyz", "/EndOfCommands", "DATA"}});

    // The parentheses stay unescaped here. Escaping belongs to the step that writes the strings
    // into the file, as FileLayout shows with the same text.
    SymbolParamsRecord pdfExtra = Record(kSymbologyPDF417, "a(b)c");
    SetSymbolTextField(pdfExtra.pdfExtraParams, "/Foo 1\r\n/Bar 2");
    cases.push_back({"line ends inside the extra text are dropped", pdfExtra,
                     {"//wxyz", "/Foo 1", "/Bar 2", "/EndOfCommands", "a(b)c"}});

    // Empty data still takes its place as an empty last string, so the data is always the string
    // after "/EndOfCommands". The 100 pt box adds no height because the symbology has no box.
    SymbolParamsRecord other = Record(5, "");
    other.sizeMode = kSizeKeepSize;
    other.symbolWidth = other.symbolHeight = 100 * kFixedOne;
    cases.push_back({"another symbology: nothing of its own, no box", other, {"//wxyz", "/EndOfCommands", ""}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(SymbolEPSParameterStrings(c.record, kMarker), c.want);
    }
}

TEST_F(SymbolEPSTest, DataMatrixEncodingNames)
{
    // Each choice names the encodation it encodes with; hexadecimal input is encoded as Base256.
    struct Case { int32_t choice; const char* name; };
    // Values 6 and -1 lie just outside the two ends of the list. They give a null pointer, which
    // the parameter strings turn into a blank after "/Encoding ".
    const Case kCases[] = {{0, "Auto"}, {1, "Ascii"}, {2, "C40"}, {3, "Text"}, {4, "Base256"}, {5, "Base256"},
                           {6, nullptr}, {-1, nullptr}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.choice);
        const char* name = DataMatrixEPSEncodingName(c.choice);
        if (c.name) {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, c.name);
        } else {
            EXPECT_EQ(name, nullptr);
        }
    }
}

TEST_F(SymbolEPSTest, ExtraItemsAndEscaping)
{
    // A slash closes the item being collected only if there is one. In "//x" the first slash
    // starts an item and the second finds "/" already collected, giving "/" and "/x". The length
    // limit counts the slash: 301 bytes are cut to the slash and 254 letters.
    struct Split { const char* why; std::string text; Strings want; };
    const Split kSplits[] = {
        {"a slash after collected characters opens an item", "/Rows 12 /Columns 5", {"/Rows 12 ", "/Columns 5"}},
        {"an item need not begin with a slash", "abc/def", {"abc", "/def"}},
        {"line ends are dropped", "/Foo 1\r\n/Bar 2", {"/Foo 1", "/Bar 2"}},
        {"only line ends: no item", "\r\n", {}},
        {"a leading slash stays with its item", "//x", {"/", "/x"}},
        {"an item is cut to 255 bytes", "/" + std::string(300, 'a'), {"/" + std::string(254, 'a')}},
    };
    for (const Split& c : kSplits) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(SplitEPSExtraParams(c.text), c.want);
    }
    // Octal escapes have three digits: byte 0xC3 is 195, written \303, and 128 is \200. Line ends
    // need escapes because a PostScript reader turns a bare CR or CR LF inside a string into a
    // single LF.
    struct Escape { const char* why; std::string bytes; std::string want; };
    const Escape kEscapes[] = {
        {"parentheses and the backslash", "a(b)c\\d", "a\\(b\\)c\\\\d"},
        {"bytes of 128 and above in octal", "\xc3\xa9", "\\303\\251"},
        {"line ends as escapes, so that a reader gets CR and LF back", "a\r\nb\nc\r", "a\\r\\nb\\nc\\r"},
        {"127 as it is, 128 escaped", "\x7f\x80", "\x7f\\200"},
    };
    for (const Escape& c : kEscapes) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(EscapeEPSString(c.bytes), c.want);
    }
}

TEST_F(SymbolEPSTest, AtMostFiftyStringsKeepingTheLastOnes)
{
    SymbolParamsRecord record = Record(kSymbologyDataMatrix);
    std::string extra;
    // Items "/I0" to "/I59" are more than the list can take, so some have to go.
    for (int i = 0; i < 60; ++i) extra += "/I" + std::to_string(i);
    SetSymbolTextField(record.dmExtraParams, extra);
    record.sizeMode = kSizeKeepSize;
    record.symbolWidth = record.symbolHeight = 50 * kFixedOne;
    const Strings strings = SymbolEPSParameterStrings(record, kMarker);
    // The limit of 50 is met by dropping extra items from the end, not the closing strings:
    // marker, barcode and encoding make 3, items 0 to 43 make 44, and height, "/EndOfCommands" and
    // data make the last 3. The height is 50 - 20 = 30.
    ASSERT_EQ(strings.size(), kSymbolEPSMaxStrings);
    EXPECT_EQ(strings[strings.size() - 4], "/I43") << "marker and two entries, then 44 items";
    EXPECT_EQ(strings[strings.size() - 3], "/Height 30.000000");
    EXPECT_EQ(strings[strings.size() - 2], "/EndOfCommands");
    EXPECT_EQ(strings.back(), "DATA");
}

TEST_F(SymbolEPSTest, BoxComments)
{
    // Sizes are given in points as doubles, so that a case can lie just above the limit of 20 pt
    // or below zero.
    struct Case { const char* why; int32_t symbology; int32_t sizeMode; double width; double height; bool present; };
    const Case kCases[] = {
        {"QR Code, size mode 2, 100 x 100", kSymbologyQRCode, kSizeKeepSize, 100, 100, true},
        {"Data Matrix, size mode 0", kSymbologyDataMatrix, kSizeFitPointSize, 90, 90, true},
        {"PDF417 never", kSymbologyPDF417, kSizeKeepSize, 100, 100, false},
        {"size mode 5 never", kSymbologyQRCode, kSizeMatchPrevious, 100, 100, false},
        {"exactly 20 pt is too small", kSymbologyQRCode, kSizeKeepSize, 20, 100, false},
        {"just over 20 pt", kSymbologyQRCode, kSizeKeepSize, 20.5, 21, true},
        {"a negative size", kSymbologyQRCode, kSizeKeepSize, -100, 100, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SymbolParamsRecord record = Record(c.symbology);
        record.sizeMode = c.sizeMode;
        // The value passes through int32_t because converting a negative double straight to an
        // unsigned type is undefined. The second cast wraps, so the field holds the bit pattern of
        // the negative size.
        record.symbolWidth = static_cast<uint32_t>(static_cast<int32_t>(c.width * kFixedOne));
        record.symbolHeight = static_cast<uint32_t>(static_cast<int32_t>(c.height * kFixedOne));
        const SymbolEPSBox box = SymbolEPSBoxFor(record);
        EXPECT_EQ(box.present, c.present);
        // Width and height are compared only for a box that is present; nothing is promised here
        // about their values otherwise.
        if (c.present) {
            EXPECT_DOUBLE_EQ(box.width, c.width);
            EXPECT_DOUBLE_EQ(box.height, c.height);
        }
    }
}

TEST_F(SymbolEPSTest, FileLayout)
{
    SymbolParamsRecord record = Record(kSymbologyQRCode, "a(b)c\xc3\xa9");
    record.sizeMode = kSizeKeepSize;
    // A fractional width separates the comment lines: "%%BoundingBox" takes whole points and
    // rounds 100.5 up to 101, while the crop and high-resolution boxes keep the fraction.
    record.symbolWidth = static_cast<uint32_t>(100.5 * kFixedOne);
    record.symbolHeight = 100 * kFixedOne;
    std::string eps;
    ASSERT_EQ(BuildSymbolEPS(record, kMarker, eps), kSymbolEPSOK);
    EXPECT_EQ(eps.find('\n'), std::string::npos) << "every line ends with a CR alone";
    // The expected text stops after "/A ", just before the check value, so the test does not have
    // to repeat a computed number.
    const std::string head =
        "%!PS-Adobe-3.0 EPSF-3.0\r%%Creator: Tindrel\r%%LanguageLevel: 2\r"
        "%%CropBox: 0.000000 0.000000 100.500000 100.000000\r"
        "%%BoundingBox: 0 0 101 100\r"
        "%%HiResBoundingBox: 0.000000 0.000000 100.500000 100.000000\r"
        "%%EndComments\r"
        "/markbirdParams <<\r/Matrix matrix currentmatrix\r/Strings [\r(//wxyz)\r(/Barcode QRCode)\r"
        "(/Format Full)\r(/CorrectionLevel Q)\r(/Height 80.000000)\r(/EndOfCommands)\r(a\\(b\\)c\\303\\251)\r]\r/A ";
    EXPECT_EQ(eps.substr(0, head.size()), head);
    const size_t defined = eps.find(">> def\r");
    ASSERT_NE(defined, std::string::npos);
    // The final 1 leaves out the CR between the check value and ">> def", so only digits should
    // remain.
    const std::string check = eps.substr(head.size(), defined - head.size() - 1);
    // Seven digits are enough because the check value stays below 10,000,000, which CheckValue
    // tests.
    EXPECT_LE(check.size(), 7u);
    EXPECT_EQ(check.find_first_not_of("0123456789"), std::string::npos);
    // ">> def" and its CR are 7 bytes, so the offset lands on the first byte after the dictionary.
    EXPECT_EQ(eps.substr(defined + 7, 6), "gsave\r") << "the drawing follows the dictionary";
    EXPECT_EQ(eps.substr(eps.size() - 6), "%%EOF\r");
}

TEST_F(SymbolEPSTest, SymbolSizeWithoutBoxComments)
{
    // A QR Code of version 1 at 8 pt: 21 modules of 2 pt. A PDF417 of one column at 12 pt (two data
    // codewords and four of level 1: 6 rows): 86 modules of 1.344 pt, rows of 4 pt.
    SymbolParamsRecord qr = Record(kSymbologyQRCode, "A");
    qr.qrVersion = 1;
    std::string eps;
    ASSERT_EQ(BuildSymbolEPS(qr, kMarker, eps), kSymbolEPSOK);
    // The leading CR in the searched text ties the match to the start of a line. The size is 21 x
    // 2 = 42 pt each way.
    EXPECT_NE(eps.find("\r%%BoundingBox: 0 0 42 42\r%%HiResBoundingBox: 0.000000 0.000000 42.000000 42.000000\r"),
              std::string::npos);
    EXPECT_EQ(eps.find("%%CropBox"), std::string::npos);

    SymbolParamsRecord pdf = Record(kSymbologyPDF417, "A");
    pdf.pointSize = 12 * kFixedOne;
    pdf.pdfColumns = 1;
    pdf.pdfCorrection = 1;
    ASSERT_EQ(BuildSymbolEPS(pdf, kMarker, eps), kSymbolEPSOK);
    // The width is 86 x 1.344 = 115.584 pt, rounded up to 116 in the whole-point box. The height
    // is 6 rows of 4 pt, 24 pt.
    EXPECT_NE(eps.find("\r%%BoundingBox: 0 0 116 24\r%%HiResBoundingBox: 0.000000 0.000000 115.584000 24.000000\r"),
              std::string::npos);
    EXPECT_NE(eps.find("\r1.344 4 scale\r"), std::string::npos);
}

TEST_F(SymbolEPSTest, DataWithoutSymbolDrawsTheErrorText)
{
    SymbolParamsRecord record = Record(kSymbologyQRCode);
    // No QR Code can hold this: the largest, version 40 at level L, takes 2953 bytes.
    SetSymbolTextField(record.data, std::string(3000, 'x'));
    std::string eps;
    // The status reports the missing symbol, yet the output is still filled in, so a caller cannot
    // judge success by whether there is text.
    EXPECT_EQ(BuildSymbolEPS(record, kMarker, eps), kSymbolEPSNoSymbol);
    EXPECT_NE(eps.find("( ***Bad QR Code***) show"), std::string::npos);
    EXPECT_NE(eps.find("/markbirdParams <<"), std::string::npos) << "the dictionary is written all the same";
    SymbolParamsRecord empty = Record(kSymbologyPDF417, "");
    EXPECT_EQ(BuildSymbolEPS(empty, kMarker, eps), kSymbolEPSNoSymbol);
    EXPECT_NE(eps.find("( ***No ASCII Data***) show"), std::string::npos);
}

TEST_F(SymbolEPSTest, CheckValue)
{
    const Strings a = {"//wxyz", "/EndOfCommands", "A"};
    const Strings b = {"//wxyz", "/EndOfCommands", "B"};
    // This has the same bytes in the same order as the list with an empty string before "A", but
    // divided differently. The check value must depend on where strings begin and end, and an
    // empty string at the end counts too.
    const Strings joined = {"//wxyz", "/EndOfCommandsA"};
    EXPECT_LT(SymbolEPSCheckValue(a), 10'000'000u);
    EXPECT_NE(SymbolEPSCheckValue(a), SymbolEPSCheckValue(b));
    EXPECT_NE(SymbolEPSCheckValue(a), SymbolEPSCheckValue({"//wxyz", "/EndOfCommands", "A", ""}));
    EXPECT_NE(SymbolEPSCheckValue({"//wxyz", "/EndOfCommands", "", "A"}), SymbolEPSCheckValue(joined));
}

TEST_F(SymbolEPSTest, MarkerBytes)
{
    std::set<std::array<uint8_t, 4>> markers;
    // The set counts distinct markers but loses their order, so the first three are also kept in
    // the order drawn for the comparison after the reset.
    std::vector<std::array<uint8_t, 4>> first;
    for (int i = 0; i < 2000; ++i) {
        const auto marker = GetTindrelState().DrawMarkerBytes();
        for (const uint8_t byte : marker) {
            // The marker stands inside a PostScript string in the file. NUL, LF, CR, both
            // parentheses and the backslash are kept out, so its bytes cannot end a line or upset
            // the string.
            ASSERT_TRUE(byte != 0 && byte != 10 && byte != 13 && byte != 40 && byte != 41 && byte != 92)
                << "byte " << int(byte);
        }
        markers.insert(marker);
        if (i < 3) first.push_back(marker);
    }
    // Random draws may repeat now and then, so a few duplicates among 2000 are allowed.
    EXPECT_GT(markers.size(), 1990u) << "drawn anew for every file";
    GetTindrelState().Reset();
    for (const auto& marker : first) EXPECT_EQ(GetTindrelState().DrawMarkerBytes(), marker) << "the same after a reset";
}

TEST_F(SymbolEPSTest, WriteReplacesTheFileWholeOrNotAtAll)
{
    ScratchFolder folder("tindrel-eps");
    const IDFile file(folder / "QR1.eps");
    const SymbolParamsRecord record = Record(kSymbologyQRCode, "https://example.com/");
    ASSERT_EQ(WriteSymbolEPS(record, file), kSymbolEPSOK);
    const std::string written = ReadFile(file.GetPath());
    // The write used the first marker after SetUp. Resetting and drawing again gives the same
    // marker, so the built text can be compared with the file byte for byte.
    GetTindrelState().Reset();
    std::string built;
    ASSERT_EQ(BuildSymbolEPS(record, GetTindrelState().DrawMarkerBytes(), built), kSymbolEPSOK);
    EXPECT_EQ(written, built);

    const SymbolParamsRecord other = Record(kSymbologyDataMatrix, "other data");
    // Shared by the two lambdas: the first stores the result of the write and the second checks
    // it.
    int16_t status = 0;
    const int trials = RunFaultLoop(
        FileFaults::Op::kAny, FileFaults::Persistence::kTransient, [&] { status = WriteSymbolEPS(other, file); },
        [&](const FaultTrial& trial) {
            SCOPED_TRACE(trial.n);
            const std::string now = ReadFile(file.GetPath());
            // Success is accepted even when a fault fired, since a passing fault need not make the
            // write fail. What counts is that the status and the file agree.
            if (status == kSymbolEPSOK) {
                EXPECT_NE(now.find("(other data)"), std::string::npos) << "the new file in place";
            } else {
                EXPECT_TRUE(status == kSymbolEPSCreateError || status == kSymbolEPSWriteError) << status;
                EXPECT_EQ(now, written) << "a failed write leaves the old file";
            }
            // Without a fault the write has no excuse to fail.
            if (!trial.fired) {
                EXPECT_EQ(status, kSymbolEPSOK);
            }
            // One directory entry means the target alone; a leftover working file would make it
            // two.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                                    std::filesystem::directory_iterator()), 1)
                << "no new file left beside the target";
            std::ofstream(file.GetPath(), std::ios::binary | std::ios::trunc) << written;  // the next trial's old file
        });
    // A loop that ended after one trial would have tested hardly any failure.
    EXPECT_GT(trials, 1);
}

TEST_F(SymbolEPSTest, FileNames)
{
    struct Case { int32_t symbology; uint32_t number; uint32_t seconds; const char* want; };
    // A name is the prefix, the number in decimal and the seconds in lower-case hexadecimal
    // without leading zeros: "QR", 1 and 65a1b2c3. Zero seconds still give one digit, and a
    // symbology without a prefix starts with the number.
    const Case kCases[] = {
        {kSymbologyQRCode, 1, 0x65a1b2c3, "QR165a1b2c3.eps"},
        {kSymbologyDataMatrix, 12, 0xff, "DM12ff.eps"},
        {kSymbologyPDF417, 3, 0, "CM30.eps"},
        {9, 4, 0xFFFFFFFF, "4ffffffff.eps"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(MakeSymbolEPSName(c.symbology, c.number, c.seconds), c.want);
    }
}

TEST_F(SymbolEPSTest, TemporaryFilesAreReservedAndNeverShared)
{
    ScratchFolder folder("tindrel-names");
    // The clock counts milliseconds, so the factor of 1000 makes the seconds exactly 0x10000000,
    // the "10000000" in the names below.
    VirtualClock clock(0x10000000LL * 1000);
    HostClock* previous = SetHostClock(&clock);
    // Another host sharing the folder already took the second name.
    std::ofstream(folder / "QR210000000.eps") << "taken";

    IDFile first;
    IDFile second;
    ASSERT_EQ(MakeSymbolTempFile(IDFile(folder.Path()), kSymbologyQRCode, first), 0);
    // Number 1 is on disk from the first call and number 2 from the other host, so the search ends
    // at 3.
    ASSERT_EQ(MakeSymbolTempFile(IDFile(folder.Path()), kSymbologyQRCode, second), 0);
    EXPECT_EQ(first.GetName(), "QR110000000.eps");
    EXPECT_EQ(second.GetName(), "QR310000000.eps") << "the taken name is passed over";
    EXPECT_EQ(first.GetSize(), 0) << "reserved empty";
    EXPECT_EQ(ReadFile(folder / "QR210000000.eps"), "taken");

    IDFile none;
    // When the folder does not exist, no number can help: the call returns an error and leaves the
    // output file unset.
    EXPECT_EQ(MakeSymbolTempFile(IDFile(folder / "missing"), kSymbologyQRCode, none), kSymbolEPSCreateError);
    EXPECT_TRUE(none.IsEmpty());
    SetHostClock(previous);
}

}  // namespace

}  // namespace SymbolEPSTestFile
