/*
 * Drives dialogs and panels from prepared answer strings and writes what happens to an output
 * stream. An answer is a list of steps separated by semicolons; SplitDialogAnswer cuts it up, and
 * the steps run in order until one fails. Dialog steps go through RunDialogStep, which deals with
 * ok, cancel and show itself and hands the rest to RunWidgetStep; panel answers go to
 * RunWidgetStep directly. Widget steps end in UserActions calls whose returned text is the
 * problem, empty on success. Dialogs and panels both draw their answers from TakeAnswer, so the
 * order in which they open decides which answer each gets.
 */
#include "host/app/ConsoleUIDriver.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>

#include "host/om/InterfacePtr.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDropDownListController.h"
#include "host/ui/IEditBoxAttributes.h"
#include "host/ui/IListBoxController.h"
#include "host/ui/IListControlData.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IStringListControlData.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/ITriStateControlData.h"
#include "host/ui/IWindow.h"
#include "host/ui/UserActions.h"
#include "host/ui/WidgetTree.h"

namespace {

std::string TitleOf(IDialog& dialog)
{
    InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
    return window ? ConsoleLine(window->GetTitle().GetUTF8String()) : std::string();
}

}  // namespace

void ConsoleUIDriver::DialogOpened(IDialog& dialog)
{
    // A non-empty fPlainProgram silences the running account of dialogs and panels. Failed steps
    // and the output of "show" are still written, since those paths don't test it.
    if (!fPlainProgram.empty()) return;
    fOut << "dialog: " << TitleOf(dialog) << " (" << dialog.GetRsrcSpec().number << ") [";
    const std::vector<PMString> texts = GetStaticTexts(dialog.GetDialogPanel());
    for (size_t i = 0; i < texts.size(); ++i) fOut << (i == 0 ? "" : ", ") << ConsoleLine(texts[i].GetUTF8String());
    fOut << "]\n";
}

void ConsoleUIDriver::RunModalDialog(IDialog& dialog)
{
    // With no answer left the dialog is cancelled. An empty answer is different: it splits into
    // one empty step, which fails as "not a dialog step", and the dialog is then cancelled below.
    const std::string answer = TakeAnswer().value_or("cancel");
    for (const std::string& step : SplitDialogAnswer(answer)) {
        // Checked before every step because the one before may have closed the dialog. With
        // "ok;click:5", an accepted ok leaves the click without a dialog, so it is reported and
        // dropped.
        if (!dialog.IsOpen()) {
            if (fPlainProgram.empty()) fOut << "dialog: " << TitleOf(dialog) << " closed before the step \"" << step << "\"\n";
            break;
        }
        if (!RunDialogStep(dialog, step)) break;
    }
    // A dialog that is still open (OK refused its fields, a step failed, or the answer ended) is cancelled.
    if (dialog.IsOpen()) {
        if (fPlainProgram.empty()) fOut << "dialog: " << TitleOf(dialog) << " is still open after its answer; cancelling\n";
        dialog.CancelDialog();
    }
    if (!fPlainProgram.empty()) return;
    fOut << "dialog: " << TitleOf(dialog) << " -> " << (dialog.GetOutcome() == IDialog::kConfirmed ? "ok" : "cancel")
         << '\n';
}

