// The session's open documents (IDocumentList), their files (IDocFileHandler) and the document signals.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/base/StreamUtil.h"
#include "host/doc/CResponder.h"
#include "host/doc/ChangeJournal.h"
#include "host/doc/Database.h"
#include "host/doc/DocRegistration.h"
#include "host/doc/DocumentFile.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/LayoutEdits.h"
#include "host/om/HostContext.h"
#include "host/om/HostImplementation.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"
#include "host/om/Utils.h"

namespace {

// The document interface sits on the object at the database's root UID, so the lookup is made
// afresh from the database each time. After Revert has swapped the contents, the same call
// therefore reaches the new document object.
InterfacePtr<IDocument> DocumentOf(Database* db)
{
    return InterfacePtr<IDocument>(db, db->GetRootUID(), IID_IDOCUMENT);
}

// ---- Signals

class SignalMgr : public CPMUnknown<ISignalMgr> {
public:
    // A plain holder: the boss makes it without data, and DeliverSignal writes the public field
    // through a cast before a responder sees the object. Responders read it through the const
    // getter of the interface.
    explicit SignalMgr(IPMUnknown* boss) : CPMUnknown(boss) {}
    ServiceID GetSignal() const override { return fSignal; }
    ServiceID fSignal;
};

class DocumentSignalData : public CPMUnknown<IDocumentSignalData> {
public:
    explicit DocumentSignalData(IPMUnknown* boss) : CPMUnknown(boss) {}
    UIDRef GetDocument() const override { return fDocument; }
    IDFile GetFile() const override { return fFile; }
    // Empty for signals sent while there is no document to name: before a new or opened document
    // exists, and after a closed one is gone.
    UIDRef fDocument;
    IDFile fFile;
};

// The extra data of the duplicate-spread signal, filled by the callback that
// DeliverDuplicateSpreadSignal passes. The interface is on every signal object, so for the other
// signals it keeps its zero count and default lists.
class DuplicateSpreadSignalData : public CPMUnknown<IDuplicateSpreadSignalData> {
public:
    explicit DuplicateSpreadSignalData(IPMUnknown* boss) : CPMUnknown(boss) {}
    int16_t GetCopiesMade() const override { return fCopiesMade; }
    const UIDList& GetSourceSpreads() const override { return fSources; }
    const UIDList& GetCopiedSpreads() const override { return fCopies; }
    int16_t fCopiesMade = 0;
    UIDList fSources;
    UIDList fCopies;
};

// Delivers the signal to the responders of its service, in load order. For a "before" signal the first responder
// that sets the global error code cancels: the others are not asked and its code is answered. The global error
// code is as it was before when the delivery ends. fill gives the signal's own data before the delivery.
ErrorCode DeliverSignal(ServiceID signal, const UIDRef& document, const IDFile& file, bool canCancel,
                        const std::function<void(ISignalMgr*)>& fill = {})
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IK2ServiceRegistry> registry(session, IID_IK2SERVICEREGISTRY);
    const int count = registry ? registry->GetServiceProviderCount(signal) : 0;
    // With no responders, or no session registry, no signal object is made and fill is not called.
    // The operation goes on as if nobody had objected.
    if (count == 0) return kSuccess;
    auto manager = CreateObject2<ISignalMgr>(kDocumentSignalBoss);
    InterfacePtr<IDocumentSignalData> data(manager, IID_IDOCUMENTSIGNALDATA);
    if (!manager || !data) return kSuccess;
    // The casts rely on kSignalInterfaces binding these interface IDs to the classes above.
    // Binding another implementation to one of them would make the casts invalid.
    static_cast<SignalMgr*>(manager.get())->fSignal = signal;
    static_cast<DocumentSignalData*>(data.get())->fDocument = document;
    static_cast<DocumentSignalData*>(data.get())->fFile = file;
    if (fill) fill(manager.get());

