// The DDF writer: the exact text of a default definition, escaping and quoting, wrapped field names, rules-store
// lines, passwords, write failures, and a rich definition that reads back equal.
#include "main/datasource/RecordDefinitionWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/testing/ScratchFolder.h"
#include "main/datasource/tests/DDFTestSupport.h"
#include "main/datasource/tests/RecordDefinitionCompare.h"

namespace RecordDefinitionWriterTestFile {

namespace {

// Checks the text that the definition writer produces, and that parsing this text gives the same
// definition back. Tests build a definition in one set per fixture, or parse one from text, then
// write it to a string, a handle or a descriptor. Some compare the text itself, others read it
// back and compare the two definitions, since a wrong written form can still read back correctly.
// Definitions made through the fixture share its set and take extra memory from that set's zone,
// so the set has to exist before a test allocates there.
class RecordDefinitionWriterTest : public DDFTest {
protected:
    // Adds a new definition to the fixture's set and returns the one held by the set's node, so it
    // belongs to the set and the caller must not free it. When no node comes back the result is
    // null, which is why callers assert it before use.
    RecordDefinition* NewDefinition(const char* name)
    {
        // The set is made on the first call and reused afterwards, so several definitions of one
        // test live side by side. The name is length-prefixed: the byte 1, then the letter w.
        if (!fSet) CreateRecordDefinitionSet(reinterpret_cast<const uint8_t*>("\x01w"), &fSets, &fSet, 0);
        uint8_t pname[64];
        SetSlotText(pname, sizeof(pname), name);
        RecordDefinitionNode* node = nullptr;
        EXPECT_EQ(NewRecordDefinitionInSet(fSet, pname, RecordDefinitionDefaults::kProgram, &node, 0), 0);
        return node ? node->definition : nullptr;
    }
    // Writes the definition and parses the text back; the first definition read.
    RecordDefinition* RoundTrip(const RecordDefinition* d, std::string* text = nullptr,
                                IDataSourceSecretSink* secrets = nullptr)
    {
        // The start value is no status the test expects, so a status that was never set fails the
        // check below instead of passing as 0.
        int16_t status = -99;
        const std::string written = Write(d, &status);
        EXPECT_EQ(status, 0);
        if (text) *text = written;
        RecordDefinitionParseOptions options;
        // With no sink given this stays null, as in a plain read.
        options.secrets = secrets;
        return ParseOne(written, options);
    }
    // Splits at each CR LF pair and leaves the pair out. An empty line gives an empty string, a
    // lone CR or LF stays inside its line, and text behind the last pair is dropped: "a\r\n\r\nb"
    // gives "a" and "".
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

