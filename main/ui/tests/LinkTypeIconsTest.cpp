// The icon of each link type, and of a text link with a bar-code format; types without one have none.
#include "main/ui/LinkTypeIcons.h"

#include <gtest/gtest.h>

namespace LinkTypeIconsTestFile {

namespace {

TEST(LinkTypeIcons, EachTypeHasItsIcon)
{
    struct Case {
        int16_t type;
        int16_t flag;
        int32_t icon;  // the link-type icon table of the plug-in's resources
    };
    const Case kCases[] = {
        {0, 0, 20730}, {0, 1, 20737}, {0, -1, 20737}, {1, 0, 20729}, {1, 1, 20729}, {2, 0, 20731},
        {3, 0, 20732}, {4, 0, 20736}, {4, 1, 20736}, {5, 0, 0},      {-1, 0, 0},    {5, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " flag " + std::to_string(c.flag));
        EXPECT_EQ(GetLinkTypeIconID(c.type, c.flag), c.icon);
    }
}

}  // namespace

}  // namespace LinkTypeIconsTestFile
