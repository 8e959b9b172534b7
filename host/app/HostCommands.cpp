/*
 * Carries out commands on a running host: each one works through the host's interfaces, prints its
 * results and problems to the streams it is given, and answers a status that is 0 for success.
 * Arguments that can be checked without a document are checked before one is opened, so a mistyped
 * name costs nothing. Commands that imitate a person at the screen open the document in front with
 * a selection, take an idle mark, act, finish the idle work queued since the mark, and then save
 * and close. The others open it without a window. Once a document is open, each way out closes it,
 * and helpers that close it themselves leave nothing for the caller to close.
 */
#include "host/app/HostCommands.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "host/app/LeftOutContent.h"
#include "host/app/ScriptCommand.h"
#include "host/base/MemoryStream.h"
#include "host/base/PMString.h"
#include "host/base/UIDriver.h"
#include "host/doc/DocumentDump.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutEdits.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/output/DocumentExport.h"
#include "host/output/place/PlaceUtils.h"
#include "host/root/Host.h"
#include "host/text/IImportProvider.h"
#include "host/text/ITextModel.h"
#include "host/text/ImportProviders.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IPanelMgr.h"
#include "host/ui/ISelectableDialog.h"
#include "host/ui/RsrcSpec.h"
#include "host/base/ValidUTF8.h"

namespace {

// While it lives, the driver in force sees every alert, chooser and dialog as before, and the first error alert
// shown is kept: the work an action left to idle time (a run) stopped with it.
class ErrorAlertWatch : public IUIDriver {
public:
    // The initializer takes the driver in force before the body installs this object. The other
    // way round, fDriver would refer to the watch itself and each forwarded call would recurse
    // without end.
    ErrorAlertWatch() : fDriver(GetUIDriver()) { fPrevious = SetUIDriver(this); }
    // Puts back the driver that was replaced, so watches must end in the reverse order of their
    // making. Keeping one in a block scope sees to that.
    ~ErrorAlertWatch() override { SetUIDriver(fPrevious); }
    ErrorAlertWatch(const ErrorAlertWatch&) = delete;
    ErrorAlertWatch& operator=(const ErrorAlertWatch&) = delete;

    // The message of the first error alert shown; empty when none was.
    const std::string& FirstError() const { return fFirstError; }

