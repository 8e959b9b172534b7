/*
 * Builds the export text in four stages that share one DocInfoTables: the current definition's
 * links and rule sets are listed, the document's tags are collected, the tags are counted against
 * those lists, and a small writer turns the result into text. The order matters, because counting
 * looks names up in the lists of the first stage and reads what the second one found. The
 * variable-link rows are not kept in the tables: they stay in the engine's shared report list,
 * which both the counting and the tags report read by index. A nonzero result from one of the
 * first three stages ends the export before the caller's string is touched.
 */
#include "main/plugin/DocumentInfoJson.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "common/foundation/PStringUtils.h"
#include "host/base/IDFile.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/PageInfo.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/reports/MergeReport.h"
#include "main/reports/ReportRuns.h"
#include "main/reports/VarLinkReport.h"

// The export's own pieces, in a namespace of their own so that sources compiled together do not clash.
namespace DocumentInfoExport {

// The rules companion's "rule set not found", which does not end the counting.
constexpr int16_t kRuleSetNotFound = -1014;

using PName = std::array<uint8_t, kPStringBufferSize>;

// Puts the length in byte 0 and the text after it, with the rest of the buffer zero. Longer input
// is cut to kPStringBufferSize - 1 bytes, so the copy cannot run past the array.
PName ToPName(std::string_view bytes)
{
    PName name{};
    const size_t length = std::min<size_t>(bytes.size(), kPStringBufferSize - 1);
    name[0] = static_cast<uint8_t>(length);
    std::memcpy(name.data() + 1, bytes.data(), length);
    return name;
}

// The capacity includes the length byte, and it limits what the length byte may claim: with
// capacity 32 and a length byte of 40, 31 bytes are read. A null name or zero capacity gives an
// empty string.
std::string FromPName(const uint8_t* name, size_t capacity)
{
    if (!name || capacity == 0) return {};
    return std::string(reinterpret_cast<const char*>(name + 1), std::min<size_t>(name[0], capacity - 1));
}

// The comparison answers 0 for equal names, hence the test against 0. Both names pass through
// ToPName first, so bytes beyond its cut play no part.
bool SameName(const std::string& a, const std::string& b)
{
    return EqualPStringsNoCase(ToPName(a).data(), ToPName(b).data()) == 0;
}

// Engine texts are bytes in the platform encoding; the export is UTF-8.
std::string PlatformToUTF8(const std::string& bytes)
{
    PMString text;
    text.SetPlatformString(bytes);
    return text.GetUTF8String();
}

// How often one rule set reads a link, kept per link. The counts grow with each use of the rule
// set in the document, not once per rule set.
struct RuleRefCount {
    std::string ruleSet;
    int32_t criteriaRefs = 0;
    int32_t actionRefs = 0;
};

struct DocInfoLinkEntry {
    std::string name;
    // Stays -1 when the link's field lookup supplies no number, and is exported that way.
    int32_t fieldNumber = -1;
    int32_t textRefs = 0, pictureRefs = 0, articleRefs = 0, groupedPictureRefs = 0, boxRefs = 0;
    std::vector<RuleRefCount> ruleRefs;
    // A link that no tag names directly still counts as used when a rule set in use reads it in
    // its criteria or actions.
    bool Used() const
    {
        return textRefs || pictureRefs || articleRefs || groupedPictureRefs || boxRefs || !ruleRefs.empty();
    }
};

struct DocInfoRuleSetEntry {
    std::string name;
    int32_t kind = 0;
    // Report rows that name this rule set plus the rule tags that do.
    int32_t refCount = 0;
};

// One rule tag of the document as the rules companion reports it.
struct RuleReferenceEntry {
    std::string ruleSet;
    int32_t kind = 0;
    std::string pageText;
    std::string statusText;
    UIDRef item;
};

// Unpacks the fixed 808-byte record: rule set name at 0, kind at 256, page text at 260, status
// text at 516, then the item's database pointer at 776 and its UID at 784. The offsets must match
// the record the rules companion fills, and the UID's place assumes an 8-byte pointer. Values are
// copied out with memcpy because a byte array promises no alignment for a pointer or an integer.
RuleReferenceEntry ReadRuleReference(const std::array<uint8_t, 808>& bytes)
{
    RuleReferenceEntry entry;
    entry.ruleSet = FromPName(bytes.data(), 256);
    std::memcpy(&entry.kind, bytes.data() + 256, sizeof entry.kind);
    entry.pageText = FromPName(bytes.data() + 260, 256);
    entry.statusText = FromPName(bytes.data() + 516, 256);
    IDataBase* db = nullptr;
    UID uid = kInvalidUID;
    std::memcpy(&db, bytes.data() + 776, sizeof db);
    std::memcpy(&uid, bytes.data() + 776 + 8, sizeof uid);
    // Without a database the entry keeps its default reference, and the tag is then reported with
    // the page text it came with.
    if (db) entry.item = UIDRef(db, uid);
    return entry;
}

// Everything the export gathers apart from the variable-link rows. The Find methods return
// pointers into the vectors, so such a pointer must not be held while entries are added. Counting
// starts after both lists are complete, which keeps this true.
struct DocInfoTables {
    std::string definitionName;
    std::vector<DocInfoLinkEntry> links;
    std::vector<DocInfoRuleSetEntry> ruleSets;
    std::vector<RuleReferenceEntry> ruleReferences;

