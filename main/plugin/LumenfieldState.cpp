/*
 * Holds the engine's state in one lazily built object and gives each area a reference to its own
 * part. Callers go through an area's accessor, which asks GetLumenfieldState for the object and
 * returns the live member, so a write through the reference is seen by the next caller. Reset
 * works on the members in place, so references to them stay valid across it, while pointers into
 * their contents may not. A new area needs a member, an accessor and a line in Reset.
 */
#include "main/plugin/LumenfieldState.h"

// Works member by member because a plain assignment of a fresh LumenfieldState would also
// overwrite secretStoreOpener, which has to keep its value. The compiler does not notice a member
// left out here; its old value would simply carry over into whatever runs next.
void LumenfieldState::Reset()
{
    engineGlobals.Reset();
    pageInfo.Reset();
    pageItemCollections.Reset();
    scratchDocument.Reset();
    placedPictureRecords.Reset();
    preflightLists.Reset();
    assetLists.Reset();
    // Replaced by a default-constructed value, so hooks installed through GetAssetPackagingHooks
    // are gone after this.
    assetPackagingHooks = AssetPackagingHooks();
    preflightRuns.Reset();
    fontBox.Reset();
    groupMasterOps.Reset();
    spreadLayerTables.Reset();
    mergePrefs.Reset();
    requestMode.Reset();
    mergeRunResult.Reset();
    mergeRunContext.Reset();
    runRecordRange.Reset();
    modalAlert.Reset();
    progressDialog.Reset();
    jobRequester.Reset();
    dataPreview.Reset();
    rulesCompanion.Reset();
    tagAttributes.Reset();
    dataSourceEngine.Reset();
    recordDefinitions.Reset();
    recordDefinitionFile.Reset();
    translationTables.Reset();
    dataSourceChoice.Reset();
    // The limits, the build hooks and the mapping function are assigned instead of Reset. Limits
    // and hooks return to the defaults of their own types.
    indexBuildLimits = DataFileIndexBuildLimits{};
    indexBuildHooks = DataFileIndexBuildHooks{};
    // Has to name the same function as the member's initializer in the header; if only one of the
    // two changed, a reset state would map data files differently from a newly built one.
    dataFileMap = MapDataFileWithSystem;
    documentDefinition.Reset();
    documentWatch.Reset();
    taggedTextReplace.Reset();
    xpressTagsFileImport.Reset();
    attrImportExport.Reset();
    intelligentMail.Reset();
    keywordLinks.Reset();
    documentWalk.Reset();
    linkReportLists.Reset();
    firstOn.Reset();
    documentPasses.Reset();
    proof.Reset();
    mergeLists.Reset();
    mergeRun.Reset();
    mergeSession.Reset();
    runResults.Reset();
    pageSetTables.Reset();
    workingCopies.Reset();
    mergeJobQueue.Reset();
    jobRun.Reset();
    mergeRunJob.Reset();
    outputDriverRun.Reset();
    pricingRun.Reset();
    tarrowSort.Reset();
    scriptFolders.Reset();
    mergeReport.Reset();
    varLinkReport.Reset();
    oversetReport.Reset();
    frameMergeRun.Reset();
    nameRequest.Reset();
    dialogGlobals.Reset();
    quickSetup.Reset();
    startupShutdown.Reset();
    idleTask.Reset();
    mergeModule.Reset();
    // Made by the same factory as the member's initializer, so a processor put in through
    // GetMergeBatchProcessor is dropped here and the standard one takes its place.
    batchProcessor = MakeMergeBatchProcessor();
    batchProgress.Reset();
    // This state lives outside the struct, so no line above reaches it. It is shared: calling
    // Reset on any LumenfieldState object, not just the one from GetLumenfieldState, clears it
    // too.
    GetFoundationState().Reset();
}

LumenfieldState& GetLumenfieldState()
{
    // Built on the first call of any accessor, whichever comes first. While it is being built, no
    // member's constructor or initializer, MakeMergeBatchProcessor included, may call an accessor
    // of this file: that would re-enter the initialization of this static, which is undefined
    // behaviour. The language guards the construction against concurrent first calls, but not
    // later access to the members.
    static LumenfieldState state;
    return state;
}

