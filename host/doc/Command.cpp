#include "host/doc/Command.h"

#include "host/om/Host.h"

ClassID Command::GetCommandClass() const
{
    Host* host = Host::Current();
    return host ? host->GetObjectModel().ClassOf(this) : ClassID();
}
