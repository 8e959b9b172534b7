/*
 * Chooses a definition by name and remembers it in the engine globals twice, as a name and as a
 * pointer, then passes its rules store to the rules companion. The name is stored before the
 * lookup, the pointer only once a definition is found. While the pointer is null,
 * FindCurrentRecordDefinition therefore still has a name to look up.
 */
#include "main/datasource/CurrentRecordDefinition.h"

#include <cstring>

#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "main/datasource/RecordDefinition.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "common/foundation/MemoryLayer.h"

namespace {

// The companion's answer as the signed status word it wrote.
int16_t AsStatus(uint16_t answer) { return static_cast<int16_t>(answer); }

}  // namespace

int16_t SetCurrentRecordDefinition(const uint8_t* name)
{
    EngineGlobals& globals = GetEngineGlobals();
    // Cleared first, so that no early return below leaves the previous definition's pointer
    // behind.
    globals.currentDefinition = nullptr;
    uint8_t chosen[256] = {};
    if (name) std::memcpy(chosen, name, static_cast<size_t>(name[0]) + 1);
    if (chosen[0] == 0) {
        RecordDefinition* first = nullptr;
        const int16_t status = GetRecordDefinitionAt(0, &first, 0);
        if (status != 0) return status;
        // When no first definition comes back, chosen stays empty and the stored name is emptied
        // with it.
        if (first) std::memcpy(chosen, first->name, static_cast<size_t>(first->name[0]) + 1);
    }
    std::memcpy(globals.currentDefinitionName, chosen, sizeof(chosen));
    RecordDefinition* definition = nullptr;
    const int16_t status = FindRecordDefinition(chosen, &definition, 0);
    if (status != 0) return status;
    // No definition of that name: nothing is current and the companion keeps what it has.
    if (!definition) return 0;
    globals.currentDefinition = definition;

    const Ptr store = definition->rulesStore;
    const uint32_t length = store ? static_cast<uint32_t>(MemGetPtrSize(store)) : 0;
    // The cases below need the signed reading: the word 0xFC06 (64518) becomes -1018.
    const int16_t answer = AsStatus(LoadRuleStore(definition->name, store, length, nullptr));
    switch (answer) {
    case 0:
        return 0;
    case kRulesStoreVersionTooNew:
        CAlert::ErrorAlert(TranslateKey(kRulesVersionErrorKey));
        return 0;
    case -1018:  // no rules companion answered: nothing to tell
        return answer;
    case MemoryErrorOutOfMemory:
        CAlert::ErrorAlert(TranslateKey(kRulesMemoryErrorKey));
        return 0;
    default: {
        PMString number;
        number.AppendNumber(answer);
        CAlert::ErrorAlert(TranslateKey(kRulesErrorKey, number));
        return 0;
    }
    }
}

RecordDefinition* FindCurrentRecordDefinition()
{
    const EngineGlobals& globals = GetEngineGlobals();
    if (globals.currentDefinition) return globals.currentDefinition;
    RecordDefinition* definition = nullptr;
    // A definition found here is not stored in the globals, so the lookup repeats on each call
    // while the pointer is null; a failed lookup counts as no definition.
    if (globals.currentDefinitionName[0] == 0 || FindRecordDefinition(globals.currentDefinitionName, &definition, 0) != 0)
        return nullptr;
    return definition;
}
