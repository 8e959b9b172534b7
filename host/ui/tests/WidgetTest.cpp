/*
 * Exercises the widgets through the interfaces that plug-ins use: searching panels, list boxes,
 * drop-down lists, numeric fields, a drawing view, tips, progress, clicks and a tree. Widgets come
 * from the test plug-in's resources, singly or inside a dialog, or straight from their boss class.
 * One widget is usually reached through several interfaces, and the tests change it through one
 * and read the effect through another, such as adding rows and then reading the selection. Many
 * tests run a table of cases; where those cases act on one shared widget, they form a sequence and
 * cannot be reordered.
 */
#include "host/ui/IControlView.h"

#include <gtest/gtest.h>

#include "host/om/Utils.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IDropDownListController.h"
#include "host/ui/IEventHandler.h"
#include "host/ui/IIntData.h"
#include "host/ui/IListBoxAttributes.h"
#include "host/ui/IListBoxController.h"
#include "host/ui/IListControlData.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IProgressBarControlData.h"
#include "host/ui/IRealNumberData.h"
#include "host/ui/IStringListControlData.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/ITextValue.h"
#include "host/ui/ITip.h"
#include "host/ui/ITreeViewController.h"
#include "host/ui/ITriStateControlData.h"
#include "host/ui/RecordingGraphicsPort.h"
#include "host/ui/RsrcSpec.h"
#include "host/ui/UserActions.h"
#include "host/ui/tests/UITestFixture.h"

