// Fuzz target of the chart-tag sort order read from a document name: whatever the name, the working texts
// stay within their 255 bytes, hold nothing from the name's first "-" or "." on, the key text holds no space and
// no "p", and the group text holds no space and no group that begins with "0".
//
// Input: the document name's bytes (the first 255 are the name, as a length-prefixed name holds them).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/testing/FuzzHost.h"
#include "main/jobs/TarrowSort.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const size_t length = std::min<size_t>(size, 255);
    std::vector<uint8_t> name(length + 1);
    name[0] = static_cast<uint8_t>(length);
    std::copy_n(data, length, name.begin() + 1);
    // Bytes past the name that must never be read.
    name.push_back('K');

    ClearTarrowSortSpec(GetTarrowSortState());
    FuzzHost::Require(ParseTarrowSortSpec(UIDRef(), name.data()) == 1, "the parse answers 1");
    const TarrowSortState& state = GetTarrowSortState();
    const uint8_t* keys = state.workingKeys;
    const uint8_t* groups = state.workingGroups;
    size_t end = 1;
    while (end <= length && name[end] != '-' && name[end] != '.') ++end;
    FuzzHost::Require(keys[0] + groups[0] <= end - 1, "no more bytes than the name has before its end");
    for (size_t i = 1; i <= keys[0]; ++i) {
        FuzzHost::Require(keys[i] != ' ' && keys[i] != 'p' && keys[i] != 'P', "keys without spaces or p");
        FuzzHost::Require(keys[i] != '-' && keys[i] != '.', "keys end before the first dash or dot");
    }
    for (size_t i = 1; i <= groups[0]; ++i) {
        FuzzHost::Require(groups[i] != ' ' && groups[i] != '-' && groups[i] != '.', "groups without spaces");
        FuzzHost::Require(!(groups[i] == '0' && (i == 1 || groups[i - 1] == ',')), "no group begins with 0");
    }
    return 0;
}
