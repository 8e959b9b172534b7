/*
 * Holds one optional text for its boss object; setting it marks the workspace changed, and one
 * helper both reads and writes it.
 */
#include "rules/RulesAppPrefs.h"

#include "common/foundation/WorkspaceBytes.h"
#include "host/om/shell/PlugInShell.h"

void ORVSRulesAppPrefs::SetText(const std::optional<std::string>& text)
{
    fText = text;
    MarkWorkspaceChanged(Boss());
}

void ORVSRulesAppPrefs::ReadWrite(IPMStream* stream, ImplementationID) { ReadWriteWorkspaceBytes(stream, fText); }

CREATE_PERSIST_PMINTERFACE(ORVSRulesAppPrefs, kORVSRulesAppPrefsImpl.Get())
