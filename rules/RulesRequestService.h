// Corvale's request service: the module object ORVSCorvale on the session (interface 0xE6306, bus code
// 'AQMw') and its dispatcher HandleRulesMessage.
//
// Every request uses the short form: the block's status and selector, a pointer to the parameter area P (208
// bytes, cleared by the sender) and one to the argument area A (2,440 bytes, or null). Arguments and results
// travel in P at the offsets below, pointers as 8 bytes, integers in native order. The dispatcher writes the
// operation's status into the block's status word.
//
// For 2005, 2006, 2007, 2022, 2023 and 2037, A+584 and A+592 point to the sender's request-mode and
// show-alerts bytes, which are copied before the work starts (a null area or pointer keeps the old value).
// For 2001 and 2002, A+584 points to the sender's std::vector<int32_t> of action codes, or is null.
//
//   selector  P offsets                                                    operation
//   401       -                                                            the plug-in is present: 0
//   2000      48 collection name*, 64 set name* or null                    OpenRulesBuilder
//   2001      96 frame ref, 128 objectRuleSlugRec*                             ReadFrameRuleTag
//   2002      88 IDocument*, 32 page number (1-based), 128 objectRuleSlugRec*  ReadPageRuleTag
//   2003      96 frame ref, 128 objectRuleSlugRec*                             WriteFrameRuleTag
//   2004      88 IDocument*, 32 page number, 128 objectRuleSlugRec*            WritePageRuleTag
//   2005      136 context*, 0 Ptr* data, 8 int32* length, 16 int16* encoding, 144 list 1*, 152 list 2*,
//             160 int16* mode                                              EvaluateLinkRulesHandler
//   2006      136 context*, 16 encoding*, 144, 152 lists*, 160 mode*       EvaluateItemRulesHandler
//   2007      88 IDocument*, 136 context*, 16 encoding*, 144, 152 lists*, 160 mode*, 176 int16 parent-page
//             option                                                       EvaluatePageRulesHandler
//   2008      48 name*                                                     CreateRuleCollection
//   2009      48 name*                                                     DeleteRuleCollection
//   2010      48 source*, 56 target*                                       CopyRuleCollection
//   2011      48 old*, 56 new*                                             RenameRuleCollection
//   2012      48 name*, 24 int32* count, 72 256-byte name buffer           CountUndefinedRuleLinks
//   2013      48 name*                                                     RuleCollectionExists
//   2014      0 Ptr* block, 8 uint32* length                               WriteRuleStore
//   2015      48 name*, 0 Ptr* block, 8 int32* length                      ReadRuleStore
//   2016      48 256-byte name buffer, 36 int32 index                      GetRuleCollectionNameAt
//   2017      48 collection*, 64 256-byte name buffer, 40 int16* kind or null, 36 int32 index
//                                                                          GetRuleSetNameAtHandler
//   2022      112 ITextModel*, 120 int32 start, 124 int32 length, 80 style name (zero-terminated), 36 int32
//             record number, 64 rule set name*, 96 item ref               ApplyRuleCharStyle
//   2023      as 2022                                                      ApplyRuleParaStyle
//   2026      48 collection*, 64 set*, 40 int16* kind, 144 list*          VerifyRuleSet
//   2028/2029 -                                                            show / hide the rules palette
//   2030      0: byte set to 1 when the palette is shown                   status 0
//   2031      -                                                            palette refresh flag raised
//   2032      96 frame ref                                                 ClearFrameRuleTag
//   2033      88 IDocument*, 32 page number                                ClearPageRuleTag
//   2034      -                                                            ResetRulesPrefs
//   2035      48 collection*, 64 set*, 184, 192 std::vector<RuleLinkNameEntry>*
//                                                                          CollectRuleSetLinkNames
//   2036      88 IDocument*, 200 std::vector<std::array<uint8_t, 808>>*    CollectRuleStatus
//   2037      as 2022, 80 the case name                                    ChangeRuleTextCase
// Names marked * are addresses of length-prefixed strings. Any other selector is answered -1018.
//
// Requests nest: while a rule set is evaluated, actions ask the main plug-in for data, which may ask Corvale
// again. While an evaluation (2005, 2006, 2007), a link count (2012) or a verification (2026) runs, at any depth,
// only 401, 2001, 2002, 2013, 2014, 2016, 2017 and 2028 to 2030 are served; others are refused with -1018.
#pragma once

#include <cstdint>

