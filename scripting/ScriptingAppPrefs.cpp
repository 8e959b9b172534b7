/*
 * Holds one optional block of bytes on the session workspace and moves it between memory blocks,
 * the object and the stream. QueryScriptingAppPrefs finds the object, SetData and CopyData
 * exchange copies with the caller, and ReadWrite serves both saving and loading. No data and empty
 * data are different states throughout.
 */
#include "scripting/ScriptingAppPrefs.h"

#include <cstring>
#include <optional>
#include <vector>

#include "common/bytes/LengthPrefixedBytes.h"
#include "host/base/IPMStream.h"
#include "host/om/CPMUnknown.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

namespace {

class QVRScriptingAppPrefs : public CPMUnknown<IQVRScriptingAppPrefs> {
public:
    explicit QVRScriptingAppPrefs(IPMUnknown* boss) : CPMUnknown(boss) {}

    void SetData(Ptr block) override
    {
        // A null block gives -1 and clears the data, while a block of size 0 is kept as present
        // but empty.
        const int32_t size = block ? MemGetPtrSize(block) : -1;
        if (size >= 0)
            fBytes.emplace(reinterpret_cast<const uint8_t*>(block), reinterpret_cast<const uint8_t*>(block) + size);
        else
            fBytes.reset();
        InterfacePtr<IWorkspace> workspace(this, IID_IWORKSPACE);
        if (workspace) workspace->SetModified();
    }

    Ptr CopyData() const override
    {
        // Null can also mean that the allocation below failed, so it does not prove that no data
        // is held.
        if (!fBytes) return nullptr;
        Ptr copy = MemNewPtr(static_cast<uint32_t>(fBytes->size()));
        if (copy && !fBytes->empty()) std::memcpy(copy, fBytes->data(), fBytes->size());
        return copy;
    }

    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        if (stream->IsWriting()) {
            // Missing data is written as length -1 and an empty block as length 0, which keeps the
            // two apart after a reload.
            LengthPrefixedBytes::Write(stream, fBytes ? fBytes->data() : nullptr,
                                       fBytes ? static_cast<int32_t>(fBytes->size()) : -1);
            return;
        }
        fBytes = LengthPrefixedBytes::Read(stream);
    }

private:
    std::optional<std::vector<uint8_t>> fBytes;  // none: length -1
};

}  // namespace

InterfacePtr<IQVRScriptingAppPrefs> QueryScriptingAppPrefs()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return InterfacePtr<IQVRScriptingAppPrefs>();
    InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
    return InterfacePtr<IQVRScriptingAppPrefs>(workspace, IID_IQVRSCRIPTINGAPPPREFS);
}

CREATE_PERSIST_PMINTERFACE(QVRScriptingAppPrefs, kQVRScriptingAppPrefsImpl.Get())
