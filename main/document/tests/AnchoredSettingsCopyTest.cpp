// Replacing an anchored item by another at the same text position keeps its anchoring: the new item takes the
// settings of the one it replaces, and they are saved with the document.
#include <gtest/gtest.h>

#include "main/document/tests/MainDocumentFixture.h"

#include "host/base/IDFile.h"
#include "host/doc/IDataBase.h"
#include "host/om/InterfacePtr.h"
#include "host/text/IAnchoredObjectSettings.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/document/TextEditPrimitives.h"

namespace AnchoredSettingsCopyTestFile {

namespace {

// Checks that an item put in the place of an anchored one takes over its anchoring settings. The
// first test works on a story: it anchors both items at one position, copies the settings, deletes
// the old anchor, then saves and reopens the document to read the settings from the file. The
// second runs the copy where it must refuse and leave the target alone. SettingsOf is the shared
// way to read an item's settings.
class AnchoredSettingsCopyTest : public MainDocumentTest {
protected:
    static AnchoredObjectSettings SettingsOf(const UIDRef& item)
    {
        InterfacePtr<IAnchoredObjectSettings> settings(item, IID_IANCHOREDOBJECTSETTINGS);
        // A fatal assertion needs a function that returns void, so a missing interface is only
        // recorded here and the default settings are returned.
        EXPECT_TRUE(settings);
        return settings ? settings->Get() : AnchoredObjectSettings{};
    }
};

TEST_F(AnchoredSettingsCopyTest, TheReplacingItemTakesTheAnchoringAndKeepsItInTheFile)
{
    DocumentBuilder b;
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("abcdef"), &story), kSuccess);
    const UIDRef old = b.Frame(b.Page(0), PMRect{0, 0, 20, 20});
    const UIDRef replacement = b.Frame(b.Page(0), PMRect{30, 0, 60, 40});
    const AnchoredObjectSettings custom{AnchoredObjectSettings::kCustom, 4, 12.5, -3};
    {
        InterfacePtr<IAnchoredObjectSettings> settings(old, IID_IANCHOREDOBJECTSETTINGS);
        ASSERT_TRUE(settings);
        settings->Set(custom);
    }
    int32_t position = 2;
    ASSERT_EQ(AnchorItemAtTextPosition(story, position, old), kSuccess);

    // The replacement anchored beside the old item, the old item's anchor deleted.
    InterfacePtr<IAnchoredObjectSettings> replaced(old, IID_IANCHOREDOBJECTSETTINGS);
    // Position is still 2, so the new anchor goes in ahead of the old one and pushes it to 3.
    // Deleting one character at 3 therefore removes the old item's anchor and leaves the
    // replacement at 2.
    ASSERT_EQ(AnchorItemAtTextPosition(story, position, replacement), kSuccess);
    EXPECT_EQ(CopyAnchoredObjectSettings(replacement, replaced.get()), 0);
    ASSERT_EQ(TextCmdUtils::DeleteText(story, 3, 1), kSuccess);
    int32_t at = -1;
    ASSERT_TRUE(TextUtils::FindAnchor(b.DB(), replacement.GetUID(), nullptr, &at));
    EXPECT_EQ(at, 2);
    EXPECT_EQ(SettingsOf(replacement), custom);

    const std::string path = PathOf("anchored.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    // This pointer refers to an object of the document, so it is released before the document
    // closes.
    replaced.reset();
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    const UIDRef reopened = Open(path);
    // The UID survives the save, but the database is a new one, so the reference is rebuilt from
    // the reopened document.
    EXPECT_EQ(SettingsOf(UIDRef(reopened.GetDataBase(), replacement.GetUID())), custom);
}

TEST_F(AnchoredSettingsCopyTest, NothingIsCopiedWithoutAnAnchorOrSettings)
{
    DocumentBuilder b;
    const UIDRef source = b.Frame(b.Page(0), PMRect{0, 0, 20, 20});
    const UIDRef loose = b.Frame(b.Page(0), PMRect{30, 0, 60, 40});
    const AnchoredObjectSettings aboveLine{AnchoredObjectSettings::kAboveLine, 0, 0, 6};
    InterfacePtr<IAnchoredObjectSettings> settings(source, IID_IANCHOREDOBJECTSETTINGS);
    ASSERT_TRUE(settings);
    settings->Set(aboveLine);

    struct Case {
        const char* why;
        UIDRef item;
        const IAnchoredObjectSettings* replaced;
    };
    const Case cases[] = {
        {"an item anchored nowhere", loose, settings.get()},
        {"no settings to copy", loose, nullptr},
        {"no item", UIDRef(), settings.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // 1 reports that nothing was copied, where a copy that took place returns 0.
        EXPECT_EQ(CopyAnchoredObjectSettings(c.item, c.replaced), 1);
        EXPECT_EQ(SettingsOf(loose), AnchoredObjectSettings{});
    }
}

}  // namespace

}  // namespace AnchoredSettingsCopyTestFile
