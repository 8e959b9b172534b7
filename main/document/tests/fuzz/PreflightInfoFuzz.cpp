// Fuzz target of the preflight results a document carries (its item data, so outside input): whatever the text
// (broken JSON, deep nesting, members of the wrong type, numbers out of range, bytes that are no UTF-8), the reader
// answers one of its results without crashing or exhausting the stack; a valid answer leaves lists that the
// writer turns into text the reader accepts again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/base/PMString.h"
#include "host/testing/FuzzHost.h"
#include "main/document/PreflightInfo.h"
#include "main/document/PreflightCloneList.h"
#include "main/foundation/EngineGlobals.h"
#include "main/plugin/LumenfieldPlugIn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20) return 0;
    FuzzHost::Get({&LumenfieldPlugIn()});
    std::string text(reinterpret_cast<const char*>(data), size);
    PMString utf16;
    utf16.SetCString(text);
    PMString range;
    const int16_t result = ReadPreflightInfo(utf16, 1, 1, &range);
    FuzzHost::Require(result >= kPreflightInfoValid && result <= kPreflightInfoRecordsNotPreflighted, "a known result");
    if (result != kPreflightInfoValid) return 0;
    // What was read is written back with its own range, and that reads as valid again.
    const size_t assets = GetPreflightListsState().assets.size();
    const size_t objects = GetPreflightListsState().clones.size();
    PMString again;
    WritePreflightInfo(again, 1, &range);
    FuzzHost::Require(ReadPreflightInfo(again, 1, 1, nullptr) == kPreflightInfoValid, "the written results read back");
    FuzzHost::Require(GetPreflightListsState().assets.size() == assets && GetPreflightListsState().clones.size() == objects,
                      "the same lists");
    return 0;
}