    // Ignores case and takes the first match. If two links have the same name, the first one gets
    // all the counts and the second stays at zero.
    DocInfoLinkEntry* FindLink(const std::string& name)
    {
        for (DocInfoLinkEntry& link : links)
            if (SameName(link.name, name)) return &link;
        return nullptr;
    }
    DocInfoRuleSetEntry* FindRuleSet(const std::string& name)
    {
        for (DocInfoRuleSetEntry& set : ruleSets)
            if (SameName(set.name, name)) return &set;
        return nullptr;
    }
};

// The current definition's links and its collection's rule sets.
int16_t CollectDocInfoDefinition(DocInfoTables& tables)
{
    const uint8_t* definitionName = GetCurrentRecordDefinitionName();
    RecordDefinition* definition = nullptr;
    if (!definitionName || FindRecordDefinition(definitionName, &definition, 0) != 0 || !definition)
        return kDocInfoNoDefinition;
    tables.definitionName = FromPName(definitionName, kNameSlotSize);
    // The number of links is not asked for: the first index that yields no link ends the list, and
    // kDocInfoMaxEntries bounds it.
    for (int32_t index = 0; index < kDocInfoMaxEntries; ++index) {
        ExtractionRecord* link = nullptr;
        if (GetExtractionRecordAt(definition, index, &link, 0) != 0 || !link) break;
        DocInfoLinkEntry entry;
        entry.name = FromPName(link->name, kNameSlotSize);
        int16_t number = -1;
        (void)FindFieldNumberInTable(definition->fieldNames, link->field, &number, 0);
        entry.fieldNumber = number;
        tables.links.push_back(std::move(entry));
    }

    // This first call just probes for the companion, with no place for a kind. It separates a
    // missing companion, which is an error, from a collection without rule sets, which leaves the
    // list empty and the result 0.
    PName setName{};
    if (GetRuleSetNameAt(definitionName, setName.data(), nullptr, 0) == kRulesCompanionAbsent)
        return kDocInfoNoRulesCompanion;
    for (int32_t index = 0; index < kDocInfoMaxEntries; ++index) {
        // Cleared on each round so that a name from the round before cannot pass for a new one. An
        // empty name ends the list just as an error does.
        setName.fill(0);
        int16_t kind = 0;
        if (GetRuleSetNameAt(definitionName, setName.data(), &kind, index) != 0 || setName[0] == 0) break;
        tables.ruleSets.push_back({FromPName(setName.data(), setName.size()), kind, 0});
    }
    return 0;
}

// The variable-link report over the document and the rule tags of its frames and pages.
int16_t CollectDocInfoTags(const UIDRef& document, DocInfoTables& tables)
{
    // The list is shared with the rest of the engine, so old rows have to go before collecting:
    // the counts and the tags report both read whatever it holds.
    ClearVarLinkReportList();
    int16_t cancel = 0;
    // The passes' own failures leave what they found in the report; only the rule tags decide the result.
    (void)CollectVarLinkReport(document, PassOrder::kTextAndFrames, &cancel, 0);

    InterfacePtr<IDocument> theDocument(document, IID_IDOCUMENT);
    RuleTagStatusList tags;
    const int16_t status = static_cast<int16_t>(CollectDocumentRuleTags(theDocument.get(), &tags));
    if (status != 0) return status;
    tables.ruleReferences.reserve(tags.size());
    for (const auto& bytes : tags) tables.ruleReferences.push_back(ReadRuleReference(bytes));
    return 0;
}

// Finds the link's counter for this rule set, ignoring case, or starts one at zero, and adds one
// use to the criteria or the action side.
void AddRuleRef(DocInfoLinkEntry& link, const std::string& ruleSet, bool criteria)
{
    auto at = std::find_if(link.ruleRefs.begin(), link.ruleRefs.end(),
                           [&](const RuleRefCount& count) { return SameName(count.ruleSet, ruleSet); });
    if (at == link.ruleRefs.end()) {
        link.ruleRefs.push_back({ruleSet, 0, 0});
        // The push_back may have moved the vector's storage, so the iterator is taken anew.
        at = link.ruleRefs.end() - 1;
    }
    ++(criteria ? at->criteriaRefs : at->actionRefs);
}

// Counts the links that the rule set's criteria and actions read into those links' rule lists.
int16_t CountRuleSetLinks(DocInfoTables& tables, const std::string& ruleSet)
{
    RuleLinkNameList criteria, actions;
    // The rule collection goes by the name of the record definition.
    const PName collection = ToPName(tables.definitionName);
    const PName set = ToPName(ruleSet);
    const int16_t answer =
        static_cast<int16_t>(GetRuleSetLinkNames(collection.data(), set.data(), &criteria, &actions));
    // A tag may name a rule set that the collection does not have. That adds no counts but lets
    // the export go on, while another failure ends it.
    if (answer == kRuleSetNotFound) return 0;
    if (answer != 0) return kDocInfoRuleLinkNamesFailed;
    // Names that match no link of the definition are passed over. A name listed twice counts
    // twice.
    for (const auto& name : criteria)
        if (DocInfoLinkEntry* link = tables.FindLink(FromPName(name.data(), name.size()))) AddRuleRef(*link, ruleSet, true);
    for (const auto& name : actions)
        if (DocInfoLinkEntry* link = tables.FindLink(FromPName(name.data(), name.size()))) AddRuleRef(*link, ruleSet, false);
    return 0;
}

// Adds up the uses of links and rule sets, so it must run once, after both collecting stages. The
// links of a rule set are counted again for each place that uses it: a set named by two report
// rows and one page tag gets a refCount of 3, and a link its criteria list once gets 3 criteria
// references from it.
int16_t CountDocInfoReferences(DocInfoTables& tables)
{
    // A row's type is recognised by its text, so these have to be the same report texts the rows
    // were made from. A row whose text matches none of the five adds to no link count.
    const std::string textType = ReportKeyText(kLinkTypeTextKey);
    const std::string pictureType = ReportKeyText(kLinkTypePictureKey);
    const std::string articleType = ReportKeyText(kLinkTypeArticleKey);
    const std::string groupedPictureType = ReportKeyText(kLinkTypeGroupedPictureKey);
    const std::string boxType = ReportKeyText(kLinkTypeBoxKey);

    VarLinkReportRow row;
    for (int32_t index = 0; GetVarLinkReportRow(index, &row) != 0; ++index) {
        if (DocInfoLinkEntry* link = tables.FindLink(row.linkName)) {
            if (row.typeText == textType) ++link->textRefs;
            else if (row.typeText == pictureType) ++link->pictureRefs;
            else if (row.typeText == articleType) ++link->articleRefs;
            else if (row.typeText == groupedPictureType) ++link->groupedPictureRefs;
            else if (row.typeText == boxType) ++link->boxRefs;
        }
        // A row without a rule name finds nothing here, since rule sets with empty names are not
        // taken into the table.
        if (DocInfoRuleSetEntry* set = tables.FindRuleSet(row.ruleName)) ++set->refCount;
        if (!row.ruleName.empty())
            if (const int16_t result = CountRuleSetLinks(tables, row.ruleName); result != 0) return result;
    }
    for (size_t i = 0; i < tables.ruleReferences.size(); ++i) {
        const std::string ruleSet = tables.ruleReferences[i].ruleSet;
        if (DocInfoRuleSetEntry* set = tables.FindRuleSet(ruleSet)) ++set->refCount;
        if (const int16_t result = CountRuleSetLinks(tables, ruleSet); result != 0) return result;
    }
    return 0;
}

// Null for a kind outside 1 to 3. The writers then leave the "type" pair out altogether.
const char* KindText(int32_t kind)
{
    switch (kind) {
    case 1: return "Link";
    case 2: return "Frame";
    case 3: return "Page";
    default: return nullptr;
    }
}

// The page an item lies on as the host's page list names it, starting from the given page text (kept when the
// item is on no page), and whether that page is a master page.
void PageOfItem(const UIDRef& item, const std::string& pageText, std::string& page, bool& master)
{
    // The empty name doubles as the answer for "on no page": an invalid reference and a lookup
    // that writes no name both leave it empty, and the item is then not taken for a master page
    // item.
    PName name{};
    int16_t isMaster = 0;
    if (item.IsValid()) {
        UIDRef ref = item;
        PageInfoOut out;
        out.pageName = name.data();
        out.isMaster = &isMaster;
        GetPageInfoOfItem(ref, out);
    }
    // An item on no page (a story, a pasteboard item) keeps the page text it came with.
    page = name[0] != 0 ? FromPName(name.data(), name.size()) : pageText;
    master = name[0] != 0 && isMaster != 0;
}

// The text, token by token.
class DocInfoWriter {
public:
    // The switch adds line breaks and changes nothing else in the text. The writer does not track
    // nesting or commas: callers match each opening with a close and put Sep between members.
    explicit DocInfoWriter(bool newlines) : fLines(newlines) {}

