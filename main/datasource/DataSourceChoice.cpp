/*
 * Settles which data file or companion data source a record definition reads, and tells whether
 * the one it names is still there and up to date. A data-file choice goes from a script path, a
 * suggestion or the chooser through the encoding check to a new blank index file, whose path
 * replaces the caller's. ODBC and HTTP choices share one routine that works through a table of
 * companion functions. The status check reads an index header into the engine's shared buffer, or
 * tries a connection. The index build reaches the same choice and encoding check through hooks,
 * which InstallDataSourceChoiceHooks must set first.
 */
#include "main/datasource/DataSourceChoice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "host/om/shell/PlugInShell.h"
#include "host/ui/SDKFileChoosers.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataFileReader.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/HttpDataBridge.h"
#include "main/datasource/OdbcCompanion.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "common/foundation/FileLayer.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/TextEncodingDetector.h"
#include "main/foundation/RequestMode.h"

namespace {

// Text 14 ends with an opening quote and text 17 is the closing one; the chooser's title is put
// together from the two with the definition's name between them.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9B00kORVSMsgStr14Key", "Choose the data file of the record definition \""},
    {"enUS", "0x1B9B00kORVSMsgStr17Key", "\""},
    {"enUS", "0x1B9B00kORVSMsgStr229Key",
     "The data file is UTF-8 text, but the record definition expects 8-bit text. Use it as UTF-8?"},
    {"enUS", "0x1B9B00kORVSMsgStr230Key", "The data file is UTF-16 text. Use it anyway?"},
    {"enUS", "0x1B9B00kORVSMsgStr236Key",
     "The data file is not UTF-8 text, but the record definition expects UTF-8. Use it anyway?"},
};
const PlugInResources kFragment{kLumenfieldPluginID, "", "", {}, {}, kStrings};

// Kinds of the data-file classifier.
constexpr int16_t kDataFileBinary = -1;
constexpr int16_t kDataFileASCII = 0;
constexpr int16_t kDataFileUTF8 = 1;
constexpr int16_t kDataFileUTF16 = 2;
constexpr int16_t kDataFileEightBit = 4;

// The slot must hold 256 bytes. A null text leaves it empty, and the bytes after the text are
// zero.
void CopyPText(uint8_t* slot, const uint8_t* text)
{
    std::memset(slot, 0, 256);
    if (text) std::memcpy(slot, text, static_cast<size_t>(text[0]) + 1);
}

// Appends a length-prefixed text to another, cut at 255 bytes.
void AppendPText(uint8_t* to, const uint8_t* text)
{
    // With 250 bytes present and 10 to add, room is 5: five bytes are copied and the length
    // becomes 255. The length byte is raised last because the copy's target is worked out from the
    // old length.
    const size_t room = 255 - to[0];
    const size_t count = std::min<size_t>(room, text[0]);
    std::memcpy(to + 1 + to[0], text + 1, count);
    to[0] = static_cast<uint8_t>(to[0] + count);
}

// Stores count bytes as a length-prefixed text of at most 255 bytes.
void StoreText(uint8_t* slot, const char* bytes, int32_t count)
{
    std::memset(slot, 0, 256);
    // Null bytes or a count of zero or less store an empty text; a count of 300 stores the first
    // 255 bytes.
    const size_t n = bytes && count > 0 ? std::min<size_t>(static_cast<size_t>(count), 255) : 0;
    if (n > 0) std::memcpy(slot + 1, bytes, n);
    slot[0] = static_cast<uint8_t>(n);
}

// The target must be kDataFileIndexPathSize bytes long, since all of it is cleared. The last byte
// stays zero, and a null source gives an empty path.
void CopyPath(char* to, const char* from)
{
    std::memset(to, 0, kDataFileIndexPathSize);
    if (from) std::memcpy(to, from, strnlen(from, kDataFileIndexPathSize - 1));
}

// The whole definition (by its length-prefixed name) from the current set, or null.
RecordDefinition* FindDefinition(const uint8_t* name)
{
    RecordDefinition* definition = nullptr;
    // The look-up's status is dropped, so callers can go only by whether the pointer is null.
    if (name) FindRecordDefinition(name, &definition, 0);
    return definition;
}

// Whether questions count as answered yes: a script or another plug-in is served with prompts off.
bool QuestionsSuppressed() { return RequestInProgress() && !ShowPromptsWhenScripted(); }