namespace WidgetTestFile {

using namespace uitest;

namespace {

class WidgetTest : public UIFixture {
protected:
    // Makes the object from a view resource and asks for the interface iid on it. The static_cast
    // is right only if iid names the interface T, which the default ensures; pass another iid only
    // together with the matching T.
    template <typename T>
    InterfacePtr<T> Make(int32_t rsrcNumber, InterfaceID iid = T::kDefaultIID)
    {
        return InterfacePtr<T>(static_cast<T*>(CreateObject(RsrcSpec{"enUS", kPluginID, kViewRsrcType, rsrcNumber}, iid)));
    }
    // Makes a list row that belongs to no list yet and writes the name into its name cell. The
    // name is marked as not translatable so that it is taken as literal text and not as a string
    // key.
    InterfacePtr<IControlView> Row(const char* name)
    {
        InterfacePtr<IControlView> row = Make<IControlView>(kRowRsrc);
        InterfacePtr<IPanelControlData> cells(row, IID_IPANELCONTROLDATA);
        InterfacePtr<ITextControlData> cell(cells->FindWidget(kCellName), IID_ITEXTCONTROLDATA);
        PMString text(name);
        text.SetTranslatable(false);
        cell->SetString(text, false, false);
        return row;
    }
    static std::string NameOfRow(IListControlData* rows, int32_t index)
    {
        InterfacePtr<IPanelControlData> cells(rows->GetRow(index), IID_IPANELCONTROLDATA);
        InterfacePtr<ITextControlData> cell(cells ? cells->FindWidget(kCellName) : nullptr, IID_ITEXTCONTROLDATA);
        return cell ? cell->GetString().GetUTF8String() : "<none>";
    }
};

TEST_F(WidgetTest, FindWidgetSearchesDepthFirstDownToTheGivenDepth)
{
    InterfacePtr<IPanelControlData> panel = Make<IPanelControlData>(kPlainPanelRsrc);
    ASSERT_TRUE(panel);
    struct Case {
        int32_t depth;
        const char* text;  // of the cell found, nullptr for none
    };
    // The panel holds a sub-panel whose sub-panel holds a cell "deep" (depth 3), then a cell "shallow" (depth 1)
    // with the same ID: a search finds the first in widget order that lies within its depth.
    const Case kCases[] = {{0, nullptr}, {1, "shallow"}, {2, "shallow"}, {3, "deep"}, {IPanelControlData::kAnyDepth, "deep"}};
    // Depth 2 ends one level above "deep", so the search goes on to "shallow". From depth 3 on,
    // the sub-panel is searched to its bottom before the later sibling, and "deep" is found first.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.depth);
        IControlView* found = panel->FindWidget(kCellName, c.depth);
        if (!c.text) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(InterfacePtr<ITextControlData>(found, IID_ITEXTCONTROLDATA)->GetString(), PMString(c.text));
    }
    // An ID that no widget has gives null, also when the depth is left at its default.
    EXPECT_EQ(panel->FindWidget(WidgetID(0x7B0999)), nullptr);
}

TEST_F(WidgetTest, RowsFromTheRowResourceKeepTheirSelectionAsRowsComeAndGo)
{
    // The dialog is not opened here: its widgets exist and can be used as soon as it is made.
    InterfacePtr<IDialog> dialog = MakeDialog(kSettingsDialogRsrc, IDialog::kModeless);
    IControlView* listBox = dialog->GetDialogPanel()->FindWidget(kRowList);
    InterfacePtr<IListControlData> rows(listBox, IID_ILISTCONTROLDATA);
    InterfacePtr<IListBoxController> selection(listBox, IID_ILISTBOXCONTROLLER);
    InterfacePtr<IListBoxAttributes> attributes(listBox, IID_ILISTBOXATTRIBUTES);
    ASSERT_TRUE(rows && selection && attributes);
    EXPECT_EQ(attributes->GetRowRsrcID(), kRowRsrc);
    EXPECT_EQ(attributes->GetColumnCount(), 3);

    // A row carries its resource's cells, icon and integer data.
    InterfacePtr<IControlView> first = Row("b");
    InterfacePtr<IPanelControlData> cells(first, IID_IPANELCONTROLDATA);
    ASSERT_EQ(cells->Length(), 3);
    EXPECT_EQ(cells->FindWidget(kCellIcon)->GetRsrcID(), 300);
    EXPECT_EQ(InterfacePtr<IIntData>(first, IID_IINTDATA)->Get(), 7);

    // Without a position a row goes to the end, and position 0 puts it in front, so the names grow
    // as "b", "bc", "abc", "abcd".
    rows->Add(first);
    rows->Add(Row("c"));
    rows->Add(Row("a"), 0);
    rows->Add(Row("d"), 99);  // past the end appends
    // Joins the row names in list order. They are single letters, so one string shows both which
    // rows are there and their order.
    auto names = [&] {
        std::string all;
        for (int32_t i = 0; i < rows->Length(); ++i) all += NameOfRow(rows, i);
        return all;
    };
    EXPECT_EQ(names(), "abcd");

    struct Case {
        const char* why;
        // The step to run. It captures by reference and runs in the loop below, so it acts on the
        // list as the earlier steps left it.
        std::function<void()> act;
        const char* names;
        std::vector<int32_t> selected;
    };
    const Case kCases[] = {
        {"one row", [&] { selection->Select(1); }, "abcd", {1}},
        {"another row added to the selection", [&] { selection->Select(3, true, true, true); }, "abcd", {1, 3}},
        {"a row inserted above moves the selection down", [&] { rows->Add(Row("z"), 0); }, "zabcd", {2, 4}},
        {"removing a row above moves it up", [&] { rows->Remove(0); }, "abcd", {1, 3}},
        {"a row inserted at a selected row's place pushes it down", [&] { rows->Add(Row("y"), 1); }, "aybcd", {2, 4}},
        {"and removed again", [&] { rows->Remove(1); }, "abcd", {1, 3}},
        {"removing a selected row drops it", [&] { rows->Remove(1); }, "acd", {2}},
        {"an index outside the rows changes nothing", [&] { rows->Remove(3); selection->Select(-1); }, "acd", {2}},
        {"without extend a row is selected alone", [&] { selection->Select(0); }, "acd", {0}},
        {"deselect all", [&] { selection->DeselectAll(); }, "acd", {}},
        {"clear", [&] { selection->Select(1); rows->Clear(); }, "", {}},
    };
    // Selected indices follow their rows. With 1 and 3 selected, a row put in at 0 or at 1 shifts
    // both to 2 and 4. Removing row 1 of "abcd" drops index 1 from the selection and moves 3 to 2,
    // where "d" now stands in "acd".
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        c.act();
        EXPECT_EQ(names(), c.names);
        EXPECT_EQ(selection->GetSelectedItems(), c.selected);
        // GetSelected gives the first of the selected rows, or -1 when there is none.
        EXPECT_EQ(selection->GetSelected(), c.selected.empty() ? -1 : c.selected.front());
    }

