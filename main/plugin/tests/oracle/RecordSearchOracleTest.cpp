// The record search (request 1258) against Python's csv module on the same file: a generated data file with
// quoted fields, commas and doubled quotes inside them, empty fields, names that differ in letter case (inside and
// outside A-Z), searched with and without case, header and distinct; the hits must equal what Python finds when it
// applies the same rules to the rows it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/bus/RecordSearchHit.h"
#include "host/testing/ProgramRun.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace RecordSearchOracleTestFile {

namespace {

// argv: the file, then six arguments per search: search column, text (UTF-8, hex), result column, case, header,
// distinct. Prints each hit as the result's UTF-8 bytes in hexadecimal ("-" when empty) and its record number,
// and "=" after each search.
constexpr const char* kSearcher = R"(import csv, sys
with open(sys.argv[1], newline='', encoding='cp1252') as f:
    rows = list(csv.reader(f, delimiter=',', quotechar='"', doublequote=True, strict=True))
args = sys.argv[2:]
for q in range(0, len(args), 6):
    column, text, result, case, header, distinct = args[q:q + 6]
    column, result = int(column), int(result)
    text = bytes.fromhex(text).decode('utf-8')
    case, header, distinct = case == '1', header == '1', distinct == '1'
    fold = (lambda s: s) if case else (lambda s: s.translate({c: c + 32 for c in range(65, 91)}))
    seen = set()
    for i in range(1 if header else 0, len(rows)):
        row = rows[i]
        value = row[column] if column < len(row) else ''
        if text != '' and fold(value) != fold(text):
            continue
        found = row[result] if result < len(row) else ''
        if distinct:
            if fold(found) in seen:
                continue
            seen.add(fold(found))
        print((found.encode('utf-8').hex() or '-') + ' ' + str(i if header else i + 1))
    print('=')
)";

