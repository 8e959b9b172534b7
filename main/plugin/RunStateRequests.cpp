/*
 * Copies the rules companion's current context, and a job type worked out from the merge
 * preferences, into the pointers a request supplies. Null pointers are skipped, so a caller may
 * ask for just some of the values. The run state affects the returned status, not which values are
 * written.
 */
#include "main/plugin/RunStateRequests.h"

#include <cstring>

#include "host/doc/IDataBase.h"
#include "host/doc/UIDRef.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/jobs/MergeRunState.h"

namespace {

void PutInt(int32_t* out, int32_t value)
{
    if (out) *out = value;
}

void PutText(uint8_t* out, const uint8_t* text)
{
    // The whole 256-byte slot is copied whatever the text's length, so a given out must have room
    // for all of it.
    if (out) std::memcpy(out, text, 256);
}

}  // namespace

int16_t ReportMergeStateRecord(const MergeModuleRequest& request)
{
    const RulesCompanionState& rules = GetRulesCompanionState();
    const RuleEvaluationContext& context = rules.context;
    // 1203 and 566 lay out their arguments alike.
    const auto args = request.Decode<GetMergeStateRecordRequest>();
    PutInt(args.dataRecordNumber, context.dataRecordNumber);
    PutInt(args.pageInRecord, context.pageInRecord);
    PutInt(args.spreadOfPageInRecord, context.spreadOfPageInRecord);
    PutText(args.linkName, context.linkName);
    PutInt(args.pageNumber, context.pageNumber);
    PutInt(args.spreadNumber, context.spreadNumber);
    PutInt(args.jobType, MergeResultNumber(GetMergeResult(GetMergePrefs())));
    if (args.item) *args.item = FromRuleObjectRef(context.item);
    PutInt(args.number, context.number);
    const uint8_t* texts[4] = {context.text1, context.text2, context.text3, context.text4};
    for (uint32_t i = 0; i < 4; ++i) PutText(args.texts[i], texts[i]);
    // Either sign is enough: the companion's flag or session state 2.
    const bool running = rules.mergeRunInProgress || GetMergeRunState().mergeSessionState == 2;
    return request.Selector() == SelectorNumber(GetMergeStateRecordRequest::kSelector) && !running ? kNoActiveMergeRun
                                                                                                   : 0;
}
