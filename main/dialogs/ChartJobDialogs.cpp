/*
 * Gets the effort code and page list of a chart job from the user and stores the confirmed pair in
 * the sort state. RunChartJobCheck drives it: it proposes values from the document name, runs the
 * setup dialog, and runs a second dialog only if the entered pages differ from the document's own.
 * The check and the dialog controllers talk through DialogGlobals, which carries the field texts
 * and the addresses of the check's result words. Those globals must therefore be filled before a
 * dialog is run, and the pointers cleared afterwards.
 */
#include "main/dialogs/ChartJobDialogs.h"

#include "common/foundation/SystemServices.h"
#include "common/foundation/TimeUtils.h"
#include "common/foundation/WidgetAccessors.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialogController.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/jobs/TarrowSort.h"

namespace {

// 0xA0 is the no-break space; other Unicode spaces count as text.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0; }

// The text without white space at either end.
PMString Stripped(const PMString& text)
{
    // The range is half open: for "  A1 " first ends at 2 and last at 4, giving "A1". In all-blank
    // text first reaches last, so the second loop never runs and the result is empty.
    const std::u16string& chars = text.GetUTF16();
    size_t first = 0;
    size_t last = chars.size();
    while (first < last && IsBlank(chars[first])) ++first;
    while (last > first && IsBlank(chars[last - 1])) --last;
    return PMString(chars.substr(first, last - first));
}

// The hint stands in the field, selected, with a beep, for half a second; then the field shows `after`, selected.
void FlashHint(IPanelControlData* panel, WidgetID field, const char* hintKey, const PMString& after)
{
    // The hint is a string-table key and is set as translatable; the text put back later is not,
    // so that typed input is shown literally.
    SetWidgetTextTranslatable(panel, field, PMString(hintKey), true);
    SelectWidgetText(panel, field, 0, -1);
    Beep();
    DelayTicks(kChartJobHintTicks, nullptr);
    // The hint has to leave the field before validation returns, because the next OK reads the
    // field again and would take the hint for input.
    SetWidgetTextTranslatable(panel, field, after, false);
    SelectWidgetText(panel, field, 0, -1);
}

// Tells the opener how the dialog ended and hands it the dialog's changes.
void Close(int16_t* resultWord, int16_t result, int16_t changed, int16_t* openerChanged)
{
    // Either address may be null, and is then skipped. The result is overwritten, but the change
    // flag is ORed in, so a change reported by the first dialog survives a 0 from the second.
    if (resultWord) *resultWord = result;
    if (openerChanged) *openerChanged = static_cast<int16_t>(*openerChanged | changed);
}

class ORVSTarrowSetupDialogController : public CDialogController {
public:
    explicit ORVSTarrowSetupDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        const DialogGlobals& globals = GetDialogGlobals();
        IPanelControlData* panel = GetPanel();
        SetWidgetTextTranslatable(panel, kChartJobEffortCodeWidgetID, globals.chartJobEffortCode, false);
        SetWidgetTextTranslatable(panel, kChartJobPageListWidgetID, globals.chartJobPageList, false);
    }

    // Returning a field's ID rejects the input, and an empty WidgetID accepts it. The code is
    // measured without its outer white space, yet a code that is too short goes back exactly as
    // typed, so the user can extend it.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        PMString typed;
        GetWidgetText(panel, kChartJobEffortCodeWidgetID, typed);
        if (Stripped(typed).CharCount() < static_cast<int32_t>(kChartEffortCodeMinLength)) {
            FlashHint(panel, kChartJobEffortCodeWidgetID, kSelectAnEffortCodeKey, typed);
            return kChartJobEffortCodeWidgetID;
        }
        PMString pages;
        GetWidgetText(panel, kChartJobPageListWidgetID, pages);
        // Any non-blank list passes here; RunChartJobCheck compares it with the document's pages
        // once the dialog has closed.
        if (Stripped(pages).IsEmpty()) {
            FlashHint(panel, kChartJobPageListWidgetID, kSelectPagesKey, PMString());
            return kChartJobPageListWidgetID;
        }
        return WidgetID();
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        IPanelControlData* panel = GetPanel();
        PMString text;
        GetWidgetText(panel, kChartJobEffortCodeWidgetID, text);
        // Validation measured the stripped text, so the stripped text is what gets stored. For the
        // page list this also keeps outer spaces from causing a mismatch with the document's
        // pages.
        globals.chartJobEffortCode = Stripped(text);
        GetWidgetText(panel, kChartJobPageListWidgetID, text);
        globals.chartJobPageList = Stripped(text);
        Close(globals.chartJobSetupResult, 0, globals.chartJobSetupChanged, globals.chartJobOpenerChanged);
    }

    void UserCancelled() override
    {
        DialogGlobals& globals = GetDialogGlobals();
        Close(globals.chartJobSetupResult, 1, globals.chartJobSetupChanged, globals.chartJobOpenerChanged);
    }
};
CREATE_PMINTERFACE(ORVSTarrowSetupDialogController, kORVSTarrowSetupDialogControllerImpl.Get())

