/*
 * Answers page questions through the document's page list, where a missing document or list gives
 * a plain value instead of an error.
 */
#include "main/document/DocumentQueries.h"

#include "host/doc/IDocument.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"

IDocument* GetFrontDocument()
{
    return LayoutUtils::GetFrontDocument();
}

int32_t CountDocumentPages(IDocument* document)
{
    if (!document) return -1;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    return pages ? pages->GetPageCount() : -1;
}

PMString GetPageName(IDocument* document, int32_t index)
{
    if (!document) return PMString();
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    // Indexes start at 0: with 3 pages, 2 is the last one accepted.
    if (!pages || index < 0 || index >= pages->GetPageCount()) return PMString();
    return pages->GetPageString(pages->GetNthPageUID(index));
}
