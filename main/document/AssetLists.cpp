/*
 * Keeps the list of asset files that references lead to and, while a collection runs, the links
 * that use each of them, and turns both into the rows of the preflight report. A file's position
 * in the list is its asset index: AddAssetFile hands it out, AddCollectedAsset files the uses
 * under it, and GetPreflightReportRow walks both lists side by side. Everything lives in the one
 * state from GetAssetListsState, including the cursor that remembers the last report row.
 * StartAssetCollection has to come before uses are added, and the rows have to be read before
 * EndAssetCollection, which drops the uses.
 */
#include "main/document/AssetLists.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "main/datasource/RecordDefinition.h"
#include "main/document/PictureResolution.h"
#include "main/foundation/CompanionRequests.h"

namespace {

PMString AssetTranslated(const char* key)
{
    PMString text(key);
    text.Translate();
    return text;
}

// Only the text is lowered, so the prefix has to be given in lower case; a capital letter in it
// would never match.
bool AssetStartsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    // The cast is needed because tolower is undefined for negative values, which bytes above 127
    // can have as plain char.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The scheme is matched in either case. A reference with any other start, such as "ftp:", counts
// as a file name.
bool IsAssetURLReference(const std::string& reference)
{
    for (const char* prefix : {"http:", "https:", "get:http:", "get:https:"})
        if (AssetStartsWithNoCase(reference, prefix)) return true;
    return false;
}

// The look-up key of a reference: a URL as it stands, any other reference with its letters A to Z in lower case
// (the host's case rule for names).
std::string AssetLookupKey(const std::string& reference)
{
    if (IsAssetURLReference(reference)) return "u" + reference;
    std::string key = "f" + reference;
    std::transform(key.begin() + 1, key.end(), key.begin() + 1, [](unsigned char c) { return std::tolower(c); });
    return key;
}

// Only the value 1 means that the bytes are UTF-8 already; any other value has them converted from
// the platform's encoding. The length is in bytes, so the text needs no closing zero.
std::string AssetReferenceAsUTF8(const char* reference, size_t length, int16_t utf8)
{
    if (utf8 == 1) return std::string(reference, length);
    PMString text;
    text.SetPlatformString(std::string_view(reference, length));
    return text.GetUTF8String();
}

bool AssetEndsInPDF(const std::string& path)
{
    return path.size() >= 4 && AssetStartsWithNoCase(path.substr(path.size() - 4), ".pdf");
}

// The result points into the file vector and holds only until an entry is added or the list is
// cleared. The position is left alone when nothing is found.
const AssetFileEntry* FindAssetEntry(const std::string& reference, int32_t* position)
{
    const AssetListsState& state = GetAssetListsState();
    const auto it = state.index.find(AssetLookupKey(reference));
    if (it == state.index.end()) return nullptr;
    if (position) *position = static_cast<int32_t>(it->second);
    return &state.files[it->second];
}

// An unknown type number falls to the default. AssetFileTypeText has the same cases, and the two
// have to change together, or the translated and the plain report would differ.
const char* AssetFileTypeKey(int32_t fileType)
{
    switch (fileType) {
    case kAssetFileGeneric: return "0x1B9B00kORVSFileTypeGenericStringKey";
    case kAssetFileGroupedPicture: return "0x1B9B00kORVSFileTypePlexifigStringKey";
    case kAssetFileGroupedPictureMaster: return "0x1B9B00kORVSFileTypePlexifigMasterStringKey";
    default: return "0x1B9B00kORVSFileTypeTindrelProStringKey";
    }
}

const char* AssetFileTypeText(int32_t fileType)
{
    switch (fileType) {
    case kAssetFileGeneric: return "Generic";
    case kAssetFileGroupedPicture: return "Plexifig";
    case kAssetFileGroupedPictureMaster: return "Plexifig Master";
    default: return "Tindrel Pro";
    }
}

// Appends instead of assigning, so that a text can be put together from two parts, as the link
// kind of a framed article is.
void AppendRowText(PMString& out, bool translate, const char* key, const char* text)
{
    out.Append(translate ? AssetTranslated(key) : PMString(text));
}

}  // namespace

