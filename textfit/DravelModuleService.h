// Dravel's end of the module message bus ('AQMK'): the other plug-ins fit frames, pages and documents, read and
// choose presets, tag frames and drive the panel through it. Every request runs synchronously inside the
// sender's call.
//
// Reply area of a request (360 bytes, little-endian; the argument area is not used):
//
//   offset  size  field                                              selectors
//        0     4  int32 result                                       every one (out)
//        4     2  int16 preset number 1..10                          901, 902, 906, 907 (in); 908, 909 (out)
//        6     2  int16 fit mode, 0 = the preset's                   900, 901, 902, 907 (in); 906, 908, 909 (out)
//        8     2  int16 stepping policy, 0 = the preset's            as the fit mode
//       10     2  int16 first page (1-based)                         901, 902 (in)
//       12     2  int16 last page                                    901, 902 (in)
//       14     1  offer-undo flag                                    900 (in)
//       15     1  white-space flag of the overset question           903 (in)
//       17     1  overset answer (1 overset)                         903 (out)
//       20     4  int32 overset count                                901, 902 (out)
//       24     4  int32 limit count                                  901, 902 (out)
//       28     4  int32 third batch counter (always 0)               901, 902 (out)
//       32    32  preset name, a counted string (at most 31 bytes)   906, 908, 909 (out)
//      344     8  the target's database                              900-905, 909, 913 (in)
//      352     4  UID of the target page item                        900, 903, 904, 905, 909, 913 (in)
//
// The result is 0, -1 (refused: unknown selector, missing target, suspended), -1001 (no valid fit tag: 909,
// 913), or a fit status (FitStatus.h) with 1 read as -1, FitLimitReached as 0, LeadingIsAuto as -6215 and the
// codes 0xF4B05 to 0xF4B07 as -6212 to -6214. A fit mode or stepping policy override that is not one of the
// engine's is refused with -1.
//
// Pages of 901 and 902 are all fitted, each as a batch of its own: the result is the first page's error that is
// neither a limit reached nor "nothing fitted on this page", else "nothing fitted" when no page fitted any text,
// else 0; the counters are added up over the pages.
#pragma once

#include <cstdint>

#include "common/bus/ModuleRequest.h"
#include "textfit/DravelPlugIn.h"
#include "textfit/FitStatus.h"

constexpr uint32_t kFitReplyResultOffset = 0;
constexpr uint32_t kFitReplyPresetOffset = 4;
constexpr uint32_t kFitReplyModeOffset = 6;
constexpr uint32_t kFitReplyPolicyOffset = 8;
constexpr uint32_t kFitReplyFirstPageOffset = 10;
constexpr uint32_t kFitReplyLastPageOffset = 12;
constexpr uint32_t kFitReplyOfferUndoOffset = 14;
constexpr uint32_t kFitReplyWhiteSpaceOffset = 15;
constexpr uint32_t kFitReplyOversetOffset = 17;
constexpr uint32_t kFitReplyOversetCountOffset = 20;
constexpr uint32_t kFitReplyLimitCountOffset = 24;
constexpr uint32_t kFitReplyThirdCountOffset = 28;
constexpr uint32_t kFitReplyNameOffset = 32;
constexpr uint32_t kFitReplyDatabaseOffset = 344;
constexpr uint32_t kFitReplyUIDOffset = 352;

constexpr int32_t kFitNoValidTag = -1001;
constexpr const char* kFitOfferUndoAlertKey = "F4BDfltsAlrt";

enum DravelSelector : int32_t {
    kDravelPresence = 401,
    kDravelFitFrame = 900,
    kDravelFitPages = 901,
    kDravelFitTaggedPages = 902,
    kDravelIsFrameOverset = 903,
    kDravelTagFrame = 904,
    kDravelClearFrameTag = 905,
    kDravelPresetDetails = 906,
    kDravelChoosePreset = 907,
    kDravelCurrentPreset = 908,
    kDravelFrameTag = 909,
    kDravelShowPanel = 910,
    kDravelHidePanel = 911,
    kDravelIsPanelShown = 912,
    kDravelLoadFrameTag = 913,
    kDravelPresence2 = 914,
    kDravelGoToFirstOverset = 915,
};

// The result written at offset 0 for a fit status.
int32_t MapFitResult(FitStatus status);
void HandleFitModuleMessage(ModuleRequestBlock* block);

// The module object on the session.
class IDravelModuleAPI : public IModuleRequestHandler {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDRAVELMODULEAPI;
};
