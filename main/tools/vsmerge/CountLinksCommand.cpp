// count-links: how often DOCUMENT uses the variable link LINK-NAME (any link without a name), as frame links and
// text links, as the link-count requests count them. The document is not changed.
#include <cstdio>
#include <optional>
#include <string>

#include "host/doc/IDocFileHandler.h"
#include "main/jobs/JobRun.h"
#include "main/tools/vsmerge/VsmergeCommands.h"
#include "main/tools/vsmerge/VsmergeInputs.h"

namespace vsmerge {

std::string ParseCountLinks(const CommandLine& line, Invocation& into)
{
    // count-links DOCUMENT [LINK-NAME]
    const std::vector<std::string>& operands = line.operands;
    if (operands.size() != 2 && operands.size() != 3) return "count-links takes DOCUMENT [LINK-NAME]";
    into.a.document = operands[1];
    if (operands.size() == 3) into.link = operands[2];
    return {};
}

int RunCountLinks(CommandRun& run)
{
    IDocFileHandler& files = run.files;
    const Arguments& a = run.invocation.a;
    LinkCountJobSpec spec;
    spec.linkName = run.invocation.link;
    // The link is named as the definition names it: in the platform's encoding, at most kLinkNameLimit bytes.
    if (spec.linkName && !FitsLinkName(*spec.linkName)) {
        std::fprintf(stderr, "vsmerge: \"%s\" is longer than a variable link's name (%zu characters at most)\n",
                     spec.linkName->c_str(), kLinkNameLimit);
        return 2;
    }
    if (files.OpenDocument(IDFile(a.document), spec.document, false) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return 1;
    }
    const RunResult counted = Run(spec);
    files.Close(spec.document);
    if (counted.failure != RunFailure::kNone) {
        std::fprintf(stderr, "vsmerge: %s: the links could not be counted: %s\n", a.document.c_str(),
                     StatusWords(counted.status).c_str());
        return 1;
    }
    std::printf("frame links: %d\ntext links: %d\n", counted.frameLinks, counted.textLinks);
    return 0;
}

}  // namespace vsmerge