    // Records before forwarding, and the answer is still the wrapped driver's, so whoever shows
    // the alert can't tell that it is being watched.
    int ShowAlert(const AlertRequest& request) override
    {
        // Alerts of other kinds pass through unrecorded, and a second error does not replace the
        // first, which is nearest to the cause.
        if (request.kind == AlertRequest::Kind::kError && !fSeenError) {
            fSeenError = true;
            fFirstError = request.message.GetUTF8String();
            if (fFirstError.empty()) fFirstError = "an error alert was shown";
        }
        return fDriver.ShowAlert(request);
    }
    std::optional<std::string> ChooseFolder(const PMString& title, const std::string& startFolder) override
    {
        return fDriver.ChooseFolder(title, startFolder);
    }
    std::optional<FileChooserAnswer> ChooseFile(const FileChooserRequest& request) override
    {
        return fDriver.ChooseFile(request);
    }
    void RunModalDialog(IDialog& dialog) override { fDriver.RunModalDialog(dialog); }
    void DialogOpened(IDialog& dialog) override { fDriver.DialogOpened(dialog); }
    void ShowProgress(const ProgressReport& report) override { fDriver.ShowProgress(report); }
    bool IsTaskCancelled(const ProgressReport& report) override { return fDriver.IsTaskCancelled(report); }

private:
    // Used for forwarding; fPrevious is what SetUIDriver() gave back and serves only to restore
    // it.
    IUIDriver& fDriver;
    IUIDriver* fPrevious = nullptr;
    bool fSeenError = false;
    std::string fFirstError;
};

// A widget ID as a person types it: decimal, or hexadecimal after "0x".
bool ParseWidgetID(const std::string& text, WidgetID& widgetID)
{
    // strtoull takes a sign and wraps a negative number round to a huge positive one, so a leading
    // sign is refused before it is called.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but never clears it, so an older error left there would make
    // a good number look bad.
    errno = 0;
    // Base 0 lets strtoull read the 0x prefix itself: "0x1F" and "31" both give 31.
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    // Refuses trailing characters ("12a" stops at the "a"), zero, and values over 32 bits, which
    // the cast below would otherwise cut down to some other widget's ID.
    if (errno != 0 || *end != '\0' || value == 0 || value > UINT32_MAX) return false;
    widgetID = WidgetID(static_cast<uint32_t>(value));
    return true;
}

// The panels of a selectable dialog's switcher, one a line: widget ID, the name of the plug-in whose panel it is,
// and "(shown)" beside the one shown.
void PrintPanels(Host& host, IPanelControlData* panels, WidgetID shown, std::FILE* to)
{
    for (int32_t i = 0; i < panels->Length(); ++i) {
        const IControlView* panel = panels->GetWidget(i);
        // Stays "?" when no loaded plug-in has the ID that the panel's resource came from.
        std::string plugInName = "?";
        for (const LoadedPlugIn& plugIn : host.GetPlugInManager().PlugIns())
            if (plugIn.pluginID == panel->GetRsrcPluginID()) plugInName = plugIn.name;
        std::fprintf(to, "  0x%06" PRIX32 "  %s%s\n", panel->GetWidgetID().Get(), plugInName.c_str(),
                     panel->GetWidgetID() == shown ? "  (shown)" : "");
    }
}

// The pointers are borrowed from the plug-in manager's list and the plug-in's resources, so an
// entry is for use within one command, while the plug-ins stay loaded. Only the title is a copy.
struct DialogEntry {
    const LoadedPlugIn* plugIn;
    const ViewResource* view;
    std::string title;  // translated, UTF-8
};

// Gathers the modal dialogs and palette panels of the loaded plug-ins in the order PlugIns() gives
// them. ListDialogs and OpenDialogByName both start from this list, so what one prints the other
// can find.
std::vector<DialogEntry> AllDialogs(Host& host)
{
    std::vector<DialogEntry> dialogs;
    for (const LoadedPlugIn& plugIn : host.GetPlugInManager().PlugIns()) {
        // An entry without a plug-in object has no resources to read.
        if (!plugIn.plugIn) continue;
        for (const ViewResource& view : plugIn.plugIn->GetResources().views) {
            if (view.kind != ViewKind::kDialog && view.kind != ViewKind::kPalettePanel) continue;
            // A resource without text gets an empty title. Only a title marked translatable is
            // translated; another stays as the resource has it.
            PMString title(view.root.text ? view.root.text : "");
            title.SetTranslatable(view.root.translatable);
            if (title.IsTranslatable()) title.Translate();
            dialogs.push_back({&plugIn, &view, title.GetUTF8String()});
        }
    }
    return dialogs;
}

// Folds A to Z only, without the locale, so the bytes of other UTF-8 characters must match
// exactly: "Size" equals "SIZE", but "é" does not equal "É".
bool EqualIgnoringASCIICase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Takes the whole text or nothing: "12" gives 12, while "12a", " 12" and "+12" are refused, as is
// a number that does not fit. A minus sign is accepted, so callers that need a UID also test for
// more than zero. The number may have been changed even when the answer is false.
bool ParseNumber(const std::string& text, int32_t& number)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Whether the entry answers to the name: its number, "plug-in:number" or its title.
bool Answers(const DialogEntry& entry, const std::string& name)
{
    int32_t number = 0;
    // A name that is a plain number is never compared with titles, so a dialog whose title is only
    // digits has to be named by its resource number.
    if (ParseNumber(name, number)) return entry.view->number == number;
    // Splits at the last colon, so a plug-in name may hold colons itself: "My:Tool:500" is number
    // 500 of "My:Tool". Where no number follows directly, as in "Size: 5" with its space, the
    // whole name is compared with the title.
    const size_t colon = name.rfind(':');
    if (colon != std::string::npos && ParseNumber(name.substr(colon + 1), number))
        return entry.view->number == number && EqualIgnoringASCIICase(entry.plugIn->name, name.substr(0, colon));
    return EqualIgnoringASCIICase(entry.title, name);
}


// Goes from the session to the application and on to its file handler. The result can be null, for
// instance without a session, so it is tested before use, here or in
// OpenFrontDocumentWithSelection.
InterfacePtr<IDocFileHandler> FileHandler(Host& host)
{
    InterfacePtr<IApplication> application(host.GetSession() ? host.GetSession()->QueryApplication() : nullptr);
    return InterfacePtr<IDocFileHandler>(application, IID_IDOCFILEHANDLER);
}

// Opens the file without a window; answers the document, or an invalid reference after printing the reason.
UIDRef OpenDocumentFile(IDocFileHandler& files, const std::string& path, std::FILE* err)
{
    UIDRef document;
    if (files.OpenDocument(IDFile(path), document, false) != kSuccess) {
        std::fprintf(err, "veldspinner: %s\n", ToValidUTF8(files.GetErrorString()).c_str());
        return {};
    }
    return document;
}

}  // namespace

// The short form prints one count per plug-in, the verbose form one line per implementation. In
// both, an implementation counts as persistent when its registration has a readWrite function.
int ListPlugIns(Host& host, std::FILE* out, bool verbose)
{
    const auto& plugIns = host.GetPlugInManager().PlugIns();
    std::fprintf(out, "%zu plug-in%s loaded\n", plugIns.size(), plugIns.size() == 1 ? "" : "s");
    for (const auto& plugIn : plugIns) {
        const auto implementations = host.GetObjectModel().ImplementationsOf(plugIn.pluginID);
        if (!verbose) {
            size_t persistent = 0;
            for (const auto implementationID : implementations) {
                const auto* registration = host.GetObjectModel().FindRegistration(implementationID);
                if (registration && registration->readWrite) ++persistent;
            }
            std::fprintf(out, "%s version %s%s%s\n  %zu implementation%s, %zu kept in documents or the workspace\n",
                         plugIn.name.c_str(), plugIn.version.c_str(), plugIn.path.empty() ? "" : ", ",
                         plugIn.path.c_str(), implementations.size(), implementations.size() == 1 ? "" : "s",
                         persistent);
            continue;
        }
        std::fprintf(out, "%s 0x%06" PRIX32 " version %s%s%s\n", plugIn.name.c_str(), plugIn.pluginID.Get(),
                     plugIn.version.c_str(), plugIn.path.empty() ? "" : " ", plugIn.path.c_str());
        std::fprintf(out, "  %zu implementation%s\n", implementations.size(), implementations.size() == 1 ? "" : "s");
        for (const auto implementationID : implementations) {
            const auto* registration = host.GetObjectModel().FindRegistration(implementationID);
            // An implementation without a registration or a sizeOf function is still listed, with
            // 0 bytes.
            std::fprintf(out, "    0x%06" PRIX32 "  %d bytes%s\n", implementationID.Get(),
                         registration && registration->sizeOf ? registration->sizeOf() : 0,
                         registration && registration->readWrite ? "  persistent" : "");
        }
    }
    return 0;
}