    // A single-selection list ignores extend.
    attributes->SetMultipleSelection(false);
    rows->Add(Row("x"));
    rows->Add(Row("y"));
    selection->Select(0);
    selection->Select(1, true, true, true);
    EXPECT_EQ(selection->GetSelectedItems(), std::vector<int32_t>{1});

    // While updates are off the list is not redrawn; turning them on redraws once.
    const int32_t before = rows->GetRefreshCount();
    attributes->SetUpdates(false);
    rows->Add(Row("p"));
    rows->Remove(0);
    rows->Refresh();
    EXPECT_EQ(rows->GetRefreshCount(), before);
    attributes->SetUpdates(true);
    EXPECT_EQ(rows->GetRefreshCount(), before + 1);
}

TEST_F(WidgetTest, DropDownSelectionStaysOnItsItem)
{
    InterfacePtr<IDialog> dialog = MakeDialog(kSettingsDialogRsrc, IDialog::kModeless);
    IControlView* list = dialog->GetDialogPanel()->FindWidget(kColourList);
    InterfacePtr<IStringListControlData> items(list, IID_ISTRINGLISTCONTROLDATA);
    InterfacePtr<IDropDownListController> selection(list, IID_IDROPDOWNLISTCONTROLLER);
    ASSERT_TRUE(items && selection);
    // Items keep their keys and show their translations.
    EXPECT_EQ(items->GetString(1), PMString("kGreen"));
    // GetString returns the stored key and GetDisplayString its translation. Code that compares or
    // saves items should use the key, which does not change with the language.
    EXPECT_EQ(items->GetDisplayString(1), PMString("Green"));
    EXPECT_EQ(selection->GetSelected(), -1);

    struct Case {
        const char* why;
        // The step to run on the shared list; each row's expected values assume that the rows
        // before it have run.
        std::function<void()> act;
        int32_t selected;
        int32_t length;
    };
    const Case kCases[] = {
        {"select the second", [&] { selection->Select(1); }, 1, 3},
        {"an item inserted above", [&] { items->AddString(PMString("<Other>"), 0); }, 2, 4},
        {"an item inserted at the selected item's place", [&] { items->AddString(PMString("<New>"), 2); }, 3, 5},
        {"and removed again", [&] { items->RemoveString(2); }, 2, 4},
        {"an item appended with -2", [&] { items->AddString(PMString("kBlue"), IStringListControlData::kEnd); }, 2, 5},
        {"an item removed above", [&] { items->RemoveString(0); }, 1, 4},
        {"an index past the end is refused", [&] { selection->Select(4); }, 1, 4},
        {"a removal outside the list changes nothing", [&] { items->RemoveString(7); }, 1, 4},
        {"clear leaves no selection", [&] { items->Clear(); }, -1, 0},
    };
    // The selection stays with "kGreen" until the list is cleared: index 1 becomes 2 when an item
    // goes in above, then 3 when one is put at its own place, and goes back as those items are
    // removed. With four items the last index is 3, so Select(4) is refused and the selection
    // stays at 1.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        c.act();
        EXPECT_EQ(selection->GetSelected(), c.selected);
        EXPECT_EQ(items->Length(), c.length);
    }

    // A disabled item cannot be chosen by the user; the program can still select it.
    items->AddString(PMString("One"));
    items->AddString(PMString("Two"));
    selection->EnableItem(1, false, false);
    dialog->Open();
    // A non-empty answer means that the choice was refused. The check after it makes sure that the
    // refusal also left the list without a selection.
    EXPECT_NE(UserActions::ChooseItemAt(dialog->GetDialogPanel(), kColourList, 1), "");
    EXPECT_EQ(selection->GetSelected(), -1);
    selection->Select(1, true, false);
    EXPECT_EQ(selection->GetSelected(), 1);
    dialog->Close();
}

