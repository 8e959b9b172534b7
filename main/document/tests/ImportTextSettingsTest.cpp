// A filter import on the plug-in's behalf runs with the document's import options, whatever the user set for
// the session: quotes as the document's text preference says, formatting (and the data tags it carries) kept.
// The user's options are back afterwards, also when the import fails.
#include <gtest/gtest.h>

#include "main/document/tests/MainDocumentFixture.h"

#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextImportSettings.h"
#include "host/text/TextUtils.h"
#include "main/document/TextEditPrimitives.h"
#include "main/foundation/EngineGlobals.h"

namespace ImportTextSettingsTestFile {

namespace {

class ImportTextSettingsTest : public MainDocumentTest {
protected:
    // The session's import options, set as the user left them.
    InterfacePtr<ITextImportSettings> SessionOptions(bool quotes, bool removeFormatting)
    {
        InterfacePtr<IWorkspace> workspace(GetHost().GetSession()->QueryWorkspace());
        InterfacePtr<ITextImportSettings> options(workspace, IID_ITEXTIMPORTSETTINGS);
        EXPECT_TRUE(options);
        if (options) {
            options->SetUseTypographersQuotes(quotes);
            options->SetRemoveTextFormatting(removeFormatting);
        }
        return options;
    }
    static void SetDocumentQuotes(const DocumentBuilder& b, bool on)
    {
        InterfacePtr<IDocument> document(b.Document(), IID_IDOCUMENT);
        InterfacePtr<ITextPreferences> preferences(b.DB(), document->GetDocWorkspace(), IID_ITEXTPREFERENCES);
        preferences->SetUseTypographersQuotes(on);
    }
    static int32_t Import(const DocumentBuilder& b, const std::string& bytes, ImportFilterKind kind, UIDRef& story)
    {
        return ImportBytesThroughFilter(b.DB(), reinterpret_cast<const uint8_t*>(bytes.data()),
                                        static_cast<int32_t>(bytes.size()), kind, story);
    }
};

TEST_F(ImportTextSettingsTest, TheImportFollowsTheDocumentAndTheSessionKeepsItsOptions)
{
    struct Case {
        const char* why;
        bool sessionQuotes, sessionRemoveFormatting, documentQuotes;
        std::string bytes;
        ImportFilterKind kind;
        const char* text;   // the imported story's text
        bool formatted;     // whether the point size of the Tagged Text came through
    };
    const Case cases[] = {
        {"the document's quotes over a session without them", false, false, true, "<ASCII-WIN>\r\n<cs:9>\"a\" it's",
         ImportFilterKind::kTaggedText, "\u201Ca\u201D it\u2019s\r", true},
        {"straight quotes when the document has none, though the session has", true, false, false,
         "<ASCII-WIN>\r\n<cs:9>\"a\"", ImportFilterKind::kTaggedText, "\"a\"\r", true},
        {"formatting kept although the session removes it", false, true, false, "<ASCII-WIN>\r\n<cs:9>x",
         ImportFilterKind::kTaggedText, "x\r", true},
        {"plain text follows the document's quotes", true, true, true, "'x'", ImportFilterKind::kText,
         "\u2018x\u2019\r", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        SetDocumentQuotes(b, c.documentQuotes);
        InterfacePtr<ITextImportSettings> session(SessionOptions(c.sessionQuotes, c.sessionRemoveFormatting));
        ASSERT_TRUE(session);

        UIDRef story;
        ASSERT_EQ(Import(b, c.bytes, c.kind, story), 0);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->GetAllText().GetUTF8String(), c.text);
        if (c.formatted) {
            const AttributeList attributes = model->GetCharacterAttributes(0);
            const auto size = TextAttributes::Value(attributes, kTextAttrPointSize);
            ASSERT_TRUE(size);
            EXPECT_EQ(size->GetUTF8String(), "9");
        }
        EXPECT_EQ(session->GetUseTypographersQuotes(), c.sessionQuotes);
        EXPECT_EQ(session->GetRemoveTextFormatting(), c.sessionRemoveFormatting);
        EXPECT_FALSE(GetEngineGlobals().savedImportSettings);
    }
}

TEST_F(ImportTextSettingsTest, TheSessionOptionsAreBackAfterAFailedImport)
{
    DocumentBuilder b;
    SetDocumentQuotes(b, true);
    InterfacePtr<ITextImportSettings> session(SessionOptions(false, true));
    ASSERT_TRUE(session);
    const size_t storiesBefore = TextUtils::GetStories(b.DB()).size();

    // A tag that is never closed: the filter takes the bytes, then cannot read them.
    UIDRef story;
    EXPECT_EQ(Import(b, "<ASCII-WIN>\r\n<cs:1", ImportFilterKind::kTaggedText, story), -1);
    EXPECT_FALSE(story.IsValid());
    EXPECT_EQ(TextUtils::GetStories(b.DB()).size(), storiesBefore);
    EXPECT_FALSE(session->GetUseTypographersQuotes());
    EXPECT_TRUE(session->GetRemoveTextFormatting());
    EXPECT_FALSE(GetEngineGlobals().savedImportSettings);
}

TEST_F(ImportTextSettingsTest, SaveAndRestoreAreAPair)
{
    DocumentBuilder b;
    SetDocumentQuotes(b, true);
    InterfacePtr<ITextImportSettings> session(SessionOptions(false, true));
    ASSERT_TRUE(session);

    // Restore without a save changes nothing.
    RestoreImportTextSettings();
    EXPECT_FALSE(session->GetUseTypographersQuotes());
    EXPECT_TRUE(session->GetRemoveTextFormatting());

    SaveImportTextSettings(b.DB());
    EXPECT_TRUE(session->GetUseTypographersQuotes());
    EXPECT_FALSE(session->GetRemoveTextFormatting());
    RestoreImportTextSettings();
    EXPECT_FALSE(session->GetUseTypographersQuotes());
    EXPECT_TRUE(session->GetRemoveTextFormatting());

    // A database without a document workspace counts as a document without quotes.
    session->SetUseTypographersQuotes(true);
    SaveImportTextSettings(nullptr);
    EXPECT_FALSE(session->GetUseTypographersQuotes());
    RestoreImportTextSettings();
    EXPECT_TRUE(session->GetUseTypographersQuotes());
}

}  // namespace

}  // namespace ImportTextSettingsTestFile
