/*
 * Switches the main menu and the panel's menu between the entries of pricing mode and merge mode.
 * Constant tables give the actions and the menu rows of each mode; adding registers the actions
 * and then places the rows, and removing walks the same tables the other way round, menus first
 * and actions last. The merge mode's output entries stand apart from the rows, because the output
 * drivers in the preferences decide which of them appear. RebuildMenusForMode ties it together: it
 * clears both modes before it adds one.
 */
#include "main/ui/ModeMenus.h"

#include <string>
#include <vector>

#include "host/om/InterfacePtr.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IMenuManager.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/WorkspaceSettings.h"

namespace {

// Menu paths: M (the main menu), P (the panel's menu) and their submenus.
const std::string kM = kMainMenuPath;
const std::string kP = kPanelMenuPath;
// The paths build on one another, and strings at this level are initialised from top to bottom. A
// path must stay below the one it extends, or it would read a string that is not yet constructed.
const std::string kSetup = kM + ":&0x1B9B00kORVSSetupMenuKey";
const std::string kOptions = kM + ":&0x1B9B00kORVSOptionsMenuKey";
const std::string kUtilities = kM + ":&0x1B9B00kORVSUtilsMenuKey";
const std::string kHaskorOptions = kOptions + ":&0x1B9B00kORVSHaskorOptionsMenuKey";
const std::string kLayoutOptions = kOptions + ":&0x1B9B00kORVSLayoutAndImpositionOptionsMenuKey";
const std::string kLinkUtilities = kUtilities + ":&0x1B9B00kORVSLinkUtilsMenuKey";
const std::string kDatabaseUtilities = kUtilities + ":&0x1B9B00kORVSDatabaseUtilsMenuKey";
const std::string kPrintDriverUtilities = kUtilities + ":&0x1B9B00kORVSPrintDriverUtilsMenuKey";
const std::string kControlBox = kUtilities + ":&0x1B9B00kORVSControlBoxMenuKey";
// Uses the same menu key as kOptions but under the panel's path, so the two submenus are separate
// places and need their own rows.
const std::string kPanelOptions = kP + ":&0x1B9B00kORVSOptionsMenuKey";
const std::string kPanelLayoutOptions = kPanelOptions + ":&0x1B9B00kORVSLayoutAndImpositionOptionsMenuKey";

// One action to register: its ID and the string key of its name. Separators and submenus have no
// row here, as they only exist in the menu tables.
struct ActionRow {
    uint32_t action;
    const char* nameKey;
};

// In registration order. (The shortcut area each belongs to is the desktop's; this host keeps no shortcuts.)
const ActionRow kPricingActions[] = {
    {0x1B9B11, "0x1B9B00kORVSAssignPhMenuItemKey"},
    {0x1B9B12, "0x1B9B00kORVSChangeKeysMenuKey"},
    {0x1B9B14, "0x1B9B00kORVSProcessDocumentMenuKey"},
    {0x1B9B1D, "0x1B9B00kORVSSearchCriteriaMenuKey"},
    {0x1B9D2A, "0x1B9D00kORVSHaskorCreatePageProofMenuKey"},
    {0x1B9D2B, "0x1B9D00kORVSHaskorBuildIndexMenuKey"},
    {0x1B9D2C, "0x1B9D00kORVSHaskorShowPaletteMenuKey"},
    {0x1B9D2D, "0x1B9D00kORVSHaskorImportQVRTagsMenuKey"},
    {0x1B9D2F, "0x1B9D00kORVSHaskorOpenPrefsDialogMenuKey"},
    {0x1B9D24, "0x1B9D00kORVSGollickTagDataFrameMenuKey"},
    {0x1B9B2B, "0x1B9B00kORVSSearchReplaceVarLinksMenuKey"},
    {0x1B9BA8, "0x1B9D00kORVSCatalogUpdateDocumentMenuKey"},
    {0x1B9BA9, "0x1B9D00kORVSCatalogReportMenuKey"},
    {0x1B9BAA, "0x1B9D00kORVSCatalogBatchMenuKey"},
    {0x1B9BAB, "0x1B9D00kORVSCatalogVariableLinkReportMenuKey"},
};

// An action that a merge row or an output entry places in a menu needs its row here, since the
// menu functions pass on only its ID and never its name.
const ActionRow kMergeActions[] = {
    {0x1B9D00, "0x1B9D00kORVSSequencePageItemsMenuKey"},
    {0x1B9D01, "0x1B9D00kORVSChangeSequenceNumberMenuKey"},
    {0x1B9D03, "0x1B9D00kORVSVeldspinnerMenuKey"},
    {0x1B9D48, "0x1DB400kORVSVDPPackagerMenuItemKey"},
    {0x1B9D49, "0x1DB400kORVSMultiUpImpositionMenuItemKey"},
    {0x1B9D4A, "0x1DB400kORVSStrevanMenuItemKey"},
    {0x1B9D4B, "0x1DB400kORVSCreateDocFromPDFMenuItemKey"},
    {0x1B9D4E, "0x1DB400kORVSExportPDFTemplatesMenuItemKey"},
    {0x1B9D1E, "0x1B9B00kORVSNumberingUtilityMenuKey"},
    {0x1B9D1C, "0x1B9D00kORVSCreateLayersMenuKey"},
    {0x1B9D3E, "0x1B9D00kORVSSetPDFPageNumberMenuKey"},
    {0x1B9D0F, "0x1B9D00kORVSMarkAsVariableMenuKey"},
    {0x1B9D27, "0x1B9D00kORVSMarkImageAsPassThruMenuKey"},
    {0x1B9D0D, "0x1B9D00kORVSControlBoxCreateMenuKey"},
    {0x1B9D0E, "0x1B9D00kORVSControlBoxRemoveMenuKey"},
    {0x1B9D30, "0x1B9B00kORVSCreatePSMenuItemKey"},
    {0x1B9D31, "0x1B9B00kORVSCreatePDFMenuItemKey"},
    {0x1B9D32, "0x1B9B00kORVSCreatePPMLMenuItemKey"},
    {0x1B9D33, "0x1B9B00kORVSCreateVPSMenuItemKey"},
    {0x1B9D34, "0x1B9B00kORVSMergeDocMenuItemKey"},
    {0x1B9D35, "0x1B9B00kORVSBuildDocMenuItemKey"},
    {0x1B9D36, "0x1B9B00kORVSDataPreviewMenuItemKey"},
    {0x1B9D37, "0x1B9B00kORVSProofLinksMenuItemKey"},
    {0x1B9D38, "0x1B9B00kORVSVarLinkReportMenuItemKey"},
    {0x1B9D39, "0x1B9B00kORVSShortestLineMenuItemKey"},
    {0x1B9D3A, "0x1B9B00kORVSLongestLineMenuItemKey"},
    {0x1B9D3B, "0x1B9B00kORVSPreflightReportMenuItemKey"},
    {0x1B9D3C, "0x1B9B00kORVSOversetReportMenuItemKey"},
};

// The label sort entry of the resources' Utilities menu, which the merge mode's removal takes away for good.
constexpr uint32_t kLabelSortAction = 0x1B9D3F;

enum class Kind { kItem, kSeparator, kSubmenu };
// One menu entry. The path pointers are not owned: they refer to the constants above, which
// outlive the row tables.
struct MenuRow {
    // The menu that holds the entry. PathOf does not read it for a submenu, whose own path already
    // contains its parent.
    const std::string* menu;
    Kind kind;
    uint32_t action;             // 0 for a submenu
    // Fractions let an entry go between two others without renumbering: 7.1 and 7.2 fit between 7
    // and 8.
    double position;
    const std::string* submenu;  // the submenu's own path (kSubmenu)
};

// The entry's path as the menu manager takes it.
std::string PathOf(const MenuRow& row)
{
    // Adding and removing both take their path from here, so an entry is removed under exactly the
    // path it was added with. A separator in P becomes kP + ":-", and the Haskor submenu becomes
    // kHaskorOptions + ":". A submenu row must have its submenu pointer set, as it is dereferenced
    // unchecked.
    switch (row.kind) {
    case Kind::kSeparator:
        return *row.menu + ":-";
    case Kind::kSubmenu:
        return *row.submenu + ":";
    case Kind::kItem:
        break;
    }
    return *row.menu;
}

// In the order they are added.
const std::vector<MenuRow>& PricingMenuRows()
{
    // Built on the first call and kept. An action may stand in several menus: 0x1B9B14 is in M at
    // 8 and in P at 7, so the ID alone does not identify an entry. The separators 0x1B9B13 and
    // 0x1B9BB1 also occur in the merge mode's rows, at the same paths.
    static const std::vector<MenuRow> rows = {
        {&kM, Kind::kItem, 0x1B9B11, 5, nullptr},
        {&kM, Kind::kItem, 0x1B9B12, 6, nullptr},
        {&kM, Kind::kSeparator, 0x1B9B13, 7, nullptr},
        {&kM, Kind::kItem, 0x1B9B14, 8, nullptr},
        {&kSetup, Kind::kItem, 0x1B9B1D, 5, nullptr},
        {&kOptions, Kind::kSubmenu, 0, 4, &kHaskorOptions},
        {&kHaskorOptions, Kind::kItem, 0x1B9D2A, 1, nullptr},
        {&kHaskorOptions, Kind::kItem, 0x1B9D2B, 2, nullptr},
        {&kHaskorOptions, Kind::kItem, 0x1B9D2C, 3, nullptr},
        {&kHaskorOptions, Kind::kItem, 0x1B9D2D, 4, nullptr},
        {&kHaskorOptions, Kind::kSeparator, 0x1B9D2E, 5, nullptr},
        {&kHaskorOptions, Kind::kItem, 0x1B9D2F, 6, nullptr},
        {&kUtilities, Kind::kItem, 0x1B9D24, 20, nullptr},
        {&kLinkUtilities, Kind::kItem, 0x1B9B2B, 8, nullptr},
        {&kP, Kind::kItem, 0x1B9B14, 7, nullptr},
        {&kP, Kind::kSeparator, 0x1B9BB1, 7.1, nullptr},
        {&kP, Kind::kSubmenu, 0, 7.2, &kPanelOptions},
        {&kP, Kind::kSeparator, 0x1B9BAC, 7.5, nullptr},
        {&kP, Kind::kItem, 0x1B9BA8, 8, nullptr},
        {&kP, Kind::kItem, 0x1B9BA9, 9, nullptr},
        {&kP, Kind::kItem, 0x1B9BAA, 10, nullptr},
        {&kP, Kind::kItem, 0x1B9BAB, 11, nullptr},
    };
    return rows;
}

// The layout and imposition submenu's entries, the same in M and in P.
void AppendLayoutOptions(std::vector<MenuRow>& rows, const std::string* options, const std::string* layout)
{
    // Both pointers are stored in the rows, so they must refer to strings that live as long as the
    // table; the callers pass constants. The positions of the layout submenu count from 1 again,
    // independently of the 5 and 6 used in the options menu.
    rows.push_back({options, Kind::kItem, 0x1B9D48, 5, nullptr});
    rows.push_back({options, Kind::kSubmenu, 0, 6, layout});
    rows.push_back({layout, Kind::kItem, 0x1B9D49, 1, nullptr});
    rows.push_back({layout, Kind::kItem, 0x1B9D4E, 1.5, nullptr});
    rows.push_back({layout, Kind::kSeparator, 0x1B9D50, 1.7, nullptr});
    rows.push_back({layout, Kind::kItem, 0x1B9D4A, 2, nullptr});
    rows.push_back({layout, Kind::kSeparator, 0x1B9D4F, 2.5, nullptr});
    rows.push_back({layout, Kind::kItem, 0x1B9D4B, 3, nullptr});
}

// The merge mode's entries of M, Options, Utilities and Database utilities (before the output entries).
const std::vector<MenuRow>& MergeMainMenuRows()
{
    // The lambda runs once, at the first call, so the shared layout rows can be put between the
    // fixed ones before the table becomes constant.
    static const std::vector<MenuRow> rows = [] {
        std::vector<MenuRow> r = {
            {&kM, Kind::kItem, 0x1B9D00, 5, nullptr},
            {&kM, Kind::kItem, 0x1B9D01, 6, nullptr},
            {&kM, Kind::kSeparator, 0x1B9B13, 7, nullptr},
            {&kM, Kind::kItem, 0x1B9D03, 10, nullptr},
        };
        AppendLayoutOptions(r, &kOptions, &kLayoutOptions);
        // List order is only the order of adding; the position is passed separately. The control
        // box submenu is added after the entry at 6.6 but has position 1.
        const std::vector<MenuRow> utilities = {
            {&kUtilities, Kind::kItem, 0x1B9D1E, 6, nullptr},
            {&kUtilities, Kind::kItem, 0x1B9D1C, 6.3, nullptr},
            {&kUtilities, Kind::kItem, 0x1B9D3E, 6.6, nullptr},
            {&kUtilities, Kind::kSubmenu, 0, 1, &kControlBox},
            {&kControlBox, Kind::kItem, 0x1B9D0D, 1, nullptr},
            {&kControlBox, Kind::kItem, 0x1B9D0E, 2, nullptr},
            {&kUtilities, Kind::kSubmenu, 0, 3, &kPrintDriverUtilities},
            {&kPrintDriverUtilities, Kind::kItem, 0x1B9D0F, 3, nullptr},
            {&kPrintDriverUtilities, Kind::kItem, 0x1B9D27, 4, nullptr},
            {&kDatabaseUtilities, Kind::kSeparator, 0x1B9D1F, 4, nullptr},
        };
        r.insert(r.end(), utilities.begin(), utilities.end());
        return r;
    }();
    return rows;
}

// The merge mode's entries of P (after the output entries).
const std::vector<MenuRow>& MergePanelMenuRows()
{
    // Positions start at 12 because the output entries use 8 to 11 in the same menu.
    static const std::vector<MenuRow> rows = [] {
        std::vector<MenuRow> r = {
            {&kP, Kind::kSeparator, 0x1B9B07, 12, nullptr},
            {&kP, Kind::kItem, 0x1B9D03, 12.1, nullptr},
            {&kP, Kind::kSeparator, 0x1B9BB1, 12.2, nullptr},
            {&kP, Kind::kSubmenu, 0, 12.3, &kPanelOptions},
        };
        // The same rows as in the main menu, with the same action IDs, but under the panel's
        // paths.
        AppendLayoutOptions(r, &kPanelOptions, &kPanelLayoutOptions);
        const std::vector<MenuRow> rest = {
            {&kP, Kind::kSeparator, 0x1B9BA7, 12.6, nullptr},
            {&kP, Kind::kItem, 0x1B9D34, 13, nullptr},
            {&kP, Kind::kItem, 0x1B9D35, 14, nullptr},
            {&kP, Kind::kSeparator, 0x1B9B0A, 15, nullptr},
            {&kP, Kind::kItem, 0x1B9D36, 16, nullptr},
            {&kP, Kind::kItem, 0x1B9D37, 17, nullptr},
            {&kP, Kind::kItem, 0x1B9D38, 18, nullptr},
            {&kP, Kind::kItem, 0x1B9D39, 19, nullptr},
            {&kP, Kind::kItem, 0x1B9D3A, 20, nullptr},
            {&kP, Kind::kItem, 0x1B9D3B, 21, nullptr},
            {&kP, Kind::kItem, 0x1B9D3C, 22, nullptr},
        };
        r.insert(r.end(), rest.begin(), rest.end());
        return r;
    }();
    return rows;
}

// Links an output kind of the driver list to its action and its place in the panel's menu.
struct OutputEntry {
    int32_t outputKind;
    uint32_t action;
    double position;
};
// Kind 11007, for example, puts action 0x1B9D31 at position 9. A new kind needs a row here and its
// action in kMergeActions.
constexpr OutputEntry kOutputEntries[] = {
    {11011, 0x1B9D30, 8}, {11007, 0x1B9D31, 9}, {11001, 0x1B9D32, 10}, {11003, 0x1B9D33, 11}};

// The rows go in as listed, so a submenu's own row comes before the rows inside it.
void AddRows(IMenuManager& menus, const std::vector<MenuRow>& rows)
{
    for (const MenuRow& row : rows) menus.AddMenuItem(ActionID(row.action), PMString(PathOf(row)), row.position);
}

// RemoveMenuItem takes the path first and the action second, the reverse of AddMenuItem.
void RemoveRows(IMenuManager& menus, const std::vector<MenuRow>& rows)
{
    for (const MenuRow& row : rows) menus.RemoveMenuItem(PMString(PathOf(row)), ActionID(row.action));
}

// N is deduced from the table, so tables of different lengths share this code and a new row needs
// no count to be updated.
template <size_t N>
void RegisterActions(const ActionRow (&rows)[N])
{
    InterfacePtr<IActionManager> actions(QueryActionManager());
    if (!actions) return;
    for (const ActionRow& row : rows) {
        const ActionID id(row.action);
        // An ID that is already registered keeps its present registration, so registering twice
        // adds nothing.
        if (!actions->IsValidAction(id)) actions->AddAction(id, kORVSActionComponentBoss, PMString(row.nameKey));
    }
}

// The check lets a mode be removed whose actions were never registered, as happens when
// RebuildMenusForMode clears both modes.
void RemoveAction(IActionManager& actions, uint32_t action)
{
    if (actions.IsValidAction(ActionID(action))) actions.RemoveAction(ActionID(action));
}

}  // namespace

