// An import filter: reads bytes of its formats into a new story of a document. The host's filters are service
// providers of kImportProviderService (ImportProviders.h finds them by format name).
//
// CanImportThisStream may read from the stream (it peeks at the first bytes); the caller rewinds the stream to
// its start before it asks another provider or imports.
#pragma once

#include <vector>

#include "host/base/IPMStream.h"
#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IImportProvider : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IIMPORTPROVIDER;
    enum ImportAbility : int32_t {
        kCannotImport = 0,
        kMightBeAbleToImport = 1,  // the bytes could be read, though they are not marked as this format
        kFullyCompatible = 2,      // the bytes are marked as this format
    };

    virtual int32_t CountFormats() const = 0;
    virtual PMString GetFormatName(int32_t index) const = 0;
    virtual ImportAbility CanImportThisStream(IPMStream* stream) = 0;
    // Reads the rest of the stream into a new story of the database's document, in one undo step.
    // kInvalidCommandDataError (with the reason in *error when given) for bytes it cannot read.
    virtual ErrorCode ImportThis(IDataBase* db, IPMStream* stream, UIDRef* story, std::string* error = nullptr) = 0;
};
