/*
 * Gives the name of the document being output, taking the one stored in the run's request first
 * and asking the host only when that is empty.
 */
#include "driver/SourceDocumentName.h"

#include "driver/DriverState.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"

std::string DocumentNameOf(const UIDRef& document)
{
    if (!document.IsValid()) return std::string();
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    return doc ? doc->GetDocumentName().GetUTF8String() : std::string();
}

std::string RunSourceDocumentName()
{
    const OutputRunRequestValues& request = GetDriverState().run.request;
    return request.sourceDocumentName.empty() ? DocumentNameOf(request.document) : request.sourceDocumentName;
}
