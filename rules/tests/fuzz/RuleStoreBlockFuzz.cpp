// Rules store blocks as DDF files and documents hand them over. Beyond not crashing: a block that is read keeps
// every capacity of the records, and writing it and reading that again gives the same collection and the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "rules/RuleStoreBlock.h"

namespace {

void Check(bool condition)
{
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RuleCollection collection;
    const int16_t status = ReadRuleCollectionBlock(data, size, collection);
    Check(status == 0 || status == kRuleStoreVersionTooNew || status == kRuleStoreBlockDamaged);
    if (status != 0) return 0;
    Check(collection.name.size() <= kRuleCollectionNameMax);
    for (const RuleSet& set : collection.sets) {
        Check(set.name.size() <= kRuleSetNameMax);
        for (const Rule& rule : set.rules) {
            Check(rule.criteria.size() <= kMaxRuleCriteria && rule.actions.size() <= kMaxRuleActions);
            for (const RuleAction& action : rule.actions) Check(action.data.size() <= kRuleActionDataMax);
        }
    }
    const std::vector<uint8_t> written = EncodeRuleCollection(collection);
    Check(written.size() == RuleCollectionBlockLength(collection));
    RuleCollection reread;
    Check(ReadRuleCollectionBlock(written.data(), written.size(), reread) == 0);
    Check(reread == collection);
    Check(EncodeRuleCollection(reread) == written);
    return 0;
}