// Reads up to byteCount bytes (-1: the whole file) from the start of the file into a new block. 205 when the
// file cannot be opened (the system's text becomes the engine's error parameter), 30 without memory. A read that
// fails before the end frees the block: *block is then null and *length 0.
int16_t ReadFilePrefix(const char* path, int32_t byteCount, int32_t* length, Ptr* block, int16_t status)
{
    *length = 0;
    *block = nullptr;
    if (status != 0) return status;
    int file = -1;
    int16_t systemError = 0;
    if (OpenFileAtPath(path, 1, &file, &systemError, 0) != 0) {
        uint8_t text[256];
        // When the open fails without a system error code, the text for a missing file is used.
        CStringToPStringViaPMString(std::strerror(systemError > 0 ? systemError : ENOENT), text);
        SetEngineErrorParameter(text);
        return kChoiceStatusDataFileNotOpened;
    }
    int32_t fileLength = 0;
    // A length that cannot be found out counts as 0, so the file is then handled like an empty
    // one: no block and status 0.
    if (GetFileLength(file, &fileLength, nullptr, 0) != 0) fileLength = 0;
    // For a file of 1000 bytes, a byteCount of 4096 or -1 gives 1000 and a byteCount of 512 gives
    // 512.
    const int32_t wanted = byteCount < 0 ? fileLength : std::min(byteCount, fileLength);
    if (wanted > 0) {
        *block = MemNewPtr(static_cast<uint32_t>(wanted));
        if (!*block) {
            CloseFileHandle(file);
            return kChoiceStatusNoMemory;
        }
        int32_t count = wanted;
        // A failed read still answers status 0. The caller sees a null block and length 0, just as
        // for an empty file.
        if (ReadFileBytes(file, *block, &count, nullptr, 0) != 0) {
            MemDisposePtr(*block);
            *block = nullptr;
            count = 0;
        }
        *length = count;
    }
    CloseFileHandle(file);
    return 0;
}

// The encoding kind of a data file's bytes: -1 binary, 0 ASCII (or empty), 1 UTF-8, 2 UTF-16, 4 8-bit text.
int16_t ClassifyDataFileEncoding(const uint8_t* bytes, int32_t length)
{
    // Files with and without a byte order mark fall into the same kind, and so do both UTF-16 byte
    // orders, because the questions asked later do not depend on either.
    switch (DetectTextEncoding(nullptr, bytes, length)) {
        case kTextEncodingBinary: return kDataFileBinary;
        case kTextEncoding8Bit: return kDataFileEightBit;
        case kTextEncodingASCII: return kDataFileASCII;
        case kTextEncodingUTF8WithBOM:
        case kTextEncodingUTF8: return kDataFileUTF8;
        case kTextEncodingUTF16LEWithBOM:
        case kTextEncodingUTF16LE:
        case kTextEncodingUTF16BEWithBOM:
        case kTextEncodingUTF16BE: return kDataFileUTF16;
    }
    // A detector answer not listed above counts as ASCII, the kind that raises no question.
    return kDataFileASCII;
}