    const ErrorCode previous = ErrorUtils::PMGetGlobalErrorCode();
    // Start from success, so that an error pending before the delivery is not taken for the first
    // responder's answer. For example, with code E pending and two silent responders, the result
    // is kSuccess and E is put back at the end.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    ErrorCode result = kSuccess;
    for (int i = 0; i < count; ++i) {
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(signal, i));
        InterfacePtr<IResponder> responder(provider, IID_IRESPONDER);
        // A provider without a responder interface is passed over and cannot cancel.
        if (!responder) continue;
        responder->Respond(manager);
        const ErrorCode code = ErrorUtils::PMGetGlobalErrorCode();
        if (code == kSuccess) continue;
        if (canCancel) {
            result = code;
            break;
        }
        // In a signal that cannot cancel, a responder's error is dropped here, so that the next
        // responder starts from success and the caller still gets kSuccess.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    ErrorUtils::PMSetGlobalErrorCode(previous);
    return result;
}

// ---- The document list

class DocumentList : public CPMUnknown<IDocumentList> {
public:
    explicit DocumentList(IPMUnknown* boss) : CPMUnknown(boss) {}
    // The databases go from the last one opened to the first. Each is still alive while the
    // history drops what it holds about it, and pop_back then destroys it.
    ~DocumentList() override
    {
        // Documents still open when the session ends go without signals; the history forgets them first.
        while (!fDocuments.empty()) {
            ForgetDatabaseInSessionHistory(fDocuments.back().get());
            fDocuments.pop_back();
        }
    }

    int32_t GetDocCount() const override { return static_cast<int32_t>(fDocuments.size()); }
    IDocument* GetNthDoc(int32_t index) const override
    {
        // The range is checked while the index is signed. A negative index cast to size_t would
        // become a huge position.
        if (index < 0 || index >= GetDocCount()) return nullptr;
        return DocumentOf(fDocuments[static_cast<size_t>(index)].get()).get();
    }
    IDocument* FindDoc(const IDFile& file) const override
    {
        // A document that was never saved has an empty file, so without this check an empty
        // argument could match the first untitled document.
        if (file.IsEmpty()) return nullptr;
        for (const auto& db : fDocuments) {
            auto document = DocumentOf(db.get());
            if (document && document->GetFile() == file) return document.get();
        }
        return nullptr;
    }
    IDocument* GetFrontDocument() const override
    {
        return fFront.empty() ? nullptr : DocumentOf(fFront.back()).get();
    }
    bool SetFrontDocument(IDocument* document) override
    {
        // Find turns the caller's interface into the database this list owns. Null and documents
        // that are not in the list both end as null and are refused.
        Database* db = Find(document ? GetDataBase(document) : nullptr);
        if (!db || !DocumentOf(db)->HasWindow()) return false;
        Database* before = fFront.empty() ? nullptr : fFront.back();
        // Moves the document to the end and keeps the order of the others: with [A, B, C],
        // bringing A forward gives [B, C, A] and a notification. Bringing C forward leaves the
        // order as it is and notifies nobody, because before equals db.
        std::erase(fFront, db);
        fFront.push_back(db);
        if (before != db) NotifyFront();
        return true;
    }

    // ---- The host's side.
    Database* Find(IDataBase* db) const
    {
        for (const auto& open : fDocuments)
            if (open.get() == db) return open.get();
        return nullptr;
    }
    // The document joins the list; one with a window goes in front, announced at once or, with announceLater,
    // by AnnounceFront.
    Database* Add(std::unique_ptr<Database> db, bool announceLater)
    {
        // The raw pointer is taken before the move. The database object stays where it is when the
        // vector grows, so the pointer holds until Remove gives the database away.
        Database* added = db.get();
        fDocuments.push_back(std::move(db));
        // The window flag must be set before Add, as this is where it decides whether the document
        // enters the front order. Even with announceLater the document is in fFront from here on,
        // so GetFrontDocument already answers it; just the notification waits.
        if (DocumentOf(added)->HasWindow()) {
            fFront.push_back(added);
            if (!announceLater) NotifyFront();
        }
        return added;
    }
    // Announces the added document when it is still in front.
    void AnnounceFront(Database* added)
    {
        // Responders run between Add and this call and may have brought another document forward
        // or closed this one. The pointer is compared, not followed.
        if (!fFront.empty() && fFront.back() == added) NotifyFront();
    }
    std::unique_ptr<Database> Remove(Database* db)
    {
        const auto found = std::find_if(fDocuments.begin(), fDocuments.end(), [&](const auto& open) { return open.get() == db; });
        if (found == fDocuments.end()) return nullptr;
        // Ownership is taken out before the erase, so the database lives on while the observers of
        // the front change are told. The caller decides when it is destroyed.
        std::unique_ptr<Database> removed = std::move(*found);
        fDocuments.erase(found);
        const bool wasFront = !fFront.empty() && fFront.back() == db;
        std::erase(fFront, db);
        // Closing a document behind the front one is silent. When the front one goes, the next in
        // fFront takes its place, or null is announced if none is left.
        if (wasFront) NotifyFront();
        return removed;
    }
    PMString NextUntitledName()
    {
        PMString name("Untitled-");
        // Counts up before use, so the first name is Untitled-1. The number is not given back when
        // a document closes: after Untitled-1 and Untitled-2 are closed, the next is Untitled-3.
        name.AppendNumber(++fUntitled);
        name.SetTranslatable(false);
        return name;
    }

private:
    void NotifyFront()
    {
        // The subject is on the same boss as the list, put there by kApplicationAddIns, so
        // observers of the front document attach to the application's subject.
        InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
        if (subject) subject->Change(kFrontDocumentChangedMessage, IID_IDOCUMENTLIST, GetFrontDocument());
    }

