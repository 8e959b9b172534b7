// The sequence page items dialog (297): how the sequence operation numbers page items — the order in which it
// walks them (eight orders, shown as a picture), the change-keys mode, the scope (selected items, the current
// page or the whole document), the filter option, the first number and the increment, proofing each item and
// restarting on each page. It edits a working copy of the preferences; the grid size dialog (298), opened by
// its grid size button, edits the grid tolerance of the same copy. OK writes the copy back and saves it; Cancel
// leaves the preferences as they were, the grid size included.
//
// Hand-over (DialogGlobals): sequenceOpenerFlag receives the changed flag on OK; sequenceCancelled and
// sequenceChanged say how the dialog closed. The grid size dialog works on sequenceWorkingPrefs and ORs its
// changed flag into gridSizeOpenerFlag.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/IDs.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"

constexpr int32_t kSequencePageItemsDialogRsrc = 297;
constexpr int32_t kSequenceGridSizeDialogRsrc = 298;

constexpr ClassID kSequencePageItemsDialogBoss{0x1B9E15};
constexpr ImplementationID kSequencePageItemsDialogControllerImpl{0x1B9E15};
constexpr ImplementationID kSequencePageItemsDialogObserverImpl{0x1B9E16};
constexpr ClassID kSequenceGridSizeDialogBoss{0x1B9E17};
constexpr ImplementationID kSequenceGridSizeDialogControllerImpl{0x1B9E17};
constexpr ImplementationID kSequenceGridSizeDialogObserverImpl{0x1B9E18};

constexpr WidgetID kSequencePageItemsDialogWidgetID{0x1B9EC6};
constexpr WidgetID kSequenceOrderWidgetID{0x1B9EC7};
constexpr WidgetID kSequenceModeWidgetID{0x1B9EC9};
constexpr WidgetID kSequenceScopeWidgetID{0x1B9ECB};
constexpr WidgetID kSequenceFilterWidgetID{0x1B9ECC};
constexpr WidgetID kSequenceGridSizeButtonWidgetID{0x1B9ECD};
constexpr WidgetID kSequenceStartWidgetID{0x1B9ECF};
constexpr WidgetID kSequenceIncrementWidgetID{0x1B9ED1};
constexpr WidgetID kSequenceRestartWidgetID{0x1B9ED2};
constexpr WidgetID kSequenceProofWidgetID{0x1B9ED3};
constexpr WidgetID kSequenceOrderPictureWidgetID{0x1B9ED4};
constexpr WidgetID kSequenceGridSizeDialogWidgetID{0x1B9ED7};
constexpr WidgetID kSequenceGridSizeWidgetID{0x1B9ED8};
constexpr WidgetID kSequenceGridSizeDefaultWidgetID{0x1B9EDA};

// The settings live in the preferences record: sequenceModes (the order, the item filter and the scope, each a
// popup index + 1), sequenceNumbers (the start, the increment, the grid size) and sequence (proof, restart, keep
// groups whole).

constexpr int32_t kSequenceDefaultGridSize = 72;
// The pictures of the eight orders.
constexpr int32_t kSequenceOrderFirstPictureRsrc = 20601;
// The mode whose item filter always takes more items: choosing it forces the filter option on.
constexpr int32_t kSequenceModeForcingFilter = 3;

constexpr const char* kSequenceScopeSelectedItemsKey = "0x1B9E00kORVSSequencePageItemsScopePopupSelectedItemsKey";
constexpr const char* kSequenceScopeCurrentPageKey = "0x1B9E00kORVSSequencePageItemsScopePopupCurrentPageKey";
constexpr const char* kSequenceScopeEntireDocumentKey = "0x1B9E00kORVSSequencePageItemsScopePopupEntireDocumentKey";
constexpr const char* kSequenceInvalidNumberKey = "0x1B9E00kORVSSequencePageItemsInvalidNumberKey";

// The name the scope popup gives the document's current page (the page its layout window shows, else its first
// page): its master spread's name on a master page, else its 1-based number in the document; empty without a
// document or page.
PMString SequenceCurrentPageName(const UIDRef& document);
