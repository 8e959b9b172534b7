/*
 * Tells the object model which implementation serves each interface of the document's classes.
 * Each table pairs interface IDs with implementation IDs for one class; RegisterDocClasses first
 * runs the registration functions of the separate areas, then adds the classes with their tables.
 * A class with a parent lists just what it adds or replaces, so its full set is the parent's table
 * and its own read together.
 */
#include "host/doc/DocRegistration.h"

#include "host/doc/Clipboard.h"
#include "host/om/HostIDs.h"
#include "host/om/ObjectModel.h"

namespace {

// The document dump asks this class for IDocument, IPageList and the spread, master spread, layer
// and swatch lists, and writes "no document" in place of the document's text when one of them is
// not served.
constexpr InterfaceEntry kDocInterfaces[] = {
    {IID_IPMPERSIST, kPMPersistImpl},           {IID_IDOCUMENT, kDocumentImpl},
    {IID_ISUBJECT, kSubjectImpl},
    {IID_IDOCUMENTSETUP, kDocumentSetupImpl},   {IID_ISPREADLIST, kSpreadListImpl},
    {IID_IMASTERSPREADLIST, kMasterSpreadListImpl}, {IID_ILAYERLIST, kLayerListImpl},
    {IID_ISWATCHLIST, kSwatchListImpl},         {IID_IPAGELIST, kPageListImpl},
    {IID_ISECTIONLIST, kSectionListImpl},
};
constexpr InterfaceEntry kDocWorkspaceInterfaces[] = {{IID_IPMPERSIST, kPMPersistImpl}, {IID_ISUBJECT, kSubjectImpl}};
constexpr InterfaceEntry kSpreadInterfaces[] = {
    {IID_IPMPERSIST, kPMPersistImpl}, {IID_IHIERARCHY, kHierarchyImpl},
    {IID_IGEOMETRY, kGeometryImpl},   {IID_ISPREAD, kSpreadImpl},
};
// Hierarchy, geometry and ISpread come from the parent kSpreadBoss, so code that walks a spread
// works on a master spread too.
constexpr InterfaceEntry kMasterSpreadInterfaces[] = {{IID_IMASTERSPREAD, kMasterSpreadImpl}};
constexpr InterfaceEntry kPageInterfaces[] = {
    {IID_IPMPERSIST, kPMPersistImpl}, {IID_IHIERARCHY, kHierarchyImpl},
    {IID_IGEOMETRY, kGeometryImpl},   {IID_IMASTERPAGE, kMasterPageImpl},
};
constexpr InterfaceEntry kSpreadLayerInterfaces[] = {
    {IID_IPMPERSIST, kPMPersistImpl}, {IID_IHIERARCHY, kHierarchyImpl}, {IID_ISPREADLAYER, kSpreadLayerImpl}};
constexpr InterfaceEntry kDocumentLayerInterfaces[] = {
    {IID_IPMPERSIST, kPMPersistImpl}, {IID_IDOCUMENTLAYER, kDocumentLayerImpl}};
constexpr InterfaceEntry kSwatchInterfaces[] = {{IID_IPMPERSIST, kPMPersistImpl}, {IID_ISWATCH, kSwatchImpl}};
// IID_IPAGEITEMVISIBILITY does more than hide items: Database::IsPageItemClass takes a class for a
// page item by it. The spline and group classes get it from here, so removing it would change what
// they count as.
constexpr InterfaceEntry kPageItemInterfaces[] = {
    {IID_IPMPERSIST, kPMPersistImpl},        {IID_IHIERARCHY, kHierarchyImpl},
    {IID_IGEOMETRY, kGeometryImpl},          {IID_ILOCKPOSITION, kLockPositionImpl},
    {IID_IMASTEROVERRIDE, kMasterOverrideImpl}, {IID_ISUBJECT, kSubjectImpl},
    {IID_IPAGEITEMADORNMENTLIST, kPageItemAdornmentListImpl}, {IID_IPAGEITEMVISIBILITY, kPageItemVisibilityImpl},
};
constexpr InterfaceEntry kSplineItemInterfaces[] = {
    {IID_IGRAPHICATTRIBUTES, kGraphicAttributesImpl}, {IID_IGRAPHICFRAMEDATA, kGraphicFrameDataImpl},
    {IID_IFRAMEFITTINGSETTINGS, kFrameFittingSettingsImpl}};
// Names an interface that the parent's table has already: a group takes kGroupGeometryImpl where
// the parent has kGeometryImpl.
constexpr InterfaceEntry kGroupItemInterfaces[] = {{IID_IGEOMETRY, kGroupGeometryImpl}};
constexpr InterfaceEntry kMultiColumnItemInterfaces[] = {
    {IID_IPMPERSIST, kPMPersistImpl}, {IID_IHIERARCHY, kHierarchyImpl},
    {IID_IGEOMETRY, kGeometryImpl},   {IID_IMULTICOLUMNTEXTFRAME, kMultiColumnTextFrameImpl},
};
constexpr InterfaceEntry kFrameItemInterfaces[] = {
    {IID_IPMPERSIST, kPMPersistImpl}, {IID_IHIERARCHY, kHierarchyImpl},
    {IID_IGEOMETRY, kGeometryImpl},   {IID_ITEXTCOLUMN, kTextColumnImpl},
};

}  // namespace

void RegisterDocClasses(ObjectModel& model)
{
    RegisterCommandImplementations(model);
    RegisterCommandDataImplementations(model);
    RegisterPersistImplementation(model);
    RegisterDocumentImplementations(model);
    RegisterSpreadImplementations(model);
    RegisterPageItemImplementations(model);
    RegisterDocumentListImplementations(model);
    RegisterPageItemCommands(model);
    RegisterPageCommands(model);
    RegisterSectionImplementations(model);
    RegisterLayerCommands(model);
    RegisterSelectionImplementations(model);
    RegisterClipboard(model);

    const PluginID host = kHostPluginID;
    model.AddClass(host, kDocBoss, ClassID(), kDocInterfaces);
    model.AddClass(host, kDocWorkspaceBoss, ClassID(), kDocWorkspaceInterfaces);
    model.AddClass(host, kSpreadBoss, ClassID(), kSpreadInterfaces);
    // A class with a parent is added after that parent: this one after kSpreadBoss, the spline and
    // group classes after kPageItemBoss. ClassID() stands for no parent.
    model.AddClass(host, kMasterPagesBoss, kSpreadBoss, kMasterSpreadInterfaces);
    model.AddClass(host, kPageBoss, ClassID(), kPageInterfaces);
    model.AddClass(host, kSpreadLayerBoss, ClassID(), kSpreadLayerInterfaces);
    model.AddClass(host, kDocumentLayerBoss, ClassID(), kDocumentLayerInterfaces);
    model.AddClass(host, kSwatchBoss, ClassID(), kSwatchInterfaces);
    model.AddClass(host, kPageItemBoss, ClassID(), kPageItemInterfaces);
    model.AddClass(host, kSplineItemBoss, kPageItemBoss, kSplineItemInterfaces);
    model.AddClass(host, kGroupItemBoss, kPageItemBoss, kGroupItemInterfaces);
    model.AddClass(host, kMultiColumnItemBoss, ClassID(), kMultiColumnItemInterfaces);
    model.AddClass(host, kFrameItemBoss, ClassID(), kFrameItemInterfaces);
}
