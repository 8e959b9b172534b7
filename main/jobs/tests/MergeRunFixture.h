// The host of the tests that drive whole merge runs: the merge-records fixture (Lumenfield linked in, the merge
// preferences at their merge-mode defaults with the questions a run would ask switched off, the data-source
// engine running with a definition set "Set") with no overset report, rules applied, method 1, the end-of-data
// and stack-pad markers "[end]" and "[pad]", and the plug-in's merge run installed in the job queue. UseRecords makes a current definition over a comma-separated data file.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/merge/tests/MergeRecordsFixture.h"

class MergeRunFixture : public MergeRecordsTest {
protected:
    void SetUp() override
    {
        MergeRecordsTest::SetUp();
        if (HasFatalFailure()) return;
        InstallLumenfieldMergeRun();
    }
    void TearDown() override
    {
        UninstallLumenfieldMergeRun();
        CloseAllDataSources(0);
        MergeRecordsTest::TearDown();
    }
    void AdjustMergePrefs(MergePrefsRecord& prefs) override
    {
        prefs.applyRulesToLinkValues = 1;
        prefs.verifyDataFile = 0;
        prefs.oversetReportOn = 0;
        SetMergeMethod(prefs, MergeMethod::kStepBy);
        SetMarker(kMarkerEndOfFile, true, "[end]");
        SetMarker(kMarkerStackPad, true, "[pad]");
    }

    static std::vector<uint8_t> Pv(const std::string& text) { return P(text); }

    // The current definition of that name over the records (CR LF, comma separated; field n is the n-th of
    // the fields, the first one the key), with a link of the same name for each of the linked fields. Answers
    // the definition (null after a failure, which fails the test).
    RecordDefinition* UseRecords(const std::string& name, const std::vector<std::string>& fields,
                                 const std::vector<std::string>& linked, const std::string& records)
    {
        RecordDefinitionNode* node = nullptr;
        EXPECT_EQ(NewRecordDefinitionInSet(fSet, Pv(name).data(), RecordDefinitionDefaults::kProgram, &node, 0), 0);
        if (!node) return nullptr;
        RecordDefinition* definition = node->definition;
        definition->osType = RecordDelimiter::kCRLF;
        definition->fileType = FileType::kComma;
        for (size_t i = 0; i < fields.size(); ++i)
            EXPECT_TRUE(InsertFieldName(definition, static_cast<int16_t>(i + 1), Pv(fields[i]).data()));
        if (!fields.empty()) Put(definition->keyField, fields[0]);
        const std::string path = WriteFileIn(TempFolder(), name + ".csv", records);
        const std::string index = IndexFolder() + "/" + name;
        EXPECT_EQ(CreateBlankIndexFile(index.c_str(), path.c_str(), 0), 0);
        std::memcpy(definition->databasePath, index.data(), index.size() + 1);
        std::memcpy(definition->databaseFullPath, path.data(), path.size() + 1);
        const int16_t made = SetCurrentRecordDefinition(Pv(name).data());
        EXPECT_TRUE(made == 0 || made == static_cast<int16_t>(kRulesCompanionAbsent)) << made;
        bool outOfMemory = false;
        for (const std::string& field : linked) {
            ExtractionRecord* link = InsertNewExtractionRecord(fSet, definition, Pv(field).data(), &outOfMemory);
            EXPECT_NE(link, nullptr);
            if (link) Put(link->field, field);
        }
        return definition;
    }

};