    std::vector<std::unique_ptr<Database>> fDocuments;
    // These pointers do not own; each must also be in fDocuments. Remove therefore erases from
    // both, and a database destroyed any other way would leave a dangling entry here.
    std::vector<Database*> fFront;  // documents with a window, the front one last
    int32_t fUntitled = 0;
};

// ---- Files

ErrorCode ReadFileText(const IDFile& file, std::string& text, std::string& error)
{
    const int64_t size = file.GetSize();
    if (size < 0) {
        error = file.GetPath() + ": no such document";
        return kDocumentReadError;
    }
    // The negative case has returned already, so the cast to unsigned cannot turn an error value
    // into a large size.
    if (static_cast<uint64_t>(size) > DocumentFile::kMaxFileSize) {
        error = file.GetPath() + ": the file is larger than a document may be";
        return kDocumentDamagedError;
    }
    auto stream = StreamUtil::CreateFileStreamRead(file);
    if (!stream) {
        error = file.GetPath() + ": the file cannot be opened";
        return kDocumentReadError;
    }
    // The whole file at once, read straight into the text, with room for the few bytes the reader puts after it;
    // a file that grew since its size was taken is read on to its end.
    text.reserve(static_cast<size_t>(size) + 16);
    text.resize(static_cast<size_t>(size));
    // The read may give fewer bytes than asked, for instance when the file shrank. The text is cut
    // to what arrived, and the stream state further down tells whether the shortfall was a
    // failure.
    size_t have = stream->XferByte(reinterpret_cast<uint8_t*>(text.data()), text.size());
    text.resize(have);
    // Reading on makes sense just when the expected size came in full. The limit is checked again
    // after each piece because the first check saw the old size, so the text passes the limit by
    // at most one piece of 4096 bytes before it is refused.
    if (have == static_cast<size_t>(size)) {
        uint8_t piece[4096];
        while (size_t got = stream->XferByte(piece, sizeof piece)) {
            text.append(reinterpret_cast<const char*>(piece), got);
            if (text.size() > DocumentFile::kMaxFileSize) {
                error = file.GetPath() + ": the file is larger than a document may be";
                return kDocumentDamagedError;
            }
        }
    }
    if (stream->GetStreamState() == IPMStream::StreamState::kFailure) {
        error = file.GetPath() + ": the file could not be read";
        return kDocumentReadError;
    }
    return kSuccess;
}

// The system's reason for the failure just seen (a full disk, a read-only folder), or nothing when it gave none.
std::string SystemReason(int number)
{
    return number != 0 ? std::string(" (") + std::strerror(number) + ")" : std::string();
}

