// The host's own actions on the front document, performed by its document action component: Save (enabled when
// the document has a file), Save As and Save a Copy (through the save chooser, in the document's folder) and Close
// (without saving). The action manager (host/ui) declares them; action filters of plug-ins may take them over.
#pragma once

class ObjectModel;

void RegisterDocumentActions(ObjectModel& model);
