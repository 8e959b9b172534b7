// price: DOCUMENT priced as the pricing session of a script prices it (in pricing mode): with DEFINITION of
// DDF-FILE current and DATA-FILE as its data, each variable link takes the value of the record whose key field
// holds the link's key (an item code), and the document is saved as OUTPUT.
#include <cstdio>
#include <string>
#include <vector>

#include "host/doc/IDocFileHandler.h"
#include "main/datasource/RecordDefinition.h"
#include "main/jobs/JobRun.h"
#include "main/tools/vsmerge/VsmergeCommands.h"
#include "main/tools/vsmerge/VsmergeInputs.h"

namespace vsmerge {

namespace {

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
int SavePricedDocument(IDocFileHandler& files, const UIDRef& document, const Arguments& a, const RunResult& priced)
{
    const ErrorCode saved = files.SaveAs(document, IDFile(a.output));
    files.Close(document);
    if (saved != kSuccess) {
        const std::string why = files.GetErrorString();
        std::fprintf(stderr, "vsmerge: %s\n", why.empty() ? "the document could not be saved" : why.c_str());
        return 1;
    }
    std::printf("%d of %d text links changed, %d frame links priced, saved %s\n", priced.changedPricingTextLinks,
                priced.pricingTextLinks, priced.pricingItemLinks, a.output.c_str());
    const std::vector<std::string>& unmatched = priced.keysWithoutRecord;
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
    PriceJobSpec spec;
    // The document first: the definition the run names is chosen for it (a definition the document keeps would
    // become current as it opens).
    if (!OpenDocumentOrSay(files, a.document, spec.document, true)) return 1;
    spec.session = PricingData(a);
    if (!spec.session) {
        files.Close(spec.document);
        return 1;
    }
    // The process run goes on with the idle task, which the wait installs.
    const RunResult priced = Run(spec, run.wait);
    const char* problem = priced.failure == RunFailure::kNotEnded ? "the pricing run did not end"
                          : priced.status != 0                    ? "the document was not priced"
                          : priced.failure == RunFailure::kNotStarted
                              ? "the document has no pricing links (variable links keyed by item), nothing to price"
                              : nullptr;
    if (problem) {
        std::fprintf(stderr, "vsmerge: %s: %s", a.document.c_str(), problem);
        if (priced.failure != RunFailure::kNotEnded && priced.status != 0)
            std::fprintf(stderr, ": %s", StatusWords(priced.status).c_str());
        std::fprintf(stderr, "\n");
        files.Close(spec.document);
        return 1;
    }
    return SavePricedDocument(files, spec.document, a, priced);
}

}  // namespace vsmerge
