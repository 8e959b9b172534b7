// The slots of the scripting plug-in's requests as the header encodes and decodes them, row by row against the
// module service's table: a member moved to another slot in the header fails its row here.
#include "common/bus/ScriptingRequests.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/testing/SlotContract.h"

namespace ScriptingRequestsTestFile {

// One row of a slot table. The seen part is worked out by SeeSlot while the table is being built,
// so CheckCases only compares results.
struct Case {
    const char* member;
    uint32_t slot;  // the module service's table
    SlotSeen seen;
};

// The slot numbers are written out in the rows and not taken from the header. A round trip alone
// would still succeed if a member moved in the encoder and the decoder together; the fixed number
// catches that.
void CheckCases(const std::vector<Case>& cases)
{
    // The checks inside do not stop the test, so one wrong row does not hide the rows after it.
    // The trace names the request and member that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(c.seen.encodedSlot, c.slot);
        EXPECT_TRUE(c.seen.decodedIntoTheMember);
        EXPECT_EQ(c.seen.slotsWritten, 1) << "one member, one slot";
    }
}

TEST(ScriptingRequestsTest, ScriptFileSlots)
{
    using R = ScriptRunRequest;
    // The lambda is generic because each member pointer has its own type. It ties the struct to
    // its encoder and decoder, so a row names only the member.
    const auto run = [](auto m) { return SeeSlot(m, &EncodeScriptRunRequest, &DecodeScriptRunRequest); };
    using N = ScriptFileNameRequest;
    const auto name = [](auto m) { return SeeSlot(m, &EncodeScriptFileNameRequest, &DecodeScriptFileNameRequest); };
    // For example, the row for 1201 resultLength passes only if encoding that member fills slot 2
    // and no other, and decoding brings it back into resultLength. Both requests keep the folder
    // in slot 3.
    CheckCases({{"1201 scriptName", 0, run(&R::scriptName)},
                {"1201 resultText", 1, run(&R::resultText)},
                {"1201 resultLength", 2, run(&R::resultLength)},
                {"1201 folder", 3, run(&R::folder)},
                {"1202 index", 0, name(&N::index)},
                {"1202 name", 1, name(&N::name)},
                {"1202 length", 2, name(&N::length)},
                {"1202 folder", 3, name(&N::folder)}});
}

TEST(ScriptingRequestsTest, ScriptValueSlots)
{
    using V = ScriptValuesRequest;
    const auto set = [](auto m) { return SeeSlot(m, &EncodeScriptValuesRequest, &DecodeScriptValuesRequest); };
    using G = ScriptReturnValueRequest;
    const auto get = [](auto m) {
        return SeeSlot(m, &EncodeScriptReturnValueRequest, &DecodeScriptReturnValueRequest);
    };
    // In both requests the text comes before its length, although they use separate structs and
    // separate encoders.
    CheckCases({{"1224 bytes", 0, set(&V::bytes)},
                {"1224 length", 1, set(&V::length)},
                {"1227 text", 0, get(&G::text)},
                {"1227 length", 1, get(&G::length)}});
}

TEST(ScriptingRequestsTest, ItemScriptNameSlots)
{
    using G = GetItemScriptNameRequest;
    const auto get = [](auto m) {
        return SeeSlot(m, &EncodeGetItemScriptNameRequest, &DecodeGetItemScriptNameRequest);
    };
    using S = SetItemScriptNameRequest;
    const auto set = [](auto m) {
        return SeeSlot(m, &EncodeSetItemScriptNameRequest, &DecodeSetItemScriptNameRequest);
    };
    // Reading and setting use the same order of seven slots, but through two structs and two pairs
    // of routines. Both are listed in full, since a change to one would not show in the other.
    CheckCases({{"1236 item", 0, get(&G::item)},
                {"1236 name", 1, get(&G::name)},
                {"1236 label", 2, get(&G::label)},
                {"1236 show", 3, get(&G::show)},
                {"1236 iconID", 4, get(&G::iconID)},
                {"1236 labelSize", 5, get(&G::labelSize)},
                {"1236 labelPosition", 6, get(&G::labelPosition)},
                {"1259 item", 0, set(&S::item)},
                {"1259 name", 1, set(&S::name)},
                {"1259 label", 2, set(&S::label)},
                {"1259 show", 3, set(&S::show)},
                {"1259 iconID", 4, set(&S::iconID)},
                {"1259 labelSize", 5, set(&S::labelSize)},
                {"1259 labelPosition", 6, set(&S::labelPosition)}});
}

TEST(ScriptingRequestsTest, PDFToolSlots)
{
    using E = PDFEmbeddedFileDataRequest;
    const auto get = [](auto m) {
        return SeeSlot(m, &EncodePDFEmbeddedFileDataRequest, &DecodePDFEmbeddedFileDataRequest);
    };
    using C = PDFPageCountRequest;
    const auto count = [](auto m) { return SeeSlot(m, &EncodePDFPageCountRequest, &DecodePDFPageCountRequest); };
    using S = SetPDFEmbeddedFileDataRequest;
    const auto set = [](auto m) {
        return SeeSlot(m, &EncodeSetPDFEmbeddedFileDataRequest, &DecodeSetPDFEmbeddedFileDataRequest);
    };
    // 1298 and 1418 agree in slots 0 to 3, and 1418 adds the compress flag and the output path
    // after them. A new member needs a row here, because members without one are not checked.
    CheckCases({{"1298 pdfPath", 0, get(&E::pdfPath)},
                {"1298 fileName", 1, get(&E::fileName)},
                {"1298 data", 2, get(&E::data)},
                {"1298 size", 3, get(&E::size)},
                {"1299 pdfPath", 0, count(&C::pdfPath)},
                {"1299 pageCount", 1, count(&C::pageCount)},
                {"1418 pdfPath", 0, set(&S::pdfPath)},
                {"1418 fileName", 1, set(&S::fileName)},
                {"1418 data", 2, set(&S::data)},
                {"1418 size", 3, set(&S::size)},
                {"1418 compress", 4, set(&S::compress)},
                {"1418 outputPath", 5, set(&S::outputPath)}});
}

}  // namespace ScriptingRequestsTestFile
