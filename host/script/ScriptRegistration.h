// The host's scripting classes and implementations, registered by the host at start-up.
#pragma once

class ObjectModel;

void RegisterScriptClasses(ObjectModel& model);