// Also ends a running collection, since a null usage pointer is what marks it as inactive. A
// cursor of -1 means that no row has been given out yet.
void AssetListsState::Reset()
{
    folderIndexes.clear();
    files.clear();
    index.clear();
    usage.reset();
    rowCursor = -1;
    rowAsset = 0;
    rowUsage = 0;
}

// A reference that is known already keeps its entry and its position, so asset indexes handed out
// earlier stay right. Its path is replaced, and its status only when one is passed.
void AddAssetFile(const std::string& reference, const std::string& path, int16_t encoding, int32_t fileType,
                  int16_t ignoreExtension, const AssetTransferStatus* status, int32_t* index, int32_t* pageCount)
{
    AssetListsState& state = GetAssetListsState();
    const std::string key = AssetLookupKey(reference);
    const auto it = state.index.find(key);
    if (it != state.index.end()) {
        AssetFileEntry& entry = state.files[it->second];
        entry.path = path;
        if (status) entry.status = *status;
        if (index) *index = static_cast<int32_t>(it->second);
        return;
    }
    AssetFileEntry entry;
    entry.reference = reference;
    entry.path = path;
    entry.encoding = encoding;
    entry.fileType = fileType;
    entry.ignoreExtension = ignoreExtension;
    if (status) entry.status = *status;
    // Pages are asked for only when a PDF has been found. A failed request or a count of 0 leaves
    // the entry's initial page count.
    if (!path.empty() && AssetEndsInPDF(path)) {
        int32_t count = 0;
        if (RequestPdfPageCount(path.c_str(), &count) == 0 && count > 0) entry.pageCount = count;
    }
    // The size before push_back is the position the new entry will get, so the index has to be
    // written first. With two files in the list, the third is registered as 2.
    state.index.emplace(key, state.files.size());
    if (index) *index = static_cast<int32_t>(state.files.size());
    if (pageCount) *pageCount = entry.pageCount;
    // The entry is moved from here, so its page count has to be read before this line.
    state.files.push_back(std::move(entry));
}

// A null reference adds nothing and leaves the outputs untouched. A null path is stored as an
// empty one, which CountAssetFiles counts as missing.
void AddAssetFileFromText(const char* reference, const char* path, int16_t encoding, int32_t fileType,
                          int16_t ignoreExtension, const AssetTransferStatus* status, int32_t* index, int32_t* pageCount)
{
    if (!reference) return;
    AddAssetFile(AssetReferenceAsUTF8(reference, std::strlen(reference), encoding), path ? path : "", encoding, fileType,
                 ignoreExtension, status, index, pageCount);
}

int16_t FindAssetFile(const char* reference, int16_t ignoreExtension, std::string& path, int16_t encoding,
                      int32_t* fileType, AssetTransferStatus* status, int32_t* index, int32_t* pageCount)
{
    if (!reference) return 0;
    int32_t position = -1;
    const AssetFileEntry* entry = FindAssetEntry(AssetReferenceAsUTF8(reference, std::strlen(reference), encoding), &position);
    // The extension flags are compared as yes or no: 1 matches 2 but not 0. The flag is not part
    // of the look-up key, so a reference has one entry, and a differing flag means not found. The
    // outputs then stay as they were.
    if (!entry || (entry->ignoreExtension != 0) != (ignoreExtension != 0)) return 0;
    path = entry->path;
    if (fileType) *fileType = entry->fileType;
    if (status) *status = entry->status;
    if (index) *index = position;
    if (pageCount) *pageCount = entry->pageCount;
    return 1;
}

