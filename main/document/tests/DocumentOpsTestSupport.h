// The host of the document operations' tests: Lumenfield's state reset around a host with documents, and a
// variable-item test that counts the items the test marks.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "host/doc/LayoutCmdUtils.h"
#include "host/testing/DocumentBuilder.h"
#include "main/document/GroupMasterOps.h"
#include "main/document/PageInfo.h"
#include "main/plugin/tests/LumenfieldFixture.h"

class DocumentOpsTest : public LumenfieldFixture<DocumentFixture> {
protected:
    // Items (by UID) that the installed test reports variable, and those with the asset detail.
    static inline std::set<UID> sVariable;
    static inline std::set<UID> sAssetDetail;
    // The action codes of each page's rules by 1-based page number, as the rules companion answers them; pages
    // not listed have no rules.
    static inline std::map<int32_t, std::vector<int32_t>> sPageRules;

    void SetUp() override
    {
        LumenfieldFixture<DocumentFixture>::SetUp();
        sVariable.clear();
        sAssetDetail.clear();
        sPageRules.clear();
        GetGroupMasterOpsState().pageRuleQuery = [](const UIDRef&, int32_t page, std::vector<int32_t>& codes) -> int16_t {
            const auto found = sPageRules.find(page);
            codes = found == sPageRules.end() ? std::vector<int32_t>{} : found->second;
            return 0;
        };
        GetPageInfoState().variableItemTest = [](const UIDRef& item) {
            VariableItemResult result;
            result.variable = sVariable.count(item.GetUID()) != 0;
            result.detail = sAssetDetail.count(item.GetUID()) != 0 ? 1 : 0;
            return result;
        };
    }
    static void MarkVariable(const UIDRef& item, bool asset = false)
    {
        sVariable.insert(item.GetUID());
        if (asset) sAssetDetail.insert(item.GetUID());
    }
    // A master spread of one page based on another (kInvalidUID: none).
    static UIDRef NewMaster(const DocumentBuilder& b, const char* name, const char* prefix, UID basedOn = kInvalidUID)
    {
        UIDRef made;
        EXPECT_EQ(LayoutCmdUtils::NewMasterSpread(b.Document(), PMString(name), PMString(prefix), 1, basedOn, &made),
                  kSuccess);
        return made;
    }
};
