/*
 * Builds a small plug-in that keeps text notes on page items, pages and the document workspace,
 * and records the signals and front document changes sent to it. SetNote puts the text on a
 * command's own note, and SetNoteCmd copies it from there to each listed object. The responders
 * and the observer append to lists at namespace scope, which the functions at the end hand out by
 * reference. The spread responder calls back into SetNote, so a copied page gets its note by the
 * same command path.
 */
#include "DocTestPlugIn.h"

#include "host/base/IPMStream.h"
#include "host/doc/CResponder.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPMPersist.h"
#include "host/doc/ISpread.h"
#include "host/om/IObserver.h"
#include "host/om/IServices.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

namespace doctest {
namespace {

constexpr ImplementationID kSetNoteCmdImpl{kPrefix + 0x13};
constexpr ImplementationID kCommandNoteImpl{kPrefix + 0x14};
constexpr ImplementationID kSignalProviderImpl{kPrefix + 0x15};
constexpr ImplementationID kSignalResponderImpl{kPrefix + 0x16};
constexpr ClassID kSignalResponderBoss{kPrefix + 0x02};
constexpr ImplementationID kFrontObserverImpl{kPrefix + 0x17};
constexpr ImplementationID kPageNoteImpl{kPrefix + 0x18};
constexpr ImplementationID kSpreadSignalProviderImpl{kPrefix + 0x19};
constexpr ImplementationID kSpreadSignalResponderImpl{kPrefix + 0x1A};
constexpr ClassID kSpreadSignalResponderBoss{kPrefix + 0x04};

// Written by both responders and the front observer, so it holds one sequence across them. Nothing
// here empties it, but a caller can through the reference from SignalLog.
std::vector<std::string> gLog;
std::vector<std::string> gFront;
// Zero lies outside the 3594 to 3610 that SignalProvider lists, so the starting value cancels none
// of them.
uint32_t gCancel = 0;

// Holds the text and its persistence for the subclasses, which differ only in the implementation
// ID they pass in.
class Note : public CPMUnknown<INote> {
public:
    Note(IPMUnknown* boss, ImplementationID self) : CPMUnknown(boss), fSelf(self) {}
    std::string Get() const override { return fText; }
    void Set(const std::string& text) override
    {
        // Unchanged text returns before PreDirty, so setting the same note again does not mark the
        // object as changed.
        if (text == fText) return;
        InterfacePtr<IPMPersist> persist(this, IID_IPMPERSIST);
        // Must come before the assignment, because PreDirty announces a change that is about to
        // happen. An object without IPMPersist skips it and just takes the text.
        if (persist) persist->PreDirty(fSelf);
        fText = text;
    }
    // One routine serves both directions, so the field order cannot drift between reading and
    // writing. The form is a 32-bit length and then the raw bytes: "abc" is stored as 3 followed
    // by three bytes.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        // When reading, this first value is overwritten by the transfer below. A stored length of
        // zero or less then leaves the note empty, as the loop does not run.
        int32_t length = static_cast<int32_t>(fText.size());
        stream->XferInt32(length);
        if (stream->IsReading()) {
            fText.clear();
            // Never more than the record holds: one byte at a time until it runs out.
            for (int32_t i = 0; i < length && stream->GetStreamState() == IPMStream::StreamState::kGood; ++i) {
                uint8_t byte = 0;
                if (stream->XferByte(&byte, 1) == 1) fText.push_back(static_cast<char>(byte));
            }
            return;
        }
        stream->XferByte(reinterpret_cast<uint8_t*>(fText.data()), fText.size());
    }

private:
    ImplementationID fSelf;
    std::string fText;
};
// The subclasses exist to give a constructor that takes only the boss. The ID each one passes to
// Note must match the ID in its CREATE macro.
class ItemNote : public Note {
public:
    explicit ItemNote(IPMUnknown* boss) : Note(boss, kItemNoteImpl) {}
};
class PageNote : public Note {
public:
    explicit PageNote(IPMUnknown* boss) : Note(boss, kPageNoteImpl) {}
};
class WorkspaceNote : public Note {
public:
    explicit WorkspaceNote(IPMUnknown* boss) : Note(boss, kWorkspaceNoteImpl) {}
};
// The command's own note: what it sets.
class CommandNote : public Note {
public:
    explicit CommandNote(IPMUnknown* boss) : Note(boss, kCommandNoteImpl) {}
};
CREATE_PERSIST_PMINTERFACE(ItemNote, kItemNoteImpl.Get())
CREATE_PERSIST_PMINTERFACE(WorkspaceNote, kWorkspaceNoteImpl.Get())
CREATE_PERSIST_PMINTERFACE(PageNote, kPageNoteImpl.Get())
CREATE_PMINTERFACE(CommandNote, kCommandNoteImpl.Get())

class SetNoteCmd : public Command {
public:
    explicit SetNoteCmd(IPMUnknown* boss) : Command(boss, "Set note") {}

protected:
    // Reads the text from the INote on the command's own boss and copies it to the items in list
    // order. An empty list, or the first item without an INote, ends it with kFailure.
    ErrorCode Do() override
    {
        InterfacePtr<INote> text(this, IID_INOTE);
        if (fItems.IsEmpty()) return kFailure;
        for (const UID uid : fItems) {
            InterfacePtr<INote> note(fItems.GetDataBase(), uid, IID_INOTE);
            if (!note) return kFailure;
            note->Set(text->Get());
        }
        return kSuccess;
    }
};
CREATE_PMINTERFACE(SetNoteCmd, kSetNoteCmdImpl.Get())

class SignalProvider : public CPMUnknown<IK2ServiceProvider> {
public:
    explicit SignalProvider(IPMUnknown* boss) : CPMUnknown(boss) {}
    void GetServiceIDs(std::vector<ServiceID>& ids) const override
    {
        // Both ends are included, which makes 17 service IDs.
        for (uint32_t id = 3594; id <= 3610; ++id) ids.push_back(ServiceID(id));
    }
};
CREATE_PMINTERFACE(SignalProvider, kSignalProviderImpl.Get())

class SignalResponder : public CResponder {
public:
    explicit SignalResponder(IPMUnknown* boss) : CResponder(boss) {}
    // Logs the signal number and a name, or the number alone when the name is empty. The
    // document's name replaces the file's name whenever there is a document.
    void Respond(ISignalMgr* manager) override
    {
        InterfacePtr<IDocumentSignalData> data(manager, IID_IDOCUMENTSIGNALDATA);
        const uint32_t signal = manager->GetSignal().Get();
        std::string name = data->GetFile().GetName();
        InterfacePtr<IDocument> document(data->GetDocument(), IID_IDOCUMENT);
        if (document) name = document->GetDocumentName().GetUTF8String();
        gLog.push_back(std::to_string(signal) + (name.empty() ? "" : " " + name));
        // Comes after the log entry, so a cancelled signal still shows in the log.
        if (signal == gCancel) ErrorUtils::PMSetGlobalErrorCode(kCancel);
    }
};
CREATE_PMINTERFACE(SignalResponder, kSignalResponderImpl.Get())

class SpreadSignalProvider : public CPMUnknown<IK2ServiceProvider> {
public:
    explicit SpreadSignalProvider(IPMUnknown* boss) : CPMUnknown(boss) {}
    void GetServiceIDs(std::vector<ServiceID>& ids) const override { ids.push_back(kDuplicateSpreadSignalResponderService); }
};
CREATE_PMINTERFACE(SpreadSignalProvider, kSpreadSignalProviderImpl.Get())

// Logs the duplication and, when the copies are made, gives each copied page its source page's note through the
// note command.
class SpreadSignalResponder : public CResponder {
public:
    explicit SpreadSignalResponder(IPMUnknown* boss) : CResponder(boss) {}
    void Respond(ISignalMgr* manager) override
    {
        InterfacePtr<IDuplicateSpreadSignalData> data(manager, IID_IDUPLICATESPREADSIGNALDATA);
        InterfacePtr<IDocumentSignalData> documentData(manager, IID_IDOCUMENTSIGNALDATA);
        InterfacePtr<IDocument> document(documentData ? documentData->GetDocument() : UIDRef(), IID_IDOCUMENT);
        const UIDList& sources = data->GetSourceSpreads();
        const UIDList& copies = data->GetCopiedSpreads();
        std::string line = std::to_string(manager->GetSignal().Get()) + " " +
                           (document ? document->GetDocumentName().GetUTF8String() : std::string("none")) + " " +
                           std::to_string(data->GetCopiesMade());
        // Pairs the lists by index and stops at the shorter one. Sources 5 and 6 with copies 9 and
        // 10 add " 5>9 6>10", and an empty copy list adds nothing.
        for (int32_t i = 0; i < sources.Length() && i < copies.Length(); ++i)
            line += " " + std::to_string(sources[i]) + ">" + std::to_string(copies[i]);
        gLog.push_back(line);
        if (!data->GetCopiesMade()) return;
        IDataBase* db = sources.GetDataBase();
        for (int32_t i = 0; i < sources.Length() && i < copies.Length(); ++i) {
            // Both UIDs are looked up in the source list's database, so the copies have to live
            // there too.
            InterfacePtr<ISpread> source(db, sources[i], IID_ISPREAD);
            InterfacePtr<ISpread> copy(db, copies[i], IID_ISPREAD);
            // A missing spread on either side skips the pair, and the smaller page count limits
            // the loop.
            for (int32_t k = 0; source && copy && k < source->GetNumPages() && k < copy->GetNumPages(); ++k) {
                InterfacePtr<INote> note(db, source->GetNthPageUID(k), IID_INOTE);
                // Runs a separate command for each page. A source page without an INote is passed
                // over.
                if (note) SetNote(UIDList(db, {copy->GetNthPageUID(k)}), note->Get());
            }
        }
    }
};
CREATE_PMINTERFACE(SpreadSignalResponder, kSpreadSignalResponderImpl.Get())

class FrontObserver : public CObserver {
public:
    explicit FrontObserver(IPMUnknown* boss) : CObserver(boss) {}
    // Reacts only when both the message and the protocol match. The cast relies on the sender
    // passing an IDocument pointer, and null is logged as "front none".
    void Update(ClassID change, ISubject*, InterfaceID protocol, void* changedBy) override
    {
        if (change != kFrontDocumentChangedMessage || protocol != IID_IDOCUMENTLIST) return;
        auto* document = static_cast<IDocument*>(changedBy);
        gFront.push_back("front " + (document ? document->GetDocumentName().GetUTF8String() : std::string("none")));
        gLog.push_back(gFront.back());  // beside the signals, in the order they came
    }
};
CREATE_PMINTERFACE(FrontObserver, kFrontObserverImpl.Get())

constexpr InterfaceEntry kItemAddIns[] = {{IID_INOTE, kItemNoteImpl}};
constexpr InterfaceEntry kWorkspaceAddIns[] = {{IID_INOTE, kWorkspaceNoteImpl}};
// Both interfaces sit on one boss, which lets SetNote fill the note and Do find it again from the
// command.
constexpr InterfaceEntry kSetNoteInterfaces[] = {{IID_ICOMMAND, kSetNoteCmdImpl}, {IID_INOTE, kCommandNoteImpl}};
// The provider names the services and the responder on the same boss handles them.
constexpr InterfaceEntry kResponderInterfaces[] = {{IID_IK2SERVICEPROVIDER, kSignalProviderImpl},
                                                   {IID_IRESPONDER, kSignalResponderImpl}};
constexpr InterfaceEntry kFrontObserverInterfaces[] = {{IID_IOBSERVER, kFrontObserverImpl}};
constexpr InterfaceEntry kSpreadResponderInterfaces[] = {{IID_IK2SERVICEPROVIDER, kSpreadSignalProviderImpl},
                                                         {IID_IRESPONDER, kSpreadSignalResponderImpl}};
constexpr InterfaceEntry kPageAddIns[] = {{IID_INOTE, kPageNoteImpl}};
constexpr ClassDeclaration kClasses[] = {
    {kSpreadSignalResponderBoss, ClassID(), kSpreadResponderInterfaces},
    {kSetNoteCmdBoss, ClassID(), kSetNoteInterfaces},
    {kFrontObserverBoss, ClassID(), kFrontObserverInterfaces},
    {kSignalResponderBoss, ClassID(), kResponderInterfaces},
};
// Adds a note to bosses declared elsewhere, whereas kClasses declares the plug-in's own.
constexpr AddInDeclaration kAddIns[] = {
    {kPageItemBoss, kItemAddIns},
    {kDocWorkspaceBoss, kWorkspaceAddIns},
    {kPageBoss, kPageAddIns},
};
const PlugInResources kResources{kPlugInID, "DocTestPlugIn", "1.0", kClasses, kAddIns, {}};
// Has to stay below kResources, since objects in one source file are constructed in order of
// definition.
PlugInShell gPlugIn(kResources);

}  // namespace

IPlugIn* PlugIn() { return &gPlugIn; }

// The text and the item list must both be in place before ProcessCommand, because Do reads them
// while it runs. The result is the command's error code.
ErrorCode SetNote(const UIDList& objects, const std::string& text)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetNoteCmdBoss));
    InterfacePtr<INote> data(command, IID_INOTE);
    data->Set(text);
    command->SetItemList(objects);
    return CmdUtils::ProcessCommand(command);
}

std::vector<std::string>& SignalLog() { return gLog; }
std::vector<std::string>& FrontLog() { return gFront; }
// Stays in force for every later signal with that number until the next call; passing 0 turns it
// off.
void CancelSignal(uint32_t signal) { gCancel = signal; }

}  // namespace doctest
