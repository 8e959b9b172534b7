// Registration of the host's document and command classes; Host::RegisterHostClasses calls RegisterDocClasses.
//
// Classes of a document (plug-ins add their persistent data to them with add-ins): kDocBoss (the document),
// kDocWorkspaceBoss (its workspace: document settings of plug-ins), kSpreadBoss and kMasterPagesBoss, kPageBoss,
// kSpreadLayerBoss, kDocumentLayerBoss, kSwatchBoss, and the page items: kPageItemBoss (what every page item
// serves, the class to add item data to), kSplineItemBoss and kGroupItemBoss derived from it, and a text
// frame's kMultiColumnItemBoss and kFrameItemBoss.
#pragma once

class ObjectModel;

void RegisterDocClasses(ObjectModel& model);

// Parts of it, one per source file.
void RegisterCommandImplementations(ObjectModel& model);
// IBoolData and IUIDData, for plug-ins' command classes to serve.
void RegisterCommandDataImplementations(ObjectModel& model);
void RegisterPersistImplementation(ObjectModel& model);
void RegisterDocumentImplementations(ObjectModel& model);
void RegisterSpreadImplementations(ObjectModel& model);
void RegisterPageItemImplementations(ObjectModel& model);
void RegisterDocumentListImplementations(ObjectModel& model);
void RegisterPageItemCommands(ObjectModel& model);
void RegisterPageCommands(ObjectModel& model);
// The page-numbering sections and the new-section command.
void RegisterSectionImplementations(ObjectModel& model);
void RegisterLayerCommands(ObjectModel& model);
void RegisterSelectionImplementations(ObjectModel& model);
