// The text import options of the session workspace: typographer's quotes and the removal of text formatting,
// applied by every filter; kept with the workspace across runs; and the document's own quotes preference,
// saved with the document.
#include <gtest/gtest.h>

#include "TextRunsText.h"

#include "host/base/MemoryStream.h"
#include "host/base/IDFile.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/ICommandData.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/ImportProviders.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextImportSettings.h"

namespace TextImportSettingsTestFile {

namespace {

using texttest::Runs;

class TextImportSettingsTest : public DocumentFixture {
protected:
    // The options are an interface of the session's workspace, not of a document, so what one test
    // step sets stays in force for the following imports until it is set again.
    InterfacePtr<ITextImportSettings> Settings()
    {
        InterfacePtr<IWorkspace> workspace(Session()->QueryWorkspace());
        return InterfacePtr<ITextImportSettings>(workspace, IID_ITEXTIMPORTSETTINGS);
    }
};

// The character before a quote decides its form. In the nested case the double quote at the start
// opens, the single quote opens because an opening quote stands before it, and the last two close
// because they follow a letter and a closing quote.
TEST_F(TextImportSettingsTest, StraightQuotesBecomeOpeningOrClosingQuotes)
{
    struct Case {
        const char* why;
        std::u16string text;
        std::u16string want;  // worked by hand from the rule: opening after space, bracket, dash or opening quote
    };
    const Case cases[] = {
        {"a quoted word", u"say \"hi\" now", u"say \u201Chi\u201D now"},
        {"quote at the very start", u"\"a\"", u"\u201Ca\u201D"},
        {"apostrophe inside a word closes", u"it's", u"it\u2019s"},
        {"single quotes around a word", u"('x')", u"(\u2018x\u2019)"},
        {"nested quotes", u"\"'a'\"", u"\u201C\u2018a\u2019\u201D"},
        {"after a paragraph end", u"a\r\"b\"", u"a\r\u201Cb\u201D"},
        {"after an em dash", u"a\u2014\"b\"", u"a\u2014\u201Cb\u201D"},
        {"no quotes: unchanged", u"plain", u"plain"},
        {"empty", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The function rewrites its argument in place, so it gets a copy and the case stays as
        // written.
        std::u16string text = c.text;
        TextImportSettings::ApplyTypographersQuotes(text);
        EXPECT_EQ(text, c.want);
    }
}

TEST_F(TextImportSettingsTest, EachFilterAppliesTheSessionOptions)
{
    struct Case {
        const char* why;
        std::string bytes;
        // The number is handed to QueryNth, so it is the provider's place in the list; another
        // order of providers would make the cases test other filters.
        int32_t filter;  // 0 Tagged Text, 1 RTF, 2 plain text
        bool quotes, removeFormatting;
        const char* text;
        // Runs are written as start+length{attributes}. The quoted it's has six characters with
        // its two quotes, and the final paragraph return follows, which gives 0+6{size=9} 6+1{}. A
        // typographer's quote takes the place of one straight quote, so the lengths are the same
        // with and without the option.
        const char* characters;
    };
    const Case cases[] = {
        {"tagged text as it is", "<ASCII-WIN>\r\n<cs:9>\"it's\"", 0, false, false, "\"it's\"\r", "0+6{size=9} 6+1{}"},
        {"tagged text with quotes", "<ASCII-WIN>\r\n<cs:9>\"it's\"", 0, true, false,
         "\u201Cit\u2019s\u201D\r", "0+6{size=9} 6+1{}"},
        {"tagged text without its formatting", "<ASCII-WIN>\r\n<cs:9>\"it's\"", 0, false, true, "\"it's\"\r", "0+7{}"},
        {"rtf without its formatting", "{\\rtf1 \\b bold\\b0  plain}", 1, false, true, "bold plain\r", "0+11{}"},
        {"rtf with quotes", "{\\rtf1 'x'}", 1, true, false, "\u2018x\u2019\r", "0+4{}"},
        {"plain text with quotes", "say \"hi\"", 2, true, false, "say \u201Chi\u201D\r", "0+9{}"},
        {"plain text has no formatting to remove", "say \"hi\"", 2, false, true, "say \"hi\"\r", "0+9{}"},
    };
    DocumentBuilder b;
    InterfacePtr<ITextImportSettings> settings(Settings());
    ASSERT_TRUE(settings);
    // Both options are off until something sets them; this has to be checked before the first case
    // changes them.
    EXPECT_FALSE(settings->GetUseTypographersQuotes());
    EXPECT_FALSE(settings->GetRemoveTextFormatting());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case sets both options, also to false, because they belong to the session and would
        // otherwise carry over from the case before.
        settings->SetUseTypographersQuotes(c.quotes);
        settings->SetRemoveTextFormatting(c.removeFormatting);
        MemoryStreamRead stream(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()));
        InterfacePtr<IImportProvider> provider(ImportProviders::QueryNth(c.filter));
        ASSERT_TRUE(provider);
        UIDRef story;
        std::string error;
        // The import call gets no options as arguments; the provider has to find them in the
        // session by itself.
        ASSERT_EQ(provider->ImportThis(b.DB(), &stream, &story, &error), kSuccess) << error;
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->GetAllText().GetUTF8String(), c.text);
        EXPECT_EQ(Runs(model->GetCharacterRuns()), c.characters);
    }
}

