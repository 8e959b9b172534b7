// Wexmoor as it ships, driven as the main merge plug-in drives it: the real Wexmoor and memory-service libraries
// loaded by the host, request blocks built with the offsets of the 'AQMk' requests and handed to the main
// plug-in's router.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "common/bus/MatrixSymbolRequests.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/testing/ScratchFolder.h"
#include "linearcodes/LinearCodeModule.h"
#include "platform/memory/tests/SessionMemoryFixture.h"

namespace WexmoorBusTestFile {

namespace {

// The sender's block: the header and the 2440-byte area that its first pointer names, in one frame.
using LinearRequest = ShortModuleRequest<kLinearEncodeArgsSize>;

// Each test gets a started host with the built Wexmoor library loaded. A request goes through
// Send, which keeps two answers apart: the router's return value and the status in the block.
// Encode adds the ownership side of request 1100: it allocates the block, hands over the address
// of its pointer and frees whatever block that pointer names afterwards.
class WexmoorBusTest : public SessionMemoryFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        // The base's configuration runs first and the library is appended to what it set, so the
        // memory service's own set-up is kept.
        SessionMemoryFixture::ConfigureHost(options);
        options.pluginLibraries.push_back(BuiltPlugIn("Wexmoor"));
    }

    // Sends the request to 'AQMk' through the router; answers the router's own answer.
    static int32_t Send(LinearRequest& request)
    {
        // An answer of 0 says that a module took the request, not that it handled it: an unknown
        // selector also gives 0 here and shows only in the block's status. With no module to take
        // it the answer is -1.
        return RouteModuleRequest(kLinearBarcodeModuleCode, 0, &request.block);
    }

    // Copies of everything the call left behind, taken before the final block is freed, so a test
    // can look at them after Encode returns.
    struct EncodeResult {
        int32_t routed;
        int32_t status;
        std::string data;
        int32_t length;
        int16_t recognised;
        std::string hint;
        bool blockReplaced;
        int32_t blockSize;
    };
    // EncodeLinearBarcode as the main plug-in sends it.
    EncodeResult Encode(std::string_view name, std::string_view input, uint8_t check = 0, double ratio = 2.0,
                        uint8_t translate = 0, int32_t lengthOverride = -1)
    {
        Ptr data = MemNewPtrClear(static_cast<uint32_t>(input.size()));
        if (!input.empty()) std::memcpy(data, input.data(), input.size());
        // Kept only to compare addresses afterwards. It must not be dereferenced once the request
        // is sent, since the block may have been freed by then.
        const Ptr handedOver = data;
        int16_t recognised = 0;
        // The preset text tells a hint that was cleared from one that was never touched; an empty
        // preset would hide the difference.
        PMString hint("unchanged");

        LinearRequest request;
        request.Prepare(SelectorNumber(LinearCodeSelector::kEncode), NoModuleForCode);
        uint8_t* area = request.reply;
        LinearEncodeRequest slots;
        slots.translate = translate;
        slots.checkOption = check;
        // A negative override means the true size of the input. Any other value goes out as it
        // stands, so a test can claim more bytes than the block holds.
        slots.length = lengthOverride >= 0 ? lengthOverride : static_cast<int32_t>(input.size());
        slots.ratio = ratio;
        // The name travels with its length in the first byte and no terminator:
        // "_QVR_BARCODE_EAN13_" is sent as 19 followed by its 19 characters. A single length byte
        // limits a name to 255.
        slots.typeName[0] = static_cast<uint8_t>(name.size());
        std::memcpy(slots.typeName + 1, name.data(), name.size());
        // The slot takes the address of the pointer, not the block itself, which lets the plug-in
        // put another block in its place. The variables behind this slot and the next two have to
        // outlive Send, and all must be set before Encode writes them to the area.
        slots.data = &data;
        slots.recognised = &recognised;
        slots.hint = &hint;
        slots.Encode(area);

        EncodeResult out{};
        out.routed = Send(request);
        out.status = request.block.status;
        // Read from the area, because slots is a separate copy and still holds the length that was
        // sent.
        out.length = LinearEncodeRequest::LengthAfter(area);
        out.recognised = recognised;
        out.hint = hint.GetUTF8String();
        out.blockReplaced = data != handedOver;
        out.blockSize = MemGetPtrSize(data);
        // The smaller of the two sizes keeps the copy inside the block even when the answered
        // length is wrong; the test then fails on a comparison instead of reading past the end.
        if (data && out.length > 0) out.data.assign(data, static_cast<size_t>(std::min(out.length, out.blockSize)));
        // Frees the replacement or, where nothing was replaced, the original block. This has to
        // follow the size query and the copy above, and the live block count in the tests relies
        // on it.
        MemDisposePtr(data);
        return out;
    }
};

