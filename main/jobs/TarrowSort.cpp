#include "main/jobs/TarrowSort.h"

#include "main/foundation/MergePrefs.h"

namespace {

constexpr size_t kSortTextCapacity = 255;
constexpr int16_t kChartedReportFormat = 3;

// Appends one byte to a length-prefixed text; a full text takes no more.
void Append(uint8_t* text, uint8_t c)
{
    if (text[0] >= kSortTextCapacity) return;
    text[0] = static_cast<uint8_t>(text[0] + 1);
    text[text[0]] = c;
}

bool IsLetter(uint8_t c, char lower) { return c == static_cast<uint8_t>(lower) || c == static_cast<uint8_t>(lower - 32); }

}  // namespace

void ClearTarrowSortSpec()
{
    TarrowSortState& state = GetTarrowSortState();
    state.storedKeys[0] = 0;
    state.storedGroups[0] = 0;
    state.workingKeys[0] = 0;
    state.workingGroups[0] = 0;
    state.entries.clear();
}

int16_t ParseTarrowSortSpec(const UIDRef&, const uint8_t* spec)
{
    TarrowSortState& state = GetTarrowSortState();
    if (state.storedKeys[0] != 0 && state.storedGroups[0] != 0) return 1;
    if (!spec || spec[0] == 0) return 1;
    uint8_t* keys = state.workingKeys;
    uint8_t* groups = state.workingGroups;
    keys[0] = 0;
    groups[0] = 0;
    enum class Part { kKeys, kBeforeGroups, kGroups } part = Part::kKeys;
    for (size_t i = 1; i <= spec[0]; ++i) {
        const uint8_t c = spec[i];
        if (c == '-' || c == '.') break;
        switch (part) {
        case Part::kKeys:
            if (IsLetter(c, 'p'))
                part = Part::kBeforeGroups;
            else if (c != ' ')
                Append(keys, c);
            break;
        case Part::kBeforeGroups:
            if (IsLetter(c, 'g')) part = Part::kGroups;
            break;
        case Part::kGroups:
            if (c == '_') {
                Append(groups, ',');
            } else if (c == '0') {
                // A group's leading zeros are dropped.
                if (groups[0] != 0 && groups[groups[0]] != ',') Append(groups, c);
            } else if (c != ' ') {
                Append(groups, c);
            }
            break;
        }
    }
    return 1;
}

int16_t RunTarrowSortPass(const UIDRef& document, const uint8_t* spec, int16_t flag, int16_t* stop)
{
    if (stop) *stop = 0;
    if (flag == 0 || GetMergePrefs().reportFormat.Get() != kChartedReportFormat) return 1;
    if (ParseTarrowSortSpec(document, spec) != 1 || !GetTarrowSortState().entries.empty()) return 1;
    // The walk of the charted frames with the sort visitor comes here; the visitor is not carried, so the frames
    // stay as they are.
    return 1;
}
