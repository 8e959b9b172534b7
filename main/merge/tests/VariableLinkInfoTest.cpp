// The link codec: blobs byte for byte, round trips that keep every field and the link type, and malformed blobs
// that are refused within their block (a zero or overlong sub-record length, a total beyond the block).
#include "main/merge/VariableLinkInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/plugin/tests/LumenfieldFixture.h"
#include "platform/memory/tests/SessionMemoryFixture.h"

namespace VariableLinkInfoTestFile {

namespace {

using Bytes = std::vector<uint8_t>;

// Fields hold a length byte followed by the text, with no terminator. Nothing here checks the
// field's capacity, so a caller must pass text that fits, and the cast limits the length to 255.
// "K-17" is stored as 04 4B 2D 31 37.
void SetP(uint8_t* field, const std::string& text)
{
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}
std::string P(const uint8_t* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

// Builds the expected sub-record by hand, independent of PutLinkInfoSubRecord, so the encoder is
// not checked against itself. The layout is a big-endian 16-bit length, the byte 05, a
// five-character tag and the value. The length counts itself: an empty value gives 2 + 1 + 5 + 1 =
// 9.
Bytes Sub(const char* tag, const std::string& value, bool raw = false)
{
    // Aux keys go in raw, because their bytes already carry a length byte per key; other values
    // get one length byte in front. Raw with an empty value leaves a sub-record of 8 bytes, with
    // no value at all.
    const std::string stored = raw ? value : std::string(1, static_cast<char>(value.size())) + value;
    const size_t length = 8 + stored.size();
    std::string out;
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(length);
    out += '\x05';
    out.append(tag, 5);
    out += stored;
    return Bytes(out.begin(), out.end());
}
// A blob with the header's total (or the real length when total is -1) and the sub-records.
Bytes Blob(uint16_t kind, const std::vector<Bytes>& subs, int64_t total = -1)
{
    std::string body;
    for (const Bytes& sub : subs) body.append(sub.begin(), sub.end());
    // An explicit total lets a test write a header that disagrees with the bytes behind it, such
    // as 4 for a blob that is really 8 long.
    const uint32_t length = total < 0 ? static_cast<uint32_t>(8 + body.size()) : static_cast<uint32_t>(total);
    std::string out;
    for (int shift : {24, 16, 8, 0}) out += static_cast<char>(length >> shift);
    out += '\0';
    out += '\x01';
    out += static_cast<char>(kind >> 8);
    out += static_cast<char>(kind);
    out += body;
    return Bytes(out.begin(), out.end());
}
// The parameters follow the order in the blob, where the rule name comes before the style name.
// Describe prints them the other way round, so NameSubs("K", "S", "E", "R", "St") reads back as
// "sr=St rl=R".
std::vector<Bytes> NameSubs(const std::string& key = "", const std::string& criteria = "", const std::string& link = "",
                            const std::string& rule = "", const std::string& style = "")
{
    return {Sub("ky.r1", key), Sub("sc.r1", criteria), Sub("er.r1", link), Sub("rl.r1", rule), Sub("sr.r1", style)};
}

class VariableLinkInfoTest : public LumenfieldFixture<SessionMemoryFixture> {
protected:
    // The handles are disposed before the base TearDown, while the memory fixture is still up.
    // Records in the tests merely borrow them, so a test must not dispose a handle it got from
    // NewHandle.
    void TearDown() override
    {
        for (Handle handle : fHandles) MemDisposeHandle(handle);
        fHandles.clear();
        LumenfieldFixture<SessionMemoryFixture>::TearDown();
    }
    Handle NewHandle(const std::string& bytes)
    {
        Handle handle = MemNewHandle(static_cast<uint32_t>(bytes.size()));
        // An empty string gives a handle of size 0, which differs from a null handle: decoding can
        // fill the first but skips aux keys for the second.
        if (!bytes.empty()) std::memcpy(*handle, bytes.data(), bytes.size());
        fHandles.push_back(handle);
        return handle;
    }
    // Encodes with no pending status and copies the blob into a vector, so that tests need not
    // free it. On failure the result is empty, and a test that expects the failure passes a status
    // pointer to see which one it was.
    static Bytes Encode(const VariableLinkInfo& record, int16_t* status = nullptr)
    {
        // A pointer that is not null to begin with shows that a failing encoder really sets it to
        // null rather than leaving it untouched.
        Ptr blob = reinterpret_cast<Ptr>(1);
        const int16_t result = EncodeLinkInfo(&record, &blob, 0);
        if (status) *status = result;
        if (result != 0) {
            EXPECT_EQ(blob, nullptr) << "no blob on failure";
            return {};
        }
        const Bytes bytes(blob, blob + MemGetPtrSize(blob));
        MemDisposePtr(blob);
        return bytes;
    }
    // Comparing hex text instead of vectors makes a failed expectation print both blobs in a form
    // that can be read against the layout.
    static std::string Hex(const Bytes& bytes)
    {
        std::string out;
        char digits[3];
        for (uint8_t byte : bytes) {
            std::snprintf(digits, sizeof digits, "%02X", byte);
            out += digits;
        }
        return out;
    }
    // The record's fields as one line.
    static std::string Describe(const VariableLinkInfo& r)
    {
        // A dash marks a record without an aux handle, while a handle of size 0 prints as nothing
        // after "aux=". The decode tests rely on that difference. The status field is not printed
        // and has to be checked separately.
        std::string aux = "-";
        if (r.auxKeys) aux = std::string(*r.auxKeys, static_cast<size_t>(MemGetHandleSize(r.auxKeys)));
        return "type=" + std::to_string(LinkTypeNumber(r.linkType)) + " locked=" + std::to_string(r.locked) + " am=" + std::to_string(r.associateMe) +
               " key=" + P(r.key) + " sc=" + P(r.searchCriteria) + " er=" + P(r.linkName) + " sr=" + P(r.styleName) + " rl=" +
               P(r.ruleName) + " m1=" + P(r.note1) + " m2=" + P(r.note2) + " m3=" + P(r.note3) + " aux=" + aux;
    }
    std::vector<Handle> fHandles;
};

// The header's kind is twice the link type number, plus one when locked: a locked data link with
// bmedia is 2 * 2 + 1 = 5. The associate flag adds an am sub-record but leaves the kind alone. A
// plain bmedia link writes no names, not even empty ones.
TEST_F(VariableLinkInfoTest, RecordsEncodeByteForByte)
{
    struct Case {
        const char* why;
        LinkType type;
        bool locked, associateMe;
        Bytes expected;
    };
    const Bytes lockedSub = Sub("lk.r1", ""), amSub = Sub("am.r1", "");
    std::vector<Bytes> lockedNames = NameSubs();
    lockedNames.insert(lockedNames.begin(), lockedSub);
    std::vector<Bytes> lockedType2 = lockedNames;
    // The flags stand before the names, with the lock first, so am goes in at index 1.
    lockedType2.insert(lockedType2.begin() + 1, amSub);
    const Case kCases[] = {
        {"data link with nothing set: five empty names", LinkType::kData, false, false, Blob(0, NameSubs())},
        {"locked: kind 1 and the lock first", LinkType::kData, true, false, Blob(1, lockedNames)},
        {"bmedia link: the header alone", LinkType::kBmedia, false, false, Blob(2, {})},
        {"bmedia link locked and associated: flags only", LinkType::kBmedia, true, true, Blob(3, {lockedSub, amSub})},
        {"data link with bmedia: kind 4", LinkType::kDataWithBmedia, false, false, Blob(4, NameSubs())},
        {"data link with bmedia locked and associated", LinkType::kDataWithBmedia, true, true, Blob(5, lockedType2)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        VariableLinkInfo record;
        record.linkType = c.type;
        record.locked = c.locked;
        record.associateMe = c.associateMe;
        EXPECT_EQ(Hex(Encode(record)), Hex(c.expected));
    }
    // The worked figures: 53 bytes, and 62 locked, with this header and first sub-record.
    VariableLinkInfo record;
    // 8 header bytes plus five empty names of 9 bytes make 53, which is the 35 hex in the header's
    // total. The 17 bytes compared below are the header and the whole empty ky.r1 sub-record.
    const Bytes plain = Encode(record);
    ASSERT_EQ(plain.size(), 53u);
    EXPECT_EQ(Hex(Bytes(plain.begin(), plain.begin() + 17)), "00000035000100000009056B792E723100");
    // The same record is carried on: the lock adds 9 bytes, 53 + 9 = 62. As a bmedia link it then
    // loses its names and keeps the two flags, 8 + 9 + 9 = 26.
    record.locked = 1;
    EXPECT_EQ(Encode(record).size(), 62u);
    record.linkType = LinkType::kBmedia;
    record.associateMe = 1;
    EXPECT_EQ(Encode(record).size(), 26u);
}

// Names are written even when empty, but an empty note is left out: note1 and note3 are unset here
// and have no sub-record. Aux keys come last and are copied without a length byte of their own.
TEST_F(VariableLinkInfoTest, NamesNotesAndAuxKeysEncodeInWriterOrder)
{
    VariableLinkInfo record;
    SetP(record.key, "K-17");
    SetP(record.searchCriteria, "ByRegion");
    SetP(record.linkName, "Price");
    SetP(record.ruleName, "Rule");
    SetP(record.styleName, "Euro");
    SetP(record.note2, "second");
    // The literal is split after the escape because a hex escape takes in every hex digit that
    // follows; unsplit, the A1 would become part of it.
    record.auxKeys = NewHandle("\x02" "A1" "\x02" "B2");
    std::vector<Bytes> subs = NameSubs("K-17", "ByRegion", "Price", "Rule", "Euro");
    subs.push_back(Sub("m2.r1", "second"));
    subs.push_back(Sub("ak.r1", "\x02" "A1" "\x02" "B2", true));
    EXPECT_EQ(Hex(Encode(record)), Hex(Blob(0, subs)));

    // A length byte that claims more than the field holds is cut to the field; an aux block of one byte is not
    // written.
    VariableLinkInfo overlong;
    // Fills the text part up to its capacity, which does not count the length byte at index 0. The
    // length of 200 set next must therefore give kLinkNameCapacity characters in the blob, not
    // 200.
    std::memset(overlong.linkName + 1, 'x', kLinkNameCapacity);
    overlong.linkName[0] = 200;
    overlong.auxKeys = NewHandle("\x00");
    EXPECT_EQ(Hex(Encode(overlong)), Hex(Blob(0, NameSubs("", "", std::string(kLinkNameCapacity, 'x')))));
}

TEST_F(VariableLinkInfoTest, DecodedRecordsEncodeToTheSameBlobAndKeepTheirLinkType)
{
    struct Case {
        const char* why;
        Bytes blob;
        const char* record;
    };
    std::vector<Bytes> full = NameSubs("K", "S", "E", "R", "St");
    // Both flags are inserted at the front, so the later insertion ends up first: lk, am, names,
    // notes, aux keys. That is the encoder's order, without which the re-encoded bytes could not
    // match.
    full.insert(full.begin(), Sub("am.r1", ""));
    full.insert(full.begin(), Sub("lk.r1", ""));
    full.push_back(Sub("m1.r1", "one"));
    full.push_back(Sub("m3.r1", "three"));
    full.push_back(Sub("ak.r1", "\x03" "K12", true));
    std::vector<Bytes> withBmedia = NameSubs("Key");
    const Case kCases[] = {
        {"empty data link", Blob(0, NameSubs()), "type=0 locked=0 am=0 key= sc= er= sr= rl= m1= m2= m3= aux="},
        {"every field", Blob(1, full), "type=0 locked=1 am=1 key=K sc=S er=E sr=St rl=R m1=one m2= m3=three aux=\x03K12"},
        {"bmedia link keeps its type", Blob(3, {Sub("lk.r1", ""), Sub("am.r1", "")}),
         "type=1 locked=1 am=1 key= sc= er= sr= rl= m1= m2= m3= aux="},
        {"data link with bmedia keeps its type", Blob(4, withBmedia), "type=2 locked=0 am=0 key=Key sc= er= sr= rl= m1= m2= m3= aux="},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        VariableLinkInfo record;
        // Leftover values show that decoding resets the record first. None of the blobs below has
        // an m2 sub-record, so "stale" would survive in note2 if the fields were merely
        // overwritten as their tags turned up.
        record.auxKeys = NewHandle("stale");
        SetP(record.note2, "stale");
        uint32_t total = 0;
        uint16_t kind = 99;
        ASSERT_EQ(DecodeLinkInfo(c.blob.data(), static_cast<int32_t>(c.blob.size()), &record, &total, &kind, 0), 0);
        EXPECT_EQ(Describe(record), c.record);
        EXPECT_EQ(record.status, 0);
        EXPECT_EQ(total, c.blob.size());
        // The kind is handed back as stored, bytes 6 and 7 with the high byte first, while the
        // record itself keeps the link type derived from it.
        EXPECT_EQ(kind, (c.blob[6] << 8) | c.blob[7]);
        EXPECT_EQ(Hex(Encode(record)), Hex(c.blob)) << "re-encoding gives the stored blob back";
    }
}

TEST_F(VariableLinkInfoTest, StoredFormsTheWritersDoNotMakeAreRead)
{
    struct Case {
        const char* why;
        Bytes blob;
        bool withHandle;
        std::string record;
    };
    std::vector<Bytes> skipped = NameSubs("K");
    skipped.push_back(Sub("ms.r1", "x"));
    skipped.push_back(Sub("mp.r1", ""));
    // A cn sub-record of 8 bytes, with no value at all, is accepted because its value is not
    // looked at. The same shape under ky.r1 is refused in the malformed cases.
    skipped.push_back(Sub("cn.r1", "", true));
    // These blobs decode but would not be encoded back to the same bytes. The key placed after the
    // skipped aux block shows that reading goes on behind it. Kind 9 is odd yet gives locked=0,
    // since the blob has no lk sub-record.
    const Case kCases[] = {
        {"header alone", Blob(0, {}), true, "type=0 locked=0 am=0 key= sc= er= sr= rl= m1= m2= m3= aux="},
        {"ms, mp and cn are skipped", Blob(0, skipped), true, "type=0 locked=0 am=0 key=K sc= er= sr= rl= m1= m2= m3= aux="},
        {"aux block of one byte is emptied", Blob(0, {Sub("ak.r1", "\x01", true)}), true,
         "type=0 locked=0 am=0 key= sc= er= sr= rl= m1= m2= m3= aux="},
        {"aux keys without a handle are skipped", Blob(0, {Sub("ak.r1", "\x02" "AB", true), Sub("ky.r1", "K")}), false,
         "type=0 locked=0 am=0 key=K sc= er= sr= rl= m1= m2= m3= aux=-"},
        {"a value longer than its field is cut", Blob(0, {Sub("sc.r1", std::string(100, 'c'))}), true,
         "type=0 locked=0 am=0 key= sc=" + std::string(kLinkNameCapacity, 'c') + " er= sr= rl= m1= m2= m3= aux="},
        {"kind beyond the table is a data link", Blob(9, {}), true, "type=0 locked=0 am=0 key= sc= er= sr= rl= m1= m2= m3= aux="},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        VariableLinkInfo record;
        if (c.withHandle) record.auxKeys = NewHandle("old");
        ASSERT_EQ(DecodeLinkInfo(c.blob.data(), static_cast<int32_t>(c.blob.size()), &record, nullptr, nullptr, 0), 0);
        EXPECT_EQ(Describe(record), c.record);
    }
}

// Each blob is well formed except for the patched bytes, so a refusal can be traced to one check.
// The expected key tells how far the reader got: "A" means the first sub-record was stored before
// the bad one was met.
TEST_F(VariableLinkInfoTest, MalformedBlobsAreRefusedWithinTheirBlock)
{
    struct Case {
        const char* why;
        Bytes blob;
        int16_t status;
        const char* key;  // what was read before the failure
    };
    Bytes zeroLength = Blob(0, {Sub("ky.r1", "A")});
    // A flag's sub-record has no value to check: only the length check keeps the reader from standing still.
    const Bytes zeroSub = Sub("lk.r1", "");
    zeroLength.insert(zeroLength.end(), zeroSub.begin(), zeroSub.end());
    // The blob is 8 + 10 + 9 = 27 bytes long, so the flag's two length bytes are at 18 and 19. The
    // header was built before the flag was appended, hence the new total of 27 in byte 3.
    zeroLength[zeroLength.size() - 9] = 0;
    zeroLength[zeroLength.size() - 8] = 0;
    zeroLength[3] = static_cast<uint8_t>(zeroLength.size());
    Bytes shortLength = Blob(0, {Sub("ky.r1", "A")});
    // Byte 9 is the low length byte of the first sub-record. It held 10; 7 is less than the 8
    // bytes that the length, the 05 byte and the tag take up.
    shortLength[9] = 7;
    Bytes overlong = Blob(0, {Sub("ky.r1", "A"), Sub("sc.r1", "B")});
    // The first sub-record starts at 8 and is 10 long, so the second one's low length byte is at
    // 19. Starting at 18 and claiming 40, it would end at 58 in a blob of 28 bytes.
    overlong[8 + 10 + 1] = 40;  // the second sub-record claims more than the blob holds
    Bytes valuePast = Blob(0, {Sub("ky.r1", "AB")});
    // The value starts at 8 + 8 = 16. Its length byte said 2 for "AB"; with 3 it reaches one byte
    // beyond the sub-record, which here is also the end of the blob.
    valuePast[16] = 3;  // the value's length byte reaches past its sub-record
    Bytes noValue = Blob(0, {Sub("ky.r1", "", true)});
    // The total stays 56 while the block shrinks to 55. No key is expected, because the total is
    // checked against the block before a sub-record is read.
    Bytes cut = Blob(0, NameSubs("Key"));
    cut.pop_back();  // the total says one byte more than the block has
    Bytes tail = Blob(0, {Sub("ky.r1", "A")});
    tail.insert(tail.end(), {0, 9, 5});  // a sub-record cut inside its tag
    tail[3] = static_cast<uint8_t>(tail.size());
    const Case kCases[] = {
        {"zero sub-record length stops the reader", zeroLength, kLinkInfoMalformed, "A"},
        {"a length shorter than the tag", shortLength, kLinkInfoMalformed, ""},
        {"a sub-record beyond the total", overlong, kLinkInfoMalformed, "A"},
        {"a value past its sub-record", valuePast, kLinkInfoMalformed, ""},
        {"a string tag without a value", noValue, kLinkInfoMalformed, ""},
        {"a total beyond the block", cut, kLinkInfoMalformed, ""},
        {"a total below the header", Blob(0, {}, 4), kLinkInfoMalformed, ""},
        {"a block shorter than the header", Bytes{0, 0, 0, 8, 0, 1}, kLinkInfoMalformed, ""},
        {"a sub-record cut inside its tag", tail, kLinkInfoMalformed, "A"},
        {"an unknown tag", Blob(0, {Sub("ky.r1", "A"), Sub("zz.r1", "B")}), kLinkInfoUnknownTag, "A"},
        {"tags are compared with their case", Blob(0, {Sub("KY.R1", "A")}), kLinkInfoUnknownTag, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // An exact copy, so that a read beyond the block is caught by the sanitizer build.
        std::vector<uint8_t> exact(c.blob);
        VariableLinkInfo record;
        EXPECT_EQ(DecodeLinkInfo(exact.data(), static_cast<int32_t>(exact.size()), &record, nullptr, nullptr, 0), c.status);
        EXPECT_EQ(record.status, -1) << "the status field is left alone";
        // A refused blob can leave the record partly filled, so a caller has to go by the returned
        // status and not by whether fields are set.
        EXPECT_EQ(P(record.key), c.key);
    }
}

// The last argument is a status from earlier work. When it is not zero the codec returns it
// unchanged and touches neither the record nor the outputs, so calls can be chained and the status
// checked once. A null record or a null blob counts as nothing to do and gives 0.
TEST_F(VariableLinkInfoTest, StatusConventionAndFreeing)
{
    const Bytes bytes = Blob(0, NameSubs("K"));
    VariableLinkInfo record;
    SetP(record.key, "keep");
    uint16_t kind = 7;
    EXPECT_EQ(DecodeLinkInfo(bytes.data(), static_cast<int32_t>(bytes.size()), &record, nullptr, &kind, 12), 12);
    EXPECT_EQ(P(record.key), "keep");
    EXPECT_EQ(kind, 7);
    Ptr blob = reinterpret_cast<Ptr>(1);
    EXPECT_EQ(EncodeLinkInfo(&record, &blob, 12), 12);
    EXPECT_EQ(blob, reinterpret_cast<Ptr>(1)) << "a pending status writes nothing";
    EXPECT_EQ(EncodeLinkInfo(nullptr, &blob, 0), 0);
    EXPECT_EQ(DecodeLinkInfo(nullptr, 0, &record, nullptr, nullptr, 0), 0);

    // The blob is freed with the flag whatever happens: decoded, refused, or skipped for a pending status.
    for (int16_t pending : {0, 12}) {
        // Counted before the block is allocated, so an equal count after the call means that the
        // block was freed.
        const int64_t live = LiveBlocks();
        Ptr block = MemNewPtr(static_cast<uint32_t>(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
        VariableLinkInfo decoded;
        EXPECT_EQ(DecodeLinkInfoAndFree(block, 1, &decoded, pending), pending);
        EXPECT_EQ(LiveBlocks(), live);
        EXPECT_EQ(P(decoded.key), pending ? "" : "K");
    }
    // Four zero bytes are less than the 8-byte header, so the blob is refused. With the free flag
    // at 0 the block still belongs to the caller, who disposes it below.
    Ptr bad = MemNewPtr(4);
    std::memset(bad, 0, 4);
    EXPECT_EQ(DecodeLinkInfoAndFree(bad, 0, &record, 0), kLinkInfoMalformed);
    MemDisposePtr(bad);
}

TEST_F(VariableLinkInfoTest, FailuresOfMemoryAndSize)
{
    VariableLinkInfo record;
    Faults().FailAllocation(1, false);
    int16_t status = 0;
    Encode(record, &status);
    EXPECT_EQ(status, kLinkInfoOutOfMemory);
    Faults().Clear();

    // The aux keys of a stored blob need a block; without one decoding ends with out of memory.
    const Bytes blob = Blob(0, {Sub("ak.r1", "\x02" "AB\x02" "CD", true)});
    // The handle is made before the fault is set, so its own allocation succeeds. It is empty, and
    // the six bytes of aux keys need more room than the limit of 3 allows.
    record.auxKeys = NewHandle("");
    Faults().FailAbove(3);
    EXPECT_EQ(DecodeLinkInfo(blob.data(), static_cast<int32_t>(blob.size()), &record, nullptr, nullptr, 0), kLinkInfoOutOfMemory);
    Faults().Clear();

    // An aux-key block too large for the scratch area is refused; the largest that fits is written whole.
    VariableLinkInfo large;
    large.auxKeys = NewHandle(std::string(kLinkInfoScratchSize, 'a'));
    Encode(large, &status);
    EXPECT_EQ(status, kLinkInfoTooLarge);
    // 53 bytes go to the header and five empty names, and 8 to the aux sub-record's length, 05
    // byte and tag. What is left is the largest aux block that fills the scratch area exactly.
    const int32_t room = kLinkInfoScratchSize - 53 - 8;
    MemSetHandleSize(large.auxKeys, static_cast<uint32_t>(room));
    const Bytes fits = Encode(large, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fits.size(), static_cast<size_t>(kLinkInfoScratchSize));
}

// An unknown tag gives the number 95 and also 95 as status. For a known tag the status passed in,
// here 3, comes back unchanged, and the lookup is done in spite of it, unlike encoding and
// decoding. The ky.r2 case shows that the tag's ending counts too.
TEST_F(VariableLinkInfoTest, TagKindsAndSubRecords)
{
    struct Case {
        const char* tag;
        int16_t number;
    };
    const Case kCases[] = {{"ky.r1", 1}, {"sc.r1", 2}, {"er.r1", 3}, {"ms.r1", 4}, {"mp.r1", 5}, {"lk.r1", 6}, {"m1.r1", 7},
                           {"m2.r1", 8}, {"m3.r1", 9}, {"sr.r1", 10}, {"ak.r1", 11}, {"cn.r1", 12}, {"am.r1", 13}, {"rl.r1", 14},
                           {"xx.r1", 95}, {"ky.r2", 95}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.tag);
        const Bytes sub = Sub(c.tag, "");
        int16_t number = 0, found = -1;
        EXPECT_EQ(LinkInfoTagKind(sub.data(), &number, &found, 3), c.number == 95 ? 95 : 3);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(found, c.number == 95 ? 0 : 1);
    }
    uint8_t out[300];
    const uint8_t value[] = "\x03" "abc";
    EXPECT_EQ(PutLinkInfoSubRecord("ky.r1", value, out), 12);
    EXPECT_EQ(Hex(Bytes(out, out + 12)), Hex(Sub("ky.r1", "abc")));
    // A null value writes a single zero length byte, so the flag takes 8 + 1 = 9 bytes. A missing
    // tag or a missing output buffer writes nothing and returns 0.
    EXPECT_EQ(PutLinkInfoSubRecord("lk.r1", nullptr, out), 9);
    EXPECT_EQ(Hex(Bytes(out, out + 9)), Hex(Sub("lk.r1", "")));
    EXPECT_EQ(PutLinkInfoSubRecord("", value, out), 0);
    EXPECT_EQ(PutLinkInfoSubRecord(nullptr, value, out), 0);
    EXPECT_EQ(PutLinkInfoSubRecord("ky.r1", value, nullptr), 0);
}

}  // namespace

}  // namespace VariableLinkInfoTestFile