// A question the user answered yes takes the data file as the text it is: the definition reads its records in
// the file's encoding from then on (UTF-8 for a UTF-8 file, 8-bit text for an 8-bit file), so that the index
// built next records that encoding and the merge reads the values as the file holds them.
int16_t CheckEncodingFor(RecordDefinition* definition, const char* dataFilePath, bool* proceed,
                         AcquireResult* resultCode, int16_t status)
{
    // Both outputs are optional; the locals stand in for null pointers so that the code below can
    // write without testing.
    bool localProceed = true;
    AcquireResult localResult = AcquireResult::kReady;
    if (!proceed) proceed = &localProceed;
    if (!resultCode) resultCode = &localResult;
    *proceed = true;
    *resultCode = AcquireResult::kReady;
    if (status != 0) return status;

    int32_t length = 0;
    Ptr block = nullptr;
    // The verdict rests on the bytes read here. When the preference gives a limit, what lies
    // beyond it in the file plays no part.
    status = ReadFilePrefix(dataFilePath, GetMergePrefs().encodingSniffByteCount.Get(), &length, &block, status);
    if (status != 0) return status;
    const int16_t kind = ClassifyDataFileEncoding(reinterpret_cast<const uint8_t*>(block), length);
    if (block) MemDisposePtr(block);

    // Without a definition the file is judged as if 8-bit text were expected, so a UTF-8 file
    // still raises the question.
    const DataType dataType = definition ? definition->dataType : DataType::k8Bit;
    const char* question = nullptr;
    AcquireResult yes = AcquireResult::kReady;
    AcquireResult no = AcquireResult::kReady;
    // ASCII reads the same as 8-bit text and as UTF-8, so it appears in none of these cases.
    // UTF-16 is asked about whatever the definition expects.
    if (kind == kDataFileUTF8 && dataType == DataType::k8Bit) {
        question = kUTF8DataFileQuestionKey;
        yes = AcquireResult::kEncodingAccepted;
        no = AcquireResult::kEncodingDeclined;
    } else if (kind == kDataFileUTF16) {
        question = kUTF16DataFileQuestionKey;
        yes = AcquireResult::kUTF16Accepted;
        no = AcquireResult::kUTF16Declined;
    } else if ((kind == kDataFileEightBit || kind == kDataFileBinary) && dataType == DataType::kUTF8) {
        // Binary content shares the question with 8-bit text, but accepting it does not change the
        // definition's data type below.
        question = kEightBitDataFileQuestionKey;
        yes = AcquireResult::kEncodingAccepted;
        no = AcquireResult::kEncodingDeclined;
    }
    if (!question) return 0;
    // With questions suppressed the left side is already true, so no alert is shown and the file
    // is accepted.
    const bool accepted = QuestionsSuppressed() || AskYesNoByKey(question, true, kAlertQuestionIcon);
    *resultCode = accepted ? yes : no;
    *proceed = accepted;
    // UTF-16 has its own accepted code, which keeps it out of this branch and leaves the data type
    // alone. For example, a k8Bit definition with a UTF-8 file and the answer yes becomes kUTF8. A
    // no is not an error: the status is 0 and only *proceed and *resultCode tell of it.
    if (accepted && definition && yes == AcquireResult::kEncodingAccepted) {
        if (kind == kDataFileUTF8) definition->dataType = DataType::kUTF8;
        if (kind == kDataFileEightBit) definition->dataType = DataType::k8Bit;
    }
    return 0;
}

// Maps a status of the blank index file's making to the choice's statuses.
int16_t BlankIndexStatus(int16_t status)
{
    // Statuses without a case of their own are reported as an index that could not be created.
    switch (status) {
        case 0: return 0;
        case kFileLayerOpenError: return kChoiceStatusIndexNotOpened;
        case kFileLayerWriteError: return kChoiceStatusHeaderNotWritten;
        case kIndexStatusNoMemory: return kChoiceStatusNoMemory;
        default: return kChoiceStatusIndexNotCreated;
    }
}

// The data file a choice starts from and where its path goes: chosen anew, the file suggested (or null) and the
// block that receives the chosen path (or null).
struct DataFileChoice {
    // When set, the index file named by the caller is deleted once a new data file is settled,
    // except when a script supplied the path.
    bool chooseAnew = false;
    const char* suggestedDataFile = nullptr;
    // Receives a new block that the caller has to free.
    Ptr* chosenDataFile = nullptr;
};

