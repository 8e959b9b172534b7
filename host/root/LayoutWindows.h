// Registration of the layout windows (host/ui/IWindowMgr.h); Host::RegisterHostClasses calls it.
#pragma once

class ObjectModel;

void RegisterLayoutWindowImplementations(ObjectModel& model);
