/*
 * Implements the document's three tag switches as a persistent interface. The setters share
 * Change, which announces the change to the database before storing the value, and ReadWrite moves
 * the same fields to or from the stream in a fixed order.
 */
#include "main/foundation/DocumentTagSwitches.h"

#include "host/base/IPMStream.h"
#include "host/doc/IPMPersist.h"
#include "host/om/CPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

namespace {

constexpr int16_t kSwitchesVersion = 1;

class DocumentTagSwitches : public CPMUnknown<IDocumentTagSwitches> {
public:
    explicit DocumentTagSwitches(IPMUnknown* boss) : CPMUnknown(boss) {}

    int16_t GetTagsDisplayed() const override { return fDisplayed; }
    void SetTagsDisplayed(int16_t value) override { Change(fDisplayed, value); }
    int16_t GetTagsHighlighted() const override { return fHighlighted; }
    void SetTagsHighlighted(int16_t value) override { Change(fHighlighted, value); }
    int16_t GetChartTagsDisplayed() const override { return fChartTags; }
    void SetChartTagsDisplayed(int16_t value) override { Change(fChartTags, value); }

    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        // When writing, this value goes out; when reading, the stored version replaces it.
        int16_t version = kSwitchesVersion;
        stream->XferInt16(version);
        stream->XferInt16(fDisplayed);
        stream->XferInt16(fHighlighted);
        stream->XferInt16(fChartTags);
        // Judged after all three fields are read, so the stream has moved past the whole record
        // whatever its version.
        if (stream->IsReading() && version < 1) fDisplayed = fHighlighted = fChartTags = 0;
    }

private:
    // The database keeps the old state first, so that undo puts it back.
    void Change(int16_t& field, int16_t value)
    {
        // Setting the value a switch already has must not mark the document as changed.
        if (field == value) return;
        InterfacePtr<IPMPersist> persist(this, IID_IPMPERSIST);
        if (persist) persist->PreDirty(kORVSDocumentTagSwitchesImpl);
        field = value;
    }

    int16_t fDisplayed = 0;
    int16_t fHighlighted = 0;
    int16_t fChartTags = 0;
};

}  // namespace

// Binds the class to the same implementation ID that Change passes to PreDirty; the two must stay
// equal.
CREATE_PERSIST_PMINTERFACE(DocumentTagSwitches, kORVSDocumentTagSwitchesImpl.Get())