    // Null until NewDefinition runs. Tests that allocate a signature or a rules store use its
    // zone, so they must call NewDefinition first.
    RecordDefinitionSet* fSet = nullptr;
};

TEST_F(RecordDefinitionWriterTest, DefaultDefinitionText)
{
    const RecordDefinition* d = NewDefinition("Default");
    ASSERT_TRUE(d);
    // The statement order of the format for a definition with the program's defaults and no entries.
    const std::string want =
        "\"Default\" recordDefinition;\r\n"
        "\r\n"
        "\tTALVERNJNT signature;\r\n"
        "\t\"URL\" httpDataSourceName;\r\n"
        "\t0 lastUpdate;\r\n"
        "\tTRUE useKeyfieldCase;\r\n"
        "\tFALSE \"\" sqlPrologue;\r\n"
        "\tFALSE \"\" sqlEpilogue;\r\n"
        "\tFALSE \"\" sqlRowCount;\r\n"
        "\tFALSE \"\" reqPrologue;\r\n"
        "\tFALSE \"\" reqEpilogue;\r\n"
        "\tFALSE \"\" reqRowCount;\r\n"
        "\t0 dataAccessMode;\r\n"
        "\t0 dataType;\r\n"
        "\t0 fileType;\r\n"
        "\t\",\" fDelimiter;\r\n"
        "\tTRUE \"\" textQualifier;\r\n"
        "\tTRUE autoDetectTextQualifier;\r\n"
        "\tFALSE \"\" vtTranslation;\r\n"
        "\tFALSE \"\" FALSE \"\" transTable;\r\n"
        "\tFALSE \"\" FALSE \"\" bsrSet;\r\n"
        "\tFALSE \"\" ruleSet;\r\n"
        "\t\"\r\n"
        "\t\" ruleSetData2;\r\n"
        "\t3 osType;\r\n"
        "\tpictureSearch;\r\n"
        "\t\tFALSE enable;\r\n"
        "\t\tFALSE subDirs;\r\n"
        "\r\n"
        "\r\n";
    EXPECT_EQ(Write(d), want);

    // The handle form is given a name instead of a definition and searches the global state, so
    // the fixture's sets are put there first.
    Handle handle = nullptr;
    GetRecordDefinitionState().sets = fSets;
    // The length byte stands in a literal of its own because D, E, F and A are hex digits and
    // would otherwise be read as part of the \x escape.
    EXPECT_EQ(WriteRecordDefinitionToHandle(reinterpret_cast<const uint8_t*>("\x07" "DEFAULT"), &handle, nullptr, 0), 0);
    EXPECT_EQ(HandleText(handle), want) << "found ignoring case in the current set";
    MemDisposeHandle(handle);
    // A handle value that is not null shows that the call itself clears it. A name that is not in
    // the set is no failure: the status is 0 and the handle is null.
    handle = reinterpret_cast<Handle>(1);
    EXPECT_EQ(WriteRecordDefinitionToHandle(reinterpret_cast<const uint8_t*>("\x05other"), &handle, nullptr, 0), 0);
    EXPECT_EQ(handle, nullptr);
    // Takes the fixture's sets out of the global state again, so that no later test finds them
    // there.
    GetRecordDefinitionState().Reset();
}

TEST_F(RecordDefinitionWriterTest, ValuesReadBackUnchanged)
{
    // The setters and getters are plain function pointers, so their lambdas cannot capture
    // anything; the set is passed in for those that need its zone.
    struct Case {
        const char* why;
        void (*set)(RecordDefinition&, RecordDefinitionSet*);
        std::string (*get)(const RecordDefinition&);
        const char* writtenLine;  // the line the value is written on, without indent and line end
    };
    const Case kCases[] = {
        {"a name holding a double quote is escaped",
         [](RecordDefinition& d, RecordDefinitionSet*) { SetSlotText(d.name, sizeof(d.name), "say \"hi\""); },
         [](const RecordDefinition& d) { return TextOf(d.name); }, "\"say \\\"hi\\\"\" recordDefinition;"},
        {"a value whose only space is its last character is quoted",
         [](RecordDefinition& d, RecordDefinitionSet*) { SetSlotText(d.keyField, sizeof(d.keyField), "Key "); },
         [](const RecordDefinition& d) { return TextOf(d.keyField); }, "\"Key \" keyField;"},
        {"a signature holding a comma is quoted",
         [](RecordDefinition& d, RecordDefinitionSet* set) {
             // The signature is a pointer and not an array inside the definition, so it needs a
             // block before text can be set. Eight bytes hold the length byte and the five
             // characters.
             d.signature = reinterpret_cast<uint8_t*>(AllocateInZone(8, &set->zone));
             SetSlotText(d.signature, 8, "A,B;C");
         },
         [](const RecordDefinition& d) { return TextOf(d.signature); }, "\"A,B;C\" signature;"},
        {"a signature with a backslash, unquoted",
         [](RecordDefinition& d, RecordDefinitionSet* set) {
             // The backslash is doubled although the value is written without quotes, so escaping
             // does not depend on quoting.
             d.signature = reinterpret_cast<uint8_t*>(AllocateInZone(8, &set->zone));
             SetSlotText(d.signature, 8, "A\\B");
         },
         [](const RecordDefinition& d) { return TextOf(d.signature); }, "A\\\\B signature;"},
        {"a data-file path holding a comma is quoted",
         [](RecordDefinition& d, RecordDefinitionSet*) { SetSlotPath(d.databasePath, 1024, "/d/a,b.idx", 10); },
         [](const RecordDefinition& d) { return std::string(d.databasePath); }, "\"/d/a,b.idx\" databasePath;"},
        {"an empty HTTP source stays empty",
         [](RecordDefinition& d, RecordDefinitionSet*) { SetSlotText(d.httpDataSourceName, 256, ""); },
         [](const RecordDefinition& d) { return TextOf(d.httpDataSourceName); }, "\"\" httpDataSourceName;"},
        {"an empty field delimiter stays empty",
         [](RecordDefinition& d, RecordDefinitionSet*) { SetSlotText(d.fDelimiter, 64, ""); },
         [](const RecordDefinition& d) { return TextOf(d.fDelimiter); }, "\"\" fDelimiter;"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Each case starts from a fresh definition, so a value set by one case cannot show up in
        // the next. The set has to accept the repeated name V.
        RecordDefinition* d = NewDefinition("V");
        ASSERT_TRUE(d);
        c.set(*d, fSet);
        std::string text;
        const RecordDefinition* back = RoundTrip(d, &text);
        ASSERT_TRUE(back);
        // Reading back equal is only half of the check; the search below also pins the exact
        // quoting and escaping of the written line.
        EXPECT_EQ(c.get(*back), c.get(*d));
        const std::vector<std::string> lines = Lines(text);
        bool found = false;
        // The test for an empty line must come first: without a character to find, the position
        // would be npos and substr would throw.
        for (const std::string& line : lines)
            found = found || (!line.empty() && line.substr(line.find_first_not_of('\t')) == c.writtenLine);
        EXPECT_TRUE(found) << text;
    }
}

TEST_F(RecordDefinitionWriterTest, FieldNamesWrapAt80Characters)
{
    RecordDefinition* d = NewDefinition("F");
    ASSERT_TRUE(d);
    // Field numbers run from 1 to 30 while the names count from 0, so entry 10 carries the name
    // field00009.
    for (int i = 0; i < 30; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "field%05d", i);  // ten characters
        uint8_t pname[64];
        SetSlotText(pname, sizeof(pname), name);
        ASSERT_TRUE(InsertFieldName(d, static_cast<int16_t>(i + 1), pname));
    }
    std::string text;
    const RecordDefinition* back = RoundTrip(d, &text);
    std::vector<std::string> fieldLines;
    // Only lines with field entries contain this pattern. Dropping the first character removes the
    // indent, which does not count towards the 80.
    for (const std::string& line : Lines(text))
        if (line.find(":\"field") != std::string::npos) fieldLines.push_back(line.substr(1));
    // "1:\"field00000\", " is 16 characters: five entries make exactly 80 and share a line; from 10 on an entry
    // is 17, so 6 to 9 (64) are a line, then four to a line (68), and 30 alone ends with the keyword.
    ASSERT_EQ(fieldLines.size(), 8u);
    // The eight lines are entries 1 to 5, 6 to 9, five lines of four for 10 to 29, and 30. The
    // comma and space behind an entry count towards the width, also at the end of a line.
    EXPECT_EQ(fieldLines[0],
              "1:\"field00000\", 2:\"field00001\", 3:\"field00002\", 4:\"field00003\", 5:\"field00004\", ");
    EXPECT_EQ(fieldLines[1], "6:\"field00005\", 7:\"field00006\", 8:\"field00007\", 9:\"field00008\", ");
    // The last line is left out here because it ends with the keyword; it is compared in full
    // below.
    for (size_t i = 0; i + 1 < fieldLines.size(); ++i) EXPECT_LE(fieldLines[i].size(), 80u);
    EXPECT_EQ(fieldLines.back(), "30:\"field00029\" fieldName;");
    ASSERT_TRUE(back);
    EXPECT_EQ(DifferenceBetween(d, back), "");
}

TEST_F(RecordDefinitionWriterTest, OneCharacterFieldNamesThatQuotesCannotCarry)
{
    // A field named by its character code (as "7:13" reads) keeps its name when written and read again.
    RecordDefinition* d = NewDefinition("C");
    ASSERT_TRUE(d);
    // The first name is built with a count because the literal "\0" would convert to an empty
    // string.
    const std::pair<int16_t, std::string> kNames[] = {{1, std::string(1, '\0')}, {2, "\n"}, {3, "\r"}, {4, "\t"},
                                                      {5, "A"}, {6, ":"}};
    for (const auto& [number, name] : kNames) {
        uint8_t pname[64];
        // The length is stored and the bytes are copied by count, since a copy that stops at a
        // zero byte would lose the first name.
        pname[0] = static_cast<uint8_t>(name.size());
        std::memcpy(pname + 1, name.data(), name.size());
        ASSERT_TRUE(InsertFieldName(d, number, pname));
    }
    std::string text;
    const RecordDefinition* back = RoundTrip(d, &text);
    ASSERT_TRUE(back);
    // Entries come out in the order of their names' character codes, 0, 9, 10, 13, 58 and 65, and
    // not by field number. Zero, line feed, carriage return and colon are written as numbers,
    // while the tab and the letter stay in quotes.
    EXPECT_NE(text.find("1:0, 4:\"\t\", 2:10, 3:13, 6:58, 5:\"A\" fieldName;"), std::string::npos) << text;
    ASSERT_EQ(CountFieldNames(back), 6);
    // Comparing by position checks the order of the table as well as its contents.
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back->fieldNames[i].fieldNumber, d->fieldNames[i].fieldNumber);
        EXPECT_EQ(TextOf(back->fieldNames[i].name), TextOf(d->fieldNames[i].name));
    }
}

