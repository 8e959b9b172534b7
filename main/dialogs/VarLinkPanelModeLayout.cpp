/*
 * Switches one panel between two sets of widgets, driven by tables of widget ids and frames.
 * ApplyPanelModeLayout hides the outgoing mode's set and then shows the incoming one; the sets
 * overlap, so that order decides what stays visible. The showing half also places the widgets and
 * sets the label texts and the search key. The palette's title and size follow, and at the end a
 * refresh flag is raised and the reload button worked. Widgets are looked up by id at each use,
 * and a missing one is skipped.
 */
#include "main/dialogs/VarLinkPanelModeLayout.h"

#include <string_view>

#include "common/foundation/PluginDialogs.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/ITextControlData.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "main/ui/PopupHelpers.h"

namespace {

// Shown and enabled for merge mode, hidden and disabled for pricing mode. None of these ids stands
// in the pricing tables, so the order of the two passes does not matter for them.
constexpr WidgetID kMergeWidgets[] = {
    kVarLinkExpandButtonWidgetID,      kVarLinkRunButtonWidgetID,
    kVarLinkLinkListCaptionWidgetID,   kVarLinkLinkListWidgetID,
    kVarLinkLinkListSeparatorWidgetID, kVarLinkRuleListCaptionWidgetID,
    kVarLinkRuleListWidgetID,          kVarLinkRuleListSeparatorWidgetID,
};
// The price-style row: shown or hidden with the merge widgets (its edit button also enabled or disabled).
constexpr WidgetID kPriceStyleRow[] = {kVarLinkPreviewRunButtonWidgetID, kVarLinkEditPriceStylesButtonWidgetID,
                                       kVarLinkStyleCaptionWidgetID, kVarLinkStylePopupWidgetID};
// The edit-styles button and the style popup stand here and in kPriceStyleRow as well, which is
// why the pass that hides must run before the pass that shows.
constexpr WidgetID kPricingWidgets[] = {
    kVarLinkSelectionKindButtonWidgetID,      kVarLinkPasteKeyButtonWidgetID,
    kVarLinkPricingSeparator2WidgetID,        kVarLinkEditSearchCriteriaButtonWidgetID,
    kVarLinkSearchCriteriaLabelWidgetID,      kVarLinkSearchCriteriaPopupWidgetID,
    kVarLinkEditPriceStylesButtonWidgetID,    kVarLinkStyleLabelWidgetID,
    kVarLinkStylePopupWidgetID,               kVarLinkPullButtonWidgetID,
    kVarLinkPricingSeparator1WidgetID,        kVarLinkMOrAuxKeysLabelWidgetID,
    kVarLinkMOrAuxKeysPopupWidgetID,          kVarLinkPasteM1ButtonWidgetID,
    kVarLinkPasteAuxKeysButtonWidgetID,       kVarLinkM1FieldWidgetID,
};
// Hidden as the pricing widgets go.
constexpr WidgetID kPricingExtras[] = {
    kVarLinkFirstColumnLabelWidgetID,       kVarLinkFirstColumnPopupWidgetID,
    kVarLinkSecondColumnLabelWidgetID,      kVarLinkSecondColumnPopupWidgetID,
    kVarLinkSequenceOperationLabelWidgetID, kVarLinkSequenceOperationPopupWidgetID,
    kVarLinkSequencePrefsButtonWidgetID,    kVarLinkAuxKeysFieldWidgetID,
    kVarLinkM2LabelWidgetID,                kVarLinkPasteM2ButtonWidgetID,
    kVarLinkM2FieldWidgetID,                kVarLinkM3LabelWidgetID,
    kVarLinkPasteM3ButtonWidgetID,          kVarLinkM3FieldWidgetID,
};

// One place for a widget, the same for every interface language.
struct Frame {
    WidgetID widget;
    PMRect frame;
};
// Left, top, right and bottom: the link popup, for instance, runs from 95 to 346 across and from
// 52 to 70 down. Each widget listed here also has an entry in kMergeFrames, so a widget that merge
// mode has moved gets its pricing place back.
constexpr Frame kPricingFrames[] = {
    {kVarLinkKeyLabelWidgetID,              {25, 18, 120, 30}},
    {kVarLinkKeyFieldWidgetID,              {95, 16, 326, 33}},
    {kVarLinkEditLinksButtonWidgetID,       {7, 55, 19, 65}},
    {kVarLinkLinkLabelWidgetID,             {25, 55, 105, 66}},
    {kVarLinkLinkPopupWidgetID,             {95, 52, 346, 70}},
    {kVarLinkRulesButtonWidgetID,           {7, 78, 19, 90}},
    {kVarLinkRuleLabelWidgetID,             {25, 79, 48, 90}},
    {kVarLinkRulePopupWidgetID,             {95, 77, 346, 95}},
    {kVarLinkEditPriceStylesButtonWidgetID, {7, 130, 19, 142}},
    {kVarLinkStylePopupWidgetID,            {95, 129, 346, 147}},
    {kVarLinkUpperSeparatorWidgetID,        {8, 152, 352, 153}},
    {kVarLinkUpperColourSampleWidgetID,     {9, 155, 351, 156}},
    {kVarLinkLowerColourSampleWidgetID,     {9, 191, 351, 192}},
    {kVarLinkLowerSeparatorWidgetID,        {8, 194, 352, 195}},
    {kVarLinkEditDefinitionsButtonWidgetID, {7, 198, 19, 210}},
    {kVarLinkDefinitionLabelWidgetID,       {25, 199, 55, 211}},
    {kVarLinkDefinitionTitleWidgetID,       {57, 199, 279, 211}},
    {kVarLinkLayout1GroupWidgetID,          {331, 266, 347, 286}},
};

// Merge-mode frames: left and right for the narrow (English) and the wide layout; tops and bottoms below the
// price-style row are offset by its height.
constexpr double kPriceRow = 22;
// Only left and right differ between the two layouts; top and bottom serve both. The entries are
// filled by position, so the order of the members must match the order of the numbers in the
// table.
struct MergeFrame {
    WidgetID widget;
    double narrowLeft, wideLeft, top, narrowRight, wideRight, bottom;
};
// With kPriceRow at 22 the assign button runs from 82 to 102 down, and from 14 to 78 across when
// narrow or 14 to 104 when wide. The rows down to the style popup, which ends at 68, carry no
// offset, so a change of kPriceRow moves only what lies below them.
constexpr MergeFrame kMergeFrames[] = {
    {kVarLinkKeyLabelWidgetID,              249, 338, 9, 301, 390, 21},
    {kVarLinkKeyFieldWidgetID,              303, 395, 6, 354, 447, 23},
    {kVarLinkEditLinksButtonWidgetID,       7, 7, 9, 19, 19, 20},
    {kVarLinkLinkLabelWidgetID,             23, 23, 9, 48, 63, 20},
    {kVarLinkLinkPopupWidgetID,             51, 70, 6, 237, 312, 24},
    {kVarLinkRulesButtonWidgetID,           7, 7, 31, 19, 19, 42},
    {kVarLinkRuleLabelWidgetID,             23, 23, 31, 48, 63, 42},
    {kVarLinkRulePopupWidgetID,             51, 70, 28, 237, 312, 46},
    {kVarLinkEditPriceStylesButtonWidgetID, 7, 7, 53, 19, 19, 64},
    {kVarLinkStylePopupWidgetID,            51, 70, 50, 237, 312, 68},
    {kVarLinkUpperSeparatorWidgetID,        8, 8, kPriceRow + 50, 354, 447, kPriceRow + 51},
    {kVarLinkUpperColourSampleWidgetID,     9, 9, kPriceRow + 52, 353, 446, kPriceRow + 53},
    {kVarLinkAssignButtonWidgetID,          14, 14, kPriceRow + 60, 78, 104, kPriceRow + 80},
    {kVarLinkRemoveButtonWidgetID,          84, 114, kPriceRow + 60, 148, 204, kPriceRow + 80},
    {kVarLinkPreviousLinkButtonWidgetID,    156, 214, kPriceRow + 60, 188, 246, kPriceRow + 80},
    {kVarLinkNextLinkButtonWidgetID,        196, 256, kPriceRow + 60, 228, 288, kPriceRow + 80},
    {kVarLinkRunButtonWidgetID,             236, 298, kPriceRow + 60, 300, 412, kPriceRow + 80},
    {kVarLinkLockCheckBoxWidgetID,          325, 422, kPriceRow + 63, 341, 438, kPriceRow + 79},
    {kVarLinkLockIconWidgetID,              341, 438, kPriceRow + 65, 354, 451, kPriceRow + 78},
    {kVarLinkLowerColourSampleWidgetID,     9, 9, kPriceRow + 87, 353, 446, kPriceRow + 88},
    {kVarLinkLowerSeparatorWidgetID,        8, 8, kPriceRow + 89, 354, 447, kPriceRow + 90},
    {kVarLinkEditDefinitionsButtonWidgetID, 7, 7, kPriceRow + 100, 19, 19, kPriceRow + 109},
    {kVarLinkDefinitionLabelWidgetID,       23, 23, kPriceRow + 99, 53, 53, kPriceRow + 112},
    {kVarLinkDefinitionTitleWidgetID,       55, 55, kPriceRow + 99, 302, 395, kPriceRow + 112},
    {kVarLinkPreviewRunButtonWidgetID,      285, 285, kPriceRow + 95, 307, 400, kPriceRow + 115},
    {kVarLinkExpandButtonWidgetID,          312, 405, kPriceRow + 95, 329, 422, kPriceRow + 115},
    {kVarLinkLayout1GroupWidgetID,          334, 427, kPriceRow + 95, 354, 447, kPriceRow + 115},
    {kVarLinkLinkListSeparatorWidgetID,     8, 8, kPriceRow + 120, 176, 224, kPriceRow + 121},
    {kVarLinkRuleListSeparatorWidgetID,     182, 234, kPriceRow + 120, 354, 447, kPriceRow + 121},
    {kVarLinkLinkListCaptionWidgetID,       11, 11, kPriceRow + 125, 61, 61, kPriceRow + 137},
    {kVarLinkRuleListCaptionWidgetID,       185, 237, kPriceRow + 125, 235, 287, kPriceRow + 137},
    {kVarLinkLinkListWidgetID,              8, 8, kPriceRow + 140, 176, 224, kPriceRow + 236},
    {kVarLinkRuleListWidgetID,              182, 234, kPriceRow + 140, 350, 450, kPriceRow + 236},
};

// The narrow frames end at 354, which leaves 8 at the right edge.
constexpr double kNarrowMergeWidth = 362;
// The lock icon reaches furthest in the wide layout, to 451, which leaves 10.
constexpr double kWideMergeWidth = 461;
// Equals kPriceRow + 120, the top of the two list separators: a collapsed panel ends exactly where
// the lists begin. A change to the one needs the same change to the other.
constexpr double kCollapsedMergeHeight = 142;
// The lists end at kPriceRow + 236, that is 258, so the expanded height leaves 50 below them.
constexpr double kExpandedMergeHeight = 308;
constexpr double kPricingWidth = 362;
// The lowest pricing frame ends at 286, which leaves 8 below it.
constexpr double kPricingHeight = 294;

// Searches at each call and keeps no pointer, so nothing goes stale between two mode switches. The
// result may be null and is tested before use.
IControlView* Widget(WidgetID id)
{
    return FindPanelWidget(kVarLinkPanelWidgetID, id);
}

// Shown and enabled, or hidden and disabled.
void ShowAndEnable(WidgetID id, bool show)
{
    IControlView* widget = Widget(id);
    if (!widget) return;
    widget->Show(show);
    widget->Enable(show);
}

// Leaves the enabled state as it was, unlike ShowAndEnable.
void ShowOnly(WidgetID id, bool show)
{
    if (IControlView* widget = Widget(id)) widget->Show(show);
}

void SetText(WidgetID id, const PMString& text)
{
    InterfacePtr<ITextControlData> data(Widget(id), IID_ITEXTCONTROLDATA);
    if (data) data->SetString(text);
}

// The key is replaced in place by its translation, so text to be added must be appended to the
// result and not to the key.
PMString Translated(const char* key)
{
    PMString text(key);
    text.Translate();
    return text;
}

// Both modes share these two labels, so their texts have to be set again at every switch.
void SetTitles(const char* searchKeyTitle, const char* popupTitle)
{
    SetText(kVarLinkKeyLabelWidgetID, Translated(searchKeyTitle));
    SetText(kVarLinkLinkLabelWidgetID, Translated(popupTitle));
}

// The aux-key field ends hidden and disabled in both modes.
void HideAndDisableAuxKeys()
{
    // kPricingExtras hides this field but does not disable it, and showing the pricing widgets
    // skips that table, so this call settles both states at the end of either pass.
    ShowAndEnable(kVarLinkAuxKeysFieldWidgetID, false);
}

// With show false only visibility and enabling change. Frames, titles and the key keep their merge
// values until ShowPricingPanelWidgets(true) overwrites them.
void ShowMergePanelWidgets(bool show)
{
    for (WidgetID id : kMergeWidgets) ShowAndEnable(id, show);
    for (WidgetID id : kPriceStyleRow) ShowOnly(id, show);
    // ShowOnly does not enable, and the pricing pass that ran just before has disabled this
    // button.
    if (IControlView* editStyles = Widget(kVarLinkEditPriceStylesButtonWidgetID)) editStyles->Enable(show);
    if (show) {
        // The key label and field are in none of the visibility tables, so hiding the merge
        // widgets leaves them visible for the pricing mode.
        ShowOnly(kVarLinkKeyLabelWidgetID, true);
        ShowOnly(kVarLinkKeyFieldWidgetID, true);
        SetTitles("0x1B9B00kVSVarLinkSearchKeyTitleText", "0x1B9B00kVSVarLinkErPopupTitleText");
        // ApplyPanelModeLayout picks the panel width by the same test. If the two differed, wide
        // frames reaching to 451 would be cut off in a panel 362 wide.
        const bool narrow = GetEngineGlobals().uiIsEnglish != 0;
        for (const MergeFrame& f : kMergeFrames) {
            if (IControlView* widget = Widget(f.widget))
                widget->SetFrame({narrow ? f.narrowLeft : f.wideLeft, f.top, narrow ? f.narrowRight : f.wideRight,
                                  f.bottom});
        }
        // Replaces whatever the field held, even when the mode applied is the one already in
        // force.
        SetText(kVarLinkKeyFieldWidgetID, PMString("1"));
    }
    HideAndDisableAuxKeys();
}

void ShowPricingPanelWidgets(bool show)
{
    for (WidgetID id : kPricingWidgets) ShowAndEnable(id, show);
    if (show) {
        SetTitles("0x1B9B00kORVarLinkSearchKeyTitleText", "0x1B9B00kORVarLinkErPopupTitleText");
        for (const Frame& f : kPricingFrames)
            if (IControlView* widget = Widget(f.widget)) widget->SetFrame(f.frame);
        ArrangeVarLinkPanelButtons();
        SetText(kVarLinkKeyFieldWidgetID, PMString());
    } else {
        // The extras are hidden on leaving pricing mode, but the branch above does not show them
        // again.
        for (WidgetID id : kPricingExtras) ShowOnly(id, false);
    }
    HideAndDisableAuxKeys();
}

}  // namespace

