/*
 * Turns a rule collection into one flat run of bytes and back. Writing takes two passes in the
 * same nested order: one adds up the length, the other fills a buffer of that size. The writer has
 * no end check, so both passes must change together, field by field. Reading goes through a cursor
 * with a failure flag that makes later reads fail too, so callers can read several fields and test
 * once. The collection is built in place and emptied again on failure.
 */
#include "rules/RuleStoreBlock.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The length has to fit one byte. The length pass and the writer both call this, so a name of 300
// bytes counts as 255 in each.
size_t NameLength(const std::string& name) { return std::min<size_t>(name.size(), 255); }

// ---- Writing (big-endian) ----

class BlockWriter {
public:
    explicit BlockWriter(uint8_t* out) : fOut(out) {}
    void Int16(int16_t value)
    {
        // The shift works on the unsigned value, so a negative number keeps its bit pattern: -2 is
        // 0xFFFE and goes out as FF FE.
        const auto v = static_cast<uint16_t>(value);
        *fOut++ = static_cast<uint8_t>(v >> 8);
        *fOut++ = static_cast<uint8_t>(v);
    }
    void Int32(int32_t value)
    {
        const auto v = static_cast<uint32_t>(value);
        for (int shift = 24; shift >= 0; shift -= 8) *fOut++ = static_cast<uint8_t>(v >> shift);
    }
    void Byte(uint8_t value) { *fOut++ = value; }
    void Bytes(const void* bytes, size_t count)
    {
        // An empty vector may give a null pointer, which memcpy must not get even for a count of
        // zero.
        if (count > 0) std::memcpy(fOut, bytes, count);
        fOut += count;
    }
    void Name(const std::string& name)
    {
        const size_t length = NameLength(name);
        Byte(static_cast<uint8_t>(length));
        Bytes(name.data(), length);
    }

private:
    uint8_t* fOut;
};

// ---- Reading ----

class BlockReader {
public:
    BlockReader(const uint8_t* bytes, size_t length) : fBytes(bytes), fLength(length) {}
    void SetLittleEndian(bool little) { fLittle = little; }
    bool Ok() const { return fOk; }
    // fPos never passes fLength, so the subtraction cannot wrap, while fPos + count could for a
    // huge count.
    bool Has(size_t count) const { return fOk && fLength - fPos >= count; }

    int16_t Int16()
    {
        // A failed read gives 0 and does not move, so a 0 counts as a stored value only while Ok()
        // holds.
        if (!Need(2)) return 0;
        const uint8_t* p = fBytes + fPos;
        fPos += 2;
        const uint16_t v = fLittle ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : static_cast<uint16_t>((p[0] << 8) | p[1]);
        return static_cast<int16_t>(v);
    }
    int32_t Int32()
    {
        if (!Need(4)) return 0;
        const uint8_t* p = fBytes + fPos;
        fPos += 4;
        uint32_t v = 0;
        // Bytes are taken from the most significant down: for little-endian 02 00 00 00 that is
        // p[3] first, and the result is 2.
        for (int i = 0; i < 4; ++i) v = (v << 8) | (fLittle ? p[3 - i] : p[i]);
        return static_cast<int32_t>(v);
    }
    uint8_t Byte()
    {
        if (!Need(1)) return 0;
        return fBytes[fPos++];
    }
    // A length byte and the bytes; a name longer than the record's field damages the block.
    void Name(std::string& out, size_t maximum)
    {
        const size_t length = Byte();
        // Clearing the flag makes Need fail on the next line, so out keeps its old content.
        if (length > maximum) fOk = false;
        if (!Need(length)) return;
        out.assign(reinterpret_cast<const char*>(fBytes + fPos), length);
        fPos += length;
    }
    void Bytes(std::vector<uint8_t>& out, size_t count)
    {
        if (!Need(count)) return;
        out.assign(fBytes + fPos, fBytes + fPos + count);
        fPos += count;
    }
    // Zero-terminated text of at most `maximum` bytes before its zero.
    void Text(std::string& out, size_t maximum)
    {
        if (!fOk) return;
        // The extra byte leaves room for the zero after a text of full length; the smaller of the
        // two keeps the search inside the block.
        const size_t room = std::min(fLength - fPos, maximum + 1);
        const auto* zero = static_cast<const uint8_t*>(std::memchr(fBytes + fPos, 0, room));
        if (!zero) {
            fOk = false;
            return;
        }
        const size_t length = static_cast<size_t>(zero - (fBytes + fPos));
        out.assign(reinterpret_cast<const char*>(fBytes + fPos), length);
        fPos += length + 1;
    }
    void Fail() { fOk = false; }

private:
    bool Need(size_t count)
    {
        if (!Has(count)) {
            fOk = false;
            return false;
        }
        return true;
    }

