/*
 * Finds and sets the page that a document's window shows, using the page recorded on the document
 * object. Reading tolerates a stale or absent record by falling back to the first page, while
 * writing accepts only a UID whose class is a page.
 */
#include "host/doc/LayoutViewUtils.h"

#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"

namespace LayoutViewUtils {

UIDRef GetCurrentPage(const UIDRef& document)
{
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IDocument> documentData(document, IID_IDOCUMENT);
    if (!db || !documentData) return UIDRef();
    const UID shown = documentData->GetShownPage();
    // The class is checked again on reading because the recorded page may have been deleted since
    // it was stored.
    if (shown != kInvalidUID && db->GetClass(shown) == kPageBoss) return UIDRef(db, shown);
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages || pages->GetPageCount() < 1) return UIDRef();
    return UIDRef(db, pages->GetNthPageUID(0));
}

UIDRef GetFrontLayoutViewPage()
{
    IDocument* front = LayoutUtils::GetFrontDocument();
    if (!front || !front->HasWindow()) return UIDRef();
    return GetCurrentPage(::GetUIDRef(front));
}

bool ShowPage(const UIDRef& page)
{
    IDataBase* db = page.GetDataBase();
    if (!db || db->GetClass(page.GetUID()) != kPageBoss) return false;
    InterfacePtr<IDocument> document(LayoutUtils::GetDocumentRef(db), IID_IDOCUMENT);
    if (!document) return false;
    document->SetShownPage(page.GetUID());
    return true;
}

}  // namespace LayoutViewUtils
