// A plug-in linked into the document tests: a note that it keeps on page items, pages and the document's
// workspace (persistent data of its own, through its read-write operation), the command that sets a note, a
// responder that logs every document signal and cancels the ones a test names, and a responder to the
// spreads-duplicated signal that logs it ("<signal> <document> <copies made> <source>><copy> ...") and gives
// each copied page its source page's note.
#pragma once

#include <string>
#include <vector>

#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"
#include "host/om/PlugInResources.h"

class IPlugIn;

namespace doctest {

constexpr uint32_t kPrefix = 0x7E1000;
constexpr PluginID kPlugInID{kPrefix};
constexpr ImplementationID kItemNoteImpl{kPrefix + 0x11};
constexpr ImplementationID kWorkspaceNoteImpl{kPrefix + 0x12};
constexpr InterfaceID IID_INOTE{kPrefix + 0x21};
constexpr ClassID kSetNoteCmdBoss{kPrefix + 0x01};
constexpr ClassID kFrontObserverBoss{kPrefix + 0x03};  // serves IObserver: logs the front document's changes

// The note: a text kept as its UTF-8 bytes behind an int32 length.
class INote : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_INOTE;
    virtual std::string Get() const = 0;
    // Marks the object dirty first (so that undo takes the change back).
    virtual void Set(const std::string& text) = 0;
};

IPlugIn* PlugIn();

// Sets the note of each listed object (page items, or a document workspace) through the plug-in's command.
ErrorCode SetNote(const UIDList& objects, const std::string& text);

// The signals the responder saw, as "3600 Untitled-1" (the document's name, or the file's name when the
// document is gone), and the signal it cancels (by setting the global error code), 0 for none.
std::vector<std::string>& SignalLog();
void CancelSignal(uint32_t signal);

// What the front observer saw: "front Untitled-2", or "front none".
std::vector<std::string>& FrontLog();

}  // namespace doctest
