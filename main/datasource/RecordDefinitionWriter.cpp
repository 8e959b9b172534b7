#include "main/datasource/RecordDefinitionWriter.h"

#include <cstring>
#include <string>
#include <string_view>

#include "common/foundation/FileLayer.h"

namespace {

std::string_view Text(const uint8_t* pstring)
{
    return {reinterpret_cast<const char*>(pstring + 1), pstring[0]};
}

std::string_view Path(const char* path, size_t slotSize = kRecordDefinitionPathSize)
{
    return {path, strnlen(path, slotSize)};
}

std::string Escaped(std::string_view value)
{
    std::string out;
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
    return Escaped(value);
}

const char* Flag(uint8_t flag) { return flag ? "TRUE" : "FALSE"; }

std::string Number(int32_t value) { return std::to_string(value); }

const char* ContextWord(int16_t context)
{
    switch (context) {
    case kSearchContextNone: return "none";
    case kSearchContextAnd: return "and";
    case kSearchContextOr: return "or";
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

class LineWriter {
public:
    LineWriter(int descriptor, Handle handle, int16_t status) : fDescriptor(descriptor), fHandle(handle), fStatus(status) {}

    int16_t Status() const { return fStatus; }

    void Line(int indent, std::string_view text, std::string_view keyword)
    {
        if (fStatus != 0) return;
        std::string line(static_cast<size_t>(indent), '\t');
        line += text;
        if (!text.empty() && !keyword.empty()) line += ' ';
        line += keyword;
        if (!keyword.empty()) line += ';';
        line += "\r\n";
        if (line.size() > static_cast<size_t>(kDDFLineBufferSize)) {
            fStatus = kRDStatusLineTooLong;
            return;
        }
        Emit(line);
    }
    void Empty() { Line(0, {}, {}); }

    // A line whose value is a path: refused before anything is written when the path alone, behind the
    // line's indent, would not fit the line buffer.
    void PathLine(int indent, std::string_view path, bool alwaysQuote, std::string_view keyword)
    {
        if (fStatus != 0) return;
        if (static_cast<size_t>(indent) + path.size() > static_cast<size_t>(kDDFLineBufferSize)) {
            fStatus = kRDStatusPathTooLong;
            return;
        }
        Line(indent, alwaysQuote ? Quoted(path) : QuotedIfNeeded(path), keyword);
    }

private:
    void Emit(const std::string& line)
    {
        if (fDescriptor > 0) {
            int32_t count = static_cast<int32_t>(line.size());
            int16_t systemError = 0;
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

void WriteHexStore(LineWriter& out, Ptr store, std::string_view keyword)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out.Line(1, "\"", {});
    const int32_t size = MemGetPtrSize(store);
    std::string digits;
    for (int32_t i = 0; i < size; ++i) {
        const auto byte = static_cast<uint8_t>(store[i]);
        digits.push_back(kDigits[byte >> 4]);
        digits.push_back(kDigits[byte & 0x0F]);
        if (static_cast<int32_t>(digits.size()) == kDDFHexDigitsPerLine) {
            out.Line(1, digits, {});
            digits.clear();
        }
    }
    if (!digits.empty()) out.Line(1, digits, {});
    out.Line(1, "\"", keyword);
}

void WriteFieldNames(LineWriter& out, const RecordDefinition* d)
{
    const int32_t count = CountFieldNames(d);
    if (count == 0) return;
    std::string line;
    for (int32_t i = 0; i < count; ++i) {
        const FieldNameEntry& entry = d->fieldNames[i];
        std::string text = Number(entry.fieldNumber) + ":" + Quoted(Text(entry.name));
        if (i + 1 < count) text += ", ";
        if (!line.empty() && line.size() + text.size() > static_cast<size_t>(kDDFFieldNameLineLength)) {
            out.Line(1, line, {});
            line.clear();
        }
        line += text;
    }
    out.Line(1, line, "fieldName");
}

void WriteFlaggedText(LineWriter& out, int indent, const FlaggedText& value, std::string_view keyword)
{
    out.Line(indent, std::string(Flag(value.on)) + " " + Quoted(Text(value.text)), keyword);
}

void WriteSearchCriteria(LineWriter& out, const SearchCriteria* s)
{
    out.Line(1, Quoted(Text(s->name)), "searchCriteria");
    if (s->prefixOn) out.Line(2, Quoted(Text(s->prefix)), "prefix");
    if (s->suffixOn) out.Line(2, Quoted(Text(s->suffix)), "suffix");
    out.Line(2, ContextWord(s->context), "context");
    if (s->caseSense) out.Line(2, {}, "caseSense");
    WriteFlaggedText(out, 2, s->sqlFragment, "sqlFragment");
    WriteFlaggedText(out, 2, s->reqFragment, "reqFragment");
    for (const FieldSearchEntry& entry : s->fieldSearches) {
        if (entry.searchText[0] == 0) break;
        out.Line(2, Quoted(Text(entry.fieldName)), "fieldSearch");
        out.Line(3, Quoted(Text(entry.searchText)), "string");
        if (entry.enable) out.Line(3, {}, "enable");
    }
    out.Empty();
}

void WriteExtractionRecord(LineWriter& out, const ExtractionRecord* l)
{
    out.Line(1, Quoted(Text(l->name)), "extractionRecord");
    out.Line(2,
             Number(l->colorValues[0]) + " " + Number(l->colorValues[1]) + " " + Number(l->colorValues[2]) + " " +
                 Flag(l->useColorAttr),
             "useColorAttr");
    if (l->locked) out.Line(2, {}, "locked");
    if (l->mailMerge) out.Line(2, {}, "mailMerge");
    if (l->ignoreLink) out.Line(2, {}, "ignoreLink");
    if (l->associateMe) out.Line(2, {}, "associateMe");
    if (l->shared) out.Line(2, {}, "shared");
    out.Line(2, Number(l->nodata), "nodata");
    out.Line(2, Number(l->deleteline), "deleteline");
    out.Line(2, Quoted(Text(l->nodatastring)), "nodatastring");
    out.Line(2, Number(l->missingasset), "missingasset");
    const std::string_view missing = Path(l->missingassetstring);
    if (!missing.empty()) out.PathLine(2, missing, true, "missingassetstring");
    out.Line(2, Flag(l->ignoreFilenameExtension), "ignoreFilenameExtension");
    if (l->notes[0] != 0) out.Line(2, Quoted(Text(l->notes)), "notes");
    out.Line(2, Number(l->pdfExportType), "pdfExportType");
    out.Line(2, Number(l->type), "type");
    out.Line(2,
             Number(l->magicKey[0]) + " " + Number(l->magicKey[1]) + " " + Number(l->magicKey[2]) + " " +
                 Quoted(Text(l->magicKeyText)),
             "magicKey");
    if (l->prefixOn) out.Line(2, Quoted(Text(l->prefix)), "prefix");
    if (l->suffixOn) out.Line(2, Quoted(Text(l->suffix)), "suffix");
    out.Line(2, l->importFilter == kImportFilterXpressTags ? "TRUE" : "FALSE", "xpressTags");
    out.Line(2, Number(l->importFilter), "importFilter");
    out.Line(2, Number(l->articleImportFilter), "articleImportFilter");
    out.Line(2, Flag(l->resetStyles), "resetStyles");
    out.Line(2, Flag(l->isafile), "isafile");
    out.Line(2,
             QuotedIfNeeded(Text(l->dataFunctionArgument)) + " " + Number(l->dataFunctionValues[1]) + " " +
                 Number(l->dataFunctionValues[0]) + " " + Quoted(Text(l->dataFunctionName)),
             "dataFunction");
    out.Line(2, Number(l->dataFormatValue) + " " + Flag(l->dataFormatOn) + " " + Quoted(Text(l->dataFormat)),
             "dataFormat");
    out.Line(2, Number(l->picturePosition), "picturePosition");
    out.Line(2, Number(l->hAlign), "hAlign");
    out.Line(2, Number(l->vAlign), "vAlign");
    out.Line(2, Quoted(Text(l->field)), "field");
    WriteFlaggedText(out, 2, l->sqlFragment, "sqlFragment");
    WriteFlaggedText(out, 2, l->reqFragment, "reqFragment");
    out.Line(2, Number(l->pictureBoxAction), "pictureBoxAction");
    out.Line(2, Flag(l->addPicBoxToGroup), "addPicBoxToGroup");
    out.Line(2, Number(l->importPosition), "importPosition");
    out.Empty();
}

void WriteStyleRecord(LineWriter& out, const StyleRecord* s)
{
    out.Line(1, Quoted(Text(s->name)), "styleRecord");
    out.Line(2, Flag(s->checkPrice), "checkPrice");
    for (const PriceStyle& style : s->priceStyles) {
        const PriceFormat& p = style.price;
        out.Line(2, {}, "price");
        out.Line(3, FormatWord(p.format), "format");
        out.Line(3, std::string("FALSE ") + Flag(p.underline), "underline");
        out.Line(3, Number(p.useRadix), "useRadix");
        out.Line(3, Number(p.specialCents[1]) + " " + Number(p.specialCents[0]) + " " + Flag(p.specialCentsOn),
                 "specialCents");
        out.Line(3, Number(p.kernCents) + " " + Flag(p.kernCentsOn), "kernCents");
        out.Line(3, Quoted(Text(p.xpressTagString)), "xpressTagString");
        const CurrencyFormat& c = style.currency;
        out.Line(2, {}, "currency");
        out.Line(3, Flag(c.enable), "enable");
        out.Line(3, Quoted(Text(c.symbol)), "string");
        out.Line(3, Flag(c.insAfter), "insAfter");
        out.Line(3, Flag(c.superior), "superior");
        out.Line(3, Number(c.sizeSymbol[1]) + " " + Number(c.sizeSymbol[0]) + " " + Flag(c.sizeSymbolOn),
                 "sizeSymbol");
        out.Line(3, Number(c.kernSymbol) + " " + Flag(c.kernSymbolOn), "kernSymbol");
        out.Empty();
    }
}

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

int16_t WriteRecordDefinition(const RecordDefinition* d, int descriptor, Handle handle, IDataSourceSecretSink* secrets,
                              int16_t status)
{
    if (status != 0) return status;
    if (!d) return 0;
    HandOverPasswords(d, secrets);
    LineWriter out(descriptor, handle, status);

    out.Line(0, Quoted(Text(d->name)), "recordDefinition");
    out.Empty();
    out.Line(1, d->signature ? QuotedIfNeeded(Text(d->signature)) : std::string(kProgramSignature), "signature");
    const std::string_view databasePath = Path(d->databasePath);
    if (!databasePath.empty()) out.PathLine(1, databasePath, false, "databasePath");
    const std::string_view databaseFullPath = Path(d->databaseFullPath);
    if (!databaseFullPath.empty()) out.PathLine(1, databaseFullPath, false, "databaseFullPath");
    if (d->odbcDataSourceName[0] != 0) out.Line(1, Quoted(Text(d->odbcDataSourceName)), "odbcDataSourceName");
    if (d->odbcUserId[0] != 0) out.Line(1, Quoted(Text(d->odbcUserId)), "odbcUserId");
    // Written also when empty: the reader would otherwise give it its default, "URL".
    out.Line(1, Quoted(Text(d->httpDataSourceName)), "httpDataSourceName");
    if (d->httpUserId[0] != 0) out.Line(1, Quoted(Text(d->httpUserId)), "httpUserId");
    out.Line(1, Number(d->lastUpdate), "lastUpdate");
    WriteFieldNames(out, d);
    if (d->keyField[0] != 0) out.Line(1, Quoted(Text(d->keyField)), "keyField");
    out.Line(1, Flag(d->useKeyfieldCase), "useKeyfieldCase");
    WriteFlaggedText(out, 1, d->sqlPrologue, "sqlPrologue");
    WriteFlaggedText(out, 1, d->sqlEpilogue, "sqlEpilogue");
    WriteFlaggedText(out, 1, d->sqlRowCount, "sqlRowCount");
    WriteFlaggedText(out, 1, d->reqPrologue, "reqPrologue");
    WriteFlaggedText(out, 1, d->reqEpilogue, "reqEpilogue");
    WriteFlaggedText(out, 1, d->reqRowCount, "reqRowCount");
    out.Line(1, Number(d->dataAccessMode), "dataAccessMode");
    out.Line(1, Number(d->dataType), "dataType");
    out.Line(1, Number(d->fileType), "fileType");
    // Written also when empty: the reader would otherwise give it its default, ",".
    out.Line(1, Quoted(Text(d->fDelimiter)), "fDelimiter");
    out.Line(1, std::string(Flag(d->textQualifierOn)) + " " + Quoted(Text(d->textQualifier)), "textQualifier");
    out.Line(1, Flag(d->autoDetectTextQualifier), "autoDetectTextQualifier");
    out.Line(1, std::string(Flag(d->vtTranslationOn)) + " " + Quoted(Text(d->vtTranslation)), "vtTranslation");
    out.Line(1,
             std::string(Flag(d->exportTransTableOn)) + " " + Quoted(Text(d->exportTransTable)) + " " +
                 Flag(d->importTransTableOn) + " " + Quoted(Text(d->importTransTable)),
             "transTable");
    out.Line(1,
             std::string(Flag(d->secondBsrSetOn)) + " " + Quoted(Text(d->secondBsrSet)) + " " +
                 Flag(d->firstBsrSetOn) + " " + Quoted(Text(d->firstBsrSet)),
             "bsrSet");
    out.Line(1, std::string(Flag(d->ruleSetOn)) + " " + Quoted(Text(d->ruleSet)), "ruleSet");
    if (d->secondRulesStore) WriteHexStore(out, d->secondRulesStore, "ruleSetData");
    if (d->rulesStore) WriteHexStore(out, d->rulesStore, "ruleSetData2");
    out.Line(1, Number(d->osType), "osType");
    out.Line(1, {}, "pictureSearch");
    out.Line(2, Flag(d->pictureSearchOn), "enable");
    const std::string_view searchPath = Path(d->searchPath);
    if (!searchPath.empty()) out.PathLine(2, searchPath, true, "searchPath");
    out.Line(2, Flag(d->subDirs), "subDirs");
    out.Empty();

    for (int32_t i = 0; i < kMaxSearchCriteria && d->searchCriteria[i]; ++i)
        WriteSearchCriteria(out, d->searchCriteria[i]);
    for (int32_t i = 0; i < kMaxExtractionRecords && d->extractionRecords[i]; ++i)
        WriteExtractionRecord(out, d->extractionRecords[i]);
    for (int32_t i = 0; i < kMaxStyleRecords && d->styleRecords[i]; ++i) WriteStyleRecord(out, d->styleRecords[i]);
    out.Empty();
    return out.Status();
}

int16_t WriteRecordDefinitionToHandle(const uint8_t* name, Handle* handle, IDataSourceSecretSink* secrets,
                                      int16_t status)
{
    if (status != 0) return status;
    if (!handle) return 0;
    *handle = nullptr;
    const RecordDefinitionSet* set = GetCurrentRecordDefinitionSet();
    RecordDefinitionNode* node = nullptr;
    FindRecordDefinitionNode(set ? set->definitions : nullptr, name, &node, 0);
    if (!node) return 0;
    Handle text = MemNewHandle(0);
    if (!text) return kRDStatusHandleNoMemory;
    *handle = text;
    return WriteRecordDefinition(node->definition, -1, text, secrets, 0);
}
