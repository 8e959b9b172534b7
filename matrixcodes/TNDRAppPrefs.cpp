/*
 * Carries an opaque block through the workspace's settings; fBlock distinguishes no block from a
 * stored one, and ReadWrite serves both directions.
 */
#include "matrixcodes/TNDRAppPrefs.h"

#include "common/foundation/WorkspaceBytes.h"
#include "host/om/shell/PlugInShell.h"

void TNDRAppPrefs::SetBlock(Ptr block) { SetWorkspaceBytes(Boss(), fBlock, block); }

Ptr TNDRAppPrefs::GetBlock() const { return CopyWorkspaceBytes(fBlock); }

void TNDRAppPrefs::ReadWrite(IPMStream* stream, ImplementationID) { ReadWriteWorkspaceBytes(stream, fBlock); }

CREATE_PERSIST_PMINTERFACE(TNDRAppPrefs, kTNDRAppPrefsImpl.Get())
