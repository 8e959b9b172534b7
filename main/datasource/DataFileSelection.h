// Choosing the data file (or data source) of the current record definition from the dialogs, and keeping what
// the opened data source says in the definition: the index file and data file of a data-file source, the
// source, user and password of an ODBC or HTTP source.
#pragma once

#include <cstdint>

struct DataSourceSession;
struct RecordDefinition;

// Opens the current definition's data source anew, asking for the data file (path, when given, is offered as
// the file without a question when it exists), and updates the definition from the session. *cancelled (or
// null) is set when no data source was opened; the acquisition's status is answered then. Follows the engine's
// status chain.
int16_t SelectDataFileForCurrentDefinition(bool* cancelled, int16_t status, const char* path);

// Brings the definition of the current set named like *definition up to date with the session: a data-file
// session whose index is another file than the definition's gives its index and data file paths and the text
// qualifier its index records; a connection whose source, user or password differ gives all three. A changed
// definition is stored (the set is marked changed). *definition is then found again by its name and handed
// back (null when the set no longer has it), with the status of that look-up. Follows the engine's status
// chain.
int16_t UpdateRecordDefinitionFromDataSource(RecordDefinition** definition, const DataSourceSession* session,
                                             int16_t status);

// Relinks a data-file definition whose index file is gone while the data file it was made from is still there:
// the data source is opened anew on that data file, without questions (a new index is built), and the
// definition takes the new index path, data file path and text qualifier (UpdateRecordDefinitionFromDataSource,
// which hands *definition back found again). Nothing happens for other access modes, while the index file
// exists, or when the data file is unknown or gone. Follows the engine's status chain.
int16_t RelinkDataFileFromFullPath(RecordDefinition** definition, int16_t status);