    const uint8_t* fBytes;
    size_t fLength;
    size_t fPos = 0;
    bool fLittle = false;
    bool fOk = true;
};

bool ReadCriterion(BlockReader& in, RuleCriterion& criterion)
{
    criterion.source = in.Int16();
    criterion.op = in.Int16();
    criterion.open = in.Int16();
    criterion.close = in.Int16();
    criterion.caseSensitive = in.Byte();
    criterion.reserved = in.Int32();
    in.Name(criterion.linkName, kRuleLinkNameMax);
    const int32_t valuesLength = in.Int32();
    // A negative length fails here, before the cast below would turn it into a huge unsigned
    // count.
    if (valuesLength < 0) in.Fail();
    if (!in.Ok()) return false;
    in.Bytes(criterion.values, static_cast<size_t>(valuesLength));
    return in.Ok();
}

bool ReadAction(BlockReader& in, RuleAction& action, bool zeroTerminated)
{
    action.code = in.Int16();
    action.status = in.Int16();
    if (zeroTerminated) {
        in.Text(action.data, kRuleActionDataMax);
    } else {
        // Older blocks keep the text as a length-prefixed string; it becomes zero-terminated text, so it ends
        // at a zero byte it may hold.
        in.Name(action.data, 255);
        const size_t zero = action.data.find('\0');
        // The writer marks the end of the text with a zero, so one inside it would end the action
        // early when read back: the bytes ab, 0, cd become ab.
        if (zero != std::string::npos) action.data.resize(zero);
    }
    return in.Ok();
}

bool ReadRule(BlockReader& in, Rule& rule, bool zeroTerminated)
{
    const int16_t criteriaCount = in.Int16();
    rule.logic = in.Int16();
    in.Name(rule.name, kRuleNameMax);
    // A count that could not be read comes back as 0 and passes the range test; Ok() catches that
    // case.
    if (criteriaCount < 0 || static_cast<size_t>(criteriaCount) > kMaxRuleCriteria || !in.Ok()) return false;
    rule.criteria.resize(static_cast<size_t>(criteriaCount));
    for (RuleCriterion& criterion : rule.criteria)
        if (!ReadCriterion(in, criterion)) return false;
    const int16_t actionCount = in.Int16();
    if (actionCount < 0 || static_cast<size_t>(actionCount) > kMaxRuleActions || !in.Ok()) return false;
    rule.actions.resize(static_cast<size_t>(actionCount));
    for (RuleAction& action : rule.actions)
        if (!ReadAction(in, action, zeroTerminated)) return false;
    return true;
}