namespace {

// A widget ID written as 0x... (hexadecimal) or in decimal; nothing when it is neither.
std::optional<WidgetID> ParseWidgetID(const std::string& text)
{
    // A bare "0x" is too short to count as hexadecimal. It is read as decimal, where parsing stops
    // at the "x", and so is refused.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    // The whole text must be consumed: "0x1F" gives 31, but "12a" stops at the "a" and gives
    // nothing. A number too large for 32 bits comes back as an error, not wrapped.
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return WidgetID(value);
}

std::optional<int32_t> ParseInt(const std::string& text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A minus sign is accepted, so "-1" parses and its range is not judged here; a leading plus
    // sign is refused.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::string Hex(WidgetID id)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", id.Get());
    return buffer;
}

// The texts of a list row's cells, joined by " | ".
std::string RowText(IControlView* row)
{
    std::string text;
    InterfacePtr<IPanelControlData> cells(row, IID_IPANELCONTROLDATA);
    // The separator depends on the text gathered so far, not on the cell's position, so empty
    // leading cells leave none: "", "A", "B" becomes "A | B".
    for (const PMString& cell : GetStaticTexts(cells.get())) text += (text.empty() ? "" : " | ") + cell.GetUTF8String();
    return text;
}

// One line for the widget: its ID, kind and what it holds.
std::string DescribeWidget(IControlView* widget)
{
    std::string line = "  " + Hex(widget->GetWidgetID());
    InterfacePtr<IDropDownListController> dropDown(widget, IID_IDROPDOWNLISTCONTROLLER);
    InterfacePtr<IStringListControlData> items(widget, IID_ISTRINGLISTCONTROLDATA);
    InterfacePtr<IListBoxController> listBox(widget, IID_ILISTBOXCONTROLLER);
    InterfacePtr<IListControlData> rows(widget, IID_ILISTCONTROLDATA);
    InterfacePtr<ITriStateControlData> box(widget, IID_ITRISTATECONTROLDATA);
    InterfacePtr<IBooleanControlData> button(widget, IID_IBOOLEANCONTROLDATA);
    InterfacePtr<IEditBoxAttributes> edit(widget, IID_IEDITBOXATTRIBUTES);
    InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
    const std::string label = text ? ConsoleLine(text->GetString().GetUTF8String()) : std::string();
    // The first match decides the kind, so the order matters. Check boxes, buttons and edit boxes
    // take their label from the text interface too, and testing for plain text earlier would list
    // them as "text". Selected entries of drop-downs and lists are marked with "*".
    if (dropDown && items) {
        line += " drop-down [";
        for (int32_t i = 0; i < items->Length(); ++i) {
            line += (i == 0 ? "" : ", ");
            if (i == dropDown->GetSelected()) line += "*";
            line += ConsoleLine(items->GetDisplayString(i).GetUTF8String());
        }
        line += "]";
    } else if (listBox && rows) {
        line += " list [";
        for (int32_t i = 0; i < rows->Length(); ++i) {
            line += (i == 0 ? "" : ", ");
            if (listBox->IsSelected(i)) line += "*";
            line += ConsoleLine(RowText(rows->GetRow(i)));
        }
        line += "]";
    } else if (box) {
        // Indexed directly by GetState(), so the order here must follow the numeric values of the
        // states, and a state outside 0 to 2 would read past the array.
        const char* states[] = {"off", "mixed", "on"};
        line += std::string(" check ") + states[box->GetState()] + " \"" + label + "\"";
    } else if (button) {
        line += std::string(" button \"") + label + "\"" + (button->IsSelected() ? " selected" : "");
    } else if (edit) {
        line += " edit \"" + label + "\"";
    } else if (text) {
        line += " text \"" + label + "\"";
    } else {
        InterfacePtr<IPanelControlData> panel(widget, IID_IPANELCONTROLDATA);
        line += panel ? " panel" : " widget";
    }
    if (!widget->IsVisible()) line += " (hidden)";
    if (!widget->IsEnabled()) line += " (disabled)";
    return line;
}

void PrintWidgets(std::ostream& out, IPanelControlData* top)
{
    VisitWidgetTree(top, [&](IPMUnknown* widget) {
        InterfacePtr<IControlView> view(widget, IID_ICONTROLVIEW);
        // An object that is itself a dialog is left out, so the listing holds only the widgets in
        // it.
        InterfacePtr<IDialog> itself(widget, IID_IDIALOG);
        if (view && !itself) out << DescribeWidget(view) << '\n';
    });
}

}  // namespace

std::vector<std::string> SplitDialogAnswer(const std::string& answer)
{
    // Starts with one empty step so that back() is valid from the first character; an empty answer
    // therefore yields one empty step, not none.
    std::vector<std::string> steps(1);
    for (size_t i = 0; i < answer.size(); ++i) {
        const char c = answer[i];
        // A backslash escapes only a semicolon or another backslash: "text:5=a\;b;ok" gives
        // "text:5=a;b" and "ok". Before any other character, or at the end, it is kept as typed.
        if (c == '\\' && i + 1 < answer.size() && (answer[i + 1] == ';' || answer[i + 1] == '\\')) {
            steps.back() += answer[++i];
        } else if (c == ';') {
            steps.emplace_back();
        } else {
            steps.back() += c;
        }
    }
    return steps;
}

