// Registration of the host's text classes; Host::RegisterHostClasses calls RegisterTextClasses after the
// document classes.
#pragma once

class ObjectModel;

void RegisterTextClasses(ObjectModel& model);
void RegisterTextModelImplementations(ObjectModel& model);
void RegisterTextCommands(ObjectModel& model);
void RegisterComposerImplementations(ObjectModel& model);
