// The checks and record arithmetic that every job start of a merge session makes before the run is prepared: a
// current record definition whose data source opens, the records counted, the record range fitted to them, the
// definition's translation tables loaded, record duplication and copies attached, label sort applied and the
// keyword values of the session document computed. On success the run's data source, definition and record
// range are set up as the job queue's dispatcher expects a prepared run (MergeRun::PrepareMergeRun takes it on
// the next idle tick).
#pragma once

#include <cstdint>
#include <functional>

#include "host/doc/UIDRef.h"
#include "main/foundation/LabelSortOrder.h"

struct RunContext;

// What the checks read from the layers above this one.
struct StartJobInputs {
    // The label sort order kept with the session document: false when it cannot be read. None: the copy that
    // the preferences keep.
    std::function<bool(const UIDRef& document, LabelSortSettings* settings)> labelSortOrder;
};

// The checks for the start's job type (ctx.type, the preferences' MergeResultsCode) on the session document
// (MergeRunState's sessionDocument), through the start's context. Answers 0 or the first failure:
//   kNoCurrentRecordDefinition (-6002)  no current record definition;
//   kSessionDataSourceNotOpened (-6018) its data source does not open, or opens no session;
//   kSessionDefinitionUpdateFailed (-6003) the definition cannot be brought up to date from the data source;
//   kSessionRecordCountFailed (-6017)   the records cannot be counted;
//   kSessionRangeBeyondData (-6020)     the range's first record lies beyond the data, or (with a record list)
//                                       the list has no entry at the first position or that entry lies beyond
//                                       the data;
//   kSessionTranslationTableFailed (-6015) a translation table of the definition does not load;
//   kSessionDuplicationFailed (-6083)   the record duplication cannot be applied;
//   kSessionCopiesFailed (-6084)        the copies of an output run cannot be attached;
//   kSessionLabelSortUnreadable (-6082) the label sort order cannot be read;
//   and what the label sort itself answers.
// On a failure nothing of the run is kept (its data source stays open for the next start, as every start leaves
// it).
int16_t StartJobChecks(RunContext& ctx, const StartJobInputs& inputs);
