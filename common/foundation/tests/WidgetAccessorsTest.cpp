/*
 * Exercises the helpers that read and change the widgets of a panel, each named by panel and
 * widget ID: state, text, numbers, check boxes, drop-down lists, frames and resources. The fixture
 * builds a new panel from the constant tables for each test, so what one test sets does not reach
 * the next. A test calls a helper and then confirms the effect with the matching getter or on the
 * widget's own interface. The host and the string table are set up before the panel is created,
 * and the panel is released before either is taken down.
 */
#include "common/foundation/WidgetAccessors.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "host/om/InterfacePtr.h"
#include "host/base/StringTables.h"
#include "host/testing/HostFixture.h"
#include "host/ui/IDropDownListController.h"
#include "host/ui/IEditBoxAttributes.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/RsrcSpec.h"
#include "host/testing/TestPlugIn.h"

namespace WidgetAccessorsTestFile {

namespace {

// Widgets of the panel the accessors work on; IDs of the plug-in's widget-and-key prefix.
constexpr WidgetID kInnerPanel{0x1DB4C0};
constexpr WidgetID kRealEdit{0x1DB4C1};
constexpr WidgetID kIntEdit{0x1DB4C2};
constexpr WidgetID kStaticText{0x1DB4C3};
constexpr WidgetID kCheckBox{0x1DB4C4};
constexpr WidgetID kList{0x1DB4C5};
constexpr WidgetID kEmptyList{0x1DB4C6};
constexpr WidgetID kIcon{0x1DB4C7};
constexpr WidgetID kTextEdit{0x1DB4C8};
// No table below uses this ID, so looking it up in the real panel finds nothing.
constexpr WidgetID kMissing{0x1DB4CF};

// The order matters: the list tests name these items by index 0, 1 and 2 and expect a count of
// three.
constexpr const char* kItems[] = {"Alpha", "Beta", "Gamma"};

// Every widget but the static text lies one panel down, so each lookup searches below the top level.
constexpr ViewWidget kInnerWidgets[] = {
    {.widgetClass = kRealEditBoxWidgetBoss, .widgetID = kRealEdit, .frame = {0, 0, 50, 20}},
    {.widgetClass = kIntEditBoxWidgetBoss, .widgetID = kIntEdit, .frame = {0, 30, 50, 50}},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kCheckBox, .frame = {0, 60, 50, 80}, .text = "Box",
     .translatable = false},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kList, .frame = {0, 90, 50, 110}, .translatable = false,
     .value = -1, .items = kItems},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kEmptyList, .frame = {0, 120, 50, 140}, .value = -1},
    {.widgetClass = kIconWidgetBoss, .widgetID = kIcon, .frame = {0, 150, 16, 166}, .rsrcID = 300},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kTextEdit, .frame = {0, 170, 80, 190}},
};
constexpr ViewWidget kTopWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kStaticText, .frame = {0, 0, 80, 20}, .text = "Label",
     .translatable = false},
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kInnerPanel, .frame = {0, 30, 200, 230},
     .children = kInnerWidgets},
};
constexpr ViewWidget kPanel{.widgetClass = kGenericPanelWidgetBoss, .widgetID = WidgetID(0x1DB4BF),
                            .frame = {0, 0, 300, 300}, .children = kTopWidgets};

// Gives the key a text that differs from it, so a translated label can be told from a raw one.
constexpr StringTableEntry kTestStrings[] = {{"enUS", "0x7E5F00kTestContinueKey", "Continue"}};

