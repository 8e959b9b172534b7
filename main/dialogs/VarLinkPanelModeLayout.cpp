#include "main/dialogs/VarLinkPanelModeLayout.h"

#include <string_view>

#include "common/foundation/PluginDialogs.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/ITextControlData.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/ui/PopupHelpers.h"

namespace {

constexpr WidgetID kSearchKeyTitle{0x1B9B01};
constexpr WidgetID kSearchKeyField{0x1B9B02};
constexpr WidgetID kPopupTitle{0x1B9B03};
constexpr WidgetID kReloadControl{0x1B9BE4};
constexpr WidgetID kAlwaysHidden{0x1B9B19};

constexpr uint32_t kMergeWidgets[] = {0x1B9E8F, 0x1B9BE8, 0x1B9E90, 0x1B9E92, 0x1B9C1C, 0x1B9E91, 0x1B9E95, 0x1B9CA1};
// The price-style row: shown or hidden with the merge widgets (0x1B9B1D also enabled or disabled).
constexpr uint32_t kPriceStyleRow[] = {0x1DB473, 0x1B9B1D, 0x1B9B2C, 0x1B9B08};
constexpr uint32_t kPricingWidgets[] = {0x1B9B1F, 0x1B9BE5, 0x1B9CA0, 0x1B9B1C, 0x1B9B05, 0x1B9B06,
                                        0x1B9B1D, 0x1B9B07, 0x1B9B08, 0x1B9B0B, 0x1B9C1B, 0x1B9B12,
                                        0x1B9B13, 0x1B9BE6, 0x1B9BE7, 0x1B9B14};
// Hidden as the pricing widgets go.
constexpr uint32_t kPricingExtras[] = {0x1B9B20, 0x1B9B21, 0x1B9B22, 0x1B9B23, 0x1B9B24, 0x1B9B25, 0x1B9B26,
                                       0x1B9B19, 0x1B9B15, 0x1B9B28, 0x1B9B16, 0x1B9B17, 0x1B9B29, 0x1B9B18};

struct Frame {
    uint32_t widget;
    PMRect frame;
};
constexpr Frame kPricingFrames[] = {
    {0x1B9B01, {25, 18, 120, 30}},    {0x1B9B02, {95, 16, 326, 33}},    {0x1B9B1B, {7, 55, 19, 65}},
    {0x1B9B03, {25, 55, 105, 66}},    {0x1B9B04, {95, 52, 346, 70}},    {0x1B9BE9, {7, 78, 19, 90}},
    {0x1B9BEA, {25, 79, 48, 90}},     {0x1B9BEB, {95, 77, 346, 95}},    {0x1B9B1D, {7, 130, 19, 142}},
    {0x1B9B08, {95, 129, 346, 147}},  {0x1B9C19, {8, 152, 352, 153}},   {0x1B9E96, {9, 155, 351, 156}},
    {0x1B9E97, {9, 191, 351, 192}},   {0x1B9C1A, {8, 194, 352, 195}},   {0x1B9B1E, {7, 198, 19, 210}},
    {0x1B9B10, {25, 199, 55, 211}},   {0x1B9B11, {57, 199, 279, 211}},  {0x1B9B1A, {331, 266, 347, 286}},
};

// Merge-mode frames: left and right for the narrow (English) and the wide layout; tops and bottoms below the
// price-style row are offset by its height.
constexpr double kPriceRow = 22;
struct MergeFrame {
    uint32_t widget;
    double narrowLeft, wideLeft, top, narrowRight, wideRight, bottom;
};
constexpr MergeFrame kMergeFrames[] = {
    {0x1B9B01, 249, 338, 9, 301, 390, 21},
    {0x1B9B02, 303, 395, 6, 354, 447, 23},
    {0x1B9B1B, 7, 7, 9, 19, 19, 20},
    {0x1B9B03, 23, 23, 9, 48, 63, 20},
    {0x1B9B04, 51, 70, 6, 237, 312, 24},
    {0x1B9BE9, 7, 7, 31, 19, 19, 42},
    {0x1B9BEA, 23, 23, 31, 48, 63, 42},
    {0x1B9BEB, 51, 70, 28, 237, 312, 46},
    {0x1B9B1D, 7, 7, 53, 19, 19, 64},
    {0x1B9B08, 51, 70, 50, 237, 312, 68},
    {0x1B9C19, 8, 8, kPriceRow + 50, 354, 447, kPriceRow + 51},
    {0x1B9E96, 9, 9, kPriceRow + 52, 353, 446, kPriceRow + 53},
    {0x1B9B0F, 14, 14, kPriceRow + 60, 78, 104, kPriceRow + 80},
    {0x1B9B0E, 84, 114, kPriceRow + 60, 148, 204, kPriceRow + 80},
    {0x1B9B0C, 156, 214, kPriceRow + 60, 188, 246, kPriceRow + 80},
    {0x1B9B0D, 196, 256, kPriceRow + 60, 228, 288, kPriceRow + 80},
    {0x1B9BE8, 236, 298, kPriceRow + 60, 300, 412, kPriceRow + 80},
    {0x1B9B09, 325, 422, kPriceRow + 63, 341, 438, kPriceRow + 79},
    {0x1B9B0A, 341, 438, kPriceRow + 65, 354, 451, kPriceRow + 78},
    {0x1B9E97, 9, 9, kPriceRow + 87, 353, 446, kPriceRow + 88},
    {0x1B9C1A, 8, 8, kPriceRow + 89, 354, 447, kPriceRow + 90},
    {0x1B9B1E, 7, 7, kPriceRow + 100, 19, 19, kPriceRow + 109},
    {0x1B9B10, 23, 23, kPriceRow + 99, 53, 53, kPriceRow + 112},
    {0x1B9B11, 55, 55, kPriceRow + 99, 302, 395, kPriceRow + 112},
    {0x1DB473, 285, 285, kPriceRow + 95, 307, 400, kPriceRow + 115},
    {0x1B9E8F, 312, 405, kPriceRow + 95, 329, 422, kPriceRow + 115},
    {0x1B9B1A, 334, 427, kPriceRow + 95, 354, 447, kPriceRow + 115},
    {0x1B9C1C, 8, 8, kPriceRow + 120, 176, 224, kPriceRow + 121},
    {0x1B9CA1, 182, 234, kPriceRow + 120, 354, 447, kPriceRow + 121},
    {0x1B9E90, 11, 11, kPriceRow + 125, 61, 61, kPriceRow + 137},
    {0x1B9E91, 185, 237, kPriceRow + 125, 235, 287, kPriceRow + 137},
    {0x1B9E92, 8, 8, kPriceRow + 140, 176, 224, kPriceRow + 236},
    {0x1B9E95, 182, 234, kPriceRow + 140, 350, 450, kPriceRow + 236},
};

constexpr double kNarrowMergeWidth = 362;
constexpr double kWideMergeWidth = 461;
constexpr double kCollapsedMergeHeight = 142;
constexpr double kExpandedMergeHeight = 308;
constexpr double kPricingWidth = 362;
constexpr double kPricingHeight = 294;

IControlView* Widget(WidgetID id)
{
    return FindPanelWidget(kVarLinkPanelWidgetID, id);
}

// Shown and enabled, or hidden and disabled.
void ShowAndEnable(uint32_t id, bool show)
{
    IControlView* widget = Widget(WidgetID(id));
    if (!widget) return;
    widget->Show(show);
    widget->Enable(show);
}

void ShowOnly(uint32_t id, bool show)
{
    if (IControlView* widget = Widget(WidgetID(id))) widget->Show(show);
}

void SetText(WidgetID id, const PMString& text)
{
    InterfacePtr<ITextControlData> data(Widget(id), IID_ITEXTCONTROLDATA);
    if (data) data->SetString(text);
}

PMString Translated(const char* key)
{
    PMString text(key);
    text.Translate();
    return text;
}

void SetTitles(const char* searchKeyTitle, const char* popupTitle)
{
    SetText(kSearchKeyTitle, Translated(searchKeyTitle));
    SetText(kPopupTitle, Translated(popupTitle));
}

void HideAndDisableAlwaysHidden()
{
    ShowAndEnable(kAlwaysHidden.Get(), false);
}

void ShowMergePanelWidgets(bool show)
{
    for (uint32_t id : kMergeWidgets) ShowAndEnable(id, show);
    for (uint32_t id : kPriceStyleRow) ShowOnly(id, show);
    if (IControlView* priceStyle = Widget(WidgetID(0x1B9B1D))) priceStyle->Enable(show);
    if (show) {
        ShowOnly(kSearchKeyTitle.Get(), true);
        ShowOnly(kSearchKeyField.Get(), true);
        SetTitles("0x1B9B00kVSVarLinkSearchKeyTitleText", "0x1B9B00kVSVarLinkErPopupTitleText");
        const bool narrow = GetEngineGlobals().uiIsEnglish != 0;
        for (const MergeFrame& f : kMergeFrames) {
            if (IControlView* widget = Widget(WidgetID(f.widget)))
                widget->SetFrame({narrow ? f.narrowLeft : f.wideLeft, f.top, narrow ? f.narrowRight : f.wideRight,
                                  f.bottom});
        }
        SetText(kSearchKeyField, PMString("1"));
    }
    HideAndDisableAlwaysHidden();
}

void ShowPricingPanelWidgets(bool show)
{
    for (uint32_t id : kPricingWidgets) ShowAndEnable(id, show);
    if (show) {
        SetTitles("0x1B9B00kORVarLinkSearchKeyTitleText", "0x1B9B00kORVarLinkErPopupTitleText");
        for (const Frame& f : kPricingFrames)
            if (IControlView* widget = Widget(WidgetID(f.widget))) widget->SetFrame(f.frame);
        ArrangeVarLinkPanelButtons();
        SetText(kSearchKeyField, PMString());
    } else {
        for (uint32_t id : kPricingExtras) ShowOnly(id, false);
    }
    HideAndDisableAlwaysHidden();
}

}  // namespace

