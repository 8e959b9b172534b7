// Spreads, master spreads, pages, layers and swatches.
#include <algorithm>

#include "host/doc/DocRegistration.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISwatch.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/PersistentImpl.h"
#include "host/doc/TransformUtils.h"

namespace {

// A spread stores only its hidden flag. Pages and layers come from its hierarchy, where child 0 is
// the layer that holds the pages and the later children hold page items.
class Spread : public CPersistentImpl<ISpread, Spread> {
public:
    static constexpr ImplementationID kImplementationID = kSpreadImpl;
    static constexpr const char* kJsonName = "spread";
    explicit Spread(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a("hidden", fHidden);
    }

    int32_t GetNumPages() const override
    {
        InterfacePtr<IHierarchy> pages = PagesLayer();
        // The pages are the children of the pages layer, so page index and child index are the
        // same number. A spread without that layer has zero pages.
        return pages ? pages->GetChildCount() : 0;
    }
    UID GetNthPageUID(int32_t index) const override
    {
        InterfacePtr<IHierarchy> pages = PagesLayer();
        return pages ? pages->GetChildUID(index) : kInvalidUID;
    }
    int32_t GetPageIndex(UID page) const override
    {
        InterfacePtr<IHierarchy> pages = PagesLayer();
        // Gives -1 when there is no pages layer, so test the result before using it as an index.
        return pages ? pages->GetChildIndex(page) : -1;
    }
    UID GetPagesLayerUID() const override
    {
        InterfacePtr<IHierarchy> hierarchy(this, IID_IHIERARCHY);
        // The pages layer is known by its position alone. PagesLayer() and the loop in Collect()
        // rest on the same rule, so nothing may be inserted before it.
        return hierarchy ? hierarchy->GetChildUID(0) : kInvalidUID;
    }
    UID GetSpreadLayerFor(UID documentLayer) const override
    {
        InterfacePtr<IHierarchy> hierarchy(this, IID_IHIERARCHY);
        // A spread layer not yet linked to a document layer holds kInvalidUID, so without this
        // test a search for kInvalidUID would find it.
        if (!hierarchy || documentLayer == kInvalidUID) return kInvalidUID;
        IDataBase* db = GetDataBase(this);
        for (const UID layer : hierarchy->GetChildren()) {
            InterfacePtr<ISpreadLayer> spreadLayer(db, layer, IID_ISPREADLAYER);
            if (spreadLayer && spreadLayer->GetDocumentLayerUID() == documentLayer) return layer;
        }
        return kInvalidUID;
    }

    void GetItemsOnPage(int32_t pageIndex, UIDList& items, bool includePage) const override
    {
        // The list is replaced, not added to. An index out of range therefore gives an empty list
        // that still knows its database.
        items = UIDList(GetDataBase(this));
        if (pageIndex < 0 || pageIndex >= GetNumPages()) return;
        // The page comes first, ahead of its items. Collect() would not add it, since it skips the
        // pages layer.
        if (includePage) items.Append(GetNthPageUID(pageIndex));
        Collect(items, [&](int32_t owner) { return owner == pageIndex; });
    }
    void GetItemsOnPasteboard(UIDList& items) const override
    {
        items = UIDList(GetDataBase(this));
        // A negative owner index means that the item belongs to no page of this spread.
        Collect(items, [](int32_t owner) { return owner < 0; });
    }

    bool IsHidden() const override { return fHidden; }
    void SetHidden(bool hidden) override { SetField(fHidden, hidden); }

private:
    InterfacePtr<IHierarchy> PagesLayer() const
    {
        // May be empty when the spread has no hierarchy or no children, so callers test it before
        // use.
        return InterfacePtr<IHierarchy>(GetDataBase(this), GetPagesLayerUID(), IID_IHIERARCHY);
    }