// Owns the panel under test and lends it out as a raw pointer through Panel(); that pointer is
// good until TearDown resets the owner.
class WidgetAccessorsTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&CarriedTestPlugIn());
    }
    void SetUp() override
    {
        // The base class brings up the host first, because the string table and the panel are
        // added on top of it.
        HostFixture::SetUp();
        StringTables::Get().AddTable(kCarriedTestPluginID, kTestStrings);
        // The cast has to name the same interface as the IID argument, since a static_cast is not
        // checked at run time.
        fPanel.reset(static_cast<IPanelControlData*>(
            CreateWidgetFromTable(kPanel, kCarriedTestPluginID, IID_IPANELCONTROLDATA)));
        // After a fatal failure in SetUp, gtest skips the test body but still runs TearDown, so no
        // test works on a null panel and resetting the empty pointer does no harm.
        ASSERT_TRUE(fPanel);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order, so the panel goes while its strings and the host are
        // still there.
        fPanel.reset();
        StringTables::Get().RemoveTable(kCarriedTestPluginID);
        HostFixture::TearDown();
    }
    IPanelControlData* Panel() const { return fPanel.get(); }
    // Writes through the widget's text interface and not through SetWidgetText, so the number
    // tests do not depend on that helper. The string is marked as not translatable so that it is
    // shown as given. ASSERT_TRUE leaves only this function; the calling test goes on after a
    // failure here.
    void SetText(WidgetID widget, const char* text)
    {
        InterfacePtr<ITextControlData> data(FindPanelWidgetByID(Panel(), widget), IID_ITEXTCONTROLDATA);
        ASSERT_TRUE(data);
        PMString shown(text);
        shown.SetTranslatable(false);
        data->SetString(shown);
    }

    // Members are destroyed after TearDown has run, so without the explicit reset there the panel
    // would outlive the host.
    InterfacePtr<IPanelControlData> fPanel;
};

// A null panel, a missing widget and a widget without the interface all give the neutral answers.
TEST_F(WidgetAccessorsTest, NeutralAnswersWhenPanelWidgetOrInterfaceIsMissing)
{
    // widgetExists tells whether the lookup can succeed, not whether the ID is in use: kRealEdit
    // is in the real panel, yet its row says false because the panel passed in is null.
    struct Case {
        const char* why;
        bool nullPanel;
        WidgetID widget;
        bool widgetExists;
    };
    const Case kCases[] = {
        {"null panel", true, kRealEdit, false},
        {"widget not in the panel", false, kMissing, false},
        {"static text serves no number, check box, list or edit box", false, kStaticText, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        IPanelControlData* panel = c.nullPanel ? nullptr : Panel();
        EXPECT_EQ(GetWidgetFixedValue(panel, c.widget), 0);
        EXPECT_EQ(GetWidgetIntValue(panel, c.widget), 0);
        // The neutral answer is Mixed, so a caller sees neither On nor Off for a check box that is
        // not there.
        EXPECT_EQ(GetCheckBoxState(panel, c.widget), kCheckBoxMixed);
        EXPECT_EQ(CountListItems(panel, c.widget), -1);
        EXPECT_EQ(GetSelectedListIndex(panel, c.widget), -1);

        // Both variables start with values other than the neutral ones, so the checks show that
        // the call itself empties the text and writes -1.
        PMString text("left over");
        int32_t index = 0;
        GetListItemText(panel, c.widget, text, index);
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_EQ(index, -1);  // the caller's walk ends

        // The selection bounds follow another rule than the list text: they are left untouched, so
        // a caller has to give them sensible values before the call.
        int32_t start = 7, end = 9;
        GetWidgetTextSelection(panel, c.widget, start, end);
        EXPECT_EQ(start, 7);
        EXPECT_EQ(end, 9);

        // Setters on what is not there change nothing and do not fail.
        SetCheckBoxState(panel, c.widget, kCheckBoxOn);
        SetWidgetFixedValue(panel, c.widget, 65536);
        SelectListIndex(panel, c.widget, 0);
        SelectListIndexIfNone(panel, c.widget, 0);
        EnableListItem(panel, c.widget, 0, false, false);
        SelectWidgetText(panel, c.widget, 0, 32767);

        // The static text does have a state, a text and a frame, so these helpers would work on it
        // and change it; the checks apply only where no widget can be found.
        if (!c.widgetExists) {
            EXPECT_EQ(IsWidgetEnabled(panel, c.widget), 0);
            PMString widgetText("left over");
            GetWidgetText(panel, c.widget, widgetText);
            EXPECT_TRUE(widgetText.IsEmpty());
            // The frame keeps the caller's four numbers, while the text above is emptied.
            PMRect frame{1, 2, 3, 4};
            GetWidgetFrame(panel, c.widget, frame);
            EXPECT_EQ(frame, (PMRect{1, 2, 3, 4}));
            EXPECT_EQ(SetWidgetFrameBinding(panel, c.widget, kBindAll), 0);
            EnableWidget(panel, c.widget, 1);
            ShowWidget(panel, c.widget, 1);
            SetWidgetText(panel, c.widget, PMString("x"));
            SetWidgetTextTranslatable(panel, c.widget, PMString("x"), true);
            SetWidgetFrame(panel, c.widget, PMRect{0, 0, 1, 1});
            SetWidgetResourceID(panel, c.widget, 1);
            SetWidgetSubjectFlag(panel, c.widget, true);
        }
    }
    // The static text kept its own text through it all.
    PMString label;
    GetWidgetText(Panel(), kStaticText, label);
    EXPECT_EQ(label.GetUTF8String(), "Label");
}

TEST_F(WidgetAccessorsTest, EnableAndShowTakeOnlyFlagOneAsYes)
{
    struct Case {
        int16_t flag;
        bool yes;
    };
    // 2 and -1 are nonzero and would count as yes in a plain truth test; here they disable and
    // hide the widget just as 0 does.
    const Case kCases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.flag);
        EnableWidget(Panel(), kTextEdit, c.flag);
        ShowWidget(Panel(), kTextEdit, c.flag);
        // The view is asked directly, so the setters are not judged by IsWidgetEnabled alone.
        IControlView* view = FindPanelWidgetByID(Panel(), kTextEdit);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->IsEnabled(), c.yes);
        EXPECT_EQ(IsWidgetEnabled(Panel(), kTextEdit), c.yes ? 1 : 0);
        EXPECT_EQ(view->IsVisible(), c.yes);
        // Turn it back the other way so each row changes the state.
        EnableWidget(Panel(), kTextEdit, c.yes ? 0 : 1);
        ShowWidget(Panel(), kTextEdit, c.yes ? 0 : 1);
        EXPECT_NE(view->IsEnabled(), c.yes);
        EXPECT_NE(view->IsVisible(), c.yes);
    }
}

