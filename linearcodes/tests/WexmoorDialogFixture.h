// A running host with Wexmoor linked in (its start-up reads the preferences and fills the type table) over the
// shared memory service, for the tests of its dialogs and actions: opening them through the action manager and
// handing them to the test UI driver.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/base/CAlert.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/ScratchFolder.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/IDropDownListController.h"
#include "host/ui/IPanelControlData.h"
#include "linearcodes/LinearCodeModule.h"
#include "linearcodes/LinearCodePrefs.h"
#include "linearcodes/WXMActionComponent.h"
#include "linearcodes/tests/EncoderBlockFixture.h"
#include "common/foundation/WidgetAccessors.h"
#include "common/foundation/WorkingFolders.h"

class WexmoorDialogFixture : public EncoderBlockFixture {
protected:
    using Bytes = std::vector<uint8_t>;

    void ConfigureHost(HostOptions& options) override
    {
        EncoderBlockFixture::ConfigureHost(options);
        options.linkedPlugIns.push_back(&WexmoorPlugIn());
    }
    void TearDown() override
    {
        // Dialogs left open by a failed test go before the memory check.
        if (InterfacePtr<IDialogMgr> manager(QueryDialogMgr()); manager) manager->CloseAllDialogs();
        EncoderBlockFixture::TearDown();
        CAlert::SetShowAlerts(true);
    }

    static IDialog* Frontmost()
    {
        InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
        return manager ? manager->GetFrontmostDialog() : nullptr;
    }
    static int32_t OpenDialogCount()
    {
        InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
        return manager ? manager->GetOpenDialogCount() : -1;
    }

    // Performs a menu action through the host's action manager.
    static bool Perform(ActionID actionID)
    {
        InterfacePtr<IActionManager> actions(QueryActionManager());
        return actions && actions->PerformAction(actionID);
    }

    // The frontmost dialog, which must be Wexmoor's dialog of that number, handed to the UI driver with the
    // script, as the application's event loop would hand the user's actions to it. Answers for what the
    // dialog shows while it runs (alerts, nested dialogs) are queued by queueMore, after the dialog's own.
    void RunFrontmostDialog(int32_t rsrcNumber, DialogScript script, const std::function<void()>& queueMore = nullptr)
    {
        IDialog* dialog = Frontmost();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->GetRsrcSpec().number, rsrcNumber);
        ASSERT_EQ(dialog->GetRsrcSpec().pluginID, kWexmoorPluginID);
        UI().ExpectDialog(rsrcNumber, std::move(script));
        if (queueMore) queueMore();
        dialog->WaitForDialog(true);
        UI().ExpectAllAnswered();
    }
    // Opens the dialog through its menu action and runs it with the script.
    void RunPrefsDialog(DialogScript script)
    {
        ASSERT_TRUE(Perform(kWXMPrefsDialogActionID));
        RunFrontmostDialog(250, std::move(script));
    }
    void RunUtilityDialog(DialogScript script, const std::function<void()>& queueMore = nullptr)
    {
        ASSERT_TRUE(Perform(kWXMUtilityDialogActionID));
        RunFrontmostDialog(251, std::move(script), queueMore);
    }

    static std::string Text(IDialog& dialog, WidgetID widget)
    {
        PMString text;
        GetWidgetText(dialog.GetDialogPanel(), widget, text);
        return text.GetUTF8String();
    }
    static bool Enabled(IDialog& dialog, WidgetID widget)
    {
        return IsWidgetEnabled(dialog.GetDialogPanel(), widget) == 1;
    }
    static int32_t Selected(IDialog& dialog, WidgetID widget)
    {
        return GetSelectedListIndex(dialog.GetDialogPanel(), widget);
    }
    static int16_t CheckBox(IDialog& dialog, WidgetID widget)
    {
        return GetCheckBoxState(dialog.GetDialogPanel(), widget);
    }
    static bool ItemEnabled(IDialog& dialog, WidgetID widget, int32_t item)
    {
        InterfacePtr<IDropDownListController> list(FindPanelWidgetByID(dialog.GetDialogPanel(), widget),
                                                   IID_IDROPDOWNLISTCONTROLLER);
        return list && list->IsItemEnabled(item);
    }

    std::filesystem::path PrefsFile() const { return RoamingFolder() / "Talvern" / "Config" / "QVR Wexmoor.prf"; }
    std::optional<Bytes> ReadPrefsFile() const
    {
        const std::optional<std::string> bytes = ReadWholeFileIfPresent(PrefsFile());
        if (!bytes) return std::nullopt;
        return Bytes(bytes->begin(), bytes->end());
    }
    static Bytes RecordBytes()
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&GetLinearCodePrefsRecord());
        return Bytes(p, p + kLinearCodePrefsRecordSize);
    }
    static std::string SampleText()
    {
        const uint8_t* sample = GetLinearCodePrefsRecord().sampleText;
        return std::string(reinterpret_cast<const char*>(sample + 1), sample[0]);
    }
};
