/*
 * Keeps the plug-in's preferences as one fixed-size record whose bytes are also the file's
 * contents, with no conversion in between. ReadNettickPrefs accepts a file only after
 * IsNettickPrefsHeaderCurrent has passed its first bytes, and lays it over a default record;
 * otherwise the defaults are used and written out. Writing takes the whole record from the shared
 * state, so changes must be made there first. At start-up the service at the end calls
 * StartNettickPlugIn, which prepares the folders and then loads the record.
 */
#include "http/NettickPrefs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/base/CAlert.h"
#include "host/base/FileUtils.h"
#include "host/base/StreamUtil.h"
#include "host/base/StringTables.h"
#include "host/om/IServices.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/WorkingFolders.h"
#include "http/HTTPAppPrefs.h"
#include "http/NettickPlugIn.h"
#include "http/NettickState.h"
#include "http/REQFragments.h"

namespace {

struct DefaultParameter {
    const char* name;
    const char* description;
};

constexpr const char* kUserDefined = "General purpose replaceable parameter. Defined by the user.";

// The position here is also the position in the record's table. The list must fill the array: an
// entry too many does not compile, but one too few leaves a null name, which strlen in SetCText
// cannot take.
constexpr DefaultParameter kDefaultParameters[kDefaultReplaceableParameterCount] = {
    {"<SEARCH_KEY>", "Receives the Cartavel search key value that has been assigned to the placeholder."},
    {"<RECORD_NUMBER>", "Receives the Veldspinner record number that has been assigned to the Variable Link."},
    {"<EXTRACTION_RECORD_NAME>",
     "Name of the Cartavel Extraction Record that has been assigned to the placeholder in the document."},
    {"<VARIABLE_LINK_NAME>",
     "Name of the Veldspinner Variable Link that has been assigned to the placeholder in the document."},
    {"<SEARCH_CRITERIA_NAME>",
     "Name of the Cartavel Search Criteria Record that has been assigned to the placeholder in the document."},
    {"<STYLE_RECORD_NAME>",
     "Name of the Cartavel Price Style Record that has been assigned to the placeholder in the document."},
    {"<DOC_NAME>", "The current document name."},
    {"<DDF_NAME>", "The name of the current Database Definition."},
    {"<PAGE_NUMBER>", "The document page number on which the link exists."},
    {"<PAGE_NAME>", "The name of the document page on which the link exists."},
    {"<NOTES_FIELD_1>", "The contents of the first Cartavel notes field for the placeholder."},
    {"<NOTES_FIELD_2>", "The contents of the second Cartavel notes field for the placeholder."},
    {"<NOTES_FIELD_3>", "The contents of the third Cartavel notes field for the placeholder."},
    {"<DATA_1>", kUserDefined},
    {"<DATA_2>", kUserDefined},
    {"<DATA_3>", kUserDefined},
    {"<DATA_4>", kUserDefined},
    {"<TABLE_1>", kUserDefined},
    {"<TABLE_2>", kUserDefined},
    {"<TABLE_3>", kUserDefined},
    {"<TABLE_4>", kUserDefined},
    {"<LABEL_TREE_NODE>",
     "Receives the label tree node of the pricing product's exporter that has been assigned to the Variable Link."},
    {"<SEQUENCE_NUMBER>", "Receives the Veldspinner sequence number that has been assigned to the Variable Link."},
    {"<SEARCH_KEY_LIST>", "Receives the list of Cartavel search keys that exist in the current document."},
};

void SetCText(uint8_t* field, size_t fieldSize, const char* text)
{
    SetPStringField(field, fieldSize, text, std::strlen(text));
}

}  // namespace

// The field is zeroed first, so no tail of a longer old text remains in the record or its file.
// For the same reason the text must not point into the field itself.
void SetPStringField(uint8_t* field, size_t fieldSize, const char* text, size_t length)
{
    // A size of 0 would make fieldSize - 1 wrap round to a huge number.
    if (!field || fieldSize == 0) return;
    std::memset(field, 0, fieldSize);
    // One byte goes to the length: a 40-byte text in a 32-byte field is cut to 31 bytes, and in a
    // 300-byte field the limit is 255.
    const size_t count = std::min({length, fieldSize - 1, size_t{255}});
    field[0] = static_cast<uint8_t>(count);
    if (count > 0 && text) std::memcpy(field + 1, text, count);
}

void MakeDefaultNettickPrefs(NettickPrefsRecord& record)
{
    // Entries after the defaults keep a name length of 0 from this, which is how
    // SetHTTPReplaceableParameter recognises a free one.
    std::memset(&record, 0, sizeof record);
    SetCText(record.name, sizeof record.name, kNettickPrefsName);
    record.version.Set(kNettickPrefsVersion);
    for (int32_t i = 0; i < kDefaultReplaceableParameterCount; ++i) {
        ReplaceableParameterEntry& entry = record.parameters[i];
        SetCText(entry.name, sizeof entry.name, kDefaultParameters[i].name);
        SetCText(entry.description, sizeof entry.description, kDefaultParameters[i].description);
    }
}