// Valid indexes run from 0 to GetAssetFileCount() - 1, and any output may be null. The values are
// copied, so they outlast later changes to the list.
int16_t GetAssetFileEntry(int32_t index, std::string* reference, std::string* path, int16_t* encoding,
                          int32_t* fileType, int16_t* ignoreExtension, AssetTransferStatus* status, int32_t* pageCount)
{
    const std::vector<AssetFileEntry>& files = GetAssetListsState().files;
    if (index < 0 || static_cast<size_t>(index) >= files.size()) return 0;
    const AssetFileEntry& entry = files[static_cast<size_t>(index)];
    if (reference) *reference = entry.reference;
    if (path) *path = entry.path;
    if (encoding) *encoding = entry.encoding;
    if (fileType) *fileType = entry.fileType;
    if (ignoreExtension) *ignoreExtension = entry.ignoreExtension;
    if (status) *status = entry.status;
    if (pageCount) *pageCount = entry.pageCount;
    return 1;
}

int32_t GetAssetFileCount() { return static_cast<int32_t>(GetAssetListsState().files.size()); }

void CountAssetFiles(int32_t* found, int32_t* missing)
{
    int32_t ok = 0;
    int32_t notOk = 0;
    for (const AssetFileEntry& entry : GetAssetListsState().files) {
        // A damaged file counts as missing, but one that was never verified counts as found. One
        // verified file, one damaged file and one without a path give 1 found and 2 missing.
        if (!entry.path.empty() && entry.status.verification != kAssetDamaged) ++ok;
        else ++notOk;
    }
    if (found) *found = ok;
    if (missing) *missing = notOk;
}

// The report cursor holds positions in the list that is emptied here, so it has to go back to the
// start too.
void ClearAssetFileList()
{
    AssetListsState& state = GetAssetListsState();
    state.files.clear();
    state.index.clear();
    state.rowCursor = -1;
    state.rowAsset = 0;
    state.rowUsage = 0;
    ClearAssetFolderIndexes();
}

int16_t GetAssetListEntryText(int32_t index, PMString& reference, PMString& fileTypeText, PMString& path,
                              AssetTransferStatus* status)
{
    const std::vector<AssetFileEntry>& files = GetAssetListsState().files;
    if (index < 0 || static_cast<size_t>(index) >= files.size()) return 0;
    const AssetFileEntry& entry = files[static_cast<size_t>(index)];
    reference = PMString(entry.reference);
    fileTypeText = AssetTranslated(AssetFileTypeKey(entry.fileType));
    path = PMString(entry.path);
    if (status) *status = entry.status;
    return 1;
}

// A status other than 0 is handed back before anything is done, so a caller can chain these calls
// and test once at the end. Starting again discards the uses collected before, even when the new
// allocation fails.
int16_t StartAssetCollection(int16_t& outOfMemory, int16_t status)
{
    if (status != 0) return status;
    AssetListsState& state = GetAssetListsState();
    state.usage.reset(new (std::nothrow) std::vector<std::vector<CollectedAssetEntry>>());
    if (!state.usage) {
        outOfMemory = 1;
        return kAssetCollectionNoMemory;
    }
    state.rowCursor = -1;
    state.rowAsset = 0;
    state.rowUsage = 0;
    return 0;
}

int16_t IsAssetCollectionActive() { return GetAssetListsState().usage ? 1 : 0; }

