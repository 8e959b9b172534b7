// Ombrel's application preference data: one block of bytes kept on the session workspace, so that it is stored
// with the application's settings and back at the next start. Stream form: the length as an int32 (-1: no data),
// then the bytes; a stored length is never trusted beyond the bytes there.
#pragma once

#include "common/foundation/MemoryLayer.h"
#include "host/om/IPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "scripting/OmbrelPlugIn.h"

constexpr InterfaceID IID_IQVRSCRIPTINGAPPPREFS{0x12D801};
constexpr ImplementationID kQVRScriptingAppPrefsImpl{0x12D806};

class IQVRScriptingAppPrefs : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IQVRSCRIPTINGAPPPREFS;
    // Keeps a copy of the block (a block of the shared memory service, whose size it takes) in place of the data
    // held, and marks the workspace changed; null leaves no data. The caller keeps its block.
    virtual void SetData(Ptr block) = 0;
    // A new block of the shared memory service with a copy of the data (the caller frees it with MemDisposePtr);
    // null when there is no data.
    virtual Ptr CopyData() const = 0;
};

// The object on the session workspace; null without a session.
InterfacePtr<IQVRScriptingAppPrefs> QueryScriptingAppPrefs();
