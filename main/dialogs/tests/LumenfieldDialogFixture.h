// The fixture of the set-up dialogs' tests: a host with Lumenfield linked in over the memory service, the
// engine's data layer running with a definition set "Set", the merge preferences at their defaults (merge mode),
// the dialogs' hand-over state cleared, and helpers that open one of Lumenfield's dialogs and hand it to the
// test UI driver with a script, as a person would use it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/base/HostSystem.h"
#include "host/testing/BusDouble.h"
#include "main/datasource/CompanionRequestArea.h"
#include "host/doc/IDocFileHandler.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/IDropDownListController.h"
#include "host/ui/IEditBoxAttributes.h"
#include "host/ui/IListControlData.h"
#include "host/ui/IListBoxController.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IStringListControlData.h"
#include "host/ui/IWindow.h"
#include "host/ui/WidgetTree.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/PrefsWorkingCopy.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "common/foundation/PluginDialogs.h"
#include "common/foundation/WidgetAccessors.h"

class LumenfieldDialogTest : public DefinitionSetTest {
protected:
    using Bytes = std::vector<uint8_t>;

    void SetUp() override
    {
        DefinitionSetTest::SetUp();
        if (HasFatalFailure()) return;
        GetEngineGlobals().currentDefinitionName[0] = 0;
        GetEngineGlobals().currentDefinition = nullptr;
        HostSystem::Get().Reset();
    }
    void TearDown() override
    {
        if (InterfacePtr<IDialogMgr> manager(QueryDialogMgr()); manager) manager->CloseAllDialogs();
        GetEngineGlobals().currentDefinitionName[0] = 0;
        GetEngineGlobals().currentDefinition = nullptr;
        HostSystem::Get().Reset();
        DefinitionSetTest::TearDown();
    }

    // Opens Lumenfield's dialog of that number modally with the script as the user's actions. Answers for what
    // the dialog shows while it runs (alerts, nested dialogs, choosers) are queued by queueMore, after the
    // dialog's own.
    void Run(int32_t rsrcNumber, DialogScript script, const std::function<void()>& queueMore = nullptr)
    {
        UI().ExpectDialog(rsrcNumber, std::move(script));
        if (queueMore) queueMore();
        EXPECT_TRUE(RunLumenfieldDialog(rsrcNumber)) << "dialog " << rsrcNumber << " could not be made";
    }
    // Closes a document the test made: closing frees the item data its undo steps still hold.
    static void CloseDocument(const UIDRef& document)
    {
        if (!document.IsValid()) return;
        InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDocFileHandler> files(application.get(), IID_IDOCFILEHANDLER);
        if (files) {
            EXPECT_EQ(files->Close(document), kSuccess);
        }
    }
    // The outcome of the last run of the dialog (IDialog::Outcome), -1 when it was not shown.
    int LastOutcome(int32_t rsrcNumber) const
    {
        const auto& dialogs = const_cast<LumenfieldDialogTest*>(this)->UI().Dialogs();
        for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
            if (it->rsrcNumber == rsrcNumber) return it->outcome;
        return -1;
    }

    // A definition of the set made current (program defaults).
    RecordDefinition* MakeCurrent(const std::string& name)
    {
        RecordDefinition* definition = nullptr;
        EXPECT_EQ(FindRecordDefinition(P(name).data(), &definition, 0), 0);
        if (!definition) definition = NewDefinition(name);
        SetCurrentRecordDefinition(P(name).data());
        return definition;
    }

    // A definition of the set made current, reading the comma-separated data (CR LF line ends) through an index
    // file in the index folder, with one field and one variable link of the same name per field name.
    RecordDefinition* DefineWithData(const std::string& name, const std::vector<std::string>& fields,
                                     const std::string& data)
    {
        RecordDefinition* definition = MakeCurrent(name);
        if (!definition) return nullptr;
        definition->osType = RecordDelimiter::kCRLF;
        definition->fileType = FileType::kComma;
        definition->textQualifierOn = 0;
        definition->autoDetectTextQualifier = 0;
        bool outOfMemory = false;
        for (size_t i = 0; i < fields.size(); ++i) {
            EXPECT_TRUE(InsertFieldName(definition, static_cast<int16_t>(i + 1), P(fields[i]).data()));
            ExtractionRecord* link = InsertNewExtractionRecord(fSet, definition, P(fields[i]).data(), &outOfMemory);
            if (link) Put(link->field, fields[i]);
        }
        if (!fields.empty()) Put(definition->keyField, fields[0]);
        const std::string dataPath = WriteFileIn(TempFolder(), name + ".csv", data);
        const std::string indexPath = IndexFolder() + "/" + name;
        EXPECT_EQ(CreateBlankIndexFile(indexPath.c_str(), dataPath.c_str(), 0), 0);
        std::memset(definition->databasePath, 0, sizeof definition->databasePath);
        std::memcpy(definition->databasePath, indexPath.data(), indexPath.size());
        return definition;
    }

