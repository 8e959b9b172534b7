// Registration of the host's document and command classes; Host::RegisterHostClasses calls RegisterDocClasses.
#pragma once

class ObjectModel;

void RegisterDocClasses(ObjectModel& model);

// Parts of it, one per source file.
void RegisterCommandImplementations(ObjectModel& model);
