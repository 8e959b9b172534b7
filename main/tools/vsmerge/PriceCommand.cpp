// price: DOCUMENT priced as the pricing session of a script prices it (in pricing mode): with DEFINITION of
// DDF-FILE current and DATA-FILE as its data, each variable link takes the value of the record whose key field
// holds the link's key (an item code), and the document is saved as OUTPUT.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/pageitems/VisitorCallbacks.h"
#include "host/doc/IDocFileHandler.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordLookup.h"
#include "main/document/DocumentWalk.h"
#include "main/jobs/JobRun.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/tools/vsmerge/VsmergeCommands.h"
#include "main/tools/vsmerge/VsmergeInputs.h"

namespace vsmerge {

namespace {

// The text of every linked run of the document's text, story by story in text order.
class LinkedRunTexts : public IStoryCallback {
public:
    int32_t VisitStory(const UIDRef& story, int32_t& start, int32_t& length, const UIDRef&, int16_t*) override
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        if (!model) return 0;
        int32_t position = start, size = 0, previous = -1;
        for (;;) {
            VariableLinkInfo link;
            int32_t runStart = 0, runLength = 0;
            if (GetNextTextLinkInfo(model, position, size, &link, &runStart, &runLength) != 0 || link.status != 0 ||
                runLength <= 0 || runStart <= previous || runStart >= start + length)
                break;
            texts.push_back(model->GetText(runStart, runLength).GetUTF8String());
            // A link with search criteria finds its record through them, not by its key alone.
            if (link.searchCriteria[0] == 0) keys.push_back(Shown(link.key));
            previous = runStart;
            position = runStart;
            size = runLength;
        }
        return 0;
    }
    int32_t GetResult() const override { return 0; }
    void SetProgressTotal(int32_t) override {}

    std::vector<std::string> texts;
    std::vector<std::string> keys;  // of the links without search criteria
};

LinkedRunTexts LinkedRuns(const UIDRef& document)
{
    LinkedRunTexts runs;
    (void)RunStoryCallbackOnAllStories(document, &runs);
    return runs;
}

// Counts the page items (text frames too) that carry a link of their own, and keeps their keys.
class LinkedItemCount : public IFrameCallback {
public:
    int32_t VisitItem(UIDRef& item, int16_t*) override
    {
        VariableLinkInfo link;
        if (GetFrameLinkInfo(item, &link) != 0 || link.status != 0) return 0;
        ++count;
        if (link.searchCriteria[0] == 0) keys.push_back(Shown(link.key));
        return 0;
    }
    int32_t GetResult() const override { return 0; }
    void SetProgressTotal(int32_t) override {}

