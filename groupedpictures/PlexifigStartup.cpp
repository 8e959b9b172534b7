/*
 * Gives the host its start-up and shutdown service, the error strings and a persistent preferences
 * block for the plug-in. The host calls Startup, which runs StartPlexifigPlugIn once through
 * folders, preferences and the started flag.
 */
#include "groupedpictures/PlexifigStartup.h"

#include "common/foundation/WorkingFolders.h"
#include "common/frametag/FrameTagDataFamily.h"
#include "groupedpictures/PlexifigPlugIn.h"
#include "groupedpictures/PlexifigPrefs.h"
#include "groupedpictures/PlexifigState.h"
#include "host/doc/ErrorStringService.h"
#include "host/om/CPMUnknown.h"
#include "host/om/IServices.h"

void StartPlexifigPlugIn()
{
    // Cleared first, so that the detection below starts from empty folder state.
    GetWorkingFoldersState().Reset();
    DetectMakerFolderLocation();
    // Reading must come before saving: the record is all zero until then, and saving first would
    // write those zeros over the user's settings.
    ReadPlexifigPrefs();
    SavePlexifigPrefs();
    GetPlexifigState().started = true;
}

void ShutDownPlexifigPlugIn() {}

namespace {

class PlexifigStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    explicit PlexifigStartupShutdown(IPMUnknown* boss) : CPMUnknown(boss) {}
    void Startup() override { StartPlexifigPlugIn(); }
    void Shutdown() override { ShutDownPlexifigPlugIn(); }
};

class PlexifigErrorStringService : public CErrorStringService {
public:
    explicit PlexifigErrorStringService(IPMUnknown* boss)
        : CErrorStringService(boss, kPlexifigPluginID, kPlexifigErrorStringTableRsrc)
    {
    }
};

// The memory block the plug-in may keep with the session workspace: its size (-1: none) and its bytes, a stored
// size never believed beyond the bytes there.
using PlexifigAppPrefs = frametag::FrameTagDocumentBlob<kPlexifigAppPrefsImpl.Get()>;

}  // namespace

// Uses the persistent macro because this block is stored with its object; the two services below
// keep no stored data.
CREATE_PERSIST_PMINTERFACE(PlexifigAppPrefs, kPlexifigAppPrefsImpl.Get())
CREATE_PMINTERFACE(PlexifigStartupShutdown, kPlexifigStartupShutdownImpl.Get())
CREATE_PMINTERFACE(PlexifigErrorStringService, kPlexifigErrorStringServiceImpl.Get())