TEST_F(WidgetAccessorsTest, NumericFieldsGiveFixedPointRoundedHalfUpAndTruncatedIntegers)
{
    struct Case {
        const char* shown;
        int32_t fixed;    // floor(x * 65536 + 0.5), by hand
        int32_t integer;  // x truncated toward zero
    };
    // The two columns round differently: -2.9 * 65536 + 0.5 is about -190053.9 and its floor is
    // -190054, while the integer just drops the fraction and gives -2. For 40000 the product is
    // 2621440000, above INT32_MAX (2147483647), so the fixed value stops at the limit while the
    // integer still fits.
    const Case kCases[] = {
        {"1.5", 98304, 1},
        {"-1.5", -98304, -1},          // floor(-98303.5) = -98304
        {"2.9", 190054, 2},            // 2.9 * 65536 = 190054.4
        {"-2.9", -190054, -2},         // floor(-190053.9)
        {"0.00001", 1, 0},             // 0.65536 + 0.5 = 1.15536
        {"0", 0, 0},
        {"abc", 0, 0},                 // not a number
        {"40000", INT32_MAX, 40000},   // 40000 * 65536 does not fit in 32 bits: saturated
        {"-40000", INT32_MIN, -40000},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.shown);
        SetText(kRealEdit, c.shown);
        EXPECT_EQ(GetWidgetFixedValue(Panel(), kRealEdit), c.fixed);
        EXPECT_EQ(GetWidgetIntValue(Panel(), kRealEdit), c.integer);
    }
}

