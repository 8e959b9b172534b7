/*
 * Collects fragment file names by asking one of two data companions for index after index until a
 * round fails to deliver a name.
 */
#include "main/datasource/FragmentFileNames.h"

#include <algorithm>

#include "main/datasource/HttpDataBridge.h"
#include "main/datasource/OdbcCompanion.h"
#include "common/foundation/MemoryLayer.h"

std::vector<std::string> ListFragmentFileNames(bool sql, const uint8_t* source)
{
    std::vector<std::string> names;
    const char* text = reinterpret_cast<const char*>(source + 1);
    // The companion may move the index; a companion that never ends the list is stopped after 10,000 names.
    for (int32_t index = 0; index >= 0 && index < 10000; ++index) {
        char* name = nullptr;
        int32_t length = 0;
        int16_t result = 0;
        const bool answered = sql ? GetSQLFragmentFileName(text, source[0], &index, &name, &length, &result)
                                  : GetREQFragmentFileName(&index, text, source[0], &name, &length, &result);
        const bool delivered = answered && result == 0 && index >= 0 && name;
        // A length of 300 is cut to 255, and a negative one gives an empty name, which still
        // counts as delivered.
        if (delivered) names.emplace_back(name, static_cast<size_t>(std::clamp(length, 0, 255)));
        // The block goes back in each round, also in one that failed; the string above holds its
        // own copy.
        MemDisposePtr(name);
        if (!delivered) break;
    }
    return names;
}