// On entry indexPath names the old index file or is empty; on success it holds the new blank one,
// so it must be a buffer of kDataFileIndexPathSize bytes. A status of 0 alone does not mean a file
// was taken: the caller must also look at *cancelled and *resultCode.
int16_t ChooseDataFileFor(RecordDefinition* definition, const uint8_t* definitionName, char* indexPath,
                          const DataFileChoice& choice, bool* cancelled, AcquireResult* resultCode, int16_t status)
{
    const bool chooseAnew = choice.chooseAnew;
    const char* suggestedDataFile = choice.suggestedDataFile;
    Ptr* chosenDataFile = choice.chosenDataFile;
    bool localCancelled = false;
    AcquireResult localResult = AcquireResult::kReady;
    if (!cancelled) cancelled = &localCancelled;
    if (!resultCode) resultCode = &localResult;
    // Cleared before the status test, so the caller can test the pointer after a failure too.
    if (chosenDataFile) *chosenDataFile = nullptr;
    if (status != 0) return status;
    *cancelled = false;
    *resultCode = AcquireResult::kReady;
    if (!indexPath) return kIndexStatusPathFailed;

    uint8_t prompt[256] = {};
    uint8_t part[256];
    GetMessageString(part, 14);
    AppendPText(prompt, part);
    if (definitionName) {
        uint8_t name[256] = {};
        // The copy takes at most kNameSlotSize - 1 bytes of text, but the length byte comes over
        // unchanged. The next line lowers it, or a long name would claim more text than was
        // copied.
        std::memcpy(name, definitionName, std::min<size_t>(definitionName[0], kNameSlotSize - 1) + 1);
        name[0] = std::min<uint8_t>(name[0], kNameSlotSize - 1);
        AppendPText(prompt, name);
    }
    GetMessageString(part, 17);
    AppendPText(prompt, part);

    // Where the path came from is kept because it decides below whether the encoding is checked
    // and whether the old index is deleted.
    enum class From { kScript, kSuggestion, kChooser } from;
    std::string path;
    const std::string& scripted = GetDataSourceChoiceState().scriptDataFilePath;
    if (RequestInProgress() && !scripted.empty()) {
        // A missing script file ends the choice with an error instead of opening the chooser. A
        // suggested file that is missing merely falls through to the chooser.
        if (!FileExistsAtPath(scripted.c_str())) return kChoiceStatusScriptFileMissing;
        path = scripted;
        from = From::kScript;
    } else if (suggestedDataFile && suggestedDataFile[0] != 0 && FileExistsAtPath(suggestedDataFile)) {
        path = suggestedDataFile;
        from = From::kSuggestion;
    } else {
        SDKFileOpenChooser chooser;
        PMString title;
        chooser.SetTitle(MakePMStringFromPString(title, prompt, false));
        // Dismissing the chooser returns before anything is deleted or created, with status 0, so
        // the old index stays in use.
        if (!chooser.ShowDialog()) {
            *cancelled = true;
            return 0;
        }
        path = chooser.GetIDFile().GetPath();
        from = From::kChooser;
    }
    // A path as long as the slot is refused as well, because the closing zero needs a byte.
    // Refusing is needed since CopyPath would cut the path and name another file.
    if (path.size() >= static_cast<size_t>(kDataFileIndexPathSize)) return kIndexStatusPathFailed;

    // The check runs for a script's file and for a chooser opened without a suggestion. A caller
    // that passed a suggestion gets no encoding verdict from here, even when the chooser had to
    // open.
    if ((from == From::kChooser && !suggestedDataFile) || from == From::kScript) {
        bool proceed = true;
        status = CheckEncodingFor(definition, path.c_str(), &proceed, resultCode, status);
        // A declined file leaves with status 0 and the reason in *resultCode; the old index has
        // not been touched yet.
        if (status != 0 || !proceed) return status;
    }

    // Deletion waits until the path is settled and its encoding accepted, so that a cancelled or
    // declined choice does not cost the user the existing index.
    if (chooseAnew && from != From::kScript && indexPath[0] != 0) {
        status = QueueFileForDeletion(indexPath, status);
        status = ProcessFileDeletionQueue(status);
        if (status != 0) return status;
    }

    char newIndex[kDataFileIndexPathSize] = {};
    status = NameNewIndexFile(definitionName, newIndex);
    if (status != 0) return status;
    // The engine's header buffer must exist: the build and the status check share it with this choice.
    status = InitDataSourceEngine(0);
    if (status != 0) return status;
    // Made for an acquisition that may yet be interrupted: a signal that ends it deletes the file again.
    NoteUnfinishedFile(newIndex);
    status = BlankIndexStatus(CreateBlankIndexFile(newIndex, path.c_str(), 0));
    if (status == kChoiceStatusIndexNotOpened) DeleteFileAtPath(newIndex, nullptr, 0);
    if (status != 0) return status;
    PruneIndexFilesFolder();
    // The caller's path is replaced only now that the blank file exists; earlier returns leave its
    // text as it was.
    CopyPath(indexPath, newIndex);

    // If memory runs out here, indexPath already names the new index file although the status is
    // an error.
    if (chosenDataFile && CopyTextToBlock(chosenDataFile, path.c_str()) != 0) {
        *chosenDataFile = nullptr;
        return kChoiceStatusNoMemory;
    }
    return 0;
}

// The length of a text the companion answered, held to what is there: the caller's starting value, or the block
// the companion put in its place (a length that claims more is never read past).
int32_t AnsweredLength(const char* text, int32_t length, const uint8_t* original)
{
    if (!text) return 0;
    // Comparing pointers tells whose text it is. If the starting text of 5 bytes is still in
    // place, at most 5 are taken; if the companion put in a block of 40 bytes and claims 60, the
    // answer is 40. A negative length becomes 0.
    const int32_t there = text == reinterpret_cast<const char*>(original + 1) ? original[0]
                                                                              : MemGetPtrSize(const_cast<char*>(text));
    return std::clamp(length, 0, std::max(there, 0));
}

// The companion's texts that replaced the caller's starting values are its blocks; the caller frees them, wiped
// (one of them is a password).
void FreeIfReplaced(char* text, const uint8_t* original)
{
    // A text still pointing into the starting login belongs to that login and must not be given to
    // the allocator.
    if (text && text != reinterpret_cast<const char*>(original + 1)) MemWipeAndDisposePtr(text);
}