// Makes the dialog, selects the wanted panel in its switcher, lists the panels and only then opens
// it. Answers 0 when the dialog is confirmed, 1 when it is cancelled, and 2 when it could not be
// made, has no panels or lacks the one asked for.
int OpenPreferences(Host& host, const std::string& panel, std::FILE* out, std::FILE* err)
{
    InterfacePtr<IDialogCreator> creator(QueryDialogCreator(kHostPreferencesDialogBoss));
    InterfacePtr<IDialog> dialog(creator ? creator->CreateDialog() : nullptr);
    // A missing creator, dialog or switcher widget is carried on as null, so the one test of
    // switcher and panels below catches all of them.
    IControlView* switcherView =
        dialog ? dialog->GetDialogPanel()->FindWidget(kHostPreferencesSwitcherWidgetID) : nullptr;
    InterfacePtr<ISelectableDialogSwitcher> switcher(switcherView, IID_ISELECTABLEDIALOGSWITCHER);
    InterfacePtr<IPanelControlData> panels(switcherView, IID_IPANELCONTROLDATA);
    if (!switcher || !panels) {
        std::fprintf(err, "veldspinner: the Preferences dialog could not be made\n");
        return 2;
    }
    if (switcher->GetPanelCount() == 0) {
        std::fprintf(err, "veldspinner: no plug-in has a panel in the Preferences dialog\n");
        return 2;
    }
    if (!panel.empty()) {
        WidgetID widgetID;
        // The panel is selected before the dialog opens, so it is the one showing when the
        // dialog's answer is carried out.
        if (!ParseWidgetID(panel, widgetID) || !switcher->SelectPanel(widgetID, false)) {
            std::fprintf(err, "veldspinner: the Preferences dialog has no panel \"%s\"; its panels:\n", panel.c_str());
            // The empty ID stands for no shown panel: this list tells the user what could have
            // been asked for, not what is on view.
            PrintPanels(host, panels, WidgetID(), err);
            return 2;
        }
    }
    std::fprintf(out, "Preferences:\n");
    PrintPanels(host, panels, switcher->GetSelectedPanel(), out);
    // Flushed so that the list is out before the dialog runs and anything it prints follows it.
    std::fflush(out);
    dialog->Open();
    dialog->WaitForDialog();
    return dialog->GetOutcome() == IDialog::kConfirmed ? 0 : 1;
}

namespace {

// Opens the document with a window as the front document and selects its page items named by their UIDs: 0
// with the document in opened, 1 when it cannot be opened, 2 when an item is none (the document is closed).
int OpenFrontDocumentWithSelection(Host& host, IDocFileHandler* files, const DocumentSelection& document,
                                   UIDRef& opened, std::FILE* err)
{
    if (!files) return 1;
    if (files->OpenDocument(IDFile(document.path), opened, true) != kSuccess) {
        std::fprintf(err, "veldspinner: %s\n", ToValidUTF8(files->GetErrorString()).c_str());
        return 1;
    }
    // The list is bound to the opened document's database, so the UIDs put into it are read as
    // items of that document.
    UIDList selected(opened.GetDataBase());
    for (const std::string& item : document.items) {
        int32_t uid = 0;
        // Numbers of zero or less are turned away before a UID is made of them; the rest must
        // belong to a page item in this document.
        if (!ParseNumber(item, uid) || uid <= 0 || !LayoutUtils::IsPageItem(UIDRef(opened.GetDataBase(), UID(uid)))) {
            std::fprintf(err, "veldspinner: %s is not a page item of %s\n", item.c_str(), document.path.c_str());
            files->Close(opened);
            // The reference is cleared because the document is closed here, so a caller that tests
            // it does not close it a second time.
            opened = UIDRef();
            return 2;
        }
        selected.Append(UID(uid));
    }
    InterfacePtr<ISelectionManager> selection(host.GetSession(), IID_ISELECTIONMANAGER);
    // Selects in one go after every item has passed, so a bad item never leaves half a selection.
    // With no items named, the selection stays as opening the document left it.
    if (selection && !selected.IsEmpty()) selection->SelectItems(selected);
    return 0;
}

// Saves the document as output and closes it: 0, or 1 with the reason on err.
int SaveAndCloseDocument(IDocFileHandler& files, const UIDRef& document, const std::string& output, std::FILE* out,
                         std::FILE* err)
{
    // The document is closed whether or not this works, so callers must not use the reference
    // afterwards and only pass the status on.
    const ErrorCode saved = files.SaveAs(document, IDFile(output));
    if (saved != kSuccess) {
        const std::string reason = files.GetErrorString();
        // A failed save with no error string is reported as cancelled.
        std::fprintf(err, "veldspinner: %s\n", reason.empty() ? "the save was cancelled" : ToValidUTF8(reason).c_str());
        files.Close(document);
        return 1;
    }
    std::fprintf(out, "saved %s\n", output.c_str());
    files.Close(document);
    return 0;
}

}  // namespace