    void NL()
    {
        if (fLines) fOut += '\n';
    }
    // The space before the line break is part of the fixed format, here and in the other
    // separators.
    void Open() { fOut += fLines ? "{ \n" : "{ "; }
    void Close() { fOut += fLines ? " }\n" : " }"; }
    void Sep() { fOut += fLines ? ", \n" : ", "; }
    void ArrayOpen() { fOut += fLines ? "[ \n" : "[ "; }
    // An array without elements comes out with two spaces between its brackets when newlines are
    // off, one from each side.
    void ArrayClose() { fOut += fLines ? " ]\n" : " ]"; }
    // The key is written without escaping, so it must be plain text without quotes or backslashes.
    void Key(const char* key)
    {
        fOut += '"';
        fOut += key;
        fOut += "\" : ";
    }
    // A string pair whose value is UTF-8 already.
    void Utf8Pair(const char* key, std::string_view value)
    {
        Key(key);
        AppendJsonStringValue(fOut, value);
    }
    // A string pair whose value is engine bytes.
    void Pair(const char* key, const std::string& value) { Utf8Pair(key, PlatformToUTF8(value)); }
    void Number(const char* key, int32_t value)
    {
        Key(key);
        fOut += std::to_string(value);
    }
    // Leaves the object open: the caller has to end it with Close.
    void ObjectMember(const char* key)
    {
        Key(key);
        NL();
        Open();
    }
    void ArrayMember(const char* key)
    {
        Key(key);
        NL();
        ArrayOpen();
    }
    // Separates the objects of an array.
    void NextObject(bool& first)
    {
        // Call it once an entry is certain to be written. Calling it for an entry that is then
        // skipped would leave a stray comma.
        if (!first) Sep();
        first = false;
    }
    std::string& Text() { return fOut; }

private:
    bool fLines;
    std::string fOut;
};

// With newlines off, one rule set A with one criteria use gives "ruleRefs" : [ { "name" : "A",
// "criteriaRefCount" : 1, "actionRefCount" : 0 } ].
void WriteRuleRefs(DocInfoWriter& w, const std::vector<RuleRefCount>& counts)
{
    w.ArrayMember("ruleRefs");
    bool first = true;
    for (const RuleRefCount& count : counts) {
        w.NextObject(first);
        w.Open();
        w.Pair("name", count.ruleSet);
        w.Sep();
        w.Number("criteriaRefCount", count.criteriaRefs);
        w.Sep();
        w.Number("actionRefCount", count.actionRefs);
        w.NL();
        w.Close();
    }
    w.ArrayClose();
}

void WriteDefinition(DocInfoWriter& w, const DocInfoTables& tables, bool usedOnly)
{
    w.ObjectMember("ddf");
    w.Pair("name", tables.definitionName);
    w.Sep();
    w.ArrayMember("variableLinks");
    bool first = true;
    for (const DocInfoLinkEntry& link : tables.links) {
        // The filter comes before NextObject, so skipped links leave no separator behind.
        if (usedOnly && !link.Used()) continue;
        w.NextObject(first);
        w.Open();
        w.Pair("name", link.name);
        w.Sep();
        w.Number("fieldNumber", link.fieldNumber);
        w.Sep();
        // This pair and the next have no source in the tables. They are written empty so that the
        // keys stay in place for readers of the format.
        w.Pair("sqlFragment", "");
        w.Sep();
        w.Pair("httpFragment", "");
        w.Sep();
        w.Number("textLinkRefCount", link.textRefs);
        w.Sep();
        w.Number("pictureLinkRefCount", link.pictureRefs);
        w.Sep();
        w.Number("articleLinkRefCount", link.articleRefs);
        w.Sep();
        w.Number("plexifigLinkRefCount", link.groupedPictureRefs);
        w.Sep();
        w.Number("boxLinkRefCount", link.boxRefs);
        w.Sep();
        WriteRuleRefs(w, link.ruleRefs);
        // No NL before this Close, unlike the rule objects below: the ruleRefs array has just
        // ended the line itself.
        w.Close();
    }
    w.ArrayClose();
    w.Sep();
    w.ArrayMember("rules");
    first = true;
    for (const DocInfoRuleSetEntry& set : tables.ruleSets) {
        if (usedOnly && set.refCount == 0) continue;
        w.NextObject(first);
        w.Open();
        w.Pair("name", set.name);
        if (const char* type = KindText(set.kind)) {
            w.Sep();
            w.Utf8Pair("type", type);
        }
        w.Sep();
        w.Number("refCount", set.refCount);
        w.NL();
        w.Close();
    }
    w.ArrayClose();
    w.Close();
}

// Writes two pairs without a separator after them, which the caller adds. An item on no page is
// given the type "Document".
void WritePagePairs(DocInfoWriter& w, const UIDRef& item, const std::string& pageText)
{
    std::string page;
    bool master = false;
    PageOfItem(item, pageText, page, master);
    w.Pair("page", page);
    w.Sep();
    w.Utf8Pair("pageType", master ? "Master" : "Document");
}

// Lists the rows and rule tags in the order they were found. The used-only switch has no effect
// here, and links the definition does not have are listed too. The rows are read from the shared
// report list again, so it must not be rebuilt between counting and writing.
void WriteTagsReport(DocInfoWriter& w, const DocInfoTables& tables)
{
    w.ObjectMember("tagsReport");
    w.ArrayMember("variableLinks");
    bool first = true;
    VarLinkReportRow row;
    for (int32_t index = 0; GetVarLinkReportRow(index, &row) != 0; ++index) {
        w.NextObject(first);
        w.Open();
        w.Pair("name", row.linkName);
        w.Sep();
        w.Pair("ruleName", row.ruleName);
        w.Sep();
        w.Pair("sequence", row.key);
        w.Sep();
        w.Pair("type", row.typeText);
        w.Sep();
        WritePagePairs(w, row.item, row.pageText);
        w.Sep();
        w.Pair("status", row.statusText);
        w.NL();
        w.Close();
    }
    w.ArrayClose();
    w.Sep();
    w.ArrayMember("rules");
    first = true;
    for (const RuleReferenceEntry& entry : tables.ruleReferences) {
        w.NextObject(first);
        w.Open();
        w.Pair("name", entry.ruleSet);
        if (const char* type = KindText(entry.kind)) {
            w.Sep();
            w.Utf8Pair("type", type);
        }
        w.Sep();
        WritePagePairs(w, entry.item, entry.pageText);
        w.Sep();
        w.Pair("status", entry.statusText);
        w.NL();
        w.Close();
    }
    w.ArrayClose();
    w.Close();
}

// Falls back to "Untitled" when there is no document interface, no file or an empty file name, so
// the "name" pair has a value in each case.
std::string DocumentFileName(const UIDRef& document)
{
    InterfacePtr<IDocument> theDocument(document, IID_IDOCUMENT);
    if (!theDocument) return "Untitled";
    const IDFile file = theDocument->GetFile();
    if (file.IsEmpty()) return "Untitled";
    const std::string name = file.GetName();
    return name.empty() ? "Untitled" : name;
}

// Without the wrap option the result is a bare "documentInfo" member, to be placed inside an
// object by the caller. Wrapped, with both optional parts off and no newlines, a document x gives
// { "documentInfo" : { "name" : "x" } }.
std::string WriteDocumentInfoJSON(const UIDRef& document, const DocInfoTables& tables,
                                  const DocumentInfoJsonOptions& options)
{
    DocInfoWriter w(options.newlines != 0);
    if (options.wrap) w.Open();
    w.NL();
    w.ObjectMember("documentInfo");
    w.Utf8Pair("name", DocumentFileName(document));
    if (options.ddf) {
        w.Sep();
        WriteDefinition(w, tables, options.usedOnly != 0);
    }
    if (options.tagsReport) {
        w.Sep();
        WriteTagsReport(w, tables);
    }
    w.Close();
    if (options.wrap) w.Close();
    // The writer ends with this function, so its string is moved out instead of copied.
    return std::move(w.Text());
}

}  // namespace DocumentInfoExport

