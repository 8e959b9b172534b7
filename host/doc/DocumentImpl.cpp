// The document object: IDocument, its setup, its lists of spreads, master spreads, layers and swatches, and
// its page list.
#include <algorithm>
#include <type_traits>
#include <unordered_map>

#include "host/doc/Database.h"
#include "host/doc/DocRegistration.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISectionList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/ISwatch.h"
#include "host/doc/PersistentImpl.h"

namespace {

class Document : public CPersistentImpl<IDocument, Document> {
public:
    static constexpr ImplementationID kImplementationID = kDocumentImpl;
    static constexpr const char* kJsonName = "document";
    explicit Document(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a.Ref("workspace", fWorkspace);
    }
    PMString GetDocumentName() const override { return fName; }
    IDFile GetFile() const override { return fFile; }
    bool HasWindow() const override { return fWindow; }
    UID GetDocWorkspace() const override { return fWorkspace; }
    void SetDocumentName(const PMString& name) override
    {
        fName = name;
        fName.SetTranslatable(false);
    }
    void SetFile(const IDFile& file) override { fFile = file; }
    void SetHasWindow(bool window) override { fWindow = window; }
    void SetDocWorkspace(UID workspace) override { SetField(fWorkspace, workspace); }
    UID GetShownPage() const override { return fShownPage; }
    void SetShownPage(UID page) override { fShownPage = page; }

private:
    UID fWorkspace = kInvalidUID;
    UID fShownPage = kInvalidUID;
    PMString fName;
    IDFile fFile;
    bool fWindow = false;
};

class DocumentSetupImpl : public CPersistentImpl<IDocumentSetup, DocumentSetupImpl> {
public:
    static constexpr ImplementationID kImplementationID = kDocumentSetupImpl;
    static constexpr const char* kJsonName = "setup";
    explicit DocumentSetupImpl(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a("pageWidth", fWidth);
        a("pageHeight", fHeight);
        a("pagesPerSpread", fPagesPerSpread);
    }
    double GetPageWidth() const override { return fWidth; }
    double GetPageHeight() const override { return fHeight; }
    int32_t GetPagesPerSpread() const override { return fPagesPerSpread; }
    void Set(double pageWidth, double pageHeight, int32_t pagesPerSpread) override
    {
        if (pageWidth == fWidth && pageHeight == fHeight && pagesPerSpread == fPagesPerSpread) return;
        PreDirty();
        fWidth = pageWidth;
        fHeight = pageHeight;
        fPagesPerSpread = pagesPerSpread;
    }

private:
    double fWidth = 612;
    double fHeight = 792;
    int32_t fPagesPerSpread = 1;
};

// The four lists of the document share their code; each keeps its own UIDs.
template <typename Interface, typename Self>
class UIDListImpl : public CPersistentImpl<Interface, Self> {
public:
    explicit UIDListImpl(IPMUnknown* boss) : CPersistentImpl<Interface, Self>(boss) {}
    int32_t Count() const override { return static_cast<int32_t>(fUIDs.size()); }
    UID GetNthUID(int32_t index) const override
    {
        return index >= 0 && index < Count() ? fUIDs[static_cast<size_t>(index)] : kInvalidUID;
    }
    // The first place of the UID, from an index of places made when first asked after the list moved.
    int32_t IndexOf(UID uid) const override
    {
        if (!fIndexed) {
            fIndex.clear();
            for (size_t i = 0; i < fUIDs.size(); ++i) fIndex.emplace(fUIDs[i], static_cast<int32_t>(i));
            fIndexed = true;
        }
        const auto found = fIndex.find(uid);
        return found == fIndex.end() ? -1 : found->second;
    }
    const std::vector<UID>& GetUIDs() const override { return fUIDs; }
    void Insert(UID uid, int32_t index) override
    {
        this->PreDirty();
        if (index < 0 || index > Count()) index = Count();
        fUIDs.insert(fUIDs.begin() + index, uid);
        // Appended, no place moves (a UID listed before keeps its first place); elsewhere the places after it do.
        if (fIndexed && index == Count() - 1) fIndex.emplace(uid, index);
        else fIndexed = false;
    }
    void Remove(UID uid) override
    {
        const int32_t index = IndexOf(uid);
        if (index < 0) return;
        this->PreDirty();
        fUIDs.erase(fUIDs.begin() + index);
        // The last one removed: no place moves.
        if (fIndexed && index == Count()) fIndex.erase(uid);
        else fIndexed = false;
    }

protected:
    // The list's field in every form; UIDs read from a stream or a file move every place.
    template <typename Archive>
    void XferUIDs(Archive& a)
    {
        a.Refs("uids", fUIDs);
        if constexpr (std::is_same_v<Archive, StreamArchive>) {
            if (!a.stream.IsWriting()) fIndexed = false;
        } else if constexpr (std::is_same_v<Archive, JsonReadArchive>) {
            fIndexed = false;
        }
    }

