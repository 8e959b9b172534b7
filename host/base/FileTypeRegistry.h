// The host's registry of file types: what a chooser offers for a kind of file the host itself reads and
// writes. Only the host's own document type is registered.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

struct FileTypeInfo {
    uint32_t fileType = 0;  // four-character type code
    uint32_t creator = 0;   // four-character creator code
    PMString extension;     // without the dot
};

class FileTypeRegistry {
public:
    // The host's document: our JSON document file with the desktop host's native extension.
    static constexpr int32_t kDocumentFileTypeInfoID = 257;
    // The same document as the file type that placing offers ("InDesign document"): one type, two IDs.
    static constexpr int32_t kPlacedDocumentFileTypeInfoID = 273;
    static constexpr uint32_t kDocumentFileType = 0x494E4444;  // 'INDD'
    static constexpr uint32_t kDocumentCreator = 0x496E446E;   // 'InDn'

    // Fills info with the registered type of the ID and answers true; answers false and leaves info as it was
    // for an ID that is not registered.
    static bool GetCurrentFileTypeInfo(int32_t fileTypeInfoID, FileTypeInfo& info);
};