void AppendJsonStringValue(std::string& out, std::string_view value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '"';
    for (const char c : value) {
        // The unsigned value is needed where char is signed: a UTF-8 byte such as 0xC3 would
        // otherwise be negative and be escaped as a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

int16_t GetDocumentInfoJSON(const UIDRef& document, const DocumentInfoJsonOptions& options, PMString& text)
{
    using namespace DocumentInfoExport;
    const UIDRef target = document.IsValid() ? document : GetFrontDocumentRef();
    DocInfoTables tables;
    // This reads the engine's current record definition, not one looked up from the target
    // document, so the counts show how that document uses the current definition.
    int16_t result = CollectDocInfoDefinition(tables);
    if (result == 0) result = CollectDocInfoTags(target, tables);
    if (result == 0) result = CountDocInfoReferences(tables);
    if (result != 0) return result;
    text.SetCString(WriteDocumentInfoJSON(target, tables, options));
    return 0;
}

int16_t ExportDocumentInfoJSON(const MergeModuleRequest& request)
{
    const auto args = request.Decode<GetDocumentInfoJSONRequest>();
    if (!args.text) return 1;
    // A switch the caller left out arrives as a null pointer and keeps the default from
    // DocumentInfoJsonOptions.
    const auto flag = [](const int16_t* value, int16_t fallback) { return value ? *value : fallback; };
    DocumentInfoJsonOptions options;
    options.usedOnly = flag(args.usedOnly, options.usedOnly);
    options.wrap = flag(args.wrap, options.wrap);
    options.ddf = flag(args.ddf, options.ddf);
    options.tagsReport = flag(args.tagsReport, options.tagsReport);
    options.newlines = flag(args.newlines, options.newlines);
    return GetDocumentInfoJSON(args.document ? *args.document : UIDRef(), options, *args.text);
}
