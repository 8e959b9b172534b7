// count-links: how often DOCUMENT uses the variable link LINK-NAME (any link without a name), as frame links and
// text links, as the link-count requests count them. The document is not changed.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "host/base/PMString.h"
#include "host/doc/IDocFileHandler.h"
#include "main/datasource/RecordDefinition.h"
#include "main/foundation/EngineGlobals.h"
#include "main/merge/LinkCountPasses.h"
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
    const std::optional<std::string>& linkName = run.invocation.link;
    // The link is named as the definition names it: in the platform's encoding, at most 63 bytes.
    ExtractionRecord link{};
    if (linkName) {
        PMString name(linkName->c_str());
        const std::string platform = name.GetPlatformString();
        if (platform.size() >= sizeof link.name) {
            std::fprintf(stderr, "vsmerge: \"%s\" is longer than a variable link's name (%zu characters at most)\n",
                         linkName->c_str(), sizeof link.name - 1);
            return 2;
        }
        link.name[0] = static_cast<uint8_t>(platform.size());
        std::memcpy(link.name + 1, platform.data(), platform.size());
    }
    UIDRef document;
    if (files.OpenDocument(IDFile(a.document), document, false) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return 1;
    }
    int32_t frames = 0, text = 0;
    int16_t status = RunFrameLinkCountPass(document, linkName ? &link : nullptr, &frames);
    if (status == 0) status = RunTextLinkCountPass(document, linkName ? &link : nullptr, &text);
    files.Close(document);
    (void)TakeEngineStatus();
    if (status != 0) {
        std::fprintf(stderr, "vsmerge: %s: the links could not be counted: %s\n", a.document.c_str(),
                     StatusWords(status).c_str());
        return 1;
    }
    std::printf("frame links: %d\ntext links: %d\n", frames, text);
    return 0;
}


}  // namespace vsmerge
