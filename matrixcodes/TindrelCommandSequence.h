// A command sequence named by a string key, begun when made and ended when it goes out of scope, so that every
// path of an operation ends the sequence it began.
#pragma once

#include "host/base/PMString.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"

class NamedSequence {
public:
    explicit NamedSequence(const char* nameKey) : fSequence(CmdUtils::BeginCommandSequence())
    {
        if (fSequence && nameKey) fSequence->SetName(PMString(nameKey));
    }
    ~NamedSequence()
    {
        if (fSequence) CmdUtils::EndCommandSequence(fSequence);
    }
    NamedSequence(const NamedSequence&) = delete;
    NamedSequence& operator=(const NamedSequence&) = delete;

private:
    ICommandSequence* fSequence;
};
