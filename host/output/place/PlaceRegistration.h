// Registration of the classes of placing: the placed content item, the place, fitting, clipping and link
// commands, and the "links" section of the document dump. Host::RegisterHostClasses calls RegisterPlaceClasses.
#pragma once

class ObjectModel;

void RegisterPlaceClasses(ObjectModel& model);
