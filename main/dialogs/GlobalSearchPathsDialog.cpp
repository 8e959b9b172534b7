/*
 * Edits the list of global search folders and the switches that say where to search. The
 * controller loads a working copy of the preferences into the list and check boxes, and on OK
 * writes them back to the session, to the preferences file and to the opener's record if there is
 * one. The observer adds and removes rows in the list alone, so cancelling leaves the preferences
 * untouched. Folder paths sit in a fixed number of fixed-size slots, which is why both the row
 * count and the path length are limited.
 */
#include "main/dialogs/GlobalSearchPathsDialog.h"

#include <cstring>
#include <utility>
#include <vector>

#include "host/base/StringTables.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/LumenfieldIDs.h"
#include "common/widgets/ZOTListBoxHelper.h"
#include "common/foundation/FileLayer.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WidgetAccessors.h"

// An empty result stands for a cancelled chooser as well as for a refused path, so callers only
// have to test for empty; the alert for a long path has been shown by then.
std::string ChooseSearchFolder(const char* titleKey)
{
    uint8_t title[kPStringBufferSize] = {};
    PMStringToPStringMax(TranslateKey(titleKey), title, kPStringMaxLength);
    // Room for any path the chooser gives, so that a long one is seen and refused rather than dropped.
    std::vector<char> path(64 * 1024, 0);
    if (ChooseFolderPath(title, path.data(), static_cast<int32_t>(path.size())) != 1) return {};
    std::string chosen(path.data());
    // One byte of the slot is kept for the terminating zero. A path that is too long is refused
    // whole, since a cut path would name a different folder.
    if (chosen.size() > kSearchFolderSlotSize - 1) {
        ShowErrorAlertByKey(kSearchFolderPathTooLongKey);
        return {};
    }
    return chosen;
}

namespace {

// Pairs a check box with its flag through a member pointer, so that loading and storing run over
// the same table and a new switch needs just one entry there.
struct SearchSwitch {
    WidgetID widget;
    uint8_t SearchPathSwitches::*flag;
};
constexpr SearchSwitch kSwitches[] = {
    {kSearchDataFileFolderWidgetID, &SearchPathSwitches::dataFileFolder},
    {kSearchDocumentFolderWidgetID, &SearchPathSwitches::documentFolder},
    {kSearchFurtherOptionWidgetID, &SearchPathSwitches::folderList},
    {kSearchSubfoldersWidgetID, &SearchPathSwitches::subfolders},
};

// FolderSlot treats each element of searchPaths as one path slot; this stops the build if the
// record's array no longer has that total size.
static_assert(sizeof(MergePrefsRecord::searchPaths) == kSearchFolderSlotSize * kSearchFolderCount);

char* FolderSlot(MergePrefsRecord& record, int32_t i)
{
    return reinterpret_cast<char*>(record.searchPaths[i]);
}

ZOTListBoxHelper FolderList(IPMUnknown* owner)
{
    return ZOTListBoxHelper(owner, kLumenfieldPluginID, kSearchFolderListWidgetID, kGlobalSearchPathsDialogWidgetID);
}

// Called after loading and after each observed message, because adding, removing and selecting all
// change what the two buttons may do.
void ApplyEnabling(IPMUnknown* owner, IPanelControlData* panel)
{
    const ZOTListBoxHelper list = FolderList(owner);
    EnableWidget(panel, kAddSearchFolderWidgetID, list.GetRowCount() < kSearchFolderCount ? 1 : 0);
    EnableWidget(panel, kRemoveSearchFolderWidgetID, list.GetSelectedRow() >= 0 ? 1 : 0);
}

class ORVSGlobalSearchPathsDialogController : public CDialogController {
public:
    explicit ORVSGlobalSearchPathsDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        IPanelControlData* panel = GetPanel();
        fUsedSlots = 0;
        // Without a working copy the list is not filled, and ApplyDialogFields likewise stores
        // nothing.
        if (fWorking) {
            fWorking.CopyFrom(&GetMergePrefs());
            // Counts up to the last slot in use, not the number of used slots. With paths in slots
            // 0 and 2 the result is 3, and row 1 is shown empty, so rows and slots match.
            for (int32_t i = 0; i < kSearchFolderCount; ++i)
                if (FolderSlot(*fWorking, i)[0] != 0) fUsedSlots = i + 1;
            ZOTListBoxHelper list = FolderList(Boss());
            list.RemoveAllRows();
            for (int32_t i = 0; i < fUsedSlots; ++i)
                list.AddRow(UTF8SlotText(FolderSlot(*fWorking, i), kSearchFolderSlotSize), kListRowNameCellWidgetID, -1);
            list.SelectRow(0, false);
            for (const SearchSwitch& s : kSwitches) SetCheckBoxFlag(panel, s.widget, (fWorking->searchIn.*s.flag));
        }
        ApplyEnabling(Boss(), panel);
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        DialogGlobals& globals = GetDialogGlobals();
        if (fWorking) {
            IPanelControlData* panel = GetPanel();
            // Clears the slots that were shown before the rows are written from slot 0, so removed
            // folders do not linger. If three were shown and one was removed, slots 0 to 2 are
            // cleared, 0 and 1 are filled, and slot 2 stays empty.
            for (int32_t i = 0; i < fUsedSlots; ++i) std::memset(FolderSlot(*fWorking, i), 0, kSearchFolderSlotSize);
            const ZOTListBoxHelper list = FolderList(Boss());
            for (int32_t row = 0; row < list.GetRowCount() && row < kSearchFolderCount; ++row)
                SetUTF8Slot(FolderSlot(*fWorking, row), kSearchFolderSlotSize,
                            list.GetCellText(kListRowNameCellWidgetID, row));
            for (const SearchSwitch& s : kSwitches) (fWorking->searchIn.*s.flag) = CheckBoxFlag(panel, s.widget);
            // The session's preferences are updated before they are saved to the file. The
            // opener's record then gets just the paths and switches, so its other pending edits
            // are kept.
            fWorking.CopyTo(&GetMergePrefs());
            SaveMergePrefs();
            if (globals.globalSearchPathsSourceRecord) {
                fWorking.CopyGroupTo<PrefsFieldGroup<&MergePrefsRecord::searchPaths, &MergePrefsRecord::searchIn>>(
                    globals.globalSearchPathsSourceRecord);
            }
        }
        // Cleared even when nothing was stored, so that a later use of the dialog does not write
        // into a record that may be gone.
        globals.globalSearchPathsSourceRecord = nullptr;
    }

private:
    PrefsWorkingCopy fWorking;
    int32_t fUsedSlots = 0;  // the slots the list showed when the dialog opened
};
CREATE_PMINTERFACE(ORVSGlobalSearchPathsDialogController, kGlobalSearchPathsDialogControllerImpl.Get())

class ORVSGlobalSearchPathsDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSGlobalSearchPathsDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, {{kSearchFolderListWidgetID, IID_ILISTCONTROLDATA},
                                        {kAddSearchFolderWidgetID, IID_IBOOLEANCONTROLDATA},
                                        {kRemoveSearchFolderWidgetID, IID_IBOOLEANCONTROLDATA}})
    {
    }

protected:
    void Changed(ClassID theChange, WidgetID widget, InterfaceID) override
    {
        if (theChange == kTrueStateMessage && widget == kAddSearchFolderWidgetID) Add();
        if (theChange == kTrueStateMessage && widget == kRemoveSearchFolderWidgetID) Remove();
        // Runs for every message, including a plain selection change in the list, which decides
        // whether Remove is available.
        ApplyEnabling(Boss(), GetPanel());
    }

private:
    void Add()
    {
        const std::string folder = ChooseSearchFolder(kGlobalSearchPathsChooserTitleKey);
        if (folder.empty()) return;
        ZOTListBoxHelper list = FolderList(Boss());
        // The limit is checked here as well as through the button's state, so the list cannot grow
        // past the slots that ApplyDialogFields can fill.
        if (list.GetRowCount() >= kSearchFolderCount) return;
        list.DeselectAllRows(false);
        PMString path;
        path.SetCString(folder);
        // A path is literal text; marked this way it is not looked up as a string key when shown.
        path.SetTranslatable(false);
        list.AddRow(path, kListRowNameCellWidgetID, -1);
        list.SelectRow(list.GetRowCount() - 1, false);
    }

    void Remove()
    {
        ZOTListBoxHelper list = FolderList(Boss());
        const int32_t row = list.GetSelectedRow();
        if (row < 0) return;
        list.RemoveRow(row);
        const int32_t count = list.GetRowCount();
        // Selects the row that moved into the gap, or the new last row if the last one was
        // removed: of three rows, removing row 2 selects row 1. An emptied list gets no selection.
        if (count > 0) list.SelectRow(row < count ? row : count - 1, false);
    }
};
CREATE_PMINTERFACE(ORVSGlobalSearchPathsDialogObserver, kGlobalSearchPathsDialogObserverImpl.Get())

}  // namespace
