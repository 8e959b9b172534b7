// A page item's whole frame-tag data block of one plug-in as the hexadecimal text of a script property (see
// FrameSlugHexText.h): reading gives the block's text (the empty text for no block); setting parses the text
// and stores the block as given through the plug-in's undoable set-data command. A target that is not a
// document's item, an item without the plug-in's data, a text that is not hexadecimal or an odd number of
// digits, or a command that cannot be made changes nothing and answers kFailure.
#pragma once

#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/script/ScriptProvider.h"

// What differs between the plug-ins that serve such a property.
struct FrameSlugScriptFamily {
    InterfaceID dataInterface;  // IFrameTagData on the page items, and on the set-data command
    ClassID setDataCommand;
    const char* writerName;     // String1 of the block written: the plug-in's name
    bool namesBlock;            // the block's name is the plug-in's name as well
    // Run after the block was stored, in the same command sequence (one undo step); none: the command alone.
    void (*afterStored)(const UIDRef& item);
};

// Serves a get or a set of the property on the target item.
ErrorCode AccessFrameSlugProperty(const FrameSlugScriptFamily& family, ScriptRequestData& data, const UIDRef& item);
