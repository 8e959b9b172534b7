/*
 * Sizes the panel to the widgets of its current detail level and turns the levels into bytes and
 * back. The implementation class on the panel's boss passes the host's calls to one
 * DravelCPDetailController, together with the panel found on the same boss. The other show calls
 * end in ShowLevel, which sets the current level, the panel's frame and the button's icon. Reading
 * a stored form replaces only the levels and the current level, so ShowLevel has to run afterwards
 * for the panel to take that size.
 */
#include "textfit/DravelPanelDetail.h"

#include <algorithm>
#include <cstring>

#include "common/foundation/WidgetAccessors.h"
#include "host/base/IPMStream.h"
#include "host/om/CPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelMgr.h"
#include "host/ui/IPanelControlData.h"
#include "textfit/DravelPanel.h"
#include "textfit/DravelPanelWidgets.h"
#include "textfit/DravelPlugIn.h"
#include "textfit/DravelPrefsDialog.h"

namespace {

IControlView* PanelView(IPanelControlData* panel)
{
    return panel ? static_cast<IControlView*>(panel->QueryInterface(IID_ICONTROLVIEW)) : nullptr;
}

// Writes the low byte first: 0x0103 in 2 bytes becomes 03 01.
void PutInt(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// On failure neither the position nor the value changes. The position grows only after the length
// check, so it never passes the end of the bytes.
bool TakeInt(const std::vector<uint8_t>& in, size_t& at, int bytes, uint32_t& value)
{
    if (in.size() - at < static_cast<size_t>(bytes) || at > in.size()) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(in[at + static_cast<size_t>(i)]) << (8 * i);
    at += static_cast<size_t>(bytes);
    return true;
}

}  // namespace

DravelCPDetailController::DravelCPDetailController()
{
    std::vector<WidgetID> all = {kDravelScopeListWidgetID, kDravelPresetListWidgetID, kDravelModeListWidgetID,
                                 kDravelPolicyListWidgetID, kDravelDetailButton, kDravelPrefsButton,
                                 kDravelRenameButton};
    // Copied before the rows and the other buttons are added, so the short level keeps just the
    // widgets listed so far.
    const std::vector<WidgetID> brief = all;
    for (int row = 0; row < kFitBlockCount; ++row)
        for (const WidgetID widget : {DravelRowEnabledWidget(row), DravelRowMinimumWidget(row), DravelRowMaximumWidget(row),
                                      DravelRowStepWidget(row), DravelRowOrderWidget(row)})
            all.push_back(widget);
    for (const WidgetID widget : {kDravelFitButton, kDravelUndoButton, kDravelPreviousButton, kDravelNextButton,
                                  kDravelFirstOversetButton, kDravelTagButton, kDravelClearTagButton,
                                  kDravelLoadTagButton, kDravelStoreButton})
        all.push_back(widget);
    fLevels = {all, brief};
}

void DravelCPDetailController::ShowPreviousLevel(IPanelControlData* panel)
{
    if (fLevels.empty()) return;
    // With two levels this toggles: 1 goes to 0, and 0 goes round to 1.
    ShowLevel(fLevel <= 0 ? static_cast<int16_t>(CountLevels() - 1) : static_cast<int16_t>(fLevel - 1), panel);
}

void DravelCPDetailController::ShowLevel(int16_t level, IPanelControlData* panel)
{
    if (fLevels.empty()) return;
    // Out-of-range levels go to the nearest one: of two levels, 5 shows 1 and -3 shows 0. The
    // empty check above is needed because clamp requires an upper bound not below the lower. The
    // level is set even when there is no panel to resize.
    fLevel = std::clamp<int16_t>(level, 0, static_cast<int16_t>(CountLevels() - 1));
    InterfacePtr<IControlView> view(PanelView(panel));
    if (!view) return;
    bool any = false;
    PMRect united;
    for (const WidgetID widget : fLevels[static_cast<size_t>(fLevel)]) {
        IControlView* child = FindPanelWidgetByID(panel, widget);
        if (!child) continue;
        const PMRect frame = child->GetFrame();
        // The first frame found starts the union, so the default rectangle never counts towards
        // it.
        if (!any) {
            united = frame;
            any = true;
        } else {
            united = {std::min(united.left, frame.left), std::min(united.top, frame.top),
                      std::max(united.right, frame.right), std::max(united.bottom, frame.bottom)};
        }
    }
    if (any) {
        // Widget frames are relative to the panel: the panel keeps its corner and reaches the union's far sides,
        // with the margin the union leaves at its near sides.
        PMRect frame = view->GetFrame();
        // A union from 8 to 200 gives a width of 208, leaving 8 on both sides.
        frame.right = frame.left + united.right + united.left;
        frame.bottom = frame.top + united.bottom + united.top;
        view->SetFrame(frame, true);
    }
    if (IControlView* button = FindPanelWidgetByID(panel, kDravelDetailButton); button) {
        button->SetRsrcID(fLevel == 0 ? kDravelDetailIconFull : kDravelDetailIconShort);
        button->Invalidate();
    }
}

bool DravelCPDetailController::ShowLevelIfValid(int16_t level, IPanelControlData* panel)
{
    // Refuses where ShowLevel would clamp; the current level and the panel then stay as they are.
    if (level < 0 || level >= CountLevels()) return false;
    ShowLevel(level, panel);
    return true;
}

void DravelCPDetailController::CollapsePanel(IPanelControlData* panel)
{
    InterfacePtr<IControlView> view(PanelView(panel));
    if (!view) return;
    PMRect frame = view->GetFrame();
    // The current level is kept, so showing it again works the height out anew from its widgets.
    frame.bottom = frame.top;
    view->SetFrame(frame, true);
}

std::vector<uint8_t> DravelCPDetailController::Encode() const
{
    // The panel's own levels, of 46 and 7 widgets, take 2 + 4 + (4 + 184) + (4 + 28) + 2 = 228
    // bytes.
    std::vector<uint8_t> out;
    PutInt(out, static_cast<uint16_t>(fLevel), 2);
    PutInt(out, static_cast<uint32_t>(fLevels.size()), 4);
    for (const std::vector<WidgetID>& level : fLevels) {
        PutInt(out, static_cast<uint32_t>(level.size()), 4);
        for (const WidgetID widget : level) PutInt(out, widget.Get(), 4);
    }
    PutInt(out, static_cast<uint16_t>(fSecond), 2);
    return out;
}

bool DravelCPDetailController::Decode(const std::vector<uint8_t>& bytes)
{
    size_t at = 0;
    uint32_t value = 0;
    if (!TakeInt(bytes, at, 2, value)) return false;
    const auto level = static_cast<int16_t>(value);
    uint32_t count = 0;
    // Each level needs at least the 4 bytes of its own count, so 20 bytes left allow no more than
    // 5 levels. Checking this before the vector is made keeps a damaged count from causing a huge
    // allocation.
    if (!TakeInt(bytes, at, 4, count) || static_cast<int32_t>(count) < 0 || count > (bytes.size() - at) / 4) return false;
    std::vector<std::vector<WidgetID>> levels(count);
    for (std::vector<WidgetID>& widgets : levels) {
        uint32_t n = 0;
        if (!TakeInt(bytes, at, 4, n) || static_cast<int32_t>(n) < 0 || n > (bytes.size() - at) / 4) return false;
        widgets.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            // Cannot run short, since the check on n has already found 4 bytes for each widget.
            TakeInt(bytes, at, 4, value);
            widgets.push_back(WidgetID(value));
        }
    }
    if (!TakeInt(bytes, at, 2, value) || at != bytes.size()) return false;
    // A form with no levels fails here too, whatever its current level. The members are assigned
    // only after this last check, so a refused form changes nothing.
    if (level < 0 || level >= static_cast<int32_t>(count)) return false;
    fLevels = std::move(levels);
    fLevel = level;
    fSecond = static_cast<int16_t>(value);
    return true;
}

