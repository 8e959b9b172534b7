// What an opened data source tells the definition: a connection's source, user and password are taken when
// they differ (and only then is the definition stored), and a status already set stops everything.
#include "main/datasource/DataFileSelection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/datasource/tests/DataSourceTestSupport.h"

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
    EXPECT_EQ(UpdateRecordDefinitionFromDataSource(web, session.get(), 7), 7) << "a status already set";
    EXPECT_EQ(::TextOf(web->httpDataSourceName), "old-api");

    EXPECT_EQ(UpdateRecordDefinitionFromDataSource(web, session.get(), 0), 0);
    RecordDefinition* stored = nullptr;
    ASSERT_EQ(FindRecordDefinition(P("Web").data(), &stored, 0), 0);
    EXPECT_EQ(::TextOf(stored->httpDataSourceName), "catalogue-api");
    EXPECT_EQ(::TextOf(stored->httpUserId), "bo");
    EXPECT_EQ(::TextOf(stored->httpPassword), "secret");
    EXPECT_EQ(::TextOf(stored->odbcDataSourceName), "sales") << "the other mode's source stays";
    EXPECT_EQ(fSet->changed, 1);

    // The same login again changes nothing and stores nothing.
    fSet->changed = 0;
    EXPECT_EQ(UpdateRecordDefinitionFromDataSource(stored, session.get(), 0), 0);
    EXPECT_EQ(fSet->changed, 0);

    // An ODBC connection with another user.
    auto odbc = std::make_unique<DataSourceConnection>();
    std::memset(odbc.get(), 0, sizeof(DataSourceConnection));
    Login(*odbc, "sales", "cy", "");
    session->httpConnection = nullptr;
    session->odbcConnection = odbc.get();
    EXPECT_EQ(UpdateRecordDefinitionFromDataSource(stored, session.get(), 0), 0);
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

}  // namespace
