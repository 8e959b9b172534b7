// The PPML presets of a driver preferences record: fifty slots, each free or in use, shipped (built in) or the
// user's, and the current preset: its name and the settings the run takes (the record's PPML settings). The PPML
// dialog keeps its working copy's presets through it; what the user is asked and told stays with the dialog. A
// store is a view of the record it is made on, which must outlive it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/DriverPrefsValues.h"

class PPMLPresetStore {
public:
    // What Find answers when no slot in use bears the name.
    static constexpr int kNoSlot = -1;

    enum class Result {
        kDone,
        kNameTaken,   // another preset than the current one bears the name (message 28)
        kNoFreeSlot,  // all fifty slots are in use (message 29)
    };

    explicit PPMLPresetStore(DriverPrefsRecord& record) : fRecord(record) {}

    // The first slot in use whose name is the text, or kNoSlot.
    int Find(std::string_view name) const;
    // Whether the slot holds a shipped preset, which is never saved over, renamed or deleted.
    bool IsBuiltIn(int slot) const;
    // The slot's name as it is stored (length-prefixed), for the messages that name it.
    const uint8_t* StoredName(int slot) const;
    // The names of the presets in use, in slot order: the user's (builtIn false) or the shipped ones.
    std::vector<std::string> Names(bool builtIn) const;

    std::string CurrentName() const;
    void SetCurrentName(std::string_view name);
    // The current name becomes slot 0's (when no slot holds the current one), without its settings.
    void TakeFirstSlotName();

    // The named preset's settings become the current settings and its name the current name; false, with nothing
    // changed, when no slot in use bears the name.
    bool Choose(std::string_view name);
    // Save: the current settings into the slot, unless it is built in.
    void Save(int slot);
    // Delete: frees the slot, unless it is built in. The current settings and the current name stay.
    void Delete(int slot);
    // Save As (rename kNoSlot) or Rename (rename the slot renamed): the name becomes the current name, and the
    // slot a user preset of that name with the current settings. Save As takes the slot of that name when it is
    // the current preset's, else the first free one. A name that another preset than the current one bears is
    // refused, and so is Save As with no slot free: nothing is changed then.
    Result SaveAs(std::string_view name, int rename = kNoSlot);

private:
    DriverPrefsRecord& fRecord;
};
