// Benchmarks of the rules companion: a rule set of 50 rules with mixed criteria evaluated for 100,000 records
// (records per second, and the allocations of one evaluation), and one evaluation request's round trip over
// the bus to the shipped Corvale library. The quick mode evaluates 5,000 records.
//
// The criteria test the text being merged, the page within the record and the spread (all, any and mixed
// logic; equality, lists, occurrence, numbers, lengths), so that a run measures the evaluator and not the main
// plug-in's answers; a criterion on a link's data adds one request to the main plug-in each. Most records fall
// through to late rules; a match adds a prefix, which makes one new data block as every data action must.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/om/InterfacePtr.h"
#include "platform/memory/ISessionMemoryService.h"
#include "rules/CorvaleState.h"
#include "rules/RuleSetEvaluation.h"
#include "rules/RuleStoreBlock.h"
#include "rules/RulesRequestService.h"

// Heap allocations of the process, counted for the allocations-per-evaluation figure.
namespace {
uint64_t gHeapAllocations = 0;
}
void* operator new(std::size_t size)
{
    ++gHeapAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The replacements take from malloc and give back to free, so the pairing is right.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

int RecordCount() { return static_cast<int>(BenchSize(100'000, 5'000)); }

RuleCriterion Criterion(int16_t source, int16_t op, std::vector<uint8_t> values, int16_t open = 0, int16_t close = 0)
{
    RuleCriterion c;
    c.source = source;
    c.op = op;
    c.values = std::move(values);
    c.open = open;
    c.close = close;
    return c;
}

Rule MakeRule(int16_t logic, std::vector<RuleCriterion> criteria, int16_t actionCode, std::string data)
{
    Rule rule;
    rule.logic = logic;
    rule.criteria = std::move(criteria);
    RuleAction action;
    action.code = actionCode;
    action.data = std::move(data);
    rule.actions.push_back(action);
    return rule;
}

// 49 rules of mixed criteria and the default, in an if / else-if chain.
RuleCollection BenchCollection()
{
    RuleSet set;
    set.name = "Bench";
    for (int i = 0; i < 49; ++i) {
        const std::string tag = "C" + std::to_string(i);
        switch (i % 5) {
        case 0:  // all: the text is one of a list and the page is a number above 3
            set.rules.push_back(MakeRule(kRuleLogicAll,
                                         {Criterion(kSourceMergeText, 11, MakeRuleValues({tag + "-x", tag + "-y", tag + "-z"})),
                                          Criterion(kSourcePageInRecord, 26, MakeRuleValues({"3"}))},
                                         8, tag + ": "));
            break;
        case 1:  // any: starts with, or is longer than
            set.rules.push_back(MakeRule(kRuleLogicAny,
                                         {Criterion(kSourceMergeText, 3, MakeRuleValues({tag + "/"})),
                                          Criterion(kSourceMergeText, 32, MakeRuleValues({"60"}))},
                                         8, tag + "; "));
            break;
        case 2:  // mixed: (text contains a or text ends with b) and spread is even
            set.rules.push_back(MakeRule(kRuleLogicMixed,
                                         {Criterion(kSourceMergeText, 2, MakeRuleValues({tag + "#"}), 1),
                                          Criterion(kSourceMergeText, 4, MakeRuleValues({"!" + tag}), 4, 1),
                                          Criterion(kSourceSpreadNumber, 22, {})},
                                         8, tag + " - "));
            break;
        case 3:  // a number comparison on the text
            set.rules.push_back(MakeRule(kRuleLogicAll, {Criterion(kSourceMergeText, 26, MakeRuleValues({std::to_string(1'000'000 + i)}))},
                                         8, tag + " > "));
            break;
        default:  // contains all of, case-sensitive
            set.rules.push_back(MakeRule(kRuleLogicAll, {[&] {
                                             RuleCriterion c = Criterion(kSourceMergeText, 13, MakeRuleValues({"Q" + tag, "R" + tag}));
                                             c.caseSensitive = 1;
                                             return c;
                                         }()},
                                         8, tag + " + "));
            break;
        }
    }
    Rule defaultRule;
    defaultRule.criteria.push_back(Criterion(kSourceLinkData, 1, {}));
    defaultRule.criteria.back().linkName = std::string(kDefaultConditionName);
    defaultRule.actions.push_back(RuleAction{1, 0, {}});
    set.rules.push_back(defaultRule);
    RuleCollection collection;
    collection.name = "Bench";
    collection.sets.push_back(std::move(set));
    return collection;
}

// The records' texts: mostly no rule matches (the default does nothing); one in eight matches a late rule.
std::vector<std::string> BenchRecords(int count)
{
    std::vector<std::string> records;
    records.reserve(static_cast<size_t>(count));
    std::mt19937 random(4711);
    for (int i = 0; i < count; ++i) {
        const int which = static_cast<int>(random() % 49);
        if (random() % 8 == 0) records.push_back("C45-y");  // rule 45: "is any of", matched on pages 4 and 5
        else records.push_back("Customer " + std::to_string(random() % 100000) + " of region " + std::to_string(which));
    }
    return records;
}

void BM_EvaluateRuleSetOverRecords(benchmark::State& state)
{
    BenchHost host;
    InterfacePtr<ISessionMemoryFaults> memory(GetExecutionContextSession(), IID_ISESSIONMEMORYFAULTS);
    CorvaleState& rules = GetCorvaleState();
    rules.Reset();
    rules.store.emplace();
    rules.store->collections.push_back(BenchCollection());
    RuleSet& set = rules.store->collections[0].sets[0];
    const std::vector<std::string> records = BenchRecords(RecordCount());
    RuleEvaluationContext context;
    RuleActionList list1, list2;
    uint64_t heap = 0, blocks = 0, evaluations = 0;
    for (auto _ : state) {
        for (size_t r = 0; r < records.size(); ++r) {
            Ptr data = MemNewPtr(static_cast<uint32_t>(records[r].size()));
            std::memcpy(data, records[r].data(), records[r].size());
            int32_t length = static_cast<int32_t>(records[r].size());
            context.recordNumber = static_cast<int32_t>(r + 1);
            context.source3Value = static_cast<int32_t>(r % 6);
            context.source4Value = static_cast<int32_t>(r % 3);
            RuleData ruleData{&data, &length, false};
            list1.count = 0;
            list2.count = 0;
            const uint64_t heapBefore = gHeapAllocations;
            const int64_t blocksBefore = memory ? memory->GetAllocationCount() : 0;
            const int16_t status =
                EvaluateRuleSet(set, ruleData, RuleEvaluationMode::kAllActions, context, &list1, &list2);
            heap += gHeapAllocations - heapBefore;
            blocks += static_cast<uint64_t>((memory ? memory->GetAllocationCount() : 0) - blocksBefore);
            ++evaluations;
            MemDisposePtr(data);
            if (status != 0) {
                FailBench(state, "a rule set evaluation failed with status " + std::to_string(status));
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
    state.counters["heap allocs/eval"] = static_cast<double>(heap) / static_cast<double>(evaluations);
    state.counters["data blocks/eval"] = static_cast<double>(blocks) / static_cast<double>(evaluations);
    rules.Reset();
}
BENCHMARK(BM_EvaluateRuleSetOverRecords)->Unit(benchmark::kMillisecond)->Apply(BenchTimed);

// One request 2005 as the main plug-in sends it, through the router to the shipped Corvale library.
void BM_EvaluationRequestRoundTrip(benchmark::State& state)
{
    const BenchScratchFolder folder("rules");
    setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
    Host host;
    HostOptions options;
    options.pluginLibraries.push_back(std::filesystem::path(VELDSPINNER_PLUGIN_DIR) / "SessionMemory.so");
    options.pluginLibraries.push_back(std::filesystem::path(VELDSPINNER_PLUGIN_DIR) / "Corvale.so");
    if (!host.Start(options)) {
        FailBench(state, "the host with the Corvale library did not start");
        return;
    }
    constexpr ModuleRoute kRoutes[] = {{kRulesModuleCode, IID_IORVSCORVALE}};
    const std::vector<uint8_t> block = EncodeRuleCollection(BenchCollection());
    Ptr bytes = MemNewPtr(static_cast<uint32_t>(block.size()));
    std::memcpy(bytes, block.data(), block.size());
    int32_t blockLength = static_cast<int32_t>(block.size());
    ShortModuleRequestWithArguments<> load;
    load.Prepare(SelectorNumber(RulesSelector::kLoadRules));
    LoadRulesRequest{.collectionName = reinterpret_cast<const uint8_t*>("\x05"
                                                                        "Bench"),
                     .block = &bytes,
                     .length = &blockLength}
        .Encode(load.reply, load.argument);
    RouteModuleRequest(kRoutes, kRulesModuleCode, &load.block);
    MemDisposePtr(bytes);
    if (load.block.status != 0) {
        FailBench(state, "Corvale did not load the rules (status " + std::to_string(load.block.status) + ")");
        host.Shutdown();
        return;
    }
    RuleEvaluationContext context;
    context.collectionName.Set("Bench");
    context.setName.Set("Bench");
    RuleActionList list1, list2;
    int16_t mode = 0;
    const std::string record = "Customer 12345 of region 7";
    for (auto _ : state) {
        Ptr data = MemNewPtr(static_cast<uint32_t>(record.size()));
        std::memcpy(data, record.data(), record.size());
        int32_t length = static_cast<int32_t>(record.size());
        ShortModuleRequestWithArguments<> request;
        request.Prepare(SelectorNumber(RulesSelector::kEvaluateLinkRules));
        RuleEvaluationRequest slots;
        slots.context = &context;
        slots.data = &data;
        slots.length = &length;
        slots.list1 = &list1;
        slots.list2 = &list2;
        slots.mode = &mode;
        slots.Encode(request.reply, request.argument);
        RouteModuleRequest(kRoutes, kRulesModuleCode, &request.block);
        MemDisposePtr(data);
        if (request.block.status != 0) {
            FailBench(state, "the evaluation request answered " + std::to_string(request.block.status));
            break;
        }
    }
    host.Shutdown();
}
BENCHMARK(BM_EvaluationRequestRoundTrip)->Unit(benchmark::kMicrosecond)->Apply(BenchTimed);

}  // namespace
