// The options of the host's text import filters, and the document preference that one of them follows.
//
// The session workspace keeps two options that every filter applies to the text it reads (ITextImportSettings,
// kept across runs with the workspace):
// - typographer's quotes: straight quotes become opening or closing curly quotes (an apostrophe inside a word
//   becomes a closing single quote);
// - remove text formatting: the Tagged Text and RTF filters keep the text only, without styles, formatting or
//   plug-in attributes (the plain text filter has none to remove).
// A document keeps whether typing in it uses typographer's quotes (ITextPreferences on its workspace, saved with
// it, set through kSetTextPreferencesCmdBoss); the text that replaces a range of its stories follows it. Code that imports text into a document on its own behalf sets the import options for that document first
// and puts the user's options back afterwards.
#pragma once

#include <string>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class ObjectModel;

// Sets the document's text preferences (ITextPreferences) of the workspaces in its item list to its IBoolData,
// as one undoable step (TextCmdUtils::ReplaceText types its text by them).
constexpr ClassID kSetTextPreferencesCmdBoss{573};
constexpr ImplementationID kSetTextPreferencesCmdImpl{0x588E};

// On the session workspace. Both options are off until someone turns them on.
class ITextImportSettings : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTIMPORTSETTINGS;
    virtual bool GetUseTypographersQuotes() const = 0;
    virtual void SetUseTypographersQuotes(bool use) = 0;
    virtual bool GetRemoveTextFormatting() const = 0;
    virtual void SetRemoveTextFormatting(bool remove) = 0;
};

// On a document's workspace (kDocWorkspaceBoss): the document's text preferences. Off by default; a change is
// recorded for undo and marks the document modified.
class ITextPreferences : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTPREFERENCES;
    virtual bool GetUseTypographersQuotes() const = 0;
    virtual void SetUseTypographersQuotes(bool use) = 0;
};

namespace TextImportSettings {

struct Options {
    bool useTypographersQuotes = false;
    bool removeTextFormatting = false;
};

// The session's options now (all off without a running host).
Options Current();
// The document's preference (false for a database without a document workspace).
bool DocumentUsesTypographersQuotes(IDataBase* db);
// Straight quotes (U+0022, U+0027) turned into curly ones, in place: an opening quote at the start, after white
// space, after an opening bracket, a dash or another opening quote; a closing one everywhere else. before is the
// character that precedes the text where it goes (0: nothing, the text stands at the start).
void ApplyTypographersQuotes(std::u16string& text, char16_t before = 0);
// The text as typing puts it into the story at the position: with the document's typographer's quotes on, its
// straight quotes turned by ApplyTypographersQuotes after the character before the position; else unchanged.
PMString TypedText(const UIDRef& story, int32_t position, const PMString& text);

void RegisterTextImportSettings(ObjectModel& model);

}  // namespace TextImportSettings
