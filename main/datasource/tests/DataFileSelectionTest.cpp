// What an opened data source tells the definition: a connection's source, user and password are taken when
// they differ (and only then is the definition stored), and a status already set stops everything.
#include "main/datasource/DataFileSelection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/datasource/tests/DataSourceTestSupport.h"

namespace DataFileSelectionTestFile {

namespace {

class DataFileSelectionTest : public DefinitionSetTest {
protected:
    static void Login(DataSourceConnection& c, const std::string& source, const std::string& user,
                      const std::string& password)
    {
        Put(c.source, source);
        Put(c.user, user);
        Put(c.password, password);
    }
};

TEST_F(DataFileSelectionTest, AConnectionsLoginIsTakenWhenItDiffers)
{
    RecordDefinition* web = NewDefinition("Web");
    ASSERT_NE(web, nullptr);
    SetCurrentRecordDefinition(P("Web").data());  // the engine edits definitions only while one is current
    Put(web->httpDataSourceName, "old-api");
    Put(web->odbcDataSourceName, "sales");
    Put(web->odbcUserId, "ana");
    auto session = std::make_unique<DataSourceSession>();
    std::memset(session.get(), 0, sizeof(DataSourceSession));
    auto http = std::make_unique<DataSourceConnection>();
    std::memset(http.get(), 0, sizeof(DataSourceConnection));
    Login(*http, "catalogue-api", "bo", "secret");
    session->httpConnection = http.get();

    fSet->changed = 0;
    RecordDefinition* held = web;
    EXPECT_EQ(UpdateRecordDefinitionFromDataSource(&held, session.get(), 7), 7) << "a status already set";
    EXPECT_EQ(::TextOf(web->httpDataSourceName), "old-api");

    EXPECT_EQ(UpdateRecordDefinitionFromDataSource(&held, session.get(), 0), 0);
    RecordDefinition* stored = nullptr;
    ASSERT_EQ(FindRecordDefinition(P("Web").data(), &stored, 0), 0);
    EXPECT_EQ(held, stored) << "the stored definition is handed back";
    EXPECT_EQ(stored, web) << "the store changed the definition where it is";
    EXPECT_EQ(::TextOf(web->httpDataSourceName), "catalogue-api") << "the caller's pointer sees the stored values";
    EXPECT_EQ(::TextOf(stored->httpDataSourceName), "catalogue-api");
    EXPECT_EQ(::TextOf(stored->httpUserId), "bo");
    EXPECT_EQ(::TextOf(stored->httpPassword), "secret");
    EXPECT_EQ(::TextOf(stored->odbcDataSourceName), "sales") << "the other mode's source stays";
    EXPECT_EQ(fSet->changed, 1);

    // The same login again changes nothing and stores nothing.
    fSet->changed = 0;
    EXPECT_EQ(UpdateRecordDefinitionFromDataSource(&stored, session.get(), 0), 0);
    EXPECT_EQ(fSet->changed, 0);

    // An ODBC connection with another user.
    auto odbc = std::make_unique<DataSourceConnection>();
    std::memset(odbc.get(), 0, sizeof(DataSourceConnection));
    Login(*odbc, "sales", "cy", "");
    session->httpConnection = nullptr;
    session->odbcConnection = odbc.get();
    EXPECT_EQ(UpdateRecordDefinitionFromDataSource(&stored, session.get(), 0), 0);
    ASSERT_EQ(FindRecordDefinition(P("Web").data(), &stored, 0), 0);
    EXPECT_EQ(::TextOf(stored->odbcUserId), "cy");
    EXPECT_EQ(fSet->changed, 1);
}

TEST_F(DataFileSelectionTest, AStatusAlreadySetOrAMissingDefinitionOpensNothing)
{
    bool cancelled = true;
    EXPECT_EQ(SelectDataFileForCurrentDefinition(&cancelled, 5, nullptr), 5);
    EXPECT_FALSE(cancelled);
    SetCurrentRecordDefinition(P("Nowhere").data());
    cancelled = true;
    (void)SelectDataFileForCurrentDefinition(&cancelled, 0, nullptr);
    EXPECT_FALSE(cancelled) << "no definition is not a cancelled choice";
    UI().ExpectAllAnswered();
}

// A definition whose index file is gone but whose data file is still there gets a new index for that data file;
// one whose index exists, whose data file is gone too, or that reaches its data another way, is left alone.
TEST_F(DataFileSelectionTest, ADataFileDefinitionWithoutItsIndexIsRelinked)
{
    GetMergePrefs().verifyDefinitionAgainstData = 0;
    const std::string data = WriteFileIn(TempFolder(), "sales.csv", "K1,one\r\nK2,two\r\n");
    auto define = [&](const std::string& name, const std::string& index, const std::string& dataFile) {
        RecordDefinition* definition = NewDefinition(name);
        EXPECT_NE(definition, nullptr);
        if (!definition) return definition;
        definition->osType = RecordDelimiter::kCRLF;
        definition->fileType = FileType::kComma;
        definition->textQualifierOn = 0;
        definition->autoDetectTextQualifier = 0;
        EXPECT_TRUE(InsertFieldName(definition, 1, P("Key").data()));
        EXPECT_TRUE(InsertFieldName(definition, 2, P("Value").data()));
        Put(definition->keyField, "Key");
        std::memset(definition->databasePath, 0, sizeof definition->databasePath);
        std::memcpy(definition->databasePath, index.data(), index.size());
        std::memset(definition->databaseFullPath, 0, sizeof definition->databaseFullPath);
        std::memcpy(definition->databaseFullPath, dataFile.data(), dataFile.size());
        return definition;
    };
    auto stored = [](const std::string& name) {
        RecordDefinition* definition = nullptr;
        EXPECT_EQ(FindRecordDefinition(P(name).data(), &definition, 0), 0);
        return definition;
    };

    const std::string missingIndex = IndexFolder() + "/gone";
    RecordDefinition* sales = define("Sales", missingIndex, data);
    ASSERT_NE(sales, nullptr);
    SetCurrentRecordDefinition(P("Sales").data());
    RecordDefinition* held = sales;
    EXPECT_EQ(RelinkDataFileFromFullPath(&held, 9), 9) << "a status already set";
    EXPECT_EQ(std::string(stored("Sales")->databasePath), missingIndex);

    fSet->changed = 0;
    EXPECT_EQ(RelinkDataFileFromFullPath(&held, 0), 0);
    RecordDefinition* relinked = stored("Sales");
    ASSERT_NE(relinked, nullptr);
    EXPECT_EQ(held, relinked) << "the relinked definition is handed back";
    // The merge run goes on with the pointer it held before the relink: it must still be the definition.
    EXPECT_EQ(sales, relinked);
    EXPECT_EQ(std::string(sales->databasePath), std::string(relinked->databasePath));
    const std::string newIndex(relinked->databasePath);
    EXPECT_NE(newIndex, missingIndex);
    EXPECT_TRUE(std::filesystem::exists(newIndex)) << newIndex;
    EXPECT_EQ(std::string(relinked->databaseFullPath), data);
    EXPECT_EQ(fSet->changed, 1);
    UI().ExpectAllAnswered();

    // Left alone: an index that exists (even with its data file gone), a data file that is gone, a data file
    // that was never known.
    const std::string existingIndex = WriteFileIn(TempFolder(), "kept.idx", "an index");
    struct Case {
        const char* name;
        std::string index, dataFile;
    };
    const Case cases[] = {
        {"IndexThere", existingIndex, TempFolder().string() + "/absent.csv"},
        {"DataGone", missingIndex, TempFolder().string() + "/absent.csv"},
        {"NoData", missingIndex, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordDefinition* definition = define(c.name, c.index, c.dataFile);
        ASSERT_NE(definition, nullptr);
        SetCurrentRecordDefinition(P(c.name).data());
        fSet->changed = 0;
        RecordDefinition* kept = definition;
        EXPECT_EQ(RelinkDataFileFromFullPath(&kept, 0), 0);
        EXPECT_EQ(kept, definition);
        EXPECT_EQ(std::string(stored(c.name)->databasePath), c.index);
        EXPECT_EQ(fSet->changed, 0);
    }
}

}  // namespace

}  // namespace DataFileSelectionTestFile
