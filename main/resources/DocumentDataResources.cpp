// Lumenfield's document watch, and its data on documents and page items: the set-data commands of both product modes, the frame-tag data
// of page items, and the document-data objects on the document's workspace (the current one and, read only, the
// ones older versions kept).
#include "host/doc/Command.h"
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "host/doc/CResponder.h"
#include "main/document/DocumentWatch.h"
#include "main/document/MainFrameTagData.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

constexpr InterfaceEntry kMergeCommandInterfaces[] = {{IID_ICOMMAND, kMergeFrameTagSetDataCmdImpl},
                                                      {IID_IMERGEITEMFRAMETAGDATA, kMergeFrameTagDataImpl}};
constexpr InterfaceEntry kPricingCommandInterfaces[] = {{IID_ICOMMAND, kPricingFrameTagSetDataCmdImpl},
                                                        {IID_IMERGEITEMFRAMETAGDATA, kMergeFrameTagDataImpl}};
// The document watch: its service provider, its responder and the observer of the document list.
constexpr InterfaceEntry kDocWatchInterfaces[] = {{IID_IK2SERVICEPROVIDER, kORVSDocWatchServiceProviderImpl},
                                                  {IID_IRESPONDER, kORVSDocWatchResponderImpl},
                                                  {IID_IORVSDOCWATCHOBSERVER, kORVSDocWatchObserverImpl}};
constexpr ClassDeclaration kClasses[] = {
    {kORVSDocWatchBoss, ClassID(), kDocWatchInterfaces},
    {kMergeFrameTagSetDataCmdBoss, ClassID(), kMergeCommandInterfaces},
    {kPricingFrameTagSetDataCmdBoss, ClassID(), kPricingCommandInterfaces},
};
constexpr InterfaceEntry kPageItemAddIns[] = {{IID_IMERGEITEMFRAMETAGDATA, kMergeFrameTagDataPersistImpl},
                                              {IID_IPRICINGITEMFRAMETAGDATA, kPricingFrameTagDataPersistImpl}};
constexpr InterfaceEntry kWorkspaceAddIns[] = {{IID_IMAINDOCUMENTDATA, kMainDocumentDataImpl},
                                               {IID_IOLDERMERGEDOCUMENTDATA, kOlderMergeDocumentDataImpl},
                                               {IID_IOLDERPRICINGDOCUMENTDATA, kOlderPricingDocumentDataImpl}};
constexpr AddInDeclaration kAddIns[] = {{kPageItemBoss, kPageItemAddIns}, {kDocWorkspaceBoss, kWorkspaceAddIns}};
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9B00kORVSFrameTagSetDataCmdKey", "Set Item Data"},
    {"enUS", "0x1B9B00kORVSPricingFrameTagSetDataCmdKey", "Set Item Data"},
    // The undo steps of the item marks, named after their menu actions.
    {"enUS", "0x1B9D00kORVSMarkImageAsPassThruMenuKey", "Mark Image as Pass-Through"},
    {"enUS", "0x1B9D00kORVSUnMarkImageAsPassThruMenuKey", "Unmark Image as Pass-Through"},
    {"enUS", "0x1B9D00kORVSMarkAsVariableMenuKey", "Mark as Variable"},
    {"enUS", "0x1B9D00kORVSUnMarkAsVariableMenuKey", "Unmark as Variable"},
    {"enUS", "0x1B9D00kORVSSetPDFPageNumberMenuKey", "Set PDF Page Number"},
    {"enUS", "0x1B9D00kORVSRemovePDFPageNumberMenuKey", "Remove PDF Page Number"},
    {"enUS", "0x1B9B00kORVSDocumentDefinitionUsesKeptPasswordKey",
     "This document brings its own record definition. It connects to a data source with the password you keep "
     "for that source, so its database requests would run as you. Use the document's record definition?"},
    {"enUS", "0x1B9E00kORVSWarningMissingDDF",
     "The document uses the record definition \"^0\", which is not installed. The document keeps a copy of it: "
     "install that copy?"},
    {"enUS", "0x1B9E00kORVSLeftPasteboardString", "Left Pasteboard"},
    {"enUS", "0x1B9E00kORVSRightPasteboardString", "Right Pasteboard"},
    {"enUS", "0x1B9B00kORVSPasteClipboardSequenceStringKey", "Paste Into"},
};

const PlugInResources kDocumentDataResources{.pluginID = kLumenfieldPluginID, .classes = kClasses, .addIns = kAddIns,
                                             .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(DocumentData, kDocumentDataResources)