// Prints "plug-in:number" first because OpenDialogByName takes exactly that form, and it tells
// apart dialogs that share a title or a number.
int ListDialogs(Host& host, std::FILE* out)
{
    for (const DialogEntry& entry : AllDialogs(host))
        std::fprintf(out, "%s:%" PRId32 "  %s%s\n", entry.plugIn->name.c_str(), entry.view->number, entry.title.c_str(),
                     entry.view->kind == ViewKind::kPalettePanel ? "  (panel)" : "");
    return 0;
}

// Finds the one dialog or panel that answers to the name, opens the document if there is one, lets
// the answer be carried out, then saves and closes. Answers 0 for a confirmed dialog or a panel
// whose steps were done, 1 for a cancelled dialog, failed steps or a document that could not be
// opened or saved, and 2 when something named could not be found, shown or made.
int OpenDialogByName(Host& host, const std::string& name, std::FILE* err, const DocumentSelection& document,
                     std::FILE* out, const PanelAnswer& answerPanel)
{
    std::vector<DialogEntry> found;
    for (const DialogEntry& entry : AllDialogs(host))
        if (Answers(entry, name)) found.push_back(entry);
    if (found.empty()) {
        std::fprintf(err, "veldspinner: no dialog \"%s\" (the command dialogs lists them)\n", name.c_str());
        return 2;
    }
    // Resource numbers need only differ within a plug-in: if two plug-ins each have a view 100,
    // the name "100" finds both. Nothing is opened then, and the list shows the longer names to
    // choose from.
    if (found.size() > 1) {
        std::fprintf(err, "veldspinner: \"%s\" names %zu dialogs; name one as plug-in:number:\n", name.c_str(),
                     found.size());
        for (const DialogEntry& entry : found)
            std::fprintf(err, "  %s:%" PRId32 "  %s\n", entry.plugIn->name.c_str(), entry.view->number, entry.title.c_str());
        return 2;
    }
    auto files = FileHandler(host);
    UIDRef opened;
    if (!document.path.empty()) {
        const int status = OpenFrontDocumentWithSelection(host, files.get(), document, opened, err);
        if (status != 0) return status;
    }
    // Taken after the document is open and before anything is shown, so that the idle work
    // finished below is what the dialog or panel queued.
    const int64_t shownAt = IdleWorkMark();
    int outcome = 1;
    if (found[0].view->kind == ViewKind::kPalettePanel) {
        // Shown as the host's window menu shows it, its answer done in it, then hidden again.
        const WidgetID panelID = found[0].view->root.widgetID;
        InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
        if (!panels || !panels->ShowPanelByWidgetID(panelID)) {
            std::fprintf(err, "veldspinner: the panel \"%s\" could not be shown\n", found[0].title.c_str());
            // A valid document implies a file handler, since OpenFrontDocumentWithSelection fails
            // without one.
            if (opened.IsValid()) files->Close(opened);
            return 2;
        }
        InterfacePtr<IPanelControlData> panel(panels->GetPanelFromWidgetID(panelID), IID_IPANELCONTROLDATA);
        // Without an answer function the panel is merely shown and hidden, which counts as
        // success.
        outcome = !answerPanel || answerPanel(panel.get(), found[0].title) ? 0 : 1;
        // Hidden even when a step failed, so the panel is gone before the document is saved and
        // closed.
        panels->HidePanelByWidgetID(panelID);
    } else {
        InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
        // The number alone does not say which view is meant, so the spec also carries the ID of
        // the plug-in that owns the resource.
        InterfacePtr<IDialog> dialog(manager ? manager->CreateNewDialog(RsrcSpec{WLocaleSetting::GetLocale(),
                                                                                 found[0].plugIn->pluginID, kViewRsrcType,
                                                                                 found[0].view->number},
                                                                        IDialog::kModal)
                                             : nullptr);
        if (!dialog) {
            std::fprintf(err, "veldspinner: the dialog \"%s\" could not be made\n", found[0].title.c_str());
            if (opened.IsValid()) files->Close(opened);
            return 2;
        }
        dialog->Open();
        dialog->WaitForDialog();
        outcome = dialog->GetOutcome() == IDialog::kConfirmed ? 0 : 1;
    }
    if (!opened.IsValid()) return outcome;
    // As after a menu action: what the dialog left to idle time is done before the document is saved.
    FinishQueuedIdleWork(host, shownAt);
    // The document is saved even after a cancelled dialog. A failed save decides the status;
    // otherwise the dialog's own outcome stands, so cancelled and saved gives 1.
    const int saved = SaveAndCloseDocument(*files, opened, document.output, out, err);
    return saved != 0 ? saved : outcome;
}

