// Lumenfield's engine state, in one object. Each engine area keeps its state struct and the declaration of its
// accessor in its own header (GetEngineGlobals in main/foundation/EngineGlobals.h, GetDataSourceEngineState in
// main/datasource/DataSourceEngine.h, ...); the accessors are defined here and answer the members of this one
// object, so the areas never include upward and nothing of the engine lives in a static of its own. The test
// hooks (the index build's limits and hooks, the mapping of data files) are members too.
//
// Reset() puts the plug-in back into the state of a freshly loaded library, the carried helpers' state
// (FoundationState) included. It forgets what the state points to without freeing it: a test frees what it made
// first (or stops the host that owns it). The test kit's LumenfieldFixture resets it before and after each test.
#pragma once

#include "common/foundation/FoundationState.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataSourceChoice.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/datasource/SecretStoreSink.h"
#include "main/datasource/TranslationTables.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/QuickSetup.h"
#include "main/document/FontBoxEps.h"
#include "main/document/GroupMasterOps.h"
#include "main/document/ItemCommands.h"
#include "main/document/PlacedPictureRecords.h"
#include "main/document/AssetLists.h"
#include "main/document/PreflightCloneList.h"
#include "main/jobs/PreflightRuns.h"
#include "main/document/PageInfo.h"
#include "main/document/PageItemCollections.h"
#include "main/document/SpreadLayerTable.h"
#include "main/document/TaggedTextReplace.h"
#include "main/document/XPressTagsFileImport.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/DocumentWatch.h"
#include "main/document/AttrImportExport.h"
#include "main/document/DocumentWalk.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/DataPreviewState.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/JobRequester.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/MergeRunResult.h"
#include "main/foundation/ProgressDialog.h"
#include "main/foundation/RecordRanges.h"
#include "main/foundation/RequestMode.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/foundation/TagAttributes.h"
#include "main/jobs/JobRun.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeLists.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/MergeSession.h"
#include "main/jobs/OutputDriverRuns.h"
#include "main/jobs/RunResults.h"
#include "main/jobs/PageSetTables.h"
#include "main/jobs/PricingRun.h"
#include "main/jobs/ScriptFolders.h"
#include "main/jobs/TarrowSort.h"
#include "main/jobs/WorkingCopies.h"
#include "main/merge/ProofVisitors.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/FirstOnLinks.h"
#include "main/merge/FrameMergeRun.h"
#include "main/merge/IntelligentMailEncoder.h"
#include "main/merge/KeywordLinkValues.h"
#include "main/merge/LinkReportLists.h"
#include "main/plugin/IdleTask.h"
#include "main/plugin/MergeBatch.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/StartupShutdown.h"
#include "main/reports/MergeReport.h"
#include "main/reports/OversetReport.h"
#include "main/reports/VarLinkReport.h"
#include "main/ui/GetNameDialog.h"

struct LumenfieldState {
    // foundation
    EngineGlobals engineGlobals;
    MergePrefsState mergePrefs;
    RequestModeState requestMode;
    MergeRunResultState mergeRunResult;
    MergeRunContext mergeRunContext;
    RunRecordRange runRecordRange;
    ModalAlertRequest modalAlert;
    ProgressDialogState progressDialog;
    JobRequesterState jobRequester;
    DataPreviewState dataPreview;
    RulesCompanionState rulesCompanion;
    TagAttributeState tagAttributes;
    // datasource
    DataSourceEngineState dataSourceEngine;
    RecordDefinitionState recordDefinitions;
    RecordDefinitionFileState recordDefinitionFile;
    SecretStoreOpenerState secretStoreOpener;  // left alone by Reset (see SecretStoreSink.h)
    TranslationTableState translationTables;
    DataSourceChoiceState dataSourceChoice;
    DataFileIndexBuildLimits indexBuildLimits;
    DataFileIndexBuildHooks indexBuildHooks;
    DataFileMapFunction dataFileMap = MapDataFileWithSystem;
    // document
    PageInfoState pageInfo;
    PageItemCollectionsState pageItemCollections;
    GroupMasterOpsState groupMasterOps;
    SpreadLayerTableState spreadLayerTables;
    DocumentDefinitionState documentDefinition;
    DocumentWatchState documentWatch;
    TaggedTextReplaceState taggedTextReplace;
    XPressTagsFileImportState xpressTagsFileImport;
    AttrImportExportState attrImportExport;
    ScratchDocumentState scratchDocument;
    PlacedPictureRecordsState placedPictureRecords;
    PreflightListsState preflightLists;
    AssetListsState assetLists;
    AssetPackagingHooks assetPackagingHooks;
    PreflightRunState preflightRuns;
    FontBoxState fontBox;
    // merge, jobs, reports
    IntelligentMailEncoderState intelligentMail;
    KeywordLinkState keywordLinks;
    DocumentWalkState documentWalk;
    LinkReportListState linkReportLists;
    FirstOnState firstOn;
    DocumentPassState documentPasses;
    ProofState proof;
    MergeListsState mergeLists;
    MergeRunState mergeRun;
    MergeSessionState mergeSession;
    RunResultListsState runResults;
    PageSetTablesState pageSetTables;
    WorkingCopyState workingCopies;
    MergeJobQueueState mergeJobQueue;
    JobRunState jobRun;
    MergeRunJobState mergeRunJob;
    OutputDriverRunState outputDriverRun;
    PricingRunState pricingRun;
    TarrowSortState tarrowSort;
    ScriptFolderState scriptFolders;
    MergeReportState mergeReport;
    VarLinkReportState varLinkReport;
    OversetReportState oversetReport;
    FrameMergeRunState frameMergeRun;
    // ui
    NameRequest nameRequest;
    // dialogs
    DialogGlobals dialogGlobals;
    QuickSetupState quickSetup;
    // plugin
    StartupShutdownState startupShutdown;
    IdleTaskState idleTask;
    MergeModuleState mergeModule;
    BatchProcessor batchProcessor = MakeMergeBatchProcessor();
    BatchProgressState batchProgress;

    void Reset();
};
LumenfieldState& GetLumenfieldState();
