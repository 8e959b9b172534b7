/*
 * Pins down how the menu manager files entries by path: the end of a path decides an entry's kind
 * and menu, positions decide its order, and removal goes by path and action together. The tests
 * add entries, then compare the list of short strings that Shown builds from GetMenuEntries.
 */
#include "host/ui/IMenuManager.h"

#include <gtest/gtest.h>

#include "host/ui/tests/UITestFixture.h"

namespace MenuManagerTestFile {

using namespace uitest;

namespace {

class MenuManagerTest : public UIFixture {
protected:
    // The menu as "action@position" of each entry, a separator shown as "-", a submenu by its path.
    static std::vector<std::string> Shown(IMenuManager& menus, const char* menuPath)
    {
        std::vector<std::string> shown;
        for (const MenuEntry& entry : menus.GetMenuEntries(PMString(menuPath))) {
            std::string text = entry.kind == MenuEntry::Kind::kSeparator ? "-"
                               : entry.kind == MenuEntry::Kind::kSubmenu ? entry.path.GetUTF8String()
                                                                         : std::to_string(entry.actionID.Get());
            // The position prints with six decimals and is cut to three characters, so 7 gives
            // "7.000000" and then "7.0"; a position of 10 would give "10.", so tests keep to
            // single digits.
            shown.push_back(text + "@" + std::to_string(entry.position).substr(0, 3));
        }
        return shown;
    }
};

TEST_F(MenuManagerTest, EntriesShowInTheirMenuByPositionAndKind)
{
    InterfacePtr<IMenuManager> menus(QueryMenuManager());
    ASSERT_TRUE(menus);
    EXPECT_TRUE(menus->AddMenuItem(ActionID(7), PMString("Main:&M"), 8));
    EXPECT_TRUE(menus->AddMenuItem(ActionID(5), PMString("Main:&M:-"), 7));
    // The trailing colon makes this an entry for the submenu itself, listed in Main:&M; the next
    // path, without the colon, puts action 9 inside that submenu.
    EXPECT_TRUE(menus->AddMenuItem(ActionID(0), PMString("Main:&M:&Sub:"), 2));
    EXPECT_TRUE(menus->AddMenuItem(ActionID(9), PMString("Main:&M:&Sub"), 1));
    EXPECT_TRUE(menus->AddMenuItem(ActionID(6), PMString("Main:&M"), 7)) << "equal positions keep their order";
    EXPECT_FALSE(menus->AddMenuItem(ActionID(1), PMString(), 1));

    EXPECT_EQ(Shown(*menus, "Main:&M"),
              (std::vector<std::string>{"Main:&M:&Sub:@2.0", "-@7.0", "6@7.0", "7@8.0"}));
    EXPECT_EQ(Shown(*menus, "Main:&M:&Sub"), (std::vector<std::string>{"9@1.0"}));
    EXPECT_TRUE(Shown(*menus, "Main:&Other").empty());
}

TEST_F(MenuManagerTest, RemovingTakesEveryEntryOfThePathAndAction)
{
    InterfacePtr<IMenuManager> menus(QueryMenuManager());
    ASSERT_TRUE(menus);
    menus->AddMenuItem(ActionID(5), PMString("Main:&M:-"), 7);
    menus->AddMenuItem(ActionID(5), PMString("Main:&M:-"), 7);
    menus->AddMenuItem(ActionID(5), PMString("Main:&M"), 3);
    EXPECT_EQ(Shown(*menus, "Main:&M").size(), 3u) << "added twice, shown twice";
    // One call takes both duplicates, so repeating it finds nothing and returns false.
    EXPECT_TRUE(menus->RemoveMenuItem(PMString("Main:&M:-"), ActionID(5)));
    EXPECT_EQ(Shown(*menus, "Main:&M"), (std::vector<std::string>{"5@3.0"})) << "the item of the same action stays";
    EXPECT_FALSE(menus->RemoveMenuItem(PMString("Main:&M:-"), ActionID(5)));
    // The path has an entry, but for action 5, so nothing matches.
    EXPECT_FALSE(menus->RemoveMenuItem(PMString("Main:&M"), ActionID(6)));
}

}  // namespace

}  // namespace MenuManagerTestFile