int DumpDocumentFile(Host& host, const std::string& path, std::FILE* out, std::FILE* err)
{
    auto files = FileHandler(host);
    if (!files) return 1;
    const UIDRef document = OpenDocumentFile(*files, path, err);
    if (!document.IsValid()) return 1;
    // Written as it is made: the dump of a long story is never held whole.
    bool written = true;
    WriteDocumentDump(document, [out, &written](std::string_view text) {
        // Once a write falls short, written stays false and the && skips all later writes, so the
        // output ends at the failure and has no gap with more text after it.
        written = written && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    });
    files->Close(document);
    // fwrite may only have filled the stream's buffer, so a full disk can show up first at the
    // flush. Without this test such a dump would pass as complete.
    if (!written || std::fflush(out) != 0) {
        std::fprintf(err, "veldspinner: the dump could not be written: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

int SaveDocumentFile(Host& host, const std::string& path, const std::string& saveAs, std::FILE* out, std::FILE* err)
{
    auto files = FileHandler(host);
    if (!files) return 1;
    const UIDRef document = OpenDocumentFile(*files, path, err);
    if (!document.IsValid()) return 1;
    // An empty saveAs saves the document over its own file. Otherwise it is written under the new
    // name and the file it came from is not the target.
    const ErrorCode code = saveAs.empty() ? files->Save(document) : files->SaveAs(document, IDFile(saveAs));
    if (code != kSuccess) {
        const std::string reason = files->GetErrorString();
        std::fprintf(err, "veldspinner: %s\n", reason.empty() ? "the save was cancelled" : ToValidUTF8(reason).c_str());
        files->Close(document);
        return 1;
    }
    std::fprintf(out, "saved %s\n", saveAs.empty() ? path.c_str() : saveAs.c_str());
    files->Close(document);
    return 0;
}

// Checks the ID, waits for the action to be known, opens the document in front, performs the
// action and finishes the idle work it started. The items matter only with a path, since without
// one no document is opened to select them in.
int PerformActionCommand(Host& host, const std::string& action, const std::string& path,
                         const std::vector<std::string>& items, const std::string& output, std::FILE* out,
                         std::FILE* err)
{
    uint32_t id = 0;
    // from_chars knows no 0x prefix, so it is stepped over here: "0x1F" is read as "1F" in base 16
    // and gives 31. A bare "0x" is too short to count as hexadecimal and is refused below, because
    // the decimal reading stops at the "x".
    const bool hex = action.size() > 2 && action[0] == '0' && (action[1] == 'x' || action[1] == 'X');
    const char* first = action.data() + (hex ? 2 : 0);
    const auto [end, problem] = std::from_chars(first, action.data() + action.size(), id, hex ? 16 : 10);
    if (action.empty() || problem != std::errc() || end != action.data() + action.size() || id == 0) {
        std::fprintf(err, "veldspinner: '%s' is not an action ID\n", action.c_str());
        return 2;
    }
    InterfacePtr<IActionManager> actions(QueryActionManager());
    if (!actions) return 1;
    // An unknown action waits a second of idle work.
    (void)host.RunIdleTasksUntil([&] { return actions->IsValidAction(ActionID(id)); }, 1000);
    if (!actions->IsValidAction(ActionID(id))) {
        std::fprintf(err, "veldspinner: no plug-in performs the action %s\n", action.c_str());
        return 1;
    }
    auto files = FileHandler(host);
    UIDRef document;
    if (!path.empty()) {
        // The document has to be in front, with its selection, before the state is read and the
        // action performed, since an action may depend on both.
        const int status = OpenFrontDocumentWithSelection(host, files.get(), {path, items, output}, document, err);
        if (status != 0) return status;
    }
    const ActionState state = actions->GetActionState(ActionID(id));
    // Read before the action runs, so the messages give the name the action had when it was asked
    // for.
    const std::string name = state.name.GetUTF8String();
    const int64_t performedAt = IdleWorkMark();
    if (!actions->PerformAction(ActionID(id))) {
        std::fprintf(err, "veldspinner: the action %s (%s) is disabled\n", action.c_str(), name.c_str());
        // Closed without saving: an action that was not performed writes no output.
        if (document.IsValid()) files->Close(document);
        return 1;
    }
    std::fprintf(out, "performed %s (%s)\n", action.c_str(), ToValidUTF8(name).c_str());
    std::fflush(out);
    // The application goes on after a menu action: what the action left to idle time (a run started from a menu)
    // is done before the document is saved and the program ends. A run that stopped with an error alert is no
    // success: the program says so and answers 1 (the document is still saved as it is).
    std::string stopped;
    {
        // The watch covers only the idle work. The block ends before the save, so the former
        // driver is back by then and an error alert from saving is not taken for one from the
        // action. The message is copied out because it goes with the watch.
        ErrorAlertWatch watch;
        FinishQueuedIdleWork(host, performedAt);
        stopped = watch.FirstError();
    }
    if (!stopped.empty())
        std::fprintf(err, "veldspinner: the work the action %s (%s) started stopped: %s\n", action.c_str(),
                     ToValidUTF8(name).c_str(), ToValidUTF8(stopped).c_str());
    const int result = stopped.empty() ? 0 : 1;
    if (!document.IsValid()) return result;
    const int saved = SaveAndCloseDocument(*files, document, output, out, err);
    return saved != 0 ? saved : result;
}

// Loads the file into the place tool, as a person would, and puts it into the named graphic frame
// or, with no frame named, onto the first page. The document is saved only when the placing
// worked.
int PlaceFileCommand(Host& host, const std::string& path, const std::string& file, const std::string& item,
                     const std::string& output, std::FILE* out, std::FILE* err)
{
    auto files = FileHandler(host);
    UIDRef document;
    const int status = OpenFrontDocumentWithSelection(host, files.get(), {path, {}, output}, document, err);
    if (status != 0) return status;
    IDataBase* db = document.GetDataBase();
    UIDRef frame;
    if (!item.empty()) {
        int32_t uid = 0;
        // The frame stays invalid when the text is no number or no page item, and the test below
        // then refuses it. Items without frame data and text frames are refused there too.
        if (ParseNumber(item, uid) && uid > 0 && LayoutUtils::IsPageItem(UIDRef(db, UID(uid)))) frame = UIDRef(db, UID(uid));
        InterfacePtr<IGraphicFrameData> frameData(frame, IID_IGRAPHICFRAMEDATA);
        if (!frame.IsValid() || !frameData || frameData->IsTextFrame()) {
            std::fprintf(err, "veldspinner: %s is not a graphic frame of %s\n", item.c_str(), path.c_str());
            files->Close(document);
            return 2;
        }
    }
    const int64_t placedAt = IdleWorkMark();
    std::string message;
    // When loading fails, its own message is kept and printed. The message set further down is for
    // a file that loaded but could not be put down.
    ErrorCode placed = PlaceUtils::LoadPlaceTool(db, IDFile(file), &message);
    if (placed == kSuccess) {
        UIDRef content;
        if (frame.IsValid()) {
            placed = PlaceUtils::PlaceLoadedItemIntoFrame(frame, &content);
        } else {
            InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
            // A document without pages gives an invalid page, which leaves the layer invalid as
            // well, and that ends in an error code instead of a placing.
            const UIDRef page(db, pages && pages->GetPageCount() > 0 ? pages->GetNthPageUID(0) : kInvalidUID);
            const UID layer = page.IsValid() ? LayoutEdits::ActiveSpreadLayer(page) : kInvalidUID;
            const PMRect pageBounds = page.IsValid() ? TransformUtils::GetSpreadBounds(page) : PMRect();
            PMRect size;
            const UIDRef carried = PlaceUtils::GetLoadedItem(db);
            // The tool carries either a finished item or a record of one, and the size comes from
            // whichever it is.
            if (carried.IsValid()) size = TransformUtils::GetInnerBounds(carried);
            else PlaceUtils::GetLoadedRecord(db, &size);
            const PMPoint corner = pageBounds.LeftTop();
            // Only the width and height of the content are used, set off from the page's top left
            // corner: with the corner at (10, 20) and content 200 by 100, the rectangle runs from
            // (10, 20) to (210, 120).
            placed = layer == kInvalidUID
                         ? kInvalidCommandDataError
                         : PlaceUtils::PlaceLoadedItemAt(UIDRef(db, layer),
                                                         {corner, {corner.x + size.Width(), corner.y + size.Height()}},
                                                         &content);
        }
        if (placed != kSuccess) message = "the file \"" + file + "\" could not be placed";
        // The tool lets go of what it put down; what it still carries unplaced goes.
        if (placed == kSuccess) PlaceUtils::ClearPlaceTool(db);
        else PlaceUtils::EmptyPlaceTool(db);
    }
    if (placed != kSuccess) {
        std::fprintf(err, "veldspinner: %s\n", ToValidUTF8(message.empty() ? "the file could not be placed" : message).c_str());
        files->Close(document);
        return 1;
    }
    // What the placing left to idle time (a plug-in's clean-up after the tool) is done before the save.
    FinishQueuedIdleWork(host, placedAt);
    std::fprintf(out, "placed %s\n", file.c_str());
    return SaveAndCloseDocument(*files, document, output, out, err);
}

// Chooses the format by the output's extension. The extension and the form of the page number are
// checked first; whether the page exists can only be told once the document is open.
int ExportDocumentFile(Host& host, const std::string& path, const std::string& output, const std::string& page,
                       std::FILE* out, std::FILE* err, bool showAdornments)
{
    // Takes what follows the last dot, so "out.v2.PDF" is a pdf. A name without a dot gives an
    // empty extension and is refused.
    const size_t dot = output.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : output.substr(dot + 1);
    // tolower is undefined for negative values, which a plain char can have for bytes beyond
    // ASCII, hence the cast.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != "pdf" && extension != "ps" && extension != "eps" && extension != "png") {
        std::fprintf(err, "veldspinner: %s: the output must end in .pdf, .ps, .eps or .png\n", output.c_str());
        return 2;
    }
    int32_t pageNumber = 1;
    if (!page.empty()) {
        const auto [end, problem] = std::from_chars(page.data(), page.data() + page.size(), pageNumber);
        if (problem != std::errc() || end != page.data() + page.size() || pageNumber < 1) {
            std::fprintf(err, "veldspinner: '%s' is not a page number\n", page.c_str());
            return 2;
        }
    }
    auto files = FileHandler(host);
    if (!files) return 1;
    const UIDRef document = OpenDocumentFile(*files, path, err);
    if (!document.IsValid()) return 1;
    const int32_t pageCount = static_cast<int32_t>(AllPageIndices(document).size());
    // Checked for every format, though only EPS and PNG go on to use the page number.
    if (pageNumber > pageCount) {
        std::fprintf(err, "veldspinner: %s has %d pages, not %d\n", path.c_str(), pageCount, pageNumber);
        files->Close(document);
        return 2;
    }
    ExportReport report;
    ErrorCode code = kSuccess;
    if (extension == "pdf") {
        PDFExportSettings settings;
        settings.showAdornments = showAdornments;
        code = ExportPDF(document, settings, output, {}, &report);
    } else if (extension == "ps") {
        PrintJobData job;
        job.outputPath = output;
        job.showAdornments = showAdornments;
        code = PrintToPostScript(document, job, {}, &report);
    } else if (extension == "eps") {
        // Pages are counted from 1 on the command line and from 0 here, so page 3 is index 2.
        code = ExportEPS(document, pageNumber - 1, output, {}, &report, showAdornments);
    } else {
        code = ExportPNG(document, pageNumber - 1, 150, output, &report, showAdornments);
    }
    // The report holds all that is still to be said, so the document can go before the result is
    // looked at.
    files->Close(document);
    // Named before the result is tested, so the warnings are printed for a failed export too.
    NameLeftOutContent("veldspinner", report.warnings, err);
    if (code != kSuccess) {
        std::fprintf(err, "veldspinner: %s: %s\n", output.c_str(),
                     report.message.empty() ? "the export failed" : ToValidUTF8(report.message).c_str());
        return 1;
    }
    std::fprintf(out, "exported %s: %d page%s\n", output.c_str(), report.pagesWritten, report.pagesWritten == 1 ? "" : "s");
    // With the file written, the status comes from this call, which is given the number of
    // warnings.
    return SayOutputLacksContent("veldspinner", output, report.warnings.size(), err);
}

namespace {

// The text frame that a UID names: the frame itself or its column holder; kInvalidUID when it is neither.
UID TextFrameHolder(IDataBase* db, const std::string& text)
{
    int32_t number = 0;
    // The UID is checked against the database before an interface is asked for on it.
    if (!ParseNumber(text, number) || number <= 0 || !db->IsValidUID(static_cast<UID>(number))) return kInvalidUID;
    const UID uid = static_cast<UID>(number);
    InterfacePtr<IGraphicFrameData> frame(db, uid, IID_IGRAPHICFRAMEDATA);
    // Only an item that has frame data and is not a text frame is refused here. One without frame
    // data may be the column holder itself, so ColumnHolderOf decides.
    if (frame && !frame->IsTextFrame()) return kInvalidUID;
    return TextUtils::ColumnHolderOf(db, uid);
}

}  // namespace

namespace {

// The bytes of a text file; false, said on err, when it cannot be read.
bool ReadTextFile(const std::string& textFile, std::vector<uint8_t>& bytes, std::FILE* err)
{
    // Opened as binary so that the import filter gets the bytes as they are, line endings
    // included.
    std::ifstream in(textFile, std::ios::binary);
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file is no error: reading through stream buffer iterators sets no failure on the
    // stream, so it gives no bytes and true.
    if (!in || in.bad()) {
        std::fprintf(err, "veldspinner: cannot read %s\n", textFile.c_str());
        return false;
    }
    return true;
}

// What import-text names: the text file, the frame (as the user named it) and the output.
struct TextImportNames {
    const std::string& textFile;
    const std::string& frame;
    const std::string& output;
};

// Reads the bytes into a new story that runs through the text frame's column holder (and the frames threaded with
// it) in place of the story it ran, and saves the document as output. The import-text answers.
int ImportIntoHolder(IDocFileHandler& files, const UIDRef& document, UID holder, std::vector<uint8_t> bytes,
                     const TextImportNames& names, std::FILE* out, std::FILE* err)
{
    const std::string& textFile = names.textFile;
    const std::string& frame = names.frame;
    const std::string& output = names.output;
    IDataBase* db = document.GetDataBase();
    MemoryStreamRead stream(std::move(bytes));
    // A negative index means that no filter takes the stream, and the provider is then left null.
    const int32_t chosen = ImportProviders::ChooseFor(&stream);
    InterfacePtr<IImportProvider> provider(chosen >= 0 ? ImportProviders::QueryNth(chosen) : nullptr);
    UIDRef story;
    std::string reason;
    if (!provider) {
        std::fprintf(err, "veldspinner: no import filter reads %s\n", textFile.c_str());
        return 1;
    }
    // A filter that reports success but hands back no story counts as failed too.
    if (provider->ImportThis(db, &stream, &story, &reason) != kSuccess || !story.IsValid()) {
        std::fprintf(err, "veldspinner: %s: %s\n", ToValidUTF8(textFile).c_str(), reason.empty() ? "the import failed" : ToValidUTF8(reason).c_str());
        return 1;
    }
    // The new story takes the place of the one the frame ran, in every frame of that thread.
    std::vector<UID> frames{holder};
    const UID previous = TextUtils::StoryOfFrame(db, holder);
    if (previous != kInvalidUID) {
        InterfacePtr<ITextModel> model(db, previous, IID_ITEXTMODEL);
        // With frames A, B and C threaded, naming B gives all three, so the new text replaces the
        // whole thread's text and not just the part in B. The list is taken before threading,
        // while the old story still has its frames.
        if (model) frames = model->GetFrames();
    }
    // The new story takes over the frames first and the old one is deleted after, so it is no
    // longer the one they run when it goes. Each step needs the one before it to have worked, and
    // a failure leaves the output unwritten.
    ErrorCode code = TextCmdUtils::ThreadFrames(story, frames);
    if (code == kSuccess && previous != kInvalidUID) code = TextCmdUtils::DeleteStory(UIDRef(db, previous));
    if (code == kSuccess) code = files.SaveAs(document, IDFile(output));
    if (code != kSuccess) {
        const std::string why = files.GetErrorString();
        // Threading and deleting may leave the file handler without a reason, so the general
        // message covers those as well as the save.
        std::fprintf(err, "veldspinner: %s\n", why.empty() ? "the text could not be placed or saved" : ToValidUTF8(why).c_str());
        return 1;
    }
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // The count is one less than TotalLength(): a length of 13 is printed as 12 characters.
    std::fprintf(out, "imported %s (%s, %d characters) into frame %s; saved %s\n", textFile.c_str(),
                 provider->GetFormatName(0).GetUTF8String().c_str(), model ? model->TotalLength() - 1 : 0,
                 frame.c_str(), output.c_str());
    return 0;
}

}  // namespace

int ImportTextIntoFrame(Host& host, const std::string& path, const std::string& frame, const std::string& textFile,
                        const std::string& output, std::FILE* out, std::FILE* err)
{
    std::vector<uint8_t> bytes;
    // Read before the document is opened, so an unreadable text file ends the command with nothing
    // to close.
    if (!ReadTextFile(textFile, bytes, err)) return 1;
    auto files = FileHandler(host);
    if (!files) return 1;
    const UIDRef document = OpenDocumentFile(*files, path, err);
    if (!document.IsValid()) return 1;
    int status = 0;
    const UID holder = TextFrameHolder(document.GetDataBase(), frame);
    if (holder == kInvalidUID) {
        std::fprintf(err, "veldspinner: %s is not a text frame of %s\n", frame.c_str(), path.c_str());
        status = 2;
    } else {
        status = ImportIntoHolder(*files, document, holder, std::move(bytes), {textFile, frame, output}, out, err);
    }
    files->Close(document);
    return status;
}

// Builds a document with a single text frame to import into and then goes the same way as
// ImportTextIntoFrame, so both commands treat the text alike and print the same line.
int ImportTextIntoNewDocument(Host& host, const std::string& textFile, const std::string& output, std::FILE* out,
                              std::FILE* err)
{
    std::vector<uint8_t> bytes;
    if (!ReadTextFile(textFile, bytes, err)) return 1;
    auto files = FileHandler(host);
    if (!files) return 1;
    UIDRef document;
    if (files->NewDocument(DocumentSetup{}, document, false) != kSuccess) {
        std::fprintf(err, "veldspinner: no new document could be made\n");
        return 1;
    }
    // One US Letter page, its text frame inside half-inch margins.
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    UIDRef frame;
    const UID page = pages && pages->GetPageCount() > 0 ? pages->GetNthPageUID(0) : kInvalidUID;
    int status = 0;
    // In points, 72 to the inch: the page is 612 by 792 and the margin 36, so the right edge is
    // 612 - 36 = 576 and the bottom edge 792 - 36 = 756.
    if (page == kInvalidUID || LayoutCmdUtils::NewPageItem(UIDRef(document.GetDataBase(), page), {36, 36, 576, 756},
                                                           IGraphicFrameData::FrameType::kTextFrame, &frame) != kSuccess) {
        std::fprintf(err, "veldspinner: the new document's text frame could not be made\n");
        status = 1;
    } else {
        // A named local because TextImportNames keeps a reference to it. The user named no frame,
        // so the printed line gives the new one's UID.
        const std::string frameName = std::to_string(frame.GetUID());
        // NewPageItem answers the frame, while a story runs through its column holder, so that is
        // looked up first.
        status = ImportIntoHolder(*files, document, TextUtils::ColumnHolderOf(document.GetDataBase(), frame.GetUID()),
                                  std::move(bytes), {textFile, frameName, output}, out, err);
    }
    files->Close(document);
    return status;
}
