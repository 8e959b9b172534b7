// Fuzz target of the loading of a translation-table file: the file is read in pieces and line by line (lines
// ending in CR, LF or CR LF, of any length, across the pieces), which must give what the parser gives for the
// same text at once: the same mappings when every line parses, a bad line when it finds one.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "host/testing/FuzzHost.h"
#include "platform/memory/ISessionMemoryService.h"
#include "common/foundation/WorkingFolders.h"
#include "main/datasource/TranslationTables.h"
#include "main/plugin/LumenfieldPlugIn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    FuzzHost& host = FuzzHost::Get({&LumenfieldPlugIn()});
    const auto faults = host.Query<ISessionMemoryFaults>();
    FuzzHost::Require(static_cast<bool>(faults), "the memory service's fault interface");
    static const bool started = [] {
        GetWorkingFoldersState().Reset();
        return true;
    }();
    (void)started;
    const int64_t live = faults->GetLiveBlockCount();
    const uint8_t name[] = "\x04" "Fuzz";
    char path[1024] = {};
    GetTranslationTablePath(name, path, nullptr);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    GetTranslationTableState().Reset();
    const int16_t loaded = LoadSecondTranslationTable(name);
    TranslationTable whole;
    whole.Reset();
    const int32_t bad = ParseTranslationTableText(data, size, whole);
    const TranslationTable& table = GetTranslationTableState().importTable;
    if (bad == 0) {
        FuzzHost::Require(loaded == kTransTableLoaded, "a text that parses loads");
        FuzzHost::Require(std::memcmp(table.keep, whole.keep, sizeof whole.keep) == 0 &&
                              std::memcmp(table.map, whole.map, sizeof whole.map) == 0,
                          "the file gives the mappings of its text");
    } else {
        FuzzHost::Require(loaded == kTransTableBadLine, "a bad line of the text is a bad line of the file");
    }
    GetTranslationTableState().Reset();
    FuzzHost::Require(faults->GetLiveBlockCount() == live, "every block is freed");
    return 0;
}
