// Compiled alone (cmake/UnityLibraries.cmake): RapidJSON comes in with the assertion that throws
// (JsonSupport.h), which must be the first inclusion of RapidJSON in the unit.
#include "common/pdffiles/JsonSupport.h"

#include "main/document/PreflightInfo.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/foundation/FileLayer.h"
#include "main/datasource/LinkValues.h"
#include "main/document/AssetLists.h"
#include "main/document/PreflightCloneList.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/foundation/RecordRanges.h"

namespace fs = std::filesystem;

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The length is passed along, so a zero byte inside the text does not end it early.
void WriteText(JsonWriter& writer, const char* key, const std::string& text)
{
    writer.Key(key);
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

// The status follows from the path alone: an asset with an empty path is written as missing, and
// the disk is not asked.
void WriteAsset(JsonWriter& writer, const std::string& path, const std::string& data, int32_t fileType,
                bool ignoreExtension)
{
    writer.StartObject();
    WriteText(writer, "path", path);
    WriteText(writer, "data", data);
    WriteText(writer, "status", path.empty() ? "Missing" : "OK");
    writer.Key("fileType");
    writer.Int(fileType);
    writer.Key("ignoreExtension");
    writer.Bool(ignoreExtension);
    writer.EndObject();
}

// The modification date of the file, 0 when it cannot be read.
uint32_t ModificationDate(const std::string& path)
{
    uint32_t date = 0;
    if (GetFileModificationDate(path.c_str(), &date) != 0) date = 0;
    return date;
}

// The error code is not looked at; a negative size becomes 0. Writer and reader both use this
// function, so the stored and the current size are formed in the same way.
int32_t FileSize(const std::string& path)
{
    int16_t error = 0;
    const int32_t size = GetFileSizeAtPath(path.c_str(), &error);
    return size < 0 ? 0 : size;
}

// Both separators are recognised on every platform, so "/jobs/a.csv" and "C:\jobs\a.csv" both give
// "a.csv". A path without a separator is returned whole, and one that ends in a separator gives an
// empty text.
std::string LastComponent(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A member read by type: a missing one or one of another type reads as the default.
std::string StringOf(const rapidjson::Value& object, const char* key)
{
    // The text is cleared again on failure, so the caller gets the empty default whatever the read
    // left in it.
    std::string out;
    if (ReadString(object, key, out) != JsonMember::kPresent) out.clear();
    return out;
}

int32_t Int32Of(const rapidjson::Value& object, const char* key)
{
    int32_t out = 0;
    if (ReadInt32(object, key, out) != JsonMember::kPresent) out = 0;
    return out;
}

// Only the JSON literal true counts; the number 1 or the text "true" reads as false.
bool TrueOf(const rapidjson::Value& object, const char* key)
{
    const rapidjson::Value* value = FindMember(object, key);
    return value != nullptr && value->IsTrue();
}

// The stored "lastModified": an unsigned 32-bit number (a date written after 2038 is above 2^31).
bool StoredDate(const rapidjson::Value& database, uint32_t& date)
{
    // False means the member is absent. One that is there but is no unsigned number gives true
    // with date 0, so a data file with a readable, non-zero date then counts as modified.
    const rapidjson::Value* value = FindMember(database, "lastModified");
    if (value == nullptr) return false;
    date = value->IsUint() ? value->GetUint() : 0;
    return true;
}

// The checks run from cheap to specific: version, data file, record range, then the two arrays.
// Nothing is put in the lists before the range has passed, but the assets are already added when a
// missing "objects" array ends the read. A caller must therefore go by the result and not by
// whether the lists hold something.
int16_t Read(const rapidjson::Document& json, int32_t first, int32_t last, PMString* rangeOut)
{
    const rapidjson::Value* root = FindMember(json, "preflightResults");
    if (root == nullptr || !root->IsObject()) return kPreflightInfoMemberMissing;
    std::string version;
    const JsonMember hasVersion = ReadString(*root, "version", version);
    if (hasVersion == JsonMember::kAbsent) return kPreflightInfoMemberMissing;
    // A version that is there but is not text counts as another version, not as a missing member:
    // the number 8 without quotes gives result 1, no version at all gives 2.
    if (hasVersion != JsonMember::kPresent || version != kPreflightInfoVersion) return kPreflightInfoOtherVersion;

    const rapidjson::Value* database = FindMember(*root, "database");
    if (database == nullptr || !database->IsObject()) return kPreflightInfoMemberMissing;
    std::string storedPath;
    if (ReadString(*database, "path", storedPath) != JsonMember::kPresent) return kPreflightInfoMemberMissing;
    PMString current;
    GetDataFilePathOrNone(current);
    const std::string currentPath = current.GetUTF8String();
    // The same file is judged by its date. Under another path, as when the job was moved to
    // another folder, the date is not used; the file passes when its name and its size in bytes
    // agree with the stored ones.
    if (IsSamePath(PMString(storedPath), current)) {
        uint32_t stored = 0;
        if (!StoredDate(*database, stored)) return kPreflightInfoMemberMissing;
        // Both dates are unsigned: a file saved after 2038 is newer, not older.
        if (ModificationDate(currentPath) > stored) return kPreflightInfoDataFileModified;
    } else {
        const int32_t storedSize = Int32Of(*database, "size");
        if (LastComponent(storedPath) != LastComponent(currentPath) || FileSize(currentPath) != storedSize)
            return kPreflightInfoOtherDataFile;
    }

    std::string range;
    if (ReadString(*root, "recordRange", range) != JsonMember::kPresent) return kPreflightInfoMemberMissing;
    if (!AreRecordsPreflighted(PMString(range), first, last)) return kPreflightInfoRecordsNotPreflighted;
    // The range is handed out before the arrays are read, so the caller can have it even when the
    // result is not 0.
    if (rangeOut) *rangeOut = PMString(range);

    PreflightListsState& lists = GetPreflightListsState();
    const rapidjson::Value* assets = FindMember(*root, "assets");
    if (assets == nullptr || !assets->IsArray()) return kPreflightInfoMemberMissing;
    for (const rapidjson::Value& asset : assets->GetArray()) {
        PreflightAssetRecord record;
        // The members of an asset are optional: a missing one takes its default and the record is
        // still added. Skipping a record would shift the later ones, and the clone uses refer to
        // assets by their position in this array.
        record.resolvedPath = PMString(StringOf(asset, "path"));
        record.pathData = PMString(StringOf(asset, "data"));
        record.status = PMString(StringOf(asset, "status"));
        record.fileType = Int32Of(asset, "fileType");
        record.searchOption = TrueOf(asset, "ignoreExtension") ? 1 : 0;
        lists.assets.push_back(std::move(record));
    }

    const rapidjson::Value* objects = FindMember(*root, "objects");
    if (objects == nullptr || !objects->IsArray()) return kPreflightInfoMemberMissing;
    for (const rapidjson::Value& object : objects->GetArray()) {
        PreflightCloneEntry entry;
        const rapidjson::Value* uid = FindMember(object, "uid");
        // The UID is stored unsigned and kept signed. The writer casts it back, so 4294967295
        // becomes -1 here and is written as 4294967295 again. A missing or unfit UID becomes 0,
        // which means none.
        entry.frameUID = uid != nullptr && uid->IsUint() ? static_cast<int32_t>(uid->GetUint()) : 0;
        const rapidjson::Value* clones = FindMember(object, "cloneList");
        if (clones != nullptr && clones->IsArray()) {
            for (const rapidjson::Value& clone : clones->GetArray()) {
                // The placement and copy-pair indexes are not stored and stay at -1, as the
                // entry's duplicate UID stays 0. Stored results thus say what to place, not where
                // a copy lies, and UseClonedAssetForFrame finds nothing until copies are made.
                CloneUse use;
                use.assetIndex = Int32Of(clone, "index");
                use.count = Int32Of(clone, "useCount");
                use.pdfPage = Int32Of(clone, "page");
                use.cropKind = PDFCropKindFromNumber(Int32Of(clone, "cropTo"));
                use.transparent = TrueOf(clone, "transparentBackground") ? 1 : 0;
                entry.uses.push_back(use);
            }
        }
        lists.clones.push_back(std::move(entry));
    }
    return kPreflightInfoValid;
}

}  // namespace

int16_t IsSamePath(const PMString& a, const PMString& b)
{
    // Equal texts count as the same path even when the file does not exist, and so do two empty
    // ones.
    if (a == b) return 1;
    std::error_code error;
    const fs::path pa(a.GetUTF8String());
    const fs::path pb(b.GetUTF8String());
    if (pa.empty() || pb.empty()) return 0;
    // With the error code given, a failed look-up does not throw; it ends as 0, for example when
    // one of the files is missing.
    return fs::equivalent(pa, pb, error) && !error ? 1 : 0;
}

// Member names and types must agree with what Read looks for, since a required member under
// another name makes the stored results unusable. A change of the layout needs a new
// kPreflightInfoVersion, so that results stored earlier are turned down by version.
void WritePreflightInfo(PMString& text, int16_t includeResults, const PMString* rangeText)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("preflightResults");
    writer.StartObject();
    WriteText(writer, "version", kPreflightInfoVersion);

    PMString dataFile;
    GetDataFilePathOrNone(dataFile);
    const std::string dataPath = dataFile.GetUTF8String();
    writer.Key("database");
    writer.StartObject();
    WriteText(writer, "path", dataPath);
    writer.Key("lastModified");
    // The date and size are taken from the file at the time of writing. Read later compares them
    // with the file as it is then, so a change made after this point is noticed.
    writer.Uint(ModificationDate(dataPath));
    writer.Key("size");
    writer.Int(FileSize(dataPath));
    writer.EndObject();

    PMString range;
    if (rangeText) range = *rangeText;
    else GetPreflightRecordRangeText(range);
    WriteText(writer, "recordRange", range.GetUTF8String());

    writer.Key("assets");
    writer.StartArray();
    const PreflightListsState& lists = GetPreflightListsState();
    if (includeResults) {
        for (const PreflightAssetRecord& record : lists.assets)
            WriteAsset(writer, record.resolvedPath.GetUTF8String(), record.pathData.GetUTF8String(), record.fileType,
                       record.searchOption != 0);
    } else {
        for (const AssetFileEntry& entry : GetAssetListsState().files)
            WriteAsset(writer, entry.path, entry.reference, entry.fileType, entry.ignoreExtension != 0);
    }
    writer.EndArray();

    writer.Key("objects");
    writer.StartArray();
    // The position of an asset in the array above is its index, so the array must keep the order
    // of the list that the uses were made for.
    for (const PreflightCloneEntry& entry : lists.clones) {
        writer.StartObject();
        writer.Key("uid");
        writer.Uint(static_cast<uint32_t>(entry.frameUID));
        writer.Key("cloneList");
        writer.StartArray();
        for (const CloneUse& use : entry.uses) {
            writer.StartObject();
            writer.Key("index");
            writer.Int(use.assetIndex);
            writer.Key("page");
            writer.Int(use.pdfPage);
            writer.Key("cropTo");
            writer.Int(PDFCropKindNumber(use.cropKind));
            writer.Key("transparentBackground");
            writer.Bool(use.transparent != 0);
            writer.Key("useCount");
            writer.Int(use.count);
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    writer.EndObject();
    // The text is replaced only here, after the whole document was built in the buffer.
    text = PMString(std::string_view(buffer.GetString(), buffer.GetSize()));
}

int16_t ReadPreflightInfo(const PMString& text, int32_t firstRecord, int32_t lastRecord, PMString* rangeOut)
{
    // The lists are emptied before parsing, so a text that is not JSON cannot leave the results of
    // an earlier read in use.
    ClearPreflightAssetLists();
    const std::string utf8 = text.GetUTF8String();
    rapidjson::Document json;
    try {
        if (!ParseJsonText(utf8, json)) return kPreflightInfoNotJson;
        return Read(json, firstRecord, lastRecord, rangeOut);
    } catch (const JsonAssertion&) {
        // A RapidJSON assertion thrown while parsing or while reading members ends here as an
        // ordinary result. Records added before the throw stay in the lists.
        return kPreflightInfoNotJson;
    }
}
