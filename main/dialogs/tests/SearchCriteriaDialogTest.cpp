// The search criteria dialog driven as a user drives it: the criterion shown first, its fields and their
// enabling, the context saved from the number of field searches, switching rows saving what is shown, New, Save
// as and Delete with their questions and refusals, the widgets of each data-access mode, the field popups'
// order and the fragment popups.
#include "main/dialogs/SearchCriteriaDialog.h"

#include <string>
#include <utility>
#include <vector>

#include "common/bus/ModuleRoutes.h"
#include "common/bus/OdbcRequests.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/datasource/tests/CompanionAreaTestSupport.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"
#include "main/ui/GetNameDialog.h"

namespace SearchCriteriaDialogTestFile {

namespace {

using Names = std::vector<std::string>;

// Each test builds criteria straight in the record definition, runs the dialog with a script, and
// then reads the definition back. The model helpers (Definition, Find, Criteria) and the widget
// helpers (ListRows and the inherited readers) are kept apart, so a test can tell what is shown
// from what is stored.
class SearchCriteriaDialogTest : public LumenfieldDialogTest {
protected:
    void SetUp() override
    {
        LumenfieldDialogTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be looked for here before the definition is made.
        if (HasFatalFailure()) return;
        RecordDefinition* d = MakeCurrent("Mailing");
        ASSERT_NE(d, nullptr);
        // The set keeps names in their order: Code (3), Name (1), Town (2).
        ASSERT_TRUE(InsertFieldName(d, 3, P("Code").data()));
        // The numbers differ from the insertion order on purpose: popups in name order read Code,
        // Name, Town, popups in number order Name, Town, Code, so a test can tell the two orders
        // apart.
        ASSERT_TRUE(InsertFieldName(d, 1, P("Name").data()));
        ASSERT_TRUE(InsertFieldName(d, 2, P("Town").data()));
        GetDialogGlobals().searchCriteriaOpenerFlag = &fOpenerFlag;
    }
    // Looks the definition up by name on each call, so the tests need not keep a pointer across a
    // dialog run.
    static RecordDefinition* Definition()
    {
        RecordDefinition* d = nullptr;
        FindRecordDefinition(P("Mailing").data(), &d, 0);
        return d;
    }
    // Gives back the stored criterion itself, so a test can fill in its fields before the dialog
    // opens. The name is the only setting given here.
    SearchCriteria* Add(const std::string& name)
    {
        bool outOfMemory = false;
        SearchCriteria* c = InsertNewSearchCriteria(fSet, Definition(), P(name).data(), &outOfMemory);
        EXPECT_NE(c, nullptr);
        return c;
    }
    // Goes through the stored criteria by index, taking only those that are answered with 0 and a
    // non-null pointer. Null means that no criterion has the name, so the tests assert on it
    // before reading fields.
    static const SearchCriteria* Find(const std::string& name)
    {
        RecordDefinition* d = Definition();
        for (int32_t i = 0; i < CountSearchCriteria(d); ++i) {
            SearchCriteria* c = nullptr;
            if (GetSearchCriteriaAt(d, i, &c, 0) == 0 && c && ::TextOf(c->name) == name) return c;
        }
        return nullptr;
    }
    // The names in their stored order, read from the definition and not from the list widget.
    // After the dialog has closed this is the way to see what is left.
    static Names Criteria()
    {
        Names names;
        RecordDefinition* d = Definition();
        for (int32_t i = 0; i < CountSearchCriteria(d); ++i) {
            SearchCriteria* c = nullptr;
            if (GetSearchCriteriaAt(d, i, &c, 0) == 0 && c) names.push_back(::TextOf(c->name));
        }
        return names;
    }
    static Names ListRows(IDialog& d) { return Rows(d, kCriteriaListWidgetID, kCriteriaRowNameWidgetID); }
    // queueMore is handed on to Run. Tests use it to queue the answers for the name dialogs and
    // alerts that open while the criteria dialog is still up.
    void RunCriteria(DialogScript script, const std::function<void()>& queueMore = nullptr)
    {
        Run(kSearchCriteriaDialogRsrc, std::move(script), queueMore);
    }
    void ExpectName(const std::string& name, const std::string& proposed = "")
    {
        // The inspection runs later, when the name dialog opens and this method has returned. That
        // is why proposed is captured by value: a reference to the parameter would dangle by then.
        // An empty proposed leaves the offered name unchecked.
        UI().ExpectDialog(kGetNameDialogRsrc, DialogScript()
                                                  .Inspect([proposed](IDialog& d) {
                                                      if (!proposed.empty()) {
                                                          EXPECT_EQ(Text(d, kGetNameEditWidgetID), proposed);
                                                      }
                                                  })
                                                  .SetText(kGetNameEditWidgetID, name)
                                                  .PressOK());
    }
    // SetUp points the dialog globals at this field, so the dialog writes its answer here. The
    // tests expect 1 after New, Save as or Delete and 0 after merely showing and cancelling.
    int16_t fOpenerFlag = 0;
};

// Beta is deliberately the second criterion: row 1 can only be selected because it was named,
// since the second run shows that row 0 is taken without a name.
TEST_F(SearchCriteriaDialogTest, TheNamedCriterionIsShownWithItsFieldsOrTheFirstWhenNoneIsNamed)
{
    Add("Alpha");
    SearchCriteria* beta = Add("Beta");
    beta->prefixOn = 1;
    Put(beta->prefix, "pre");
    // The suffix gets a text but its flag stays off, so the dialog must show "suf" in a disabled
    // field.
    Put(beta->suffix, "suf");
    // Assigning the whole entry switches the search on and empties both texts, which the next two
    // lines then fill.
    beta->fieldSearches[0] = {1, {}, {}};
    Put(beta->fieldSearches[0].fieldName, "Town");
    Put(beta->fieldSearches[0].searchText, "Delft");
    beta->fieldSearches[1].enable = 1;
    Put(beta->fieldSearches[1].fieldName, "Name");
    beta->context = SearchContext::kOr;
    beta->caseSense = 1;

    Put(GetDialogGlobals().searchCriteriaName, "Beta");
    RunCriteria(DialogScript()
                    .Inspect([](IDialog& d) {
                        EXPECT_EQ(ListRows(d), (Names{"Alpha", "Beta"}));
                        EXPECT_EQ(SelectedRow(d, kCriteriaListWidgetID), 1);
                        EXPECT_EQ(Text(d, kCriteriaDefinitionWidgetID), "Mailing");
                        // A check box reads 2 when on and 0 when off, while the stored flag is 1
                        // or 0, so prefixOn 1 appears here as 2.
                        EXPECT_EQ(CheckBox(d, kPrefixOnWidgetID), 2);
                        EXPECT_EQ(Text(d, kPrefixWidgetID), "pre");
                        EXPECT_TRUE(Enabled(d, kPrefixWidgetID));
                        EXPECT_EQ(CheckBox(d, kSuffixOnWidgetID), 0);
                        EXPECT_EQ(Text(d, kSuffixWidgetID), "suf");
                        EXPECT_FALSE(Enabled(d, kSuffixWidgetID));
                        EXPECT_EQ(Items(d, kFieldSearchWidgets[0].field), (Names{"Code", "Name", "Town"}));
                        // Popup items count from 0 in the order Code, Name, Town, so Town is item
                        // 2 and Name, below, is item 1.
                        EXPECT_EQ(Selected(d, kFieldSearchWidgets[0].field), 2);
                        EXPECT_EQ(Text(d, kFieldSearchWidgets[0].text), "Delft");
                        EXPECT_EQ(Selected(d, kFieldSearchWidgets[1].field), 1);
                        EXPECT_TRUE(Enabled(d, kFieldSearchWidgets[1].field));
                        EXPECT_FALSE(Enabled(d, kFieldSearchWidgets[2].field));
                        EXPECT_FALSE(Enabled(d, kFieldSearchWidgets[2].text));
                        // Two field searches are on, so there is something to combine and the
                        // context popup is enabled. Alpha has none on in the second run, and there
                        // the popup is disabled.
                        EXPECT_TRUE(Enabled(d, kContextWidgetID));
                        EXPECT_EQ(Selected(d, kContextWidgetID), 1);
                        EXPECT_EQ(CheckBox(d, kCaseSenseWidgetID), 2);
                    })
                    .PressCancel());

    // A zero first character makes the name empty, which is how no criterion is named.
    GetDialogGlobals().searchCriteriaName[0] = 0;
    RunCriteria(DialogScript()
                    .Inspect([](IDialog& d) {
                        EXPECT_EQ(SelectedRow(d, kCriteriaListWidgetID), 0);
                        EXPECT_EQ(CheckBox(d, kPrefixOnWidgetID), 0);
                        EXPECT_FALSE(Enabled(d, kContextWidgetID));
                    })
                    .PressCancel());
    EXPECT_EQ(fOpenerFlag, 0);
}

// The cases run one after another on the same Alpha, so each starts from what the one before saved
// with OK.
TEST_F(SearchCriteriaDialogTest, TheContextIsSavedFromTheNumberOfFieldSearches)
{
    Add("Alpha");
    struct Case {
        const char* why;
        std::vector<int> enabled;
        // Item 0 is and, item 1 is or. The value is used only when at least two searches are on;
        // the first two cases leave the popup alone.
        int contextItem;
        SearchContext context;
    };
    const Case kCases[] = {
        {"none", {}, 1, SearchContext::kNone},
        {"one search is none whatever the popup says", {0}, 1, SearchContext::kNone},
        {"two with or", {0, 2}, 1, SearchContext::kOr},
        {"three with and", {0, 1, 2}, 0, SearchContext::kAnd},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DialogScript script;
        // Clears every search first, as the previous case left its own switched on. Without this
        // the case with searches 0 and 2 would depend on what ran before it.
        for (const FieldSearchWidgets& w : kFieldSearchWidgets) script.SetCheckBox(w.enable, 0);
        for (int i : c.enabled)
            script.SetCheckBox(kFieldSearchWidgets[i].enable, 2).ChooseItem(kFieldSearchWidgets[i].field, "Code");
        if (c.enabled.size() >= 2) script.ChooseItemAt(kContextWidgetID, c.contextItem);
        RunCriteria(script.PressOK());
        const SearchCriteria* alpha = Find("Alpha");
        ASSERT_NE(alpha, nullptr);
        EXPECT_EQ(alpha->context, c.context);
        // Widget row i is stored in entry i, with no closing up of gaps: searches 0 and 2 are
        // found in entries 0 and 2.
        for (int i : c.enabled) {
            EXPECT_EQ(alpha->fieldSearches[i].enable, 1);
            EXPECT_EQ(::TextOf(alpha->fieldSearches[i].fieldName), "Code");
        }
    }
}

TEST_F(SearchCriteriaDialogTest, MovingToAnotherRowSavesTheShownCriterionAndAPrefixIsCutTo31)
{
    Add("Alpha");
    SearchCriteria* beta = Add("Beta");
    Put(beta->suffix, "beta's");
    beta->suffixOn = 1;
    const std::string longPrefix(40, 'p');
    RunCriteria(DialogScript()
                    .SetCheckBox(kPrefixOnWidgetID, 2)
                    .SetText(kPrefixWidgetID, longPrefix)
                    .ChooseRow(kCriteriaListWidgetID, 1)
                    .Inspect([](IDialog& d) {
                        // Beta has no prefix, so the box that was just switched on for Alpha must
                        // be off again. This shows that Beta was loaded and that Alpha's settings
                        // were not carried over.
                        EXPECT_EQ(CheckBox(d, kPrefixOnWidgetID), 0);
                        EXPECT_EQ(Text(d, kSuffixWidgetID), "beta's");
                    })
                    .PressCancel());
    const SearchCriteria* alpha = Find("Alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->prefixOn, 1) << "Cancel does not undo what switching saved";
    // Of the 40 characters typed, the first 31 are stored.
    EXPECT_EQ(::TextOf(alpha->prefix), std::string(31, 'p'));
}

// New is clicked twice, and the queued name dialogs are answered in the same order: the first is
// cancelled, the second names Zeta. Both must offer "Untitled", so the cancelled attempt has not
// used the name up.
TEST_F(SearchCriteriaDialogTest, NewAsksForANameAndStartsFromTheFirstField)
{
    Add("Alpha");
    RunCriteria(DialogScript()
                    .Click(kNewCriteriaWidgetID)
                    .Inspect([](IDialog& d) { EXPECT_EQ(ListRows(d), (Names{"Alpha"})) << "cancelled: nothing made"; })
                    .Click(kNewCriteriaWidgetID)
                    .Inspect([](IDialog& d) {
                        EXPECT_EQ(ListRows(d), (Names{"Alpha", "Zeta"}));
                        EXPECT_EQ(SelectedRow(d, kCriteriaListWidgetID), 1);
                    })
                    .PressCancel(),
                [&] {
                    UI().ExpectDialog(kGetNameDialogRsrc, DialogScript()
                                                              .Inspect([](IDialog& d) {
                                                                  EXPECT_EQ(Text(d, kGetNameEditWidgetID), "Untitled");
                                                              })
                                                              .PressCancel());
                    ExpectName("Zeta", "Untitled");
                });
    const SearchCriteria* zeta = Find("Zeta");
    ASSERT_NE(zeta, nullptr);
    // Every search entry, switched on or not, begins with Code, the first name in list order,
    // although Name has the lowest field number.
    for (const FieldSearchEntry& entry : zeta->fieldSearches) EXPECT_EQ(::TextOf(entry.fieldName), "Code");
    EXPECT_EQ(fOpenerFlag, 1);
}

TEST_F(SearchCriteriaDialogTest, SaveAsStoresTheShownSettingsUnderTheNewName)
{
    Add("Alpha");
    RunCriteria(DialogScript()
                    .SetCheckBox(kCaseSenseWidgetID, 2)
                    .Click(kSaveCriteriaAsWidgetID)
                    .Inspect([](IDialog& d) {
                        EXPECT_EQ(ListRows(d), (Names{"Alpha", "Copy"}));
                        EXPECT_EQ(SelectedRow(d, kCriteriaListWidgetID), 1);
                        EXPECT_EQ(CheckBox(d, kCaseSenseWidgetID), 2);
                    })
                    .PressCancel(),
                [&] { ExpectName("Copy", "Alpha"); });
    ASSERT_NE(Find("Copy"), nullptr);
    EXPECT_EQ(Find("Copy")->caseSense, 1);
    // The changed check box goes to the copy alone. Save as moves the selection to the new row
    // without first saving the shown settings into Alpha, unlike choosing another row by hand.
    EXPECT_EQ(Find("Alpha")->caseSense, 0);
    EXPECT_EQ(fOpenerFlag, 1);
}

TEST_F(SearchCriteriaDialogTest, DeleteAsksRefusesTheLastAndShowsTheNeighbour)
{
    Add("Alpha");
    // With a single criterion the refusal comes at once, as one alert with no question before it.
    RunCriteria(DialogScript().Click(kDeleteCriteriaWidgetID).PressCancel(),
                [&] { UI().ExpectAlert("The last search criteria cannot be deleted.", 1); });
    EXPECT_EQ(Criteria(), (Names{"Alpha"}));
    EXPECT_EQ(fOpenerFlag, 1) << "Delete sets the flag even when nothing was deleted";

    // Set back so that the last check shows the flag being set by the second run and not left over
    // from the first.
    fOpenerFlag = 0;
    Add("Beta");
    Add("Gamma");
    RunCriteria(DialogScript()
                    .ChooseRow(kCriteriaListWidgetID, 2)
                    .Click(kDeleteCriteriaWidgetID)
                    .Inspect([](IDialog& d) { EXPECT_EQ(ListRows(d), (Names{"Alpha", "Beta", "Gamma"})); })
                    .Click(kDeleteCriteriaWidgetID)
                    .Inspect([](IDialog& d) {
                        EXPECT_EQ(ListRows(d), (Names{"Alpha", "Beta"}));
                        // Gamma was row 2 of three. With no row after it, the selection falls back
                        // to row 1, Beta.
                        EXPECT_EQ(SelectedRow(d, kCriteriaListWidgetID), 1) << "the previous row after the last";
                    })
                    .ChooseRow(kCriteriaListWidgetID, 0)
                    .Click(kDeleteCriteriaWidgetID)
                    .Inspect([](IDialog& d) {
                        EXPECT_EQ(ListRows(d), (Names{"Beta"}));
                        EXPECT_EQ(SelectedRow(d, kCriteriaListWidgetID), 0) << "the next row";
                    })
                    .PressOK(),
                [&] {
                    // The alerts are answered in the order of the Delete clicks: answer 2 declines
                    // and keeps Gamma, answer 1 agrees and removes it, and the third belongs to
                    // Alpha.
                    UI().ExpectAlert("Delete the search criteria \"Gamma\"?", 2);
                    UI().ExpectAlert("Delete the search criteria \"Gamma\"?", 1);
                    UI().ExpectAlert("Delete the search criteria \"Alpha\"?", 1);
                });
    UI().ExpectAllAnswered();
    EXPECT_EQ(Criteria(), (Names{"Beta"}));
    EXPECT_EQ(fOpenerFlag, 1);
}

TEST_F(SearchCriteriaDialogTest, EachModeShowsItsOwnWidgets)
{
    Add("Alpha");
    // Mode 0 is the field searches, 1 the SQL fragment and 2 the request fragment. Widgets of the
    // other modes are checked as hidden too, so a mode that shows too much fails as well.
    const auto expectMode = [](IDialog& d, int mode) {
        EXPECT_EQ(Shown(d, kCriteriaSQLWidgetID), mode == 1);
        EXPECT_EQ(Shown(d, kCriteriaSQLLabelWidgetID), mode == 1);
        EXPECT_EQ(Enabled(d, kCriteriaSQLWidgetID), mode == 1);
        EXPECT_EQ(Shown(d, kCriteriaREQWidgetID), mode == 2);
        EXPECT_EQ(Shown(d, kCriteriaREQLabelWidgetID), mode == 2);
        for (const FieldSearchWidgets& w : kFieldSearchWidgets) {
            EXPECT_EQ(Shown(d, w.enable), mode == 0);
            EXPECT_EQ(Shown(d, w.text), mode == 0);
        }
    };
    RunCriteria(DialogScript().Inspect([&](IDialog& d) { expectMode(d, 0); }).PressCancel());

    // The definition's own mode when no editor is open, as far as its companion answers.
    Definition()->dataAccessMode = DataAccessMode::kHTTP;
    // The definition now says HTTP, but no companion has been presented, so the dialog still shows
    // the field searches.
    RunCriteria(DialogScript().Inspect([&](IDialog& d) { expectMode(d, 0); }).PressCancel());
    {
        // The companion is held by this variable and must stay alive while the dialog runs; the
        // block limits it to this one run.
        const auto http = PresentCompanion(kHttpDataModuleInterface, 850);
        RunCriteria(DialogScript().Inspect([&](IDialog& d) { expectMode(d, 2); }).PressCancel());
    }
    // The open editor's mode comes first.
    GetDialogGlobals().editorDataAccessMode = DataAccessModeNumber(DataAccessMode::kODBC);
    // The definition still says HTTP, yet the editor's ODBC mode wins. No ODBC companion is
    // presented here, so the editor's mode does not wait for one as the definition's does.
    RunCriteria(DialogScript().Inspect([&](IDialog& d) { expectMode(d, 1); }).PressCancel());
}

TEST_F(SearchCriteriaDialogTest, FieldPopupsFollowTheFieldNumbersWhenThePreferencesSaySo)
{
    Add("Alpha");
    GetMergePrefs().display.fieldListsByNumber = 1;
    RunCriteria(DialogScript()
                    .Inspect([](IDialog& d) {
                        for (const FieldSearchWidgets& w : kFieldSearchWidgets) {
                            // By number the fields are Name (1), Town (2) and Code (3), where the
                            // name order would put Code first.
                            EXPECT_EQ(Items(d, w.field), (Names{"Name", "Town", "Code"}));
                            EXPECT_EQ(Selected(d, w.field), 0);
                        }
                    })
                    .PressCancel());
    // The preferences are reached through a global accessor and not held by the test, so the
    // setting is put back.
    GetMergePrefs().display.fieldListsByNumber = 0;
}

TEST_F(SearchCriteriaDialogTest, AStoredFragmentThatIsGoneIsShownBetweenBrackets)
{
    SearchCriteria* alpha = Add("Alpha");
    alpha->sqlFragment.on = 1;
    Put(alpha->sqlFragment.text, "gone.sql");
    Put(Definition()->odbcDataSourceName, "sales");
    auto odbc = PresentCompanion(kOdbcModuleInterface, 800);
    // Plays a companion that knows one fragment. Index 0 is answered with "list.sql", its length 8
    // and result 0; any other index gets result 1 and no text, which ends the listing.
    odbc->OnSelector(SelectorNumber(OdbcSelector::kGetSQLFragmentFileName), [](ModuleRequestBlock& block) {
        uint8_t* area = block.replyArea;
        // The slot holds a pointer to the index, not the index itself. The two reply slots work
        // the same way: the answer is written through the pointer found there.
        const int32_t index = *static_cast<int32_t*>(GetAreaPointer(area, CompanionSlotOffset(2)));
        if (index == 0) {
            *static_cast<char**>(GetAreaPointer(area, CompanionSlotOffset(3))) = NewTextBlock("list.sql");
            *static_cast<int32_t*>(GetAreaPointer(area, CompanionSlotOffset(4))) = 8;
        }
        SetAreaInt16(area, kCompanionAreaResultOffset, index == 0 ? 0 : 1);
        // The request counts as handled past the end of the list too; that there is no such
        // fragment is told by the result in the area alone.
        block.status = RequestHandled;
    });
    GetDialogGlobals().editorDataAccessMode = DataAccessModeNumber(DataAccessMode::kODBC);
    RunCriteria(DialogScript()
                    .Inspect([](IDialog& d) {
                        // The stored "gone.sql" is not among the companion's fragments, so it is
                        // added at the end in brackets and selected as item 2. The user sees what
                        // was stored instead of silently losing it.
                        EXPECT_EQ(Items(d, kCriteriaSQLWidgetID), (Names{"No SQL fragment", "list.sql", "<gone.sql>"}));
                        EXPECT_EQ(Selected(d, kCriteriaSQLWidgetID), 2);
                        EXPECT_EQ(Items(d, kCriteriaREQWidgetID), (Names{"No request fragment"}));
                    })
                    .ChooseItem(kCriteriaSQLWidgetID, "list.sql")
                    .PressOK());
    EXPECT_EQ(Find("Alpha")->sqlFragment.on, 1);
    // Choosing a listed fragment replaces the missing one, and the name is stored without
    // brackets.
    EXPECT_EQ(::TextOf(Find("Alpha")->sqlFragment.text), "list.sql");
    EXPECT_EQ(Find("Alpha")->reqFragment.on, 0);
}

}  // namespace

}  // namespace SearchCriteriaDialogTestFile