    // The outermost items of every layer but the pages' whose owner page index passes the test.
    template <typename Test>
    void Collect(UIDList& items, Test test) const
    {
        IDataBase* db = GetDataBase(this);
        InterfacePtr<IHierarchy> hierarchy(this, IID_IHIERARCHY);
        if (!db || !hierarchy) return;
        std::vector<PMRect> pages;
        // Page bounds are computed once and in spread coordinates, the same ones used for the
        // items below, so the two can be compared. Their order in the vector makes the owner's
        // position the page index.
        for (int32_t i = 0; i < GetNumPages(); ++i) pages.push_back(TransformUtils::GetSpreadBounds(UIDRef(db, GetNthPageUID(i))));
        const auto& layers = hierarchy->GetChildren();
        // Starts at 1 to leave out the pages layer. Items come out layer by layer, in child order.
        for (size_t l = 1; l < layers.size(); ++l) {
            InterfacePtr<IHierarchy> layer(db, layers[l], IID_IHIERARCHY);
            if (!layer) continue;
            // Looks only at a layer's direct children: an item nested in another is not listed
            // itself, and its outermost parent decides the page.
            for (const UID item : layer->GetChildren())
                if (test(LayoutUtils::OwnerPageIndex(TransformUtils::GetSpreadBounds(UIDRef(db, item)), pages)))
                    items.Append(item);
        }
    }

