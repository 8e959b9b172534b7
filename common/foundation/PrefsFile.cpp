/*
 * Locates preferences files in the Config folder and tests whether a record's leading name and
 * stored version match the expected ones, in bytes the caller has already read.
 */
#include "common/foundation/PrefsFile.h"

#include <cstring>

#include "common/bytes/LittleEndianFields.h"
#include "common/foundation/WorkingFolders.h"

IDFile GetConfigFile(std::string_view fileName)
{
    IDFile config;
    GetConfigFolder(config);
    return config.Append(fileName);
}

bool IsPrefsName(const uint8_t* lengthPrefixedName, std::string_view name)
{
    return lengthPrefixedName && lengthPrefixedName[0] == name.size() &&
           std::memcmp(lengthPrefixedName + 1, name.data(), name.size()) == 0;
}

bool IsPrefsHeaderCurrent(const uint8_t* bytes, size_t count, size_t minimumCount, std::string_view name,
                          size_t versionOffset, int32_t version)
{
    // The count must cover the name and the version before either is read: a 10-character name
    // needs 11 bytes, a version at offset 32 needs 36.
    if (!bytes || count < minimumCount || count < versionOffset + 4 || count < name.size() + 1) return false;
    if (!IsPrefsName(bytes, name)) return false;
    LEInt32 stored;
    std::memcpy(stored.bytes, bytes + versionOffset, sizeof stored.bytes);
    return stored.Get() == version;
}
