// An import provider of placed files: turns a file that the place tool loads into page items of the document,
// in place of the host's own reading of the file as a picture. Providers are service providers of
// kImportProviderService that serve this interface (the text filters of the same service serve
// IImportProvider instead); the place tool asks them in load order (PlaceUtils::LoadPlaceTool).
#pragma once

#include <cstdint>

#include "host/base/IDFile.h"
#include "host/base/IPMStream.h"
#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IDataBase;

class IPlaceImportProvider : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPLACEIMPORTPROVIDER;
    enum ImportAbility : int32_t {
        kCannotImport = 0,
        kMightBeAbleToImport = 1,
        kFullyCompatible = 2,
    };

    // The four-character file-type codes and the extensions (without the dot) of the files it reads, and the
    // name of their format, for the place chooser's filters.
    virtual int32_t CountFileTypes() const = 0;
    virtual uint32_t GetFileType(int32_t index) const = 0;
    virtual PMString GetFormatName() const = 0;
    virtual int32_t CountExtensions() const = 0;
    virtual PMString GetExtension(int32_t index) const = 0;

    // Whether it reads the file, by its type code (0: files here carry none) and its name.
    virtual ImportAbility CanImportThisFile(uint32_t fileType, const IDFile& file) = 0;
    // Whether it reads the bytes; the stream stands at the file's start and the caller rewinds it afterwards.
    virtual ImportAbility CanImportThisStream(IPMStream* stream) = 0;
    // Imports the file into the database as page items of its document. item, in and out: on entry the frame
    // the import may target (nil for none), on success the item that the place tool then carries. An error
    // code (the provider's own, or the host's global one after a failed command) when nothing was imported.
    virtual ErrorCode ImportFile(IDataBase* db, const IDFile& file, UIDRef* item) = 0;
};
