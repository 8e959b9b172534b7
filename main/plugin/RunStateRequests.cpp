#include "main/plugin/RunStateRequests.h"

#include <cstring>

#include "host/doc/IDataBase.h"
#include "host/doc/UIDRef.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/jobs/MergeRunState.h"

namespace {

constexpr int32_t kMergeStateSelector = 1203;

void PutInt(const MergeModuleRequest& request, uint32_t slot, int32_t value)
{
    if (int32_t* out = request.P<int32_t>(slot)) *out = value;
}

void PutText(const MergeModuleRequest& request, uint32_t slot, const uint8_t* text)
{
    if (uint8_t* out = request.P<uint8_t>(slot)) std::memcpy(out, text, 256);
}

// The host reference that the context keeps for the companion: the database address in bytes 0 to 7, the UID in
// bytes 8 to 11.
UIDRef FromRuleObjectRef(const RuleObjectRef& ref)
{
    IDataBase* db = nullptr;
    UID uid = kInvalidUID;
    std::memcpy(&db, ref.data(), sizeof db);
    std::memcpy(&uid, ref.data() + 8, sizeof uid);
    return db && uid != kInvalidUID ? UIDRef(db, uid) : UIDRef();
}

}  // namespace

int16_t ReportMergeStateRecord(const MergeModuleRequest& request)
{
    const RulesCompanionState& rules = GetRulesCompanionState();
    const RuleEvaluationContext& context = rules.context;
    PutInt(request, 0, context.dataRecordNumber);
    PutInt(request, 1, context.pageInRecord);
    PutInt(request, 2, context.spreadOfPageInRecord);
    PutText(request, 3, context.linkName);
    PutInt(request, 4, context.pageNumber);
    PutInt(request, 5, context.spreadNumber);
    PutInt(request, 6, MergeResultNumber(GetMergeResult(GetMergePrefs())));
    if (UIDRef* item = request.P<UIDRef>(7)) *item = FromRuleObjectRef(context.item);
    PutInt(request, 8, context.number);
    PutText(request, 9, context.text1);
    PutText(request, 10, context.text2);
    PutText(request, 11, context.text3);
    PutText(request, 12, context.text4);
    const bool running = rules.mergeRunInProgress || GetMergeRunState().mergeSessionState == 2;
    return request.Selector() == kMergeStateSelector && !running ? kNoActiveMergeRun : 0;
}