void ResetNettickPrefs() { MakeDefaultNettickPrefs(GetNettickState().prefs); }

bool IsNettickPrefsHeaderCurrent(const uint8_t* bytes, size_t count)
{
    // The name and the version lie before defaultSource, so with fewer bytes than that the header
    // is incomplete.
    if (!bytes || count < offsetof(NettickPrefsRecord, defaultSource)) return false;
    const size_t nameLength = std::strlen(kNettickPrefsName);
    // Comparing the length byte as well rejects a longer name that merely begins with the expected
    // one.
    if (bytes[0] != nameLength || std::memcmp(bytes + 1, kNettickPrefsName, nameLength) != 0) return false;
    LEInt32 version;
    std::memcpy(version.bytes, bytes + offsetof(NettickPrefsRecord, version), sizeof version.bytes);
    return version.Get() == kNettickPrefsVersion;
}

IDFile GetNettickPrefsFile()
{
    IDFile config;
    GetConfigFolder(config);
    return config.Append(kNettickPrefsFileName);
}

// Answers 0 whether the record came from the file or from the defaults, so the result does not
// tell which was used.
int16_t ReadNettickPrefs()
{
    const IDFile file = GetNettickPrefsFile();
    NettickPrefsRecord& record = GetNettickState().prefs;
    auto* block = reinterpret_cast<uint8_t*>(MemNewPtrClear(kNettickPrefsRecordSize));
    if (block) {
        size_t got = 0;
        if (auto stream = StreamUtil::CreateFileStreamRead(file)) {
            got = stream->XferByte(block, kNettickPrefsRecordSize);
            stream->Close();
        }
        // An absent or empty file gives 0 bytes and leads to the defaults without an alert; the
        // alert is for a file with content whose header does not match.
        if (got > 0) {
            if (IsNettickPrefsHeaderCurrent(block, got)) {
                // The defaults go in first because the file may be shorter than the record: if it
                // ends 100 bytes early, the last 100 bytes keep their default values.
                MakeDefaultNettickPrefs(record);
                std::memcpy(&record, block, got);
                MemDisposePtr(reinterpret_cast<Ptr>(block));
                return 0;
            }
            CAlert::WarningAlert(PMString(kHTTPPrefsResetMessageKey));
        }
        MemDisposePtr(reinterpret_cast<Ptr>(block));
    }
    ResetNettickPrefs();
    WriteNettickPrefs();
    return 0;
}

int16_t WriteNettickPrefs()
{
    auto stream = StreamUtil::CreateFileStreamWrite(GetNettickPrefsFile());
    // Nothing has been written at this point, and the separate code tells this apart from a write
    // that failed later.
    if (!stream) return kFileLayerCreateError;
    auto* bytes = reinterpret_cast<uint8_t*>(&GetNettickState().prefs);
    // A short transfer marks the stream as failed before Close, so that Close does not count as
    // clean and the caller gets kFileLayerWriteError.
    if (stream->XferByte(bytes, kNettickPrefsRecordSize) != kNettickPrefsRecordSize)
        stream->SetStreamState(IPMStream::StreamState::kFailure);
    // The new bytes replace the file only on a clean close.
    return stream->Close() ? 0 : kFileLayerWriteError;
}

int16_t WriteNettickPrefsReporting()
{
    const int16_t status = WriteNettickPrefs();
    if (status != 0) {
        PMString path(GetNettickPrefsFile().GetPath());
        // The path is literal text, not a string key, so it must not be looked up for translation.
        path.SetTranslatable(false);
        CAlert::WarningAlert(TranslateKey(kHTTPPrefsNotWrittenKey, path));
    }
    return status;
}

void StartNettickPlugIn()
{
    GetWorkingFoldersState().Reset();
    DetectMakerFolderLocation();
    IDFile folder;
    MakeREQFolder(nullptr, 0, folder);
    ReadNettickPrefs();
    // Writing straight after reading brings a shorter file up to the full record size, with
    // defaults in the added part. The result is not examined, so a file that cannot be written
    // does not stop the start.
    WriteNettickPrefs();
}

namespace {

// The start-up service: runs only when the session workspace carries the plug-in's application preferences
// (the library brings them; code of the plug-in linked into a test without them starts nothing).
class HTTPStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    explicit HTTPStartupShutdown(IPMUnknown* boss) : CPMUnknown(boss) {}
    void Startup() override
    {
        ISession* session = GetExecutionContextSession();
        if (!session) return;
        InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
        fAppPrefs = InterfacePtr<IHTTPAppPrefs>(workspace, IID_IHTTPAPPPREFS);
        // Both a missing workspace interface and a missing session end the start-up quietly, with
        // the folders and preferences untouched.
        if (!fAppPrefs) return;
        StartNettickPlugIn();
    }
    // Gives the interface reference back at shutdown instead of holding it until this object is
    // destroyed.
    void Shutdown() override { fAppPrefs.reset(); }

private:
    InterfacePtr<IHTTPAppPrefs> fAppPrefs;
};
CREATE_PMINTERFACE(HTTPStartupShutdown, kHTTPStartupShutdownImpl.Get())

}  // namespace