TEST_F(RecordDefinitionWriterTest, RulesStoreLines)
{
    RecordDefinition* d = NewDefinition("R");
    ASSERT_TRUE(d);
    d->rulesStore = AllocateInZone(41, &fSet->zone);
    // The bytes run from 0xA0 to 0xC8, all above 0x7F, so a char widened with its sign would give
    // wrong digits in the text.
    for (int i = 0; i < 41; ++i) d->rulesStore[i] = static_cast<char>(0xA0 + i);
    std::string text;
    const RecordDefinition* back = RoundTrip(d, &text);
    const std::vector<std::string> lines = Lines(text);
    // The opening quote stands alone on its line behind the indent, and the digits start on the
    // next line.
    size_t open = 0;
    while (open < lines.size() && lines[open] != "\t\"") ++open;
    // The checks below read up to three lines behind the opening one.
    ASSERT_LT(open + 3, lines.size());
    // 41 bytes: 80 digits on the first line (0xA0 to 0xC7), 2 on the second (0xC8).
    EXPECT_EQ(lines[open + 1].size(), 81u);
    EXPECT_EQ(lines[open + 1].substr(1, 6), "A0A1A2");
    EXPECT_EQ(lines[open + 2], "\tC8");
    EXPECT_EQ(lines[open + 3], "\t\" ruleSetData2;");
    ASSERT_TRUE(back);
    EXPECT_EQ(BlockOf(back->rulesStore), BlockOf(d->rulesStore));
    // What is written under ruleSetData2 is read into rulesStore; the second store must not
    // receive a copy.
    EXPECT_EQ(back->secondRulesStore, nullptr);
}