// One table per companion lets the same code serve ODBC and HTTP. A call has succeeded only when
// it returns true and its result is 0, which is why callers test both.
struct CompanionCalls {
    bool (*alloc)(void**, void**, int16_t*);
    bool (*connect)(void*, void*, const CompanionLogin&, int16_t*);
    bool (*browse)(void*, void*, const CompanionLoginBlocks&, uint8_t*, int16_t*);
    bool (*disconnect)(void*, void*, int16_t*);
    bool (*release)(void**, void**, int16_t*);
    // Answered when the handles cannot be allocated, so that each companion reports its own
    // failure.
    int16_t environmentStatus;
};
// The entries must follow the order of the fields. The functions for alloc and release have the
// same type, so swapping them would still compile.
constexpr CompanionCalls kODBCCalls{AllocODBCHandles,     ConnectODBCSource,   BrowseODBCDataSource,
                                    DisconnectODBCSource, FreeODBCHandles,     kChoiceStatusODBCEnvironment};
constexpr CompanionCalls kHTTPCalls{AllocHTTPSessionHandles, ConnectHTTPSession,     BrowseHTTPDataSource,
                                    DisconnectHTTPSession,   FreeHTTPSessionHandles, kChoiceStatusHTTPEnvironment};

// Ends in one of three ways: cancelled with the status unchanged, a login copied out, or a
// connection error. The texts in start are lent to the companion, so start must outlive the call.
int16_t ChooseCompanionSource(const CompanionCalls& calls, const DataSourceLogin& start, DataSourceLogin* login,
                              bool* cancelled, int16_t status)
{
    bool localCancelled = false;
    if (!cancelled) cancelled = &localCancelled;
    if (status != 0) return status;
    *cancelled = false;
    void* environment = nullptr;
    void* connection = nullptr;
    int16_t result = 0;
    if (!calls.alloc(&environment, &connection, &result) || result != 0) return calls.environmentStatus;

    // The companion's interface takes writable pointers. They begin inside the starting login, and
    // the companion may point them at blocks of its own, which is why lengths and ownership are
    // checked afterwards.
    char* source = reinterpret_cast<char*>(const_cast<uint8_t*>(start.source + 1));
    char* user = reinterpret_cast<char*>(const_cast<uint8_t*>(start.user + 1));
    char* password = reinterpret_cast<char*>(const_cast<uint8_t*>(start.password + 1));
    int32_t sourceLength = start.source[0];
    int32_t userLength = start.user[0];
    int32_t passwordLength = start.password[0];
    uint8_t userCancelled = 0;
    const CompanionLoginBlocks blocks{&source, &sourceLength, &user, &userLength, &password, &passwordLength};
    const bool done = calls.browse(environment, connection, blocks, &userCancelled, &result);
    // Cancelling is tested first and wins over what the call returned, so it is never reported as
    // a connection error.
    if (userCancelled != 0) {
        *cancelled = true;
    } else if (done && result == 0) {
        // The login is filled only after a successful browse; a cancelled or failed one leaves the
        // caller's values alone.
        if (login) {
            StoreText(login->password, password, AnsweredLength(password, passwordLength, start.password));
            StoreText(login->user, user, AnsweredLength(user, userLength, start.user));
            StoreText(login->source, source, AnsweredLength(source, sourceLength, start.source));
        }
        // The connection is closed before the handles it lives in are released.
        calls.disconnect(environment, connection, nullptr);
    } else {
        status = kChoiceStatusConnection;
    }
    // The texts can be freed only now, because StoreText above still reads from the companion's
    // blocks.
    FreeIfReplaced(source, start.source);
    FreeIfReplaced(user, start.user);
    FreeIfReplaced(password, start.password);
    calls.release(&environment, &connection, nullptr);
    return status;
}

// An unknown or null name gives an empty login, so the companion then starts without values. The
// answer is 0 in both cases.
int16_t StartingLogin(const uint8_t* definitionName, bool http, DataSourceLogin* start)
{
    std::memset(start, 0, sizeof *start);
    const RecordDefinition* definition = FindDefinition(definitionName);
    if (definition) TakeDataSourceLogin(*definition, http, start);
    return 0;
}

