// The host's scripting classes and implementations, registered by the host at start-up.
#pragma once

class ObjectModel;

void RegisterScriptClasses(ObjectModel& model);
// The JavaScript runner (its own source, the one that holds the script engine).
void RegisterJavaScriptRunner(ObjectModel& model);
