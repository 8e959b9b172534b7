// Plexifig's module service: the requests of the module message bus under the code 'AQME'. The handler reads its
// arguments through the pointers of the argument area's slots (slot k at byte 584 + 8k; each request's slots in
// common/bus/GroupedPictureRequests.h) and writes each result into the block's status word; the reply area is
// never touched.
//
//   1  ping: 0.
//   56 place from a file, 57 place by master name: slot 0 the document (UIDRef), 1 the frame (UIDRef, in and
//      out: it receives the placed grouped picture), 2 and 3 left and top (double; the position counts when
//      both are given), 4 the file (IDFile) or the name (a length byte and up to 255 bytes), 5 the frame action
//      (int16), 6 group with the frame (uint8), 7 the place mode (int16), 8 the anchoring index (int32, -2 when
//      null), 9 the characters replaced (int32, 0 when null), 10 the page of the file (int32, 56 only, 0 when
//      null). A null document, file, name or value of slots 5 to 7 answers 1. Status: the utilities' result.
//   58 whether a frame has its grouped picture: slot 0 the frame, slots 1 and 2 uint8 outs (linked, replace).
//   59 delete a frame's grouped picture: slot 0 the frame. Status: the delete's error.
//   60 the four action states: slots 0 to 3 uint8 outs (save as file, place from file, save as master, place by
//      name), 0 without a suite.
//   61 to 64 run those four operations of the selection suite; 65 the preferences dialog. 0.
//   Any other selector: -1018.
#pragma once

#include "common/bus/GroupedPictureRequests.h"
#include "common/bus/ModuleRequest.h"
#include "groupedpictures/PlexifigPlugIn.h"

class IPlexifigModule : public IModuleRequestHandler {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPLEXIFIGMODULE;
};

void HandlePlexifigRequest(ModuleRequestBlock* block);