TEST_F(RecordDefinitionWriterTest, PasswordsAreNeverWritten)
{
    RecordDefinition* d = NewDefinition("P");
    ASSERT_TRUE(d);
    SetSlotText(d->odbcDataSourceName, 256, "Orders");
    SetSlotText(d->odbcUserId, 256, "ann");
    SetSlotText(d->odbcPassword, 256, "s3cret");
    MemorySecretSink sink;
    int16_t status = -99;
    // With a sink given, the password goes there under its kind, source name and user, while the
    // text carries none of it.
    const std::string text = Write(d, &status, &sink);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    // The keyword must be missing too, not just the value, so an empty password statement would
    // also fail.
    EXPECT_EQ(text.find("Password"), std::string::npos);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((sink.entries[{DataSourceSecretKind::kODBC, "Orders", "ann"}]), "s3cret");
    EXPECT_EQ(sink.entries.size(), 1u);
}

TEST_F(RecordDefinitionWriterTest, FailuresStopTheWrite)
{
    RecordDefinition* d = NewDefinition("E");
    ASSERT_TRUE(d);
    // A descriptor that cannot be written: 47.
    const std::string path = (TempFolder() / "read-only.ddf").string();
    WriteWholeFile(path, "x");
    // The failure comes from the mode of the descriptor and not from file permissions, so it also
    // happens for a user who may write any file.
    const int descriptor = open(path.c_str(), O_RDONLY);
    ASSERT_GT(descriptor, 0);
    EXPECT_EQ(WriteRecordDefinition(d, descriptor, nullptr, nullptr, 0), kRDStatusWriteError);
    close(descriptor);

    // A handle that cannot grow: 135, and what was written stays.
    Handle handle = MemNewHandle(0);
    Faults().FailAllocation(3, true);
    EXPECT_EQ(WriteRecordDefinition(d, -1, handle, nullptr, 0), kRDStatusHandleNoMemory);
    Faults().Clear();
    // The name line and the blank line behind it were complete before the growth failed; no part
    // of a later line is left.
    EXPECT_EQ(HandleText(handle), "\"E\" recordDefinition;\r\n\r\n");
    MemDisposeHandle(handle);

    // A line whose escaped content does not fit 2,048 bytes: 136.
    std::memset(d->searchPath, '"', kRecordDefinitionPathSize - 1);
    int16_t status = 0;
    Write(d, &status);
    EXPECT_EQ(status, kRDStatusLineTooLong);

    // The status chain.
    EXPECT_EQ(WriteRecordDefinition(d, -1, nullptr, nullptr, 5), 5);
}