TEST_F(WexmoorBusTest, EncodeReplacesTheCallersBlock)
{
    struct Case {
        const char* why;
        const char* name;
        std::string data;
        uint8_t check;
        double ratio;
        int32_t status;
        std::string text;
        int16_t recognised;
        bool replaced;
    };
    // Two rows worked through. EAN-13: the weighted sum of 400638133393 is 89, so the check digit
    // is 1, and the right half 333931 appears as NNNTNL. Code 39: each character takes five
    // bar-and-space letters, so start, A, the check character (A again, value 10) and stop give 20
    // letters: BAEEA EABAE EABAE BAEEA. At ratio 3.0 a wide space turns B into C and a wide bar
    // turns E into I, and without the check 15 letters remain.
    const Case kCases[] = {
        {"EAN-13: the utility dialog's example", "_QVR_BARCODE_EAN13_", "400638133393", 1, 2.0, 0, "Y(0A63IB*NNNTNL(", 1, true},
        {"legacy POSTNET, trimmed before encoding: sum 15, check 5", "_BARCODE_POSTNET_", "  12345  ", 0, 2.0, 0, "/123455/", 1, true},
        {"Code 39 pair font with its check character", "_QVR_BARCODE_CODE39_", "A", 1, 2.0, 0, "BAEEAEABAEEABAEBAEEA", 1, true},
        {"the ratio arrives as a float64: 3.0", "_QVR_BARCODE_CODE39_", "A", 0, 3.0, 0, "CAIIAIACAICAIIA", 1, true},
        {"a failure comes back widened with its sign: 59236 is -6300", "_QVR_BARCODE_EAN13_", "12345678901234", 0, 2.0,
         -6300, "** Barcode Length Error **", 1, true},
        {"59235 is -6301", "_QVR_BARCODE_CODE39_", "Ab", 0, 2.0, -6301, "** Barcode Data Error **", 1, true},
        {"a legacy failure, 0xFFFF, is -1", "_BARCODE_CODE39_", "abc", 0, 2.0, -1, "***Bad Code 39***", 1, true},
        {"an unknown name: trimmed, status 0, the flag untouched", "_BARCODE_NONE_", "  12345  ", 0, 2.0, 0, "12345", 0, true},
        {"an unknown name without outer spaces keeps the caller's block", "_barcode_postnet_", "12345", 0, 2.0, 0, "12345", 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Counted before Encode allocates its block, so an equal count afterwards covers the input
        // block and any replacement.
        const int64_t before = LiveBlocks();
        const EncodeResult got = Encode(c.name, c.data, c.check, c.ratio);
        EXPECT_EQ(got.routed, 0);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.data, c.text);
        EXPECT_EQ(got.length, static_cast<int32_t>(c.text.size())) << "the length is copied back through the area";
        EXPECT_EQ(got.blockSize, got.length) << "the new block holds exactly the output";
        EXPECT_EQ(got.recognised, c.recognised);
        EXPECT_EQ(got.blockReplaced, c.replaced);
        EXPECT_EQ(LiveBlocks(), before) << "the handed-over block was freed, the final one by the caller";
    }
    EXPECT_TRUE(UI().Alerts().empty()) << "request 1100 never shows an alert";
}

