// Corvale's frame inside the host besides its start-up (CorvaleStartup.h): the responders that follow the host's
// document and spread signals, the observers of the document list and of the front document, and the action
// component of its menu actions.
//
// Document signals: the responder answers all seventeen of them; after a new or an opened document it attaches
// the document-list observer (once, with the session's first document). The observer's updates change nothing.
//
// Spreads duplicated: the copies of spreads get the page-rule tags of their sources' pages, page by page from
// the last page down, each stored with one page-tag set-data command, so that a page set that the main plug-in
// builds by duplicating its template spreads carries the template's page rules. A page whose data or command
// fails ends that pair of spreads; the next pair is still copied.
//
// Actions: About shows the about text; the others act on the first selected frame (fill "Black", stroke
// "Magenta", stroke weight 5, delete, fill tint 50, stroke tint 50) or apply the parent "B-Test" to the page that
// the front layout view shows (the front document's first page without one) as rule action 23 does.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "rules/CorvalePlugIn.h"

// The boss of the document watch (service provider, responder, document-list observer), the boss of the
// duplicate-spread responder, the page observer's boss and the action component's boss.
constexpr ClassID kORVSDocWatchBoss{0xE6307};
constexpr ClassID kORVSRulesDupSpreadResponderBoss{0xE6308};
constexpr ClassID kORVSRulesPageObserverBoss{0xE6309};
constexpr ClassID kORVSRulesActionComponentBoss{0xE6300};

constexpr ImplementationID kORVSRulesActionComponentImpl{0xE6300};
constexpr ImplementationID kORVSDocWatchServiceProviderImpl{0xE6306};
constexpr ImplementationID kORVSDocWatchResponderImpl{0xE6307};
constexpr ImplementationID kORVSDocWatchObserverImpl{0xE6308};
constexpr ImplementationID kORVSRulesPageObserverImpl{0xE6326};
constexpr ImplementationID kORVSRulesDupSpreadResponderImpl{0xE632A};
// The duplicate-spread responder's service provider (answers the host's spreads-duplicated signal).
constexpr ImplementationID kORVSRulesDupSpreadServiceProviderImpl{0xE6336};

// The interfaces the two observers are served under on their bosses.
constexpr InterfaceID IID_IORVSDOCWATCHOBSERVER{0xE6304};
constexpr InterfaceID IID_IORVSRULESPAGEOBSERVER{0xE630B};

// Menu actions.
constexpr ActionID kORVSRulesAboutActionID{0xE6300};
constexpr ActionID kORVSRulesPaletteActionID{0xE6301};  // the palette's Window menu entry: the host serves it
constexpr ActionID kORVSRulesFillBlackActionID{0xE6302};
constexpr ActionID kORVSRulesStrokeMagentaActionID{0xE6303};
constexpr ActionID kORVSRulesStrokeWeightActionID{0xE6304};
constexpr ActionID kORVSRulesDeleteFrameActionID{0xE6305};
constexpr ActionID kORVSRulesFillTintActionID{0xE6306};
constexpr ActionID kORVSRulesStrokeTintActionID{0xE6307};
constexpr ActionID kORVSRulesApplyTestParentActionID{0xE6308};

constexpr const char* kORVSRulesAboutBoxStringKey = "0xE6300kORVSRulesAboutBoxStringKey";

// Copies the page-rule tags of each source spread's pages onto the pages of its copy (pairs in order, as many
// as both lists hold). Answers the number of pages whose tag block was stored.
int32_t CopyPageRuleTagsToSpreadCopies(const UIDList& sources, const UIDList& copies);

// Carries out one menu action; answers its status (0 when it did its work or had nothing to do, else the
// failure of the host command or of the rule action; -1064 for a swatch that the document lacks).
int16_t PerformRulesAction(ActionID actionID);
