/*
 * Shows the modal query dialog in one of two modes: for a pending query, whose request area the
 * caller hands over, or on its own with a source, user and password. The mode is whether
 * NettickState's pendingQuery is set, so that has to be settled before the dialog opens. The
 * controller makes one QueryDialogSession per opening, and the observer passes widget messages to
 * it. The session edits a working copy of the preferences and runs queries through the shared
 * dialog connection. A pending query's result goes back through its area; without one, the
 * connection is made and released by the session.
 */
#include "http/HTTPMainDialog.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/bus/HttpDataRequests.h"
#include "common/foundation/PluginDialogs.h"
#include "common/foundation/WidgetAccessors.h"
#include "host/base/CAlert.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IListBoxController.h"
#include "host/ui/IListControlData.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/RsrcSpec.h"
#include "http/HTTPEditREQFragmentDialog.h"
#include "http/HTTPRequest.h"
#include "http/HTTPResultCodes.h"
#include "http/JSONRPCAnswer.h"
#include "http/NettickModule.h"
#include "http/NettickState.h"
#include "http/NettickWidgets.h"
#include "http/REQFragments.h"

namespace {

// ---- The pending query's request area (selector 860)

RunREQQueryRequest Pending(const uint8_t* area) { return RunREQQueryRequest::Decode(area); }
// A text of the pending query, cut at 255 bytes.
std::string_view PendingText(const char* text, int32_t length)
{
    // The view points into the caller's memory and copies nothing. Null or a length of 0 or less
    // gives an empty view, and a length of 300 gives the first 255 bytes.
    return text && length > 0 ? std::string_view(text, static_cast<size_t>(std::min(length, 255))) : std::string_view();
}

// ---- The parameter list: one row per parameter, with a name and a value cell

class ParameterList {
public:
    // Looks the list widget up once. The object holds nothing else, so the session makes a new one
    // wherever it needs the rows.
    explicit ParameterList(IPanelControlData* panel)
        : fList(FindPanelWidgetByID(panel, kHTTPParameterListWidgetID))
    {
    }

    int32_t Count() const
    {
        InterfacePtr<IListControlData> rows(fList, IID_ILISTCONTROLDATA);
        return rows ? rows->Length() : 0;
    }
    void Clear()
    {
        InterfacePtr<IListControlData> rows(fList, IID_ILISTCONTROLDATA);
        if (rows) rows->Clear();
    }
    // Builds a row from its view resource, adds it to the list and only then fills the cells,
    // since SetCell finds them through the row's index in the list.
    void Add(std::string_view name, std::string_view value)
    {
        InterfacePtr<IListControlData> rows(fList, IID_ILISTCONTROLDATA);
        if (!rows) return;
        InterfacePtr<IControlView> row(static_cast<IControlView*>(CreateObject(
            RsrcSpec{WLocaleSetting::GetLocale(), kNettickPluginID, kViewRsrcType, kHTTPParameterRowRsrc},
            IID_ICONTROLVIEW)));
        if (!row) return;
        rows->Add(row, -1, false);
        // The row was added at the end, so it is the last one.
        const int32_t index = rows->Length() - 1;
        SetCell(index, kHTTPParameterNameColumnWidgetID, name);
        SetCell(index, kHTTPParameterValueColumnWidgetID, value);
        rows->Refresh();
    }
    // -1 stands for no selection, which callers test before they use the index.
    int32_t Selected() const
    {
        InterfacePtr<IListBoxController> selection(fList, IID_ILISTBOXCONTROLLER);
        return selection ? selection->GetSelected() : -1;
    }
    void Select(int32_t index)
    {
        InterfacePtr<IListBoxController> selection(fList, IID_ILISTBOXCONTROLLER);
        if (selection) selection->Select(index, true, false);
    }
    // Cell texts are the preferences' bytes in the platform's encoding.
    std::string Cell(int32_t index, WidgetID column) const
    {
        InterfacePtr<ITextControlData> cell(FindCell(index, column), IID_ITEXTCONTROLDATA);
        return cell ? cell->GetString().GetPlatformString() : std::string();
    }
    void SetCell(int32_t index, WidgetID column, std::string_view text)
    {
        InterfacePtr<ITextControlData> cell(FindCell(index, column), IID_ITEXTCONTROLDATA);
        if (cell) cell->SetString(PlatformText(text), true, false);
    }

private:
    // Goes from the list to the row's panel and then to the cell. It answers null when the row's
    // panel is not to be had; Cell then gives an empty text and SetCell does nothing.
    IControlView* FindCell(int32_t index, WidgetID column) const
    {
        InterfacePtr<IListControlData> rows(fList, IID_ILISTCONTROLDATA);
        IControlView* row = rows ? rows->GetRow(index) : nullptr;
        InterfacePtr<IPanelControlData> cells(row, IID_IPANELCONTROLDATA);
        return cells ? cells->FindWidget(column, IPanelControlData::kAnyDepth) : nullptr;
    }

    IControlView* fList;
};

// The pairs of every row of the list, in list order.
ReplacementPairList RowPairs(const ParameterList& list)
{
    ReplacementPairList pairs;
    for (int32_t i = 0; i < list.Count(); ++i)
        pairs.Add(list.Cell(i, kHTTPParameterNameColumnWidgetID), list.Cell(i, kHTTPParameterValueColumnWidgetID));
    return pairs;
}

// One opening of the dialog: the working copy of the preferences, the kept raw answer, the description of each
// row, and the pop-up items the dialog added for names that no list delivered.
class QueryDialogSession {
public:
    // The working record starts zeroed and gets its contents in Open.
    explicit QueryDialogSession(IPanelControlData* panel) : fPanel(panel), fWorking(std::make_unique<NettickPrefsRecord>()) {}

    // Asks the shared state at each call; the session keeps no mode of its own.
    bool IsPending() const { return GetNettickState().pendingQuery != nullptr; }
    NettickPrefsRecord& Working() { return *fWorking; }