void RegisterPricingActions()
{
    RegisterActions(kPricingActions);
}

void RegisterMergeActions()
{
    RegisterActions(kMergeActions);
}

void RemovePricingActions()
{
    InterfacePtr<IActionManager> actions(QueryActionManager());
    if (!actions) return;
    for (const ActionRow& row : kPricingActions) RemoveAction(*actions, row.action);
}

void RemoveMergeActions()
{
    InterfacePtr<IActionManager> actions(QueryActionManager());
    if (!actions) return;
    for (const ActionRow& row : kMergeActions) RemoveAction(*actions, row.action);
    // This action has no row in kMergeActions, so it needs its own removal, and
    // RegisterMergeActions does not bring it back.
    RemoveAction(*actions, kLabelSortAction);
}

void AddPricingMenus()
{
    InterfacePtr<IMenuManager> menus(QueryMenuManager());
    // Used only for the check below. Without an action manager the registration would silently do
    // nothing, and the menus would get entries whose actions do not exist.
    InterfacePtr<IActionManager> actions(QueryActionManager());
    if (!menus || !actions) return;
    // Actions come first, because the menu rows refer to them by ID.
    RegisterPricingActions();
    AddRows(*menus, PricingMenuRows());
}

void AddMergeMenus()
{
    InterfacePtr<IMenuManager> menus(QueryMenuManager());
    InterfacePtr<IActionManager> actions(QueryActionManager());
    if (!menus || !actions) return;
    RegisterMergeActions();
    AddRows(*menus, MergeMainMenuRows());
    // The output entries are added between the two tables, after the main menu's rows and before
    // the panel's.
    for (const OutputDriverEntry& driver : GetMergePrefs().outputDrivers) {
        const int32_t kind = driver.outputKind.Get();
        // A kind of 0 ends the list; entries after it are not looked at.
        if (kind == 0) break;
        // A driver with a nonzero first registered value gets no entry here.
        if (driver.registeredValue1.Get() == 0) AddOutputKindMenuEntry(kind);
    }
    AddRows(*menus, MergePanelMenuRows());
}

