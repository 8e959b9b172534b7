// What the document-information export tests share: a rules companion on the bus that knows a few rule sets, and
// a fixture with a current record definition and a document whose frames and text carry variable links over two
// pages, asked for its text through request 612.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/foundation/PStringUtils.h"
#include "host/base/PMString.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/testing/BusDouble.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"
#include "main/plugin/DocumentInfoJson.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"
#include "main/reports/MergeReport.h"
#include "main/reports/VarLinkReport.h"
#include "common/bus/ModuleRoutes.h"

// The rules companion: the rule sets of the collection with their kinds, the link names each set's criteria and
// actions read (a set not listed answers "not found"), and the rule tags of the document.
class DocInfoRulesDouble {
public:
    struct Tag {
        std::string set;
        int32_t kind = 2;
        std::string page;
        std::string status;
        UIDRef item;
    };

    DocInfoRulesDouble() : fRules(kRulesModuleInterface)
    {
        fRules.OnSelector(SelectorNumber(RulesSelector::kGetRuleSetNameAt), [this](ModuleRequestBlock& block) {
            const int32_t index = GetRuleSetNameAtRequest::Decode(block.replyArea, nullptr).index;
            auto* name = GetRuleSetNameAtRequest::Decode(block.replyArea, nullptr).name;
            auto* kind = GetRuleSetNameAtRequest::Decode(block.replyArea, nullptr).kind;
            if (name) name[0] = 0;
            if (index >= 0 && static_cast<size_t>(index) < sets.size()) {
                if (name) CStringToPString(name, sets[index].first.c_str());
                if (kind) *kind = sets[index].second;
            }
            block.status = 0;
        });
        fRules.OnSelector(SelectorNumber(RulesSelector::kGetRuleSetLinkNames), [this](ModuleRequestBlock& block) {
            const auto* set = GetRuleSetLinkNamesRequest::Decode(block.replyArea, nullptr).setName;
            auto* criteria = GetRuleSetLinkNamesRequest::Decode(block.replyArea, nullptr).criteriaLinks;
            auto* actions = GetRuleSetLinkNamesRequest::Decode(block.replyArea, nullptr).actionLinks;
            const std::string name(reinterpret_cast<const char*>(set + 1), set[0]);
            ++linkNameRequests;
            const auto found = linkNames.find(name);
            if (linkNamesAnswer != 0 || found == linkNames.end()) {
                block.status = linkNamesAnswer != 0 ? linkNamesAnswer : -1014;
                return;
            }
            for (const std::string& link : found->second.first) criteria->push_back(Name64(link));
            for (const std::string& link : found->second.second) actions->push_back(Name64(link));
            block.status = 0;
        });
        fRules.OnSelector(SelectorNumber(RulesSelector::kCollectRuleStatus), [this](ModuleRequestBlock& block) {
            auto* list = CollectRuleStatusRequest::Decode(block.replyArea, nullptr).records;
            if (tagsAnswer != 0) {
                block.status = tagsAnswer;
                return;
            }
            for (const Tag& tag : tags) {
                std::array<uint8_t, 808> bytes{};
                CStringToPString(bytes.data(), tag.set.c_str());
                std::memcpy(bytes.data() + 256, &tag.kind, sizeof tag.kind);
                CStringToPString(bytes.data() + 260, tag.page.c_str());
                CStringToPString(bytes.data() + 516, tag.status.c_str());
                const RuleObjectRef item = ToRuleObjectRef(tag.item);
                std::memcpy(bytes.data() + 776, item.data(), item.size());
                list->push_back(bytes);
            }
            block.status = 0;
        });
    }
    static std::array<uint8_t, 64> Name64(const std::string& text)
    {
        std::array<uint8_t, 64> name{};
        CStringToPString(name.data(), text.c_str());
        return name;
    }
    const std::vector<BusDouble::SeenRequest>& Requests() const { return fRules.Requests(); }

    std::vector<std::pair<std::string, int16_t>> sets;
    std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> linkNames;
    std::vector<Tag> tags;
    int32_t linkNamesAnswer = 0;
    int32_t tagsAnswer = 0;
    int linkNameRequests = 0;

private:
    BusDouble fRules;
};

