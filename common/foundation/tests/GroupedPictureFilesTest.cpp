/*
 * Checks how grouped picture files are told by their names: one test covers the check and the list
 * of extensions, the other the function that adds an extension to a name that lacks one.
 */
#include "common/foundation/GroupedPictureFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace GroupedPictureFilesTestFile {

TEST(GroupedPictureFiles, AllThreeExtensionsInAnyCaseAndOnlyAtTheEnd)
{
    struct Case {
        const char* name;
        bool grouped;
    };
    // The extension counts only in the last part of the path and needs a name before its dot, so
    // /jobs.px/logo and .px are both refused.
    const Case kCases[] = {
        {"logo.px", true},        {"LOGO.PX", true},          {"badge.gp", true},       {"Badge.Gp", true},
        {"old.plx", true},        {"OLD.PLX", true},          {"/jobs/a.b/c.px", true}, {"C:\\jobs\\c.PLX", true},
        {"report.indd", false},   {"logo.px.png", false},     {"logo.pxx", false},      {"logopx", false},
        {".px", false},           {"/jobs/.gp", false},       {"/jobs.px/logo", false}, {"", false},
        {"logo.", false},         {"logo.p", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsGroupedPictureFileName(c.name), c.grouped);
    }
    ASSERT_EQ(GroupedPictureExtensions().size(), 3u);
    EXPECT_STREQ(GroupedPictureExtensions()[0], "px");
}

TEST(GroupedPictureFiles, NewFilesAreWrittenAsPx)
{
    EXPECT_EQ(WithGroupedPictureExtension("/out/logo"), "/out/logo.px");
    // A foreign extension is kept and px goes behind it, while an empty path stays empty instead
    // of becoming .px.
    EXPECT_EQ(WithGroupedPictureExtension("/out/logo.indd"), "/out/logo.indd.px");
    EXPECT_EQ(WithGroupedPictureExtension("/out/logo.px"), "/out/logo.px");
    EXPECT_EQ(WithGroupedPictureExtension("/out/logo.GP"), "/out/logo.GP");
    EXPECT_EQ(WithGroupedPictureExtension("/out/logo.plx"), "/out/logo.plx");
    EXPECT_EQ(WithGroupedPictureExtension(""), "");
}

}  // namespace GroupedPictureFilesTestFile