class ORVSTarrowPgNumWarnDialogController : public CDialogController {
public:
    explicit ORVSTarrowPgNumWarnDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        const DialogGlobals& globals = GetDialogGlobals();
        IPanelControlData* panel = GetPanel();
        SetWidgetTextTranslatable(panel, kChartEnteredPagesWidgetID, globals.chartJobEnteredPages, false);
        SetWidgetTextTranslatable(panel, kChartDocumentPagesWidgetID, globals.chartJobDocumentPages, false);
        // State 2 is the selected state, so the entered list is the preset choice; any other state
        // on OK takes the document's list.
        SetCheckBoxState(panel, kChartPageChoiceWidgetID, 2);
    }

    // The list the choice names, as the field shows it (the user may have edited either).
    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        IPanelControlData* panel = GetPanel();
        const bool entered = GetCheckBoxState(panel, kChartPageChoiceWidgetID) == 2;
        GetWidgetText(panel, entered ? kChartEnteredPagesWidgetID : kChartDocumentPagesWidgetID,
                      globals.chartJobChosenPages);
        Close(globals.chartPageWarningResult, 0, globals.chartPageWarningChanged, globals.chartJobOpenerChanged);
    }

    void UserCancelled() override
    {
        DialogGlobals& globals = GetDialogGlobals();
        // A choice left from an earlier run must not outlive a cancel.
        globals.chartJobChosenPages.clear();
        Close(globals.chartPageWarningResult, 1, globals.chartPageWarningChanged, globals.chartJobOpenerChanged);
    }
};
CREATE_PMINTERFACE(ORVSTarrowPgNumWarnDialogController, kORVSTarrowPgNumWarnDialogControllerImpl.Get())

// Neither observer adds to what the host's dialog does with its buttons.
class ORVSTarrowSetupDialogObserver : public CDialogObserver {
public:
    explicit ORVSTarrowSetupDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
};
CREATE_PMINTERFACE(ORVSTarrowSetupDialogObserver, kORVSTarrowSetupDialogObserverImpl.Get())

class ORVSTarrowPgNumWarnDialogObserver : public CDialogObserver {
public:
    explicit ORVSTarrowPgNumWarnDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}
};
CREATE_PMINTERFACE(ORVSTarrowPgNumWarnDialogObserver, kORVSTarrowPgNumWarnDialogObserverImpl.Get())

}  // namespace

// Joins the page names in page-list order with commas and no spaces, such as "1,2,3". Without a
// page list the result is empty, which differs from any list the setup dialog accepts and so
// brings up the page warning.
std::string DocumentPageNames(const UIDRef& document)
{
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    std::string names;
    if (!pages) return names;
    for (int32_t i = 0; i < pages->GetPageCount(); ++i) {
        if (i > 0) names.push_back(',');
        names += pages->GetPageString(pages->GetNthPageUID(i)).GetUTF8String();
    }
    return names;
}

// Answers 0 when the sort state holds both values and 1 when the user cancelled either dialog.
int16_t RunChartJobCheck(const UIDRef& document, const std::string& documentName)
{
    TarrowSortState& sort = GetTarrowSortState();
    // With both values present no dialog appears; if just one is missing, both are asked for
    // again.
    if (!sort.chartJobEffortCode.empty() && !sort.chartJobPageList.empty()) return 0;
    DialogGlobals& globals = GetDialogGlobals();
    std::string effortCode;
    std::string pageList;
    // Proposed from the name: the effort code and the pages are the sort keys and groups it names.
    ReadTarrowSortOrder(documentName, effortCode, pageList);
    globals.chartJobEffortCode = PMString(effortCode);
    globals.chartJobPageList = PMString(pageList);
    int16_t result = 1;
    int16_t changed = 0;
    // The globals now point at locals of this function, so every way out below has to reset them
    // to null, or a later dialog would write through a dangling address.
    globals.chartJobSetupResult = &result;
    globals.chartJobOpenerChanged = &changed;
    // A dialog that could not be made answers as a cancel.
    (void)RunLumenfieldDialog(kChartJobSetupDialogRsrc);
    globals.chartJobSetupResult = nullptr;
    if (result != 0) {
        globals.chartJobOpenerChanged = nullptr;
        return 1;
    }
    std::string confirmedPages = globals.chartJobPageList.GetUTF8String();
    const std::string documentPages = DocumentPageNames(document);
    // This compares text, not page sets: "1-3" or "1, 2, 3" differs from "1,2,3" and opens the
    // warning.
    if (confirmedPages != documentPages) {
        globals.chartJobEnteredPages = globals.chartJobPageList;
        globals.chartJobDocumentPages = PMString(documentPages);
        // The setup dialog's OK left 0 here; without the reset, a warning dialog that could not be
        // made would pass as confirmed.
        result = 1;
        globals.chartPageWarningResult = &result;
        (void)RunLumenfieldDialog(kChartPageWarningDialogRsrc);
        globals.chartPageWarningResult = nullptr;
        if (result != 0) {
            globals.chartJobOpenerChanged = nullptr;
            return 1;
        }
        confirmedPages = globals.chartJobChosenPages.GetUTF8String();
    }
    globals.chartJobOpenerChanged = nullptr;
    // The sort state is written only after the last possible cancel, so a cancelled check leaves
    // it as it was.
    sort.chartJobEffortCode = globals.chartJobEffortCode.GetUTF8String();
    sort.chartJobPageList = confirmedPages;
    return 0;
}