    // The first object of the list whose name (as the getter reads it from the interface) equals the name.
    template <typename Named>
    UID FindNamed(const PMString& name) const
    {
        IDataBase* db = GetDataBase(this);
        for (const UID uid : fUIDs) {
            InterfacePtr<Named> named(db, uid, Named::kDefaultIID);
            if (named && named->GetName() == name) return uid;
        }
        return kInvalidUID;
    }

    std::vector<UID> fUIDs;

private:
    mutable bool fIndexed = false;
    mutable std::unordered_map<UID, int32_t> fIndex;  // UID -> its first place
};

class SpreadList : public UIDListImpl<ISpreadList, SpreadList> {
public:
    static constexpr ImplementationID kImplementationID = kSpreadListImpl;
    static constexpr const char* kJsonName = "spreads";
    explicit SpreadList(IPMUnknown* boss) : UIDListImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        this->XferUIDs(a);
    }
    // The page list follows where the list changed.
    void Insert(UID uid, int32_t index) override
    {
        const int32_t at = index < 0 || index > Count() ? Count() : index;
        UIDListImpl::Insert(uid, index);
        NoteEdit(at);
    }
    void Remove(UID uid) override
    {
        const int32_t at = IndexOf(uid);
        if (at < 0) return;
        UIDListImpl::Remove(uid);
        NoteEdit(at);
    }

private:
    void NoteEdit(int32_t index) const
    {
        if (auto* db = static_cast<Database*>(GetDataBase(this))) db->NoteSpreadListEdit(index);
    }
};

class MasterSpreadList : public UIDListImpl<IMasterSpreadList, MasterSpreadList> {
public:
    static constexpr ImplementationID kImplementationID = kMasterSpreadListImpl;
    static constexpr const char* kJsonName = "masters";
    explicit MasterSpreadList(IPMUnknown* boss) : UIDListImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        this->XferUIDs(a);
    }
};

class LayerList : public UIDListImpl<ILayerList, LayerList> {
public:
    static constexpr ImplementationID kImplementationID = kLayerListImpl;
    static constexpr const char* kJsonName = "layers";
    explicit LayerList(IPMUnknown* boss) : UIDListImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        this->XferUIDs(a);
        a.Ref("active", fActive);
    }
    UID GetActiveLayerUID() const override { return fActive; }
    void SetActiveLayerUID(UID layer) override { SetField(fActive, layer); }
    UID FindByName(const PMString& name) const override { return FindNamed<IDocumentLayer>(name); }

private:
    UID fActive = kInvalidUID;
};

class SwatchList : public UIDListImpl<ISwatchList, SwatchList> {
public:
    static constexpr ImplementationID kImplementationID = kSwatchListImpl;
    static constexpr const char* kJsonName = "swatches";
    explicit SwatchList(IPMUnknown* boss) : UIDListImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        this->XferUIDs(a);
    }
    UID FindByName(const PMString& name) const override { return FindNamed<ISwatch>(name); }
    UID GetNoneSwatchUID() const override { return FindKind(ISwatch::Kind::kNone); }
    UID GetPaperSwatchUID() const override { return FindKind(ISwatch::Kind::kPaper); }
    UID GetBlackSwatchUID() const override { return FindNamed<ISwatch>("Black"); }
    UID GetRegistrationSwatchUID() const override { return FindKind(ISwatch::Kind::kRegistration); }

private:
    UID FindKind(ISwatch::Kind kind) const
    {
        IDataBase* db = GetDataBase(this);
        for (const UID uid : fUIDs) {
            InterfacePtr<ISwatch> swatch(db, uid, IID_ISWATCH);
            if (swatch && swatch->GetKind() == kind) return uid;
        }
        return kInvalidUID;
    }
};

