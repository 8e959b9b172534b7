// The document's ordered lists of its parts: spreads, master spreads, document layers and swatches. Each list
// keeps UIDs; changing a list makes the document dirty.
#pragma once

#include <vector>

#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

// A list of UIDs on the document (the four lists share it).
class IUIDListData : public IPMUnknown {
public:
    virtual int32_t Count() const = 0;
    virtual UID GetNthUID(int32_t index) const = 0;
    // -1 when the UID is not listed.
    virtual int32_t IndexOf(UID uid) const = 0;
    virtual const std::vector<UID>& GetUIDs() const = 0;
    // At the index, -1 for the end.
    virtual void Insert(UID uid, int32_t index = -1) = 0;
    virtual void Remove(UID uid) = 0;
};

class ISpreadList : public IUIDListData {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISPREADLIST;
    int32_t GetSpreadCount() const { return Count(); }
    UID GetNthSpreadUID(int32_t index) const { return GetNthUID(index); }
    int32_t GetSpreadIndex(UID spread) const { return IndexOf(spread); }
};

class IMasterSpreadList : public IUIDListData {
public:
    static constexpr InterfaceID kDefaultIID = IID_IMASTERSPREADLIST;
    int32_t GetMasterSpreadCount() const { return Count(); }
    UID GetNthMasterSpreadUID(int32_t index) const { return GetNthUID(index); }
};

// Document layers from the back to the front, and the active layer (where new items go).
class ILayerList : public IUIDListData {
public:
    static constexpr InterfaceID kDefaultIID = IID_ILAYERLIST;
    int32_t GetLayerCount() const { return Count(); }
    UID GetNthLayerUID(int32_t index) const { return GetNthUID(index); }
    virtual UID GetActiveLayerUID() const = 0;
    virtual void SetActiveLayerUID(UID layer) = 0;
    // The first layer of that name, or kInvalidUID.
    virtual UID FindByName(const PMString& name) const = 0;
};

class ISwatchList : public IUIDListData {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISWATCHLIST;
    // The first swatch of that name, or kInvalidUID.
    virtual UID FindByName(const PMString& name) const = 0;
    // The swatches every document has.
    virtual UID GetNoneSwatchUID() const = 0;
    virtual UID GetPaperSwatchUID() const = 0;
    virtual UID GetBlackSwatchUID() const = 0;
    virtual UID GetRegistrationSwatchUID() const = 0;
};