    int32_t count = 0;
    std::vector<std::string> keys;  // of the links without search criteria
};

LinkedItemCount LinkedItems(const UIDRef& document)
{
    LinkedItemCount items;
    WalkOptions options;
    options.pageScope = kWalkAllPages;
    (void)WalkDocumentItems(document, &items, nullptr, options, nullptr, nullptr, nullptr);
    return items;
}

// The keys (each once, in the order of the text) that no record of the data holds.
std::vector<std::string> KeysWithoutRecord(DataSourceSession* session, const std::vector<std::string>& keys)
{
    std::vector<std::string> missing;
    for (const std::string& key : keys) {
        if (std::find(missing.begin(), missing.end(), key) != missing.end()) continue;
        uint8_t wanted[256] = {};
        wanted[0] = static_cast<uint8_t>(std::min<size_t>(key.size(), 255));
        std::memcpy(wanted + 1, key.data(), wanted[0]);
        int32_t record = -1;
        bool found = false;
        (void)FindRecordByKey(session, wanted, nullptr, &record, &found, 0);
        if (!found) missing.push_back(key);
    }
    return missing;
}

// The definition with a key field and its data indexed before the document is touched (a file that cannot be read
// is said now); null after saying why.
DataSourceSession* PricingData(const Arguments& a)
{
    RecordDefinition* definition = LoadDefinition(a);
    if (!definition) return nullptr;
    if (!CheckLineEnds(a, definition)) return nullptr;
    if (definition->keyField[0] == 0) {
        std::fprintf(stderr, "vsmerge: %s: the definition \"%s\" names no key field; pricing finds each link's "
                     "record by its key\n", a.ddf.c_str(), Shown(definition->name).c_str());
        return nullptr;
    }
    DataSourceSession* session = nullptr;
    const int32_t records = CountDataRecords(a, definition, &session);
    if (records < 0) return nullptr;
    if (records == 0) {
        std::fprintf(stderr, "vsmerge: %s: the data file holds no records under its first line\n", a.data.c_str());
        return nullptr;
    }
    return session;
}

// The priced document saved as OUTPUT, what changed said; 1 when it could not be saved or keys found no record.
int SavePricedDocument(IDocFileHandler& files, const UIDRef& document, const Arguments& a,
                       const std::vector<std::string>& before, int32_t frameLinks,
                       const std::vector<std::string>& unmatched)
{
    const std::vector<std::string> after = LinkedRuns(document).texts;
    // The run keeps every link: the runs are the same, in the same order, with new texts.
    int32_t changed = after.size() == before.size() ? 0 : static_cast<int32_t>(before.size());
    for (size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i]) ++changed;
    const ErrorCode saved = files.SaveAs(document, IDFile(a.output));
    files.Close(document);
    if (saved != kSuccess) {
        const std::string why = files.GetErrorString();
        std::fprintf(stderr, "vsmerge: %s\n", why.empty() ? "the document could not be saved" : why.c_str());
        return 1;
    }
    std::printf("%d of %zu text links changed, %d frame links priced, saved %s\n", changed, before.size(), frameLinks,
                a.output.c_str());
    if (unmatched.empty()) return 0;
    std::string named;
    for (const std::string& key : unmatched) named += (named.empty() ? "" : ", ") + key;
    std::fprintf(stderr, "vsmerge: %s: no record has the key%s %s: %s links found no data\n",
                 a.data.c_str(), unmatched.size() == 1 ? "" : "s", named.c_str(),
                 unmatched.size() == 1 ? "its" : "their");
    return 1;
}

}  // namespace

std::string ParsePrice(const CommandLine& line, Invocation& into)
{
    // price DOCUMENT DDF-FILE DEFINITION DATA-FILE OUTPUT
    const std::vector<std::string>& operands = line.operands;
    if (operands.size() != 6) return "price takes DOCUMENT DDF-FILE DEFINITION DATA-FILE OUTPUT";
    into.a.document = operands[1];
    into.a.ddf = operands[2];
    into.a.definition = operands[3];
    into.a.data = operands[4];
    into.a.output = operands[5];
    return {};
}

int RunPrice(CommandRun& run)
{
    IDocFileHandler& files = run.files;
    const Arguments& a = run.invocation.a;
    DataSourceSession* session = PricingData(a);
    if (!session) return 1;
    // The document's pricing links are read before and after the run in the pricing job's mode.
    const PricingJobMode pricingMode;
    UIDRef document;
    if (!OpenDocumentOrSay(files, a.document, document, true)) return 1;
    const LinkedRunTexts linked = LinkedRuns(document);
    const LinkedItemCount items = LinkedItems(document);
    // The keys are looked up while the data is open (the run closes its data sources when it ends).
    std::vector<std::string> keys = linked.keys;
    keys.insert(keys.end(), items.keys.begin(), items.keys.end());
    const std::vector<std::string> unmatched = KeysWithoutRecord(session, keys);
    if (linked.texts.empty() && items.count == 0) {
        std::fprintf(stderr, "vsmerge: %s: the document has no pricing links (variable links keyed by item), "
                     "nothing to price\n", a.document.c_str());
        files.Close(document);
        return 1;
    }
    PriceJobSpec spec;
    spec.document = document;
    // The process run goes on with the idle task, which the wait installs.
    const RunResult priced = Run(spec, run.wait);
    if (priced.failure == RunFailure::kNotEnded) {
        std::fprintf(stderr, "vsmerge: %s: the pricing run did not end\n", a.document.c_str());
        files.Close(document);
        return 1;
    }
    if (priced.status != 0) {
        std::fprintf(stderr, "vsmerge: %s: the document was not priced: %s\n", a.document.c_str(),
                     StatusWords(priced.status).c_str());
        files.Close(document);
        return 1;
    }
    return SavePricedDocument(files, document, a, linked.texts, items.count, unmatched);
}

}  // namespace vsmerge
