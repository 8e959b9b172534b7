// The undoable commands that switch a document's tag display (TagSwitches of DocumentTagSwitches.h): tags
// displayed (Display Sequence: link names shown in place of data), tags highlighted, and Tarrow chart tags
// displayed. The caller makes the command by class, hands it the new state (IBoolData) and the target (IUIDData:
// an object that serves IDocumentTagSwitches, in practice the document's workspace) and processes it; undo and
// redo are the host's. After the change the target's observers hear of it under the switches' protocol, with the
// change IDs below; the highlight change is also sent under the host's display protocol (IID_IDISPLAYCHANGEPROTOCOL).
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"

constexpr ClassID kORVSSetTagDisplayedCmdBoss{0x1B9B07};
constexpr ClassID kORVSSetTagHilitedCmdBoss{0x1B9B04};
constexpr ClassID kORVSSetTarrowChartTagsDisplayedCmdBoss{0x1B9B21};
constexpr ImplementationID kORVSSetTagDisplayedCmdImpl{0x1B9B04};
constexpr ImplementationID kORVSSetTagHilitedCmdImpl{0x1B9B07};
constexpr ImplementationID kORVSSetTarrowChartTagsDisplayedCmdImpl{0x1B9B24};

// The host's protocol under which the observers of an object hear that the way it is shown changed, so that
// views of it are drawn again.
constexpr InterfaceID IID_IDISPLAYCHANGEPROTOCOL{0x244};

// Change IDs sent to the target's observers.
constexpr ClassID kTagsDisplayedChange{0x1B9B07};
constexpr ClassID kTagsHighlightedChange{0x1B9B09};
constexpr ClassID kChartTagsDisplayedChange{0x1B9B21};

// The undo names.
constexpr const char* kSetTagDisplayedSequenceKey = "0x1B9B00kORVSSetTagDisplayedSequenceStringKey";
constexpr const char* kSetTagHilitedSequenceKey = "0x1B9B00kORVSSetTagHilitedSequenceStringKey";
constexpr const char* kSetChartTagsDisplayedSequenceKey = "0x1B9B00kORVSSetTarrowChartTagsDisplayedSequenceStringKey";

// Makes the command of the class, gives it the state and the target, and processes it: the command's error code;
// kFailure when the target does not keep the switches (nothing changes); 1 when the command cannot be made.
ErrorCode ProcessTagSwitchCommand(ClassID commandClass, const UIDRef& target, bool value);
