#include "rules/RulesAppPrefs.h"

#include "host/base/IPMStream.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

void ORVSRulesAppPrefs::SetText(const std::optional<std::string>& text)
{
    fText = text;
    InterfacePtr<IWorkspace> workspace(Boss(), IID_IWORKSPACE);
    if (workspace) workspace->SetModified();
}

void ORVSRulesAppPrefs::ReadWrite(IPMStream* stream, ImplementationID)
{
    if (!stream) return;
    int32_t length = fText ? static_cast<int32_t>(fText->size()) : -1;
    stream->XferInt32(length);
    if (stream->IsWriting()) {
        if (fText && !fText->empty()) stream->XferByte(reinterpret_cast<uint8_t*>(fText->data()), fText->size());
        return;
    }
    fText.reset();
    if (stream->GetStreamState() != IPMStream::StreamState::kGood || length < 0) return;
    // The length read is believed only as far as the stream reaches.
    const int64_t here = stream->GetPosition();
    const int64_t end = stream->Seek(0, IPMStream::SeekFrom::kEnd);
    if (here < 0 || end < here || stream->Seek(here, IPMStream::SeekFrom::kStart) != here || length > end - here) {
        stream->SetStreamState(IPMStream::StreamState::kFailure);
        return;
    }
    std::string text(static_cast<size_t>(length), '\0');
    if (length > 0 && stream->XferByte(reinterpret_cast<uint8_t*>(text.data()), text.size()) != text.size()) return;
    fText = std::move(text);
}

CREATE_PERSIST_PMINTERFACE(ORVSRulesAppPrefs, kORVSRulesAppPrefsImpl.Get())
