/*
 * Connects the current record definition with the front document and imports a definition out of
 * another document file. The short functions look up the front document, do nothing when there is
 * none, and otherwise hand over to the document layer. The import reads the kept definition into a
 * handle, settles the name with the user, installs it in the definition set, makes it current and
 * then binds the front document to it. That order matters, because the calls that write into the
 * document work on whichever definition is current.
 */
#include "main/dialogs/FrontDocumentDefinition.h"

#include "common/foundation/PStringUtils.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/document/DocumentSlug.h"
#include "main/foundation/MergePrefs.h"
#include "main/ui/UserRecordName.h"

#include "main/document/DocumentRecordDefinition.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"

bool HasFrontDocument()
{
    return GetFrontDocumentRef().IsValid();
}

int16_t StoreCurrentDefinitionWithFrontDocument(int16_t status)
{
    // A failed status is passed through so that a definition whose change did not succeed is not
    // copied into the document.
    return status == 0 ? StoreRecordDefinitionInFrontDocument(0) : status;
}

void RecordCurrentDefinitionNameWithFrontDocument()
{
    const UIDRef front = GetFrontDocumentRef();
    // The writer answers 1 for success, unlike the status functions here, where 0 means success.
    if (front.IsValid() && WriteCurrentDefinitionNameIntoSlug(front) != 1) ShowErrorAlertByKey(kSavingSlugErrorKey);
}

bool InstallFrontDocumentDefinitionAsDefault(const uint8_t* defaultName)
{
    const UIDRef front = GetFrontDocumentRef();
    return front.IsValid() && InstallStoredRecordDefinitionAsDefault(front, defaultName);
}

bool ReimportFrontDocumentDefinitionAsDefault(const uint8_t* defaultName)
{
    const UIDRef front = GetFrontDocumentRef();
    if (!front.IsValid() || !ReimportStoredRecordDefinitionAsDefault(front, defaultName)) return false;
    // Done only after a successful import, so a failure leaves the current definition as it was.
    SetCurrentRecordDefinition(defaultName);
    return true;
}

int16_t ActivateFrontDocumentDefinition()
{
    const UIDRef front = GetFrontDocumentRef();
    return front.IsValid() ? ActivateDocumentRecordDefinition(front) : 0;
}

void SetDocumentSettingsDefinitionName(const uint8_t* name)
{
    SetSlugDefinitionName(GetEngineGlobals().frontDocumentSettings, name);
}

const uint8_t* GetDocumentSettingsDefinitionName()
{
    return GetSlugDefinitionName(GetEngineGlobals().frontDocumentSettings);
}

namespace {

constexpr int32_t kDefaultDefinitionMessage = 18;
// The first byte is the length, 0x13 for 19 characters. The literal is split because the hex
// escape would otherwise take in the "D" and "a" that follow.
constexpr const uint8_t kDatabaseDefinitionWord[] = "\x13" "Database Definition";

IApplication* Application()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return nullptr;
    InterfacePtr<IApplication> application(session->QueryApplication());
    return application.get();  // the session keeps it
}

// The document of the file: the open one, or the file opened without a window (closed again by the holder).
class DocumentOfFile {
public:
    explicit DocumentOfFile(const IDFile& file)
    {
        InterfacePtr<IDocumentList> documents(Application(), IID_IDOCUMENTLIST);
        if (IDocument* open = documents ? documents->FindDoc(file) : nullptr) {
            // fOpenedHere stays false for a document that was already open, so the destructor
            // leaves the user's document alone.
            fDocument = ::GetUIDRef(open);
            return;
        }
        fFiles = InterfacePtr<IDocFileHandler>(Application(), IID_IDOCFILEHANDLER);
        // A failed open resets the reference, so callers need to test only Document().IsValid()
        // and the destructor has nothing to close.
        if (fFiles && fFiles->OpenDocument(file, fDocument, false) != kSuccess) fDocument = UIDRef();
        fOpenedHere = fDocument.IsValid();
    }
    ~DocumentOfFile()
    {
        if (fOpenedHere) fFiles->Close(fDocument);
    }
    // A copy would close the same document a second time.
    DocumentOfFile(const DocumentOfFile&) = delete;
    DocumentOfFile& operator=(const DocumentOfFile&) = delete;
    const UIDRef& Document() const { return fDocument; }

private:
    UIDRef fDocument;
    InterfacePtr<IDocFileHandler> fFiles;
    bool fOpenedHere = false;
};

}  // namespace