namespace {

// The panel's detail levels as the host reaches them, on the panel's boss.
class DravelCPDetailControllerImpl : public CPMUnknown<IPanelDetailController> {
public:
    explicit DravelCPDetailControllerImpl(IPMUnknown* boss) : CPMUnknown(boss) {}

    void ShowPreviousLevel() override { fDetail.ShowPreviousLevel(Panel()); }
    void ShowLevel(int16_t level) override { fDetail.ShowLevel(level, Panel()); }
    bool ShowLevelIfValid(int16_t level) override { return fDetail.ShowLevelIfValid(level, Panel()); }
    int16_t GetCurrentLevel() const override { return fDetail.GetCurrentLevel(); }
    int32_t CountLevels() const override { return fDetail.CountLevels(); }

    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        if (stream->IsWriting()) {
            std::vector<uint8_t> bytes = fDetail.Encode();
            stream->XferByte(bytes.data(), bytes.size());
            return;
        }
        // The record holds the stored form and nothing else.
        const int64_t begin = stream->GetPosition();
        const int64_t end = stream->Seek(0, IPMStream::SeekFrom::kEnd);
        // Records over 1048576 bytes are not read, which bounds the buffer below; the seek back is
        // needed because measuring left the stream at its end.
        if (begin < 0 || end < begin || end - begin > (int64_t{1} << 20) ||
            stream->Seek(begin, IPMStream::SeekFrom::kStart) != begin)
            return;
        std::vector<uint8_t> bytes(static_cast<size_t>(end - begin));
        if (stream->XferByte(bytes.data(), bytes.size()) != bytes.size()) return;
        (void)fDetail.Decode(bytes);
    }

private:
    // The panel's widgets; the boss keeps them.
    IPanelControlData* Panel() const
    {
        // This reference is released on return, so callers get a borrowed pointer and must not
        // release it.
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        return panel.get();
    }

    DravelCPDetailController fDetail;
};

}  // namespace

CREATE_PERSIST_PMINTERFACE(DravelCPDetailControllerImpl, kDravelCPDetailControllerImpl.Get())