    void Open()
    {
        // The order matters: the connection's source comes first, because the source and fragment
        // pop-ups are filled from it, and the working copy comes before the pop-ups, check boxes
        // and list that show it. The button states and the preview follow last, as they read the
        // finished pop-ups.
        NettickState& state = GetNettickState();
        NettickDialogConnection& dialog = state.dialog;
        if (uint8_t* pending = state.pendingQuery) {
            // The handles of a pending query belong to its caller. They are only borrowed here,
            // which is why Release leaves them alone, and the connection counts as made.
            const RunREQQueryRequest query = Pending(pending);
            dialog.environment = query.environment;
            dialog.connection = query.connection;
            const std::string_view source = PendingText(query.source, query.sourceLength);
            SetPStringField(dialog.source, source.data(), source.size());
            dialog.connected = true;
        } else {
            // Without a pending query the dialog gets handles of its own, which Release frees at
            // the end.
            dialog.connected = false;
            AllocateHTTPHandles(&dialog.environment, &dialog.connection);
        }
        // Changes in the dialog go to this copy. The preferences themselves stay as they are until
        // SaveAndClose, so closing without saving needs no undoing.
        std::memcpy(fWorking.get(), &state.prefs, sizeof(NettickPrefsRecord));

        FillSourcePopup();
        FillFragmentPopups(true);
        SetCheckBoxState(fPanel, kHTTPShowQueryDialogWidgetID, fWorking->showQueryDialog ? kCheckBoxOn : kCheckBoxOff);
        SetCheckBoxState(fPanel, kHTTPPreviewWithParametersWidgetID,
                         fWorking->previewWithParameters ? kCheckBoxOn : kCheckBoxOff);
        SetCheckBoxState(fPanel, kHTTPShowRawAnswerWidgetID, fWorking->showRawAnswer ? kCheckBoxOn : kCheckBoxOff);
        FillParameterList();

        if (IsPending()) {
            // The same two buttons get other meanings for a pending query: one cancels the
            // session, the other continues with the query. Connecting is switched off, as the
            // caller has brought the connection.
            SetWidgetKey(fPanel, kCancelButton_WidgetID, kHTTPCancelSessionButtonKey);
            SetWidgetKey(fPanel, kHTTPSaveAndCloseButtonWidgetID, kHTTPContinueButtonKey);
            SetWidgetKey(fPanel, kHTTPConnectionStateWidgetID, kHTTPStateConnectedKey);
            EnableWidget(fPanel, kHTTPConnectButtonWidgetID, 0);
            ShowWidget(fPanel, kHTTPPendingHiddenWidgetID, 0);
            ShowWidget(fPanel, kHTTPCloseButtonWidgetID, 0);
            ShowWidget(fPanel, kCancelButton_WidgetID, 1);
        } else {
            ShowWidget(fPanel, kCancelButton_WidgetID, 0);
            ShowWidget(fPanel, kHTTPCloseButtonWidgetID, 1);
            const bool hasSource = dialog.source[0] != 0;
            SetWidgetKey(fPanel, kHTTPConnectionStateWidgetID,
                         hasSource ? kHTTPStateDisconnectedKey : kHTTPStateNoDataSourceKey);
            EnableWidget(fPanel, kHTTPConnectButtonWidgetID, hasSource ? 1 : 0);
            // Connects at once only when the preferences ask for it and there is a source. On
            // failure the None item is selected, so UpdateOKButton below finds no source and
            // disables OK.
            if (fWorking->autoConnect && hasSource) {
                if (ConnectCurrent()) {
                    SetWidgetKey(fPanel, kHTTPConnectionStateWidgetID, kHTTPStateConnectedKey);
                    EnableWidget(fPanel, kHTTPConnectButtonWidgetID, 0);
                } else {
                    SetWidgetKey(fPanel, kHTTPConnectionStateWidgetID, kHTTPStateNoDataSourceKey);
                    SelectListIndex(fPanel, kHTTPSourcePopupWidgetID, 0);
                }
            }
        }
        UpdateOKButton();
        RefreshPreview();
        // Only a pending query is run without being asked. It comes last, since it reads the
        // fragments and rows from the filled widgets.
        if (fWorking->autoRunQuery && IsPending()) RunQuery();
    }

    // ---- Data source and connection

    void Connect()
    {
        // Ends the present connection, logs in to the chosen or default source, then refreshes
        // what depends on the source: the fragment pop-ups, the OK button and the preview.
        NettickDialogConnection& dialog = GetNettickState().dialog;
        if (dialog.connected) Disconnect();
        SetWidgetKey(fPanel, kHTTPConnectionStateWidgetID, kHTTPStateConnectingKey);
        // The log-in's answer (the default source when one is set) becomes the current source.
        const std::string chosen = ChosenSource();
        const std::string_view defaultSource = PStringText(fWorking->defaultSource);
        // A default source in the working copy wins over the pop-up: with "<a>" chosen and "b" as
        // default, b is connected and the pop-up is rebuilt to show "<b>". The pop-up must still
        // hold a source, because the None item is refused below even when there is a default.
        const std::string source = !defaultSource.empty() ? std::string(defaultSource) : chosen;
        if (chosen.empty() || source.empty()) {
            SetWidgetKey(fPanel, kHTTPConnectionStateWidgetID, kHTTPStateNoDataSourceKey);
            SelectListIndex(fPanel, kHTTPSourcePopupWidgetID, 0);
            dialog.source[0] = 0;
        } else {
            // Must come before ConnectCurrent, which takes the source from the shared connection
            // and not as an argument.
            SetPStringField(dialog.source, source.data(), source.size());
            if (ConnectCurrent()) {
                SelectSourceItem(source);
                SetWidgetKey(fPanel, kHTTPConnectionStateWidgetID, kHTTPStateConnectedKey);
                EnableWidget(fPanel, kHTTPConnectButtonWidgetID, 0);
            } else {
                SetWidgetKey(fPanel, kHTTPConnectionStateWidgetID, kHTTPStateNoDataSourceKey);
                SelectListIndex(fPanel, kHTTPSourcePopupWidgetID, 0);
                // An empty source makes the refill below list no fragments, so nothing of the
                // failed source stays on offer.
                dialog.source[0] = 0;
            }
        }
        // False takes the wanted fragments from the working copy, not from a pending query.
        FillFragmentPopups(false);
        UpdateOKButton();
        RefreshPreview();
    }