TEST_F(WidgetTest, NumericFieldsReadAndShowTheirKindOfNumber)
{
    InterfacePtr<IDialog> dialog = MakeDialog(kSettingsDialogRsrc, IDialog::kModeless);
    IPanelControlData* panel = dialog->GetDialogPanel();
    struct Case {
        WidgetID field;
        const char* text;
        bool ok;
        double value;
    };
    // Values by hand: 1 in = 72 pt, 25.4 mm = 72 pt.
    const Case kReads[] = {
        {kCountEdit, "12", true, 12},       {kCountEdit, " -3 ", true, -3},   {kCountEdit, "1x", false, 0},
        {kCountEdit, "", false, 0},         {kWidthEdit, "2.5 pt", true, 2.5}, {kWidthEdit, "2in", true, 144},
        {kWidthEdit, "25.4 mm", true, 72},  {kWidthEdit, "10", true, 10},     {kWidthEdit, "pt", false, 0},
        // Words that the number reader takes for infinities and not-a-number are no numbers a user can mean;
        // a not-a-number would pass every range check of a controller.
        {kCountEdit, "nan", false, 0},      {kCountEdit, "inf", false, 0},    {kWidthEdit, "-infinity pt", false, 0},
        {kCountEdit, "1e999", false, 0},
    };
    // A text that cannot be read gives 0 together with ok = false, so a caller has to look at ok
    // to tell it from a real zero. "2in" gives 2 x 72 = 144, a measurement without a unit is taken
    // as points, and the spaces around -3 are ignored. "1e999" is too large for a double and is
    // refused like the words for infinity.
    for (const Case& c : kReads) {
        SCOPED_TRACE(c.text);
        InterfacePtr<ITextControlData>(panel->FindWidget(c.field), IID_ITEXTCONTROLDATA)->SetString(PMString(c.text));
        // The flag starts as the opposite of what is expected, so a reader that forgets to set it
        // fails the case.
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(InterfacePtr<ITextValue>(panel->FindWidget(c.field), IID_ITEXTVALUE)->GetTextAsValue(&ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
    struct Shown {
        WidgetID field;
        double value;
        const char* text;
    };
    const Shown kShown[] = {
        {kCountEdit, 2.5, "3"},  {kCountEdit, -2.5, "-3"}, {kWidthEdit, 1.5, "1.5 pt"},
        {kWidthEdit, 12, "12 pt"}, {kWidthEdit, 0.123456, "0.1235 pt"}, {kWidthEdit, -0.00001, "0 pt"},
    };
    // The whole-number field rounds halves away from zero: 2.5 shows 3 and -2.5 shows -3. The
    // measurement field keeps at most four decimals and drops trailing zeros, so 0.123456 shows
    // 0.1235 and 12 shows no decimals. A value that rounds to zero, such as -0.00001, loses its
    // minus sign.
    for (const Shown& c : kShown) {
        SCOPED_TRACE(c.text);
        InterfacePtr<ITextValue>(panel->FindWidget(c.field), IID_ITEXTVALUE)->SetTextFromValue(c.value);
        EXPECT_EQ(InterfacePtr<ITextControlData>(panel->FindWidget(c.field), IID_ITEXTCONTROLDATA)->GetString(),
                  PMString(c.text));
    }
}

TEST_F(WidgetTest, ACustomViewDrawsIntoTheRecordingPort)
{
    InterfacePtr<IDialog> dialog = MakeDialog(kSettingsDialogRsrc, IDialog::kModeless);
    IControlView* sample = dialog->GetDialogPanel()->FindWidget(kSampleView);
    ASSERT_NE(sample, nullptr);
    struct Case {
        const char* text;
        double outline;
        std::vector<std::string> lines;
    };
    // The sample's frame is 310, 10, 350, 30: drawn at the origin it is 40 by 20; the outline lies one point
    // inside.
    const Case kCases[] = {
        {"", 0, {"gsave", "grestore"}},
        {"1,0,0", 0, {"gsave", "rgb 1 0 0", "fill 0 0 40 20", "grestore"}},
        {"1,0,0", 2, {"gsave", "rgb 1 0 0", "fill 0 0 40 20", "rgb 0 0 0", "linewidth 2", "stroke 1 1 39 19", "grestore"}},
        {"0.5", 0, {"gsave", "rgb 0.5 0 0", "fill 0 0 40 20", "grestore"}},
    };
    // The view takes its colour from its text and its outline width from its real number.
    // Components missing from the text count as 0, so "0.5" gives 0.5 0 0, while an empty text
    // paints nothing. The outline is set to black after the fill; at width 2, a stroke along 1 1
    // 39 19 covers 0 to 2 on the left side and so stays inside the frame.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        PMString text(c.text);
        // The text is data for the view, so it must not be looked up as a string key.
        text.SetTranslatable(false);
        InterfacePtr<ITextControlData>(sample, IID_ITEXTCONTROLDATA)->SetString(text);
        InterfacePtr<IRealNumberData>(sample, IID_IREALNUMBERDATA)->SetRealNumber(c.outline);
        // A new port for each case, as the port collects lines and would otherwise still hold
        // those of the case before.
        RecordingGraphicsPort port;
        sample->Draw(&port);
        EXPECT_EQ(port.Lines(), c.lines);
        // Saves and restores must balance even when nothing is painted, or the view's graphics
        // state would leak into what is drawn next.
        EXPECT_EQ(port.OpenSaves(), 0);
    }
    sample->Draw(nullptr);  // no port, nothing drawn
    // A host widget draws nothing.
    RecordingGraphicsPort port;
    dialog->GetDialogPanel()->FindWidget(kNameEdit)->Draw(&port);
    EXPECT_TRUE(port.Lines().empty());
}

TEST_F(WidgetTest, TipsComeFromTheWidgetsTipAndAreEmptyWithoutOne)
{
    InterfacePtr<IDialog> dialog = MakeDialog(kSettingsDialogRsrc, IDialog::kModeless);
    EXPECT_EQ(GetTipText(dialog->GetDialogPanel()->FindWidget(kTipText)), PMString("Name: Tipped"));
    // A widget without a tip and a null widget both give the empty string, so callers need no
    // check before asking.
    EXPECT_EQ(GetTipText(dialog->GetDialogPanel()->FindWidget(kMessageText)), PMString());
    EXPECT_EQ(GetTipText(nullptr), PMString());
}

TEST_F(WidgetTest, ProgressOfAnOpenDialogReachesTheDriverWithTheDialogsTexts)
{
    InterfacePtr<IDialog> dialog = MakeDialog(kProgressDialogRsrc, IDialog::kModeless);
    IPanelControlData* panel = dialog->GetDialogPanel();
    InterfacePtr<IProgressBarControlData> bar(panel->FindWidget(kProgressBar), IID_IPROGRESSBARCONTROLDATA);
    InterfacePtr<ITextControlData> message(panel->FindWidget(kMessageText), IID_ITEXTCONTROLDATA);
    ASSERT_TRUE(bar && message);
    bar->SetValue(10);  // not open yet: nothing is reported
    dialog->Open();
    PMString step("Reading records");
    // Keeps the message literal, so that the text reported to the driver is the one written here.
    step.SetTranslatable(false);
    message->SetString(step);
    // The range comes before the values, since the bar clamps to it: 150 becomes 100.
    bar->SetRange(0, 100);
    bar->SetValue(40);
    bar->SetValue(150);        // clamped to the maximum
    bar->SetValue(60, true, false);  // without notification: not reported
    EXPECT_EQ(bar->GetValue(), 60);
    dialog->Close();
    // The dialog is closed, so this value does not reach the driver either.
    bar->SetValue(70);

    // The driver's record of the dialog remains after Close, which is why it can be examined here.
    ASSERT_EQ(UI().Dialogs().size(), 1u);
    EXPECT_EQ(UI().Dialogs()[0].title, "Working");
    EXPECT_FALSE(UI().Dialogs()[0].modal);
    // Of all the steps above, only the values 40 and 150 set while the dialog was open are
    // reported. Setting the message or the range sends nothing by itself, but the message set
    // earlier travels with the next value.
    ASSERT_EQ(UI().ProgressUpdates().size(), 2u);
    const auto& first = UI().ProgressUpdates()[0];
    EXPECT_EQ(first.title, "Working");
    EXPECT_EQ(first.texts, std::vector<std::string>{"Reading records"});
    EXPECT_EQ(first.value, 40);
    EXPECT_EQ(first.maximum, 100);
    EXPECT_EQ(UI().ProgressUpdates()[1].value, 100);
}

}  // namespace

namespace {

TEST_F(WidgetTest, ClicksActAsTheWidgetsClassSays)
{
    struct Case {
        const char* why;
        ClassID widgetClass;
        int clicks;
        bool handled;
        bool selected;  // afterwards
    };
    const Case kCases[] = {
        {"a push button is pressed but keeps no state", kButtonWidgetBoss, 1, true, false},
        {"a radio button stays selected when clicked again", kRadioButtonWidgetBoss, 2, true, true},
        {"a picture button toggles: on", kPictureButtonWidgetBoss, 1, true, true},
        {"a picture button toggles: off again", kPictureButtonWidgetBoss, 2, true, false},
        {"a check box toggles: on", kCheckBoxWidgetBoss, 1, true, true},
        {"a check box toggles: off again", kCheckBoxWidgetBoss, 2, true, false},
        {"a static text ignores clicks", kStaticTextWidgetBoss, 1, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The widget is made from its class alone, without a dialog or a parent panel, so the
        // result depends on the class and not on a resource.
        InterfacePtr<IControlView> widget(CreateObject2<IControlView>(c.widgetClass));
        ASSERT_TRUE(widget);
        bool handled = false;
        // Keeps the answer of the last click, which is the one the case describes.
        for (int i = 0; i < c.clicks; ++i) handled = ClickWidget(widget);
        EXPECT_EQ(handled, c.handled);
        InterfacePtr<IBooleanControlData> button(widget, IID_IBOOLEANCONTROLDATA);
        InterfacePtr<ITriStateControlData> box(widget, IID_ITRISTATECONTROLDATA);
        // Buttons keep their state in IBooleanControlData and check boxes in ITriStateControlData.
        // A static text has neither and counts as not selected.
        const bool selected = button ? button->IsSelected() : box ? box->IsSelected() : false;
        EXPECT_EQ(selected, c.selected);
        // A hidden widget takes no click.
        widget->Hide();
        // Holds for every class in the table, including those that handled the click while
        // visible.
        EXPECT_FALSE(ClickWidget(widget));
    }
}

TEST_F(WidgetTest, TreeViewNodesByPath)
{
    InterfacePtr<ITreeViewController> tree(CreateObject2<ITreeViewController>(kTreeViewWidgetBoss));
    ASSERT_TRUE(tree);
    using Path = ITreeViewController::NodePath;
    // "Jobs" has not been added before; naming it in a longer path creates it, and the second path
    // reuses it, so it appears once among the top nodes.
    tree->AddNode(Path{PMString("Jobs"), PMString("Letters")});
    tree->AddNode(Path{PMString("Jobs"), PMString("Labels")});
    tree->AddNode(Path{PMString("Reports")});
    // The empty path stands for the root, so this lists the top level. Children keep the order in
    // which they were added: "Letters" comes before "Labels", which sorting would reverse.
    EXPECT_EQ(tree->GetChildren({}), (std::vector<PMString>{PMString("Jobs"), PMString("Reports")}));
    EXPECT_EQ(tree->GetChildren(Path{PMString("Jobs")}), (std::vector<PMString>{PMString("Letters"), PMString("Labels")}));
    // A node with children starts collapsed. Expand answers whether the node exists, as the
    // unknown path below shows.
    EXPECT_FALSE(tree->IsExpanded(Path{PMString("Jobs")}));
    EXPECT_TRUE(tree->Expand(Path{PMString("Jobs")}));
    EXPECT_TRUE(tree->IsExpanded(Path{PMString("Jobs")}));
    EXPECT_FALSE(tree->Expand(Path{PMString("Nothing")}));
    EXPECT_TRUE(tree->Select(Path{PMString("Jobs"), PMString("Labels")}));
    EXPECT_FALSE(tree->Select(Path{PMString("Jobs"), PMString("Maps")}));
    // The failed Select of "Maps" left the earlier selection as it was.
    EXPECT_EQ(tree->GetSelected(), (Path{PMString("Jobs"), PMString("Labels")}));
    // Clearing removes the selection along with the nodes, so no path to a node that is gone stays
    // selected.
    tree->Clear();
    EXPECT_TRUE(tree->GetSelected().empty());
    EXPECT_FALSE(tree->HasNode(Path{PMString("Jobs")}));
}

}  // namespace

}  // namespace WidgetTestFile
