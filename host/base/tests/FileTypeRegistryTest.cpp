/*
 * Looks up file type IDs in the registry and checks both the answer and the info it fills in,
 * which an unknown ID must leave untouched.
 */
#include "host/base/FileTypeRegistry.h"

#include <gtest/gtest.h>

namespace FileTypeRegistryTestFile {

namespace {

TEST(FileTypeRegistryTest, AnswersTheHostDocumentTypeAndNothingElse)
{
    struct Case {
        const char* why;
        int32_t id;
        bool found;
        uint32_t type;
        uint32_t creator;
        const char* extension;
    };
    const Case kCases[] = {
        {"the host's document", 257, true, 0x494E4444 /* 'INDD' */, 0x496E446E /* 'InDn' */, "indd"},
        {"the host's document as placing offers it", 273, true, 0x494E4444, 0x496E446E, "indd"},
        {"an unregistered ID leaves the info as it was", 256, false, 1, 2, "old"},
        {"a negative ID", -1, false, 1, 2, "old"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Filled with values that no registered row expects, so that a lookup which found nothing
        // but still wrote, or found something but wrote nothing, is noticed.
        FileTypeInfo info{1, 2, PMString("old")};
        EXPECT_EQ(FileTypeRegistry::GetCurrentFileTypeInfo(c.id, info), c.found);
        EXPECT_EQ(info.fileType, c.type);
        EXPECT_EQ(info.creator, c.creator);
        EXPECT_EQ(info.extension.GetUTF8String(), c.extension);
    }
}

}  // namespace

}  // namespace FileTypeRegistryTestFile