// Writes the database's document file over the file; the file is left as it was when anything fails, also when
// memory runs out while the text is made. The text goes to the file piece by piece as it is made (the stream
// replaces the file only when it closes without failure), so that a large document is never whole in memory.
ErrorCode WriteDocumentFile(const IDFile& file, const Database& db, std::string& error)
{
    // Cleared first, so that a number left by some earlier call is not reported as the reason for
    // this failure.
    errno = 0;
    auto stream = StreamUtil::CreateFileStreamWrite(file);
    if (!stream) {
        error = file.GetPath() + ": the document cannot be written there" + SystemReason(errno);
        return kDocumentWriteError;
    }
    int reason = 0;
    // The sink that DocumentFile::Write calls for each piece. A short write counts as failure, and
    // errno is copied at once, since later calls may change it before the message is made.
    const auto put = [&](std::string_view piece) {
        errno = 0;
        const size_t written = stream->XferByte(reinterpret_cast<uint8_t*>(const_cast<char*>(piece.data())), piece.size());
        if (written == piece.size()) return true;
        reason = errno;
        return false;
    };
    bool written = false;
    try {
        written = DocumentFile::Write(db, put);
    } catch (const std::bad_alloc&) {
        // The failure state must be set before Close, since a close without failure is what
        // replaces the old file. Without it, a half-made text could take the place of the
        // document.
        stream->SetStreamState(IPMStream::StreamState::kFailure);
        (void)stream->Close();
        error = file.GetPath() + ": there is not enough memory to save the document (the file is as it was)";
        return kDocumentNoMemoryError;
    }
    if (!written) stream->SetStreamState(IPMStream::StreamState::kFailure);
    errno = 0;
    // Close stands first in the condition so that it runs even when the writing failed. It can
    // also fail by itself after every piece went through, and that too is a write error.
    if (!stream->Close() || !written) {
        // A reason given by the close wins over the one kept from a piece. If the close gives
        // none, the earlier one stands.
        if (errno != 0) reason = errno;
        error = file.GetPath() + ": the document could not be written" + SystemReason(reason);
        return kDocumentWriteError;
    }
    return kSuccess;
}

// Reads a document file into a new database; null with the error and its message.
std::unique_ptr<Database> ReadDocument(const IDFile& file, ErrorCode& code, std::string& error)
{
    std::string text;
    code = ReadFileText(file, text, error);
    if (code != kSuccess) return nullptr;
    auto db = std::make_unique<Database>(*CurrentHostContext().model);
    std::string message;
    // The database is filled in place, so a failed read can leave it partly built. It is dropped
    // with the return and the caller never sees it. The parser's message gets the path in front.
    if (!DocumentFile::Read(std::move(text), *db, message)) {
        code = kDocumentDamagedError;
        error = file.GetPath() + ": " + message;
        return nullptr;
    }
    return db;
}

PMString NameOf(const IDFile& file)
{
    PMString name(file.GetName());
    name.SetTranslatable(false);
    return name;
}

class DocFileHandler : public CPMUnknown<IDocFileHandler> {
public:
    // The file operations share a pattern: clear the error text, check the arguments, ask the
    // "before" responders, do the work, then tell the "after" responders. When a responder
    // cancels, its code is returned and nothing has been changed by the operation yet.
    explicit DocFileHandler(IPMUnknown* boss) : CPMUnknown(boss) {}

    ErrorCode NewDocument(const DocumentSetup& setup, UIDRef& document, bool withWindow) override
    {
        fError.clear();
        document = UIDRef();
        // Checked before the signal, so responders are not asked about a document that could not
        // be made.
        if (!LayoutEdits::IsValidSetup(setup)) return Failed(kDocumentSetupError, "the page size or count is out of range");
        if (const ErrorCode code = DeliverSignal(kBeforeNewDocSignalResponderService, {}, {}, true)) return code;
        auto db = LayoutEdits::NewDocument(*CurrentHostContext().model, setup);
        if (!db) return Failed(kDocumentSetupError, "the document could not be made");
        auto documentData = DocumentOf(db.get());
        // The number is taken after the document has been made, so a cancelled or failed attempt
        // does not use one up.
        documentData->SetDocumentName(List()->NextUntitledName());
        documentData->SetHasWindow(withWindow);
        // The interface is let go before the database is handed to Admit, so this function holds
        // no reference into it while the signals run.
        documentData.reset();
        return Admit(std::move(db), {}, kDuringNewDocSignalResponderService, kAfterNewDocSignalResponderService, document,
                     false);
    }