    bool fHidden = false;
};

class MasterSpread : public CPersistentImpl<IMasterSpread, MasterSpread> {
public:
    static constexpr ImplementationID kImplementationID = kMasterSpreadImpl;
    static constexpr const char* kJsonName = "master";
    explicit MasterSpread(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a("name", fName);
        a("prefix", fPrefix);
        // UIDs of other objects go through Ref() in this file and plain values through the call
        // operator. A new UID field should follow the same pattern.
        a.Ref("basedOn", fBasedOn);
    }
    PMString GetName() const override { return fName; }
    PMString GetPrefix() const override { return fPrefix; }
    UID GetBasedOn() const override { return fBasedOn; }
    void Set(const PMString& name, const PMString& prefix, UID basedOn) override
    {
        // Setting the same three values again returns before PreDirty(), so the object is not
        // marked as changed for nothing.
        if (name == fName && prefix == fPrefix && basedOn == fBasedOn) return;
        // Comes before the first field is written; keep that order when adding fields.
        PreDirty();
        fName = name;
        // The name is the user's own text, to be shown as it is and not looked up as a translation
        // key. Assignment may bring along the flag of the source string, so it is set afterwards.
        fName.SetTranslatable(false);
        fPrefix = prefix;
        fPrefix.SetTranslatable(false);
        fBasedOn = basedOn;
    }

private:
    PMString fName;
    PMString fPrefix;
    UID fBasedOn = kInvalidUID;
};

// Ties a page to a page of a master spread by the spread's UID and an index within it. Without a
// master the UID is kInvalidUID.
class MasterPage : public CPersistentImpl<IMasterPage, MasterPage> {
public:
    static constexpr ImplementationID kImplementationID = kMasterPageImpl;
    static constexpr const char* kJsonName = "masterPage";
    explicit MasterPage(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a.Ref("master", fMaster);
        a("index", fIndex);
    }
    UID GetMasterSpreadUID() const override { return fMaster; }
    int32_t GetMasterPageIndex() const override { return fIndex; }
    void SetMaster(UID masterSpread, int32_t masterPageIndex) override
    {
        // UID and index are one setting: a change of either writes both after a single PreDirty().
        if (masterSpread == fMaster && masterPageIndex == fIndex) return;
        PreDirty();
        fMaster = masterSpread;
        fIndex = masterPageIndex;
    }

private:
    UID fMaster = kInvalidUID;
    int32_t fIndex = 0;
};

// Links one layer of a spread to a layer of the document. Spread::GetSpreadLayerFor() searches by
// this link.
class SpreadLayer : public CPersistentImpl<ISpreadLayer, SpreadLayer> {
public:
    static constexpr ImplementationID kImplementationID = kSpreadLayerImpl;
    static constexpr const char* kJsonName = "spreadLayer";
    explicit SpreadLayer(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a.Ref("layer", fLayer);
    }
    UID GetDocumentLayerUID() const override { return fLayer; }
    void SetDocumentLayerUID(UID layer) override { SetField(fLayer, layer); }

private:
    UID fLayer = kInvalidUID;
};

class DocumentLayer : public CPersistentImpl<IDocumentLayer, DocumentLayer> {
public:
    static constexpr ImplementationID kImplementationID = kDocumentLayerImpl;
    static constexpr const char* kJsonName = "layer";
    explicit DocumentLayer(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a("name", fName);
        a("visible", fVisible);
        a("locked", fLocked);
        a("printable", fPrintable);
    }
    PMString GetName() const override { return fName; }
    bool IsVisible() const override { return fVisible; }
    bool IsLocked() const override { return fLocked; }
    bool IsPrintable() const override { return fPrintable; }
    void SetName(const PMString& name) override
    {
        // Written out instead of using SetField() because the translatable flag has to be cleared
        // after the assignment.
        if (name == fName) return;
        PreDirty();
        fName = name;
        fName.SetTranslatable(false);
    }
    void SetVisible(bool visible) override { SetField(fVisible, visible); }
    void SetLocked(bool locked) override { SetField(fLocked, locked); }
    void SetPrintable(bool printable) override { SetField(fPrintable, printable); }

private:
    PMString fName;
    // A new layer starts visible, unlocked and printable.
    bool fVisible = true;
    bool fLocked = false;
    bool fPrintable = true;
};

// Kind and space are kept as plain integers so that Xfer() can store them, and are turned back
// into enum values on reading.
class Swatch : public CPersistentImpl<ISwatch, Swatch> {
public:
    static constexpr ImplementationID kImplementationID = kSwatchImpl;
    static constexpr const char* kJsonName = "swatch";
    explicit Swatch(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a("name", fName);
        a("kind", fKind);
        a("space", fSpace);
        a("values", fValues);
    }
    PMString GetName() const override { return fName; }
    // A stored number outside 0 to 4, such as 7, reads as kNone. A kind added above 4 needs this
    // limit raised, or it would read as kNone too.
    Kind GetKind() const override { return fKind >= 0 && fKind <= 4 ? static_cast<Kind>(fKind) : Kind::kNone; }
    // Works the same way with 0 to 2: a stored 3 reads as kCMYK.
    Space GetSpace() const override { return fSpace >= 0 && fSpace <= 2 ? static_cast<Space>(fSpace) : Space::kCMYK; }
    std::vector<double> GetValues() const override { return fValues; }
    void Set(const PMString& name, Kind kind, Space space, const std::vector<double>& values) override
    {
        // There is no test for equal values here, so each call marks the swatch as changed.
        PreDirty();
        fName = name;
        fName.SetTranslatable(false);
        fKind = static_cast<int32_t>(kind);
        fSpace = static_cast<int32_t>(space);
        fValues = values;
    }

private:
    PMString fName;
    int32_t fKind = 0;
    int32_t fSpace = 0;
    std::vector<double> fValues;
};

}  // namespace

void RegisterSpreadImplementations(ObjectModel& model)
{
    // Each class carries its implementation ID and JSON name as static constants, so the type is
    // all that is passed. A new persistent class in this file needs its own line here.
    RegisterPersistentHostImplementation<Spread>(model);
    RegisterPersistentHostImplementation<MasterSpread>(model);
    RegisterPersistentHostImplementation<MasterPage>(model);
    RegisterPersistentHostImplementation<SpreadLayer>(model);
    RegisterPersistentHostImplementation<DocumentLayer>(model);
    RegisterPersistentHostImplementation<Swatch>(model);
}