    void SourceChosen()
    {
        // Choosing a source does not connect. It only sets the state text and the Connect button:
        // no source, a source that is not the connected one, or the connected one, for which
        // connecting again is disabled.
        const NettickDialogConnection& dialog = GetNettickState().dialog;
        const std::string chosen = ChosenSource();
        if (chosen.empty()) {
            SetWidgetKey(fPanel, kHTTPConnectionStateWidgetID, kHTTPStateNoDataSourceKey);
            EnableWidget(fPanel, kHTTPConnectButtonWidgetID, 0);
        } else if (!dialog.connected || chosen != PStringText(dialog.source)) {
            SetWidgetKey(fPanel, kHTTPConnectionStateWidgetID, kHTTPStateDisconnectedKey);
            EnableWidget(fPanel, kHTTPConnectButtonWidgetID, 1);
        } else {
            SetWidgetKey(fPanel, kHTTPConnectionStateWidgetID, kHTTPStateConnectedKey);
            EnableWidget(fPanel, kHTTPConnectButtonWidgetID, 0);
        }
        UpdateOKButton();
    }

    // ---- Fragments

    void FirstFragmentChosen()
    {
        // The choice goes into the working copy at once.
        const std::string name = ChosenFragment(kHTTPFirstFragmentPopupWidgetID, fFirstExtra);
        SetPStringField(fWorking->firstFragmentName, name.data(), name.size());
        // Without a first fragment the second is taken back too, in the pop-up and in the working
        // copy, where a length byte of 0 makes the name empty.
        if (name.empty()) {
            SelectListIndex(fPanel, kHTTPSecondFragmentPopupWidgetID, 0);
            fWorking->secondFragmentName[0] = 0;
        }
        UpdateOKButton();
        RefreshPreview();
    }

    void SecondFragmentChosen()
    {
        // Unlike the first fragment, an empty second one changes nothing else: a query can run
        // with the first alone.
        const std::string name = ChosenFragment(kHTTPSecondFragmentPopupWidgetID, fSecondExtra);
        SetPStringField(fWorking->secondFragmentName, name.data(), name.size());
        UpdateOKButton();
        RefreshPreview();
    }

    void EditFragments()
    {
        // The cache is emptied and switched off before the editor opens and goes on again only
        // after the pop-ups and the preview have been refreshed. They would otherwise risk showing
        // fragment texts from before the edit.
        REQFragmentCache& cache = GetNettickState().fragments;
        cache.Clear();
        cache.SetOn(false);
        // The editor gets the working copy, so it preselects the first fragment as chosen in this
        // dialog, even if that was never saved.
        RunREQFragmentEditor(fWorking.get());
        FillFragmentPopups(false);
        RefreshPreview();
        cache.SetOn(true);
    }

    // ---- Parameters

    void ParameterSelected()
    {
        // Shows the description of the selected row and enables the value button. fDescriptions
        // runs parallel to the rows. No selection, or an index beyond it, clears the text and
        // disables the button.
        const int32_t row = ParameterList(fPanel).Selected();
        const bool selected = row >= 0 && static_cast<size_t>(row) < fDescriptions.size();
        SetWidgetTextTranslatable(fPanel, kHTTPParameterDescriptionWidgetID,
                                  PlatformText(selected ? fDescriptions[static_cast<size_t>(row)] : std::string()),
                                  false);
        EnableWidget(fPanel, kHTTPParameterValueButtonWidgetID, selected ? 1 : 0);
    }

    void EnterValue()
    {
        ParameterList list(fPanel);
        const int32_t row = list.Selected();
        if (row < 0) return;
        std::string value = list.Cell(row, kHTTPParameterValueColumnWidgetID);
        // Asks in the platform's encoding, because the cells hold such bytes. The limits allow 0
        // to 254 bytes, so an empty value is accepted.
        if (AskForName(kHTTPGetNameEnterValueTitleKey, 0, 255, value, false) != kAskForNameOK) return;
        // Only the cell changes. The working copy gets the value in SaveAndClose, while queries
        // and the preview read the rows directly.
        list.SetCell(row, kHTTPParameterValueColumnWidgetID, value);
        // The plain preview does not depend on the values, so it is left as it is.
        if (Checked(kHTTPPreviewWithParametersWidgetID)) RefreshPreview();
    }

    // ---- Check boxes

    void CheckBoxChanged(WidgetID widget)
    {
        // The new state is read from the widget and not from the message. Each setting is stored
        // in the working copy, and the display is renewed only where the setting affects it.
        const uint8_t on = Checked(widget) ? 1 : 0;
        if (widget == kHTTPShowQueryDialogWidgetID) fWorking->showQueryDialog = on;
        if (widget == kHTTPPreviewWithParametersWidgetID) {
            fWorking->previewWithParameters = on;
            RefreshPreview();
        }
        if (widget == kHTTPShowRawAnswerWidgetID) {
            fWorking->showRawAnswer = on;
            // The kept answer is shown anew in the other form, and no second request is sent.
            // Before the first answer there is nothing to show.
            if (fHasAnswer) ShowAnswer();
        }
    }

    // ---- Running

