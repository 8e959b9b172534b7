// Fuzz target of the document file reader. Any input either opens or is refused with a message, and never
// leaves objects behind when refused. What opens is written, read and written again: the two texts are the
// same, so what the reader accepts the writer reproduces, and the dump of the document can be made.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/doc/Database.h"
#include "host/doc/DocumentDump.h"
#include "host/doc/DocumentFile.h"
#include "host/root/Host.h"

namespace {

void Require(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "DocumentReaderFuzz: %s\n", what);
    std::abort();
}

// Started on the first input and never stopped: the host runs until the process ends.
Host* gHost = nullptr;

Host& RunningHost()
{
    if (!gHost) {
        gHost = new Host;
        HostOptions options;
        options.workspaceFile = "/dev/null";
        Require(gHost->Start(options), "the host did not start");
    }
    return *gHost;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Host& host = RunningHost();
    ObjectModel& model = host.GetObjectModel();
    const int liveBefore = model.LiveBossCount();
    {
        Database db(model);
        std::string error;
        const bool opened = DocumentFile::Read(std::string(reinterpret_cast<const char*>(data), size), db, error);
        if (!opened) {
            Require(!error.empty(), "a refusal without a message");
            Require(db.CountUIDs() == 0, "a refused file left objects");
        } else {
            const std::string first = DocumentFile::Write(db);
            Database again(model);
            const bool reread = DocumentFile::Read(first, again, error);
            if (!reread) std::fprintf(stderr, "DocumentReaderFuzz: %s\n", error.c_str());
            Require(reread, "the reader refused what the writer wrote");
            Require(DocumentFile::Write(again) == first, "a written document did not write again the same");
            Require(!DumpDocument(UIDRef(&again, again.GetRootUID())).empty(), "no dump");
        }
    }
    Require(model.LiveBossCount() == liveBefore, "objects left behind");
    return 0;
}
