/*
 * Looks a command's class up in the current object model; without a model, answers ClassID().
 */
#include "host/doc/Command.h"

#include "host/om/HostContext.h"
#include "host/om/ObjectModel.h"
#include "host/om/PlugInManager.h"

ClassID Command::GetCommandClass() const
{
    ObjectModel* model = CurrentHostContext().model;
    return model ? model->ClassOf(this) : ClassID();
}
