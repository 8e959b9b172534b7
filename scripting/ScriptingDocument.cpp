/*
 * Finds the document a script method should work on. ResolveDocumentParameter tries the method's
 * parameter first and then the scripting document kept in the plug-in state; FrontOrFirstDocument
 * ignores both and goes by the host's document list. The list is queried afresh for each lookup.
 */
#include "scripting/ScriptingDocument.h"

#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/script/ScriptProvider.h"
#include "scripting/OmbrelState.h"

namespace {

InterfacePtr<IDocumentList> Documents()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    return InterfacePtr<IDocumentList>(application, IID_IDOCUMENTLIST);
}

// The database pointer is only compared with those of the open documents and not followed, so it
// may belong to a document that has since been closed.
bool IsOpenDocumentDatabase(const IDataBase* db)
{
    InterfacePtr<IDocumentList> documents = Documents();
    if (!documents || !db) return false;
    for (int32_t i = 0; i < documents->GetDocCount(); ++i) {
        if (::GetUIDRef(documents->GetNthDoc(i)).GetDataBase() == db) return true;
    }
    return false;
}

}  // namespace

UIDRef ResolveDocumentParameter(const ScriptRequestData& data, ScriptID parameter)
{
    UIDRef found;
    ScriptData value;
    if (data.HasRequestData(parameter) && data.ExtractRequestData(parameter, value) == kSuccess) {
        ScriptObject object;
        IDFile file;
        PMString name;
        InterfacePtr<IDocumentList> documents = Documents();
        // The object form is tried first, whatever the value's type; the file form only when that
        // fails.
        if (value.GetObject(object) == kSuccess) {
            found = object.GetRef();
        } else if (value.GetType() == ScriptValueType::kFile && value.GetFile(file) == kSuccess && file.Exists()) {
            if (documents) {
                if (IDocument* document = documents->FindDoc(file)) found = ::GetUIDRef(document);
            }
        }
        // Text is compared with the names of the open documents only while nothing has been found.
        // With two documents of the same name, the first in list order wins.
        if (!found.IsValid() && value.GetType() == ScriptValueType::kText && value.GetPMString(name) == kSuccess &&
            documents) {
            for (int32_t i = 0; i < documents->GetDocCount(); ++i) {
                IDocument* document = documents->GetNthDoc(i);
                if (document && document->GetDocumentName() == name) {
                    found = ::GetUIDRef(document);
                    break;
                }
            }
        }
    }
    // A parameter that is missing, unreadable or matches no document is not reported; the
    // scripting document is used in its place.
    if (found.IsValid()) return found;
    // This is a reference into the plug-in state, so the assignment below clears the stored
    // document for later calls too.
    UIDRef& reference = GetOmbrelState().scriptingDocument;
    if (reference.IsValid() && !IsOpenDocumentDatabase(reference.GetDataBase())) reference = UIDRef();
    return reference;
}

UIDRef FrontOrFirstDocument()
{
    InterfacePtr<IDocumentList> documents = Documents();
    if (!documents) return UIDRef();
    IDocument* document = documents->GetFrontDocument();
    // The list can hold documents while none is in front.
    if (!document && documents->GetDocCount() > 0) document = documents->GetNthDoc(0);
    return document ? ::GetUIDRef(document) : UIDRef();
}
