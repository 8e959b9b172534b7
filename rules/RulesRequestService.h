// Corvale's request service: the module object ORVSCorvale on the session (interface 0xE6306, bus code
// 'AQMw') and its dispatcher HandleRulesMessage.
//
// Every request uses the short form (common/bus/RulesRequests.h lays out each request's slots; the dispatcher
// decodes them from there): the block's status and selector, a pointer to the parameter area P (208 bytes,
// cleared by the sender) and one to the argument area A (2,440 bytes, or null). The dispatcher writes the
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
//                                                                          (-1018 while the host has no palette)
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
#include "common/bus/RulesRequests.h"
#include "rules/CorvalePlugIn.h"

// The module object's interface.
class IORVSCorvale : public IModuleRequestHandler {
public:
    static constexpr InterfaceID kDefaultIID = IID_IORVSCORVALE;
};

// Serves one request (see above) and writes its status.
void HandleRulesMessage(ModuleRequestBlock* block);
// Whether the selector is served while an evaluation, link count or verification runs.
bool IsServedWhileBusy(RulesSelector selector);