    // An ODBC (selector 800) or HTTP (850) companion that answers its version, so that its access mode can be
    // used; it answers nothing else.
    static std::unique_ptr<BusDouble> PresentCompanion(InterfaceID companion, int32_t versionSelector)
    {
        auto bus = std::make_unique<BusDouble>(companion);
        bus->OnSelector(versionSelector, [](ModuleRequestBlock& block) {
            SetAreaInt16(block.replyArea, kCompanionAreaResultOffset, 0);
            block.status = RequestHandled;
        });
        return bus;
    }

    // ---- Reading widgets of an open dialog

    static IPanelControlData* PanelOf(IDialog& dialog) { return dialog.GetDialogPanel(); }
    static std::string Text(IDialog& dialog, WidgetID widget)
    {
        PMString text;
        GetWidgetText(dialog.GetDialogPanel(), widget, text);
        if (text.IsTranslatable()) text.Translate();
        return text.GetUTF8String();
    }
    static bool Enabled(IDialog& dialog, WidgetID widget) { return IsWidgetEnabled(dialog.GetDialogPanel(), widget) == 1; }
    static bool Shown(IDialog& dialog, WidgetID widget)
    {
        IControlView* view = FindPanelWidgetByID(dialog.GetDialogPanel(), widget);
        return view && view->IsVisible();
    }
    static int32_t Selected(IDialog& dialog, WidgetID widget) { return GetSelectedListIndex(dialog.GetDialogPanel(), widget); }
    static int16_t CheckBox(IDialog& dialog, WidgetID widget) { return GetCheckBoxState(dialog.GetDialogPanel(), widget); }
    static std::vector<std::string> Items(IDialog& dialog, WidgetID widget)
    {
        std::vector<std::string> items;
        InterfacePtr<IStringListControlData> list(FindPanelWidgetByID(dialog.GetDialogPanel(), widget),
                                                  IID_ISTRINGLISTCONTROLDATA);
        for (int32_t i = 0; list && i < list->Length(); ++i) items.push_back(list->GetDisplayString(i).GetUTF8String());
        return items;
    }
    static bool ItemEnabled(IDialog& dialog, WidgetID widget, int32_t item)
    {
        InterfacePtr<IDropDownListController> list(FindPanelWidgetByID(dialog.GetDialogPanel(), widget),
                                                   IID_IDROPDOWNLISTCONTROLLER);
        return list && list->IsItemEnabled(item);
    }
    // The texts of one cell of every row of a list box.
    static std::vector<std::string> Rows(IDialog& dialog, WidgetID listBox, WidgetID cell)
    {
        std::vector<std::string> rows;
        InterfacePtr<IListControlData> list(FindPanelWidgetByID(dialog.GetDialogPanel(), listBox), IID_ILISTCONTROLDATA);
        for (int32_t i = 0; list && i < list->Length(); ++i) {
            InterfacePtr<IPanelControlData> cells(list->GetRow(i), IID_IPANELCONTROLDATA);
            PMString text;
            GetWidgetText(cells.get(), cell, text);
            rows.push_back(text.GetUTF8String());
        }
        return rows;
    }
    static int32_t SelectedRow(IDialog& dialog, WidgetID listBox)
    {
        InterfacePtr<IListBoxController> list(FindPanelWidgetByID(dialog.GetDialogPanel(), listBox),
                                              IID_ILISTBOXCONTROLLER);
        return list ? list->GetSelected() : -2;
    }
    static std::string Title(IDialog& dialog)
    {
        InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
        return window ? window->GetTitle().GetUTF8String() : std::string();
    }

    // ---- The preferences

    static Bytes PrefsBytesOf(const MergePrefsRecord& record)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&record);
        return Bytes(p, p + kMergePrefsRecordSize);
    }
    std::filesystem::path PrefsFile() const { return RoamingFolder() / "Talvern" / "Config" / "Lumenfield.prf"; }
    bool PrefsFileExists() const { return std::filesystem::exists(PrefsFile()); }
    Bytes ReadPrefsFile() const
    {
        std::ifstream in(PrefsFile(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A length-prefixed text slot of the record, and a zero-terminated one (read whole without a zero).
    template <size_t N>
    static std::string PStringOf(const uint8_t (&slot)[N])
    {
        return std::string(reinterpret_cast<const char*>(slot + 1), std::min<size_t>(slot[0], N - 1));
    }
    template <typename Char, size_t N>
    static std::string CStringOf(const Char (&slot)[N])
    {
        const char* p = reinterpret_cast<const char*>(slot);
        return std::string(p, strnlen(p, N));
    }
};