    ErrorCode OpenDocument(const IDFile& file, UIDRef& document, bool withWindow) override
    {
        fError.clear();
        document = UIDRef();
        // A file that is already open is not read again and no signals are sent: the caller gets
        // the open document, with its unsaved changes. withWindow here just brings forward a
        // document that has a window already.
        if (IDocument* open = List()->FindDoc(file)) {
            document = GetUIDRef(open);
            if (withWindow && open->HasWindow()) List()->SetFrontDocument(open);
            return kSuccess;
        }
        if (const ErrorCode code = DeliverSignal(kBeforeOpenDocSignalResponderService, {}, file, true)) return code;
        ErrorCode code = kSuccess;
        auto db = ReadDocument(file, code, fError);
        // ReadDocument has set both the code and fError, so the code is returned as it is and not
        // through Failed.
        if (!db) return code;
        auto documentData = DocumentOf(db.get());
        documentData->SetFile(file);
        documentData->SetDocumentName(NameOf(file));
        documentData->SetHasWindow(withWindow);
        documentData.reset();
        return Admit(std::move(db), file, kDuringOpenDocSignalResponderService, kAfterOpenDocSignalResponderService, document,
                     true);
    }

    ErrorCode Save(const UIDRef& document) override
    {
        fError.clear();
        Database* db = List()->Find(document.GetDataBase());
        if (!db) return Failed(kDocumentNotOpenError, "no such open document");
        const IDFile file = DocumentOf(db)->GetFile();
        // Checked before the signal; SaveAs is the way to give such a document its first file.
        if (file.IsEmpty()) return Failed(kDocumentNoFileError, "the document has never been saved: save it under a name");
        const UIDRef ref = RefOf(db);
        if (const ErrorCode code = DeliverSignal(kBeforeSaveDocSignalResponderService, ref, file, true)) return code;
        if (const ErrorCode code = WriteDocumentFile(file, *db, fError)) return code;
        // Cleared once the file is written, and before the signal, so that "after" responders see
        // an unmodified document. A failed write returns above and leaves the flag as it was.
        db->SetModified(false);
        DeliverSignal(kAfterSaveDocSignalResponderService, ref, file, false);
        return kSuccess;
    }

    ErrorCode SaveAs(const UIDRef& document, const IDFile& file) override
    {
        fError.clear();
        Database* db = List()->Find(document.GetDataBase());
        if (!db) return Failed(kDocumentNotOpenError, "no such open document");
        const UIDRef ref = RefOf(db);
        // The signal carries the new file while the document itself still has its old file and
        // name.
        if (const ErrorCode code = DeliverSignal(kBeforeSaveAsDocSignalResponderService, ref, file, true)) return code;
        if (const ErrorCode code = WriteDocumentFile(file, *db, fError)) return code;
        auto documentData = DocumentOf(db);
        // The document takes its new file and name only after the write succeeded. If it fails,
        // the document stays tied to its old file, and a later Save goes there.
        documentData->SetFile(file);
        documentData->SetDocumentName(NameOf(file));
        db->SetModified(false);
        DeliverSignal(kAfterSaveAsDocSignalResponderService, ref, file, false);
        return kSuccess;
    }

    ErrorCode SaveACopy(const UIDRef& document, const IDFile& file) override
    {
        fError.clear();
        Database* db = List()->Find(document.GetDataBase());
        if (!db) return Failed(kDocumentNotOpenError, "no such open document");
        const UIDRef ref = RefOf(db);
        if (const ErrorCode code = DeliverSignal(kBeforeSaveACopyDocSignalResponderService, ref, file, true)) return code;
        if (const ErrorCode code = WriteDocumentFile(file, *db, fError)) return code;
        // The document's file, name and modified flag stay untouched, because the copy is not what
        // the user goes on editing. Both signals come when the copy is already written, so neither
        // can stop it.
        DeliverSignal(kDuringSaveACopyDocSignalResponderService, ref, file, false);
        DeliverSignal(kAfterSaveACopyDocSignalResponderService, ref, file, false);
        return kSuccess;
    }