void RemovePricingMenus()
{
    InterfacePtr<IMenuManager> menus(QueryMenuManager());
    InterfacePtr<IActionManager> actions(QueryActionManager());
    if (!menus || !actions) return;
    // The entries go before their actions, so no entry is left pointing to an action that has been
    // removed.
    RemoveRows(*menus, PricingMenuRows());
    RemovePricingActions();
}

void RemoveMergeMenus()
{
    InterfacePtr<IMenuManager> menus(QueryMenuManager());
    InterfacePtr<IActionManager> actions(QueryActionManager());
    if (!menus || !actions) return;
    RemoveRows(*menus, MergeMainMenuRows());
    RemoveRows(*menus, MergePanelMenuRows());
    // Goes through the whole table and not the driver list, which may have changed since the
    // entries were added.
    for (const OutputEntry& output : kOutputEntries) menus->RemoveMenuItem(PMString(kP), ActionID(output.action));
    // The label sort entry is in none of the row tables, so RemoveRows does not reach it.
    menus->RemoveMenuItem(PMString(kUtilities), ActionID(kLabelSortAction));
    RemoveMergeActions();
}

// Adds the panel entry of one output kind; a kind without a row in kOutputEntries adds nothing. It
// registers no action, so RegisterMergeActions must have run before, as it has when AddMergeMenus
// calls this.
void AddOutputKindMenuEntry(int32_t outputKind)
{
    InterfacePtr<IMenuManager> menus(QueryMenuManager());
    if (!menus) return;
    for (const OutputEntry& output : kOutputEntries)
        if (output.outputKind == outputKind) menus->AddMenuItem(ActionID(output.action), PMString(kP), output.position);
}

void RebuildMenusForMode(ProductMode mode)
{
    // Any other mode leaves the menus as they are.
    if (mode != ProductMode::kMerge && mode != ProductMode::kPricing) return;
    PMString shortcutSet;
    int32_t shortcutSetNumber = 0;
    // Read before the first removal, so that the name and number written back at the end are those
    // from before the rebuild.
    GetWorkspaceNamedSetting(shortcutSet, shortcutSetNumber);
    if (mode == ProductMode::kMerge) {
        // The wanted mode is cleared as well as the other one. Without that, a second call for the
        // same mode would add its rows again on top of the existing ones.
        RemovePricingMenus();
        RemoveMergeMenus();
        AddMergeMenus();
    } else {
        RemoveMergeMenus();
        RemovePricingMenus();
        AddPricingMenus();
    }
    // With an empty name there is nothing to restore, and the setting is not written.
    if (!shortcutSet.IsEmpty()) SetWorkspaceNamedSetting(shortcutSet, shortcutSetNumber);
}