// Derived from the spreads. Read in full when first asked and after a change of the page structure that it does
// not follow (pages or spreads deleted, a document read, undo and redo); after the edits that the database notes
// for it (spreads inserted into or removed from the list, pages added to or removed from a spread) only the
// spreads from the first one edited on are read again, so that a merge that appends spread after spread, asking
// for the pages in between, reads each spread once.
class PageList : public CPMUnknown<IPageList> {
public:
    explicit PageList(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t GetPageCount() const override
    {
        Update();
        return static_cast<int32_t>(fPages.size());
    }
    UID GetNthPageUID(int32_t index) const override
    {
        Update();
        return index >= 0 && index < static_cast<int32_t>(fPages.size()) ? fPages[static_cast<size_t>(index)] : kInvalidUID;
    }
    int32_t GetPageIndex(UID page) const override
    {
        Update();
        const auto found = fIndex.find(page);
        return found == fIndex.end() ? -1 : found->second;
    }
    PMString GetPageString(UID page) const override
    {
        PMString name;
        name.SetTranslatable(false);
        const int32_t index = GetPageIndex(page);
        if (index >= 0) {
            // Its name in its page-numbering section.
            InterfacePtr<ISectionList> sections(this, IID_ISECTIONLIST);
            if (sections) return sections->GetPageString(index);
            name.AppendNumber(index + 1);
            return name;
        }
        // A master page: the master spread's prefix, and the page's position when the spread has more pages.
        IDataBase* db = GetDataBase(this);
        InterfacePtr<IMasterSpreadList> masters(this, IID_IMASTERSPREADLIST);
        if (!db || !masters) return name;
        for (const UID master : masters->GetUIDs()) {
            InterfacePtr<ISpread> spread(db, master, IID_ISPREAD);
            const int32_t position = spread ? spread->GetPageIndex(page) : -1;
            if (position < 0) continue;
            InterfacePtr<IMasterSpread> masterSpread(db, master, IID_IMASTERSPREAD);
            if (masterSpread) name.Append(masterSpread->GetPrefix());
            if (spread->GetNumPages() > 1) name.AppendNumber(position + 1);
            return name;
        }
        return name;
    }

private:
    void Update() const
    {
        auto* db = static_cast<Database*>(GetDataBase(this));
        if (!db) return;
        if (fDB != db || fStructureCount != db->GetPageStructureCount()) {
            // Edits noted before are part of what is read now.
            db->TakePageEdits();
            Drop(0);
            fDB = db;
            fStructureCount = db->GetPageStructureCount();
            ReadSpreads(db);
            return;
        }
        if (!db->HasPageEdits()) return;
        const Database::PageEdits edits = db->TakePageEdits();
        // Spreads before the first one edited keep their places and pages; the rest are read again.
        size_t from = std::min(edits.firstListIndex, fSpreads.size());
        for (const UID spread : edits.spreads) {
            const auto found = fSpreadIndex.find(spread);
            if (found != fSpreadIndex.end()) from = std::min(from, found->second);
        }
        Drop(from);
        ReadSpreads(db);
    }

    // Forgets the spreads from the index on, and their pages.
    void Drop(size_t from) const
    {
        if (from >= fSpreads.size()) return;
        const size_t firstPage = fFirstPages[from];
        for (size_t i = from; i < fSpreads.size(); ++i) {
            const auto found = fSpreadIndex.find(fSpreads[i]);
            if (found != fSpreadIndex.end() && found->second == i) fSpreadIndex.erase(found);
        }
        for (size_t i = firstPage; i < fPages.size(); ++i) {
            const auto found = fIndex.find(fPages[i]);
            if (found != fIndex.end() && found->second == static_cast<int32_t>(i)) fIndex.erase(found);
        }
        fSpreads.resize(from);
        fFirstPages.resize(from);
        fPages.resize(firstPage);
    }

    // Reads the spreads of the list that follow those kept, and their pages.
    void ReadSpreads(Database* db) const
    {
        InterfacePtr<ISpreadList> spreads(this, IID_ISPREADLIST);
        if (!spreads) return;
        const std::vector<UID>& uids = spreads->GetUIDs();
        for (size_t i = fSpreads.size(); i < uids.size(); ++i) {
            fSpreadIndex.emplace(uids[i], i);
            fSpreads.push_back(uids[i]);
            fFirstPages.push_back(fPages.size());
            InterfacePtr<ISpread> spread(db, uids[i], IID_ISPREAD);
            if (!spread) continue;
            for (int32_t p = 0; p < spread->GetNumPages(); ++p) {
                fIndex.emplace(spread->GetNthPageUID(p), static_cast<int32_t>(fPages.size()));
                fPages.push_back(spread->GetNthPageUID(p));
            }
        }
    }

    mutable const Database* fDB = nullptr;  // the database the list was read from
    mutable uint64_t fStructureCount = 0;
    mutable std::vector<UID> fSpreads;                      // the spread list as read
    mutable std::vector<size_t> fFirstPages;                // the index of each spread's first page
    mutable std::unordered_map<UID, size_t> fSpreadIndex;   // spread -> its first index in fSpreads
    mutable std::vector<UID> fPages;
    mutable std::unordered_map<UID, int32_t> fIndex;        // page -> its first index in fPages
};

}  // namespace

void RegisterDocumentImplementations(ObjectModel& model)
{
    RegisterPersistentHostImplementation<Document>(model);
    RegisterPersistentHostImplementation<DocumentSetupImpl>(model);
    RegisterPersistentHostImplementation<SpreadList>(model);
    RegisterPersistentHostImplementation<MasterSpreadList>(model);
    RegisterPersistentHostImplementation<LayerList>(model);
    RegisterPersistentHostImplementation<SwatchList>(model);
    RegisterHostImplementation<PageList>(model, kPageListImpl);
}