namespace {

// Does a step on the widgets of the panel (every step but ok, cancel and show); false when it could not be done
// (the problem is printed).
bool RunWidgetStep(std::ostream& out, IPanelControlData* panel, const std::string& step)
{
    const auto fail = [&](const std::string& problem) {
        out << "dialog: step \"" << ConsoleLine(step) << "\": " << ConsoleLine(problem) << '\n';
        return false;
    };
    const auto done = [&](const std::string& problem) { return problem.empty() ? true : fail(problem); };
    const size_t colon = step.find(':');
    if (colon == std::string::npos) return fail("not a dialog step");
    const std::string kind = step.substr(0, colon);
    // The first "=" after the colon ends the ID, and later ones belong to the value:
    // "text:0x10=a=b" has the ID "0x10" and the value "a=b".
    const size_t equals = step.find('=', colon);
    const std::string idText = step.substr(colon + 1, equals == std::string::npos ? std::string::npos : equals - colon - 1);
    const std::string value = equals == std::string::npos ? std::string() : step.substr(equals + 1);
    const std::optional<WidgetID> id = ParseWidgetID(idText);
    if (!id) return fail("\"" + idText + "\" is not a widget ID");
    // Handled before the check for "=", since a click needs no value; one that is given is
    // ignored.
    if (kind == "click") return done(UserActions::Click(panel, *id));
    if (equals == std::string::npos) return fail("the step needs a value after \"=\"");
    if (kind == "text") return done(UserActions::TypeText(panel, *id, PMString(value)));
    if (kind == "check") {
        if (value != "on" && value != "off") return fail("a check box is set \"on\" or \"off\"");
        return done(UserActions::SetCheckBox(panel, *id, value == "on" ? ITriStateControlData::kSelected
                                                                       : ITriStateControlData::kUnselected));
    }
    if (kind == "item") {
        // A leading "#" selects by index, so "item:5=#2" asks for index 2. An item whose own text
        // starts with "#" can't be chosen by that text, only by its index.
        if (!value.empty() && value[0] == '#') {
            const std::optional<int32_t> index = ParseInt(value.substr(1));
            if (!index) return fail("\"" + value + "\" is not an item index");
            return done(UserActions::ChooseItemAt(panel, *id, *index));
        }
        return done(UserActions::ChooseItem(panel, *id, PMString(value)));
    }
    if (kind == "row" || kind == "addrow") {
        const std::optional<int32_t> index = ParseInt(value);
        if (!index) return fail("\"" + value + "\" is not a row number");
        return done(UserActions::ChooseRow(panel, *id, *index, kind == "addrow"));
    }
    if (kind == "select") {
        const size_t dash = value.find('-');
        const std::optional<int32_t> start = ParseInt(value.substr(0, dash));
        // Without a dash both ends are the same number: "4" passes 4 and 4, "3-7" passes 3 and 7.
        // A value starting with a dash leaves the start empty and is refused.
        const std::optional<int32_t> end = dash == std::string::npos ? start : ParseInt(value.substr(dash + 1));
        if (!start || !end) return fail("\"" + value + "\" is not a selection S-E");
        return done(UserActions::SelectText(panel, *id, *start, *end));
    }
    return fail("not a dialog step");
}

}  // namespace

bool ConsoleUIDriver::RunDialogStep(IDialog& dialog, const std::string& step)
{
    IPanelControlData* panel = dialog.GetDialogPanel();
    const auto fail = [&](const std::string& problem) {
        fOut << "dialog: step \"" << ConsoleLine(step) << "\": " << ConsoleLine(problem) << '\n';
        return false;
    };
    const auto done = [&](const std::string& problem) { return problem.empty() ? true : fail(problem); };
    if (step == "ok") {
        // A dialog without an OK widget is confirmed directly, and the step counts as done even if
        // the dialog stays open; RunModalDialog then cancels it once the steps are over.
        if (!dialog.GetOKWidgetID().IsValid()) {
            dialog.ConfirmOK();
            return true;
        }
        return done(UserActions::Click(panel, dialog.GetOKWidgetID()));
    }
    if (step == "cancel") {
        if (!dialog.GetCancelWidgetID().IsValid()) {
            dialog.CancelDialog();
            return true;
        }
        return done(UserActions::Click(panel, dialog.GetCancelWidgetID()));
    }
    if (step == "show") {
        fOut << "dialog: " << TitleOf(dialog) << " widgets:\n";
        PrintWidgets(fOut, panel);
        return true;
    }
    return RunWidgetStep(fOut, panel, step);
}

bool ConsoleUIDriver::RunPanelAnswer(IPanelControlData* panel, const std::string& title)
{
    const std::optional<std::string> answer = TakeAnswer();
    if (fPlainProgram.empty()) fOut << "panel: " << ConsoleLine(title) << " shown\n";
    bool done = true;
    // Unlike a dialog, a panel without an answer gets no steps at all and counts as done.
    for (const std::string& step : answer ? SplitDialogAnswer(*answer) : std::vector<std::string>()) {
        // Handled here because RunWidgetStep refuses any step without a colon.
        if (step == "show") {
            fOut << "panel: " << ConsoleLine(title) << " widgets:\n";
            PrintWidgets(fOut, panel);
            continue;
        }
        // Refused with its own message, and the remaining steps are dropped. The closing "hidden"
        // line is still reached, as it is after any failed step.
        if (step == "ok" || step == "cancel") {
            fOut << "panel: step \"" << step << "\": a panel has no " << step << " button\n";
            done = false;
            break;
        }
        if (!RunWidgetStep(fOut, panel, step)) {
            done = false;
            break;
        }
    }
    if (fPlainProgram.empty()) fOut << "panel: " << ConsoleLine(title) << " hidden\n";
    return done;
}