    void RunQuery()
    {
        // Runs the query with what the dialog shows now and displays the answer or the error text.
        // If there is no connection yet, it makes one first and stops when that fails.
        NettickDialogConnection& dialog = GetNettickState().dialog;
        SetWidgetUTF8(fPanel, kHTTPAnswerWidgetID, {});
        dialog.lastResult = 0;
        if (!dialog.connected) {
            SetWidgetKey(fPanel, kHTTPConnectionStateWidgetID, kHTTPStateConnectingKey);
            const bool connected = ConnectCurrent();
            SetWidgetKey(fPanel, kHTTPConnectionStateWidgetID,
                         connected ? kHTTPStateConnectedKey : kHTTPStateDisconnectedKey);
            if (!connected) return;
        }
        const ReplacementPairList rows = RowPairs(ParameterList(fPanel));
        // The old answer is dropped before the request. After a failed query, a click on the raw
        // answer box therefore cannot bring back the answer of an earlier one.
        fHasAnswer = false;
        fAnswer.clear();
        Ptr data = nullptr;
        int32_t dataLength = 0;
        Ptr errorText = nullptr;
        int32_t errorLength = 0;
        // The request puts its blocks and lengths into these locals. They are this method's to
        // free, which it does at the end for success and failure alike.
        HTTPRequestOutputs outputs;
        outputs.data = &data;
        outputs.dataLength = &dataLength;
        outputs.errorText = &errorText;
        outputs.errorLength = &errorLength;
        const std::string source(PStringText(dialog.source));
        const std::string first = ChosenFragment(kHTTPFirstFragmentPopupWidgetID, fFirstExtra);
        const std::string second = ChosenFragment(kHTTPSecondFragmentPopupWidgetID, fSecondExtra);
        // The last argument asks for the raw answer whatever the check box says. ShowAnswer does
        // the parsing, so that the display can switch between both forms later.
        const int16_t result = RunHTTPQuery(dialog.environment, dialog.connection, source.data(),
                                            static_cast<int32_t>(source.size()), first.data(),
                                            static_cast<int32_t>(first.size()), second.data(),
                                            static_cast<int32_t>(second.size()), rows.Data(), rows.Count(), outputs, true);
        if (result != 0) {
            SetWidgetUTF8(fPanel, kHTTPAnswerWidgetID, BlockText(errorText, errorLength));
            dialog.lastResult = 0;
        } else {
            // A copy is kept, since the block itself is freed below.
            fAnswer = BlockText(data, dataLength);
            fHasAnswer = true;
            ShowAnswer();
        }
        MemDisposePtr(data);
        MemDisposePtr(errorText);
    }

    // "Continue" with a pending query, save-and-close without one.
    void SaveAndClose()
    {
        // With a pending query, runs it with the fragments and rows as edited, delivers into the
        // caller's outputs and stores the result in the area. Without one, moves the dialog's
        // contents into the preferences, writes them and releases the connection.
        NettickState& state = GetNettickState();
        if (uint8_t* pending = state.pendingQuery) {
            const ReplacementPairList rows = RowPairs(ParameterList(fPanel));
            const std::string source(PStringText(state.dialog.source));
            const std::string first = ChosenFragment(kHTTPFirstFragmentPopupWidgetID, fFirstExtra);
            const std::string second = ChosenFragment(kHTTPSecondFragmentPopupWidgetID, fSecondExtra);
            // The handles, outputs and raw flag are the caller's, decoded from the area again.
            // Source, fragments and parameters come from the dialog, so the user's changes count.
            const RunREQQueryRequest query = Pending(pending);
            const int16_t result = RunHTTPQuery(
                query.environment, query.connection, source.data(), static_cast<int32_t>(source.size()), first.data(),
                static_cast<int32_t>(first.size()), second.data(), static_cast<int32_t>(second.size()), rows.Data(),
                rows.Count(), OutputsOfQuery(query.outputs), query.raw != 0);
            // This is the value that RunQueryDialogForPendingQuery returns once the dialog has
            // closed.
            SetAreaInt16(pending, kHttpDataResultOffset, result);
            // Only the three check boxes are kept from a pending query. Its fragments and
            // parameter values belong to the query and do not replace the user's saved ones.
            state.prefs.showQueryDialog = fWorking->showQueryDialog;
            state.prefs.previewWithParameters = fWorking->previewWithParameters;
            state.prefs.showRawAnswer = fWorking->showRawAnswer;
            WriteNettickPrefsReporting();
            // Returns without Release, as the connection is the caller's.
            return;
        }
        // Read through ChosenFragment, so that a name shown in angle brackets is stored without
        // them.
        const std::string first = ChosenFragment(kHTTPFirstFragmentPopupWidgetID, fFirstExtra);
        const std::string second = ChosenFragment(kHTTPSecondFragmentPopupWidgetID, fSecondExtra);
        SetPStringField(fWorking->firstFragmentName, first.data(), first.size());
        SetPStringField(fWorking->secondFragmentName, second.data(), second.size());
        const ParameterList list(fPanel);
        const int32_t rows = std::min(list.Count(), kReplaceableParameterCount);
        for (int32_t i = 0; i < rows; ++i) {
            ReplaceableParameterEntry& entry = fWorking->parameters[i];
            const std::string name = list.Cell(i, kHTTPParameterNameColumnWidgetID);
            const std::string value = list.Cell(i, kHTTPParameterValueColumnWidgetID);
            SetPStringField(entry.name, name.data(), name.size());
            SetPStringField(entry.value, value.data(), value.size());
            // Rows and descriptions have the same order, so the row's index serves for both.
            const std::string& description = fDescriptions[static_cast<size_t>(i)];
            SetPStringField(entry.description, description.data(), description.size());
        }
        // The shared preferences are replaced as a whole before they are written, since the
        // writing call gets no record passed to it.
        std::memcpy(&state.prefs, fWorking.get(), sizeof(NettickPrefsRecord));
        WriteNettickPrefsReporting();
        Release();
    }

    void CloseWithoutSaving()
    {
        // The working copy simply goes away with the session. The cached fragments are dropped as
        // well.
        GetNettickState().fragments.Clear();
        Release();
    }

    void Cancelled()
    {
        // For a pending query, the cancelled code in the area tells the caller that the user
        // stopped it. Without one there is nobody to tell, and only the connection has to be
        // ended.
        NettickState& state = GetNettickState();
        if (state.pendingQuery) SetAreaInt16(state.pendingQuery, kHttpDataResultOffset, kHTTPResultCancelled);
        else Release();
    }

private:
    // The connection of a dialog without a pending query ends with it: disconnected, its handles freed.
    void Release()
    {
        NettickDialogConnection& dialog = GetNettickState().dialog;
        if (GetNettickState().pendingQuery) return;
        // Logging out uses the connection handle, so it has to come before the handles are freed.
        Disconnect();
        FreeHTTPHandles(&dialog.environment, &dialog.connection);
    }

