/*
 * Keeps the import options of the session and the typing preference of each document, and turns
 * straight quotes into curly ones. Current reads the session's options from its workspace; the
 * document's preference is set by SetTextPreferencesCmd and read by
 * DocumentUsesTypographersQuotes. TypedText joins the pieces: it asks for the preference, fetches
 * the character before the insertion point and hands both text and character to
 * ApplyTypographersQuotes. RegisterTextImportSettings ties the implementations to the workspace
 * classes on which these queries look for them.
 */
#include "host/text/TextImportSettings.h"

#include "host/base/IPMStream.h"
#include "host/doc/Command.h"
#include "host/doc/ICommandData.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/PersistentImpl.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostImplementation.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"
#include "host/text/ITextModel.h"

namespace {

// The workspace's record of the import options, little-endian as the workspace stream writes it:
//
//   offset size meaning
//   0      4    version (1)
//   4      1    typographer's quotes (0 or 1)
//   5      1    remove text formatting (0 or 1)
//
// A record of another version, or one cut short, leaves both options off.
class TextImportSettingsImpl : public CPMUnknown<ITextImportSettings> {
public:
    static constexpr int32_t kVersion = 1;
    explicit TextImportSettingsImpl(IPMUnknown* boss) : CPMUnknown(boss) {}
    bool GetUseTypographersQuotes() const override { return fQuotes; }
    void SetUseTypographersQuotes(bool use) override { Change(fQuotes, use); }
    bool GetRemoveTextFormatting() const override { return fRemoveFormatting; }
    void SetRemoveTextFormatting(bool remove) override { Change(fRemoveFormatting, remove); }

    // One routine for both directions: the locals start with the current values, which writing
    // sends out and reading replaces. The order of the transfers is the record's layout, so a
    // change to it needs a new kVersion.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        int32_t version = kVersion;
        bool quotes = fQuotes, removeFormatting = fRemoveFormatting;
        stream->XferInt32(version);
        if (stream->IsReading() && version != kVersion) return;
        stream->XferBool(quotes);
        stream->XferBool(removeFormatting);
        // The fields are set together and only once the whole record has been read, so a stream
        // that fails after the first flag does not leave one option loaded and the other not.
        if (stream->IsReading() && stream->GetStreamState() == IPMStream::StreamState::kGood) {
            fQuotes = quotes;
            fRemoveFormatting = removeFormatting;
        }
    }

private:
    // Setting the value already held returns early and does not mark the workspace modified. The
    // mark is what tells the workspace that its kept record is out of date.
    void Change(bool& field, bool value)
    {
        if (field == value) return;
        field = value;
        InterfacePtr<IWorkspace> workspace(this, IID_IWORKSPACE);
        if (workspace) workspace->SetModified();
    }

    bool fQuotes = false;
    bool fRemoveFormatting = false;
};

class TextPreferences : public CPersistentImpl<ITextPreferences, TextPreferences> {
public:
    static constexpr ImplementationID kImplementationID = kTextPreferencesImpl;
    static constexpr const char* kJsonName = "textPreferences";
    explicit TextPreferences(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        // The key is part of the saved form; under another name the values already stored would no
        // longer be found.
        a("useTypographersQuotes", fQuotes);
    }
    bool GetUseTypographersQuotes() const override { return fQuotes; }
    void SetUseTypographersQuotes(bool use) override { SetField(fQuotes, use); }
    // Only the default, off, is left out of the file, so an absent record has to mean off. A
    // different default for fQuotes would need this test changed with it.
    bool OmittedFromFile() const override { return !fQuotes; }

private:
    bool fQuotes = false;
};

// The command that sets the document's preference: its items are document workspaces, its IBoolData the value.
class SetTextPreferencesCmd : public Command {
public:
    explicit SetTextPreferencesCmd(IPMUnknown* boss) : Command(boss, PMString("Text Preferences")) {}

protected:
    // Fails without a value or with an empty item list, and stops at the first item that has no
    // text preferences. All workspaces in the list get the same value.
    ErrorCode Do() override
    {
        InterfacePtr<IBoolData> value(this, IID_IBOOLDATA);
        if (!value || fItems.IsEmpty()) return kFailure;
        for (const UID uid : fItems) {
            InterfacePtr<ITextPreferences> preferences(fItems.GetDataBase(), uid, IID_ITEXTPREFERENCES);
            if (!preferences) return kFailure;
            preferences->SetUseTypographersQuotes(value->Get());
        }
        return kSuccess;
    }
};