TEST_F(RecordDefinitionWriterTest, RichDefinitionReadsBackEqual)
{
    // Every part of a definition set away from its defaults, written and read back.
    const std::string source =
        "\"Rich \\\"one\\\"\" recordDefinition;\n"
        "\"Sig 1\" signature; \"/d/i x.idx\" databasePath; /d/data.txt databaseFullPath;\n"
        "\"Src\" odbcDataSourceName; \"usr\" odbcUserId; \"Web\" httpDataSourceName; \"wu\" httpUserId;\n"
        "1234567 lastUpdate; 1:\"A\", 2:\"b c\", 3:\"Z\" fieldName; \"A\" keyField; FALSE useKeyfieldCase;\n"
        "TRUE \"p1\" sqlPrologue; FALSE \"e1\" sqlEpilogue; TRUE \"r1\" sqlRowCount;\n"
        "TRUE \"p2\" reqPrologue; TRUE \"e2\" reqEpilogue; FALSE \"r2\" reqRowCount;\n"
        "2 dataAccessMode; 1 dataType; 5 fileType; \"|\" fDelimiter; FALSE \"\\'\" textQualifier;\n"
        "TRUE autoDetectTextQualifier; TRUE \"\\\\v\" vtTranslation; TRUE \"ex\" FALSE \"im\" transTable;\n"
        "FALSE \"b2\" TRUE \"b1\" bsrSet; TRUE \"rs\" ruleSet; \"0102\" ruleSetData; \"FFEE\" ruleSetData2;\n"
        "2 osType; pictureSearch; TRUE enable; \"/pics\" searchPath; TRUE subDirs;\n"
        "\"Crit\" searchCriteria; \"pre\" prefix; \"suf\" suffix; or context; caseSense;\n"
        "TRUE \"sf\" sqlFragment; FALSE \"rf\" reqFragment; \"A\" fieldSearch; \"x\" string; enable;\n"
        "\"b c\" fieldSearch; \"y, z\" string;\n"
        "\"Link\" extractionRecord; 1 2 3 TRUE useColorAttr; locked; mailMerge; ignoreLink; associateMe; shared;\n"
        "4 nodata; 5 deleteline; \"none\" nodatastring; 6 missingasset; \"/m/a b.png\" missingassetstring;\n"
        "TRUE ignoreFilenameExtension; \"note\" notes; 7 pdfExportType; 0 type; 8 9 10 \"mk\" magicKey;\n"
        "\"pre \" prefix; \" suf\" suffix; TRUE xpressTags; 4 importFilter; 3 articleImportFilter;\n"
        "TRUE resetStyles; TRUE isafile; \"a,b;c\" 11 12 \"fn\" dataFunction; 13 FALSE \"fmt\" dataFormat;\n"
        "14 picturePosition; 15 hAlign; 16 vAlign; \"b c\" field; TRUE \"s\" sqlFragment; TRUE \"r\" reqFragment;\n"
        "17 pictureBoxAction; TRUE addPicBoxToGroup; 18 importPosition;\n"
        "\"Other link\" extractionRecord; 3 type; \"A\" field;\n"
        "\"Style\" styleRecord; FALSE checkPrice; price; dollars format; FALSE TRUE underline; 1 useRadix;\n"
        "-5 6 TRUE specialCents; 7 TRUE kernCents; \"<x>\" xpressTagString; currency; TRUE enable;\n"
        "\"EUR\" string; FALSE insAfter; TRUE superior; 8 9 FALSE sizeSymbol; 10 TRUE kernSymbol;\n"
        "price; all format; price; cents format;\n";
    // The source ends its lines with a bare LF while the writer uses CR LF, so both line ends must
    // parse.
    RecordDefinition* rich = ParseOne(source);
    ASSERT_TRUE(rich);
    // The parse itself, checked on a few fields from the text above.
    ASSERT_EQ(CountFieldNames(rich), 3);
    // The counts come before any indexing into the records. Checking the first parse matters
    // because a statement the parser loses would be missing from both definitions, and the
    // comparison below would not notice.
    ASSERT_EQ(CountExtractionRecords(rich), 2);
    EXPECT_EQ(TextOf(rich->extractionRecords[0]->dataFunctionArgument), "a,b;c");
    EXPECT_EQ(TextOf(rich->name), "Rich \"one\"");
    // The statement reads "-5 6 TRUE specialCents", so the first number written is the element at
    // index 1.
    EXPECT_EQ(rich->styleRecords[0]->priceStyles[0].price.specialCents[1], -5);

    std::string text;
    RecordDefinition* back = RoundTrip(rich, &text);
    ASSERT_TRUE(back) << text;
    // The comparison names the first thing to look at by its returned text, and an empty text
    // means equal.
    EXPECT_EQ(DifferenceBetween(rich, back), "") << text;
    // Written a second time, the text is the same.
    EXPECT_EQ(Write(back), text);
}

// Numbers that name no access mode, encoding or delimiter are kept as read and written back as they are.
TEST_F(RecordDefinitionWriterTest, UnknownCodeNumbersAreWrittenBackAsRead)
{
    // None of the four numbers equals what a default definition writes (0, 0, 0 and 3), so falling
    // back to a default would show.
    RecordDefinition* d = ParseOne("\"Odd\" recordDefinition; \"Sig\" signature;\n"
                                   "9 dataAccessMode; 7 dataType; 12 fileType; -4 osType;\n");
    ASSERT_TRUE(d);
    EXPECT_EQ(DataAccessModeNumber(d->dataAccessMode), 9);
    EXPECT_EQ(DataTypeNumber(d->dataType), 7);
    EXPECT_EQ(FileTypeNumber(d->fileType), 12);
    EXPECT_EQ(RecordDelimiterNumber(d->osType), -4);
    const std::string text = Write(d);
    // The leading tab and the closing semicolon make the match cover the whole number: 17 would
    // not pass for 7.
    for (const char* line : {"\t9 dataAccessMode;", "\t7 dataType;", "\t12 fileType;", "\t-4 osType;"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

}  // namespace

}  // namespace RecordDefinitionWriterTestFile