    void Disconnect()
    {
        NettickDialogConnection& dialog = GetNettickState().dialog;
        // The log-in is cleared only if there is one. The flag is false afterwards in either case,
        // so calling this twice does no more than calling it once.
        if (dialog.connected) ClearConnectionLogin(dialog.connection);
        dialog.connected = false;
    }

    // Selector 854's work with the current source, user and password.
    bool ConnectCurrent()
    {
        NettickDialogConnection& dialog = GetNettickState().dialog;
        // Needs both handles and a source. Without them the answer is false and the connected flag
        // keeps its value.
        if (!dialog.environment || !dialog.connection || dialog.source[0] == 0) return false;
        const std::string_view source = PStringText(dialog.source);
        const std::string_view user = PStringText(dialog.user);
        const std::string_view password = PStringText(dialog.password);
        ConnectHTTPSource(dialog.environment, dialog.connection, source.data(), static_cast<int32_t>(source.size()),
                          user.data(), static_cast<int32_t>(user.size()), password.data(),
                          static_cast<int32_t>(password.size()));
        // Success is judged by whether the connection now holds a log-in, not by an answer of the
        // connecting call.
        dialog.connected = GetConnectionLogin(dialog.connection) != nullptr;
        return dialog.connected;
    }

    void FillSourcePopup()
    {
        const std::string_view source = PStringText(GetNettickState().dialog.source);
        SetPopupItems(fPanel, kHTTPSourcePopupWidgetID, {PMString(kHTTPPopupItemNoneKey)});
        // -1 says that no item was added in brackets, so ChosenItemName strips nothing.
        fSourceExtra = -1;
        if (source.empty()) SelectListIndex(fPanel, kHTTPSourcePopupWidgetID, 0);
        else SelectSourceItem(source);
    }

    // The pop-up holds the None item and, when there is one, the current source in angle brackets (no list
    // delivers sources), which is then selected.
    void SelectSourceItem(std::string_view source)
    {
        // The list is rebuilt each time, so it never holds more than one source next to the None
        // item, and a former source disappears.
        SetPopupItems(fPanel, kHTTPSourcePopupWidgetID, {PMString(kHTTPPopupItemNoneKey)});
        // The index is remembered because only it tells ChosenItemName that the brackets are
        // decoration and not part of the name.
        fSourceExtra = AddPopupItem(fPanel, kHTTPSourcePopupWidgetID, PlatformText("<" + std::string(source) + ">"));
        SelectListIndex(fPanel, kHTTPSourcePopupWidgetID, fSourceExtra);
    }

    // Both fragment pop-ups: the None item and the names listed for the current source; the pending query's
    // fragments (at opening) or the remembered ones are selected, added in angle brackets when not listed.
    void FillFragmentPopups(bool opening)
    {
        const NettickState& state = GetNettickState();
        const std::string_view source = PStringText(state.dialog.source);
        // Without a source there is no folder to list, so the list is empty.
        const std::vector<std::string> names =
            source.empty() ? std::vector<std::string>()
                           : ListREQFragmentNames(source.data(), static_cast<int32_t>(source.size()));
        std::string first(PStringText(fWorking->firstFragmentName));
        std::string second(PStringText(fWorking->secondFragmentName));
        // The pending query's names count only at the opening. Later refills take the working
        // copy, which the last lines of this method and the pop-up handlers keep in step with the
        // user's choice.
        if (opening && state.pendingQuery) {
            const RunREQQueryRequest query = Pending(state.pendingQuery);
            first = PendingText(query.firstFragment, query.firstLength);
            second = PendingText(query.secondFragment, query.secondLength);
        }
        // The last argument is how many names must be listed before an unlisted one is added: one
        // for the first fragment, two for the second. With only "a" listed, an unlisted first "x"
        // appears as "<x>", while an unlisted second "y" falls back to the None item.
        fFirstExtra = FillFragmentPopup(kHTTPFirstFragmentPopupWidgetID, names, first, 1);
        fSecondExtra = FillFragmentPopup(kHTTPSecondFragmentPopupWidgetID, names, second, 2);
        first = ChosenFragment(kHTTPFirstFragmentPopupWidgetID, fFirstExtra);
        second = ChosenFragment(kHTTPSecondFragmentPopupWidgetID, fSecondExtra);
        // The working copy takes over what the pop-ups really show. A wanted name that could not
        // be selected is therefore dropped from it; with no source, both names become empty.
        SetPStringField(fWorking->firstFragmentName, first.data(), first.size());
        SetPStringField(fWorking->secondFragmentName, second.data(), second.size());
    }

    // Answers the index of the item added in brackets, or -1.
    int32_t FillFragmentPopup(WidgetID popup, const std::vector<std::string>& names, const std::string& wanted,
                              size_t listedNeeded)
    {
        // The None item comes first, so the name at position i is item i + 1.
        std::vector<PMString> items{PMString(kHTTPPopupItemNoneKey)};
        for (const std::string& name : names) items.push_back(UTF8Text(name));
        SetPopupItems(fPanel, popup, items);
        const auto listed = std::find(names.begin(), names.end(), wanted);
        // A listed name is selected as it is. Only an unlisted one can get an item of its own in
        // brackets.
        if (!wanted.empty() && listed != names.end()) {
            SelectListIndex(fPanel, popup, static_cast<int32_t>(listed - names.begin()) + 1);
            return -1;
        }
        // Too few listed names, or an empty wish, lead to the None item below.
        if (!wanted.empty() && names.size() >= listedNeeded) {
            const int32_t extra = AddPopupItem(fPanel, popup, UTF8Text("<" + wanted + ">"));
            SelectListIndex(fPanel, popup, extra);
            return extra;
        }
        SelectListIndex(fPanel, popup, 0);
        return -1;
    }

