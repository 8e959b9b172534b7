// The fragment file names of a source as the dialogs list them, from the ODBC companion (809: the source, then
// the index address, the name and its length) and the HTTP companion (859: the index address first).
#include "main/datasource/FragmentFileNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/datasource/tests/CompanionAreaTestSupport.h"
#include "common/bus/HttpDataRequests.h"
#include "common/bus/OdbcRequests.h"
#include "common/bus/ModuleRoutes.h"

namespace FragmentFileNamesTestFile {

namespace {

constexpr InterfaceID kOdbcCompanion = kOdbcModuleInterface;
constexpr InterfaceID kHttpCompanion = kHttpDataModuleInterface;

struct Companion {
    const char* why;
    bool sql;
    InterfaceID interface;
    int32_t selector;
    uint32_t sourceSlot, indexSlot;  // the name and its length follow the later of the two
};
constexpr Companion kCompanions[] = {
    {"ODBC", true, kOdbcCompanion, SelectorNumber(OdbcSelector::kGetSQLFragmentFileName), 0, 2},
    {"HTTP", false, kHttpCompanion, SelectorNumber(HttpDataSelector::kGetREQFragmentFileName), 1, 0},
};

// A companion that lists the names for the source it is asked about, then answers endResult (its end of the
// list), counting the questions.
void ListNames(BusDouble& bus, const Companion& c, std::vector<std::string> names, int16_t endResult, int* asked)
{
    bus.OnSelector(c.selector, [=](ModuleRequestBlock& block) {
        ++*asked;
        uint8_t* area = block.replyArea;
        auto* index = static_cast<int32_t*>(GetAreaPointer(area, CompanionSlotOffset(c.indexSlot)));
        const std::string source(static_cast<const char*>(GetAreaPointer(area, CompanionSlotOffset(c.sourceSlot))),
                                 static_cast<size_t>(GetAreaInt32(area, CompanionSlotOffset(c.sourceSlot + 1))));
        const uint32_t nameSlot = std::max(c.sourceSlot + 2, c.indexSlot + 1);
        if (*index >= 0 && *index < static_cast<int32_t>(names.size())) {
            const std::string name = source + ":" + names[static_cast<size_t>(*index)];
            *static_cast<char**>(GetAreaPointer(area, CompanionSlotOffset(nameSlot))) = NewTextBlock(name);
            *static_cast<int32_t*>(GetAreaPointer(area, CompanionSlotOffset(nameSlot + 1))) =
                static_cast<int32_t>(name.size());
            SetAreaInt16(area, kCompanionAreaResultOffset, 0);
        } else {
            SetAreaInt16(area, kCompanionAreaResultOffset, endResult);
        }
        block.status = RequestHandled;
    });
}

const uint8_t kSource[] = {5, 's', 'a', 'l', 'e', 's'};

class FragmentFileNamesTest : public CompanionRequestTest {};

TEST_F(FragmentFileNamesTest, NamesComeInTheCompanionsOrderUntilItsEndOfTheList)
{
    for (const Companion& c : kCompanions) {
        SCOPED_TRACE(c.why);
        BusDouble bus(c.interface);
        int asked = 0;
        ListNames(bus, c, {"a.sql", "b.sql"}, -10010, &asked);
        const int64_t blocks = LiveBlocks();
        EXPECT_EQ(ListFragmentFileNames(c.sql, kSource), (std::vector<std::string>{"sales:a.sql", "sales:b.sql"}));
        EXPECT_EQ(asked, 3);
        EXPECT_EQ(LiveBlocks(), blocks) << "every name block is given back";
    }
}

TEST_F(FragmentFileNamesTest, AnAbsentCompanionListsNothingAndLongNamesAreCutTo255Bytes)
{
    for (const Companion& c : kCompanions) {
        SCOPED_TRACE(c.why);
        EXPECT_TRUE(ListFragmentFileNames(c.sql, kSource).empty());
        BusDouble bus(c.interface);
        int asked = 0;
        ListNames(bus, c, {std::string(300, 'n')}, 1, &asked);
        const std::vector<std::string> names = ListFragmentFileNames(c.sql, kSource);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].size(), 255u);
    }
}

}  // namespace

}  // namespace FragmentFileNamesTestFile