class DocumentInfoJsonTest : public MergeRunFixture {
protected:
    // The request's flags; kAbsent leaves the slot empty.
    static constexpr int16_t kAbsent = INT16_MIN;
    struct Flags {
        int16_t usedOnly = kAbsent, wrap = kAbsent, ddf = kAbsent, tagsReport = kAbsent, newlines = kAbsent;
    };
    struct Answer {
        int32_t result = -99;
        std::string text;
    };
    static Answer Ask(const UIDRef* document) { return Ask(document, Flags()); }
    static Answer Ask(const UIDRef* document, const Flags& flags, const std::string& before = "unchanged")
    {
        PMString text(before);
        const auto given = [](const int16_t& value) { return value != kAbsent ? &value : nullptr; };
        MergeModuleTestRequest request(GetDocumentInfoJSONRequest{.document = document,
                                                                  .text = &text,
                                                                  .usedOnly = given(flags.usedOnly),
                                                                  .wrap = given(flags.wrap),
                                                                  .ddf = given(flags.ddf),
                                                                  .tagsReport = given(flags.tagsReport),
                                                                  .newlines = given(flags.newlines)});
        request.Send();
        return {request.Result(), text.GetUTF8String()};
    }

    // The definition "Members" (fields Key, Plan, Note, Town; links Plan, Note, Town and Spare, Spare's field not
    // in the table) and a two-page document: on page 1 two picture frames linked to Plan (one through the rule
    // set "Gold"), a text frame whose story links Plan and Note; on page 2 a picture frame linked to Town. The
    // companion knows the sets Gold (link), Boxes (frame), Pages (page), Odd (kind 9) and Idle (link); Gold's
    // criteria read Note and its actions Plan; the document has a frame tag of Boxes on the Town frame.
    void MakeFixture(DocInfoRulesDouble& rules)
    {
        ASSERT_NE(UseRecords("Members", {"Key", "Plan", "Note", "Town"}, {"Plan", "Note", "Town", "Spare"},
                             "Key,Plan,Note,Town\r\nK1,Gold,Hi,Oslo\r\n"),
                  nullptr);
        DocumentSetup setup;
        setup.pageCount = 2;
        fBuilder = std::make_unique<DocumentBuilder>(setup);
        DocumentBuilder& b = *fBuilder;
        VariableLinkInfo plan = MakeTextLink("Plan", "1");
        fPlanFrame = b.Frame(b.Page(0), {36, 120, 116, 200});
        ASSERT_EQ(SetFrameLinkInfo(fPlanFrame, &plan), 0);
        CStringToPString(plan.ruleName, "Gold");
        ASSERT_EQ(SetFrameLinkInfo(b.Frame(b.Page(0), {136, 120, 216, 200}), &plan), 0);
        const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 100}, IGraphicFrameData::FrameType::kTextFrame);
        const UIDRef story = NewStoryIn(b.Document(), u"Gold Hi", {frame});
        TagLinkRun(story, 0, 4, MakeTextLink("Plan", "1"));
        TagLinkRun(story, 5, 2, MakeTextLink("Note", "1"));
        const VariableLinkInfo town = MakeTextLink("Town", "1");
        fTownFrame = b.Frame(b.Page(1), {36, 36, 116, 116});
        ASSERT_EQ(SetFrameLinkInfo(fTownFrame, &town), 0);
        fDocument = b.Document();

        rules.sets = {{"Gold", 1}, {"Boxes", 2}, {"Pages", 3}, {"Odd", 9}, {"Idle", 1}};
        rules.linkNames["Gold"] = {{"Note"}, {"Plan"}};
        rules.linkNames["Boxes"] = {{"Town", "Nowhere"}, {}};
        rules.tags = {{"Boxes", 2, "2", "OK \\\"quoted\"\t\x01 end", fTownFrame}};
    }

    static std::string Type(const char* key) { return ReportKeyText(key); }

    std::unique_ptr<DocumentBuilder> fBuilder;
    UIDRef fDocument;
    UIDRef fPlanFrame;
    UIDRef fTownFrame;
};