    // The name of the selected item: empty for the None item, without the brackets for an added one.
    std::string ChosenItemName(WidgetID popup, int32_t extra, int32_t index) const
    {
        // Index 0 is the None item and a negative index means no selection. Both give an empty
        // name.
        if (index <= 0) return std::string();
        std::string text = PopupItemUTF8(fPanel, popup, index);
        // Only the added item loses its first and last character: "<abc>" gives "abc". A listed
        // name that really has angle brackets keeps them.
        if (index == extra && text.size() >= 2) text = text.substr(1, text.size() - 2);
        return text;
    }
    std::string ChosenFragment(WidgetID popup, int32_t extra) const
    {
        return ChosenItemName(popup, extra, GetSelectedListIndex(fPanel, popup));
    }
    std::string ChosenSource() const
    {
        const std::string utf8 = ChosenItemName(kHTTPSourcePopupWidgetID, fSourceExtra,
                                                GetSelectedListIndex(fPanel, kHTTPSourcePopupWidgetID));
        // Pop-up texts are read as UTF-8, but the shared source field holds platform bytes. The
        // conversion makes the comparison in SourceChosen one of like with like.
        return UTF8Text(utf8).GetPlatformString();
    }

    // A row for every named entry of the working copy; the pending query's pairs change the values of the
    // entries they name and add rows for the others, up to 50 rows.
    void FillParameterList()
    {
        // Fills the list and fDescriptions side by side, first from the working copy and then from
        // the pending query. Rows changed by the query get new cells, while the working copy's
        // stored values stay as they were.
        ParameterList list(fPanel);
        list.Clear();
        fDescriptions.clear();
        // For each row, the index of its entry in the working copy, or -1 for a row that came from
        // the pending query. With entries 0 and 2 named and one new pair added, it holds 0, 2, -1.
        std::vector<int32_t> entryOfRow;
        for (int32_t i = 0; i < kReplaceableParameterCount; ++i) {
            const ReplaceableParameterEntry& entry = fWorking->parameters[i];
            if (entry.name[0] == 0) continue;
            list.Add(PStringText(entry.name), PStringText(entry.value));
            fDescriptions.emplace_back(PStringText(entry.description));
            entryOfRow.push_back(i);
        }
        if (uint8_t* pending = GetNettickState().pendingQuery) {
            const RunREQQueryRequest query = Pending(pending);
            const HTTPReplacementPair* pairs = query.pairs;
            // The count comes from the caller's area, so it is held between 0 and the largest
            // number of pairs; without an array it is 0.
            const int32_t count = pairs ? std::clamp(query.pairCount, 0, kNettickMaxPairs) : 0;
            bool refused = false;
            for (int32_t p = 0; p < count; ++p) {
                const HTTPReplacementPair& pair = pairs[p];
                // Pairs with no name, or with a name or value longer than 255 bytes, are passed
                // over without a message. An empty value is allowed.
                if (!pair.name || pair.nameLength <= 0 || pair.nameLength > 255 || pair.valueLength < 0 ||
                    pair.valueLength > 255)
                    continue;
                const std::string_view name(pair.name, static_cast<size_t>(pair.nameLength));
                const std::string_view value(pair.value ? pair.value : "", pair.value ? pair.valueLength : 0);
                const bool described = pair.description && pair.descriptionLength > 0;
                const std::string_view description(described ? pair.description : "",
                                                   described ? std::min(pair.descriptionLength, 256) : 0);
                int32_t row = -1;
                for (size_t r = 0; r < entryOfRow.size(); ++r) {
                    const int32_t entry = entryOfRow[r];
                    // The loop goes on after a match, so the last of several equal names takes the
                    // value. Rows with -1 are not compared: two pairs with the same new name get a
                    // row each.
                    if (entry >= 0 && PStringText(fWorking->parameters[entry].name) == name) row = static_cast<int32_t>(r);
                }
                if (row >= 0) {
                    ReplaceableParameterEntry& entry = fWorking->parameters[entryOfRow[static_cast<size_t>(row)]];
                    // A pair with the value that is already there changes nothing, not even the
                    // description.
                    if (PStringText(entry.value) != value) {
                        list.SetCell(row, kHTTPParameterValueColumnWidgetID, value);
                        if (described) {
                            SetPStringField(entry.description, description.data(), description.size());
                            // Read back from the entry, so that the row shows the description as
                            // the field has stored it.
                            fDescriptions[static_cast<size_t>(row)] = std::string(PStringText(entry.description));
                        }
                    }
                    continue;
                }
                if (list.Count() >= kReplaceableParameterCount) {
                    // One alert is enough for the whole query. The loop still goes on, because a
                    // later pair may name a row that exists and only change its value.
                    if (!refused) CAlert::ErrorAlert(PMString(kHTTPParameterListFullKey));
                    refused = true;
                    continue;
                }
                list.Add(name, value);
                fDescriptions.emplace_back(description);
                // No entry of the working copy stands behind this row.
                entryOfRow.push_back(-1);
            }
        }
        if (list.Count() > 0) list.Select(0);
        // Called directly so that the description and the value button are also right for an empty
        // list, where nothing is selected.
        ParameterSelected();
    }

    void UpdateOKButton()
    {
        // OK runs the query, so it needs a source and a first fragment. The second fragment is
        // optional.
        const bool ready = !ChosenSource().empty() &&
                           !ChosenFragment(kHTTPFirstFragmentPopupWidgetID, fFirstExtra).empty();
        EnableWidget(fPanel, kOKButtonWidgetID, ready ? 1 : 0);
    }

