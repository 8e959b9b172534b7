// Fuzz target of the DDF parser: any text parses to a status or a set without a crash, an out-of-bounds read or a
// leak, and a parsed set written by the writer reads back to the same definitions (parse, write, parse).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>


#include "host/testing/FuzzHost.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "main/datasource/RecordDefinitionWriter.h"
#include "main/datasource/tests/RecordDefinitionCompare.h"
#include "common/foundation/MemoryLayer.h"
#include "platform/memory/ISessionMemoryService.h"

namespace {

void Require(bool condition, const char* what = "a check failed")
{
    if (condition) return;
    std::fprintf(stderr, "RecordDefinitionParserFuzz: %s\n", what);
    std::abort();
}

Handle HandleWith(const void* bytes, size_t size)
{
    Handle handle = MemNewHandle(static_cast<uint32_t>(size));
    Require(handle != nullptr);
    if (size > 0) std::memcpy(*handle, bytes, size);
    return handle;
}

int16_t Parse(Handle handle, RecordDefinitionSet** list, RecordDefinitionSet** set)
{
    const uint8_t name[] = "\x04" "fuzz";
    return ParseRecordDefinitionSetFromSource({.setName = name, .handle = handle, .list = list}, set, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every definition is a record of 123,032 bytes: the input is kept small enough for the memory limit.
    if (size > 16384) return 0;
    const auto faults = FuzzHost::Get().Query<ISessionMemoryFaults>();
    Require(static_cast<bool>(faults), "the memory service's fault interface");
    const int64_t liveAtStart = faults->GetLiveBlockCount();
    {
        RecordDefinitionSet* list = nullptr;
        RecordDefinitionSet* first = nullptr;
        Handle input = HandleWith(data, size);
        const int16_t status = Parse(input, &list, &first);
        Require(MemGetHandleSize(input) == 0 || status != 0);
        MemDisposeHandle(input);
        if (status != 0) {
            Require(first == nullptr && list == nullptr);
        } else {
            Require(first != nullptr);
            // The written form: what the writer is known not to carry is brought to what it reads back as.
            Handle text = MemNewHandle(0);
            Require(text != nullptr);
            int16_t written = 0;
            const int32_t count = CountRecordDefinitions(first->definitions);
            for (int32_t i = 0; i < count; ++i) {
                RecordDefinition* definition = nullptr;
                GetRecordDefinitionAtInList(first->definitions, i, &definition, 0);
                NormaliseToWrittenForm(definition);
                written = WriteRecordDefinition(definition, -1, text, nullptr, written);
            }
            const std::string bytes(*text, static_cast<size_t>(MemGetHandleSize(text)));
            // A value holding a zero byte (left by unbalanced quote pairs) has no written form: the reader takes
            // a zero byte as a quote mark. A path whose escaped form does not fit a line is refused by the writer.
            if (written == 0 && count > 0 && bytes.find('\0') == std::string::npos) {
                RecordDefinitionSet* second = nullptr;
                Require(Parse(text, &list, &second) == 0);
                Require(CountRecordDefinitions(second->definitions) == count);
                for (int32_t i = 0; i < count; ++i) {
                    RecordDefinition* a = nullptr;
                    RecordDefinition* b = nullptr;
                    GetRecordDefinitionAtInList(first->definitions, i, &a, 0);
                    GetRecordDefinitionAtInList(second->definitions, i, &b, 0);
                    const std::string difference = DifferenceBetween(a, b);
                    Require(difference.empty(), ("the text read back differs in " + difference).c_str());
                }
            } else {
                Require(written == 0 || written == kRDStatusLineTooLong || written == kRDStatusPathTooLong);
            }
            MemDisposeHandle(text);
        }
        FreeRecordDefinitionSets(&list);
    }
    Require(faults->GetLiveBlockCount() == liveAtStart);
    return 0;
}