bool IsVarLinkPanelShown()
{
    return IsHostPanelVisible(kVarLinkPanelWidgetID) != 0;
}

void ApplyPanelModeLayout(ProductMode mode)
{
    if (mode != ProductMode::kMerge && mode != ProductMode::kPricing) return;
    if (!Widget(kVarLinkPanelWidgetID)) return;
    const bool expanded = GetMergePrefs().linkPanelExpanded != 0;
    double width = kPricingWidth;
    double height = kPricingHeight;
    PMString title = Translated("0x1B9D00kORVSVeldspinnerDialogTitleKey");
    if (mode == ProductMode::kMerge) {
        ShowPricingPanelWidgets(false);
        ShowMergePanelWidgets(true);
        SetHostPanelResizable(kVarLinkPanelWidgetID, expanded ? 1 : 0);
        title.Append(std::string_view(" VDP"));
        width = GetEngineGlobals().uiIsEnglish != 0 ? kNarrowMergeWidth : kWideMergeWidth;
        height = expanded ? kExpandedMergeHeight : kCollapsedMergeHeight;
    } else {
        ShowMergePanelWidgets(false);
        ShowPricingPanelWidgets(true);
        SetHostPanelResizable(kVarLinkPanelWidgetID, 0);
        title.Append(std::string_view(" Catalog"));
    }
    SetHostPanelLabel(kVarLinkPanelWidgetID, title);
    ResizeHostPanel(kVarLinkPanelWidgetID, width, height);
    GetDialogGlobals().varLinkPanelRefreshFlag = 1;
    InterfacePtr<IBooleanControlData> reload(Widget(kReloadControl), IID_IBOOLEANCONTROLDATA);
    if (reload) {
        reload->Select(true, true);
        reload->Deselect(true, true);
    }
}
