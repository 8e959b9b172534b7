// The PPML presets of a preferences record as the PPML dialog keeps them: found by name, chosen, saved, deleted,
// saved under a name or renamed, with the shipped presets never changed and a refused command changing nothing.
// The dialog's own tests (PPMLDialogTest.cpp) drive the same commands through its presets popup.
#include "driver/PPMLPresetStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/DriverPrefs.h"
#include "driver/tests/QuorrelFixture.h"

namespace PPMLPresetStoreTestFile {

std::string Label(const uint8_t* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

void SetLabel(uint8_t* field, const std::string& text)
{
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

class PPMLPresetStoreTest : public QuorrelFixture {
protected:
    // A record of the shipped presets (records are 834,900 bytes: kept on the heap), the current preset slot 0's.
    static std::unique_ptr<DriverPrefsRecord> Fresh()
    {
        auto record = std::make_unique<DriverPrefsRecord>();
        ResetDriverPrefsRecord(*record);
        return record;
    }
    // Puts a user preset of that name and a booklet setting into the first free slot; its slot.
    static int AddUserPreset(DriverPrefsRecord& record, const std::string& name)
    {
        for (int slot = 0; slot < kDriverPresetCount; ++slot) {
            PPMLPreset& preset = record.ppmlPresets[slot];
            if (preset.inUse) continue;
            preset.inUse = 1;
            preset.builtIn = 0;
            SetLabel(preset.name, name);
            preset.settings.createBooklets = 1;
            return slot;
        }
        return PPMLPresetStore::kNoSlot;
    }
    static bool Same(const DriverPrefsRecord& a, const DriverPrefsRecord& b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
};

TEST_F(PPMLPresetStoreTest, PresetsAreFoundAndListedByName)
{
    const auto record = Fresh();
    int builtIns = 0;
    for (const PPMLPreset& preset : record->ppmlPresets) builtIns += preset.inUse;
    ASSERT_GE(builtIns, 2) << "the record ships presets";
    const int user = AddUserPreset(*record, "Autumn");
    const PPMLPresetStore presets(*record);
    EXPECT_EQ(presets.Find(Label(record->ppmlPresets[1].name)), 1);
    EXPECT_EQ(presets.Find("Autumn"), user);
    EXPECT_EQ(presets.Find("No Such Preset"), PPMLPresetStore::kNoSlot);
    EXPECT_TRUE(presets.IsBuiltIn(1));
    EXPECT_FALSE(presets.IsBuiltIn(user));
    EXPECT_EQ(presets.Names(false), std::vector<std::string>{"Autumn"});
    const std::vector<std::string> shipped = presets.Names(true);
    ASSERT_EQ(shipped.size(), static_cast<size_t>(builtIns));
    EXPECT_EQ(shipped.front(), Label(record->ppmlPresets[0].name));
    EXPECT_EQ(presets.CurrentName(), Label(record->ppmlPresets[0].name));
    // A freed slot's name is found no more.
    record->ppmlPresets[user].inUse = 0;
    EXPECT_EQ(presets.Find("Autumn"), PPMLPresetStore::kNoSlot);
    EXPECT_TRUE(presets.Names(false).empty());
}

TEST_F(PPMLPresetStoreTest, ChoosingAPresetTakesItsSettingsAndName)
{
    const auto record = Fresh();
    const int user = AddUserPreset(*record, "Autumn");
    PPMLPresetStore presets(*record);
    ASSERT_EQ(record->ppmlCurrent.createBooklets, 0);
    EXPECT_TRUE(presets.Choose("Autumn"));
    EXPECT_EQ(std::memcmp(&record->ppmlCurrent, &record->ppmlPresets[user].settings, sizeof record->ppmlCurrent), 0);
    EXPECT_EQ(presets.CurrentName(), "Autumn");
    // A name no slot in use bears (a divider of the popup) changes nothing.
    const DriverPrefsRecord before = *record;
    EXPECT_FALSE(presets.Choose("-"));
    EXPECT_TRUE(Same(before, *record));
    // A current name that no slot holds becomes slot 0's, the settings staying.
    presets.SetCurrentName("Gone");
    EXPECT_EQ(presets.CurrentName(), "Gone");
    presets.TakeFirstSlotName();
    EXPECT_EQ(
        std::memcmp(record->ppmlCurrentPresetName, record->ppmlPresets[0].name, sizeof record->ppmlCurrentPresetName),
        0);
    EXPECT_EQ(record->ppmlCurrent.createBooklets, 1);
}

// Save and Delete change a user preset and leave a shipped one, and the current settings and name, as they were.
TEST_F(PPMLPresetStoreTest, SaveAndDeleteLeaveTheShippedPresets)
{
    const auto record = Fresh();
    const int user = AddUserPreset(*record, "Autumn");
    PPMLPresetStore presets(*record);
    record->ppmlCurrent.createBooklets = 2;
    const DriverPrefsRecord before = *record;
    presets.Save(1);
    presets.Delete(1);
    EXPECT_TRUE(Same(before, *record)) << "a shipped preset was changed";
    presets.Save(user);
    EXPECT_EQ(record->ppmlPresets[user].settings.createBooklets, 2);
    presets.Delete(user);
    EXPECT_EQ(record->ppmlPresets[user].inUse, 0);
    EXPECT_EQ(record->ppmlCurrent.createBooklets, 2);
    EXPECT_EQ(Label(record->ppmlCurrentPresetName), Label(before.ppmlCurrentPresetName));
}

// Save As and Rename: where the preset goes, or why it is refused (the dialog's messages 28 and 29).
TEST_F(PPMLPresetStoreTest, SaveAsAndRenameTakeTheirSlotOrAreRefused)
{
    struct Case {
        const char* why;
        std::function<void(DriverPrefsRecord&)> setUp;  // after a user preset "Autumn" was added
        std::string name;
        bool renameAutumn;  // Rename of "Autumn", else Save As
        PPMLPresetStore::Result want;
        int slot;  // where the preset goes: -1 the first free slot, -2 Autumn's
    };
    const auto fill = [](DriverPrefsRecord& record) {
        for (PPMLPreset& preset : record.ppmlPresets) preset.inUse = 1;
    };
    const auto current = [](const char* name) {
        return [name](DriverPrefsRecord& record) { SetLabel(record.ppmlCurrentPresetName, name); };
    };
    const Case cases[] = {
        {"a new name: the first free slot", nullptr, "Winter", false, PPMLPresetStore::Result::kDone, -1},
        {"the current preset's own name: its slot, made a user preset", nullptr, "", false,
         PPMLPresetStore::Result::kDone, 0},
        {"another preset's name", nullptr, "Autumn", false, PPMLPresetStore::Result::kNameTaken, 0},
        {"no slot free", fill, "Winter", false, PPMLPresetStore::Result::kNoFreeSlot, 0},
        {"the current preset's name when it is in slot Autumn", current("Autumn"), "Autumn", false,
         PPMLPresetStore::Result::kDone, -2},
        {"a rename takes the renamed slot", current("Autumn"), "Winter", true, PPMLPresetStore::Result::kDone, -2},
        {"a rename needs no free slot",
         [&](DriverPrefsRecord& record) {
             fill(record);
             current("Autumn")(record);
         },
         "Winter", true, PPMLPresetStore::Result::kDone, -2},
        {"a rename to another preset's name", current("Autumn"), "", true, PPMLPresetStore::Result::kNameTaken, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto record = Fresh();
        const int autumn = AddUserPreset(*record, "Autumn");
        int firstFree = PPMLPresetStore::kNoSlot;
        for (int slot = kDriverPresetCount - 1; slot >= 0; --slot)
            if (!record->ppmlPresets[slot].inUse) firstFree = slot;
        if (c.setUp) c.setUp(*record);
        // An empty name stands for slot 0's (the shipped current preset's).
        const std::string name = c.name.empty() ? Label(record->ppmlPresets[0].name) : c.name;
        record->ppmlCurrent.createBooklets = 2;
        const DriverPrefsRecord before = *record;
        PPMLPresetStore presets(*record);
        EXPECT_EQ(presets.SaveAs(name, c.renameAutumn ? autumn : PPMLPresetStore::kNoSlot), c.want);
        if (c.want != PPMLPresetStore::Result::kDone) {
            EXPECT_TRUE(Same(before, *record)) << "a refused command changed the record";
            continue;
        }
        const int slot = c.slot == -1 ? firstFree : c.slot == -2 ? autumn : c.slot;
        const PPMLPreset& preset = record->ppmlPresets[slot];
        EXPECT_EQ(Label(preset.name), name);
        EXPECT_EQ(preset.inUse, 1);
        EXPECT_EQ(preset.builtIn, 0);
        EXPECT_EQ(preset.settings.createBooklets, 2);
        EXPECT_EQ(presets.CurrentName(), name);
        EXPECT_EQ(presets.Find(name), slot);
        // The slot's name is the current name's field, byte for byte.
        EXPECT_EQ(std::memcmp(preset.name, record->ppmlCurrentPresetName, sizeof preset.name), 0);
        // No other slot changed.
        for (int other = 0; other < kDriverPresetCount; ++other) {
            if (other == slot) continue;
            EXPECT_EQ(std::memcmp(&record->ppmlPresets[other], &before.ppmlPresets[other], sizeof(PPMLPreset)), 0)
                << other;
        }
    }
}

}  // namespace PPMLPresetStoreTestFile
