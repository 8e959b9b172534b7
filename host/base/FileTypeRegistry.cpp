/*
 * Gives the document and placed-document IDs the same type, creator and "indd" extension; other
 * IDs answer false and leave info untouched.
 */
#include "host/base/FileTypeRegistry.h"

bool FileTypeRegistry::GetCurrentFileTypeInfo(int32_t fileTypeInfoID, FileTypeInfo& info)
{
    if (fileTypeInfoID != kDocumentFileTypeInfoID && fileTypeInfoID != kPlacedDocumentFileTypeInfoID) return false;
    info.fileType = kDocumentFileType;
    info.creator = kDocumentCreator;
    info.extension = PMString("indd", PMString::kDontTranslateDuringCall);
    return true;
}