TEST_F(WexmoorBusTest, EncodeFillsTheHintAndNarrowsUTF8)
{
    // Twelve characters, as many as in the valid number below, so the letter A is what fails and
    // the answer is the data error -6301, not the length error -6300.
    const EncodeResult bad = Encode("_QVR_BARCODE_EAN13_", "4006381A3339");
    EXPECT_EQ(bad.status, -6301);
    EXPECT_EQ(bad.hint, "The data may hold digits only.");

    const EncodeResult good = Encode("_QVR_BARCODE_EAN13_", "400638133393");
    EXPECT_EQ(good.hint, "") << "a pair encoder clears the hint";

    // The digit 1, the euro sign and the digit 2: the euro sign is dropped before encoding.
    const EncodeResult narrowed = Encode("_BARCODE_POSTNET_", "1\xE2\x82\xAC" "2345", 0, 2.0, 1);
    EXPECT_EQ(narrowed.status, 0);
    EXPECT_EQ(narrowed.data, "/123455/");
    // The literal is split after \xAC because a hex escape takes in all hex digits that follow;
    // joined, the 2 would become part of the escape.
    const EncodeResult raw = Encode("_QVR_BARCODE_POSTNET_", "1\xE2\x82\xAC" "2", 0, 2.0, 0);
    // 1 is hhhFF (j k n), 2 is hhFhF (j l n), framed by n.
    EXPECT_EQ(raw.data, "njknjlnn") << "without translation the bytes reach the encoder, which skips non-digits";
}

TEST_F(WexmoorBusTest, ALengthBeyondTheBlockIsHeldToTheBlock)
{
    // The block holds 5 bytes while the request claims 4096. The digits 12345 with check digit 5
    // show that nothing beyond the block was encoded.
    const EncodeResult got = Encode("_BARCODE_POSTNET_", "12345", 0, 2.0, 0, 4096);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.data, "/123455/");
}