TEST_F(WidgetAccessorsTest, SetFixedValueShowsTheNumberInTheField)
{
    struct Case {
        int32_t fixed;
        const char* shown;
    };
    // Divided by 65536 these are 1.5, -2 and 0.25. All three are exact in binary, so the value
    // read back from the shown text equals the one set, with no rounding in between.
    const Case kCases[] = {{98304, "1.5"}, {-131072, "-2"}, {16384, "0.25"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.shown);
        SetWidgetFixedValue(Panel(), kRealEdit, c.fixed);
        PMString text;
        GetWidgetText(Panel(), kRealEdit, text);
        EXPECT_EQ(text.GetUTF8String(), c.shown);
        EXPECT_EQ(GetWidgetFixedValue(Panel(), kRealEdit), c.fixed);
    }
}

TEST_F(WidgetAccessorsTest, CheckBoxStatesAndOutOfRangeState)
{
    // Each state differs from the one before it, so a call that did nothing would be noticed. Off
    // comes last and is the starting point for the check after the loop.
    for (const int16_t state : {kCheckBoxOn, kCheckBoxMixed, kCheckBoxOff}) {
        SetCheckBoxState(Panel(), kCheckBox, state);
        EXPECT_EQ(GetCheckBoxState(Panel(), kCheckBox), state);
    }
    // 3 is not one of the three states; the box is Off at this point and stays Off.
    SetCheckBoxState(Panel(), kCheckBox, 3);
    EXPECT_EQ(GetCheckBoxState(Panel(), kCheckBox), kCheckBoxOff);
}

TEST_F(WidgetAccessorsTest, ListItemTextFollowsTheIndexRules)
{
    // The index is passed by reference and is both question and answer: 0 to 2 names an item, -1
    // asks for the selected one, and a number past the end comes back as -1.
    struct Case {
        const char* why;
        int32_t selected;  // selected before the call (-1 none)
        int32_t index;
        const char* text;
        int32_t indexAfter;
    };
    const Case kCases[] = {
        {"an item by index", -1, 1, "Beta", 1},
        {"index -1 takes the selection and writes it back", 2, -1, "Gamma", 2},
        {"index -1 without a selection", -1, -1, "", -1},
        {"index at the end", -1, 3, "", -1},
        {"index far past the end", 1, 99, "", -1},
        {"index below -1 is left as it is", -1, -5, "", -5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        InterfacePtr<IDropDownListController> list(FindPanelWidgetByID(Panel(), kList), IID_IDROPDOWNLISTCONTROLLER);
        ASSERT_TRUE(list);
        // Each row sets its own selection, with -1 for none, so the rows do not depend on their
        // order.
        list->Select(c.selected, true, false);
        PMString text("left over");
        int32_t index = c.index;
        GetListItemText(Panel(), kList, text, index);
        EXPECT_EQ(text.GetUTF8String(), c.text);
        EXPECT_EQ(index, c.indexAfter);
    }

    // A caller's walk from index 0 reads every item and ends with -1.
    std::string walked;
    int32_t index = 0;
    // Asking for item 3 sets index to -1, and the break has to come before ++index, which would
    // turn -1 into 0 and start the walk again. The guard ends the loop after ten rounds should -1
    // not come.
    for (int guard = 0; guard < 10; ++guard, ++index) {
        PMString text;
        GetListItemText(Panel(), kList, text, index);
        if (index == -1) break;
        walked += text.GetUTF8String() + ";";
    }
    EXPECT_EQ(walked, "Alpha;Beta;Gamma;");
    EXPECT_EQ(index, -1);
}

TEST_F(WidgetAccessorsTest, ListSelectionHelpers)
{
    EXPECT_EQ(CountListItems(Panel(), kList), 3);
    EXPECT_EQ(CountListItems(Panel(), kEmptyList), 0);

    // A list without items has no index 0 to select, so the selection stays at -1.
    SelectListIndex(Panel(), kEmptyList, 0);
    EXPECT_EQ(GetSelectedListIndex(Panel(), kEmptyList), -1);

    // The table creates this list with value -1, no selection, so the first call takes effect. The
    // second finds item 2 selected and leaves it, while the plain SelectListIndex after it
    // replaces the selection.
    SelectListIndexIfNone(Panel(), kList, 2);
    EXPECT_EQ(GetSelectedListIndex(Panel(), kList), 2);
    SelectListIndexIfNone(Panel(), kList, 0);
    EXPECT_EQ(GetSelectedListIndex(Panel(), kList), 2);
    SelectListIndex(Panel(), kList, 1);
    EXPECT_EQ(GetSelectedListIndex(Panel(), kList), 1);

    // The change is limited to the item named: item 0 stays enabled while item 1 is disabled and
    // later enabled again.
    EnableListItem(Panel(), kList, 1, false, false);
    InterfacePtr<IDropDownListController> list(FindPanelWidgetByID(Panel(), kList), IID_IDROPDOWNLISTCONTROLLER);
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->IsItemEnabled(1));
    EXPECT_TRUE(list->IsItemEnabled(0));
    EnableListItem(Panel(), kList, 1, true, false);
    EXPECT_TRUE(list->IsItemEnabled(1));
}

