// A document's recomposition of all its text at once. The composer keeps each story's lines until the story,
// its formatting or its frames change; what it cannot see (fonts added to or taken from the machine, a face
// that now resolves differently) needs this call, after which every story is composed again from the start.
#pragma once

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IGlobalRecompose : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IGLOBALRECOMPOSE;
    // Drops the kept composition of every story of the document (table cells included); the next question about
    // a story's lines composes it afresh. Nothing is composed during the call.
    virtual void RecomposeAllStories() = 0;
};

class ObjectModel;
void RegisterGlobalRecompose(ObjectModel& model);