#include "common/bus/ModuleRequest.h"
#include "rules/CorvalePlugIn.h"

// Parameter-area offsets.
constexpr uint32_t kRulesDataOffset = 0;
constexpr uint32_t kRulesLengthOffset = 8;
constexpr uint32_t kRulesEncodingOffset = 16;
constexpr uint32_t kRulesCountOffset = 24;
constexpr uint32_t kRulesPageNumberOffset = 32;
constexpr uint32_t kRulesIndexOffset = 36;
constexpr uint32_t kRulesKindOffset = 40;
constexpr uint32_t kRulesCollectionOffset = 48;
constexpr uint32_t kRulesSecondNameOffset = 56;
constexpr uint32_t kRulesSetNameOffset = 64;
constexpr uint32_t kRulesNameBufferOffset = 72;
constexpr uint32_t kRulesStyleNameOffset = 80;
constexpr uint32_t kRulesDocumentOffset = 88;
constexpr uint32_t kRulesItemOffset = 96;
constexpr uint32_t kRulesTextModelOffset = 112;
constexpr uint32_t kRulesStartOffset = 120;
constexpr uint32_t kRulesRangeLengthOffset = 124;
constexpr uint32_t kRulesTagOffset = 128;
constexpr uint32_t kRulesContextOffset = 136;
constexpr uint32_t kRulesList1Offset = 144;
constexpr uint32_t kRulesList2Offset = 152;
constexpr uint32_t kRulesModeOffset = 160;
constexpr uint32_t kRulesParentOptionOffset = 176;
constexpr uint32_t kRulesCriteriaLinksOffset = 184;
constexpr uint32_t kRulesActionLinksOffset = 192;
constexpr uint32_t kRulesStatusListOffset = 200;
// Argument-area slots.
constexpr uint32_t kRulesRequestModeSlot = 584;
constexpr uint32_t kRulesShowAlertsSlot = 592;
constexpr uint32_t kRulesActionCodesSlot = 584;

// Selectors.
constexpr int32_t kRulesPingSelector = 401;
constexpr int32_t kOpenRulesBuilderSelector = 2000;
constexpr int32_t kGetFrameRuleTagSelector = 2001;
constexpr int32_t kGetPageRuleTagSelector = 2002;
constexpr int32_t kSetFrameRuleTagSelector = 2003;
constexpr int32_t kSetPageRuleTagSelector = 2004;
constexpr int32_t kEvaluateLinkRulesSelector = 2005;
constexpr int32_t kEvaluateItemRulesSelector = 2006;
constexpr int32_t kEvaluatePageRulesSelector = 2007;
constexpr int32_t kCreateCollectionSelector = 2008;
constexpr int32_t kDeleteCollectionSelector = 2009;
constexpr int32_t kCopyCollectionSelector = 2010;
constexpr int32_t kRenameCollectionSelector = 2011;
constexpr int32_t kCountUndefinedLinksSelector = 2012;
constexpr int32_t kCollectionExistsSelector = 2013;
constexpr int32_t kSaveRulesSelector = 2014;
constexpr int32_t kLoadRulesSelector = 2015;
constexpr int32_t kCollectionNameAtSelector = 2016;
constexpr int32_t kRuleSetNameAtSelector = 2017;
constexpr int32_t kApplyCharStyleSelector = 2022;
constexpr int32_t kApplyParaStyleSelector = 2023;
constexpr int32_t kVerifyRuleSetSelector = 2026;
constexpr int32_t kShowPaletteSelector = 2028;
constexpr int32_t kHidePaletteSelector = 2029;
constexpr int32_t kIsPaletteShownSelector = 2030;
constexpr int32_t kRefreshPaletteSelector = 2031;
constexpr int32_t kClearFrameTagSelector = 2032;
constexpr int32_t kClearPageTagSelector = 2033;
constexpr int32_t kResetPrefsSelector = 2034;
constexpr int32_t kRuleSetLinkNamesSelector = 2035;
constexpr int32_t kRuleUsageSelector = 2036;
constexpr int32_t kChangeCaseSelector = 2037;

// The module object's interface.
class IORVSCorvale : public IModuleRequestHandler {
public:
    static constexpr InterfaceID kDefaultIID = IID_IORVSCORVALE;
};

// Serves one request (see above) and writes its status.
void HandleRulesMessage(ModuleRequestBlock* block);
// Whether the selector is served while an evaluation, link count or verification runs.
bool IsServedWhileBusy(int32_t selector);
