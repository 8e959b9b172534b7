/*
 * Checks the helpers that fill, read and select popup items, convert between comma lists and
 * packed length-prefixed names, warn about long text and arrange the link panel's buttons. Most
 * tests open a modeless dialog through the fixture, call a helper on its panel, and read the
 * widgets back through Items or FieldText. P and FromP convert single strings for the helpers,
 * Pack and Unpack whole handles. Rows of a case table often share one dialog, so a row may start
 * from what the row before left behind, and code after the loop may rely on the last row.
 */
#include "main/ui/PopupHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/om/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDropDownListController.h"
#include "host/ui/IPanelMgr.h"
#include "host/ui/IStringListControlData.h"
#include "host/ui/ITextControlData.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/WidgetAccessors.h"
#include "main/foundation/tests/WidgetHelperTestDialog.h"

namespace PopupHelpersTestFile {

using namespace whtest;

namespace {

// A length-prefixed string of the text (at most 255 bytes).
std::vector<uint8_t> P(const std::string& text)
{
    // One length byte plus room for 255 bytes of text. A longer text would overrun the buffer and
    // wrap the length byte.
    std::vector<uint8_t> p(256, 0);
    p[0] = static_cast<uint8_t>(text.size());
    std::memcpy(p.data() + 1, text.data(), text.size());
    return p;
}

// Only the length byte decides how much is read, so leftovers behind the text do not show and a
// length of 0 gives an empty string.
std::string FromP(const uint8_t* p)
{
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The packed length-prefixed strings of a handle.
std::vector<std::string> Unpack(Handle handle)
{
    std::vector<std::string> names;
    const int32_t size = MemGetHandleSize(handle);
    // Each step skips the length byte and the text it counts: for "a" and "bc" the bytes are 1 a 2
    // b c, so the offsets run 0, 2, 5, and 5 is the size that ends the walk.
    for (int32_t at = 0; at < size;) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(*handle);
        names.push_back(FromP(bytes + at));
        at += 1 + bytes[at];
    }
    return names;
}

// Builds the layout that Unpack reads. An empty name still takes one byte, its zero length. The
// caller must check for a null handle and dispose of the handle.
Handle Pack(const std::vector<std::string>& names)
{
    std::string bytes;
    // The cast makes the length a single char, so the addition prepends it to the name as a byte.
    // Names must stay within 255 bytes.
    for (const std::string& name : names) bytes += static_cast<char>(name.size()) + name;
    Handle handle = MemNewHandle(static_cast<uint32_t>(bytes.size()));
    // With no names the handle keeps size 0 and there is nothing to copy.
    if (handle && !bytes.empty()) CopyBytesToHandle(handle, bytes.data(), static_cast<int32_t>(bytes.size()));
    return handle;
}

// Adds readers for the popup and the edit box of the fixture's dialog. They look the widgets up in
// Panel() on each call, so a test must have opened the dialog first.
class PopupHelpersTest : public WidgetHelperFixture {
protected:
    // The popup's items as the user reads them, the selected one marked with "*".
    std::vector<std::string> Items() const
    {
        InterfacePtr<IStringListControlData> items(Panel()->FindWidget(kPopup), IID_ISTRINGLISTCONTROLDATA);
        InterfacePtr<IDropDownListController> controller(items, IID_IDROPDOWNLISTCONTROLLER);
        std::vector<std::string> shown;
        // Display strings are compared, not stored ones, so an item stored as a key appears here
        // in its translation. If no item is selected, no entry gets the star.
        for (int32_t i = 0; i < items->Length(); ++i)
            shown.push_back((controller->GetSelected() == i ? "*" : "") + items->GetDisplayString(i).GetUTF8String());
        return shown;
    }
    std::string FieldText() const
    {
        PMString text;
        GetWidgetText(Panel(), kNamesField, text);
        return text.GetUTF8String();
    }
};

// The rows of the table run against one popup without a reset, so their order matters: a row that
// replaces or removes a bracketed item needs the one added by the row before.
TEST_F(PopupHelpersTest, BracketedItemsStandInForValuesThatAreNotAmongTheItems)
{
    ASSERT_TRUE(OpenModeless());
    IPanelControlData* panel = Panel();
    struct Case {
        const char* why;
        std::string text;
        bool translatable;
        int32_t want;
        int16_t added;
        std::vector<std::string> items;
    };
    // Four regular items take indices 0 to 3, so an appended bracketed item lands at 4. For
    // "Other" the old item at 4 goes first and the new one takes index 4 again; without that
    // removal it would be 5.
    const Case kCases[] = {
        {"a regular item is selected", "Beta", false, 1, 0, {"Alpha", "*Beta", "Gamma", "Red"}},
        {"letter case is ignored when looking for the text", "gamma", false, 2, 0, {"Alpha", "Beta", "*Gamma", "Red"}},
        {"a translatable item is found by its shown text", "Red", false, 3, 0, {"Alpha", "Beta", "Gamma", "*Red"}},
        {"an unknown text is appended bracketed and selected", "File.txt", false, 4, 1,
         {"Alpha", "Beta", "Gamma", "Red", "*<File.txt>"}},
        {"another unknown text replaces the bracketed item", "Other", false, 4, 1,
         {"Alpha", "Beta", "Gamma", "Red", "*<Other>"}},
        {"a regular item again removes the bracketed item first", "Alpha", false, 0, 0,
         {"*Alpha", "Beta", "Gamma", "Red"}},
        {"a translatable key is bracketed in its translation", kRedKey, true, 4, 1,
         {"Alpha", "Beta", "Gamma", "Red", "*<Red>"}},
        {"an empty text answers -1 and changes nothing", "", false, -1, 7, {"Alpha", "Beta", "Gamma", "Red", "*<Red>"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // 7 is neither of the answers 0 and 1, so the last row can show that an empty text leaves
        // the output alone.
        int16_t added = 7;
        EXPECT_EQ(SelectOrAddBracketedPopupItem(panel, kPopup, P(c.text).data(), c.translatable, added), c.want);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(Items(), c.items);
    }
    // The bracketed item is stored as it is shown, not as a key.
    InterfacePtr<IStringListControlData> items(panel->FindWidget(kPopup), IID_ISTRINGLISTCONTROLDATA);
    // Item 4 is still the "<Red>" made from the translatable key, since the empty text of the last
    // row changed nothing.
    EXPECT_FALSE(items->GetString(4).IsTranslatable());

    uint8_t buffer[256];
    // The limit counts text bytes without the length byte: 2 gives "Re". GetListItemPString counts
    // differently, as its buffer size includes the length byte.
    GetPopupItemTextUnbracketed(panel, kPopup, 4, buffer, 255);
    EXPECT_EQ(FromP(buffer), "Red");
    GetPopupItemTextUnbracketed(panel, kPopup, 4, buffer, 2);
    EXPECT_EQ(FromP(buffer), "Re");
    // Adding directly does not remove an earlier bracketed item, so two of them exist afterwards,
    // at indices 0 and 5.
    AddBracketedPopupItem(panel, kPopup, P("File.txt").data(), 0, false);
    GetPopupItemTextUnbracketed(panel, kPopup, 0, buffer, 255);
    EXPECT_EQ(FromP(buffer), "File.txt");
    EXPECT_EQ(Items(), (std::vector<std::string>{"<File.txt>", "Alpha", "Beta", "Gamma", "Red", "*<Red>"}));
    // Both bracketed items must go, the first and the last, while the regular ones keep their
    // order.
    RemoveBracketedPopupItems(panel, kPopup);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Red"}));

    // A text of 255 bytes: the bracketed item is cut at 255 bytes, losing its ">".
    const std::string longText(255, 'q');
    int16_t added = 0;
    // Brackets around 255 bytes would need 257, two more than a length byte can count. What
    // remains is "<" and 254 letters. The text is still selected at index 4, behind the four
    // regular items.
    EXPECT_EQ(SelectOrAddBracketedPopupItem(panel, kPopup, P(longText).data(), false, added), 4);
    EXPECT_EQ(items->GetDisplayString(4).GetUTF8String(), "<" + std::string(254, 'q'));
}

TEST_F(PopupHelpersTest, PopupItemsAreAddedReadAndSelected)
{
    ASSERT_TRUE(OpenModeless());
    IPanelControlData* panel = Panel();
    ClearPopup(panel, kPopup);
    EXPECT_EQ(Items(), (std::vector<std::string>{}));
    // The list grows step by step: One; Zero, One; then two appended Reds; then a Red inserted at
    // 1, which pushes One to index 2. The item kept as a key ends at 3 and the one translated at
    // once at 4.
    AddPopupItem(panel, kPopup, PMString("One", PMString::kDontTranslateDuringCall), kPopupAppend);
    AddPopupItemFromPString(panel, kPopup, P("Zero").data(), 0, false);
    AddPopupItemByKey(panel, kPopup, kRedKey, kPopupAppend, false);
    AddPopupItemByKey(panel, kPopup, kRedKey, kPopupAppend, true);
    AddPopupItemFromPString(panel, kPopup, P(kRedKey).data(), 1, true);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Zero", "Red", "One", "Red", "Red"}));
    // Untranslated, an item keeps the key and the popup translates it; translated at once, it holds the text.
    InterfacePtr<IStringListControlData> items(panel->FindWidget(kPopup), IID_ISTRINGLISTCONTROLDATA);
    EXPECT_EQ(items->GetString(3).GetUTF8String(), kRedKey);
    EXPECT_TRUE(items->GetString(3).IsTranslatable());
    EXPECT_EQ(items->GetString(4).GetUTF8String(), "Red");
    EXPECT_FALSE(items->GetString(4).IsTranslatable());

    struct Case {
        const char* why;
        std::string text;
        bool caseSensitive;
        int32_t want;
        int32_t selected;
    };
    // The selection carries over from row to row. A failed search must leave it alone, so the
    // second row still reports index 1 and the last two still report 2.
    const Case kCases[] = {
        {"the first item showing the text", "Red", true, 1, 1},
        {"case-sensitive: another case is no match", "one", true, -1, 1},
        {"case ignored", "one", false, 2, 2},
        {"an empty text answers -1 at once", "", false, -1, 2},
        {"no such item", "Two", false, -1, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Both variants search for the same text in turn and must agree. The second one runs with
        // the match already selected.
        EXPECT_EQ(SelectPopupItemByText(panel, kPopup, PMString(c.text), c.caseSensitive), c.want);
        EXPECT_EQ(SelectPopupItemByPString(panel, kPopup, P(c.text).data(), c.caseSensitive), c.want);
        EXPECT_EQ(GetSelectedListIndex(panel, kPopup), c.selected);
    }

    uint8_t buffer[256];
    GetListItemPString(panel, kPopup, 0, buffer, 256);
    EXPECT_EQ(FromP(buffer), "Zero");
    // Index -1 reads the selection, which the table above left on "One" at index 2.
    GetListItemPString(panel, kPopup, -1, buffer, 256);  // the selected item
    EXPECT_EQ(FromP(buffer), "One");
    GetListItemPString(panel, kPopup, 0, buffer, 3);  // two bytes fit beside the length
    EXPECT_EQ(FromP(buffer), "Ze");
    // The index is past the five items. The buffer still holds "Ze" from the call before, so the
    // empty result shows that the helper wrote a zero length.
    GetListItemPString(panel, kPopup, 9, buffer, 256);
    EXPECT_EQ(FromP(buffer), "");
}

// Each helper gets an ID that is not in the panel and two widgets of other kinds, first with the
// real panel and then with a null one. Adding and clearing must do nothing, searches answer -1,
// and reads give an empty string.
TEST_F(PopupHelpersTest, MissingPopupsAndWidgetsThatAreNoPopupsAreLeftAlone)
{
    ASSERT_TRUE(OpenModeless());
    for (WidgetID widget : {kMissing, kNamesField, kList}) {
        SCOPED_TRACE(widget.Get());
        // The cast gives both elements one type, which the braced list needs for its type to be
        // deduced.
        for (IPanelControlData* panel : {Panel(), static_cast<IPanelControlData*>(nullptr)}) {
            // Unlike an empty text, which leaves this value alone, a missing popup sets it to 0.
            int16_t added = 7;
            AddPopupItem(panel, widget, PMString("x"), kPopupAppend);
            AddBracketedPopupItem(panel, widget, P("x").data(), kPopupAppend, false);
            ClearPopup(panel, widget);
            RemoveBracketedPopupItems(panel, widget);
            EXPECT_EQ(SelectPopupItemByText(panel, widget, PMString("x"), false), -1);
            EXPECT_EQ(SelectPopupItemByPString(panel, widget, P("x").data(), false), -1);
            EXPECT_EQ(SelectOrAddBracketedPopupItem(panel, widget, P("x").data(), false, added), -1);
            EXPECT_EQ(added, 0);
            // The buffer starts as a valid string of nine bytes, so a helper that returned without
            // writing would leave a length of 9 instead of 0.
            uint8_t buffer[256] = {9, 'g', 'a', 'r', 'b', 'a', 'g', 'e', '!', '!'};
            GetPopupItemTextUnbracketed(panel, widget, 0, buffer, 255);
            EXPECT_EQ(buffer[0], 0);
        }
    }
    // The edit box's text was not touched.
    EXPECT_EQ(FieldText(), "");
    // The dialog's real popup was never the target, so it still has its initial items.
    EXPECT_EQ(Items(), (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Red"}));
}

// The parser answers 0 on success. For a name that is too long it answers the name's range, with
// the end in the upper 16 bits and the start in the lower 16, so a caller can mark the name in the
// text.
TEST_F(PopupHelpersTest, CommaListsAreParsedIntoTrimmedNames)
{
    struct Case {
        const char* why;
        std::string text;
        int32_t want;
        std::vector<std::string> names;  // when want is 0
    };
    const std::string letters65(65, 'k');
    // In "abc," plus 65 letters the bad name starts at 4 and ends at 4 + 65 = 69, giving 69 *
    // 65536 + 4 = 4521988. The start is that of the untrimmed item, so blanks before the name lie
    // inside the range.
    const Case kCases[] = {
        {"empty items dropped, names trimmed", "a, b,,c ", 0, {"a", "b", "c"}},
        {"an empty text stores nothing", "", 0, {}},
        {"only separators and blanks", " , ,\t,", 0, {}},
        {"a name of 64 characters is accepted", "x," + std::string(64, 'm'), 0, {"x", std::string(64, 'm')}},
        {"outer blanks do not count toward the 64", "  " + std::string(64, 'm') + "  ", 0, {std::string(64, 'm')}},
        // The second item starts at index 4 and ends at the text's end, index 69.
        {"a name of 65 characters: its range", "abc," + letters65, 69 * 65536 + 4, {}},
        // "ab, " then 65 letters and a comma: start 3 (the blank after the comma), end 69 (the comma).
        {"the range ends at the closing comma", "ab, " + letters65 + ",z", 69 * 65536 + 3, {}},
        // The walk stops at the 256th character of the first item: start 0, end 255 (never the success value).
        {"an item reaching 255 characters", std::string(300, 'w'), 255 * 65536, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The three bytes must be gone even when the text holds no names, where the expected size
        // is 0.
        Handle handle = MemNewHandle(3);  // holds something before: the parse replaces it
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(ParseCommaListToPStrings(PMString(c.text), handle), c.want);
        // After a failure only the returned range is checked, not what the handle holds.
        if (c.want == 0) {
            EXPECT_EQ(Unpack(handle), c.names);
            // Each name takes its bytes plus one for the length: "a", "b" and "c" need 6.
            size_t size = 0;
            for (const std::string& name : c.names) size += name.size() + 1;
            EXPECT_EQ(MemGetHandleSize(handle), static_cast<int32_t>(size));
        }
        MemDisposeHandle(handle);
    }
    EXPECT_EQ(ParseCommaListToPStrings(PMString("a"), nullptr), -1);
}

TEST_F(PopupHelpersTest, NameListsGoIntoFieldsAndBack)
{
    ASSERT_TRUE(OpenModeless());
    struct Case {
        const char* why;
        std::vector<std::string> names;
        std::string field;
    };
    // A separator is added only when the field text is no longer empty. For x, "", y the text
    // grows from "x" to "x, " to "x, , y", while a leading empty name leaves it empty, so "y" gets
    // no separator.
    const Case kCases[] = {
        {"two names", {"x", "y"}, "x, y"},
        {"one name", {"solo"}, "solo"},
        {"none", {}, ""},
        {"an empty name adds only its separator after text", {"x", "", "y"}, "x, , y"},
        {"a leading empty name adds nothing", {"", "y"}, "y"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Handle handle = Pack(c.names);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(SetFieldFromPStringList(Panel(), kNamesField, handle), 0);
        EXPECT_EQ(FieldText(), c.field);
        MemDisposeHandle(handle);
    }
    EXPECT_EQ(SetFieldFromPStringList(Panel(), kNamesField, nullptr), -1);
    // The "y" comes from the last row of the table.
    EXPECT_EQ(FieldText(), "y");  // unchanged by the refused call

    // The field is read back through the parser: what the user typed becomes the names.
    SetWidgetText(Panel(), kNamesField, PMString(" Name , Street,, City", PMString::kDontTranslateDuringCall));
    // A handle of size 0 is enough, since the parser resizes it to fit the names.
    Handle handle = MemNewHandle(0);
    EXPECT_EQ(ReadPStringListFromField(Panel(), kNamesField, handle), 0);
    EXPECT_EQ(Unpack(handle), (std::vector<std::string>{"Name", "Street", "City"}));
    EXPECT_EQ(ReadPStringListFromField(Panel(), kNamesField, nullptr), -1);
    MemDisposeHandle(handle);
}

TEST_F(PopupHelpersTest, TooLongFieldTextIsWarnedAboutInPlatformBytes)
{
    struct Case {
        const char* why;
        std::string text;  // UTF-8
        int32_t maximum;
        int16_t want;
    };
    const Case kCases[] = {
        {"10 bytes with a maximum of 10: no warning", "0123456789", 10, 0},
        {"11 bytes with a maximum of 10: the warning", "0123456789A", 10, 1},
        // "café" is five UTF-8 bytes but four in the platform's encoding.
        {"bytes of the platform's encoding count", "caf\xC3\xA9", 4, 0},
        {"an empty text is never too long", "", 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The expected alert must be registered before the call that shows it. Its text carries
        // both the field's name and the maximum.
        if (c.want) UI().ExpectAlert("The text of \"Record name\" is too long. It can be at most 10 characters.", 1);
        EXPECT_EQ(WarnFieldTextTooLong(PMString(c.text), c.maximum, "Record name"), c.want);
    }
    UI().ExpectAllAnswered();
    // Just one of the four rows is too long, so a second alert would mean that a text within its
    // limit was warned about.
    ASSERT_EQ(UI().Alerts().size(), 1u);
    EXPECT_EQ(UI().Alerts()[0].kind, AlertRequest::Kind::kWarning);
}

TEST_F(PopupHelpersTest, VarLinkPanelButtonsFollowThePreferenceByte)
{
    struct Case {
        const char* why;
        uint8_t layout;
        WidgetID widget;
        PMRect frame;
    };
    // Frames read left, top, right, bottom. With the flag set the buttons run the other way:
    // assign from 288 to 352, remove from 216 to 280, previous from 176 to 208, next from 136 to
    // 168, with gaps of 8 between them. The value 0x80 has its lowest bit clear, so a test of that
    // bit alone would fail the last row.
    const Case kCases[] = {
        {"flag clear", 0, kVarLinkAssignButtonWidgetID, {8, 163, 72, 183}},
        {"flag clear", 0, kVarLinkPullButtonWidgetID, {232, 163, 316, 183}},
        {"flag clear", 0, kVarLinkLockCheckBoxWidgetID, {324, 165, 338, 181}},
        {"flag set", 1, kVarLinkAssignButtonWidgetID, {288, 163, 352, 183}},
        {"flag set", 1, kVarLinkRemoveButtonWidgetID, {216, 163, 280, 183}},
        {"flag set", 1, kVarLinkPreviousLinkButtonWidgetID, {176, 163, 208, 183}},
        {"flag set", 1, kVarLinkNextLinkButtonWidgetID, {136, 163, 168, 183}},
        {"any non-zero byte counts as set", 0x80, kVarLinkLockCheckBoxWidgetID, {8, 165, 24, 181}},
    };
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    ASSERT_TRUE(panels);
    IControlView* panel = panels->GetPanelFromWidgetID(kVarLinkPanelWidgetID);
    // The panel must exist before its interface is queried and its widgets are looked up.
    ASSERT_NE(panel, nullptr);
    InterfacePtr<IPanelControlData> widgets(panel, IID_IPANELCONTROLDATA);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetMergePrefs().linkPanelButtonLayout = c.layout;
        IControlView* widget = widgets->FindWidget(c.widget);
        ASSERT_NE(widget, nullptr);
        // Rows with the same flag expect the same layout, so without this reset a frame left by an
        // earlier row could pass for a new result.
        widget->SetFrame({0, 0, 1, 1}, false);
        // The count is taken after the reset, so a redraw that the reset might cause is not
        // credited to the arranging.
        const int32_t redraws = widget->GetInvalidateCount();
        ArrangeVarLinkPanelButtons();  // the lock icon is not in the panel: skipped
        EXPECT_EQ(widget->GetFrame(), c.frame);
        EXPECT_GT(widget->GetInvalidateCount(), redraws);
    }
}

}  // namespace

}  // namespace PopupHelpersTestFile
