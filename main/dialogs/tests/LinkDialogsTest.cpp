// The variable-link options, edit data string, record duplication, tag preview and control box kind dialogs,
// driven as a user drives them: insertions at the caret, markers pointing at other records, the warning about
// markers that name no link, the choice of copies with its check, and what each hands back to its opener.
#include "main/dialogs/VariableLinkOptionsDialog.h"

#include "main/dialogs/ControlBoxTypeDialog.h"
#include "main/dialogs/EditDataStringDialog.h"
#include "main/dialogs/RecordDuplicationDialog.h"
#include "main/dialogs/RecordReferenceDialog.h"
#include "main/dialogs/TagPreviewDialog.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"

namespace LinkDialogsTestFile {

namespace {

// Opens the dialogs around variable links from scripts and checks what each of them gives back. A
// test puts the input into the dialog globals, a link record or the preferences, calls Run with a
// script whose Inspect steps look at the widgets, and then reads the same places again. Mailing
// supplies the definition whose links fill the popups, so it has to be called before the dialog
// opens. Dialogs, alerts and file choosers that come up during a run are queued in the callback
// given to Run. Where a script ends in a cancel, the checks look for input that is unchanged.
class LinkDialogsTest : public LumenfieldDialogTest {
protected:
    // A current definition with the fields Name, City, Zip and a variable link for each.
    RecordDefinition* Mailing()
    {
        RecordDefinition* definition = MakeCurrent("Mailing");
        bool outOfMemory = false;
        int16_t number = 1;
        for (const char* name : {"Name", "City", "Zip"}) {
            InsertFieldName(definition, number++, P(name).data());
            ExtractionRecord* link = InsertNewExtractionRecord(fSet, definition, P(name).data(), &outOfMemory);
            Put(link->field, name);
        }
        return definition;
    }
    // Adds a link with neither a field nor a data function. It returns the record in the set, so
    // the caller can fill in the rest before the dialog opens.
    ExtractionRecord* AddLink(RecordDefinition* definition, const std::string& name)
    {
        bool outOfMemory = false;
        return InsertNewExtractionRecord(fSet, definition, P(name).data(), &outOfMemory);
    }
    using LumenfieldDialogTest::Text;
    // The using declaration above is needed because this overload would otherwise hide the base
    // class's Text for dialog widgets.
    static std::string Text(const uint8_t* pstring) { return ::TextOf(pstring); }
};

// ---- Variable-link options

TEST_F(LinkDialogsTest, TheOptionsShowTheLinkAndOKWritesItBack)
{
    Mailing();
    // Merge mode disables the magic key widgets, so this test has to run in pricing mode to use
    // them.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    // The globals hold the address of this local record, and the dialog writes into it on OK, so
    // it must outlive the run.
    ExtractionRecord link{};
    link.magicKey[0] = 2;  // not a kind the popup offers
    Put(link.magicKeyText, "KEY");
    link.shared = 1;
    link.pdfExportType = 3;  // not a type the popup offers
    Put(link.notes, "old");
    int16_t flag = 0;
    DialogGlobals& globals = GetDialogGlobals();
    globals.variableLinkOptionsRecord = &link;
    globals.variableLinkOptionsOpenerFlag = &flag;
    Run(kVariableLinkOptionsDialogRsrc, DialogScript()
                                            .Inspect([](IDialog& d) {
                                                // A stored value that the popup does not offer falls
                                                // back to item 0. The widgets then follow that item
                                                // and not the stored value, so the text for the key
                                                // and the notes are both disabled.
                                                EXPECT_EQ(Selected(d, kMagicKeyKindWidgetID), 0);
                                                EXPECT_EQ(Selected(d, kPDFExportTypeWidgetID), 0);
                                                EXPECT_EQ(Items(d, kFieldInsertionsWidgetID),
                                                          (std::vector<std::string>{"Insert Field...", "City", "Name", "Zip"}));
                                                EXPECT_FALSE(Enabled(d, kMagicKeyTextWidgetID)) << "kind 0";
                                                EXPECT_FALSE(Enabled(d, kNotesWidgetID)) << "export type 0";
                                                EXPECT_FALSE(Enabled(d, kFixedInsertionsWidgetID));
                                                EXPECT_TRUE(Enabled(d, kSharedWidgetID));
                                            })
                                            .ChooseItemAt(kMagicKeyKindWidgetID, 3)
                                            .Inspect([](IDialog& d) {
                                                // Item numbers are not kinds: item 3 is kind 5,
                                                // which takes no text, while item 2, chosen next, is
                                                // stored as kind 3.
                                                EXPECT_FALSE(Enabled(d, kMagicKeyTextWidgetID)) << "kind 5";
                                            })
                                            .ChooseItemAt(kMagicKeyKindWidgetID, 2)
                                            .SetText(kMagicKeyTextWidgetID, "PRE")
                                            .ChooseItemAt(kPDFExportTypeWidgetID, 1)
                                            .SetText(kNotesWidgetID, "Hello World")
                                            .SelectText(kNotesWidgetID, 5, 5)
                                            .ChooseItem(kFieldInsertionsWidgetID, "City")
                                            .Inspect([](IDialog& d) {
                                                // The caret stood at 5, after "Hello", so the marker
                                                // goes in there and no text is replaced.
                                                EXPECT_EQ(Text(d, kNotesWidgetID), "Hello<$City> World");
                                                int32_t start = -1, end = -1;
                                                GetWidgetTextSelection(d.GetDialogPanel(), kNotesWidgetID, start, end);
                                                EXPECT_EQ(start, 5);
                                                // The marker "<$City>" has 7 characters, so the
                                                // selection runs from 5 to 5 + 7 = 12.
                                                EXPECT_EQ(end, 12) << "the marker is selected";
                                                // The popup returns to its prompt after each
                                                // insertion, so the same field can be chosen twice
                                                // in a row.
                                                EXPECT_EQ(Selected(d, kFieldInsertionsWidgetID), 0);
                                            })
                                            .SelectText(kNotesWidgetID, 0, 5)
                                            .ChooseItemAt(kFixedInsertionsWidgetID, 1)
                                            .SelectText(kNotesWidgetID, 99, 99)
                                            .ChooseItem(kFieldInsertionsWidgetID, "Zip")
                                            .SetCheckBox(kSharedWidgetID, 0)
                                            .PressOK());
    EXPECT_EQ(link.magicKey[0], 3);
    EXPECT_EQ(Text(link.magicKeyText), "PRE");
    EXPECT_EQ(link.pdfExportType, 1);
    // Selecting 0 to 5 let the fixed text "Record: " replace "Hello". The selection at 99 lies
    // past the end and is cut back to it, so the Zip marker is appended.
    EXPECT_EQ(Text(link.notes), "Record: <$City> World<$Zip>");
    EXPECT_EQ(link.shared, 0);
    // OK tells the opener through this flag that the link was written.
    EXPECT_EQ(flag, 1);
}

TEST_F(LinkDialogsTest, TheOptionsKeepTheLinkWhenCancelledAndFollowTheModes)
{
    Mailing();
    ExtractionRecord link{};
    // With kind 1 and export type 2 both text fields would be enabled, so a disabled widget below
    // is due to the mode or the opener and not to these choices.
    link.magicKey[0] = 1;
    link.pdfExportType = 2;
    const ExtractionRecord before = link;
    int16_t flag = 0;
    DialogGlobals& globals = GetDialogGlobals();
    globals.variableLinkOptionsRecord = &link;
    globals.variableLinkOptionsOpenerFlag = &flag;
    // Merge mode: the magic key group and two further widgets are disabled; nothing else is.
    GetMergePrefsState().productMode = ProductMode::kMerge;
    Run(kVariableLinkOptionsDialogRsrc, DialogScript()
                                            .Inspect([](IDialog& d) {
                                                EXPECT_FALSE(Enabled(d, kMagicKeyGroupWidgetID));
                                                EXPECT_FALSE(Enabled(d, kLinkOptionsWidget3WidgetID));
                                                EXPECT_FALSE(Enabled(d, kLinkOptionsWidget5WidgetID));
                                                EXPECT_TRUE(Enabled(d, kNotesWidgetID));
                                                EXPECT_TRUE(Enabled(d, kSharedWidgetID));
                                            })
                                            .SetText(kNotesWidgetID, "changed")
                                            .PressCancel());
    // Compares the whole record, so the typed notes and any other field that the dialog might
    // write are covered at once.
    EXPECT_EQ(std::memcmp(&link, &before, sizeof link), 0);
    EXPECT_EQ(flag, 0);
    // Pricing mode: the shared box follows the opener.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    // In pricing mode the opener can still lock the shared box, and its companion goes with it.
    // The magic key text stays enabled, as it depends on the kind alone.
    globals.variableLinkOptionsSharedEnabled = false;
    Run(kVariableLinkOptionsDialogRsrc, DialogScript()
                                            .Inspect([](IDialog& d) {
                                                EXPECT_FALSE(Enabled(d, kSharedWidgetID));
                                                EXPECT_FALSE(Enabled(d, kSharedCompanionWidgetID));
                                                EXPECT_TRUE(Enabled(d, kMagicKeyTextWidgetID)) << "kind 1";
                                            })
                                            .PressCancel());
}

// ---- Edit data string

TEST_F(LinkDialogsTest, AFieldBecomesAMarkerForTheRecordTheUserPicks)
{
    Mailing();
    DialogGlobals& globals = GetDialogGlobals();
    // Set once for all cases: each run ends in a cancel, which must leave this text for the next
    // one.
    globals.editDataString = PMString("TEL:1234;");
    struct Case {
        const char* why;
        int reference;  // -1: the record dialog is cancelled
        const char* text;
    };
    // Characters 4 to 8 are "1234", and the marker takes their place. The previous record adds
    // "--" to the name and the next one "++"; the current record adds nothing.
    const Case kCases[] = {
        {"the previous record", kReferencePreviousRecord, "TEL:<$City-->;"},
        {"the current record", kReferenceCurrentRecord, "TEL:<$City>;"},
        {"the next record", kReferenceNextRecord, "TEL:<$City++>;"},
        {"a cancelled record choice inserts nothing", -1, "TEL:1234;"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Run(kEditDataStringDialogRsrc,
            DialogScript()
                .Inspect([](IDialog& d) {
                    EXPECT_EQ(Title(d), "Edit Data String");
                    EXPECT_EQ(Items(d, kDataStringLinkWidgetID),
                              (std::vector<std::string>{"Insert Field...", "City", "Name", "Zip"}));
                })
                .SelectText(kDataStringTextWidgetID, 4, 8)
                .ChooseItem(kDataStringLinkWidgetID, "City")
                .Inspect([&](IDialog& d) {
                    // When the record choice is cancelled, the selected "1234" must still be
                    // there, so the text may be replaced only after that dialog was confirmed.
                    EXPECT_EQ(Text(d, kDataStringTextWidgetID), c.text);
                    // The popup returns to its prompt in the cancelled case too.
                    EXPECT_EQ(Selected(d, kDataStringLinkWidgetID), 0);
                })
                .PressCancel(),
            [&] {
                // Choosing a field opens the record dialog at once, so its answer has to be queued
                // before the script starts.
                DialogScript reference;
                if (c.reference < 0) reference.PressCancel();
                else reference.ChooseItemAt(kRecordReferenceWidgetID, c.reference).PressOK();
                UI().ExpectDialog(kRecordReferenceDialogRsrc, reference);
            });
        EXPECT_TRUE(globals.editDataStringCancelled);
        EXPECT_EQ(globals.editDataString.GetUTF8String(), "TEL:1234;") << "a cancel keeps the caller's text";
    }
}

TEST_F(LinkDialogsTest, MarkersThatNameNoLinkAreWarnedAboutOnOK)
{
    Mailing();
    DialogGlobals& globals = GetDialogGlobals();
    struct Case {
        const char* why;
        const char* typed;
        int answer;  // 0: no warning; 1 OK; 2 Cancel
        const char* stored;  // null: the dialog stays open
    };
    // A "<$" that is never closed does not count as a marker. The "++" and "--" endings are left
    // out of the lookup, so "<$Zip++>" finds Zip. The three bytes in the last case are the UTF-8
    // form of a long dash, which is turned back into two hyphens before the name is looked up and
    // the text stored.
    const Case kCases[] = {
        {"no markers: never warned", "ABC-123 <$", 0, "ABC-123 <$"},
        {"links that exist", "<$Name>, <$Zip++>", 0, "<$Name>, <$Zip++>"},
        {"a name that is no link, kept", "<$Phone>", 1, "<$Phone>"},
        {"a name that is no link, the user goes back", "<$Phone>", 2, nullptr},
        {"a dash that a text field made of two hyphens", "<$City\xE2\x80\x94>", 0, "<$City-->"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Set again for each case, because an accepted OK replaces it with the typed text.
        globals.editDataString = PMString("start");
        globals.editDataStringTitle = PMString("Bar Code Data");
        DialogScript script;
        script.Inspect([](IDialog& d) { EXPECT_EQ(Title(d), "Bar Code Data"); })
            .SetText(kDataStringTextWidgetID, c.typed)
            .PressOK();
        // Answering the warning with Cancel brings the user back to the text field with the dialog
        // still open, so the script has to close it.
        if (!c.stored) script.Inspect([](IDialog& d) { EXPECT_EQ(d.GetFocus(), kDataStringTextWidgetID); }).PressCancel();
        Run(kEditDataStringDialogRsrc, script, [&] {
            if (c.answer) UI().ExpectAlert("names a variable link that the record definition does not have", c.answer);
        });
        UI().ExpectAllAnswered();
        // Where the user went back, the text from before the run must remain.
        EXPECT_EQ(globals.editDataString.GetUTF8String(), c.stored ? c.stored : "start");
        EXPECT_EQ(globals.editDataStringCancelled, c.stored == nullptr);
    }
    // Guards the index in the next check.
    ASSERT_FALSE(UI().Alerts().empty());
    EXPECT_EQ(UI().Alerts()[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
}

TEST_F(LinkDialogsTest, TemplatesReplaceTheTextAndFileNamesAreAppended)
{
    Mailing();
    GetDialogGlobals().editDataString = PMString("typed before");
    Run(kEditDataStringDialogRsrc,
        DialogScript()
            .ChooseItemAt(kDataStringTemplateWidgetID, 6)
            .Inspect([](IDialog& d) {
                // The template takes the place of the whole text, not just of the selection. Its
                // marker names no link of Mailing, but the script replaces the text before OK, so
                // no warning is queued.
                EXPECT_EQ(Text(d, kDataStringTextWidgetID), "http://<$URL>");
                EXPECT_EQ(Selected(d, kDataStringTemplateWidgetID), 0);
            })
            .SetText(kDataStringTextWidgetID, "file=")
            .Click(kDataStringFileNameWidgetID)
            .PressOK(),
        [&] { UI().ExpectFileChosen("/pictures/logo.eps"); });
    // Of the chosen path only the last part, the file name, is added, and it goes after the text
    // that is already there.
    EXPECT_EQ(GetDialogGlobals().editDataString.GetUTF8String(), "file=logo.eps");
    // With at(), a chooser that never opened ends in an exception instead of a read past the end.
    EXPECT_EQ(UI().FileChoosers().at(0).title, "Insert a File Name");
}

// ---- Record duplication

TEST_F(LinkDialogsTest, TheCopiesSourcesAreTheFixedItemsAndTheLinksThatAreNoKeywords)
{
    // A definition without links gives the two fixed items alone, with no separator after them.
    MakeCurrent("Empty");
    Run(kRecordDuplicationDialogRsrc, DialogScript()
                                          .Inspect([](IDialog& d) {
                                              EXPECT_EQ(Items(d, kCopiesSourceWidgetID),
                                                        (std::vector<std::string>{"No copies", "Number of copies:"}));
                                          })
                                          .PressCancel());
    RecordDefinition* definition = Mailing();
    AddLink(definition, "_PageNumber");  // a keyword text
    ExtractionRecord* function = AddLink(definition, "Total");
    // Neither this link nor the keyword one may appear in the list below, where only the three
    // links with a field follow the separator.
    Put(function->dataFunctionName, "Sum");  // a data function without a field
    Run(kRecordDuplicationDialogRsrc, DialogScript()
                                          .Inspect([](IDialog& d) {
                                              EXPECT_EQ(Items(d, kCopiesSourceWidgetID),
                                                        (std::vector<std::string>{"No copies", "Number of copies:", "-",
                                                                                  "City", "Name", "Zip"}));
                                              // The separator takes up index 2, so the first link
                                              // is item 3; the stored source numbers count it as
                                              // well.
                                              EXPECT_FALSE(ItemEnabled(d, kCopiesSourceWidgetID, 2)) << "the separator";
                                          })
                                          .PressCancel());
    EXPECT_TRUE(GetDialogGlobals().duplicationCancelled);
}

TEST_F(LinkDialogsTest, TheCopiesAreChosenCheckedAndStored)
{
    Mailing();
    // One row for each choice: act adds the steps that make it, and alert is null when OK should
    // accept it. The remaining values are checked only for accepted choices.
    struct Case {
        const char* why;
        std::function<void(DialogScript&)> act;
        const char* alert;
        int32_t copies;       // DialogGlobals::duplicationCopies after OK
        const char* link;
        int32_t source, stored;  // 27444 and 27448 afterwards
    };
    // 4294967298 is 2^32 + 2, which would pass as 2 if it were cut to 32 bits. Zip is item 5: two
    // fixed items, the separator, City and Name come before it. For a link the run gets 0 copies
    // and the link's name, while the preferences store 1.
    const Case kCases[] = {
        {"no copies", [](DialogScript& s) { s.ChooseItemAt(kCopiesSourceWidgetID, 0); }, nullptr, 1, "", 0, 1},
        {"two copies", [](DialogScript& s) { s.ChooseItemAt(kCopiesSourceWidgetID, 1).SetText(kCopiesWidgetID, "2"); },
         nullptr, 2, "", 1, 2},
        {"one copy is refused", [](DialogScript& s) { s.ChooseItemAt(kCopiesSourceWidgetID, 1).SetText(kCopiesWidgetID, "1"); },
         "above 1", 0, nullptr, 0, 0},
        {"a separator is refused", [](DialogScript& s) { s.ChooseItemAt(kCopiesSourceWidgetID, 1).SetText(kCopiesWidgetID, "1,000"); },
         "above 1", 0, nullptr, 0, 0},
        {"a count past 32 bits is refused",
         [](DialogScript& s) { s.ChooseItemAt(kCopiesSourceWidgetID, 1).SetText(kCopiesWidgetID, "4294967298"); },
         "above 1", 0, nullptr, 0, 0},
        {"a link", [](DialogScript& s) { s.ChooseItem(kCopiesSourceWidgetID, "Zip"); }, nullptr, 0, "Zip", 5, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // An accepted case writes the preferences, so each one starts again from the defaults; the
        // disabled copies field checked first depends on that.
        ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, ProductMode::kMerge);
        const Bytes before = PrefsBytesOf(GetMergePrefs());
        DialogScript script;
        // With "No copies" selected there is no number to type. The cases that enter one must
        // choose item 1 first.
        script.Inspect([](IDialog& d) { EXPECT_FALSE(Enabled(d, kCopiesWidgetID)); });
        c.act(script);
        script.SetCheckBox(kDuplicationOnWidgetID, 2).PressOK();
        // After the alert the dialog stays open with the focus on the number, and a cancel has to
        // end the run.
        if (c.alert) script.Inspect([](IDialog& d) { EXPECT_EQ(d.GetFocus(), kCopiesWidgetID); }).PressCancel();
        Run(kRecordDuplicationDialogRsrc, script, [&] {
            if (c.alert) UI().ExpectAlert(c.alert, 1);
        });
        UI().ExpectAllAnswered();
        if (c.alert) {
            // A refused number must change nothing, not even the switch that the script ticked
            // before pressing OK.
            EXPECT_EQ(PrefsBytesOf(GetMergePrefs()), before);
            continue;
        }
        const DialogGlobals& globals = GetDialogGlobals();
        EXPECT_EQ(globals.duplicationCopies, c.copies);
        // The link is null only in the refused cases, which have already moved on to the next one.
        // For a fixed choice the name in the globals is not checked, but the stored name below
        // must be empty.
        if (*c.link) {
            EXPECT_EQ(globals.duplicationLinkName.GetUTF8String(), c.link);
        }
        EXPECT_EQ(GetMergePrefs().duplicationSource.Get(), c.source);
        EXPECT_EQ(GetMergePrefs().duplicationCopies.Get(), c.stored);
        EXPECT_EQ(CStringOf(GetMergePrefs().duplicationLinkName), c.link);
        // The ticked box, 2 in the widget, is stored as 1.
        EXPECT_EQ(GetMergePrefs().recordDuplicationOn, 1);
        EXPECT_EQ(ReadPrefsFile(), PrefsBytesOf(GetMergePrefs()));
    }
}

TEST_F(LinkDialogsTest, TheLastChoiceIsShownAgainOrTheFirstWhenItsLinkIsGone)
{
    Mailing();
    struct Case {
        const char* why;
        int32_t source;
        const char* link;
        int32_t copies;
        int32_t selected;
        const char* shownCopies;
    };
    // The link is found by its name: the stored source is 3, yet Zip is shown at item 5, where it
    // stands now. A name that is gone falls back to item 0. A stored count of 1 is shown as 2, the
    // lowest number that OK accepts, while 7 stays 7.
    const Case kCases[] = {
        {"a link that is there", 3, "Zip", 1, 5, "2"},
        {"a link that is gone", 3, "Phone", 1, 0, "2"},
        {"a fixed number", 1, "", 7, 1, "7"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetMergePrefs().duplicationSource.Set(c.source);
        GetMergePrefs().duplicationCopies.Set(c.copies);
        char* name = GetMergePrefs().duplicationLinkName;
        // The whole buffer is cleared first, because the copy below brings no ending zero and a
        // shorter name would otherwise keep letters of the one before.
        std::memset(name, 0, kDuplicationLinkSize);
        std::memcpy(name, c.link, std::strlen(c.link));
        Run(kRecordDuplicationDialogRsrc, DialogScript()
                                              .Inspect([&](IDialog& d) {
                                                  EXPECT_EQ(Selected(d, kCopiesSourceWidgetID), c.selected);
                                                  EXPECT_EQ(Text(d, kCopiesWidgetID), c.shownCopies);
                                              })
                                              .PressCancel());
    }
}

// ---- Tag preview and control box kind

TEST_F(LinkDialogsTest, TheTagPreviewHandsBackTheEditedTextAndSwitchesThePreviewOff)
{
    DialogGlobals& globals = GetDialogGlobals();
    GetMergePrefs().documentWalk.previewTagFileText = 1;
    globals.tagPreviewText = PMString("<pstyle:Head>Title");
    Run(kTagPreviewDialogRsrc, DialogScript()
                                   .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kTagPreviewTextWidgetID), "<pstyle:Head>Title"); })
                                   .SetText(kTagPreviewTextWidgetID, "<pstyle:Head>New")
                                   .SetCheckBox(kTagPreviewCheckWidgetID, 0)
                                   .PressCancel());
    // The cancelled run changed both the text and the check box, and neither may get through.
    EXPECT_EQ(globals.tagPreviewText.GetUTF8String(), "<pstyle:Head>Title");
    EXPECT_EQ(GetMergePrefs().documentWalk.previewTagFileText, 1);
    // Nothing has been saved up to here, so the file found after the second run must come from OK.
    EXPECT_FALSE(PrefsFileExists());
    Run(kTagPreviewDialogRsrc, DialogScript()
                                   .SetText(kTagPreviewTextWidgetID, "<pstyle:Head>New")
                                   .SetCheckBox(kTagPreviewCheckWidgetID, 0)
                                   .PressOK());
    EXPECT_EQ(globals.tagPreviewText.GetUTF8String(), "<pstyle:Head>New");
    // Unticking the box on OK switches the preview off in the preferences, and the file is written
    // at once.
    EXPECT_EQ(GetMergePrefs().documentWalk.previewTagFileText, 0);
    EXPECT_EQ(ReadPrefsFile(), PrefsBytesOf(GetMergePrefs()));
}

TEST_F(LinkDialogsTest, TheControlBoxKindIsOfferedForANewOrAnExistingBox)
{
    DialogGlobals& globals = GetDialogGlobals();
    // This flag chooses between the two titles, for a new box and for one that already has a kind.
    globals.controlBoxHadKind = false;
    globals.controlBoxKind = 0;
    Run(kControlBoxTypeDialogRsrc, DialogScript()
                                       .Inspect([](IDialog& d) {
                                           EXPECT_EQ(Title(d), "New Control Box");
                                           EXPECT_EQ(Selected(d, kControlBoxKindWidgetID), 0);
                                       })
                                       .ChooseItemAt(kControlBoxKindWidgetID, 2)
                                       .PressOK());
    // The kind is the item index itself, without an offset.
    EXPECT_EQ(globals.controlBoxKind, 2);
    EXPECT_FALSE(globals.controlBoxCancelled);
    globals.controlBoxHadKind = true;
    Run(kControlBoxTypeDialogRsrc, DialogScript()
                                       .Inspect([](IDialog& d) {
                                           EXPECT_EQ(Title(d), "Edit Control Box");
                                           // The second run opens on the 2 that the first one left
                                           // in the globals.
                                           EXPECT_EQ(Selected(d, kControlBoxKindWidgetID), 2);
                                       })
                                       .ChooseItemAt(kControlBoxKindWidgetID, 1)
                                       .PressCancel());
    // Item 1 was chosen before the cancel, so the kind must still be the earlier 2.
    EXPECT_EQ(globals.controlBoxKind, 2);
    EXPECT_TRUE(globals.controlBoxCancelled);
}

}  // namespace

}  // namespace LinkDialogsTestFile