    void RefreshPreview()
    {
        // Shows the text of the chosen fragments, with the parameters filled in when that box is
        // checked and merely joined when it is not. A failure leaves the preview empty and raises
        // no alert, as this runs after nearly every change.
        const std::string source(PStringText(GetNettickState().dialog.source));
        const std::string first = ChosenFragment(kHTTPFirstFragmentPopupWidgetID, fFirstExtra);
        const std::string second = ChosenFragment(kHTTPSecondFragmentPopupWidgetID, fSecondExtra);
        Ptr text = nullptr;
        int32_t length = 0;
        int16_t status;
        if (Checked(kHTTPPreviewWithParametersWidgetID)) {
            // The rows are read fresh, so values that have not been saved yet are part of the
            // preview.
            const ReplacementPairList rows = RowPairs(ParameterList(fPanel));
            status = BuildHTTPRequest(source.data(), static_cast<int32_t>(source.size()), first.data(),
                                      static_cast<int32_t>(first.size()), second.data(),
                                      static_cast<int32_t>(second.size()), rows.Data(), rows.Count(), &text, &length);
        } else {
            status = JoinREQFragments(source.data(), static_cast<int32_t>(source.size()), first.data(),
                                      static_cast<int32_t>(first.size()), second.data(),
                                      static_cast<int32_t>(second.size()), &text, &length);
        }
        SetWidgetUTF8(fPanel, kHTTPPreviewWidgetID, status == 0 ? BlockText(text, length) : std::string());
        MemDisposePtr(text);
    }

    void ShowAnswer()
    {
        // Parses the kept raw answer again at each call, so the form shown follows the check box
        // as it is now. RunQuery and CheckBoxChanged both end here.
        Ptr data = nullptr;
        int32_t dataLength = 0;
        Ptr errorText = nullptr;
        int32_t errorLength = 0;
        const int16_t result = ParseJSONRPCResponse(fAnswer, Checked(kHTTPShowRawAnswerWidgetID), true, &data,
                                                    &dataLength, &errorText, &errorLength);
        GetNettickState().dialog.lastResult = result;
        // Only an answer that is not JSON shows the error text. All other results are told apart
        // by the data: no block, an empty block, or bytes to show. The null test has to come
        // before the length test, as the length is 0 without a block too.
        if (result == kHTTPResultAnswerNotJSON) SetWidgetUTF8(fPanel, kHTTPAnswerWidgetID, BlockText(errorText, errorLength));
        else if (!data) SetWidgetKey(fPanel, kHTTPAnswerWidgetID, kHTTPQueryOKNoDataKey);
        else if (dataLength == 0) SetWidgetKey(fPanel, kHTTPAnswerWidgetID, kHTTPQueryOKZeroLengthKey);
        else SetWidgetUTF8(fPanel, kHTTPAnswerWidgetID, BlockText(data, dataLength));
        MemDisposePtr(data);
        MemDisposePtr(errorText);
    }

    // Any state other than on counts as not checked.
    bool Checked(WidgetID widget) const { return GetCheckBoxState(fPanel, widget) == kCheckBoxOn; }

    static std::string BlockText(Ptr block, int32_t length)
    {
        if (!block || length <= 0) return std::string();
        // The length is held to the block's real size: a stated length of 100 with a block of 40
        // bytes gives 40 bytes.
        return std::string(block, static_cast<size_t>(std::min(length, MemGetPtrSize(block))));
    }

    // Borrowed from the controller that owns the session.
    IPanelControlData* fPanel;
    std::unique_ptr<NettickPrefsRecord> fWorking;
    // One text per row of the parameter list, in row order. Whoever adds a row must add one here
    // too.
    std::vector<std::string> fDescriptions;
    // The raw answer of the last successful query, kept so that it can be shown in either form.
    std::string fAnswer;
    // Tells an answer that is empty from no answer at all.
    bool fHasAnswer = false;
    // Index of the pop-up item that was added in angle brackets, or -1. It is valid only until the
    // pop-up is filled again, and so are the two below.
    int32_t fSourceExtra = -1;
    int32_t fFirstExtra = -1;
    int32_t fSecondExtra = -1;
};

// Owns the session and passes the dialog's own events to it: initializing, OK and cancelling. The
// observer reaches the same session through Session(), which is null before the fields are
// initialized.
class HTTPMainDialogController : public CDialogController {
public:
    explicit HTTPMainDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    QueryDialogSession* Session() const { return fSession.get(); }

