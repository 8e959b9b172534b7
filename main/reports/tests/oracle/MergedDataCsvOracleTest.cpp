// The merged-data export read by Python's csv module: every value the merge recorded, commas, quotes and line
// breaks included, comes back in the cell of its field, and each row has the header's number of cells.
#include <gtest/gtest.h>

#include "host/testing/ProgramRun.h"
#include "main/reports/tests/MergedDataTestSupport.h"

namespace MergedDataCsvOracleTestFile {

namespace {

// Prints each row of the CSV file as its cells in hexadecimal (Latin-1 bytes), separated by blanks.
constexpr const char* kReader = R"(import csv, sys
with open(sys.argv[1], newline='', encoding='latin-1') as f:
    for row in csv.reader(f, delimiter=sys.argv[2], quotechar='"', doublequote=True, strict=True):
        print(' '.join(cell.encode('latin-1').hex() or '-' for cell in row))
)";

// Turns the reader's output back into rows of cells. A line is a row, blanks separate the cells,
// and "-" is an empty cell; an empty line is a row with no cells, which differs from a row with
// one empty cell.
std::vector<std::vector<std::string>> ReadWithPython(const std::string& path, const std::string& delimiter)
{
    const ProgramRun run = RunTool({"python3", "-c", kReader, path, delimiter});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    // Runs one step past the last character so that a last line without a line end is still taken
    // as a row.
    for (size_t at = 0; at <= run.output.size(); ++at) {
        if (at < run.output.size() && run.output[at] != '\n') {
            line += run.output[at];
            continue;
        }
        // Output that ends in a line end has nothing left here, and no extra row is added.
        if (at == run.output.size() && line.empty()) break;
        std::vector<std::string> cells;
        // For "6b31 -" the first cell ends at 4 and gives "k1", the second starts at 5 and is
        // empty, and the next start, 7, is past the size 6 and ends the loop. The test is <= so
        // that an empty line also passes once.
        for (size_t start = 0; start <= line.size();) {
            size_t end = line.find(' ', start);
            if (end == std::string::npos) end = line.size();
            const std::string hex = line.substr(start, end - start);
            std::string cell;
            if (hex != "-")
                for (size_t i = 0; i + 1 < hex.size(); i += 2)
                    cell += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
            // The single pass over an empty line adds no cell, which keeps its row empty.
            if (!line.empty()) cells.push_back(cell);
            start = end + 1;
        }
        rows.push_back(cells);
        line.clear();
    }
    return rows;
}

class MergedDataCsvOracleTest : public MergedDataTest {};

// Records four records, exports them and reads them back, once for each delimiter. The values hold
// all three delimiters, so in every round some cell needs quoting.
TEST_F(MergedDataCsvOracleTest, PythonReadsEveryRecordedValueBack)
{
    REQUIRE_TOOL("python3");
    struct Delimiter {
        FileType fileType;
        const char* text;
    };
    for (const Delimiter& delimiter : {Delimiter{FileType::kComma, ","}, Delimiter{FileType::kSemicolon, ";"}, Delimiter{FileType::kTab, "\t"}}) {
        SCOPED_TRACE(delimiter.text);
        // The export's file type and the delimiter given to Python must change together; otherwise
        // the rows would be split at the wrong character.
        fDefinition->fileType = delimiter.fileType;
        const std::vector<std::vector<std::string>> records = {
            {"k1", "Ann \"Nan\" Lee", "Oslo, Centre"},
            {"k2", "Bob;\tBobby", "Line one\r\nLine two"},
            {"k3", "\xC5se \xF8", "\"\""},
            {"k4", ",;\t", ""},
        };
        // Record r is on page r + 1, in a.indd when r is even and in b.indd when it is odd. An
        // empty city is not recorded at all, as with k4, and its cell must still be there, empty.
        for (size_t r = 0; r < records.size(); ++r) {
            Document(r % 2 ? "b.indd" : "a.indd");
            AddText(Link("First").Key(records[r][0]).Value(records[r][1]).Page(std::to_string(r + 1)));
            if (!records[r][2].empty())
                AddText(Link("City").Key(records[r][0]).Value(records[r][2]).Page(std::to_string(r + 1)));
        }
        const std::string exported = Export();
        const std::string path = fFolder / "python.csv";
        WriteWholeFile(path, exported);
        const std::vector<std::vector<std::string>> rows = ReadWithPython(path, delimiter.text);
        // The header, the empty line, one row per record; the two closing line ends are empty lines.
        ASSERT_GE(rows.size(), records.size() + 2);
        // The fourth heading is empty; the reader's "-" keeps it as a cell, so the count of eight
        // holds.
        EXPECT_EQ(rows[0], (std::vector<std::string>{"Key", "First", "City", "", "Zip", "Page(s)", "Document(s)",
                                                     "Record Status"}));
        EXPECT_TRUE(rows[1].empty());
        // The header and the empty line come first, so record r is in row r + 2: k1 in row 2 and
        // k4 in row 5.
        for (size_t r = 0; r < records.size(); ++r) {
            SCOPED_TRACE(records[r][0]);
            const std::vector<std::string>& row = rows[r + 2];
            ASSERT_EQ(row.size(), rows[0].size());
            EXPECT_EQ(row[0], records[r][0]);
            EXPECT_EQ(row[1], records[r][1]);
            EXPECT_EQ(row[2], records[r][2]);
            EXPECT_EQ(row[5], std::to_string(r + 1));
            EXPECT_EQ(row[6], r % 2 ? "b.indd" : "a.indd");
        }
        for (size_t r = records.size() + 2; r < rows.size(); ++r) EXPECT_TRUE(rows[r].empty()) << r;
        // The next delimiter records the same four keys again, so the documents of this round must
        // be gone first.
        ClearMergeReportDocuments();
    }
}

}  // namespace

}  // namespace MergedDataCsvOracleTestFile