constexpr InterfaceEntry kWorkspaceAddIns[] = {{IID_ITEXTIMPORTSETTINGS, kTextImportSettingsImpl}};
constexpr InterfaceEntry kDocWorkspaceAddIns[] = {{IID_ITEXTPREFERENCES, kTextPreferencesImpl}};

// Tells from the preceding character whether a quote opens. Opening curly quotes are listed so
// that a quote nested directly inside another opens too; letters, digits and closing quotes fall
// to the default and give a closing quote.
bool OpensQuote(char16_t before)
{
    switch (before) {
        case u' ': case u'\t': case u'\r': case u'\n': case 0x00A0: case 0x2028: case 0x2029:
        case u'(': case u'[': case u'{': case u'<':
        case 0x2013: case 0x2014:                      // en and em dash
        case 0x201C: case 0x2018:                      // opening quotes
            return true;
        default:
            return false;
    }
}

}  // namespace

namespace TextImportSettings {

Options Current()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return {};
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    InterfacePtr<ITextImportSettings> settings(workspace, IID_ITEXTIMPORTSETTINGS);
    // A workspace without the settings gives the same answer as no session: both options off.
    if (!settings) return {};
    return {settings->GetUseTypographersQuotes(), settings->GetRemoveTextFormatting()};
}

bool DocumentUsesTypographersQuotes(IDataBase* db)
{
    if (!db) return false;
    // The preference sits on the document's workspace, not on the root object, so the way leads
    // from the root to the document and on to its workspace UID.
    InterfacePtr<IDocument> document(db, db->GetRootUID(), IID_IDOCUMENT);
    if (!document) return false;
    InterfacePtr<ITextPreferences> preferences(db, document->GetDocWorkspace(), IID_ITEXTPREFERENCES);
    return preferences && preferences->GetUseTypographersQuotes();
}

void ApplyTypographersQuotes(std::u16string& text, char16_t before)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'"' && c != u'\'') continue;
        // Working left to right in place matters, since text[i - 1] may be a quote already turned.
        // With before 0, "'Hi'" starts with U+201C, which makes the single quote after it open as
        // U+2018; the one after i closes as U+2019, and the last, following that, as U+201D.
        // before counts only for the first character.
        const bool opening = i == 0 ? before == 0 || OpensQuote(before) : OpensQuote(text[i - 1]);
        if (c == u'"') text[i] = opening ? char16_t(0x201C) : char16_t(0x201D);
        else text[i] = opening ? char16_t(0x2018) : char16_t(0x2019);
    }
}

PMString TypedText(const UIDRef& story, int32_t position, const PMString& text)
{
    if (!DocumentUsesTypographersQuotes(story.GetDataBase())) return text;
    char16_t before = 0;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // A position equal to the length is allowed, as typing at the end still has a character before
    // it. At position 0, outside the text or without a model, before stays 0 and a leading quote
    // opens.
    if (model && position > 0 && position <= model->TotalLength()) {
        const std::u16string prior = model->GetText(position - 1, 1).GetUTF16();
        if (!prior.empty()) before = prior.back();
    }
    std::u16string value = text.GetUTF16();
    ApplyTypographersQuotes(value, before);
    PMString typed(text);
    typed.SetUTF16(value);
    return typed;
}

void RegisterTextImportSettings(ObjectModel& model)
{
    RegisterHostImplementation<TextImportSettingsImpl, true>(model, kTextImportSettingsImpl);
    RegisterPersistentHostImplementation<TextPreferences>(model);
    // The two tables belong to different classes: Current queries the session's workspace,
    // DocumentUsesTypographersQuotes the document's.
    model.AddAddIn(kHostPluginID, kWorkspaceBoss, kWorkspaceAddIns);
    model.AddAddIn(kHostPluginID, kDocWorkspaceBoss, kDocWorkspaceAddIns);
    RegisterHostImplementation<SetTextPreferencesCmd>(model, kSetTextPreferencesCmdImpl);
    // The command needs IBoolData beside ICommand on the same object, because Do reads the new
    // value from there and returns kFailure when it is absent.
    const InterfaceEntry commandInterfaces[] = {{IID_ICOMMAND, kSetTextPreferencesCmdImpl}, {IID_IBOOLDATA, kBoolDataImpl}};
    model.AddClass(kHostPluginID, kSetTextPreferencesCmdBoss, ClassID(), commandInterfaces);
}

}  // namespace TextImportSettings