TEST_F(TextImportSettingsTest, OptionsTravelWithTheWorkspaceAndADamagedRecordGivesDefaults)
{
    InterfacePtr<IWorkspace> workspace(Session()->QueryWorkspace());
    InterfacePtr<ITextImportSettings> settings(workspace, IID_ITEXTIMPORTSETTINGS);
    ASSERT_TRUE(settings);
    settings->SetUseTypographersQuotes(true);
    settings->SetRemoveTextFormatting(true);
    // Setting an option marks the workspace as modified.
    EXPECT_TRUE(workspace->IsModified());
    MemoryStreamWrite out;
    // The same call writes or reads depending on the stream it is given, so the order of the
    // fields cannot differ between the two directions in this test.
    ASSERT_TRUE(GetHost().GetObjectModel().ReadWriteBoss(workspace, out));
    const std::vector<uint8_t> saved = out.GetBytes();

    // Both options are turned to the opposite of what was saved, so that only a reading that
    // really sets them can make the checks below pass.
    settings->SetUseTypographersQuotes(false);
    settings->SetRemoveTextFormatting(false);
    MemoryStreamRead in{std::span<const uint8_t>(saved)};
    ASSERT_TRUE(GetHost().GetObjectModel().ReadWriteBoss(workspace, in));
    EXPECT_TRUE(settings->GetUseTypographersQuotes());
    EXPECT_TRUE(settings->GetRemoveTextFormatting());

    // The record of another version is passed over: both options stay as they are.
    settings->SetUseTypographersQuotes(false);
    settings->SetRemoveTextFormatting(false);
    MemoryStreamWrite record;
    // The record carries version 2 and two flags that are on, while both options are off: a reader
    // that took the flags in spite of the version would turn the options on.
    int32_t version = 2;
    bool on = true;
    record.XferInt32(version);
    record.XferBool(on);
    record.XferBool(on);
    MemoryStreamRead other{std::span<const uint8_t>(record.GetBytes())};
    // The implementation's own reader is fetched and called directly, because the stream holds the
    // record of this one implementation and not a whole workspace as ReadWriteBoss wrote it above.
    const ImplementationRegistration* registration =
        GetHost().GetObjectModel().FindRegistration(kTextImportSettingsImpl);
    ASSERT_TRUE(registration && registration->readWrite);
    registration->readWrite(settings.get(), &other, kTextImportSettingsImpl);
    EXPECT_FALSE(settings->GetUseTypographersQuotes());
    EXPECT_FALSE(settings->GetRemoveTextFormatting());
}

TEST_F(TextImportSettingsTest, TheDocumentQuotesPreferenceIsSavedWithTheDocument)
{
    DocumentBuilder b;
    EXPECT_FALSE(TextImportSettings::DocumentUsesTypographersQuotes(b.DB()));
    // Without a database the answer is false, so a caller need not test for null first.
    EXPECT_FALSE(TextImportSettings::DocumentUsesTypographersQuotes(nullptr));
    InterfacePtr<IDocument> document(b.Document(), IID_IDOCUMENT);
    ASSERT_TRUE(document);
    // The preference sits on the document's own workspace, apart from the session's import options
    // above.
    InterfacePtr<ITextPreferences> preferences(b.DB(), document->GetDocWorkspace(), IID_ITEXTPREFERENCES);
    ASSERT_TRUE(preferences);
    preferences->SetUseTypographersQuotes(true);
    EXPECT_TRUE(TextImportSettings::DocumentUsesTypographersQuotes(b.DB()));

    const std::string path = PathOf("quotes.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    // The document is closed before it is opened again, so the value below has to come from the
    // file. From here on the builder's database is no longer asked.
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    const UIDRef reopened = Open(path);
    EXPECT_TRUE(TextImportSettings::DocumentUsesTypographersQuotes(reopened.GetDataBase()));
}

// The order of the cases matters: the refused ones come first, while the preference is still off,
// so one expected result serves for both the command and the preference. A refused case after the
// successful one would find the preference on.
TEST_F(TextImportSettingsTest, TheSetterCommandTakesOnlyDocumentWorkspaces)
{
    DocumentBuilder b;
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("x"), &story), kSuccess);
    InterfacePtr<IDocument> document(b.Document(), IID_IDOCUMENT);
    const UID workspace = document->GetDocWorkspace();
    struct Case {
        const char* why;
        std::vector<UID> items;
        ErrorCode want;
    };
    const Case kCases[] = {
        {"no item", {}, kFailure},
        {"a story keeps no text preferences", {story.GetUID()}, kFailure},
        {"the document's workspace", {workspace}, kSuccess},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The command takes the new value through its IBoolData interface and its target through
        // the item list; both must be in place before it is processed.
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetTextPreferencesCmdBoss));
        InterfacePtr<IBoolData> value(command, IID_IBOOLDATA);
        ASSERT_TRUE(command && value);
        value->Set(true);
        command->SetItemList(UIDList(b.DB(), c.items));
        // Only success or failure is compared, so the command may fail with a more exact code than
        // kFailure.
        EXPECT_EQ(CmdUtils::ProcessCommand(command) == kSuccess, c.want == kSuccess);
        EXPECT_EQ(TextImportSettings::DocumentUsesTypographersQuotes(b.DB()), c.want == kSuccess);
    }
    // With the preference on, replacing text types its quotes; the story's character before the range decides
    // whether a quote at the start of the text opens or closes.
    ASSERT_EQ(TextCmdUtils::ReplaceText(story, 1, 0, PMString("'s \"a\"")), kSuccess);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // The text went in after x, so the apostrophe closes; the double quote after the space opens
    // and the one after a closes. The literal is split before the a because a is a hexadecimal
    // digit and would be read as part of the \x9C escape.
    EXPECT_EQ(model->GetAllText().GetUTF8String(), "x\xE2\x80\x99s \xE2\x80\x9C" "a\xE2\x80\x9D\r");
}

}  // namespace

}  // namespace TextImportSettingsTestFile