TEST_F(WidgetAccessorsTest, TextsSelectionsAndTranslation)
{
    // With true the key is looked up in the table that SetUp registered, and the label reads back
    // as the translation. With false the same characters are shown as they stand, so the flag of
    // the latest call decides.
    SetWidgetTextTranslatable(Panel(), kStaticText, PMString("0x7E5F00kTestContinueKey"), true);
    PMString text;
    GetWidgetText(Panel(), kStaticText, text);
    EXPECT_EQ(text.GetUTF8String(), "Continue");
    SetWidgetTextTranslatable(Panel(), kStaticText, PMString("0x7E5F00kTestContinueKey"), false);
    GetWidgetText(Panel(), kStaticText, text);
    EXPECT_EQ(text.GetUTF8String(), "0x7E5F00kTestContinueKey");

    SetText(kTextEdit, "hello");
    // An end past the text is cut to its length: 32767 reads back as 5 for "hello", so a caller
    // can select everything without knowing the length. The later range 1 to 3 fits and reads back
    // unchanged.
    SelectWidgetText(Panel(), kTextEdit, 0, 32767);
    int32_t start = -1, end = -1;
    GetWidgetTextSelection(Panel(), kTextEdit, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 5);
    SelectWidgetText(Panel(), kTextEdit, 1, 3);
    GetWidgetTextSelection(Panel(), kTextEdit, start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
}

TEST_F(WidgetAccessorsTest, FramesBindingsResourcesAndSubjectFlag)
{
    const PMRect moved{5, 6, 105, 46};
    SetWidgetFrame(Panel(), kTextEdit, moved);
    PMRect frame;
    GetWidgetFrame(Panel(), kTextEdit, frame);
    EXPECT_EQ(frame, moved);

    // The answer 1 means the widget was found and its binding set; a missing widget or a null
    // panel gives 0.
    EXPECT_EQ(SetWidgetFrameBinding(Panel(), kTextEdit, kBindLeft | kBindRight), 1);
    EXPECT_EQ(FindPanelWidgetByID(Panel(), kTextEdit)->GetFrameBinding(), uint32_t{kBindLeft | kBindRight});

    IControlView* icon = FindPanelWidgetByID(Panel(), kIcon);
    ASSERT_NE(icon, nullptr);
    // Creating the panel may already have invalidated the icon, so the count is taken just before
    // the change and only a rise is expected, not a fixed number.
    const int32_t invalidated = icon->GetInvalidateCount();
    SetWidgetResourceID(Panel(), kIcon, 301);
    EXPECT_EQ(icon->GetRsrcID(), 301);
    EXPECT_GT(icon->GetInvalidateCount(), invalidated);

    InterfacePtr<ISubject> subject(FindPanelWidgetByID(Panel(), kCheckBox), IID_ISUBJECT);
    ASSERT_TRUE(subject);
    // The flag is set and then cleared, so a call that ignored its argument would fail one of the
    // two checks.
    SetWidgetSubjectFlag(Panel(), kCheckBox, true);
    EXPECT_TRUE(subject->GetSubjectFlag());
    SetWidgetSubjectFlag(Panel(), kCheckBox, false);
    EXPECT_FALSE(subject->GetSubjectFlag());
}

}  // namespace

}  // namespace WidgetAccessorsTestFile
