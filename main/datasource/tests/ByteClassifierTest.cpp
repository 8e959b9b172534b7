// Classifying bytes many at a time: every classifier finds the chosen bytes where a byte-by-byte look finds them,
// in blocks of every length around the 16-, 32- and 64-byte edges, with the first chosen byte kept apart or not.
#include "main/datasource/ByteClassifier.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace ByteClassifierTestFile {

namespace {

struct Found {
    std::vector<int32_t> first;
    std::vector<int32_t> others;
    std::vector<int32_t> firstBefore;
};

// The positions as a plain look at each byte gives them.
Found LookAtEachByte(const ChosenBytes& chosen, bool keepFirstApart, const std::string& bytes)
{
    Found found;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        bool marked = false;
        for (int32_t c = 0; c < chosen.count; ++c) marked = marked || b == chosen.bytes[c];
        if (!marked) continue;
        if (keepFirstApart && b == chosen.bytes[0]) {
            found.first.push_back(static_cast<int32_t>(i));
        } else {
            found.others.push_back(static_cast<int32_t>(i));
            found.firstBefore.push_back(static_cast<int32_t>(found.first.size()));
        }
    }
    return found;
}

Found Find(ByteClassifier classifier, const ChosenBytes& chosen, bool keepFirstApart, const std::string& bytes,
           MarkedBytes& marked)
{
    FindMarkedBytes(classifier, chosen, keepFirstApart, reinterpret_cast<const uint8_t*>(bytes.data()),
                    static_cast<int32_t>(bytes.size()), marked);
    Found found;
    found.first.assign(marked.First(), marked.First() + marked.FirstCount());
    found.others.assign(marked.Others(), marked.Others() + marked.OtherCount());
    found.firstBefore.assign(marked.FirstBefore(), marked.FirstBefore() + marked.OtherCount());
    // Each list ends with the mark that lies past every byte.
    EXPECT_EQ(marked.First()[marked.FirstCount()], kNoMarkedByte);
    EXPECT_EQ(marked.Others()[marked.OtherCount()], kNoMarkedByte);
    EXPECT_EQ(marked.FirstBefore()[marked.OtherCount()], marked.FirstCount());
    return found;
}

TEST(ByteClassifier, EveryClassifierFindsTheBytesAPlainLookFinds)
{
    const ByteClassifier kClassifiers[] = {ByteClassifier::kPlain, ByteClassifier::kSSE2, ByteClassifier::kAVX2};
    struct Choice {
        const char* why;
        std::string bytes;
    };
    const Choice kChoices[] = {
        {"none", ""},
        {"one", ","},
        {"comma, quote, line feed", ",\"\n"},
        {"NUL and 0xFF", std::string("\0\xFF", 2)},
        {"the same byte twice", "\r\r\n"},
        {"high bytes", "\x80\xFE\x7F"},
    };
    std::mt19937 random(64);
    MarkedBytes marked(1000);
    for (const Choice& choice : kChoices) {
        ChosenBytes chosen;
        for (char c : choice.bytes) chosen.bytes[chosen.count++] = static_cast<uint8_t>(c);
        // Blocks of every length up to past two words, then a few long ones; bytes drawn mostly from the chosen.
        std::vector<size_t> lengths;
        for (size_t n = 0; n <= 130; ++n) lengths.push_back(n);
        for (size_t n : {191, 192, 193, 640, 1000}) lengths.push_back(n);
        for (size_t n : lengths) {
            std::string bytes(n, 'a');
            for (char& c : bytes) {
                const uint32_t r = random() % 8;
                c = r < 3 || choice.bytes.empty() ? static_cast<char>(random() % 256)
                                                  : choice.bytes[r % choice.bytes.size()];
            }
            for (bool apart : {false, true}) {
                const Found want = LookAtEachByte(chosen, apart, bytes);
                for (ByteClassifier classifier : kClassifiers) {
                    SCOPED_TRACE(std::string(choice.why) + ", " + std::to_string(n) + " bytes, " +
                                 ByteClassifierName(classifier) + (apart ? ", first apart" : ""));
                    const Found got = Find(classifier, chosen, apart, bytes, marked);
                    EXPECT_EQ(got.first, want.first);
                    EXPECT_EQ(got.others, want.others);
                    EXPECT_EQ(got.firstBefore, want.firstBefore);
                }
            }
        }
    }
}

TEST(ByteClassifier, EveryByteMarkedFillsTheLists)
{
    // A block made only of the chosen bytes: a position for each byte, none lost at the lists' ends.
    MarkedBytes marked(256);
    ChosenBytes chosen;
    chosen.bytes[0] = ',';
    chosen.bytes[1] = '\n';
    chosen.count = 2;
    std::string bytes(256, ',');
    for (size_t i = 0; i < bytes.size(); i += 7) bytes[i] = '\n';
    for (ByteClassifier classifier : {ByteClassifier::kPlain, ByteClassifier::kSSE2, ByteClassifier::kAVX2}) {
        SCOPED_TRACE(ByteClassifierName(classifier));
        const Found got = Find(classifier, chosen, true, bytes, marked);
        EXPECT_EQ(got.first.size() + got.others.size(), bytes.size());
        EXPECT_EQ(got.first, LookAtEachByte(chosen, true, bytes).first);
    }
}

TEST(ByteClassifier, TheBestClassifierIsAvailable)
{
    EXPECT_TRUE(IsByteClassifierAvailable(ByteClassifier::kPlain));
    EXPECT_TRUE(IsByteClassifierAvailable(BestByteClassifier()));
#if defined(__x86_64__)
    EXPECT_TRUE(IsByteClassifierAvailable(ByteClassifier::kSSE2));
    EXPECT_NE(BestByteClassifier(), ByteClassifier::kPlain);
#endif
}

}  // namespace

}  // namespace ByteClassifierTestFile
