/*
 * Serializes one RecordDefinition into DDF statements, top-level settings first, then its search
 * criteria, extraction records and style records. Helper functions turn each field into text, and
 * a LineWriter adds indent, keyword and line end and sends the line to the file, the handle or
 * both. The LineWriter also holds the shared status: once that is non-zero, later line calls do
 * nothing, so the record writers run on without checking and the status is read once at the end.
 * Passwords go to the secret sink before the first line is written.
 */
#include "main/datasource/RecordDefinitionWriter.h"

#include <cstring>
#include <string>
#include <string_view>

#include "common/foundation/FileLayer.h"
#include "main/datasource/RecordDefinitionKeywords.h"

namespace {

// Keywords come from the table the parser reads them by.
using K = DDFKeyword;

// The first byte is the length, so {3,'a','b','c'} gives "abc". The pointer must not be null, and
// the view borrows the string's bytes, so it may not outlive the string.
std::string_view Text(const uint8_t* pstring)
{
    return {reinterpret_cast<const char*>(pstring + 1), pstring[0]};
}

// Paths are zero-terminated, unlike the length-prefixed texts. The search for the zero stops at
// the slot size, so a path that fills its slot without a terminator is still read within bounds.
std::string_view Path(const char* path, size_t slotSize = kRecordDefinitionPathSize)
{
    return {path, strnlen(path, slotSize)};
}

std::string Escaped(std::string_view value)
{
    std::string out;
    // Leaves room for eight escapes before the string has to grow; more than that still works.
    out.reserve(value.size() + 8);
    for (char c : value) {
        if (c == '"' || c == '\'' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::string Quoted(std::string_view value) { return "\"" + Escaped(value) + "\""; }

// Values that are not always quoted are quoted when the parser would otherwise split them (a space, a tab, a
// comma or a semicolon) or lose them (an empty value).
std::string QuotedIfNeeded(std::string_view value)
{
    if (value.empty() || value.find_first_of(" \t,;") != std::string_view::npos) return Quoted(value);
    // Escaping applies without quotes too, so C:\Data\a.csv goes out unquoted as C:\\Data\\a.csv.
    return Escaped(value);
}

// Each non-zero byte becomes TRUE, so a flag holding 2 keeps its meaning in the text but not its
// exact value.
const char* Flag(uint8_t flag) { return flag ? "TRUE" : "FALSE"; }

std::string Number(int32_t value) { return std::to_string(value); }

const char* ContextWord(SearchContext context)
{
    switch (context) {
    case SearchContext::kNone: return "none";
    case SearchContext::kAnd: return "and";
    case SearchContext::kOr: return "or";
    // A value outside the three cases gives an empty text, which Line writes as the keyword alone,
    // without a space before it.
    default: return "";
    }
}

const char* FormatWord(int16_t format)
{
    switch (format) {
    case 0: return "none";
    case 1: return "dollars";
    case 2: return "cents";
    case 3: return "all";
    default: return "";
    }
}

// Builds and sends out single lines under a sticky status: the first failure is kept, and each
// later call returns before it builds or writes anything. It borrows the descriptor and the handle
// and neither closes nor frees them.
class LineWriter {
public:
    LineWriter(int descriptor, Handle handle, int16_t status) : fDescriptor(descriptor), fHandle(handle), fStatus(status) {}

    int16_t Status() const { return fStatus; }

    // The text must already be quoted and escaped by the caller. A value-initialized keyword marks
    // a line that is not the end of a statement, such as one row of hex digits; when the keyword
    // has no text, neither the separating space nor the semicolon is added.
    void Line(int indent, std::string_view text, DDFKeyword keyword)
    {
        if (fStatus != 0) return;
        const std::string_view word = DDFKeywordText(keyword);
        std::string line(static_cast<size_t>(indent), '\t');
        line += text;
        if (!text.empty() && !word.empty()) line += ' ';
        line += word;
        if (!word.empty()) line += ';';
        line += "\r\n";
        // The limit counts everything, from the tabs to CR LF: 2048 bytes still pass, 2049 do not.
        // The check comes before Emit, so an overlong line is dropped whole and never written in
        // part.
        if (line.size() > static_cast<size_t>(kDDFLineBufferSize)) {
            fStatus = kRDStatusLineTooLong;
            return;
        }
        Emit(line);
    }
    void Empty() { Line(0, {}, {}); }

    // A line whose value is a path: refused before anything is written when the path alone, behind the
    // line's indent, would not fit the line buffer.
    void PathLine(int indent, std::string_view path, bool alwaysQuote, DDFKeyword keyword)
    {
        if (fStatus != 0) return;
        if (static_cast<size_t>(indent) + path.size() > static_cast<size_t>(kDDFLineBufferSize)) {
            fStatus = kRDStatusPathTooLong;
            return;
        }
        // The path can still fail in Line, with the line-length status instead of the path status.
        // A path of 2040 characters at indent 2 passes the check above with 2042, but two quotes,
        // a space, a semicolon and CR LF bring it to 2048 before the keyword is counted.
        Line(indent, alwaysQuote ? Quoted(path) : QuotedIfNeeded(path), keyword);
    }

private:
    // The file comes first, and its failure returns before the handle is touched. With both
    // targets set, the handle therefore never gets a line that the file did not take in full.
    void Emit(const std::string& line)
    {
        if (fDescriptor > 0) {
            int32_t count = static_cast<int32_t>(line.size());
            int16_t systemError = 0;
            // The count goes in as the bytes wanted and is compared afterwards, so a short write
            // is an error even when the call itself reports success.
            if (WriteFileBytes(fDescriptor, line.data(), &count, &systemError, 0) != 0 ||
                count != static_cast<int32_t>(line.size())) {
                fStatus = kRDStatusWriteError;
                return;
            }
        }
        if (fHandle) {
            if (MemAppendBytes(line.data(), fHandle, static_cast<int32_t>(line.size())) != 0) {
                fStatus = kRDStatusHandleNoMemory;
            }
        }
    }

    int fDescriptor;
    Handle fHandle;
    int16_t fStatus;
};

// Writes a memory block as upper-case hex between an opening quote on a line of its own and a
// closing quote that shares its line with the keyword. A block of 100 bytes makes 200 digits, in
// rows of 80, 80 and 40. A block of size 0 still gets both quote lines.
void WriteHexStore(LineWriter& out, Ptr store, DDFKeyword keyword)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out.Line(1, "\"", {});
    const int32_t size = MemGetPtrSize(store);
    std::string digits;
    for (int32_t i = 0; i < size; ++i) {
        // The cast to unsigned keeps the shift below from giving a negative index for bytes of
        // 0x80 and above.
        const auto byte = static_cast<uint8_t>(store[i]);
        digits.push_back(kDigits[byte >> 4]);
        digits.push_back(kDigits[byte & 0x0F]);
        // Digits are added in pairs, so this equality is only met while the row length is an even
        // number.
        if (static_cast<int32_t>(digits.size()) == kDDFHexDigitsPerLine) {
            out.Line(1, digits, {});
            digits.clear();
        }
    }
    if (!digits.empty()) out.Line(1, digits, {});
    out.Line(1, "\"", keyword);
}

// A name is written quoted, except a one-character name that quotes cannot carry (a zero byte, which the reader
// takes as a quote mark, a line end, which vanishes, or a colon, where the reader ends the name): that one is
// written as its unquoted character code.
std::string FieldNameText(std::string_view name)
{
    // For field 3 named with a single colon, the entry becomes 3:58. The missing quotes tell this
    // code apart from a name made of digits, which is written quoted.
    if (name.size() == 1 && (name[0] == '\0' || name[0] == '\r' || name[0] == '\n' || name[0] == ':'))
        return Number(static_cast<uint8_t>(name[0]));
    return Quoted(name);
}

// Gathers the entries, such as 12:"Price", into one statement that may span several lines; only
// the last line carries the keyword. Without field names the statement is left out altogether.
void WriteFieldNames(LineWriter& out, const RecordDefinition* d)
{
    const int32_t count = CountFieldNames(d);
    if (count == 0) return;
    std::string line;
    for (int32_t i = 0; i < count; ++i) {
        const FieldNameEntry& entry = d->fieldNames[i];
        std::string text = Number(entry.fieldNumber) + ":" + FieldNameText(Text(entry.name));
        // The separator belongs to the entry before it, so a broken line ends in a comma and its
        // space, and both count towards the line length.
        if (i + 1 < count) text += ", ";
        // With 70 characters gathered, a 12-character entry would make 82, so the 70 go out first.
        // The test for an empty line lets an entry longer than the limit stand on a line of its
        // own instead of sending out an empty line before it.
        if (!line.empty() && line.size() + text.size() > static_cast<size_t>(kDDFFieldNameLineLength)) {
            out.Line(1, line, {});
            line.clear();
        }
        line += text;
    }
    out.Line(1, line, K::kFieldName);
}

// The text is written even when its flag is off, as in FALSE "abc", so a switched-off text is kept
// in the file.
void WriteFlaggedText(LineWriter& out, int indent, const FlaggedText& value, DDFKeyword keyword)
{
    out.Line(indent, std::string(Flag(value.on)) + " " + Quoted(Text(value.text)), keyword);
}

void WriteSearchCriteria(LineWriter& out, const SearchCriteria* s)
{
    out.Line(1, Quoted(Text(s->name)), K::kSearchCriteria);
    // Unlike the flagged fragments below, a prefix or suffix that is switched off is not written
    // at all, so its text does not reach the file.
    if (s->prefixOn) out.Line(2, Quoted(Text(s->prefix)), K::kPrefix);
    if (s->suffixOn) out.Line(2, Quoted(Text(s->suffix)), K::kSuffix);
    out.Line(2, ContextWord(s->context), K::kContext);
    if (s->caseSense) out.Line(2, {}, K::kCaseSense);
    WriteFlaggedText(out, 2, s->sqlFragment, K::kSqlFragment);
    WriteFlaggedText(out, 2, s->reqFragment, K::kReqFragment);
    for (const FieldSearchEntry& entry : s->fieldSearches) {
        // The first entry with an empty search text ends the list; entries behind it are not
        // written, even if they are filled.
        if (entry.searchText[0] == 0) break;
        out.Line(2, Quoted(Text(entry.fieldName)), K::kFieldSearch);
        out.Line(3, Quoted(Text(entry.searchText)), K::kString);
        if (entry.enable) out.Line(3, {}, K::kEnable);
    }
    out.Empty();
}

void WriteExtractionRecord(LineWriter& out, const ExtractionRecord* l)
{
    out.Line(1, Quoted(Text(l->name)), K::kExtractionRecord);
    // Several values share this line, and only their position tells them apart, so their order is
    // part of the format. The same holds for the other multi-value lines.
    out.Line(2,
             Number(l->colorValues[0]) + " " + Number(l->colorValues[1]) + " " + Number(l->colorValues[2]) + " " +
                 Flag(l->useColorAttr),
             K::kUseColorAttr);
    if (l->locked) out.Line(2, {}, K::kLocked);
    if (l->mailMerge) out.Line(2, {}, K::kMailMerge);
    if (l->ignoreLink) out.Line(2, {}, K::kIgnoreLink);
    if (l->associateMe) out.Line(2, {}, K::kAssociateMe);
    if (l->shared) out.Line(2, {}, K::kShared);
    out.Line(2, Number(NoDataOptionNumber(l->nodata)), K::kNodata);
    out.Line(2, Number(DeleteLineOptionNumber(l->deleteline)), K::kDeleteline);
    out.Line(2, Quoted(Text(l->nodatastring)), K::kNodatastring);
    out.Line(2, Number(MissingAssetOptionNumber(l->missingasset)), K::kMissingasset);
    const std::string_view missing = Path(l->missingassetstring);
    // The path is left out when empty and otherwise always quoted, unlike the database paths,
    // which get quotes only when they need them.
    if (!missing.empty()) out.PathLine(2, missing, true, K::kMissingassetstring);
    out.Line(2, Flag(l->ignoreFilenameExtension), K::kIgnoreFilenameExtension);
    if (l->notes[0] != 0) out.Line(2, Quoted(Text(l->notes)), K::kNotes);
    out.Line(2, Number(l->pdfExportType), K::kPdfExportType);
    out.Line(2, Number(VariableLinkTypeNumber(l->type)), K::kType);
    out.Line(2,
             Number(l->magicKey[0]) + " " + Number(l->magicKey[1]) + " " + Number(l->magicKey[2]) + " " +
                 Quoted(Text(l->magicKeyText)),
             K::kMagicKey);
    if (l->prefixOn) out.Line(2, Quoted(Text(l->prefix)), K::kPrefix);
    if (l->suffixOn) out.Line(2, Quoted(Text(l->suffix)), K::kSuffix);
    // This flag and the filter number on the next line both come from importFilter, so they cannot
    // disagree in the written text.
    out.Line(2, l->importFilter == kImportFilterXpressTags ? "TRUE" : "FALSE", K::kXpressTags);
    out.Line(2, Number(MarkupKindNumber(l->importFilter)), K::kImportFilter);
    out.Line(2, Number(MarkupKindNumber(l->articleImportFilter)), K::kArticleImportFilter);
    out.Line(2, Flag(l->resetStyles), K::kResetStyles);
    out.Line(2, Flag(l->isafile), K::kIsafile);
    // The value at index 1 goes before the one at index 0. Special cents and symbol size in the
    // style record are written in the same reversed order.
    out.Line(2,
             QuotedIfNeeded(Text(l->dataFunctionArgument)) + " " + Number(l->dataFunctionValues[1]) + " " +
                 Number(l->dataFunctionValues[0]) + " " + Quoted(Text(l->dataFunctionName)),
             K::kDataFunction);
    out.Line(2, Number(l->dataFormatValue) + " " + Flag(l->dataFormatOn) + " " + Quoted(Text(l->dataFormat)),
             K::kDataFormat);
    out.Line(2, Number(l->picturePosition), K::kPicturePosition);
    out.Line(2, Number(ContentAlignmentNumber(l->hAlign)), K::kHAlign);
    out.Line(2, Number(ContentAlignmentNumber(l->vAlign)), K::kVAlign);
    out.Line(2, Quoted(Text(l->field)), K::kField);
    WriteFlaggedText(out, 2, l->sqlFragment, K::kSqlFragment);
    WriteFlaggedText(out, 2, l->reqFragment, K::kReqFragment);
    out.Line(2, Number(l->pictureBoxAction), K::kPictureBoxAction);
    out.Line(2, Flag(l->addPicBoxToGroup), K::kAddPicBoxToGroup);
    out.Line(2, Number(l->importPosition), K::kImportPosition);
    out.Empty();
}

void WriteStyleRecord(LineWriter& out, const StyleRecord* s)
{
    out.Line(1, Quoted(Text(s->name)), K::kStyleRecord);
    out.Line(2, Flag(s->checkPrice), K::kCheckPrice);
    // Each price style gives a price block, a currency block and an empty line. The blocks carry
    // no number, so only their order in the text shows which style they belong to.
    for (const PriceStyle& style : s->priceStyles) {
        const PriceFormat& p = style.price;
        out.Line(2, {}, K::kPrice);
        out.Line(3, FormatWord(p.format), K::kFormat);
        // The line has two flags, but only the second comes from the record; the first is a fixed
        // FALSE.
        out.Line(3, std::string("FALSE ") + Flag(p.underline), K::kUnderline);
        out.Line(3, Number(p.useRadix), K::kUseRadix);
        out.Line(3, Number(p.specialCents[1]) + " " + Number(p.specialCents[0]) + " " + Flag(p.specialCentsOn),
                 K::kSpecialCents);
        out.Line(3, Number(p.kernCents) + " " + Flag(p.kernCentsOn), K::kKernCents);
        out.Line(3, Quoted(Text(p.xpressTagString)), K::kXpressTagString);
        const CurrencyFormat& c = style.currency;
        out.Line(2, {}, K::kCurrency);
        out.Line(3, Flag(c.enable), K::kEnable);
        out.Line(3, Quoted(Text(c.symbol)), K::kString);
        out.Line(3, Flag(c.insAfter), K::kInsAfter);
        out.Line(3, Flag(c.superior), K::kSuperior);
        out.Line(3, Number(c.sizeSymbol[1]) + " " + Number(c.sizeSymbol[0]) + " " + Flag(c.sizeSymbolOn),
                 K::kSizeSymbol);
        out.Line(3, Number(c.kernSymbol) + " " + Flag(c.kernSymbolOn), K::kKernSymbol);
        out.Empty();
    }
}

// Stores each password under its data source name and user id. An empty password makes no call, so
// it does not clear an entry the sink may hold. Without a sink the passwords are kept nowhere,
// because the text leaves them out.
void HandOverPasswords(const RecordDefinition* d, IDataSourceSecretSink* secrets)
{
    if (!secrets) return;
    if (d->odbcPassword[0] != 0)
        secrets->StorePassword(DataSourceSecretKind::kODBC, Text(d->odbcDataSourceName), Text(d->odbcUserId),
                               Text(d->odbcPassword));
    if (d->httpPassword[0] != 0)
        secrets->StorePassword(DataSourceSecretKind::kHTTP, Text(d->httpDataSourceName), Text(d->httpUserId),
                               Text(d->httpPassword));
}

}  // namespace

// An incoming non-zero status is returned unchanged with nothing written or stored, and a null
// definition counts as success with no output.
int16_t WriteRecordDefinition(const RecordDefinition* d, int descriptor, Handle handle, IDataSourceSecretSink* secrets,
                              int16_t status)
{
    if (status != 0) return status;
    if (!d) return 0;
    // This happens before any line is written, so the passwords have been handed over even when
    // writing fails later.
    HandOverPasswords(d, secrets);
    LineWriter out(descriptor, handle, status);

    out.Line(0, Quoted(Text(d->name)), K::kRecordDefinition);
    out.Empty();
    // A definition without a signature gets the program's own, written as it stands without the
    // quoting check.
    out.Line(1, d->signature ? QuotedIfNeeded(Text(d->signature)) : std::string(kProgramSignature), K::kSignature);
    const std::string_view databasePath = Path(d->databasePath);
    if (!databasePath.empty()) out.PathLine(1, databasePath, false, K::kDatabasePath);
    const std::string_view databaseFullPath = Path(d->databaseFullPath);
    if (!databaseFullPath.empty()) out.PathLine(1, databaseFullPath, false, K::kDatabaseFullPath);
    if (d->odbcDataSourceName[0] != 0) out.Line(1, Quoted(Text(d->odbcDataSourceName)), K::kOdbcDataSourceName);
    if (d->odbcUserId[0] != 0) out.Line(1, Quoted(Text(d->odbcUserId)), K::kOdbcUserId);
    // Written also when empty: the reader would otherwise give it its default, "URL".
    out.Line(1, Quoted(Text(d->httpDataSourceName)), K::kHttpDataSourceName);
    if (d->httpUserId[0] != 0) out.Line(1, Quoted(Text(d->httpUserId)), K::kHttpUserId);
    out.Line(1, Number(d->lastUpdate), K::kLastUpdate);
    WriteFieldNames(out, d);
    if (d->keyField[0] != 0) out.Line(1, Quoted(Text(d->keyField)), K::kKeyField);
    out.Line(1, Flag(d->useKeyfieldCase), K::kUseKeyfieldCase);
    WriteFlaggedText(out, 1, d->sqlPrologue, K::kSqlPrologue);
    WriteFlaggedText(out, 1, d->sqlEpilogue, K::kSqlEpilogue);
    WriteFlaggedText(out, 1, d->sqlRowCount, K::kSqlRowCount);
    WriteFlaggedText(out, 1, d->reqPrologue, K::kReqPrologue);
    WriteFlaggedText(out, 1, d->reqEpilogue, K::kReqEpilogue);
    WriteFlaggedText(out, 1, d->reqRowCount, K::kReqRowCount);
    out.Line(1, Number(DataAccessModeNumber(d->dataAccessMode)), K::kDataAccessMode);
    out.Line(1, Number(DataTypeNumber(d->dataType)), K::kDataType);
    out.Line(1, Number(FileTypeNumber(d->fileType)), K::kFileType);
    // Written also when empty: the reader would otherwise give it its default, ",".
    out.Line(1, Quoted(Text(d->fDelimiter)), K::kFDelimiter);
    out.Line(1, std::string(Flag(d->textQualifierOn)) + " " + Quoted(Text(d->textQualifier)), K::kTextQualifier);
    out.Line(1, Flag(d->autoDetectTextQualifier), K::kAutoDetectTextQualifier);
    out.Line(1, std::string(Flag(d->vtTranslationOn)) + " " + Quoted(Text(d->vtTranslation)), K::kVtTranslation);
    out.Line(1,
             std::string(Flag(d->exportTransTableOn)) + " " + Quoted(Text(d->exportTransTable)) + " " +
                 Flag(d->importTransTableOn) + " " + Quoted(Text(d->importTransTable)),
             K::kTransTable);
    // The second set comes before the first on this line, and the second rules store likewise goes
    // out before the first one below, under the keyword without the 2.
    out.Line(1,
             std::string(Flag(d->secondBsrSetOn)) + " " + Quoted(Text(d->secondBsrSet)) + " " +
                 Flag(d->firstBsrSetOn) + " " + Quoted(Text(d->firstBsrSet)),
             K::kBsrSet);
    out.Line(1, std::string(Flag(d->ruleSetOn)) + " " + Quoted(Text(d->ruleSet)), K::kRuleSet);
    if (d->secondRulesStore) WriteHexStore(out, d->secondRulesStore, K::kRuleSetData);
    if (d->rulesStore) WriteHexStore(out, d->rulesStore, K::kRuleSetData2);
    out.Line(1, Number(RecordDelimiterNumber(d->osType)), K::kOsType);
    out.Line(1, {}, K::kPictureSearch);
    out.Line(2, Flag(d->pictureSearchOn), K::kEnable);
    const std::string_view searchPath = Path(d->searchPath);
    if (!searchPath.empty()) out.PathLine(2, searchPath, true, K::kSearchPath);
    out.Line(2, Flag(d->subDirs), K::kSubDirs);
    out.Empty();

    // Each list ends at its first null slot or at its maximum, so the entries must be packed from
    // the start: one behind a gap would not be written.
    for (int32_t i = 0; i < kMaxSearchCriteria && d->searchCriteria[i]; ++i)
        WriteSearchCriteria(out, d->searchCriteria[i]);
    for (int32_t i = 0; i < kMaxExtractionRecords && d->extractionRecords[i]; ++i)
        WriteExtractionRecord(out, d->extractionRecords[i]);
    for (int32_t i = 0; i < kMaxStyleRecords && d->styleRecords[i]; ++i) WriteStyleRecord(out, d->styleRecords[i]);
    out.Empty();
    return out.Status();
}

// Looks the name up in the current set and runs the same writer with only a handle as its target.
// A non-zero incoming status returns before the handle is set to null, so the caller's variable
// then keeps its old value.
int16_t WriteRecordDefinitionToHandle(const uint8_t* name, Handle* handle, IDataSourceSecretSink* secrets,
                                      int16_t status)
{
    if (status != 0) return status;
    if (!handle) return 0;
    *handle = nullptr;
    const RecordDefinitionSet* set = GetCurrentRecordDefinitionSet();
    RecordDefinitionNode* node = nullptr;
    // With no current set the search gets a null list. Its own status is not used; whether a node
    // came back decides.
    FindRecordDefinitionNode(set ? set->definitions : nullptr, name, &node, 0);
    if (!node) return 0;
    // Starts at size 0 and grows with each line that is appended.
    Handle text = MemNewHandle(0);
    if (!text) return kRDStatusHandleNoMemory;
    *handle = text;
    // The handle was given to the caller before this call, so after a failure the caller still
    // owns it, with the partial text, and has to free it. The descriptor -1 turns the file output
    // off.
    return WriteRecordDefinition(node->definition, -1, text, secrets, 0);
}
