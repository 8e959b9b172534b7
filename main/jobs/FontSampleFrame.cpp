/*
 * Appends a spread to the document and puts one square text frame on a layer made for it.
 * CreateFontSampleFrame makes the layer, lets AppendSpreadAtEnd add the spread, then finds where
 * the two meet and places the frame there. Each step changes the document at once, and a later
 * failure does not take it back.
 */
#include "main/jobs/FontSampleFrame.h"

#include <algorithm>

#include "host/base/PMString.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/jobs/FontBox.h"
#include "main/jobs/MergeLayers.h"

int32_t AppendSpreadAtEnd(const UIDRef& document, UIDRef* spread, UIDRef* lastSpread)
{
    if (!spread || !document.IsValid()) return 1;
    *spread = UIDRef();
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    if (!spreads || spreads->Count() == 0) return 1;
    IDataBase* db = document.GetDataBase();
    InterfacePtr<ISpread> last(UIDRef(db, spreads->GetNthUID(spreads->Count() - 1)), IID_ISPREAD);
    if (!last) return 1;
    UIDRef made;
    if (const ErrorCode code = LayoutCmdUtils::NewSpread(document, std::max(last->GetNumPages(), 1), -1, kInvalidUID, &made);
        code != kSuccess)
        return code;
    *spread = made;
    // The count is read again because the command lengthened the list: with three spreads before,
    // the last index moves from 2 to 3.
    if (lastSpread) *lastSpread = UIDRef(db, spreads->GetNthUID(spreads->Count() - 1));
    return 0;
}

int32_t CreateFontSampleFrame(const UIDRef& document, UIDRef* spread, UIDRef* frame)
{
    UIDRef layer;
    // The layer comes first, so that an existing one ends the call before a spread is added.
    if (const int32_t made = CreateLayerWithName(document, PMString(kFontBoxLayerName), &layer); made != 0) return made;
    UIDRef newSpread;
    if (const int32_t code = AppendSpreadAtEnd(document, &newSpread, nullptr); code != 0) return code;
    // Set before the frame exists, so a caller can hold a spread even when the result is 1.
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