// Notes that a link uses an asset. Without a running collection it does nothing and returns 0, so
// it can be called at any time; the collecting output tells the two cases apart.
int16_t AddCollectedAsset(const ExtractionRecord* link, int16_t frameFlag, const char* reference, int32_t length,
                          int16_t utf8, int32_t assetIndex, int16_t* collecting, int16_t status)
{
    if (status != 0) return status;
    if (!link || !reference) return 0;
    AssetListsState& state = GetAssetListsState();
    if (!state.usage) {
        if (collecting) *collecting = 0;
        return 0;
    }
    // Set before the index is looked at, so a caller with a negative index still learns that a
    // collection is running.
    if (collecting) *collecting = 1;
    if (assetIndex < 0) return 0;
    std::vector<std::vector<CollectedAssetEntry>>& lists = *state.usage;
    // The lists grow by one at a time, so assets have to turn up first in the order of their
    // indexes. With two lists, index 1 adds to an existing one, index 2 opens a third, and index 3
    // is an error.
    if (static_cast<size_t>(assetIndex) > lists.size()) return kAssetCollectionIndexBeyondLists;
    if (static_cast<size_t>(assetIndex) == lists.size()) lists.emplace_back();
    CollectedAssetEntry entry;
    // A negative length counts as 0; converted to size_t as it is, it would become a huge number.
    entry.reference = AssetReferenceAsUTF8(reference, static_cast<size_t>(std::max(length, int32_t{0})), utf8);
    // The first byte of the name is its length and the text follows it. The minimum keeps a length
    // byte that is too large from reading beyond the field.
    entry.linkName.assign(reinterpret_cast<const char*>(link->name + 1),
                          std::min<size_t>(link->name[0], sizeof link->name - 1));
    entry.linkKind = link->type;
    entry.frameFlag = frameFlag;
    std::vector<CollectedAssetEntry>& uses = lists[static_cast<size_t>(assetIndex)];
    // One link counts once per reference. Kind and frame flag are not compared, so the values of
    // the first call stand.
    for (const CollectedAssetEntry& use : uses)
        if (use.linkName == entry.linkName && use.reference == entry.reference) return 0;
    uses.push_back(std::move(entry));
    return 0;
}

// Null means that no collection is running or that the asset has no list yet. The pointer holds
// only until a list is opened for a further asset or the collection ends.
const std::vector<CollectedAssetEntry>* GetCollectedAssets(int32_t assetIndex)
{
    const AssetListsState& state = GetAssetListsState();
    if (!state.usage || assetIndex < 0 || static_cast<size_t>(assetIndex) >= state.usage->size()) return nullptr;
    return &(*state.usage)[static_cast<size_t>(assetIndex)];
}

// Drops the uses whatever the status is and hands that status back, so it can also close a
// collection that failed.
int16_t EndAssetCollection(int16_t status)
{
    AssetListsState& state = GetAssetListsState();
    state.usage.reset();
    state.rowCursor = -1;
    state.rowAsset = 0;
    state.rowUsage = 0;
    return status;
}

