#include "main/plugin/EngineGlobalsSetup.h"

#include <cstring>

#include "common/foundation/MemoryLayer.h"
#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "main/document/TextEditPrimitives.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/UILanguage.h"

namespace {

void FreeGlobalBlocks(EngineGlobals& globals)
{
    if (globals.jobLogPathText) MemDisposePtr(globals.jobLogPathText);
    globals.jobLogPathText = nullptr;
    for (Handle& handle : globals.handles) {
        if (handle) MemDisposeHandle(handle);
        handle = nullptr;
    }
    if (globals.errorParameter) MemDisposePtr(globals.errorParameter);
    globals.errorParameter = nullptr;
}

}  // namespace

void InitEngineGlobals()
{
    EngineGlobals& globals = GetEngineGlobals();
    (void)TakeEngineStatus();  // a start-up begins with no status pending
    globals.currentDefinitionName[0] = 0;
    globals.currentDefinition = nullptr;
    std::memset(globals.frontDocumentSettings, 0, sizeof(globals.frontDocumentSettings));

    // A second start-up frees what the first one made.
    FreeGlobalBlocks(globals);
    globals.errorParameter = MemNewPtrClear(kErrorParameterBufferSize);
    if (!globals.errorParameter) CAlert::ErrorAlert(TranslateKey(kErrorParameterNoMemoryKey));
    for (Handle& handle : globals.handles) handle = MemNewHandle(0);

    globals.runBusy = 0;
    globals.documentWatchSuppressed = 0;
    globals.jobCounter = 0;
    globals.recordCounter = 0;
    globals.recordRangeText.clear();

    StoreImportFilterIndexes();

    globals.monthNames.clear();
    for (const char* key : kMonthNameKeys) globals.monthNames.push_back(TranslateKey(key));
}

void ReleaseEngineGlobals()
{
    EngineGlobals& globals = GetEngineGlobals();
    FreeGlobalBlocks(globals);
    std::memset(globals.frontDocumentSettings, 0, sizeof(globals.frontDocumentSettings));
    globals.currentDefinitionName[0] = 0;
    globals.currentDefinition = nullptr;
    globals.monthNames.clear();
    (void)TakeEngineStatus();  // nothing is left to report after a shutdown
}

void UpdateUIIsEnglishFlag()
{
    // The host names its interface language; a language it does not know leaves the flag as it was.
    PMString language;
    if (GetUILanguageName(language) != 0) return;
    GetEngineGlobals().uiIsEnglish = language == PMString("English") ? 1 : 0;
}
