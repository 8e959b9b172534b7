/*
 * Sends the changes queued for one page item to LayoutCmdUtils and finds swatches through the
 * database's root object.
 */
#include "host/doc/SnpGraphicHelper.h"

#include "host/doc/IDataBase.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/InterfacePtr.h"

ErrorCode SnpGraphicHelper::ApplyAttributes()
{
    const GraphicAttributeChanges queued = fQueued;
    // Emptied before the command runs, so changes from a failed command are not queued again.
    fQueued = GraphicAttributeChanges();
    if (!queued.fillSwatch && !queued.strokeSwatch && !queued.strokeType && !queued.strokeWeight) return kSuccess;
    return LayoutCmdUtils::ApplyAttributes(UIDList(fItem), queued);
}

UID SnpGraphicHelper::GetNamedSwatch(const PMString& name, IDataBase* db)
{
    if (!db) return kInvalidUID;
    InterfacePtr<ISwatchList> swatches(db, db->GetRootUID(), IID_ISWATCHLIST);
    return swatches ? swatches->FindByName(name) : kInvalidUID;
}