bool IsVarLinkPanelShown()
{
    return IsHostPanelVisible(kVarLinkPanelWidgetID) != 0;
}

void ApplyPanelModeLayout(ProductMode mode)
{
    if (mode != ProductMode::kMerge && mode != ProductMode::kPricing) return;
    // Without this test the lookups below would merely find nothing, but the title, the size and
    // the refresh flag would still be set.
    if (!Widget(kVarLinkPanelWidgetID)) return;
    // Matters in merge mode only; the pricing size is fixed.
    const bool expanded = GetMergePrefs().linkPanelExpanded != 0;
    double width = kPricingWidth;
    double height = kPricingHeight;
    PMString title = Translated("0x1B9D00kORVSVeldspinnerDialogTitleKey");
    if (mode == ProductMode::kMerge) {
        // Hide first, then show: in the reverse order the pricing pass would hide the edit-styles
        // button and the style popup that merge mode has just shown.
        ShowPricingPanelWidgets(false);
        ShowMergePanelWidgets(true);
        SetHostPanelResizable(kVarLinkPanelWidgetID, expanded ? 1 : 0);
        title.Append(std::string_view(" VDP"));
        width = GetEngineGlobals().uiIsEnglish != 0 ? kNarrowMergeWidth : kWideMergeWidth;
        height = expanded ? kExpandedMergeHeight : kCollapsedMergeHeight;
    } else {
        // The same order as above and for the same two widgets, which both modes use.
        ShowMergePanelWidgets(false);
        ShowPricingPanelWidgets(true);
        SetHostPanelResizable(kVarLinkPanelWidgetID, 0);
        title.Append(std::string_view(" Catalog"));
    }
    SetHostPanelLabel(kVarLinkPanelWidgetID, title);
    ResizeHostPanel(kVarLinkPanelWidgetID, width, height);
    // Raised before the reload button is worked, so that whatever answers the button already finds
    // it set.
    GetDialogGlobals().varLinkPanelRefreshFlag = 1;
    InterfacePtr<IBooleanControlData> reload(Widget(kVarLinkReloadButtonWidgetID), IID_IBOOLEANCONTROLDATA);
    if (reload) {
        // Selecting and then deselecting works the button like a click and leaves it up, ready for
        // the next switch.
        reload->Select(true, true);
        reload->Deselect(true, true);
    }
}
