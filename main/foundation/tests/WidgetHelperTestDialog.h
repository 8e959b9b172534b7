// A dialog that the tests of the list-box helper, the popup helpers, the colour names and the small widgets
// open and drive: a list box of Lumenfield's generic rows with a clickable name-column header, a second list
// box without a row resource, a popup, a names field, a colour sample, two picture buttons, a highlight box
// and a static text with the data-source tip. A palette panel under the variable-link panel's widget ID holds
// six of the seven buttons of its bottom row.
//
// The dialog's controller makes its ZOTListBoxHelper (kept in State().list) and fills the list from
// State().rows (updates suspended, one AddRow, SetRowData, SetCellText and SetCellIcon per row, then the
// selection restored by name) and applies
// the rows' names, values and the selected row back into State(); its observer sorts the list by the name
// column on each header click, ascending first, then descending. The resources and implementations are
// registered in WidgetHelperTestDialog.cpp, into Lumenfield's tables of the test binary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/om/InterfacePtr.h"
#include "host/testing/HostFixture.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/IPanelControlData.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/tests/LumenfieldFixture.h"
#include "common/foundation/MemoryLayer.h"
#include "main/foundation/MergePrefs.h"
#include "common/widgets/ZOTListBoxHelper.h"

namespace whtest {

constexpr uint32_t kPrefix = 0x7D4000;
constexpr int32_t kTestDialogRsrc = 29140;
constexpr int32_t kVarLinkPaletteRsrc = 29141;

constexpr WidgetID kList{kPrefix + 0x10};           // rows of Lumenfield's generic row resource, multiple selection
constexpr WidgetID kNameHeader{kPrefix + 0x11};     // column header over the names
constexpr WidgetID kBareList{kPrefix + 0x12};       // a list box without a row resource
constexpr WidgetID kPopup{kPrefix + 0x13};          // items "Alpha", "Beta", "Gamma" and the key of "Red"
constexpr WidgetID kNamesField{kPrefix + 0x14};     // edit box
constexpr WidgetID kSample{kPrefix + 0x15};         // colour sample, frame 40 x 20
constexpr WidgetID kPicture{kPrefix + 0x16};        // pictures 400 and 401
constexpr WidgetID kPictureNoSecond{kPrefix + 0x17};  // pictures 410 and 0
constexpr WidgetID kBorder{kPrefix + 0x18};         // highlight box, frame 100 x 30
constexpr WidgetID kSourceText{kPrefix + 0x19};     // static text with the data-source tip
constexpr WidgetID kMissing{kPrefix + 0x7F};        // no widget has it

constexpr const char* kRedKey = "0x1B9C00kQVRRGBColorNameRed";

struct RowInput {
    std::string name;
    uint64_t value = 0;
    int32_t icon = 0;
    std::string note;  // the value cell's text
};

struct DialogState {
    std::vector<RowInput> rows;   // what the controller puts in the list
    std::string selectName;       // selected by name after filling (none when empty)
    bool applied = false;
    std::vector<std::string> names;   // applied: the names in display order
    std::vector<uint64_t> values;     // applied: the rows' values in display order
    int32_t selected = -2;            // applied: the selected row
    std::vector<std::string> events;  // what the observer heard
    int headerClicks = 0;
    // The dialog's helper, kept between its events (it holds the rows' values), as the plug-in's dialogs
    // keep theirs in a global.
    std::optional<ZOTListBoxHelper> list;
    void Reset() { *this = DialogState(); }
};

inline DialogState& State()
{
    static DialogState state;
    return state;
}

class WidgetHelperFixture : public LumenfieldHostTest {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        State().Reset();
        LumenfieldHostTest::ConfigureHost(options);
    }
    void TearDown() override
    {
        if (fDialog && fDialog->IsOpen()) fDialog->Close();
        fDialog = InterfacePtr<IDialog>();
        LumenfieldHostTest::TearDown();
        State().Reset();
    }

    // A new dialog of the test resource (not opened).
    static InterfacePtr<IDialog> MakeDialog(IDialog::DialogType type)
    {
        InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
        if (!manager) return InterfacePtr<IDialog>();
        return InterfacePtr<IDialog>(
            manager->CreateNewDialog(RsrcSpec{"enUS", kLumenfieldPluginID, kViewRsrcType, kTestDialogRsrc}, type));
    }
    // Opens the test dialog modeless, filled from State(); the helpers then work on it directly.
    IDialog* OpenModeless()
    {
        fDialog = MakeDialog(IDialog::kModeless);
        if (fDialog) fDialog->Open();
        return fDialog.get();
    }
    IPanelControlData* Panel() const { return fDialog ? fDialog->GetDialogPanel() : nullptr; }

    InterfacePtr<IDialog> fDialog;
};

}  // namespace whtest