int16_t ReadBlock(const uint8_t* bytes, size_t length, RuleCollection& collection)
{
    if (!bytes || length < 4) return kRuleStoreBlockDamaged;
    BlockReader in(bytes, length);
    in.SetLittleEndian(true);
    int32_t version = in.Int32();
    // Little-endian 02 00 00 00 gives 2 here. A big-endian version 4 block starts 00 00 00 04,
    // which reads as 0x04000000 and goes to the branch below.
    const bool littleEndian = version == 2;
    if (!littleEndian) {
        in = BlockReader(bytes, length);
        // The fresh reader stands at the first byte again and is big-endian by default, so the
        // same four bytes are read a second time.
        version = in.Int32();
        if (version > kRuleStoreBlockVersion) return kRuleStoreVersionTooNew;
    }
    in.SetLittleEndian(littleEndian);
    const bool zeroTerminated = version == 4;

    in.Name(collection.name, kRuleCollectionNameMax);
    const int16_t setCount = in.Int16();
    if (setCount < 0 || !in.Ok()) return kRuleStoreBlockDamaged;
    for (int16_t s = 0; s < setCount; ++s) {
        // Each set takes at least seven bytes: a count past the block's end is refused before anything grows.
        if (!in.Has(7)) return kRuleStoreBlockDamaged;
        RuleSet& set = collection.sets.emplace_back();
        in.Name(set.name, kRuleSetNameMax);
        set.chain = in.Int16();
        set.kind = static_cast<RuleSetKind>(in.Int16());  // kept as stored
        const int16_t ruleCount = in.Int16();
        if (ruleCount < 0 || !in.Ok()) return kRuleStoreBlockDamaged;
        for (int16_t r = 0; r < ruleCount; ++r) {
            // The smallest rule is seven bytes: criteria count 2, logic 2, the name's length byte
            // 1 and action count 2.
            if (!in.Has(7)) return kRuleStoreBlockDamaged;
            if (!ReadRule(in, set.rules.emplace_back(), zeroTerminated)) return kRuleStoreBlockDamaged;
        }
    }
    return in.Ok() ? 0 : kRuleStoreBlockDamaged;
}

}  // namespace

size_t RuleCollectionBlockLength(const RuleCollection& collection)
{
    // Version, length byte, name and set count: a collection named AB without sets takes 4 + 1 + 2
    // + 2 = 9 bytes.
    size_t length = 4 + 1 + NameLength(collection.name) + 2;
    for (const RuleSet& set : collection.sets) {
        length += 1 + NameLength(set.name) + 6;
        for (const Rule& rule : set.rules) {
            length += 4 + 1 + NameLength(rule.name);
            // The 18 fixed bytes are four int16 (8), caseSensitive (1), reserved (4), the link
            // name's length byte (1) and the values length (4).
            for (const RuleCriterion& criterion : rule.criteria)
                length += 18 + NameLength(criterion.linkName) + criterion.values.size();
            length += 2;
            for (const RuleAction& action : rule.actions) length += 4 + action.data.size() + 1;
        }
    }
    return length;
}

void WriteRuleCollectionBlock(const RuleCollection& collection, uint8_t* out)
{
    BlockWriter w(out);
    w.Int32(kRuleStoreBlockVersion);
    w.Name(collection.name);
    w.Int16(static_cast<int16_t>(collection.sets.size()));
    for (const RuleSet& set : collection.sets) {
        w.Name(set.name);
        w.Int16(set.chain);
        w.Int16(static_cast<int16_t>(set.kind));
        w.Int16(static_cast<int16_t>(set.rules.size()));
        for (const Rule& rule : set.rules) {
            w.Int16(static_cast<int16_t>(rule.criteria.size()));
            w.Int16(rule.logic);
            w.Name(rule.name);
            for (const RuleCriterion& c : rule.criteria) {
                w.Int16(c.source);
                w.Int16(c.op);
                w.Int16(c.open);
                w.Int16(c.close);
                w.Byte(c.caseSensitive);
                w.Int32(c.reserved);
                w.Name(c.linkName);
                w.Int32(static_cast<int32_t>(c.values.size()));
                w.Bytes(c.values.data(), c.values.size());
            }
            w.Int16(static_cast<int16_t>(rule.actions.size()));
            for (const RuleAction& a : rule.actions) {
                w.Int16(a.code);
                w.Int16(a.status);
                w.Bytes(a.data.data(), a.data.size());
                w.Byte(0);
            }
        }
    }
}

std::vector<uint8_t> EncodeRuleCollection(const RuleCollection& collection)
{
    std::vector<uint8_t> bytes(RuleCollectionBlockLength(collection));
    WriteRuleCollectionBlock(collection, bytes.data());
    return bytes;
}

int16_t ReadRuleCollectionBlock(const uint8_t* bytes, size_t length, RuleCollection& collection)
{
    // ReadBlock appends sets, so it has to start from an empty collection.
    collection = RuleCollection();
    int16_t status;
    try {
        status = ReadBlock(bytes, length, collection);
    } catch (const std::bad_alloc&) {
        status = kRuleStoreNoMemory;
    }
    if (status != 0) collection = RuleCollection();
    return status;
}
