#include "http/HTTPAppPrefs.h"

#include "common/foundation/WorkspaceBytes.h"
#include "host/om/shell/PlugInShell.h"

// The change is kept with the workspace when the session ends.
void HTTPAppPrefs::SetData(Ptr data) { SetWorkspaceBytes(Boss(), fData, data); }

Ptr HTTPAppPrefs::GetDataCopy() const { return CopyWorkspaceBytes(fData); }

void HTTPAppPrefs::ReadWrite(IPMStream* stream, ImplementationID) { ReadWriteWorkspaceBytes(stream, fData); }

CREATE_PERSIST_PMINTERFACE(HTTPAppPrefs, kHTTPAppPrefsImpl.Get())