int16_t ImportRecordDefinitionFromDocumentFile(const char* path, uint8_t* name, int16_t store)
{
    const int16_t option = AskDDFImportOption();
    if (option == kDDFImportCancel) return 1;
    const ProductMode productMode = GetMergePrefsState().productMode;
    Handle stored = nullptr;
    {
        // The inner block closes the source document as soon as the definition is in the handle,
        // before the name questions and the import. The early return for an unreadable file passes
        // through the same destructor.
        DocumentOfFile source(IDFile(path ? path : ""));
        if (!source.Document().IsValid()) {
            ShowErrorAlert(nullptr, kDocumentFileNotOpenedError);
            return 1;
        }
        uint8_t slug[kDocumentSlugLength] = {};
        // The stored definition is read only when the document's settings could be read; otherwise
        // the handle stays null and the error below reports it.
        if (AccessDocumentSlug(source.Document(), kAccessRead, slug, productMode) == 1)
            AccessStoredRecordDefinition(source.Document(), kAccessRead, &stored, productMode);
    }
    if (!stored) {
        ShowErrorAlert(nullptr, kDocumentKeepsNoDefinitionError);
        return 1;
    }

    uint8_t sourceName[kPStringBufferSize] = {};
    GetRecordDefinitionNameFromHandle(stored, 0, sourceName, 0);
    uint8_t newName[kPStringBufferSize] = {};
    // The source's own name is the suggestion in the name dialog, and it is used unchanged when
    // the front document is bound to the default definition and no question is asked.
    CopyPString(newName, sourceName);
    uint8_t defaultName[kPStringBufferSize] = {};
    GetMessageString(defaultName, kDefaultDefinitionMessage);
    const bool alwaysOwn = GetMergePrefsState().record.useDocumentDefinition != 0;
    const bool frontIsDefault = ComparePStrings(GetDocumentSettingsDefinitionName(), defaultName) == 0;
    if (!alwaysOwn && !frontIsDefault &&
        RunGetNameDialog(PMString(kImportDDFNameTitleKey), 0, 1, 65, newName, sizeof newName) != kGetNameConfirmed) {
        // From here on the handle belongs to this function, so each way out has to dispose of it.
        MemDisposeHandle(stored);
        return 1;
    }

    bool goAhead = true;
    bool replaced = false;
    // With the document's own definitions in use, the import goes under the default name without a
    // question. Only a name confirmed in the dialog is checked for an existing definition.
    if (alwaysOwn) {
        CopyPString(newName, defaultName);
    } else if (!frontIsDefault) {
        RecordDefinition* existing = nullptr;
        if (FindRecordDefinition(newName, &existing, 0) == 0 && existing) {
            uint8_t question[kPStringBufferSize] = {};
            GetMessageString(question, kReplaceExistingMessage);
            // One answer sets both flags: a refusal skips the import, and an agreement also makes
            // it a full import, overriding the parts chosen at the start.
            goAhead = replaced =
                AskYesNoWithParams(question, kDatabaseDefinitionWord, newName, nullptr, true, kAlertQuestionIcon);
        }
    }
    if (goAhead && newName[0] != 0 &&
        ImportRecordDefinitionFromHandle(sourceName, newName, stored, 0, true, replaced ? kImportAll : option) == 0) {
        RecordDefinition* imported = nullptr;
        // The definition is looked up again before it becomes current, so that the current name
        // does not point at an entry that is not in the set.
        if (FindRecordDefinition(newName, &imported, 0) == 0 && imported) {
            SetCurrentRecordDefinition(newName);
            const UIDRef front = GetFrontDocumentRef();
            if (front.IsValid()) {
                if (WriteCurrentDefinitionNameIntoSlug(front) != 1)
                    ShowErrorAlertByKey(kSavingSlugErrorKey);
                else if (!replaced && store != 0 && ComparePStrings(GetDocumentSettingsDefinitionName(), defaultName) == 0)
                    KeepUserActionFailure(StoreCurrentDefinitionCopy(front));  // the import is the user's action
            }
            GetDocumentDefinitionState().recordDefinitionsChanged = 1;
        }
    }
    // Reached also when the replacement was refused or the import failed: the caller then still
    // gets the chosen name and 0.
    if (name) CopyPString(name, newName);
    MemDisposeHandle(stored);
    return 0;
}