TEST_F(WexmoorBusTest, TypeNamesAndTexts)
{
    // 1101: legacy type names by index.
    struct NameCase { int16_t index; const char* name; };
    // The last two indexes lie just outside 0 to 14, one on each side, and must give an empty name
    // with status 0, not an error.
    const NameCase kNames[] = {{0, "_BARCODE_POSTNET_"}, {6, "_BARCODE_CODE39_"}, {14, "_BARCODE_UPCE_"},
                               {15, ""}, {-1, ""}};
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.index);
        LinearRequest request;
        request.Prepare(SelectorNumber(LinearCodeSelector::kLegacyTypeName));
        LegacyTypeNameRequest{.index = c.index}.Encode(request.reply);
        // With a stale length of 3 in place, the rows expecting an empty name pass only if the
        // plug-in itself writes a zero length.
        LegacyTypeNameRequest::TypeNameField(request.reply)[0] = 3;  // something there before
        EXPECT_EQ(Send(request), 0);
        EXPECT_EQ(request.block.status, 0);
        const uint8_t* name = LegacyTypeNameRequest::TypeNameField(request.reply);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), c.name);
    }

    // 1104 with index 0, 1, 2 ... until the text comes back empty: the twelve current types.
    const char* kCurrent[] = {"Codabar", "Code 39", "Code 128", "EAN-8", "EAN-13", "Interleaved 2 of 5 text line",
                              "Interleaved 2 of 5", "JAN-13", "MSI Plessey", "UPC-A", "UPC-E", "POSTNET"};
    std::vector<std::string> texts;
    // The listing should end at index 12, the first empty entry. The bound of 20 stops the loop if
    // no empty text ever comes, and the surplus texts then fail the comparison with kCurrent.
    for (int16_t index = 0; index < 20; ++index) {
        PMString text("previous");
        // -7 is neither of the flag values 0 and 1, so a flag that was not written can be
        // recognised. The array is made anew for each index, so no answer carries over.
        int16_t flags[3] = {-7, -7, -7};
        LinearRequest request;
        request.Prepare(SelectorNumber(LinearCodeSelector::kCurrentType));
        CurrentTypeRequest{.index = index,
                           .displayText = &text,
                           .checkOptionEnabled = &flags[0],
                           .checkOptionDefault = &flags[1],
                           .ratioOptionEnabled = &flags[2]}
            .Encode(request.reply);
        EXPECT_EQ(Send(request), 0);
        EXPECT_EQ(request.block.status, 0);
        // Codabar offers no check option but takes a ratio; Code 39 offers both, with the check on
        // by default.
        if (index == 0) {
            EXPECT_EQ(flags[0], 0);
            EXPECT_EQ(flags[1], 0);
            EXPECT_EQ(flags[2], 1);
        }
        if (index == 1) {
            EXPECT_EQ(flags[0], 1);
            EXPECT_EQ(flags[1], 1);
            EXPECT_EQ(flags[2], 1);
        }
        if (text.IsEmpty()) {
            EXPECT_EQ(flags[0], -7) << "the flags stay untouched for an empty entry";
            EXPECT_EQ(flags[2], -7);
            break;
        }
        texts.push_back(text.GetUTF8String());
    }
    // Comparing whole vectors checks the order and the number of the types as well as their texts.
    EXPECT_EQ(texts, std::vector<std::string>(std::begin(kCurrent), std::end(kCurrent)));

    // 1105: display text to type name; no match gives an empty name with status 0.
    struct TextCase { const char* text; const char* name; };
    const TextCase kTexts[] = {{"Code 39", "_QVR_BARCODE_CODE39_"}, {"EAN-8", "_BARCODE_EAN8_"},
                               {"Code 39 (legacy font)", "_BARCODE_CODE39_"}, {"No such type", ""}};
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.text);
        PMString in(c.text);
        PMString out("previous");
        LinearRequest request;
        request.Prepare(SelectorNumber(LinearCodeSelector::kTypeNameFromText));
        LinearTypeTextRequest{.in = &in, .out = &out}.Encode(request.reply);
        EXPECT_EQ(Send(request), 0);
        EXPECT_EQ(request.block.status, 0);
        EXPECT_EQ(out.GetUTF8String(), c.name);
    }

    // 1106: type name to display text, exact names only; -1 leaves the result untouched.
    struct NameToText { const char* name; int32_t status; const char* text; };
    // Unlike 1105, a name without a match is reported as -1 and the output keeps "previous". The
    // empty name is no such failure: it equals the name of an unused entry, so it gives status 0
    // and that entry's empty text.
    const NameToText kNameTexts[] = {
        {"_BARCODE_CODE39_", 0, "Code 39 (legacy font)"},
        {"_QVR_BARCODE_I2OF5_TEXT_", 0, "Interleaved 2 of 5 text line"},
        {"_BARCODE_CODE39_ and more", -1, "previous"},
        {"_barcode_code39_", -1, "previous"},
        {"", 0, ""},  // the unused entries have empty names
    };
    for (const NameToText& c : kNameTexts) {
        SCOPED_TRACE(c.name);
        PMString in(c.name);
        PMString out("previous");
        LinearRequest request;
        request.Prepare(SelectorNumber(LinearCodeSelector::kTextFromTypeName));
        LinearTypeTextRequest{.in = &in, .out = &out}.Encode(request.reply);
        EXPECT_EQ(Send(request), 0);
        EXPECT_EQ(request.block.status, c.status);
        EXPECT_EQ(out.GetUTF8String(), c.text);
    }
}

