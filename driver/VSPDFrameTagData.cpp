/*
 * Fills one traits type with the driver's frame-tag identifiers and hands it to the shared family
 * macro, so the data, its persistent form and the set-data command come from common code.
 */
#include "driver/VSPDFrameTagData.h"

#include "common/frametag/FrameTagDataFamily.h"
#include "driver/QuorrelPlugIn.h"

namespace {

struct VSPDFrameTagFamily {
    static constexpr InterfaceID kDataInterface = IID_IVSPDFRAMETAGDATA;
    // Same interface as for page items, matching the add-ins, which give the page item and
    // document bosses one entry.
    static constexpr InterfaceID kDocumentBlobInterface = IID_IVSPDFRAMETAGDATA;
    static constexpr ClassID kSetDataCommand = kVSPDFrameTagSetDataCmdBoss;
    static constexpr ImplementationID kDataImpl = kVSPDFrameTagDataImpl;
    static constexpr ImplementationID kPersistImpl = kVSPDFrameTagDataPersistImpl;
    static constexpr ImplementationID kCommandImpl = kVSPDFrameTagSetDataCmdImpl;
    static constexpr const char* kWriterName = kQuorrelPlugInName;
    static constexpr const char* kCommandNameKey = kVSPDFrameTagSetDataCmdKey;
};

}  // namespace

REGISTER_FRAME_TAG_DATA_FAMILY(VSPDFrameTagFamily)
