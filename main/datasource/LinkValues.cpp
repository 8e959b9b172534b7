#include "main/datasource/LinkValues.h"

#include "main/datasource/DataSourceSession.h"

void GetDataSourceName(PMString& name, PMString* fullPath)
{
    name.Clear();
    if (fullPath) fullPath->Clear();
    // No data-source sessions yet: there is never a current data source to name.
}

int16_t GetDataEncoding(const RecordDefinition* definition, const DataSourceSession* session, int16_t* encoding)
{
    int16_t local = 0;
    if (!encoding) encoding = &local;
    *encoding = 0;
    if (!definition) return kDataEncodingStatusMissing;
    const int16_t mode = ResolveDataAccessMode(definition->dataAccessMode);
    if (mode == kDataAccessODBC || mode == kDataAccessHTTP) {
        // The definition's data type; "detect" (2) is read as UTF-8.
        *encoding = definition->dataType == 2 ? 1 : definition->dataType;
        return 0;
    }
    if (!session || !session->index) return kDataEncodingStatusMissing;
    *encoding = session->index->header.dataKind;
    return 0;
}