// Two lower-case digits per byte, high half first, the form Python's bytes.hex() prints, so both
// sides can be compared as text. Taking each byte as unsigned char keeps bytes from 0x80 up from
// giving a negative index: the byte 0xC3 gives "c3".
std::string Hex(const std::string& bytes)
{
    static const char* const kDigits = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

// A Pascal string in the 256 bytes a link name takes: the length first, then the bytes, the rest
// zero. "Name" becomes 4, 'N', 'a', 'm', 'e', 0 and so on. The text must not exceed 255 bytes, as
// both the length byte and the buffer end there.
std::vector<uint8_t> Buffer(const std::string& text)
{
    std::vector<uint8_t> buffer(256, 0);
    buffer[0] = static_cast<uint8_t>(text.size());
    std::memcpy(buffer.data() + 1, text.data(), text.size());
    return buffer;
}

// The data file: a line of names and 600 records drawn from small pools, so that every search finds many.
std::string MakeData()
{
    // The entries are raw CSV text in Windows-1252, so quotes and doubled quotes are already
    // written out. 0xEB and 0xCB are the small and capital e with diaeresis: folding A-Z alone
    // makes the first two spellings of that name equal but keeps the third apart. "Annabel" shows
    // up a search that matches beginnings instead of whole values.
    const char* const names[] = {"Anna",
                                 "anna",
                                 "ANNA",
                                 "Ben",
                                 "ben",
                                 "Zo\xEB",
                                 "zo\xEB",
                                 "ZO\xCB",
                                 "\"Smith, John\"",
                                 "\"say \"\"hi\"\"\"",
                                 "",
                                 "O'Brien",
                                 "Annabel"};
    const char* const towns[] = {"Bern", "bern", "Basel", "Chur", "", "\"Biel, BE\"", "Z\xFCrich"};
    std::string data = "Key,Name,Town,Note\r\n";
    // A fixed seed gives the same file on every run, so a failing query can be repeated. The
    // unsigned arithmetic wraps at 32 bits, which is well defined.
    uint32_t seed = 20261218;
    for (int i = 0; i < 600; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The picks come from the higher bits, because the lowest bits of such a generator repeat
        // after very few steps.
        const char* name = names[(seed >> 8) % std::size(names)];
        const char* town = towns[(seed >> 16) % std::size(towns)];
        // About a third of the notes are empty; the others run from "n0" to "n6" by record, so
        // "n3" can stand only in K3, K10, K17 and so on.
        const std::string note = (seed >> 24) % 3 == 0 ? "" : "n" + std::to_string(i % 7);
        data += "K" + std::to_string(i) + "," + name + "," + town + "," + note + "\r\n";
    }
    return data;
}

// Each column is given twice, by its field name for the request and by its zero-based position for
// Python. The two must mean the same column, or the two sides search different data.
struct Query {
    const char* searchLink;
    int searchColumn;
    const char* text;  // UTF-8
    const char* resultLink;
    int resultColumn;
    bool caseSensitive, header, distinct;
};

using RecordSearchOracleTest = MergeRunFixture;

TEST_F(RecordSearchOracleTest, TheHitsArePythonsOnTheSameFile)
{
    REQUIRE_TOOL("python3");
    const std::vector<std::string> fields = {"Key", "Name", "Town", "Note"};
    RecordDefinition* definition = UseRecords("People", fields, fields, MakeData());
    ASSERT_NE(definition, nullptr);
    // The qualifier is a Pascal string too, length 1 and then the quote. It has to agree with the
    // quotechar given to Python's reader, since names such as "Smith, John" hold the delimiter.
    definition->textQualifierOn = 1;
    definition->textQualifier[0] = 1;
    definition->textQualifier[1] = '"';
    const std::string path = definition->databaseFullPath;

    // The first two queries differ in the case flag alone: "anna" finds Anna, anna and ANNA
    // without case, but just anna with it. Where header is false the line of names counts as
    // record 1, so K0 is record 2 instead of 1. The empty text matches every record; with
    // distinct, Bern and bern then count as one town, which leaves at most six hits.
    const Query kQueries[] = {
        {"Name", 1, "anna", "Key", 0, false, true, false},
        {"Name", 1, "anna", "Key", 0, true, true, false},
        {"Name", 1, "ANNA", "Town", 2, false, false, false},
        {"Town", 2, "bern", "Name", 1, false, true, true},
        {"Town", 2, "Bern", "Name", 1, true, true, true},
        {"Name", 1, "Smith, John", "Key", 0, false, true, false},
        {"Name", 1, "say \"hi\"", "Town", 2, true, true, false},
        {"Town", 2, "biel, be", "Note", 3, false, true, true},
        {"Name", 1, "zo\xC3\xAB", "Key", 0, false, true, false},
        {"Town", 2, "Z\xC3\xBCrich", "Name", 1, true, false, true},
        {"Name", 1, "", "Town", 2, false, true, true},
        {"Note", 3, "N3", "Key", 0, false, true, false},
    };
    // One run of Python for every search (starting it is the slow part).
    std::vector<std::string> arguments = {"python3", "-c", kSearcher, path};
    for (const Query& q : kQueries) {
        // The order must be the one in which the script unpacks its six arguments. The search text
        // travels as hexadecimal, so quotes, accented letters and the empty text do not depend on
        // how the command line is encoded.
        for (const std::string& a : {std::to_string(q.searchColumn), Hex(q.text), std::to_string(q.resultColumn),
                                     std::string(q.caseSensitive ? "1" : "0"), std::string(q.header ? "1" : "0"),
                                     std::string(q.distinct ? "1" : "0")})
            arguments.push_back(a);
    }
    const ProgramRun run = RunTool(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Starts with one empty list, and each "=" opens the next. Twelve queries therefore leave
    // thirteen lists, the last of them empty.
    std::vector<std::string> expected(1);
    for (size_t at = 0; at < run.output.size();) {
        // A last line without a line end runs to the end of the output; the position then passes
        // the size and the loop stops.
        const size_t end = std::min(run.output.find('\n', at), run.output.size());
        const std::string line = run.output.substr(at, end - at);
        if (line == "=") expected.emplace_back();
        else expected.back() += line + "\n";
        at = end + 1;
    }
    // Checked before the comparison, because the loop below indexes the lists by query number and
    // would read past the end if the script had printed too few.
    ASSERT_EQ(expected.size(), std::size(kQueries) + 1) << run.output;

    size_t n = 0;
    for (const Query& q : kQueries) {
        SCOPED_TRACE(std::string(q.searchLink) + " = " + q.text + " -> " + q.resultLink);
        const std::vector<uint8_t> searchLink = Buffer(q.searchLink);
        const std::vector<uint8_t> resultLink = Buffer(q.resultLink);
        const PMString text(q.text);
        // The request takes addresses, so the flags become bytes in local variables that stay
        // alive until the request has been sent.
        const uint8_t caseFlag = q.caseSensitive, header = q.header, distinct = q.distinct;
        RecordSearchHits hits;
        MergeModuleTestRequest request(SearchDataRecordsRequest{.searchLink = searchLink.data(),
                                                                .searchText = &text,
                                                                .resultLink = resultLink.data(),
                                                                .caseSensitive = &caseFlag,
                                                                .headerRecord = &header,
                                                                .distinct = &distinct,
                                                                .hits = &hits});
        request.Send();
        ASSERT_EQ(request.Result(), 0);
        std::string ours;
        for (const RecordSearchHit& hit : hits) {
            const std::string value = hit.value.GetUTF8String();
            // Must match the script's print line exactly, down to "-" for an empty value; hits are
            // compared in order as well as in content.
            ours += (value.empty() ? std::string("-") : Hex(value)) + " " + std::to_string(hit.recordNumber) + "\n";
        }
        // Two empty lists would compare equal, so a query that found nothing on either side would
        // pass without testing anything.
        EXPECT_FALSE(ours.empty()) << "every query finds something";
        EXPECT_EQ(ours, expected[n++]);
    }
}

}  // namespace

}  // namespace RecordSearchOracleTestFile