// Tries to connect with the login; true when the companion connected (it is disconnected again at once).
bool Reachable(const CompanionCalls& calls, const DataSourceLogin& login, int16_t* status)
{
    void* environment = nullptr;
    void* connection = nullptr;
    int16_t result = 0;
    // Only a failure to get handles becomes an error. A source that refuses the connection answers
    // false and leaves *status as it was.
    if (!calls.alloc(&environment, &connection, &result) || result != 0) {
        *status = calls.environmentStatus;
        return false;
    }
    bool reachable = false;
    CompanionLogin texts;
    texts.source = reinterpret_cast<const char*>(login.source + 1);
    // Lengths go along with the pointers because the texts are length-prefixed and need not end in
    // a zero.
    texts.sourceLength = login.source[0];
    texts.user = reinterpret_cast<const char*>(login.user + 1);
    texts.userLength = login.user[0];
    texts.password = reinterpret_cast<const char*>(login.password + 1);
    texts.passwordLength = login.password[0];
    if (calls.connect(environment, connection, texts, &result) && result == 0) {
        calls.disconnect(environment, connection, nullptr);
        reachable = true;
    }
    calls.release(&environment, &connection, nullptr);
    return reachable;
}

// The 1-based number the key field has in a definition's field table, -1 when absent.
int32_t KeyFieldNumberOf(const RecordDefinition& definition)
{
    if (definition.keyField[0] == 0) return -1;
    for (int32_t i = 0; i < kMaxFieldNames; ++i) {
        const FieldNameEntry& entry = definition.fieldNames[i];
        // The first empty name ends the table; entries after it are not searched.
        if (entry.name[0] == 0) break;
        // EqualPStringsNoCase answers 0 for a match. The result is the number stored in the entry,
        // not its position: a match at i = 2 with fieldNumber 5 gives 5.
        if (EqualPStringsNoCase(entry.name, definition.keyField) == 0) return entry.fieldNumber;
    }
    return -1;
}

bool SameText(const uint8_t* a, const uint8_t* b)
{
    // Only the bytes within the length are compared, so leftovers behind a shorter text make no
    // difference.
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// Whether the index header was made from the data file as it is now and for the definition as it is now.
bool HeaderIsCurrent(const DataFileIndexHeader& header, uint32_t dataFileDate, const RecordDefinition& definition)
{
    // Dates are unsigned seconds: a data file newer than the index makes it stale.
    if (header.dataFileDate < dataFileDate) return false;
    if (std::memcmp(header.tag, kDataFileIndexTag, sizeof kDataFileIndexTag) != 0) return false;
    const RecordDefinition& copy = header.definition;
    // Numbers are compared, not names, so renaming a key field that keeps its number leaves the
    // index valid. Two definitions without a key field both give -1 and match.
    if (KeyFieldNumberOf(copy) != KeyFieldNumberOf(definition)) return false;
    if (copy.useKeyfieldCase != definition.useKeyfieldCase || copy.fileType != definition.fileType ||
        copy.osType != definition.osType || copy.dataType != definition.dataType) {
        return false;
    }
    // A custom field delimiter is part of the file type: another one splits the records differently.
    if (copy.fileType == FileType::kCustom && !SameText(copy.fDelimiter, definition.fDelimiter)) return false;
    // The flags are reduced to zero or nonzero first, so two different nonzero values still count
    // as the same setting.
    if ((copy.textQualifierOn != 0) != (definition.textQualifierOn != 0)) return false;
    if (copy.textQualifierOn != 0) {
        // The qualifier itself is compared only when it is switched on and fixed by hand. With
        // automatic detection the stored text does not matter.
        if ((copy.autoDetectTextQualifier != 0) != (definition.autoDetectTextQualifier != 0)) return false;
        if (copy.autoDetectTextQualifier == 0 && !SameText(copy.textQualifier, definition.textQualifier)) return false;
    }
    return true;
}

// Called by the index build. It answers 0 with dataFilePath filled, or 1 with the reason in
// *resultCode.
int16_t HookChooseDataFile(RecordDefinition* definition, const char* indexPath, char* dataFilePath,
                           AcquireResult* resultCode)
{
    char path[kDataFileIndexPathSize];
    // The choice writes the new index name into its path argument, so it works on a copy and the
    // build's own path stays unchanged.
    CopyPath(path, indexPath);
    bool cancelled = false;
    AcquireResult code = AcquireResult::kReady;
    Ptr chosen = nullptr;
    // chooseAnew is false here, so the index file named by the build is not deleted by the choice.
    const int16_t status = ChooseDataFileFor(definition, definition ? definition->name : nullptr, path,
                                             DataFileChoice{false, nullptr, &chosen}, &cancelled, &code, 0);
    // A cancel is reported as kNoSource and a declined encoding by its own code. A failure whose
    // code would still count as opening is reported as kReady, leaving the return value of 1 to
    // signal it.
    if (status != 0 || cancelled || !AcquireResultOpens(code) || !chosen) {
        if (chosen) MemDisposePtr(chosen);
        *resultCode = cancelled ? AcquireResult::kNoSource : (AcquireResultOpens(code) ? AcquireResult::kReady : code);
        return 1;
    }
    // The build makes its own index file anew; a differently named blank one is not wanted.
    if (indexPath && std::strcmp(path, indexPath) != 0) DeleteFileAtPath(path, nullptr, 0);
    CopyPath(dataFilePath, chosen);
    MemDisposePtr(chosen);
    return 0;
}

// The status is dropped: a data file that cannot be opened answers kReady, like one that raises no
// question. An accepted question may change the data type of the build's definition.
AcquireResult HookCheckEncoding(RecordDefinition* definition, const char* dataFilePath)
{
    bool proceed = true;
    AcquireResult code = AcquireResult::kReady;
    CheckEncodingFor(definition, dataFilePath, &proceed, &code, 0);
    return code;
}

}  // namespace

