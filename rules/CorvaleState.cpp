/*
 * Puts the engine state back to its start values and answers which document the evaluation may
 * still use.
 */
#include "rules/CorvaleState.h"

#include "common/foundation/FoundationState.h"
#include "rules/RuleDocumentSide.h"

void CorvaleState::Reset()
{
    // The constructor runs ResetOwn alone, so making the state leaves the carried helpers
    // untouched.
    ResetOwn();
    GetFoundationState().Reset();
}

void CorvaleState::ResetOwn()
{
    store.reset();
    currentCollectionIndex = 0;
    currentRuleSetIndex = 0;
    busyDepth = 0;
    requestModeByte = 0;
    showAlertsByte = 0;
    parentPageOption = 0;
    paletteRefresh = false;
    paletteSelectionReread = false;
    paletteListRebuild = false;
    SetRulesPrefsDefaults(prefs);
    started = false;
    startupNotice = false;
    englishInterface = true;
    errorText.reset();
    evaluationDocument = nullptr;
    documentSide = nullptr;
    confirmation = nullptr;
    matchRecord = nullptr;
    statusList.clear();
    // The cursor must point into this list even when it is empty; clearing ends the life of any
    // node it pointed to.
    statusCursor = statusList.end();
    statusCursorIndex = -1;
    failedCriteria = 0;
    criterionFailureReported = false;
}

IDocument* CorvaleState::LiveEvaluationDocument()
{
    // Without a document side nothing can confirm the document is open, so it is forgotten too.
    if (evaluationDocument && (!documentSide || !documentSide->IsDocumentOpen(evaluationDocument)))
        evaluationDocument = nullptr;
    return evaluationDocument;
}

void CorvaleState::ForgetDocument(const IDocument* document)
{
    if (document && evaluationDocument == document) evaluationDocument = nullptr;
}

CorvaleState& GetCorvaleState()
{
    static CorvaleState state;
    return state;
}