// Rows are numbered through the uses of all assets: two uses of asset 0 and one of asset 1 give
// rows 0, 1 and 2. The cursor stays where the last call stopped, so reading in rising order takes
// a single pass. For a row that exists the count is only that row plus 1; a row past the end, or a
// negative one, returns 0 and gives the full count.
int16_t GetPreflightReportRow(int32_t row, int16_t translate, PreflightReportRow* out, int32_t* rowCount)
{
    PreflightReportRow unused;
    PreflightReportRow& texts = out ? *out : unused;
    // Cleared first because the kind and status texts are appended to, and so that a call that
    // finds no row leaves blank texts.
    texts = PreflightReportRow();
    PMString* reference = &texts.reference;
    PMString* fileTypeText = &texts.fileTypeText;
    PMString* linkName = &texts.linkName;
    PMString* linkKindText = &texts.linkKindText;
    PMString* statusText = &texts.statusText;
    PMString* path = &texts.path;
    PMString* transferText = &texts.transferText;
    int32_t* transferCode = &texts.transferCode;
    int32_t* assetIndex = &texts.assetIndex;

    AssetListsState& state = GetAssetListsState();
    // The walk only goes forward, so a row at or before the cursor needs a fresh start.
    if (row <= state.rowCursor) {
        state.rowCursor = -1;
        state.rowAsset = 0;
        state.rowUsage = 0;
    }
    const std::vector<std::vector<CollectedAssetEntry>>* lists = state.usage.get();
    // Files that no link uses may have no list at the end, so the shorter of the two sets the
    // limit. Without a collection it is 0 and there are no rows.
    const size_t assets = std::min(state.files.size(), lists ? lists->size() : size_t{0});
    const CollectedAssetEntry* use = nullptr;
    while (state.rowAsset < assets) {
        const std::vector<CollectedAssetEntry>& uses = (*lists)[state.rowAsset];
        if (state.rowUsage >= uses.size()) {
            ++state.rowAsset;
            state.rowUsage = 0;
            continue;
        }
        // Stepping past the use now lets the next call go on behind it. The asset position stays,
        // and the row's file entry is read from it after the loop.
        const CollectedAssetEntry& candidate = uses[state.rowUsage++];
        // References that differ only in case share one asset, but only uses spelled like the file
        // entry make a row. If the entry says "Logo.tif", a use as "LOGO.TIF" is passed over and
        // gets no row number.
        if (candidate.reference != state.files[state.rowAsset].reference) continue;
        ++state.rowCursor;
        if (state.rowCursor == row) {
            use = &candidate;
            break;
        }
    }
    if (rowCount) *rowCount = state.rowCursor + 1;
    if (!use) return 0;

    const AssetFileEntry& entry = state.files[state.rowAsset];
    const bool tr = translate != 0;
    if (reference) *reference = PMString(entry.reference);
    if (path) *path = PMString(entry.path);
    if (linkName) *linkName = PMString(use->linkName);
    if (transferCode) *transferCode = entry.status.code;
    if (transferText) *transferText = PMString(entry.status.text);
    if (assetIndex) *assetIndex = static_cast<int32_t>(state.rowAsset);
    if (fileTypeText) {
        if (tr) *fileTypeText = AssetTranslated(AssetFileTypeKey(entry.fileType));
        else *fileTypeText = PMString(AssetFileTypeText(entry.fileType));
    }
    // The frame flag matters for articles only, where it turns "Article" into "Article (Frame)". A
    // kind without a case of its own is shown as a picture.
    if (linkKindText) {
        switch (use->linkKind) {
        case VariableLinkType::kArticle:
            AppendRowText(*linkKindText, tr, "0x1B9B00kORVSLinkTypeArticleStringKeyy", "Article");
            if (use->frameFlag) AppendRowText(*linkKindText, tr, "0x1B9B00kORVSLinkTypeBoxStringKey", " (Frame)");
            break;
        case VariableLinkType::kGroupedPicture:
            AppendRowText(*linkKindText, tr, "0x1B9B00kORVSLinkTypePlexifigStringKeyy", "Plexifig");
            break;
        case VariableLinkType::kOutsideImage:
            AppendRowText(*linkKindText, tr, "0x1B9B00kORVSLinkTypeVSImageStringKey", "VS Image");
            break;
        default: AppendRowText(*linkKindText, tr, "0x1B9B00kORVSLinkTypePictureStringKey", "Picture"); break;
        }
    }
    // The order of the tests matters: verified and damaged are asked first, because the third test
    // accepts any path at all. An entry without a path is still OK when its code is 200; with any
    // other code it is missing.
    if (statusText) {
        if (!entry.path.empty() && entry.status.verification == kAssetVerified)
            AppendRowText(*statusText, tr, "0x1B9B00kORVSPreFlightAssetStatusVerifiedStringKey", "Verified");
        else if (!entry.path.empty() && entry.status.verification == kAssetDamaged)
            AppendRowText(*statusText, tr, "0x1B9B00kORVSPreFlightAssetStatusDamagedStringKey", "Damaged");
        else if (!entry.path.empty() || entry.status.code == 200)
            AppendRowText(*statusText, tr, "0x1B9B00kORVSPreFlightAssetStatusOKStringKey", "OK");
        else
            AppendRowText(*statusText, tr, "0x1B9B00kORVSPreFltAssetStatusMissingStringKey", "Missing");
    }
    return 1;
}