REGISTER_RESOURCE_FRAGMENT(DataSourceChoice, kFragment)

void TakeKeptPassword(DataSourceLogin* login, bool http)
{
    // A password already in the login wins over the kept one, and without both a source and a user
    // there is nothing to look it up by.
    if (!login || login->password[0] != 0 || login->source[0] == 0 || login->user[0] == 0) return;
    IDataSourceSecretSink* secrets = GetRecordDefinitionFileState().secrets;
    if (!secrets) return;
    auto view = [](const uint8_t* text) { return std::string_view(reinterpret_cast<const char*>(text + 1), text[0]); };
    std::string password;
    const DataSourceSecretKind kind = http ? DataSourceSecretKind::kHTTP : DataSourceSecretKind::kODBC;
    // A password over 255 bytes does not fit the length byte and is treated as not found, rather
    // than cut to one that would be wrong.
    if (secrets->LookupPassword(kind, view(login->source), view(login->user), password) == 0 &&
        password.size() <= 255) {
        login->password[0] = static_cast<uint8_t>(password.size());
        std::memcpy(login->password + 1, password.data(), password.size());
    }
    // The plain copy is wiped whether or not it was taken, before the string gives its memory
    // back.
    WipeBytes(password.data(), password.size());
}

void TakeDataSourceLogin(const RecordDefinition& definition, bool http, DataSourceLogin* login)
{
    CopyPText(login->source, http ? definition.httpDataSourceName : definition.odbcDataSourceName);
    CopyPText(login->user, http ? definition.httpUserId : definition.odbcUserId);
    CopyPText(login->password, http ? definition.httpPassword : definition.odbcPassword);
    // This has to come last: the look-up uses the source and user just copied, and runs only if
    // the definition's password was empty.
    TakeKeptPassword(login, http);
}

void WipeDataSourceLogin(DataSourceLogin* login)
{
    if (login) WipeBytes(login, sizeof *login);
}

int16_t ChooseDataFileAndCreateIndex(const uint8_t* definitionName, char* indexPath, bool chooseAnew,
                                     bool* cancelled, AcquireResult* resultCode, const char* suggestedDataFile,
                                     Ptr* chosenDataFile, int16_t status)
{
    // This returns before *chosenDataFile is cleared, so a caller that may pass in an error must
    // set its pointer to null itself.
    if (status != 0) return status;
    // The name is passed beside the definition because the look-up may find none; the title can
    // still show the name, and the encoding is then judged as for 8-bit text.
    return ChooseDataFileFor(FindDefinition(definitionName), definitionName, indexPath,
                             DataFileChoice{chooseAnew, suggestedDataFile, chosenDataFile}, cancelled, resultCode,
                             status);
}

int16_t CheckDataFileEncoding(const uint8_t* definitionName, const char* dataFilePath, bool* proceed,
                              AcquireResult* resultCode, int16_t status)
{
    // With an error coming in, *proceed and *resultCode are not written.
    if (status != 0) return status;
    return CheckEncodingFor(FindDefinition(definitionName), dataFilePath, proceed, resultCode, status);
}

int16_t ChooseODBCDataSource(const uint8_t* definitionName, DataSourceLogin* login, bool* cancelled, int16_t status)
{
    if (status != 0) return status;
    DataSourceLogin start;
    StartingLogin(definitionName, false, &start);
    status = ChooseCompanionSource(kODBCCalls, start, login, cancelled, status);
    // The starting login may hold a password, so it is wiped on success, cancel and failure alike.
    // It must wait until the companion is done, as its pointers reach into this login.
    WipeDataSourceLogin(&start);
    return status;
}

