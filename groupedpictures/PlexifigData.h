// The data interfaces of Plexifig: the source of a grouped picture kept on saved and placed page items (its file
// or its master's name), the grouped-picture file and frame remembered with a document, and the parameters of
// the import and save commands. Each holds one value; those on page items and on the document workspace are
// persistent (a change is recorded for undo and saved with the document), those on command bosses transient.
#pragma once

#include <cstdint>

#include "groupedpictures/PlexifigPlugIn.h"
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "host/om/IPMUnknown.h"

// A point of two doubles: the left and the top of the wanted position in pasteboard coordinates.
struct PXPosition {
    double left = 0;
    double top = 0;
    bool operator==(const PXPosition&) const = default;
};

template <typename T, uint32_t kInterface>
class IPXValueData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID{kInterface};
    virtual void Set(const T& value) = 0;
    virtual const T& Get() const = 0;
};

// The grouped-picture file an item was saved to or placed from; with a document, the last file used.
using IPXFileData = IPXValueData<IDFile, IID_IPXFILEDATA.Get()>;
// The grouped-picture master an item was saved to or placed from (stored untranslated).
using IPXMasterNameData = IPXValueData<PMString, IID_IPXMASTERNAMEDATA.Get()>;
// The target frame of an import; with a document, the frame the selection suite remembers.
using IPXFrameRefData = IPXValueData<UIDRef, IID_IPXFRAMEREFDATA.Get()>;
using IPXPositionData = IPXValueData<PXPosition, IID_IPXPOSITIONDATA.Get()>;
using IPXHasPositionData = IPXValueData<bool, IID_IPXHASPOSITIONDATA.Get()>;
using IPXPlaceModeData = IPXValueData<int16_t, IID_IPXPLACEMODEDATA.Get()>;
using IPXFrameActionData = IPXValueData<int16_t, IID_IPXFRAMEACTIONDATA.Get()>;
using IPXGroupWithFrameData = IPXValueData<uint8_t, IID_IPXGROUPWITHFRAMEDATA.Get()>;
using IPXTextIndexData = IPXValueData<int32_t, IID_IPXTEXTINDEXDATA.Get()>;
using IPXReplaceCountData = IPXValueData<int32_t, IID_IPXREPLACECOUNTDATA.Get()>;
using IPXPageIndexData = IPXValueData<int32_t, IID_IPXPAGEINDEXDATA.Get()>;

// Anchoring index values of IPXTextIndexData.
constexpr int32_t kPXTextIndexAtEnd = -1;
constexpr int32_t kPXNotAnchored = -2;
