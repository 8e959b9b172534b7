// The merged-data export's fixture: a record definition "Mailing" for comma-separated data with the double quote
// as qualifier and CR LF line ends (fields 1 Key, 2 First, 3 City, 5 Zip; no field 4), its variable links, report
// format 2 with the Page(s), Document(s) and Record Status columns, and a reader of the exported lines.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "main/reports/tests/ReportTestSupport.h"

class MergedDataTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (HasFatalFailure()) return;
        Set(Prefs().reportFormat, ReportFormatNumber(ReportFormat::kMergedData));
        Columns({kReportColumnPage, kReportColumnDocument, kReportColumnStatus});
        Set(Prefs().sharedFieldValues, 2);
        // The passes record the entries' field data for this format.
        GetLinkReportListState().options.recordExtraBlock = true;
        fDefinition = NewDefinition("Mailing");
        ASSERT_NE(fDefinition, nullptr);
        fDefinition->osType = RecordDelimiter::kCRLF;
        fDefinition->fileType = FileType::kComma;
        fDefinition->textQualifierOn = 1;
        Put(fDefinition->textQualifier, "\"");
        fDefinition->autoDetectTextQualifier = 0;
        for (const auto& [number, name] :
             std::vector<std::pair<int16_t, std::string>>{{1, "Key"}, {2, "First"}, {3, "City"}, {5, "Zip"}})
            ASSERT_TRUE(InsertFieldName(fDefinition, number, P(name).data()));
        Put(fDefinition->keyField, "Key");
        // Links by the field they take; Ghost takes a field the table does not have.
        for (const auto& [link, field] : std::vector<std::pair<std::string, std::string>>{
                 {"First", "First"}, {"City", "City"}, {"Zip", "Zip"}, {"Ghost", "Nope"}, {"Key", "Key"}}) {
            bool outOfMemory = false;
            ExtractionRecord* record = InsertNewExtractionRecord(fSet, fDefinition, P(link).data(), &outOfMemory);
            ASSERT_NE(record, nullptr);
            Put(record->field, field);
            fLinks[link] = record;
        }
        fLinks["City"]->shared = 1;
        UseDefinitionName("Mailing");
    }

    // Two documents: a.indd with three links of key k1 and a picture of key k2, b.indd with one of each key.
    static void RecordTwoDocuments()
    {
        Document("a.indd");
        AddText(Link("First").Key("k1").Value("Ann").Page("1"));
        AddText(Link("City").Key("k1").Value("Oslo, \"Centre\"").Page("1"));
        AddText(Link("Ghost").Key("k1").Value("x").Page("2"));
        AddFrame(Link("Zip").Key("k2").Value("0150").Page("3"));
        Document("b.indd");
        AddText(Link("City").Key("K1").Value("Bergen").Page("4"));
        AddText(Link("First").Key("k2").Value("Bob").Page("5"));
    }

    // The export of what is recorded, as the file holds it once the report is closed.
    std::string Export()
    {
        const std::string path = fFolder / "export.csv";
        EXPECT_EQ(Begin(path), 0);
        EXPECT_EQ(WriteMergeReportDocument(1, 0, nullptr, P("Mailing").data(), P("a.indd").data()), 0);
        EXPECT_TRUE(CloseMergeReportFile());
        return ReadWholeFile(path);
    }

    // The cells of line n (from 0) of an export in the fixture's layout: comma-separated, double-quoted cells with
    // doubled quotes inside, CR LF line ends (a CR LF inside quotes belongs to the cell). An empty line has no cells.
    static std::vector<std::string> Row(const std::string& text, size_t n)
    {
        std::vector<std::vector<std::string>> lines(1);
        std::string cell;
        bool quoted = false, inCell = false;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (quoted) {
                if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    cell += c;
                }
            } else if (c == '"') {
                quoted = inCell = true;
            } else if (c == ',') {
                lines.back().push_back(cell);
                cell.clear();
                inCell = true;
            } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                if (inCell || !cell.empty()) lines.back().push_back(cell);
                cell.clear();
                inCell = false;
                lines.emplace_back();
                ++i;
            } else {
                cell += c;
                inCell = true;
            }
        }
        return n < lines.size() ? lines[n] : std::vector<std::string>();
    }

    RecordDefinition* fDefinition = nullptr;
    std::map<std::string, ExtractionRecord*> fLinks;
    ScratchFolder fFolder{"merged-data"};
};