int16_t ChooseHTTPDataSource(const uint8_t* definitionName, DataSourceLogin* login, bool* cancelled, int16_t status)
{
    if (status != 0) return status;
    DataSourceLogin start;
    // Passing true takes the HTTP slots and the HTTP kind of kept password; the rest runs as for
    // ODBC.
    StartingLogin(definitionName, true, &start);
    status = ChooseCompanionSource(kHTTPCalls, start, login, cancelled, status);
    WipeDataSourceLogin(&start);
    return status;
}

// *present says that there is a source to open, *current that it can be used as it stands. The
// definition is only read, but a data-file check overwrites the engine's shared header buffer.
int16_t CheckDataSourceStatus(const RecordDefinition* definition, bool* present, bool* current, char* dataFilePath,
                              DataSourceLogin* odbcSource, DataSourceLogin* httpSource, int16_t status)
{
    bool localPresent = false;
    bool localCurrent = false;
    if (!present) present = &localPresent;
    if (!current) current = &localCurrent;
    // An incoming error leaves both outputs unwritten.
    if (status != 0) return status;
    *present = false;
    *current = false;
    if (!definition) return 0;

    const DataAccessMode mode = ResolveDataAccessMode(definition->dataAccessMode);
    if (mode == DataAccessMode::kODBC || mode == DataAccessMode::kHTTP) {
        const bool http = mode == DataAccessMode::kHTTP;
        DataSourceLogin* out = http ? httpSource : odbcSource;
        if (out) std::memset(out, 0, sizeof *out);
        const uint8_t* source = http ? definition->httpDataSourceName : definition->odbcDataSourceName;
        // A connection definition that names no source is not an error: it is simply not present,
        // and the login handed out is all zero.
        if (source[0] == 0) return 0;
        *present = true;
        DataSourceLogin login;
        TakeDataSourceLogin(*definition, http, &login);
        // The copy handed out includes the password, possibly one taken from the kept secrets, so
        // the caller should clear it with WipeDataSourceLogin after use.
        if (out) *out = login;
        *current = Reachable(http ? kHTTPCalls : kODBCCalls, login, &status);
        WipeDataSourceLogin(&login);
        return status;
    }

    // Data file: the index file's header, read into the engine's shared header buffer.
    status = InitDataSourceEngine(0);
    if (status != 0) return status;
    // The buffer is fetched only after InitDataSourceEngine succeeded, which makes sure it exists.
    uint8_t* buffer = reinterpret_cast<uint8_t*>(GetDataSourceEngineState().indexHeaderBuffer);
    bool headerRead = false;
    if (definition->databasePath[0] != 0) {
        int file = -1;
        if (OpenFileAtPath(definition->databasePath, 1, &file, nullptr, 0) == 0) {
            int32_t count = kDataFileIndexHeaderSize;
            // A read that comes up short counts as no header, so a cut-off index file is handled
            // like a missing one.
            headerRead = ReadFileBytes(file, buffer, &count, nullptr, 0) == 0 && count == kDataFileIndexHeaderSize;
            CloseFileHandle(file);
        }
    }
    if (headerRead) {
        auto header = std::make_unique<DataFileIndexHeader>();
        DecodeDataFileIndexHeader(buffer, header.get());
        // The last byte is forced to zero before the path is used, so that the file calls below
        // stop inside the slot whatever the index file held.
        header->dataFilePath[kDataFileIndexPathSize - 1] = 0;
        uint32_t date = 0;
        // The header was readable but its data file cannot be dated: the answer is not present,
        // without trying the definition's own data file path.
        if (GetFileModificationDate(header->dataFilePath, &date) != 0) return 0;
        if (dataFilePath) CopyPath(dataFilePath, header->dataFilePath);
        *present = true;
        *current = HeaderIsCurrent(*header, date, *definition);
        return 0;
    }
    // Without a header only the data file's existence can be told. *present becomes true and
    // *current stays false, which tells the caller that an index has yet to be built.
    if (definition->databaseFullPath[0] != 0 && FileExistsAtPath(definition->databaseFullPath)) {
        if (dataFilePath) CopyPath(dataFilePath, definition->databaseFullPath);
        *present = true;
    }
    return 0;
}

void InstallDataSourceChoiceHooks()
{
    // The hooks are reached by reference, so these assignments change the table the index build
    // reads; a build started earlier would not find them set from here.
    DataFileIndexBuildHooks& hooks = GetDataFileIndexBuildHooks();
    hooks.chooseDataFile = HookChooseDataFile;
    hooks.checkDataFileEncoding = HookCheckEncoding;
}