    ErrorCode Revert(const UIDRef& document) override
    {
        fError.clear();
        Database* db = List()->Find(document.GetDataBase());
        if (!db) return Failed(kDocumentNotOpenError, "no such open document");
        auto documentData = DocumentOf(db);
        const IDFile file = documentData->GetFile();
        const PMString name = documentData->GetDocumentName();
        const bool window = documentData->HasWindow();
        // File, name and window flag are copied out and the interface released, because
        // TakeContents replaces the document object they came from.
        documentData.reset();
        if (file.IsEmpty()) return Failed(kDocumentNoFileError, "the document has no file to revert to");
        if (const ErrorCode code = DeliverSignal(kBeforeRevertDocSignalResponderService, RefOf(db), file, true)) return code;
        ErrorCode code = kSuccess;
        // The file is read into a separate database first. If it is missing or damaged, the open
        // document, its history and its changes are all still there.
        auto read = ReadDocument(file, code, fError);
        if (!read) return code;
        // The history is cleared for this database before the contents change, as its records
        // belong to the contents that are about to go. It comes after the read, so a failed revert
        // keeps the history.
        ForgetDatabaseInSessionHistory(db);
        // Only the contents move; the Database object stays the same. Its place in the list and in
        // the front order therefore holds, and no front change is announced.
        db->TakeContents(*read);
        db->SetModified(false);
        // The document object is the one read: it takes the transient state of the one it replaces.
        documentData = DocumentOf(db);
        documentData->SetFile(file);
        documentData->SetDocumentName(name);
        documentData->SetHasWindow(window);
        // RefOf is called again rather than kept from the "before" signal, so the reference uses
        // the root UID of the contents now in place.
        DeliverSignal(kAfterRevertDocSignalResponderService, RefOf(db), file, false);
        return kSuccess;
    }

    ErrorCode Close(const UIDRef& document) override
    {
        fError.clear();
        Database* db = List()->Find(document.GetDataBase());
        if (!db) return Failed(kDocumentNotOpenError, "no such open document");
        // Copied now because the "after" signal still names the file when the document no longer
        // exists.
        const IDFile file = DocumentOf(db)->GetFile();
        if (const ErrorCode code = DeliverSignal(kBeforeCloseDocSignalResponderService, RefOf(db), file, true)) return code;
        // The history must let go while the database is alive. The modified flag is not consulted,
        // so unsaved changes go with the database unless a "before" responder cancels.
        ForgetDatabaseInSessionHistory(db);
        std::unique_ptr<Database> closing = List()->Remove(db);
        // Destroyed before the last signal, which is why that signal carries an empty document
        // reference. Responders that need the document must use the "before" signal.
        closing.reset();
        DeliverSignal(kAfterCloseDocSignalResponderService, {}, file, false);
        return kSuccess;
    }

    ErrorCode OpenLayoutWindow(const UIDRef& document) override
    {
        fError.clear();
        Database* db = List()->Find(document.GetDataBase());
        if (!db) return Failed(kDocumentNotOpenError, "no such open document");
        auto documentData = DocumentOf(db);
        // The flag has to be set first, as SetFrontDocument refuses a document without a window.
        // For one already in front, the call changes nothing and notifies nobody.
        documentData->SetHasWindow(true);
        List()->SetFrontDocument(documentData.get());
        return kSuccess;
    }

    // Tests the two conditions that Save checks before its signal: the document is open and has a
    // file. It does not try the file, so Save can still fail, and fError is left alone.
    bool CanSave(const UIDRef& document) const override
    {
        Database* db = List()->Find(document.GetDataBase());
        return db && !DocumentOf(db)->GetFile().IsEmpty();
    }

