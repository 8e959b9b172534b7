#include "main/jobs/FontSampleFrame.h"

#include "host/base/PMString.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/jobs/FontBox.h"
#include "main/jobs/MergeLayers.h"

int32_t CreateFontSampleFrame(const UIDRef& document, UIDRef* spread, UIDRef* frame)
{
    UIDRef layer;
    if (const int32_t made = CreateLayerWithName(document, PMString(kFontBoxLayerName), &layer); made != 0) return made;
    UIDRef newSpread;
    if (const ErrorCode code = LayoutCmdUtils::NewSpread(document, 1, -1, kInvalidUID, &newSpread); code != kSuccess)
        return code;
    if (spread) *spread = newSpread;
    if (!spread || !frame) return 0;

    IDataBase* db = document.GetDataBase();
    InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
    InterfacePtr<ISpread> spreadData(newSpread, IID_ISPREAD);
    if (!layers || !spreadData) return 1;
    UID documentLayer = layer.GetUID();
    if (layers->IndexOf(documentLayer) < 0) documentLayer = layers->GetNthUID(0);
    const UIDRef onLayer(db, spreadData->GetSpreadLayerFor(documentLayer));
    UIDRef made;
    const PMRect box{0, 0, kFontBoxSize, kFontBoxSize};
    if (LayoutCmdUtils::NewPageItem(onLayer, box, IGraphicFrameData::FrameType::kTextFrame, &made) != kSuccess ||
        !made.IsValid())
        return 1;
    *frame = made;
    return 0;
}
