// A running host with the memory service and the Corvale plug-in object linked in (its start-up runs when the
// host starts) in the fixture's temporary folders, the plug-in's whole state (CorvaleState, the carried
// helpers' included) reset before the host starts and after it stops, and helpers
// that the rules tests share: rule builders, a stand-in for the main merge plug-in on the bus, and the
// plug-in's own requests sent as the main plug-in sends them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/RulesWireRecords.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/base/PMString.h"
#include "host/testing/BusDouble.h"
#include "host/testing/HostFixture.h"
#include "host/testing/StateFixture.h"
#include "rules/CorvalePlugIn.h"
#include "rules/CorvaleState.h"
#include "rules/RuleRecords.h"
#include "rules/RulesRequestService.h"
#include "rules/tests/RulesRequestHelper.h"

template <typename Base = HostFixture>
using CorvaleStateFixture = StateFixture<&GetCorvaleState, Base>;

class CorvaleFixture : public CorvaleStateFixture<> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&CorvalePlugIn());
    }
};

// ---- Rule builders

inline RuleCriterion Criterion(int16_t source, int16_t op, std::vector<uint8_t> values, std::string link = {},
                               uint8_t caseSensitive = 0, int16_t open = 0, int16_t close = 0)
{
    RuleCriterion c;
    c.source = source;
    c.op = op;
    c.values = std::move(values);
    c.linkName = std::move(link);
    c.caseSensitive = caseSensitive;
    c.open = open;
    c.close = close;
    return c;
}

inline RuleAction Action(int16_t code, std::string data = {})
{
    RuleAction a;
    a.code = code;
    a.data = std::move(data);
    return a;
}

inline Rule MakeRule(std::vector<RuleCriterion> criteria, std::vector<RuleAction> actions, int16_t logic = kRuleLogicAll)
{
    Rule r;
    r.logic = logic;
    r.criteria = std::move(criteria);
    r.actions = std::move(actions);
    return r;
}

// The set's last rule: "Default Condition" with its actions.
inline Rule DefaultRule(std::vector<RuleAction> actions)
{
    return MakeRule({Criterion(kSourceLinkData, 1, {}, std::string(kDefaultConditionName))}, std::move(actions));
}

inline RuleSet MakeSet(std::string name, std::vector<Rule> rules, int16_t chain = 1,
                       RuleSetKind kind = RuleSetKind::kLink)
{
    RuleSet s;
    s.name = std::move(name);
    s.chain = chain;
    s.kind = kind;
    s.rules = std::move(rules);
    return s;
}

// Puts the sets into the store as its one collection of the name.
inline void InstallCollection(std::string name, std::vector<RuleSet> sets)
{
    CorvaleState& state = GetCorvaleState();
    if (!state.store) state.store.emplace();
    RuleCollection collection;
    collection.name = std::move(name);
    collection.sets = std::move(sets);
    state.store->collections.clear();
    state.store->collections.push_back(std::move(collection));
}

inline std::string PText(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

inline void PutPText(uint8_t* buffer, std::string_view text)
{
    buffer[0] = static_cast<uint8_t>(text.size());
    std::memcpy(buffer + 1, text.data(), text.size());
}

// A memory-service block holding the text.
inline Ptr NewDataBlock(std::string_view text)
{
    Ptr block = MemNewPtr(static_cast<uint32_t>(text.size()));
    if (block && !text.empty()) std::memcpy(block, text.data(), text.size());
    return block;
}

// ---- The main merge plug-in as Corvale meets it on the bus ('RozM' and 'RozL'). It answers the current
// record definition's name (528), link data by name and record (525), whether a link is defined (526), the
// expansion of "<$name>" markers by the same data (1275), the record-number translation (1293) and the
// layer table (1417); every request is recorded.
class MergeModuleStandIn {
public:
    MergeModuleStandIn() : fMerge(kMergeModuleInterface), fPricing(kPricingModuleInterface)
    {
        fMerge.RecordAreaBytes(368, 2440);
        fMerge.OnSelector(SelectorNumber(LumenfieldSelector::kGetDefinitionNames), [this](ModuleRequestBlock& block) {
            PutPText(block.replyArea + 56, definitionName);
            block.status = 0;
        });
        fMerge.OnSelector(SelectorNumber(LumenfieldSelector::kGetLinkDataForRecord), [this](ModuleRequestBlock& block) {
            const std::string name = PText(block.replyArea + 56);
            const int32_t record = DecodeLumenfieldArguments<LinkDataForRecordRequest>(block.argumentArea).recordNumber;
            ++linkDataRequests;
            const auto found = linkData.find({name, record});
            if (found == linkData.end()) {
                block.status = -1;
                return;
            }
            EncodeLumenfieldArguments(LinkDataForRecordAnswer{.data = NewDataBlock(found->second),
                                                              .length = static_cast<int32_t>(found->second.size())},
                                      block.argumentArea);
            block.status = 0;
        });
        fMerge.OnSelector(kUnservedLinkExistsSelector, [this](ModuleRequestBlock& block) {
            const bool known = definedLinks.count(PText(block.replyArea + 56)) > 0;
            SetAreaInt16(block.replyArea, 0, known ? 0 : 1);
            block.status = 0;
        });
        fMerge.OnSelector(SelectorNumber(LumenfieldSelector::kExpandInlineLinkMarkers), [this](ModuleRequestBlock& block) {
            const auto request = DecodeLumenfieldArguments<ExpandInlineLinkMarkersRequest>(block.argumentArea);
            PMString* text = request.text;
            const int32_t record = *request.record;
            std::string utf8 = text->GetUTF8String();
            for (const auto& [key, value] : linkData) {
                if (key.second != record + 1) continue;
                const std::string marker = "<$" + key.first + ">";
                for (size_t at = utf8.find(marker); at != std::string::npos; at = utf8.find(marker))
                    utf8.replace(at, marker.size(), value);
            }
            text->SetCString(utf8);
            block.status = 0;
        });
        fMerge.OnSelector(SelectorNumber(LumenfieldSelector::kTranslateRecordRange), [this](ModuleRequestBlock& block) {
            *DecodeLumenfieldArguments<TranslateRecordRangeRequest>(block.argumentArea).firstRecord += recordOffset;
            block.status = 0;
        });
        fMerge.OnSelector(SelectorNumber(LumenfieldSelector::kSetLayerVisibleInTable), [this](ModuleRequestBlock& block) {
            const auto request = DecodeLumenfieldArguments<SetLayerVisibleInTableRequest>(block.argumentArea);
            const PMString* name = request.layerName;
            layerTable.push_back((name ? name->GetUTF8String() : std::string("*")) + "=" +
                                 std::to_string(*request.visible));
            block.status = 0;
        });
    }

    // Answers the selector with the handler instead.
    void OnSelector(int32_t selector, BusDouble::Handler handler) { fMerge.OnSelector(selector, std::move(handler)); }
    const std::vector<BusDouble::SeenRequest>& Requests() const { return fMerge.Requests(); }
    int CountRequests(int32_t selector) const
    {
        int n = 0;
        for (const auto& r : fMerge.Requests()) n += r.selector == selector ? 1 : 0;
        return n;
    }

    std::string definitionName = "Mailing";
    std::map<std::pair<std::string, int32_t>, std::string> linkData;  // (link, record) -> data
    std::set<std::string> definedLinks;
    int32_t recordOffset = 0;
    int linkDataRequests = 0;
    std::vector<std::string> layerTable;

private:
    BusDouble fMerge;
    BusDouble fPricing;
};