TEST_F(WexmoorBusTest, PresenceUtilityAndUnknownSelectors)
{
    struct Case { const char* why; int32_t selector; bool withArea; int32_t status; };
    const Case kCases[] = {
        {"1103 answers that the plug-in is present", SelectorNumber(LinearCodeSelector::kPresence), false, 0},
        {"1102 answers 0 whether or not a dialog is made", SelectorNumber(LinearCodeSelector::kOpenUtilityDialog),
         false, 0},
        {"a selector below the range", 1099, true, -1018},
        {"a selector above the range", 1107, true, -1018},
        {"another companion's selector", SelectorNumber(MatrixSymbolSelector::kExportSymbolFrameEPS), true, -1018},
        {"1100 without its area is not handled", SelectorNumber(LinearCodeSelector::kEncode), false, -1018},
        {"1104 without its area is not handled", SelectorNumber(LinearCodeSelector::kCurrentType), false, -1018},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        LinearRequest request;
        // No row expects 12345, so a value left over from here could not pass for the plug-in's
        // answer.
        request.Prepare(c.selector, 12345);
        // Taken away after Prepare has set up the block. The rows for 1102 and 1103 show that
        // those selectors need no area, while 1100 and 1104 must refuse before they touch it.
        if (!c.withArea) request.block.replyArea = nullptr;
        EXPECT_EQ(Send(request), 0);
        EXPECT_EQ(request.block.status, c.status);
    }
    // The one-selector wrapper of the main plug-in reads the status as 16 bits: 0 when Wexmoor is there.
    HeaderOnlyModuleRequest ping;
    ping.Prepare(SelectorNumber(LinearCodeSelector::kPresence));
    EXPECT_EQ(SendModuleRequest(kLinearBarcodeModuleCode, &ping.block), 0);
}

TEST_F(WexmoorBusTest, StartupWroteThePreferencesFile)
{
    const std::optional<std::string> file =
        ReadWholeFileIfPresent(RoamingFolder() / "Talvern" / "Config" / "QVR Wexmoor.prf");
    // Assertions, not expectations, guard the file and its size, because the lines below
    // dereference the optional and read fixed offsets.
    ASSERT_TRUE(file);
    const std::string& bytes = *file;
    ASSERT_EQ(bytes.size(), 324u);
    // The record opens with a length byte of 7 and the name, 8 bytes together. The version starts
    // at byte 32, and the text at byte 48 is stored the same way, 9 and then nine characters.
    EXPECT_EQ(std::string(bytes.data(), 8), std::string("\x07Wexmoor"));
    EXPECT_EQ(bytes[32], 5);
    EXPECT_EQ(std::string(bytes.data() + 48, 10), std::string("\x09Test Data"));
}

// Without the plug-in the router finds nobody and the sender's preset stays.
class WexmoorAbsentTest : public SessionMemoryFixture {};

// The preset -1018 equals the status of an unhandled request, so the status alone cannot show that
// the plug-in is absent; the router's -1 does.
TEST_F(WexmoorAbsentTest, ThePresetStays)
{
    LinearRequest request;
    request.Prepare(SelectorNumber(LinearCodeSelector::kPresence));
    EXPECT_EQ(RouteModuleRequest(kLinearBarcodeModuleCode, 0, &request.block), -1);
    EXPECT_EQ(request.block.status, -1018);
}

// A start with a file of an older version: the real library warns and replaces the file.
class WexmoorOlderPrefsTest : public WexmoorBusTest {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        // Both the old file and the expected alert are put in place here, before the host starts,
        // since the plug-in reads its preferences and warns during startup.
        WexmoorBusTest::ConfigureHost(options);
        // The file has the current size and the right name, which leaves the version, 4 instead of
        // 5, as the reason for the header to be turned down.
        std::string old(324, '\0');
        std::memcpy(old.data(), "\x07Wexmoor", 8);
        old[32] = 4;
        WriteWholeFile(RoamingFolder() / "Talvern" / "Config" / "QVR Wexmoor.prf", old);
        UI().ExpectAlert("replaced by the default settings", 1);
    }
};

TEST_F(WexmoorOlderPrefsTest, StartupWarnsAndRewritesTheFile)
{
    ASSERT_EQ(UI().Alerts().size(), 1u);
    const std::string bytes = ReadWholeFile(RoamingFolder() / "Talvern" / "Config" / "QVR Wexmoor.prf");
    ASSERT_EQ(bytes.size(), 324u);
    EXPECT_EQ(bytes[32], 5);
    // This byte was zero in the old file, so a 1 shows that the default settings were written and
    // not just a new version number over the old contents.
    EXPECT_EQ(bytes[306], 1) << "showEncodeErrors is on by default";
}

}  // namespace

}  // namespace WexmoorBusTestFile