// The areas' accessors, each answering its member of the one state object.
EngineGlobals& GetEngineGlobals() { return GetLumenfieldState().engineGlobals; }
// Bind the result to a reference; a plain auto variable would hold a copy, and changes to it would
// not reach the engine.
MergePrefsState& GetMergePrefsState() { return GetLumenfieldState().mergePrefs; }
RequestModeState& GetRequestModeState() { return GetLumenfieldState().requestMode; }
MergeRunResultState& GetMergeRunResultState() { return GetLumenfieldState().mergeRunResult; }
MergeRunContext& GetMergeRunContext() { return GetLumenfieldState().mergeRunContext; }
RunRecordRange& GetRunRecordRange() { return GetLumenfieldState().runRecordRange; }
ModalAlertRequest& GetModalAlertRequest() { return GetLumenfieldState().modalAlert; }
ProgressDialogState& GetProgressDialogState() { return GetLumenfieldState().progressDialog; }
DataPreviewState& GetDataPreviewState() { return GetLumenfieldState().dataPreview; }
JobRequesterState& GetJobRequesterState() { return GetLumenfieldState().jobRequester; }
BatchProcessor& GetMergeBatchProcessor() { return GetLumenfieldState().batchProcessor; }
BatchProgressState& GetMergeBatchProgressState() { return GetLumenfieldState().batchProgress; }
RulesCompanionState& GetRulesCompanionState() { return GetLumenfieldState().rulesCompanion; }
TagAttributeState& GetTagAttributeState() { return GetLumenfieldState().tagAttributes; }
DataSourceEngineState& GetDataSourceEngineState() { return GetLumenfieldState().dataSourceEngine; }
RecordDefinitionState& GetRecordDefinitionState() { return GetLumenfieldState().recordDefinitions; }
RecordDefinitionFileState& GetRecordDefinitionFileState() { return GetLumenfieldState().recordDefinitionFile; }
// An opener set through this reference outlasts Reset, so code that swaps it for a while has to
// put the earlier one back itself.
SecretStoreOpenerState& GetSecretStoreOpenerState() { return GetLumenfieldState().secretStoreOpener; }
TranslationTableState& GetTranslationTableState() { return GetLumenfieldState().translationTables; }
DataSourceChoiceState& GetDataSourceChoiceState() { return GetLumenfieldState().dataSourceChoice; }
DataFileIndexBuildLimits& GetDataFileIndexBuildLimits() { return GetLumenfieldState().indexBuildLimits; }
DataFileIndexBuildHooks& GetDataFileIndexBuildHooks() { return GetLumenfieldState().indexBuildHooks; }
// Returns the stored function itself, not a call to it: assigning to the result changes how data
// files are mapped until the next Reset.
DataFileMapFunction& GetDataFileMapFunction() { return GetLumenfieldState().dataFileMap; }
PageInfoState& GetPageInfoState() { return GetLumenfieldState().pageInfo; }
PageItemCollectionsState& GetPageItemCollectionsState() { return GetLumenfieldState().pageItemCollections; }
GroupMasterOpsState& GetGroupMasterOpsState() { return GetLumenfieldState().groupMasterOps; }
FontBoxState& GetFontBoxState() { return GetLumenfieldState().fontBox; }
SpreadLayerTableState& GetSpreadLayerTableState() { return GetLumenfieldState().spreadLayerTables; }
DocumentWatchState& GetDocumentWatchState() { return GetLumenfieldState().documentWatch; }
TaggedTextReplaceState& GetTaggedTextReplaceState() { return GetLumenfieldState().taggedTextReplace; }
XPressTagsFileImportState& GetXPressTagsFileImportState() { return GetLumenfieldState().xpressTagsFileImport; }
AttrImportExportState& GetAttrImportExportState() { return GetLumenfieldState().attrImportExport; }
ScratchDocumentState& GetScratchDocumentState() { return GetLumenfieldState().scratchDocument; }
// GetPlacedFrameContentOperation checks the index stored on a frame against the records held here.
// With an empty list even index 0 fails the check, since 0 >= 0, and the request answers -1.
PlacedPictureRecordsState& GetPlacedPictureRecordsState() { return GetLumenfieldState().placedPictureRecords; }
PreflightListsState& GetPreflightListsState() { return GetLumenfieldState().preflightLists; }
AssetListsState& GetAssetListsState() { return GetLumenfieldState().assetLists; }
AssetPackagingHooks& GetAssetPackagingHooks() { return GetLumenfieldState().assetPackagingHooks; }
PreflightRunState& GetPreflightRunState() { return GetLumenfieldState().preflightRuns; }
FirstOnState& GetFirstOnState() { return GetLumenfieldState().firstOn; }
DocumentPassState& GetDocumentPassState() { return GetLumenfieldState().documentPasses; }
ProofState& GetProofState() { return GetLumenfieldState().proof; }
LinkReportListState& GetLinkReportListState() { return GetLumenfieldState().linkReportLists; }
DocumentWalkState& GetDocumentWalkState() { return GetLumenfieldState().documentWalk; }
DocumentDefinitionState& GetDocumentDefinitionState() { return GetLumenfieldState().documentDefinition; }
IntelligentMailEncoderState& GetIntelligentMailEncoderState() { return GetLumenfieldState().intelligentMail; }
KeywordLinkState& GetKeywordLinkState() { return GetLumenfieldState().keywordLinks; }
MergeListsState& GetMergeListsState() { return GetLumenfieldState().mergeLists; }
MergeRunState& GetMergeRunState() { return GetLumenfieldState().mergeRun; }
MergeSessionState& GetMergeSessionState() { return GetLumenfieldState().mergeSession; }
RunResultListsState& GetRunResultListsState() { return GetLumenfieldState().runResults; }
PageSetTablesState& GetPageSetTablesState() { return GetLumenfieldState().pageSetTables; }
WorkingCopyState& GetWorkingCopyState() { return GetLumenfieldState().workingCopies; }
MergeJobQueueState& GetMergeJobQueueState() { return GetLumenfieldState().mergeJobQueue; }
JobRunState& GetJobRunState() { return GetLumenfieldState().jobRun; }
MergeRunJobState& GetMergeRunJobState() { return GetLumenfieldState().mergeRunJob; }
OutputDriverRunState& GetOutputDriverRunState() { return GetLumenfieldState().outputDriverRun; }
PricingRunState& GetPricingRunState() { return GetLumenfieldState().pricingRun; }
TarrowSortState& GetTarrowSortState() { return GetLumenfieldState().tarrowSort; }
ScriptFolderState& GetScriptFolderState() { return GetLumenfieldState().scriptFolders; }
MergeReportState& GetMergeReportState() { return GetLumenfieldState().mergeReport; }
VarLinkReportState& GetVarLinkReportState() { return GetLumenfieldState().varLinkReport; }
OversetReportState& GetOversetReportState() { return GetLumenfieldState().oversetReport; }
FrameMergeRunState& GetFrameMergeRunState() { return GetLumenfieldState().frameMergeRun; }
NameRequest& GetNameRequest() { return GetLumenfieldState().nameRequest; }
DialogGlobals& GetDialogGlobals() { return GetLumenfieldState().dialogGlobals; }
QuickSetupState& GetQuickSetupState() { return GetLumenfieldState().quickSetup; }
StartupShutdownState& GetStartupShutdownState() { return GetLumenfieldState().startupShutdown; }
IdleTaskState& GetIdleTaskState() { return GetLumenfieldState().idleTask; }
MergeModuleState& GetMergeModuleState() { return GetLumenfieldState().mergeModule; }
// Reaches one level deeper than the other accessors: the lists are part of tarrowSort, so they
// have no line of their own in Reset and depend on tarrowSort.Reset.
TarrowChartTagLists& GetTarrowChartTagLists() { return GetLumenfieldState().tarrowSort.chartTags; }
