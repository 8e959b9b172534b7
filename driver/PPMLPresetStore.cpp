/*
 * Keeps the presets inside the preferences record, working directly on its slots, so each change
 * is in the record at once. Names are looked up among the slots in use; choosing copies a slot's
 * settings to the current ones, and saving copies them back. Slot numbers are not range-checked,
 * so a caller must rule out kNoSlot before passing one on.
 */
#include "driver/PPMLPresetStore.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "driver/DriverPrefs.h"

namespace {

// A name field holds its text's length, then its bytes (GetPrefsText reads it). Stores a text in one: its length
// (255 bytes at most) and its bytes; what stands after them in the field stays as it was (SetPrefsText would
// clear it, and the preferences file keeps those bytes).
void StoreNameField(uint8_t* field, std::string_view text)
{
    // The length has a single byte, hence the cap at 255; the field needs room for 256 bytes.
    const size_t length = std::min<size_t>(text.size(), 255);
    field[0] = static_cast<uint8_t>(length);
    std::memcpy(field + 1, text.data(), length);
}

}  // namespace

// The comparison is exact, including case. Free slots are skipped because a deleted preset's name
// remains in its slot.
int PPMLPresetStore::Find(std::string_view name) const
{
    for (int slot = 0; slot < kDriverPresetCount; ++slot) {
        const PPMLPreset& preset = fRecord.ppmlPresets[slot];
        if (preset.inUse && GetPrefsText(preset.name) == name) return slot;
    }
    return kNoSlot;
}

bool PPMLPresetStore::IsBuiltIn(int slot) const { return fRecord.ppmlPresets[slot].builtIn != 0; }

const uint8_t* PPMLPresetStore::StoredName(int slot) const { return fRecord.ppmlPresets[slot].name; }

std::vector<std::string> PPMLPresetStore::Names(bool builtIn) const
{
    std::vector<std::string> names;
    for (const PPMLPreset& preset : fRecord.ppmlPresets) {
        if (preset.inUse && (preset.builtIn != 0) == builtIn) names.push_back(GetPrefsText(preset.name));
    }
    return names;
}

std::string PPMLPresetStore::CurrentName() const { return GetPrefsText(fRecord.ppmlCurrentPresetName); }

void PPMLPresetStore::SetCurrentName(std::string_view name) { StoreNameField(fRecord.ppmlCurrentPresetName, name); }

void PPMLPresetStore::TakeFirstSlotName()
{
    // The whole field is copied, including the bytes after the text.
    std::memcpy(fRecord.ppmlCurrentPresetName, fRecord.ppmlPresets[0].name, sizeof fRecord.ppmlCurrentPresetName);
}

bool PPMLPresetStore::Choose(std::string_view name)
{
    const int slot = Find(name);
    if (slot == kNoSlot) return false;
    fRecord.ppmlCurrent = fRecord.ppmlPresets[slot].settings;
    StoreNameField(fRecord.ppmlCurrentPresetName, name);
    return true;
}

void PPMLPresetStore::Save(int slot)
{
    PPMLPreset& preset = fRecord.ppmlPresets[slot];
    // Only the settings are written; the slot's name and its in-use mark stay as they are.
    if (!preset.builtIn) preset.settings = fRecord.ppmlCurrent;
}

void PPMLPresetStore::Delete(int slot)
{
    PPMLPreset& preset = fRecord.ppmlPresets[slot];
    if (!preset.builtIn) preset.inUse = 0;
}

PPMLPresetStore::Result PPMLPresetStore::SaveAs(std::string_view name, int rename)
{
    const int named = Find(name);
    if (named != kNoSlot && name != CurrentName()) return Result::kNameTaken;
    // After the check above, a slot found by name is the current preset's. Example: with "A"
    // current, saving as "A" overwrites its slot, while saving as a used "B" is refused.
    int target = rename != kNoSlot ? rename : named;
    if (target == kNoSlot) {
        for (int slot = 0; slot < kDriverPresetCount; ++slot) {
            if (!fRecord.ppmlPresets[slot].inUse) {
                target = slot;
                break;
            }
        }
    }
    if (target == kNoSlot) return Result::kNoFreeSlot;
    PPMLPreset& preset = fRecord.ppmlPresets[target];
    StoreNameField(fRecord.ppmlCurrentPresetName, name);
    // Copying the field just stored makes both names equal byte for byte, leftover bytes included.
    std::memcpy(preset.name, fRecord.ppmlCurrentPresetName, sizeof preset.name);
    preset.settings = fRecord.ppmlCurrent;
    preset.inUse = 1;
    preset.builtIn = 0;
    return Result::kDone;
}
