// The base of the tests that merge records into documents: a document fixture with the merge preferences at
// their merge-mode defaults without the questions a run would ask (no document definition, no data-file
// verification, no field-name record; a test adds its own settings in AdjustMergePrefs, which runs before the
// data-source engine starts), and the data-source engine running with an empty definition set "Set".
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"

class MergeRecordsTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        if (HasFatalFailure()) return;
        ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, ProductMode::kMerge);
        MergePrefsRecord& prefs = GetMergePrefs();
        prefs.useDocumentDefinition = 0;
        prefs.verifyDefinitionAgainstData = 0;
        prefs.firstRecordHoldsFieldNames = 0;
        AdjustMergePrefs(prefs);
        ASSERT_EQ(InitDataSourceEngine(0), 0);
        ASSERT_EQ(CreateRecordDefinitionSet(P("Set").data(), &GetRecordDefinitionState().sets, &fSet, 0), 0);
    }
    void TearDown() override
    {
        ShutDownDataSourceEngine(0);
        GetDataSourceEngineState().deletionQueue.clear();
        GetEngineGlobals().currentDefinitionName[0] = 0;
        GetEngineGlobals().currentDefinition = nullptr;
        FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
        MainDocumentTest::TearDown();
    }

    // The settings of the test's own runs, made on the defaults above.
    virtual void AdjustMergePrefs(MergePrefsRecord&) {}

    // Turns a text marker of the preferences on or off, with its text.
    static void SetMarker(int marker, bool enabled, const std::string& text)
    {
        MarkerStringEntry& entry = GetMergePrefs().textMarkers[marker];
        entry.enabled = enabled ? 1 : 0;
        Put(entry.text, text);
    }

    RecordDefinitionSet* fSet = nullptr;
};