    // The text belongs to the latest operation, as each one clears it first. It is empty after a
    // cancellation by a responder, where the returned code is the only sign.
    std::string GetErrorString() const override { return fError; }

private:
    // List and handler are on the same application boss, so the list is found from this object.
    // The cast to the class gives access to the host's side, such as Add and Remove, which
    // IDocumentList does not offer.
    DocumentList* List() const
    {
        InterfacePtr<IDocumentList> list(this, IID_IDOCUMENTLIST);
        return static_cast<DocumentList*>(list.get());
    }
    static UIDRef RefOf(Database* db) { return UIDRef(db, db->GetRootUID()); }
    ErrorCode Failed(ErrorCode code, std::string message)
    {
        fError = std::move(message);
        return code;
    }
    // A made or read document joins the session: it records changes from now on, and the during and after
    // signals follow. A new document with a window is in front before its after signal, so that its responders
    // bind it as the front document. An opened one comes to the front after its after signal, as its layout
    // window opens once the document is read: responders that begin to watch the front document at that signal
    // (the first document of a session) see it come to the front.
    ErrorCode Admit(std::unique_ptr<Database> db, const IDFile& file, ServiceID during, ServiceID after, UIDRef& document,
                    bool frontAfterSignal)
    {
        // The journal is attached after the contents are built, so making or reading a document is
        // not recorded as a change. Clearing the modified flag likewise discounts what the
        // building did.
        db->SetJournal(GetSessionChangeJournal());
        db->SetModified(false);
        const UIDRef ref = RefOf(db.get());
        // Sent before the document joins the list: responders reach it through the reference,
        // while GetDocCount and FindDoc do not know it yet. An error they set does not stop the
        // admission.
        DeliverSignal(during, ref, file, false);
        Database* added = List()->Add(std::move(db), frontAfterSignal);
        DeliverSignal(after, ref, file, false);
        if (frontAfterSignal) List()->AnnounceFront(added);
        // Set last, so the caller's reference stays empty until every signal has been delivered.
        document = ref;
        return kSuccess;
    }

    std::string fError;
};

// Added to the application boss, so list, file handler and subject are interfaces of one object
// and can be queried from each other. NotifyFront and List depend on that.
constexpr InterfaceEntry kApplicationAddIns[] = {
    {IID_IDOCUMENTLIST, kDocumentListImpl},
    {IID_IDOCFILEHANDLER, kDocFileHandlerImpl},
    {IID_ISUBJECT, kSubjectImpl},
};
constexpr InterfaceEntry kSignalInterfaces[] = {
    {IID_ISIGNALMGR, kSignalMgrImpl},
    {IID_IDOCUMENTSIGNALDATA, kDocumentSignalDataImpl},
    {IID_IDUPLICATESPREADSIGNALDATA, kDuplicateSpreadSignalDataImpl},
};

}  // namespace

void DeliverDuplicateSpreadSignal(const UIDList& sources, const UIDList& copies, int16_t copiesMade)
{
    // Either list can name the database, so an empty source list still gives the document when the
    // copies have one. If neither does, the signal goes out with an empty reference.
    IDataBase* db = sources.GetDataBase() ? sources.GetDataBase() : copies.GetDataBase();
    const UIDRef document = db ? UIDRef(db, db->GetRootUID()) : UIDRef();
    // The callback captures by reference, which holds because DeliverSignal calls it before
    // returning. It runs ahead of the first responder, and not at all when there are none. The
    // copies exist already, so the signal cannot cancel.
    DeliverSignal(kDuplicateSpreadSignalResponderService, document, {}, false, [&](ISignalMgr* manager) {
        InterfacePtr<IDuplicateSpreadSignalData> spreads(manager, IID_IDUPLICATESPREADSIGNALDATA);
        if (!spreads) return;
        auto* data = static_cast<DuplicateSpreadSignalData*>(spreads.get());
        data->fCopiesMade = copiesMade;
        data->fSources = sources;
        data->fCopies = copies;
    });
}

void RegisterDocumentListImplementations(ObjectModel& model)
{
    RegisterHostImplementation<DocumentList>(model, kDocumentListImpl);
    RegisterHostImplementation<DocFileHandler>(model, kDocFileHandlerImpl);
    RegisterHostImplementation<SignalMgr>(model, kSignalMgrImpl);
    RegisterHostImplementation<DocumentSignalData>(model, kDocumentSignalDataImpl);
    RegisterHostImplementation<DuplicateSpreadSignalData>(model, kDuplicateSpreadSignalDataImpl);
    // The signal object is a class of its own, created anew for each delivery, while the list and
    // the handler are added to the existing application boss.
    model.AddClass(kHostPluginID, kDocumentSignalBoss, ClassID(), kSignalInterfaces);
    model.AddAddIn(kHostPluginID, kApplicationBoss, kApplicationAddIns);
}

// Null when there is no session. Callers get a borrowed pointer and must not release it.
IDocFileHandler* GetDocFileHandler()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return nullptr;
    InterfacePtr<IApplication> application(session->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    return files.get();  // the application keeps it
}
