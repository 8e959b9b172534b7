// The rule dialogs of action frames and variable tables, used as a person would: a new rule starts from the
// stored defaults, an edited one shows its first criterion and action, the compare string is editable only for
// the kinds that need it and required for them, and the stored defaults reach the preferences file only with OK.
#include "main/dialogs/EditAttrDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "main/dialogs/tests/LumenfieldDialogFixture.h"

namespace EditAttrDialogsTestFile {

namespace {

// The two dialogs side by side.
struct Dialog {
    const char* name;
    int32_t rsrc;
    EditAttrExchange DialogGlobals::*exchange;
    AttrRuleDefaults MergePrefsRecord::*defaults;
    WidgetID criterion, compare, action, store;
    std::vector<int32_t> compareKinds;  // the criterion kinds that need a compare string
    int32_t criterionKinds;
    const char* createTitle;
    const char* editTitle;
    const char* missing;  // part of the missing-compare-string alert
};

const Dialog kDialogs[] = {
    {"action frame", kActionFrameEditAttrDialogRsrc, &DialogGlobals::actionFrameAttr,
     &MergePrefsRecord::actionFrameRuleDefaults,
     kActionFrameCriterionListWidgetID, kActionFrameCompareStringWidgetID, kActionFrameActionListWidgetID,
     kActionFrameStoreDefaultsWidgetID, {2}, 3, "New Action Frame Rule", "Edit Action Frame Rule",
     "the frame must contain"},
    {"variable table", kVarTableEditAttrDialogRsrc, &DialogGlobals::varTableAttr,
     &MergePrefsRecord::variableTableRuleDefaults,
     kVarTableCriterionListWidgetID, kVarTableCompareStringWidgetID, kVarTableActionListWidgetID,
     kVarTableStoreDefaultsWidgetID, {3, 4}, 6, "New Variable Table Rule", "Edit Variable Table Rule",
     "the cells must contain"},
};

AttrListItem Item(int32_t kind, const std::string& arg = "", int32_t context = 0)
{
    AttrListItem item;
    item.item = kind;
    item.arg.SetCString(arg);
    item.context = context;
    return item;
}

class EditAttrDialogsTest : public LumenfieldDialogTest {
protected:
    static EditAttrExchange& Exchange(const Dialog& d) { return GetDialogGlobals().*d.exchange; }
    // The defaults as the preferences hold them: kind, 1,024-byte string and context, for the criterion and the
    // action.
    static void PutDefaults(MergePrefsRecord& prefs, const Dialog& d, const AttrListItem& criterion,
                            const AttrListItem& action)
    {
        AttrRuleDefaults& defaults = prefs.*d.defaults;
        for (auto [item, entry] : {std::pair{&criterion, &defaults.criterion}, std::pair{&action, &defaults.action}}) {
            entry->kind.Set(item->item);
            std::memset(entry->text, 0, sizeof entry->text);
            const std::string utf8 = item->arg.GetUTF8String();
            std::memcpy(entry->text, utf8.data(), std::min(utf8.size(), sizeof entry->text));
            entry->context.Set(item->context);
        }
    }
    static AttrListItem DefaultCriterion(const MergePrefsRecord& prefs, const Dialog& d)
    {
        const AttrRuleDefaultsEntry& criterion = (prefs.*d.defaults).criterion;
        return Item(criterion.kind.Get(), CStringOf(criterion.text), criterion.context.Get());
    }
    static int32_t DefaultActionKind(const MergePrefsRecord& prefs, const Dialog& d)
    {
        return (prefs.*d.defaults).action.kind.Get();
    }
    void Open(const Dialog& d, int16_t create, std::vector<AttrListItem> criteria, std::vector<AttrListItem> actions)
    {
        EditAttrExchange& exchange = Exchange(d);
        exchange.createFlag = create;
        exchange.criteria = std::move(criteria);
        exchange.actions = std::move(actions);
        exchange.cancelled = 7;
    }
};

TEST_F(EditAttrDialogsTest, ANewRuleStartsFromTheStoredDefaults)
{
    for (const Dialog& d : kDialogs) {
        SCOPED_TRACE(d.name);
        PutDefaults(GetMergePrefs(), d, Item(d.compareKinds[0], "SOLD OUT", 5), Item(4, "ignored", 9));
        Open(d, 1, {}, {});
        Run(d.rsrc, DialogScript()
                        .Inspect([&](IDialog& dialog) {
                            EXPECT_EQ(Title(dialog), d.createTitle);
                            EXPECT_EQ(Selected(dialog, d.criterion), d.compareKinds[0] - 1);
                            EXPECT_EQ(Text(dialog, d.compare), "SOLD OUT");
                            EXPECT_TRUE(Enabled(dialog, d.compare));
                            EXPECT_EQ(Selected(dialog, d.action), 3);
                        })
                        .PressOK());
        const EditAttrExchange& out = Exchange(d);
        EXPECT_EQ(out.cancelled, 0);
        EXPECT_EQ(out.createFlag, 0);
        // The dialog writes context 0 and an empty action string whatever the defaults held.
        EXPECT_EQ(out.criteria, std::vector<AttrListItem>{Item(d.compareKinds[0], "SOLD OUT")});
        EXPECT_EQ(out.actions, std::vector<AttrListItem>{Item(4)});
    }
}

TEST_F(EditAttrDialogsTest, EditingShowsTheFirstCriterionAndActionAndDropsTheRest)
{
    for (const Dialog& d : kDialogs) {
        SCOPED_TRACE(d.name);
        Open(d, 0, {Item(1, "", 3), Item(2, "x")}, {Item(2), Item(1)});
        Run(d.rsrc, DialogScript()
                        .Inspect([&](IDialog& dialog) {
                            EXPECT_EQ(Title(dialog), d.editTitle);
                            EXPECT_EQ(Selected(dialog, d.criterion), 0);
                            EXPECT_FALSE(Enabled(dialog, d.compare));
                            EXPECT_EQ(Selected(dialog, d.action), 1);
                        })
                        .ChooseItemAt(d.action, 2)
                        .PressOK());
        EXPECT_EQ(Exchange(d).criteria, std::vector<AttrListItem>{Item(1)});
        EXPECT_EQ(Exchange(d).actions, std::vector<AttrListItem>{Item(3)});

        // Empty lists show nothing chosen and stay empty; a kind that is not offered shows no entry and is read
        // back as 0.
        Open(d, 0, {}, {});
        Run(d.rsrc, DialogScript()
                        .Inspect([&](IDialog& dialog) {
                            EXPECT_EQ(Selected(dialog, d.criterion), -1);
                            EXPECT_EQ(Selected(dialog, d.action), -1);
                        })
                        .PressOK());
        EXPECT_TRUE(Exchange(d).criteria.empty());
        EXPECT_TRUE(Exchange(d).actions.empty());
        Open(d, 0, {Item(d.criterionKinds + 1)}, {Item(0)});
        Run(d.rsrc, DialogScript()
                        .Inspect([&](IDialog& dialog) { EXPECT_EQ(Selected(dialog, d.criterion), -1); })
                        .PressOK());
        EXPECT_EQ(Exchange(d).criteria, std::vector<AttrListItem>{Item(0)});
        EXPECT_EQ(Exchange(d).actions, std::vector<AttrListItem>{Item(0)});
    }
}

TEST_F(EditAttrDialogsTest, TheCompareStringIsEditableAndRequiredExactlyForTheKindsThatNeedIt)
{
    for (const Dialog& d : kDialogs) {
        SCOPED_TRACE(d.name);
        for (int32_t kind = 1; kind <= d.criterionKinds; ++kind) {
            SCOPED_TRACE(kind);
            const bool needs = std::find(d.compareKinds.begin(), d.compareKinds.end(), kind) != d.compareKinds.end();
            // From a criterion whose field is in the other state.
            Open(d, 0, {Item(needs ? 1 : d.compareKinds[0], "was")}, {Item(1)});
            DialogScript script;
            script.ChooseItemAt(d.criterion, kind - 1)
                .Inspect([&](IDialog& dialog) { EXPECT_EQ(Enabled(dialog, d.compare), needs); });
            if (needs) {
                // OK without the text keeps the dialog open with the alert; with it the rule is taken.
                script.SetText(d.compare, "").PressOK().SetText(d.compare, "Näme").PressOK();
                Run(d.rsrc, script, [&] { UI().ExpectAlert(d.missing, 1); });
                EXPECT_EQ(Exchange(d).criteria, std::vector<AttrListItem>{Item(kind, "Näme")});
            } else {
                Run(d.rsrc, script.PressOK());
                // The field's text is taken as it stands.
                EXPECT_EQ(Exchange(d).criteria, std::vector<AttrListItem>{Item(kind, "was")});
            }
            EXPECT_EQ(LastOutcome(d.rsrc), IDialog::kConfirmed);
        }
    }
}

TEST_F(EditAttrDialogsTest, StoredDefaultsReachThePreferencesFileOnlyWithOK)
{
    for (const Dialog& d : kDialogs) {
        SCOPED_TRACE(d.name);
        const Bytes before = PrefsBytesOf(GetMergePrefs());
        const Bytes fileBefore = PrefsFileExists() ? ReadPrefsFile() : Bytes();
        Open(d, 0, {Item(1)}, {Item(1)});
        Run(d.rsrc, DialogScript()
                        .ChooseItemAt(d.criterion, d.compareKinds[0] - 1)
                        .SetText(d.compare, "kept")
                        .ChooseItemAt(d.action, 3)
                        .Click(d.store)
                        .PressCancel());
        EXPECT_EQ(Exchange(d).cancelled, 1);
        EXPECT_EQ(Exchange(d).criteria, std::vector<AttrListItem>{Item(1)}) << "cancel hands back nothing new";
        EXPECT_EQ(PrefsBytesOf(GetMergePrefs()), before);
        EXPECT_EQ(PrefsFileExists() ? ReadPrefsFile() : Bytes(), fileBefore);

        // A missing compare string stores nothing either.
        Run(d.rsrc, DialogScript()
                        .ChooseItemAt(d.criterion, d.compareKinds[0] - 1)
                        .SetText(d.compare, "")
                        .Click(d.store)
                        .SetText(d.compare, "now")
                        .PressOK(),
            [&] { UI().ExpectAlert(d.missing, 1); });
        EXPECT_EQ(DefaultCriterion(GetMergePrefs(), d), Item(1));

        Run(d.rsrc, DialogScript()
                        .ChooseItemAt(d.criterion, d.compareKinds[0] - 1)
                        .SetText(d.compare, "kept")
                        .ChooseItemAt(d.action, 3)
                        .Click(d.store)
                        .PressOK());
        EXPECT_EQ(DefaultCriterion(GetMergePrefs(), d), Item(d.compareKinds[0], "kept"));
        EXPECT_EQ(DefaultActionKind(GetMergePrefs(), d), 4);
        EXPECT_EQ(ReadPrefsFile(), PrefsBytesOf(GetMergePrefs()));
    }
}

TEST_F(EditAttrDialogsTest, ALongCompareStringIsKeptWholeInTheRuleAndCutAtACharacterInTheDefaults)
{
    const Dialog& d = kDialogs[0];
    // 1,022 ASCII bytes and a two-byte character: the character would end at byte 1,024, past the 1,023 the field
    // holds, so the stored default ends before it.
    const std::string text = std::string(1022, 'a') + "é" + "tail";
    Open(d, 0, {Item(2, text)}, {Item(1)});
    Run(d.rsrc, DialogScript().Click(d.store).PressOK());
    EXPECT_EQ(Exchange(d).criteria.front().arg.GetUTF8String(), text);
    EXPECT_EQ(DefaultCriterion(GetMergePrefs(), d).arg.GetUTF8String(), std::string(1022, 'a'));

    // A defaults field that fills all 1,024 bytes without a zero is read whole and no further.
    AttrRuleDefaultsEntry& criterion = (GetMergePrefs().*d.defaults).criterion;
    std::memset(criterion.text, 'z', sizeof criterion.text);
    criterion.context.Set(0x41414141);  // "AAAA" behind it
    Open(d, 1, {}, {});
    Run(d.rsrc, DialogScript().PressOK());
    EXPECT_EQ(Exchange(d).criteria.front().arg.GetUTF8String(), std::string(1024, 'z'));
}

}  // namespace

}  // namespace EditAttrDialogsTestFile
