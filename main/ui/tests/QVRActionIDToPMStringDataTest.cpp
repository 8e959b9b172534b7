/*
 * Checks a list that keeps two texts for each action ID, in the order of adding and without
 * duplicates. Each table row fills a new list through its own function, and one shared block then
 * compares count, positions, texts and last ID with the expected entries. The same block also asks
 * for an ID that was not added, so the not-found answers are checked for every state of the list.
 * A second test shows that separate objects do not share entries.
 */
#include "main/ui/QVRActionIDToPMStringData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/om/Utils.h"
#include "host/testing/HostFixture.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace QVRActionIDToPMStringDataTestFile {

namespace {

// The first action IDs that the dynamic options menu hands out.
constexpr ActionID kA{0x1B9B39};
constexpr ActionID kB{0x1B9B3A};
constexpr ActionID kC{0x1B9B3B};
// No case adds this ID, so the checks after each row can rely on its absence.
constexpr ActionID kAbsent{0x1B9B9C};

// One expected entry. Its place in the case's vector is also the index that IndexOf must answer.
struct Entry {
    ActionID id;
    std::string first;
    std::string second;
};

class QVRActionIDToPMStringDataTest : public LumenfieldHostTest {
protected:
    // Each call creates a new object, so no entries carry over between rows. The returned
    // InterfacePtr holds the reference and releases it when it goes out of scope.
    InterfacePtr<IQVRActionIDToPMStringData> MakeList()
    {
        return CreateObject2<IQVRActionIDToPMStringData>(kQVRActionIDToPMStringDataBoss);
    }
};

TEST_F(QVRActionIDToPMStringDataTest, EntriesStayUniqueAndInOrder)
{
    using List = IQVRActionIDToPMStringData;
    struct Case {
        const char* why;
        std::function<void(List&)> act;
        std::vector<Entry> want;  // the entries afterwards, in order
    };
    const Case kCases[] = {
        {"an empty list", [](List&) {}, {}},
        {"entries keep the order of adding",
         [](List& l) {
             // The higher ID is added first, so a list sorted by ID would fail this case.
             l.Add(kB, PMString("b.jsx"), PMString("Bee"));
             l.Add(kA, PMString("a.jsx"), PMString("Ay"));
         },
         {{kB, "b.jsx", "Bee"}, {kA, "a.jsx", "Ay"}}},
        {"adding an action ID twice keeps the first texts",
         [](List& l) {
             l.Add(kA, PMString("first.jsx"), PMString("First"));
             // The second call must neither add an entry nor replace the texts: the count stays 1
             // and "first.jsx" remains.
             l.Add(kA, PMString("second.jsx"), PMString("Second"));
         },
         {{kA, "first.jsx", "First"}}},
        {"removing the middle one of three keeps the others in order",
         [](List& l) {
             l.Add(kA, PMString("a"), PMString("A"));
             l.Add(kB, PMString("b"), PMString("B"));
             l.Add(kC, PMString("c"), PMString("C"));
             // kC moves from index 2 to index 1, so an index is not a lasting handle to an entry.
             // The ID is.
             l.Remove(kB);
         },
         {{kA, "a", "A"}, {kC, "c", "C"}}},
        {"removing an absent action ID changes nothing",
         [](List& l) {
             l.Add(kA, PMString("a"), PMString("A"));
             l.Remove(kAbsent);
         },
         {{kA, "a", "A"}}},
        {"an action ID removed and added again comes last with its new texts",
         [](List& l) {
             l.Add(kA, PMString("a"), PMString("A"));
             l.Add(kB, PMString("b"), PMString("B"));
             // The list goes from A, B to B and then to B, A. The texts change only because the
             // old entry was removed first, as adding alone would have kept "a" and "A".
             l.Remove(kA);
             l.Add(kA, PMString("a2"), PMString("A2"));
         },
         {{kB, "b", "B"}, {kA, "a2", "A2"}}},
        {"removing every entry empties the list",
         [](List& l) {
             l.Add(kA, PMString("a"), PMString("A"));
             l.Add(kB, PMString("b"), PMString("B"));
             l.Remove(kB);
             l.Remove(kA);
         },
         {}},
        {"an entry without a script is kept with its empty text",
         [](List& l) { l.Add(kA, PMString(""), PMString("Separator")); },
         {{kA, "", "Separator"}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        InterfacePtr<List> list = MakeList();
        ASSERT_TRUE(list);
        c.act(*list);

        // Together with the index check below, the count rules out extra entries: a duplicate
        // would leave the indices right but make the count too large.
        EXPECT_EQ(list->Count(), static_cast<int32_t>(c.want.size()));
        for (size_t i = 0; i < c.want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(list->IndexOf(c.want[i].id), static_cast<int32_t>(i));
            // The preset texts differ from every expected one, so an entry with an empty text
            // proves that Get writes the empty string too.
            PMString first("untouched"), second("untouched");
            // Get answers 1 when found and 0 when not. GetLastActionID works the other way round:
            // 0 is success and 1 means an empty list.
            EXPECT_EQ(list->Get(c.want[i].id, first, second), 1);
            EXPECT_EQ(first.GetUTF8String(), c.want[i].first);
            EXPECT_EQ(second.GetUTF8String(), c.want[i].second);
        }

        // An absent action ID: not found, the texts untouched.
        PMString first("keep 1"), second("keep 2");
        EXPECT_EQ(list->IndexOf(kAbsent), -1);
        EXPECT_EQ(list->Get(kAbsent, first, second), 0);
        EXPECT_EQ(first, PMString("keep 1"));
        EXPECT_EQ(second, PMString("keep 2"));

        // The last action ID: 0 and the last entry's; 1 and the ID untouched for an empty list.
        ActionID last{0x12345};
        if (c.want.empty()) {
            EXPECT_EQ(list->GetLastActionID(last), 1);
            EXPECT_EQ(last, ActionID(0x12345));
        } else {
            EXPECT_EQ(list->GetLastActionID(last), 0);
            // This follows the order of adding, not the highest ID: after kB and then kA it is kA.
            EXPECT_EQ(last, c.want.back().id);
        }
    }
}

TEST_F(QVRActionIDToPMStringDataTest, EachBossHoldsItsOwnListReachedThroughItsInterface)
{
    // Two objects live side by side here, so entries held in shared storage would show up in the
    // second one.
    InterfacePtr<IQVRActionIDToPMStringData> menuList = MakeList();
    InterfacePtr<IQVRActionIDToPMStringData> componentList = MakeList();
    ASSERT_TRUE(menuList && componentList);
    menuList->Add(kA, PMString("run.jsx"), PMString("Run"));
    EXPECT_EQ(componentList->Count(), 0);

    // The same list answers through the boss.
    InterfacePtr<IQVRActionIDToPMStringData> again(menuList.get(), IID_IQVRACTIONIDTOPMSTRINGDATA);
    // The new pointer is obtained from the first list's own interface, so it must find the entry
    // that was added through menuList.
    ASSERT_TRUE(again);
    EXPECT_EQ(again->IndexOf(kA), 0);
}

}  // namespace

}  // namespace QVRActionIDToPMStringDataTestFile
