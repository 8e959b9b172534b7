// The search criteria dialog: the named search criteria of the current record definition (a prefix and a
// suffix, up to three field searches combined by "and" or "or", letter case, and for the database modes an SQL
// or REQ fragment). The criterion shown is saved whenever the user moves to another one, so switching loses
// nothing; New, Save as and Delete change the definition at once. The opener names the criterion to show first
// in DialogGlobals::searchCriteriaName (empty: the first) and hands the address of its changed flag
// (searchCriteriaOpenerFlag), into which the dialog's flag is ORed when it closes.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "main/dialogs/DialogStatus.h"

constexpr int32_t kSearchCriteriaDialogRsrc = 259;
constexpr int32_t kSearchCriteriaRowRsrc = 1142;
constexpr ClassID kSearchCriteriaDialogBoss{0x1B9D6E};
constexpr ImplementationID kSearchCriteriaDialogControllerImpl{0x1B9D6E};
constexpr ImplementationID kSearchCriteriaDialogObserverImpl{0x1B9D6F};
constexpr WidgetID kSearchCriteriaDialogWidgetID{0x1B9BC2};

constexpr WidgetID kCriteriaRowNameWidgetID{0x1B9BC3};
constexpr WidgetID kCriteriaPanelWidgetID{0x1B9BC4};
constexpr WidgetID kCriteriaListWidgetID{0x1B9BCA};
constexpr WidgetID kCriteriaRowWidgetID{0x1B9BC9};
constexpr WidgetID kSaveCriteriaWidgetID{0x1B9BC5};
constexpr WidgetID kSaveCriteriaAsWidgetID{0x1B9BC6};
constexpr WidgetID kDeleteCriteriaWidgetID{0x1B9BC7};
constexpr WidgetID kNewCriteriaWidgetID{0x1B9BC8};
constexpr WidgetID kPrefixOnWidgetID{0x1B9BCB};
constexpr WidgetID kPrefixWidgetID{0x1B9BCC};
constexpr WidgetID kSuffixOnWidgetID{0x1B9BCD};
constexpr WidgetID kSuffixWidgetID{0x1B9BCE};
constexpr WidgetID kCriteriaSQLLabelWidgetID{0x1B9BD1};
constexpr WidgetID kCriteriaSQLWidgetID{0x1B9BD2};
constexpr WidgetID kCriteriaREQLabelWidgetID{0x1B9D43};
constexpr WidgetID kCriteriaREQWidgetID{0x1B9D44};
constexpr WidgetID kContextWidgetID{0x1B9BE0};   // item 0 and, item 1 or
constexpr WidgetID kCaseSenseWidgetID{0x1B9BE1};
constexpr WidgetID kCriteriaDefinitionWidgetID{0x1B9BE3};

// The three field searches: enable box, field popup and search text.
constexpr WidgetID kFieldSearch1EnableWidgetID{0x1B9BD3};
constexpr WidgetID kFieldSearch1FieldWidgetID{0x1B9BD4};
constexpr WidgetID kFieldSearch1TextWidgetID{0x1B9BD6};
constexpr WidgetID kFieldSearch2EnableWidgetID{0x1B9BD7};
constexpr WidgetID kFieldSearch2FieldWidgetID{0x1B9BD8};
constexpr WidgetID kFieldSearch2TextWidgetID{0x1B9BDA};
constexpr WidgetID kFieldSearch3EnableWidgetID{0x1B9BDB};
constexpr WidgetID kFieldSearch3FieldWidgetID{0x1B9BDC};
constexpr WidgetID kFieldSearch3TextWidgetID{0x1B9BDE};
struct FieldSearchWidgets {
    WidgetID enable;
    WidgetID field;
    WidgetID text;
};
inline constexpr FieldSearchWidgets kFieldSearchWidgets[3] = {
    {kFieldSearch1EnableWidgetID, kFieldSearch1FieldWidgetID, kFieldSearch1TextWidgetID},
    {kFieldSearch2EnableWidgetID, kFieldSearch2FieldWidgetID, kFieldSearch2TextWidgetID},
    {kFieldSearch3EnableWidgetID, kFieldSearch3FieldWidgetID, kFieldSearch3TextWidgetID},
};

constexpr const char* kUntitledKey = "0x1B9B00kORVSUntitledStringKey";
constexpr int16_t kDeleteCriteriaQuestionStart = 12;
constexpr int16_t kDeleteCriteriaQuestionEnd = 13;

// Opens the dialog for a companion's request (the rules palette's, before it refills its list of criteria): the
// first criterion shown, no opener flag. 0 when the dialog was opened, -1 (0xFFFF) when it could not be made.
int16_t OpenSearchCriteriaDialogForRequest();