    void InitializeDialogFields(IPMUnknown*) override
    {
        // A new session for each opening, so no answer, description or added item is carried over
        // from an earlier one.
        fSession = std::make_unique<QueryDialogSession>(GetPanel());
        fSession->Open();
    }
    // OK runs the query; naming the OK button keeps the dialog open.
    WidgetID ValidateDialogFields(IPMUnknown*) override
    {
        if (fSession) fSession->RunQuery();
        return kOKButtonWidgetID;
    }
    void UserCancelled() override
    {
        if (fSession) fSession->Cancelled();
    }

private:
    std::unique_ptr<QueryDialogSession> fSession;
};
CREATE_PMINTERFACE(HTTPMainDialogController, kHTTPMainDialogControllerImpl.Get())

constexpr WidgetID kButtons[] = {kHTTPConnectButtonWidgetID, kHTTPParameterValueButtonWidgetID,
                                 kHTTPEditFragmentsButtonWidgetID, kHTTPSaveAndCloseButtonWidgetID,
                                 kHTTPCloseButtonWidgetID};
// The same arrays serve attaching and detaching, so a widget added here is covered by both. It
// still needs its branch in Update.
constexpr WidgetID kPopups[] = {kHTTPSourcePopupWidgetID, kHTTPFirstFragmentPopupWidgetID,
                                kHTTPSecondFragmentPopupWidgetID};
constexpr WidgetID kCheckBoxes[] = {kHTTPShowQueryDialogWidgetID, kHTTPPreviewWithParametersWidgetID,
                                    kHTTPShowRawAnswerWidgetID};

// Turns widget messages into session calls, sorted by kind of message and then by widget. The two
// buttons that end the dialog go through Close.
class HTTPMainDialogObserver : public CDialogObserver {
public:
    explicit HTTPMainDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        for (WidgetID button : kButtons) AttachToWidget(button, IID_IBOOLEANCONTROLDATA);
        for (WidgetID popup : kPopups) AttachToWidget(popup, IID_ISTRINGLISTCONTROLDATA);
        for (WidgetID check : kCheckBoxes) AttachToWidget(check, IID_ITRISTATECONTROLDATA);
        AttachToWidget(kHTTPParameterListWidgetID, IID_ILISTCONTROLDATA);
    }
    void AutoDetach() override
    {
        CDialogObserver::AutoDetach();
        for (WidgetID button : kButtons) DetachFromWidget(button, IID_IBOOLEANCONTROLDATA);
        for (WidgetID popup : kPopups) DetachFromWidget(popup, IID_ISTRINGLISTCONTROLDATA);
        for (WidgetID check : kCheckBoxes) DetachFromWidget(check, IID_ITRISTATECONTROLDATA);
        DetachFromWidget(kHTTPParameterListWidgetID, IID_ILISTCONTROLDATA);
    }
    void Update(ClassID theChange, ISubject* theSubject, InterfaceID protocol, void* changedBy) override
    {
        CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
        QueryDialogSession* session = Session();
        // Messages that arrive before the session exists are ignored.
        if (!session) return;
        const WidgetID widget = WidgetOf(theSubject);
        if (theChange == kTrueStateMessage && protocol == IID_IBOOLEANCONTROLDATA) {
            if (widget == kHTTPConnectButtonWidgetID) session->Connect();
            else if (widget == kHTTPParameterValueButtonWidgetID) session->EnterValue();
            else if (widget == kHTTPEditFragmentsButtonWidgetID) session->EditFragments();
            else if (widget == kHTTPSaveAndCloseButtonWidgetID) Close([&] { session->SaveAndClose(); });
            else if (widget == kHTTPCloseButtonWidgetID) Close([&] { session->CloseWithoutSaving(); });
        } else if (theChange == kPopupChangeStateMessage) {
            if (widget == kHTTPSourcePopupWidgetID) session->SourceChosen();
            else if (widget == kHTTPFirstFragmentPopupWidgetID) session->FirstFragmentChosen();
            else if (widget == kHTTPSecondFragmentPopupWidgetID) session->SecondFragmentChosen();
        } else if (protocol == IID_ITRISTATECONTROLDATA) {
            // Told apart by protocol alone; CheckBoxChanged reads the box's state itself.
            session->CheckBoxChanged(widget);
        } else if (theChange == kListSelectionChangedMessage && widget == kHTTPParameterListWidgetID) {
            session->ParameterSelected();
        }
    }

private:
    QueryDialogSession* Session() const
    {
        // The controller sits on the same boss as this observer. The cast is needed because
        // IDialogController does not know about sessions.
        InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
        auto* own = dynamic_cast<HTTPMainDialogController*>(controller.get());
        return own ? own->Session() : nullptr;
    }
    template <typename Action>
    void Close(Action action)
    {
        // The action comes first: it still reads the pop-ups and the list from the panel, which
        // must not have been closed by then.
        action();
        if (IDialog* dialog = GetDialog()) dialog->Close();
    }
};
CREATE_PMINTERFACE(HTTPMainDialogObserver, kHTTPMainDialogObserverImpl.Get())

bool RunMainDialog()
{
    // Modal, so it returns when the dialog has closed. False means that it could not be opened.
    return OpenPluginDialogAt(kHTTPMainDialogRsrc, kHTTPMainDialogKind, false, -1, -1, true, WidgetID(),
                              kNettickPluginID) != 0;
}

}  // namespace

// Lets the user work on the query in the area and answers its result. The area, and the texts and
// handles it refers to, must stay valid while the modal dialog is open, because the session
// decodes it again whenever it needs it.
int16_t RunQueryDialogForPendingQuery(uint8_t* area)
{
    NettickState& state = GetNettickState();
    const RunREQQueryRequest query = Pending(area);
    // Outputs and result are reset before the dialog, so that nothing from earlier is left if the
    // dialog ends without running the query.
    OutputsOfQuery(query.outputs).Clear();
    SetAreaInt16(area, kHttpDataResultOffset, 0);
    state.pendingQuery = area;
    const bool shown = RunMainDialog();
    // Taken back as soon as the dialog has closed. The pointer must not outlive this call, and its
    // presence would put a later dialog into the mode for pending queries.
    state.pendingQuery = nullptr;
    // Continue has stored the query's result in the area, cancelling the cancelled code. If
    // neither happened, the 0 from above is still there.
    if (shown) return GetAreaInt16(area, kHttpDataResultOffset);
    // Without a dialog the query runs as it would without the flag.
    const std::string_view first = PendingText(query.firstFragment, query.firstLength);
    // Without a first fragment there is nothing to send, and 0 is answered with the outputs left
    // cleared.
    if (first.empty()) return 0;
    // A negative count becomes 0, and a count above the limit is cut to it.
    const int32_t count = std::clamp(query.pairCount, 0, kNettickMaxPairs);
    const std::string_view source = PendingText(query.source, query.sourceLength);
    const std::string_view second = PendingText(query.secondFragment, query.secondLength);
    return RunHTTPQuery(query.environment, query.connection, source.data(), static_cast<int32_t>(source.size()),
                        first.data(), static_cast<int32_t>(first.size()), second.data(),
                        static_cast<int32_t>(second.size()), query.pairs, count, OutputsOfQuery(query.outputs),
                        query.raw != 0);
}

// Opens the dialog on its own. The log-in data goes into the shared connection first, because Open
// takes the source from there and ConnectCurrent all three. The session makes and frees the
// handles itself.
void OpenNettickDialog(std::string_view source, std::string_view user, std::string_view password)
{
    NettickState& state = GetNettickState();
    // Makes sure that the session starts in the mode without a query, in which it allocates its
    // own connection.
    state.pendingQuery = nullptr;
    NettickDialogConnection& dialog = state.dialog;
    SetPStringField(dialog.source, source.data(), source.size());
    SetPStringField(dialog.user, user.data(), user.size());
    SetPStringField(dialog.password, password.data(), password.size());
    RunMainDialog();
}
