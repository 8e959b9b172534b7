// The DDF parser: statements against the parsed model, the tokenizer's quoting and escaping, field names,
// rule-set data, every failure status, pieces of input and passwords. Expected values come from the statement
// tables of the DDF format worked by hand.
#include "main/datasource/RecordDefinitionParser.h"

#include <fcntl.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "host/testing/ScratchFolder.h"
#include "main/datasource/tests/DDFTestSupport.h"

namespace RecordDefinitionParserTestFile {

namespace {

using Getter = std::string (*)(const RecordDefinition&);

// Getters join several fields into one expected string, so numbers are rendered as plain decimals
// without padding or separator. A flag converts to 0 or 1 on the way in. Where neighbouring
// numbers could run together ambiguously, the getter puts a slash between them.
std::string N(int32_t value) { return std::to_string(value); }
std::string N(MarkupKind value) { return N(MarkupKindNumber(value)); }
// This helper and the two below read slot 0 without a null check, so a case that uses one must
// first open a link, a search or a style record. Slots are kept in name order, so with several
// records slot 0 is the first by name, not the first written.
const ExtractionRecord& Link0(const RecordDefinition& d) { return *d.extractionRecords[0]; }
const SearchCriteria& Criteria0(const RecordDefinition& d) { return *d.searchCriteria[0]; }
const StyleRecord& Style0(const RecordDefinition& d) { return *d.styleRecords[0]; }

// One row of a statement table. The getter is a plain function pointer, so its lambda can capture
// nothing and must draw all it reports from the definition passed in.
struct Case {
    const char* why;
    std::string statements;  // after the head of a definition "D"
    Getter get;
    std::string want;
};

// Adds a table runner to the shared DDF fixture. The fixture supplies the parse helpers and the
// list of open sets, fSets, that parsed sets are entered in and freed from.
class RecordDefinitionParserTest : public DDFTest {
protected:
    // Parses each row as a text of its own, so no row sees the defaults or targets left by
    // another. A failed ASSERT returns from this function and skips the remaining rows, while a
    // failed EXPECT lets the next row run.
    void RunCases(const std::vector<Case>& cases)
    {
        // The trace adds the row's description to a failure message, which otherwise would name
        // only this shared loop.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.why);
            // The start value is no status the parser is expected to give, so a parse that forgets
            // to store its status fails the check for 0 instead of passing by accident.
            int16_t status = -99;
            RecordDefinitionSet* set = Parse(Head() + c.statements, &status);
            ASSERT_EQ(status, 0);
            ASSERT_TRUE(set && set->definitions);
            EXPECT_EQ(c.get(*set->definitions->definition), c.want);
            // The set is freed only after the getter has run, because the getter reads straight
            // from the parsed definition. Passing fSets lets the set be taken off the list as
            // well.
            FreeRecordDefinitionSet(set, &fSets);
        }
    }
};

TEST_F(RecordDefinitionParserTest, DefinitionStatements)
{
    // Seven characters more than a 64-byte slot can hold, since its first byte is the length and
    // leaves room for 63.
    const std::string longName(70, 'r');
    // Some rows first set a different value so that the result cannot be a default: 3 osType comes
    // before 13 recordDelimiter, so the 0 read back must have been stored by the delimiter. Rows
    // with empty statements check the defaults themselves. The last row gives its expected text an
    // explicit length of 6, because a plain literal would end at its first zero byte.
    RunCases({
        {"a signature with a space, quoted", "\"My Sig\" signature;",
         [](const RecordDefinition& d) { return TextOf(d.signature); }, "My Sig"},
        {"keyField", "\"Code\" keyField;", [](const RecordDefinition& d) { return TextOf(d.keyField); }, "Code"},
        {"keyField after a variable link targets the link and is ignored", "\"L\" extractionRecord; \"Code\" keyField;",
         [](const RecordDefinition& d) { return TextOf(d.keyField); }, ""},
        {"useKeyfieldCase FALSE", "FALSE useKeyfieldCase;",
         [](const RecordDefinition& d) { return N(d.useKeyfieldCase); }, "0"},
        {"useKeyfieldCase without a value changes nothing", "useKeyfieldCase;",
         [](const RecordDefinition& d) { return N(d.useKeyfieldCase); }, "1"},
        {"useKeyfieldCase of another word is 0", "yes useKeyfieldCase;",
         [](const RecordDefinition& d) { return N(d.useKeyfieldCase); }, "0"},
        {"lastUpdate negative", "-5 lastUpdate;", [](const RecordDefinition& d) { return N(d.lastUpdate); }, "-5"},
        {"a number is read before its colon", "12:x lastUpdate;",
         [](const RecordDefinition& d) { return N(d.lastUpdate); }, "12"},
        {"int16 fields keep the low 16 bits: 70000 - 65536", "70000 dataAccessMode;",
         [](const RecordDefinition& d) { return N(DataAccessModeNumber(d.dataAccessMode)); }, "4464"},
        {"a value that is not a number changes nothing", "2 dataType; x dataType;",
         [](const RecordDefinition& d) { return N(DataTypeNumber(d.dataType)); }, "2"},
        {"databasePath with a space", "\"/a b/i.idx\" databasePath;",
         [](const RecordDefinition& d) { return std::string(d.databasePath); }, "/a b/i.idx"},
        {"databaseFullPath", "/data/x.txt databaseFullPath;",
         [](const RecordDefinition& d) { return std::string(d.databaseFullPath); }, "/data/x.txt"},
        {"ODBC source and user", "\"Src\" odbcDataSourceName; \"me\" odbcUserId;",
         [](const RecordDefinition& d) { return TextOf(d.odbcDataSourceName) + "/" + TextOf(d.odbcUserId); },
         "Src/me"},
        {"HTTP source defaults to URL", "", [](const RecordDefinition& d) { return TextOf(d.httpDataSourceName); },
         "URL"},
        {"fDelimiter", "\"|\" fDelimiter;", [](const RecordDefinition& d) { return TextOf(d.fDelimiter); }, "|"},
        {"fDelimiter defaults to a comma", "", [](const RecordDefinition& d) { return TextOf(d.fDelimiter); }, ","},
        {"fieldDelimiter 9 is a tab: fileType 0", "3 fileType; 9 fieldDelimiter;",
         [](const RecordDefinition& d) { return N(FileTypeNumber(d.fileType)); }, "0"},
        {"fieldDelimiter 44 is a comma: fileType 1", "44 fieldDelimiter;",
         [](const RecordDefinition& d) { return N(FileTypeNumber(d.fileType)); }, "1"},
        {"fieldDelimiter of another code changes nothing", "3 fileType; 59 fieldDelimiter;",
         [](const RecordDefinition& d) { return N(FileTypeNumber(d.fileType)); }, "3"},
        {"recordDelimiter 13 10 is CR LF", "3 osType; 13 10 recordDelimiter;",
         [](const RecordDefinition& d) { return N(RecordDelimiterNumber(d.osType)); }, "1"},
        {"recordDelimiter 10 is LF", "10 recordDelimiter;", [](const RecordDefinition& d) { return N(RecordDelimiterNumber(d.osType)); },
         "2"},
        {"recordDelimiter 13 is CR", "3 osType; 13 recordDelimiter;",
         [](const RecordDefinition& d) { return N(RecordDelimiterNumber(d.osType)); }, "0"},
        {"the parser's qualifier is a double quote, on", "",
         [](const RecordDefinition& d) { return N(d.textQualifierOn) + TextOf(d.textQualifier); }, "1\""},
        {"textQualifier without a flag is on", "\"\\'\" textQualifier;",
         [](const RecordDefinition& d) { return N(d.textQualifierOn) + TextOf(d.textQualifier); }, "1'"},
        {"textQualifier with FALSE is off", "FALSE \"x\" textQualifier;",
         [](const RecordDefinition& d) { return N(d.textQualifierOn) + TextOf(d.textQualifier); }, "0x"},
        {"autoDetectTextQualifier TRUE", "TRUE autoDetectTextQualifier;",
         [](const RecordDefinition& d) { return N(d.autoDetectTextQualifier); }, "1"},
        {"vtTranslation keeps the flag read", "TRUE \"v\" vtTranslation;",
         [](const RecordDefinition& d) { return N(d.vtTranslationOn) + TextOf(d.vtTranslation); }, "1v"},
        {"transTable: the pair nearest the keyword is the import table", "TRUE \"exp\" FALSE \"imp\" transTable;",
         [](const RecordDefinition& d) {
             // Values are taken backwards from the keyword. In TRUE "exp" FALSE "imp" the nearest
             // text is imp with the flag FALSE, which fill the import table, and then exp with
             // TRUE fill the export table, giving 0, imp, 1, exp.
             return N(d.importTransTableOn) + TextOf(d.importTransTable) + N(d.exportTransTableOn) +
                    TextOf(d.exportTransTable);
         },
         "0imp1exp"},
        {"transTable: a missing flag leaves it unchanged", "TRUE \"a\" TRUE \"b\" transTable; \"c\" transTable;",
         [](const RecordDefinition& d) { return N(d.importTransTableOn) + TextOf(d.importTransTable); }, "1c"},
        {"bsrSet names cut to 63", "FALSE \"two\" TRUE \"" + longName + "\" bsrSet;",
         [](const RecordDefinition& d) {
             // The pair nearest the keyword is the first set here too: TRUE with the 70-character
             // name gives 1 and a length of 63, then FALSE with two gives 0 and two. Joined, they
             // read 1630two.
             return N(d.firstBsrSetOn) + N(TextOf(d.firstBsrSet).size()) + N(d.secondBsrSetOn) + TextOf(d.secondBsrSet);
         },
         "1630two"},
        {"ruleSet", "TRUE \"Rules\" ruleSet;",
         [](const RecordDefinition& d) { return N(d.ruleSetOn) + TextOf(d.ruleSet); }, "1Rules"},
        {"sqlPrologue without a flag is on", "\"SELECT 1\" sqlPrologue;",
         [](const RecordDefinition& d) { return N(d.sqlPrologue.on) + TextOf(d.sqlPrologue.text); }, "1SELECT 1"},
        {"reqRowCount with another word is off", "no \"n\" reqRowCount;",
         [](const RecordDefinition& d) { return N(d.reqRowCount.on) + TextOf(d.reqRowCount.text); }, "0n"},
        {"picture search", "pictureSearch; enable; \"/p q\" searchPath; FALSE subDirs;",
         [](const RecordDefinition& d) { return N(d.pictureSearchOn) + std::string(d.searchPath) + N(d.subDirs); },
         "1/p q0"},
        {"picture search enable of another word is 0", "pictureSearch; maybe enable;",
         [](const RecordDefinition& d) { return N(d.pictureSearchOn); }, "0"},
        {"maxFields is read and ignored", "12 maxFields; \"K\" keyField;",
         [](const RecordDefinition& d) { return TextOf(d.keyField); }, "K"},
        // Tokenizer.
        {"keywords match in any case", "\"K\" KEYFIELD;", [](const RecordDefinition& d) { return TextOf(d.keyField); },
         "K"},
        {"a single quote closes a double quote", "\"ab' keyField;",
         [](const RecordDefinition& d) { return TextOf(d.keyField); }, "ab"},
        {"CR and LF inside quotes vanish", "\"ab\r\ncd\" keyField;",
         [](const RecordDefinition& d) { return TextOf(d.keyField); }, "abcd"},
        {"escaped quote and backslash are kept", "\"a\\\"b\\\\c\" keyField;",
         [](const RecordDefinition& d) { return TextOf(d.keyField); }, "a\"b\\c"},
        {"separators inside quotes are kept", "\"a,b;c\td\" keyField;",
         [](const RecordDefinition& d) { return TextOf(d.keyField); }, "a,b;c\td"},
        {"an escaped space still ends the token", "a\\ b keyField;",
         [](const RecordDefinition& d) { return TextOf(d.keyField); }, "b"},
        {"an unknown keyword does not stop the parse", "\"x\" bogus; \"K\" keyField;",
         [](const RecordDefinition& d) { return TextOf(d.keyField); }, "K"},
        {"a statement without its final semicolon is ignored", "\"K\" keyField",
         [](const RecordDefinition& d) { return TextOf(d.keyField); }, ""},
        {"a value longer than 63 is cut for a 64-byte slot", "\"" + longName + "\" keyField;",
         [](const RecordDefinition& d) { return N(TextOf(d.keyField).size()); }, "63"},
        {"two quote pairs in one token are kept with their zero bytes", "\"a\"\"b\" keyField;",
         [](const RecordDefinition& d) { return TextOf(d.keyField); }, std::string("\0a\0\0b\0", 6)},
    });
}

// Statements that act on a variable link. The link opened last is the target of what follows,
// which is how a word such as prefix, also used by search criteria, reaches the right record.
TEST_F(RecordDefinitionParserTest, VariableLinkStatements)
{
    // Put in front of a row's statements to open the link they act on. The trailing space keeps
    // the next token apart.
    const std::string L = "\"L\" extractionRecord; ";
    RunCases({
        {"a new link has articleImportFilter 4", L, [](const RecordDefinition& d) { return N(Link0(d).articleImportFilter); },
         "4"},
        {"field", L + "\"Price\" field;", [](const RecordDefinition& d) { return TextOf(Link0(d).field); }, "Price"},
        {"int16 fields",
         L + "1 type; 2 pdfExportType; 3 nodata; 4 deleteline; 5 missingasset; 6 importFilter; 7 "
             "articleImportFilter; 8 picturePosition; 9 hAlign; 10 vAlign; 11 pictureBoxAction; 12 importPosition;",
         [](const RecordDefinition& d) {
             // Every field gets its own number from 1 to 12, so two fields stored in each other's
             // place change the joined text. The tail 101112 is the numbers 10, 11 and 12.
             const ExtractionRecord& l = Link0(d);
             return N(VariableLinkTypeNumber(l.type)) + N(l.pdfExportType) + N(NoDataOptionNumber(l.nodata)) +
                    N(DeleteLineOptionNumber(l.deleteline)) + N(MissingAssetOptionNumber(l.missingasset)) + N(l.importFilter) +
                    N(l.articleImportFilter) + N(l.picturePosition) + N(ContentAlignmentNumber(l.hAlign)) +
                    N(ContentAlignmentNumber(l.vAlign)) +
                    N(l.pictureBoxAction) + N(l.importPosition);
         },
         "123456789101112"},
        {"flags alone, values ignored", L + "locked; x mailMerge; ignoreLink; associateMe; shared;",
         [](const RecordDefinition& d) {
             // These keywords set their flag by their presence alone. The x before mailMerge shows
             // that a value in front neither clears the flag nor stops it from being set.
             const ExtractionRecord& l = Link0(d);
             return N(l.locked) + N(l.mailMerge) + N(l.ignoreLink) + N(l.associateMe) + N(l.shared);
         },
         "11111"},
        {"a prefix in double quotes keeps its space", L + "\"a b\" prefix;",
         [](const RecordDefinition& d) { return N(Link0(d).prefixOn) + TextOf(Link0(d).prefix); }, "1a b"},
        {"suffix, notes, nodatastring", L + "\"s\" suffix; \"n\" notes; \"none\" nodatastring;",
         [](const RecordDefinition& d) {
             // The four parts are the suffix flag 1, the suffix s, the notes n and the no-data
             // text none. The suffix is switched on by being given, as the prefix is in the row
             // above.
             return N(Link0(d).suffixOn) + TextOf(Link0(d).suffix) + TextOf(Link0(d).notes) +
                    TextOf(Link0(d).nodatastring);
         },
         "1snnone"},
        {"missingassetstring", L + "\"/x/y.png\" missingassetstring;",
         [](const RecordDefinition& d) { return std::string(Link0(d).missingassetstring); }, "/x/y.png"},
        {"useColorAttr in field order", L + "1 2 3 TRUE useColorAttr;",
         [](const RecordDefinition& d) {
             // Unlike dataFunction and specialCents, the three numbers keep their written order: 1
             // 2 3 TRUE stores 1, 2 and 3 in slots 0 to 2 and then the flag 1. The row after this
             // one shows that the statement is all or nothing: one bad number leaves even the flag
             // unset.
             const ExtractionRecord& l = Link0(d);
             return N(l.colorValues[0]) + N(l.colorValues[1]) + N(l.colorValues[2]) + N(l.useColorAttr);
         },
         "1231"},
        {"useColorAttr with a number that does not parse stores nothing", L + "1 x 3 TRUE useColorAttr;",
         [](const RecordDefinition& d) { return N(Link0(d).colorValues[0]) + N(Link0(d).useColorAttr); }, "00"},
        {"magicKey", L + "1 2 3 \"k\" magicKey;",
         [](const RecordDefinition& d) {
             // The three numbers go into slots 0 to 2 as written, and the text nearest the keyword
             // is stored apart from them.
             const ExtractionRecord& l = Link0(d);
             return N(l.magicKey[0]) + N(l.magicKey[1]) + N(l.magicKey[2]) + TextOf(l.magicKeyText);
         },
         "123k"},
        {"dataFunction: the number nearest the name is the first", L + "\"arg\" 7 8 \"fn\" dataFunction;",
         [](const RecordDefinition& d) {
             // Reading backwards from the keyword gives fn, then 8, then 7, then arg. The first
             // number met goes into slot 0, so 7 8 in the text becomes 8 and 7 in the model.
             const ExtractionRecord& l = Link0(d);
             return TextOf(l.dataFunctionName) + N(l.dataFunctionValues[0]) + N(l.dataFunctionValues[1]) +
                    TextOf(l.dataFunctionArgument);
         },
         "fn87arg"},
        {"dataFunction without numbers and argument: 0, 0 and \"0\"", L + "\"fn\" dataFunction;",
         [](const RecordDefinition& d) {
             // The last 0 of the expected text is the argument, which is the one-character text
             // "0" and not an empty string. The first two are the numbers.
             const ExtractionRecord& l = Link0(d);
             return N(l.dataFunctionValues[0]) + N(l.dataFunctionValues[1]) + TextOf(l.dataFunctionArgument);
         },
         "000"},
        {"dataFormat", L + "3 FALSE \"fmt\" dataFormat;",
         [](const RecordDefinition& d) {
             // The number 3, the flag FALSE as 0 and the text fmt are joined to 30fmt. The next
             // row leaves out the first two and gets 0 for the number but on for the flag.
             return N(Link0(d).dataFormatValue) + N(Link0(d).dataFormatOn) + TextOf(Link0(d).dataFormat);
         },
         "30fmt"},
        {"dataFormat with the text alone is on, number 0", L + "\"fmt\" dataFormat;",
         [](const RecordDefinition& d) { return N(Link0(d).dataFormatValue) + N(Link0(d).dataFormatOn); }, "01"},
        {"xpressTags TRUE on a text link sets importFilter 4", L + "TRUE xpressTags;",
         [](const RecordDefinition& d) { return N(Link0(d).importFilter); }, "4"},
        {"xpressTags is not read for another type", L + "1 type; TRUE xpressTags;",
         [](const RecordDefinition& d) { return N(Link0(d).importFilter); }, "0"},
        {"resetStyles of another word changes nothing", L + "TRUE resetStyles; maybe resetStyles;",
         [](const RecordDefinition& d) { return N(Link0(d).resetStyles); }, "1"},
        {"resetStyles is not read for another type", L + "2 type; TRUE resetStyles;",
         [](const RecordDefinition& d) { return N(Link0(d).resetStyles); }, "0"},
        {"isafile, addPicBoxToGroup, ignoreFilenameExtension",
         L + "TRUE isafile; true addPicBoxToGroup; TRUE ignoreFilenameExtension; FALSE ignoreFilenameExtension;",
         [](const RecordDefinition& d) {
             // A lower-case true counts as TRUE. ignoreFilenameExtension is set and then cleared
             // by its second statement, so its 0 shows that a later FALSE takes effect.
             return N(Link0(d).isafile) + N(Link0(d).addPicBoxToGroup) + N(Link0(d).ignoreFilenameExtension);
         },
         "110"},
        {"sqlFragment", L + "FALSE \"f\" sqlFragment;",
         [](const RecordDefinition& d) { return N(Link0(d).sqlFragment.on) + TextOf(Link0(d).sqlFragment.text); },
         "0f"},
        {"links are kept in name order", "\"b\" extractionRecord; \"a\" extractionRecord; \"c\" extractionRecord;",
         [](const RecordDefinition& d) {
             // The links are written b, a, c, so neither the written order nor its reverse could
             // give abc. Code that holds a slot index across a new link must expect the entries to
             // move.
             return TextOf(d.extractionRecords[0]->name) + TextOf(d.extractionRecords[1]->name) +
                    TextOf(d.extractionRecords[2]->name);
         },
         "abc"},
    });
}

// Statements that act on search criteria and style records. Both hold three inner entries, field
// searches and price styles, and a statement goes to the inner entry opened last.
TEST_F(RecordDefinitionParserTest, SearchCriteriaAndStyleStatements)
{
    // S opens a search and T opens a style record in front of a row's statements, as L does for
    // links.
    const std::string S = "\"S\" searchCriteria; ";
    const std::string T = "\"T\" styleRecord; ";
    // The fourth-price row shows what running out of entries does: cents goes to the third style,
    // the fourth price opens nothing, and dollars then overwrites cents there, leaving 1. In the
    // first row, 131 is the flag 1 followed by the cut length 31.
    RunCases({
        {"prefix cut to 31", S + "\"" + std::string(40, 'p') + "\" prefix;",
         [](const RecordDefinition& d) { return N(Criteria0(d).prefixOn) + N(TextOf(Criteria0(d).prefix).size()); },
         "131"},
        {"context or", S + "or context;", [](const RecordDefinition& d) { return N(SearchContextNumber(Criteria0(d).context)); }, "2"},
        {"context without a value is none", S + "and context; context;",
         [](const RecordDefinition& d) { return N(SearchContextNumber(Criteria0(d).context)); }, "0"},
        {"context of another word changes nothing", S + "and context; xor context;",
         [](const RecordDefinition& d) { return N(SearchContextNumber(Criteria0(d).context)); }, "1"},
        {"caseSense", S + "caseSense;", [](const RecordDefinition& d) { return N(Criteria0(d).caseSense); }, "1"},
        {"a field search with its string and enable", S + "\"F\" fieldSearch; \"x y\" string; enable;",
         [](const RecordDefinition& d) {
             // string and enable belong to the field search opened just before them, here entry 0.
             // The joined text is the field F, the search text "x y" and the flag 1.
             const FieldSearchEntry& e = Criteria0(d).fieldSearches[0];
             return TextOf(e.fieldName) + TextOf(e.searchText) + N(e.enable);
         },
         "Fx y1"},
        {"a fourth field search is ignored",
         S + "\"a\" fieldSearch; \"b\" fieldSearch; \"c\" fieldSearch; \"d\" fieldSearch; \"z\" string;",
         [](const RecordDefinition& d) {
             // There are only three entries, so "d" is dropped. The target does not move to it or
             // become empty: the string "z" written afterwards lands in the third entry, next to
             // the name c.
             const SearchCriteria& s = Criteria0(d);
             return TextOf(s.fieldSearches[0].fieldName) + TextOf(s.fieldSearches[1].fieldName) +
                    TextOf(s.fieldSearches[2].fieldName) + TextOf(s.fieldSearches[2].searchText);
         },
         "abcz"},
        {"a new style record starts sizeSymbol on with 65,536 and 0", T,
         [](const RecordDefinition& d) {
             // The last of the three price styles is read although the text has no price
             // statement, so the default must be filled in when the record is made and not when a
             // price is opened.
             const CurrencyFormat& c = Style0(d).priceStyles[2].currency;
             return N(c.sizeSymbolOn) + "/" + N(c.sizeSymbol[0]) + "/" + N(c.sizeSymbol[1]);
         },
         "1/65536/0"},
        {"checkPrice without a value is on", T + "checkPrice;",
         [](const RecordDefinition& d) { return N(Style0(d).checkPrice); }, "1"},
        {"price format words, underline takes its last value, useRadix",
         T + "price; dollars format; FALSE TRUE underline; 2 useRadix; price; all format;",
         [](const RecordDefinition& d) {
             // The first style holds dollars as 1, underline as 1 because TRUE is the value
             // nearest the keyword, and useRadix 2. The second price statement moves the target,
             // so all, stored as 3, lands in style 1.
             const StyleRecord& s = Style0(d);
             return N(s.priceStyles[0].price.format) + N(s.priceStyles[0].price.underline) +
                    N(s.priceStyles[0].price.useRadix) + N(s.priceStyles[1].price.format);
         },
         "1123"},
        {"specialCents: the first number into the second value", T + "price; 5 6 TRUE specialCents;",
         [](const RecordDefinition& d) {
             // Of the values 5 6 TRUE the flag is nearest the keyword, then 6, then 5. Slot 0
             // takes 6 and slot 1 takes 5, the reverse of the written order.
             const PriceFormat& p = Style0(d).priceStyles[0].price;
             return N(p.specialCentsOn) + "/" + N(p.specialCents[0]) + "/" + N(p.specialCents[1]);
         },
         "1/6/5"},
        {"kernCents and xpressTagString", T + "price; 9 TRUE kernCents; \"<b>\" xpressTagString;",
         [](const RecordDefinition& d) {
             // The flag 1 comes before the number 9 in the joined text although the statement
             // writes 9 first.
             const PriceFormat& p = Style0(d).priceStyles[0].price;
             return N(p.kernCentsOn) + N(p.kernCents) + TextOf(p.xpressTagString);
         },
         "19<b>"},
        {"deleteRadix TRUE gives useRadix 0, another word 1", T + "price; TRUE deleteRadix; price; no deleteRadix;",
         [](const RecordDefinition& d) {
             // deleteRadix has no field of its own and is stored inverted in useRadix: TRUE gives
             // 0, and the other word no gives 1. Two price statements keep the results in separate
             // styles.
             return N(Style0(d).priceStyles[0].price.useRadix) + N(Style0(d).priceStyles[1].price.useRadix);
         },
         "01"},
        {"superior is ignored in a price format", T + "price; TRUE superior;",
         [](const RecordDefinition& d) { return N(Style0(d).priceStyles[0].currency.superior); }, "0"},
        {"currency attributes",
         T + "currency; enable; \"EUR\" string; insAfter; TRUE superior; 7 8 FALSE sizeSymbol; 3 TRUE kernSymbol;",
         [](const RecordDefinition& d) {
             // The first part is enable 1, the symbol EUR, insAfter 1 and superior 1. For
             // sizeSymbol, 7 8 FALSE gives off, then 8 and 7, because the number nearest the
             // keyword fills slot 0. The final 13 is kernSymbol's flag 1 and number 3.
             const CurrencyFormat& c = Style0(d).priceStyles[0].currency;
             return N(c.enable) + TextOf(c.symbol) + N(c.insAfter) + N(c.superior) + "/" + N(c.sizeSymbolOn) + "/" +
                    N(c.sizeSymbol[0]) + "/" + N(c.sizeSymbol[1]) + "/" + N(c.kernSymbolOn) + N(c.kernSymbol);
         },
         "1EUR11/0/8/7/13"},
        {"a fourth price is ignored and the target stays",
         T + "price; price; price; cents format; price; dollars format;",
         [](const RecordDefinition& d) { return N(Style0(d).priceStyles[2].price.format); }, "1"},
        {"criteria and styles are in name order", "\"b\" searchCriteria; \"a\" searchCriteria; \"Z\" styleRecord; \"Y\" styleRecord;",
         [](const RecordDefinition& d) {
             // Both kinds are written in reverse name order, so the result abYZ can only come from
             // sorting on insertion.
             return TextOf(d.searchCriteria[0]->name) + TextOf(d.searchCriteria[1]->name) +
                    TextOf(d.styleRecords[0]->name) + TextOf(d.styleRecords[1]->name);
         },
         "abYZ"},
    });
}

// Field names are collected as number:name tokens and stored in a table sorted by name. The table
// is checked as a whole, so the order, the numbers and the count of entries are tested together.
TEST_F(RecordDefinitionParserTest, FieldNames)
{
    // Writes the table out as number:name with a space after each entry, the last included, so an
    // empty table gives an empty string.
    auto names = [](const RecordDefinition& d) {
        std::string out;
        for (int32_t i = 0; i < CountFieldNames(&d); ++i)
            out += N(d.fieldNames[i].fieldNumber) + ":" + TextOf(d.fieldNames[i].name) + " ";
        return out;
    };
    // The local row type has no getter, unlike Case, because every row here is read with the same
    // lambda.
    struct FieldCase {
        const char* why;
        std::string statement;
        std::string want;
    };
    // 7:65 gives A because an unquoted number of at most 255 is a character code, and 65 is the
    // code of A. Sorting compares byte values, so B at 66 comes before a at 97. The row with equal
    // names needs a stable order: 2 stays before 1 as written.
    const FieldCase kCases[] = {
        {"two quoted names separated by a comma", "1:\"Name\", 2:\"Street\" fieldName;", "1:Name 2:Street "},
        {"a value without a colon gives none", "65 fieldName;", ""},
        {"an unquoted number from 0 to 255 is one character", "7:65 fieldName;", "7:A "},
        {"a quoted number is taken as written", "7:\"65\" fieldName;", "7:65 "},
        {"a number above 255 is taken as written", "7:300 fieldName;", "7:300 "},
        {"a name containing a colon is cut at it", "3:a:b fieldName;", "3:a "},
        {"a token that does not start with a number adds nothing", "x:a, :b fieldName;", ""},
        {"an empty name adds nothing", "4:\"\" fieldName;", ""},
        {"entries are sorted by bytes: B before a", "2:\"b\", 1:\"a\", 3:\"B\" fieldName;", "3:B 1:a 2:b "},
        {"equal names keep their written order", "2:\"a\", 1:\"a\" fieldName;", "2:a 1:a "},
        {"statements spread over lines add up", "1:\"x\",\r\n\t2:\"y\" fieldName; 3:\"w\" fieldName;",
         "3:w 1:x 2:y "},
        {"tokens of an unknown statement become entries", "9:\"p\" bogus; 1:\"q\" fieldName;", "9:p 1:q "},
    };
    for (const FieldCase& c : kCases) {
        SCOPED_TRACE(c.why);
        RecordDefinition* d = ParseOne(Head() + c.statement);
        ASSERT_TRUE(d);
        EXPECT_EQ(names(*d), c.want);
    }

    // A name of more than 63 characters is stored cut to 63; the table takes 1500 names at most.
    std::string many = Head() + "1:\"" + std::string(80, 'n') + "\"";
    // Entries f10000 to f11599 get the numbers 2 to 1601. Starting at 10000 gives every name five
    // digits, so byte order and numeric order agree.
    for (int i = 0; i < 1600; ++i) many += ", " + N(i + 2) + ":\"f" + N(10000 + i) + "\"";
    RecordDefinition* d = ParseOne(many + " fieldName;");
    ASSERT_TRUE(d);
    // The text has 1601 names, the long one first. The next two checks show that the limit applies
    // in reading order: the long name and f10000 to f11498 are kept and sorted. Sorting before
    // cutting would have dropped the long name, since n comes after f.
    EXPECT_EQ(CountFieldNames(d), kMaxFieldNames);
    EXPECT_EQ(TextOf(d->fieldNames[0].name), "f10000");
    EXPECT_EQ(TextOf(d->fieldNames[kMaxFieldNames - 1].name), std::string(63, 'n'));
}

// Checks which store each keyword fills. ruleSetData2 writes the rules store, while ruleSetData
// writes the second store and also the rules store if that is still empty, so the order of the two
// statements matters.
TEST_F(RecordDefinitionParserTest, RuleSetData)
{
    RecordDefinition* d = ParseOne(Head() + "\"0a1B\" ruleSetData2;");
    ASSERT_TRUE(d);
    // Digits are read in pairs and in either case, so 0a1B becomes the two bytes 0x0A and 0x1B.
    // The null second store shows that ruleSetData2 leaves it alone.
    EXPECT_EQ(BlockOf(d->rulesStore), std::string("\x0A\x1B", 2));
    EXPECT_EQ(d->secondRulesStore, nullptr);

    // Spaces, tabs and line ends between the digits must not count as digits or as errors, because
    // long data is written over several lines.
    d = ParseOne(Head() + "\"\r\n\t0A 1b\r\n\tFF\r\n\t\" ruleSetData;");
    ASSERT_TRUE(d);
    EXPECT_EQ(BlockOf(d->secondRulesStore), std::string("\x0A\x1B\xFF", 3)) << "spread over lines";
    EXPECT_EQ(BlockOf(d->rulesStore), BlockOf(d->secondRulesStore)) << "only ruleSetData fills both stores";
    EXPECT_NE(d->rulesStore, d->secondRulesStore) << "each store is its own block";

    // The first statement puts 01 in both stores, and the second then replaces it in the rules
    // store only. Storing one shared block would change both.
    d = ParseOne(Head() + "\"01\" ruleSetData; \"02\" ruleSetData2;");
    ASSERT_TRUE(d);
    EXPECT_EQ(BlockOf(d->secondRulesStore), "\x01");
    EXPECT_EQ(BlockOf(d->rulesStore), "\x02");

    // With the statements in the other order, ruleSetData finds 02 already in the rules store and
    // must not overwrite it.
    d = ParseOne(Head() + "\"02\" ruleSetData2; \"01\" ruleSetData;");
    ASSERT_TRUE(d);
    EXPECT_EQ(BlockOf(d->rulesStore), "\x02") << "a store in use that is not empty stays";

    d = ParseOne(Head());
    // The rules store exists from the start with size 0, so code that reads it can tell "empty"
    // from the null that an unused second store has.
    ASSERT_TRUE(d && d->rulesStore);
    EXPECT_EQ(MemGetPtrSize(d->rulesStore), 0) << "a new definition has an empty rules store";
}

// Each text stops the parser in a different way. Besides the status, the reported line and column
// are checked, both counted from 1.
TEST_F(RecordDefinitionParserTest, FailureStatusesAndPlaces)
{
    std::string late = "\"D\" recordDefinition;\n";
    late += std::string(8200 - late.size(), ' ') + "TALVERNJNT signature;";
    late += std::string(10000 - late.size(), ' ');
    struct FailCase {
        const char* why;
        std::string text;
        int16_t status;
        int32_t line;
        int32_t column;
    };
    // The place is where the parser stood when it gave up. For rule-set data that is the
    // semicolon, which completes the statement: "0x" with quotes is 4 characters, the space 1 and
    // ruleSetData2 12, so the semicolon is in column 18. The unaccepted signature statement is 21
    // characters long, so the place after it is column 22.
    const FailCase kCases[] = {
        {"an empty text has no signature", "", kRDStatusNoSignature, 1, 1},
        {"a text without a signature", "\"D\" recordDefinition;\n\"K\" keyField;\n", kRDStatusNoSignature, 3, 1},
        {"a signature before any definition is not accepted", "TALVERNJNT signature;", kRDStatusNoSignature, 1, 22},
        {"a signature that ends after byte 8,192 of 10,000", late, kRDStatusNoSignature, 2, 8171},
        {"rule-set data with a digit that is not hexadecimal", Head() + "\"0x\" ruleSetData2;", kRDStatusRuleSetDataBadDigit,
         2, 18},
        {"rule-set data with an odd number of digits", Head() + "\r\n\"0a1\" ruleSetData;", kRDStatusRuleSetDataOddDigits,
         3, 18},
    };
    for (const FailCase& c : kCases) {
        SCOPED_TRACE(c.why);
        int16_t status = -99;
        RecordDefinitionParsePlace place;
        EXPECT_EQ(Parse(c.text, &status, {}, &place), nullptr) << "the set is freed";
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(place.line, c.line);
        EXPECT_EQ(place.column, c.column);
    }
    // Failed parses must also take their set off the list, or the list would keep pointing at
    // freed memory.
    EXPECT_EQ(fSets, nullptr);

    // An empty new file is accepted when the caller says so.
    Handle empty = HandleWith("");
    RecordDefinitionSet* set = nullptr;
    // Set names are length-prefixed: the first byte, 3, counts the characters that follow.
    const uint8_t name[] = "\x03new";
    EXPECT_EQ(ParseRecordDefinitionSetFromSource({.setName = name, .handle = empty, .list = &fSets,
                                                  .acceptMissingSignature = true}, &set, 0), 0);
    // Success with nothing in it: the set itself is made, but its list of definitions is null, so
    // callers must check both.
    EXPECT_TRUE(set && !set->definitions);
    MemDisposeHandle(empty);

    // The status chain: a non-zero incoming status is answered unchanged and nothing is made.
    Handle text = HandleWith(Head());
    // The last argument is the incoming status. The set pointer still holds the result of the call
    // before, so the null check below also shows that the output is cleared. The unchanged handle
    // size shows that no text was taken from it.
    EXPECT_EQ(ParseRecordDefinitionSetFromSource({.setName = name, .handle = text, .list = &fSets}, &set, 7), 7);
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(MemGetHandleSize(text), static_cast<int32_t>(Head().size()));
    MemDisposeHandle(text);
}

// Runs the same parse again and again, failing allocation 1, then 2 and so on, so every point
// where memory can run out is reached once.
TEST_F(RecordDefinitionParserTest, EveryAllocationFailureGivesItsStatusAndFreesTheSet)
{
    // Each kind of block fails once in turn: the parse ends with that block's status or succeeds (the block was
    // not needed), and nothing is left behind.
    const std::string text = Head("A") + "\"0a1b\" ruleSetData; \"S\" searchCriteria; \"L\" extractionRecord; "
                                         "\"T\" styleRecord;\n" +
                             Head("B");
    // The statuses this text can produce. The text therefore needs a second definition, rule-set
    // data and one record of each kind. Adding a new kind of block to the parser means extending
    // both the text and this set.
    const std::set<int16_t> kMemoryStatuses = {
        kRDStatusSetNoMemory,         kRDStatusTokenNoMemory,          kRDStatusDefinitionNoMemory,
        kRDStatusSignatureNoMemory,   kRDStatusSearchCriteriaNoMemory, kRDStatusExtractionRecordNoMemory,
        kRDStatusStyleRecordNoMemory, kRDStatusRuleSetDataNoMemory,    kRDStatusRulesStoreNoMemory,
        kRDStatusTokenBufferNoMemory,
        kRDStatusReadError,  // the source handle cannot shrink after a piece was taken
    };
    std::set<int16_t> seen;
    // The loop normally ends at the break below. The bound of 500 only keeps it finite if the
    // armed failure were to fire every time.
    for (int n = 1; n < 500; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        // The source handle is made before the failure is armed, so that its own allocation is not
        // the one that fails. It is made anew each round because a parse takes the text out of it.
        Handle handle = HandleWith(text);
        ASSERT_TRUE(handle);
        Faults().Clear();
        Faults().FailAllocation(n, false);
        RecordDefinitionSet* set = nullptr;
        const uint8_t name[] = "\x01s";
        const int16_t status = ParseRecordDefinitionSetFromSource({.setName = name, .handle = handle, .list = &fSets},
                                                                  &set, 0);
        // The result is noted before the faults are cleared, and they are cleared before the
        // clean-up and the checks, which must run with no failure armed.
        const bool fired = Faults().HasFired();
        Faults().Clear();
        MemDisposeHandle(handle);
        // A parse may succeed although an allocation failed, but only with a full result: both
        // definitions must still be there.
        if (status == 0) {
            ASSERT_TRUE(set);
            EXPECT_EQ(CountRecordDefinitions(set->definitions), 2);
            FreeRecordDefinitionSet(set, &fSets);
        } else {
            EXPECT_TRUE(kMemoryStatuses.count(status)) << status;
            EXPECT_EQ(set, nullptr);
            seen.insert(status);
        }
        EXPECT_EQ(fSets, nullptr);
        EXPECT_EQ(LiveBlocks(), LiveBlocksAtStart()) << "nothing is left behind";
        // If the armed failure did not fire, the parse made fewer than n allocations, and larger
        // values of n would only repeat the same success.
        if (!fired) break;
    }
    // Equality works both ways: a status missing from the runs is an error as much as an
    // unexpected one, so no entry of the list can go stale unnoticed.
    EXPECT_EQ(seen, kMemoryStatuses);
}

TEST_F(RecordDefinitionParserTest, ReadsInPiecesFromHandlesAndFiles)
{
    // A value of 20,000 hexadecimal digits runs over three pieces of input and the token buffer's steps.
    std::string digits;
    std::string bytes;
    // Byte i is i * 7 modulo 256, written as its high and low digit. For i = 5 the product is 35:
    // 35 / 16 gives 2 and 35 % 16 gives 3, so the digits are 23 and the byte is 0x23. As 7 is odd,
    // all 256 values occur, and a lost or doubled piece shifts the pattern.
    for (int i = 0; i < 10000; ++i) {
        static const char kHex[] = "0123456789ABCDEF";
        digits += kHex[(i * 7 / 16) % 16];
        digits += kHex[(i * 7) % 16];
        bytes.push_back(static_cast<char>(((i * 7 / 16) % 16) * 16 + (i * 7) % 16));
    }
    // The keyField statement after the long value shows that the tokenizer is back in step once
    // the value is complete.
    const std::string text = Head() + "\"" + digits + "\" ruleSetData2; \"K\" keyField;";

    Handle handle = HandleWith(text);
    RecordDefinitionSet* set = nullptr;
    const uint8_t name[] = "\x01h";
    ASSERT_EQ(ParseRecordDefinitionSetFromSource({.setName = name, .handle = handle, .list = &fSets}, &set, 0), 0);
    EXPECT_EQ(MemGetHandleSize(handle), 0) << "parsing a handle empties it";
    MemDisposeHandle(handle);
    ASSERT_TRUE(set && set->definitions);
    EXPECT_EQ(BlockOf(set->definitions->definition->rulesStore), bytes);
    EXPECT_EQ(TextOf(set->definitions->definition->keyField), "K");

    // The same text is read through a file descriptor and must give the same bytes, so both kinds
    // of source are held to one result.
    const std::string path = (TempFolder() / "big.ddf").string();
    WriteWholeFile(path, text);
    const int descriptor = open(path.c_str(), O_RDONLY);
    ASSERT_GT(descriptor, 0);
    set = nullptr;
    ASSERT_EQ(ParseRecordDefinitionSetFromSource({.setName = name, .descriptor = descriptor, .list = &fSets}, &set,
                                                 0), 0);
    // fcntl with F_GETFD returns -1 for a descriptor that is not open. This must be checked before
    // another file is opened, because the system gives out the lowest free number again. The
    // parser owns the descriptor it is given, so a caller must not close it afterwards.
    EXPECT_EQ(fcntl(descriptor, F_GETFD), -1) << "the descriptor is closed";
    ASSERT_TRUE(set && set->definitions);
    EXPECT_EQ(BlockOf(set->definitions->definition->rulesStore), bytes);

    // A descriptor that cannot be read gives 39.
    const int writeOnly = open(path.c_str(), O_WRONLY);
    ASSERT_GT(writeOnly, 0);
    int16_t status = 0;
    set = nullptr;
    status = ParseRecordDefinitionSetFromSource({.setName = name, .descriptor = writeOnly, .list = &fSets}, &set, 0);
    EXPECT_EQ(status, kRDStatusReadError);
    EXPECT_EQ(set, nullptr);
}

TEST_F(RecordDefinitionParserTest, ALongValueCostsAFewBlocksNotOneForEveryPiece)
{
    // A value of 4 MB read from a handle: the token buffer doubles and the handle gives up its text once, so
    // the parse makes a few dozen blocks. Growing by fixed steps and shrinking the handle after every piece made
    // over a thousand, each a copy of what came before: time that grew with the square of the value's length.
    const std::string text = Head() + "\"" + std::string(size_t{4} << 20, 'x') + "\" fDelimiter; \"K\" keyField;";
    Handle handle = HandleWith(text);
    ASSERT_TRUE(handle);
    // The count is taken after the source handle is made, so that only the parse's own allocations
    // are compared with the limit.
    const int64_t before = Faults().GetAllocationCount();
    RecordDefinitionSet* set = nullptr;
    const uint8_t name[] = "\x01l";
    ASSERT_EQ(ParseRecordDefinitionSetFromSource({.setName = name, .handle = handle, .list = &fSets}, &set, 0), 0);
    // The value has 4,194,304 characters. In steps of 8,192 that would be 512 allocations, while
    // doubling from 8,192 reaches the length in 9, so 64 leaves room for the set and its records
    // and still catches growth by fixed steps.
    EXPECT_LT(Faults().GetAllocationCount() - before, 64);
    EXPECT_EQ(MemGetHandleSize(handle), 0);
    MemDisposeHandle(handle);
    ASSERT_TRUE(set && set->definitions);
    EXPECT_EQ(TextOf(set->definitions->definition->keyField), "K");
}

TEST_F(RecordDefinitionParserTest, WhatTheParsePassedOverIsReportedForTools)
{
    // A text cut inside a quote or a statement parses without a status (what follows the cut is ignored), and a
    // definition without a record delimiter takes CR: a tool tells the person. Places counted by hand in the texts.
    struct EndCase {
        // The line and column numbers count only when the flag before them is true. Rows with a
        // false flag give 0 for them, and the loop does not compare those.
        const char* why;
        std::string text;
        bool insideQuote;
        int32_t quoteLine, quoteColumn;
        bool insideStatement;
        int32_t statementLine, statementColumn;
        std::vector<std::string> withoutRecordDelimiter;
    };
    const EndCase kCases[] = {
        {"a whole text", Head() + "13 10 recordDelimiter;", false, 0, 0, false, 0, 0, {}},
        {"cut inside a quote", Head() + "2 osType;\n\"Name keyField;", true, 3, 1, true, 3, 1, {}},
        {"cut inside a statement", Head() + "2 osType; \"K\" keyField;\n  \"x\" ", false, 0, 0, true, 3, 3, {}},
        {"a statement without its keyword", Head() + "1 osType;\n1", false, 0, 0, true, 3, 1, {}},
        {"definitions without a record delimiter",
         Head("A") + Head("B") + "13 10 recordDelimiter;\n" + Head("C") + "2 osType;\n" + Head("E") +
             "9 recordDelimiter;",
         false, 0, 0, false, 0, 0, {"A", "E"}},
    };
    for (const EndCase& c : kCases) {
        SCOPED_TRACE(c.why);
        // The parser fills this object through the pointer in the options, so it must outlive the
        // call. A new one for each row keeps results from carrying over.
        RecordDefinitionParseEnd end;
        RecordDefinitionParseOptions options;
        options.end = &end;
        int16_t status = -1;
        ASSERT_TRUE(Parse(c.text, &status, options));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(end.insideQuote, c.insideQuote);
        if (c.insideQuote) {
            EXPECT_EQ(end.quoteOpened.line, c.quoteLine);
            EXPECT_EQ(end.quoteOpened.column, c.quoteColumn);
        }
        EXPECT_EQ(end.insideStatement, c.insideStatement);
        if (c.insideStatement) {
            EXPECT_EQ(end.statementStarted.line, c.statementLine);
            EXPECT_EQ(end.statementStarted.column, c.statementColumn);
        }
        // The names come in the order of the definitions in the text, and the comparison includes
        // that order.
        EXPECT_EQ(end.withoutRecordDelimiter, c.withoutRecordDelimiter);
    }
}

// With the option set, the two path statements are passed over without a status, and the
// statements after them still take effect.
TEST_F(RecordDefinitionParserTest, DataFilePathsAreSkippedWhenAsked)
{
    RecordDefinitionParseOptions options;
    options.skipDataFilePaths = true;
    RecordDefinition* d = ParseOne(Head() + "/a/i.idx databasePath; /a/d.txt databaseFullPath; \"K\" keyField;", options);
    ASSERT_TRUE(d);
    // The two paths are zero-terminated character arrays, unlike the length-prefixed name fields,
    // so they are compared as C strings.
    EXPECT_STREQ(d->databasePath, "");
    EXPECT_STREQ(d->databaseFullPath, "");
    EXPECT_EQ(TextOf(d->keyField), "K");
}

TEST_F(RecordDefinitionParserTest, DefinitionNamesAreKeptAsWrittenAndWrittenBackTheSame)
{
    // A name becomes part of a file name only when its index file is named, and is made safe there
    // (DataFileIndexTest); the model and the DDF text keep the user's name.
    struct NameCase {
        const char* why;
        std::string written;
        std::string want;
    };
    // In the control-character row the literal is split after \x7F, because a hexadecimal escape
    // takes in every digit that follows and the letter b is one. The written backslash row has two
    // backslashes in the DDF text, which the tokenizer reads as one.
    const NameCase kCases[] = {
        {"a separator", "\"Sales/North\"", "Sales/North"},
        {"separators and a parent step", "\"../etc/x\"", "../etc/x"},
        {"a backslash (escaped in the text)", "\"a\\\\b\"", "a\\b"},
        {"control characters", "\"a\x01\x7F" "b\"", "a\x01\x7F" "b"},
        {"single dots", "\"v1.2.ddf\"", "v1.2.ddf"},
        {"a name of dots only", "\"...\"", "..."},
    };
    for (const NameCase& c : kCases) {
        SCOPED_TRACE(c.why);
        RecordDefinition* d = ParseOne(c.written + " recordDefinition; TALVERNJNT signature;");
        // The name is written as the first token of the text, so this goes through the tokenizer's
        // quoting as well as the storing of the name.
        ASSERT_TRUE(d);
        EXPECT_EQ(TextOf(d->name), c.want);
        // The writer's form reads back to the same name.
        Handle text = MemNewHandle(0);
        // Writing and parsing again catches a writer that does not escape what the tokenizer
        // treats specially, such as the backslash: written singly, it would not read back as a\b.
        ASSERT_EQ(WriteRecordDefinition(d, -1, text, nullptr, 0), 0);
        RecordDefinition* again = ParseOne(HandleText(text));
        MemDisposeHandle(text);
        ASSERT_TRUE(again);
        EXPECT_EQ(TextOf(again->name), c.want);
    }
}

// Passwords must never reach the model, because whatever is in a definition could be written out
// again with it. The parser hands them to the sink given in the options.
TEST_F(RecordDefinitionParserTest, PasswordsGoToTheSecretSinkNotIntoTheDefinition)
{
    MemorySecretSink sink;
    RecordDefinitionParseOptions options;
    options.secrets = &sink;
    // The password comes before the source and the user: the entry is named when the definition is complete.
    const std::string text = Head("A") + "\"s3cret\" odbcPassword; \"Orders\" odbcDataSourceName; \"ann\" odbcUserId;\n" +
                             Head("B") + "\"https://h\" httpDataSourceName; \"bob\" httpUserId; \"pw2\" httpPassword;";
    RecordDefinitionSet* set = Parse(text, nullptr, options);
    ASSERT_TRUE(set);
    // Both pointers start as null, so a lookup that stores nothing is caught by the ASSERT below
    // before either is used.
    RecordDefinition* a = nullptr;
    RecordDefinition* b = nullptr;
    GetRecordDefinitionAtInList(set->definitions, 0, &a, 0);
    GetRecordDefinitionAtInList(set->definitions, 1, &b, 0);
    ASSERT_TRUE(a && b);
    // The fields exist in the definition but must stay empty even though the text gave a value.
    EXPECT_EQ(TextOf(a->odbcPassword), "");
    EXPECT_EQ(TextOf(b->httpPassword), "");
    // Each entry is keyed by kind, data source and user. A's source and user come after the
    // password in the text, so a sink called at once would have stored it under the wrong key.
    // Comparing the whole map also rules out extra entries.
    const std::map<std::tuple<DataSourceSecretKind, std::string, std::string>, std::string> want = {
        {{DataSourceSecretKind::kODBC, "Orders", "ann"}, "s3cret"},
        {{DataSourceSecretKind::kHTTP, "https://h", "bob"}, "pw2"},
    };
    EXPECT_EQ(sink.entries, want);

    // Without a sink the password is dropped, never kept.
    RecordDefinition* d = ParseOne(Head() + "\"x\" odbcPassword;");
    ASSERT_TRUE(d);
    EXPECT_EQ(TextOf(d->odbcPassword), "");
}

}  // namespace

}  // namespace RecordDefinitionParserTestFile
