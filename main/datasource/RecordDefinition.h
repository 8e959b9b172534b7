// The record-definition model: one RecordDefinition tells the merge everything about one data source (files,
// delimiters, field names, the ODBC or HTTP source, variable links, search criteria, price styles, translation
// tables and the rules store). Definitions are grouped in a RecordDefinitionSet, the in-memory content of one
// DDF file; every block of a set lives in the set's allocation zone, so that freeing the zone frees the set.
//
// Texts are length-prefixed (byte 0 the length) in slots of a fixed size and hold at most size - 1 bytes;
// paths are zero-terminated UTF-8. Names are looked up ignoring ASCII case and lists are sorted by unsigned
// byte order, case-sensitive.
//
// All lookups follow the engine's status chain: the last argument is the incoming status, returned unchanged
// without doing anything when it is not 0. Each clears its out argument first and answers 0 also when nothing
// is found.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "main/datasource/DataStatus.h"

// ---- Limits

constexpr int32_t kMaxFieldNames = 1500;
constexpr int32_t kMaxSearchCriteria = 500;
constexpr int32_t kMaxExtractionRecords = 1500;
constexpr int32_t kMaxStyleRecords = 100;
constexpr int32_t kFieldSearchesPerCriteria = 3;
constexpr int32_t kPriceStylesPerStyleRecord = 3;
constexpr int32_t kRecordDefinitionPathSize = 1024;
constexpr int32_t kNameSlotSize = 64;  // names hold at most 63 bytes

// The signature of definitions made by the program.
constexpr const char* kProgramSignature = "TALVERNJNT";
// The name of a set parsed only to take one definition out of DDF text.
constexpr const char* kTemporarySetName = "Temporary RDS";

// ---- Records

// A flag byte followed by a text(256): the SQL and request fragments, prologues, epilogues and row counts.
struct FlaggedText {
    uint8_t on;
    uint8_t text[256];
};
static_assert(sizeof(FlaggedText) == 257);

// One column of the data file: its 1-based number as the DDF gives it, and its name.
struct FieldNameEntry {
    int16_t fieldNumber;
    uint8_t name[kNameSlotSize];
};
static_assert(sizeof(FieldNameEntry) == 66);
static_assert(offsetof(FieldNameEntry, name) == 2);

struct FieldSearchEntry {
    uint8_t enable;
    uint8_t fieldName[kNameSlotSize];  // empty: the entry is not in use
    uint8_t searchText[kNameSlotSize];
};

// How the field searches of a search criteria combine (context, int16).
enum class SearchContext : int16_t {
    kNone = 0,  // as kAnd
    kAnd = 1,   // every enabled search holds
    kOr = 2,    // one enabled search holds
};
// The context of a stored number (an edit request, a dialog's item). Another number is kept in the record as it
// is: a look-up takes it as kAnd, and the DDF writer writes its context statement without a word.
constexpr SearchContext SearchContextFromNumber(int16_t number) { return static_cast<SearchContext>(number); }
constexpr int16_t SearchContextNumber(SearchContext context) { return static_cast<int16_t>(context); }

struct SearchCriteria {
    uint8_t name[kNameSlotSize];
    uint8_t prefixOn;
    uint8_t prefix[32];
    uint8_t suffixOn;
    uint8_t suffix[32];
    FieldSearchEntry fieldSearches[kFieldSearchesPerCriteria];
    FlaggedText sqlFragment;
    FlaggedText reqFragment;
    SearchContext context;
    uint8_t caseSense;
};

// The markup of a link's text (importFilter, articleImportFilter, int16), and the kinds a markup import reports.
// Another stored number is kept as it is and written back unchanged.
enum class MarkupKind : int16_t {
    kOtherFilter = -1,  // reported only: a filter other than these did the import
    kPlainText = 0,
    kTaggedText = 1,    // Tagged Text; the prologue step runs first
    kRTF = 2,           // reported only: the RTF filter did the import
    kXPressTags = 3,    // converted into Tagged Text; the range's local formatting is kept
    kAnyFilter = 4,     // the first filter that can read the bytes
};
constexpr MarkupKind MarkupKindFromNumber(int16_t number) { return static_cast<MarkupKind>(number); }
constexpr int16_t MarkupKindNumber(MarkupKind kind) { return static_cast<int16_t>(kind); }

// importFilter of a link whose "xpressTags" option is on; articleImportFilter of a link the parser makes.
constexpr MarkupKind kImportFilterXpressTags = MarkupKind::kAnyFilter;
constexpr MarkupKind kArticleImportFilterDefault = MarkupKind::kAnyFilter;

// What a link does when its record has no data for it (nodata, int16).
enum class NoDataOption : int16_t {
    kLeaveEmpty = 0,         // the link's content is emptied and counted as empty data
    kUseCopy = 1,            // the content is left as it is
    kDelete = 2,             // the content (or the frame) is deleted
    kUseText = 3,            // the link's own no-data text stands in
    kDeleteSpaceAfter = 4,   // deleted with the plain space after it
    kDeleteSpaceBefore = 5,  // deleted with the plain space before it
    kDeleteBothSpaces = 6,   // deleted with the plain spaces on both sides
};
// The option of a stored number (a DDF, an edit request, the quick set-up). Another number is kept as it is, so
// that it is written back unchanged; the merge then leaves the content as it is.
constexpr NoDataOption NoDataOptionFromNumber(int16_t number) { return static_cast<NoDataOption>(number); }
constexpr int16_t NoDataOptionNumber(NoDataOption option) { return static_cast<int16_t>(option); }

// Whether a text link's line goes when the merge deletes the link's content (deleteline, int16). Another stored
// number is kept as it is; the merge then treats it as kWhenBlank.
enum class DeleteLineOption : int16_t {
    kOff = 0,
    kWhenBlank = 1,  // the line goes when nothing but white space is left on it
    kAlways = 2,     // the line goes in any case
};
constexpr DeleteLineOption DeleteLineOptionFromNumber(int16_t number) { return static_cast<DeleteLineOption>(number); }
constexpr int16_t DeleteLineOptionNumber(DeleteLineOption option) { return static_cast<int16_t>(option); }

// Where a picture link's content sits in its frame along one axis (hAlign, vAlign, int16): left or top is the
// start, right or bottom the end. Another stored number is kept as it is and moves nothing, as kNone.
enum class ContentAlignment : int16_t {
    kNone = 0,
    kStart = 1,
    kCentre = 2,
    kEnd = 3,
};
constexpr ContentAlignment ContentAlignmentFromNumber(int16_t number) { return static_cast<ContentAlignment>(number); }
constexpr int16_t ContentAlignmentNumber(ContentAlignment alignment) { return static_cast<int16_t>(alignment); }

// What a picture or file link does when its file is missing (missingasset, int16).
enum class MissingAssetOption : int16_t {
    kMark = 0,     // the frame is marked as missing its file
    kLeave = 1,    // the frame is left as it is
    kDelete = 2,   // the frame is deleted
    kReplace = 3,  // the file of missingassetstring is placed instead (marked when it is missing too)
};
// The option of a stored number (a DDF). Another number is kept as it is, so that it is written back unchanged;
// the merge then leaves the frame as it is.
constexpr MissingAssetOption MissingAssetOptionFromNumber(int16_t number)
{
    return static_cast<MissingAssetOption>(number);
}
constexpr int16_t MissingAssetOptionNumber(MissingAssetOption option) { return static_cast<int16_t>(option); }

// What a variable link's content is (type, int16). Another stored number is kept as it is and written back
// unchanged.
enum class VariableLinkType : int16_t {
    kText = 0,
    kPicture = 1,
    kArticle = 2,         // a text file placed into the frame
    kGroupedPicture = 3,
    kOutsideImage = 4,    // an image that an outside companion supplies
};
constexpr VariableLinkType VariableLinkTypeFromNumber(int16_t number) { return static_cast<VariableLinkType>(number); }
constexpr int16_t VariableLinkTypeNumber(VariableLinkType type) { return static_cast<int16_t>(type); }

// One variable link.
struct ExtractionRecord {
    uint8_t name[kNameSlotSize];
    uint8_t useColorAttr;
    int16_t colorValues[3];
    uint8_t field[kNameSlotSize];
    uint8_t reserved[64];
    FlaggedText sqlFragment;
    FlaggedText reqFragment;
    uint8_t locked;
    uint8_t associateMe;
    uint8_t shared;
    uint8_t mailMerge;
    uint8_t ignoreLink;
    VariableLinkType type;
    int16_t pdfExportType;
    uint8_t notes[256];
    NoDataOption nodata;
    uint8_t nodatastring[kNameSlotSize];
    DeleteLineOption deleteline;
    uint8_t prefixOn;
    uint8_t prefix[256];
    uint8_t suffixOn;
    uint8_t suffix[256];
    int16_t magicKey[3];
    uint8_t magicKeyText[256];
    MissingAssetOption missingasset;
    char missingassetstring[kRecordDefinitionPathSize];
    uint8_t ignoreFilenameExtension;
    MarkupKind importFilter;
    MarkupKind articleImportFilter;
    uint8_t resetStyles;
    uint8_t isafile;
    uint8_t dataFunctionName[kNameSlotSize];
    int16_t dataFunctionValues[2];
    uint8_t dataFunctionArgument[256];
    uint8_t dataFormat[kNameSlotSize];
    uint8_t dataFormatOn;
    int16_t dataFormatValue;
    int16_t picturePosition;
    ContentAlignment hAlign;
    ContentAlignment vAlign;
    int16_t pictureBoxAction;
    uint8_t addPicBoxToGroup;
    int16_t importPosition;
};

// Price format words: 0 "none", 1 "dollars", 2 "cents", 3 "all".
struct PriceFormat {
    int16_t format;
    int16_t useRadix;
    uint8_t underline;
    uint8_t specialCentsOn;
    int32_t specialCents[2];
    uint8_t kernCentsOn;
    int32_t kernCents;
    uint8_t xpressTagString[256];
};

// A new style record starts every currency format with sizeSymbol on and the values 65,536 and 0.
constexpr int32_t kDefaultSizeSymbol = 65536;

struct CurrencyFormat {
    uint8_t enable;
    uint8_t symbol[255];
    uint8_t insAfter;
    uint8_t superior;
    uint8_t sizeSymbolOn;
    int32_t sizeSymbol[2];
    uint8_t kernSymbolOn;
    int32_t kernSymbol;
};

struct PriceStyle {
    PriceFormat price;
    CurrencyFormat currency;
};

struct StyleRecord {
    uint8_t name[kNameSlotSize];
    uint8_t checkPrice;
    PriceStyle priceStyles[kPriceStylesPerStyleRecord];
};

// Where a definition's records come from (dataAccessMode, int16 at 102726).
enum class DataAccessMode : int16_t {
    kDataFile = 0,
    kODBC = 1,  // through the ODBC companion
    kHTTP = 2,  // through the HTTP companion
};
// The access mode of a stored number (a DDF, an edit request, a dialog's item). Another number is kept as it is,
// so that it is written back unchanged; ResolveDataAccessMode reads it as the data file.
constexpr DataAccessMode DataAccessModeFromNumber(int16_t number) { return static_cast<DataAccessMode>(number); }
constexpr int16_t DataAccessModeNumber(DataAccessMode mode) { return static_cast<int16_t>(mode); }

// The record delimiter of a data file (osType, int16 at 103648).
enum class RecordDelimiter : int16_t {
    kCR = 0,
    kCRLF = 1,
    kLF = 2,
    kDetect = 3,  // the line end that ends the most records of the data file (CR when there is none)
};
// The record delimiter of a stored number (a DDF, an edit request, a dialog's item). Another number is kept as
// it is, so that it is written back unchanged: the reader takes it for CR, the merged-data export for CR LF, the
// definition editor shows the first item, and a check against the data file finds it differs.
constexpr RecordDelimiter RecordDelimiterFromNumber(int16_t number) { return static_cast<RecordDelimiter>(number); }
constexpr int16_t RecordDelimiterNumber(RecordDelimiter delimiter) { return static_cast<int16_t>(delimiter); }

// The text encoding of a definition's records (dataType, int16 at 102728).
enum class DataType : int16_t {
    k8Bit = 0,   // the platform's single-byte encoding
    kUTF8 = 1,
    kDetect = 2,  // UTF-8 when the data file's bytes are UTF-8, else 8-bit; UTF-8 from a companion
};
// The encoding of a stored number (a DDF, an edit request, a dialog's item). Another number is kept as it is, so
// that it is written back unchanged: the reader takes it for 8-bit data, the encoding answered for a companion's
// records is the number itself, the definition editor shows the first item.
constexpr DataType DataTypeFromNumber(int16_t number) { return static_cast<DataType>(number); }
constexpr int16_t DataTypeNumber(DataType type) { return static_cast<int16_t>(type); }

// The field delimiter of a data file (fileType, int16 at 102730): one of five bytes, or the text of fDelimiter.
enum class FileType : int16_t {
    kTab = 0,
    kComma = 1,
    kSpace = 2,
    kSemicolon = 3,
    kCaret = 4,
    kCustom = 5,  // fDelimiter, up to 63 bytes
};
// The field delimiter of a stored number (a DDF, an edit request, a dialog's item). Another number is kept as it
// is, so that it is written back unchanged: the reader and the export take it for a tab, the definition editor
// shows the first item.
constexpr FileType FileTypeFromNumber(int16_t number) { return static_cast<FileType>(number); }
constexpr int16_t FileTypeNumber(FileType type) { return static_cast<int16_t>(type); }

// The record of one data source. The layout is fixed: the fixed part (up to the picture search's reserved
// bytes) travels in edit requests and the whole record is copied raw into the header of a data file's index
// file. Reference slots are 8 bytes; their content means nothing in a stored copy. Numbers are in native
// (little-endian) byte order.
//
//   offset   size    field
//   0        8       signature: reference to a length-prefixed text in the set's zone
//   8        4       lastUpdate
//   12       1024    databasePath (the index file)       1036   1024  databaseFullPath (the data file)
//   2060     256×6   odbcDataSourceName, odbcUserId, odbcPassword, httpDataSourceName, httpUserId, httpPassword
//   3596     64      name
//   3660     99000   1500 field-name entries of 66 bytes
//   102660   64      keyField                            102724 1     useKeyfieldCase, then 1 reserved byte
//   102726   2×3     dataAccessMode, dataType, fileType  102732 64    fDelimiter
//   102796   1+64    textQualifier flag and text         102861 1     autoDetectTextQualifier
//   102862   1+64    vtTranslation flag and text
//   102927   1+256   import translation table            103184 1+256 export translation table
//   103441   1+64    first bsrSet                         103506 1+64  second bsrSet
//   103571   1+64    ruleSet, then 4 reserved bytes
//   103640   8       rules store in use: reference to a block of bytes
//   103648   2       osType
//   103650   257×6   sqlPrologue, sqlEpilogue, sqlRowCount, reqPrologue, reqEpilogue, reqRowCount
//   105192   1       picture search on                   105193 1024  searchPath
//   106217   1       subDirs, then 6 reserved bytes: end of the fixed part
//   106224   8×500   search criteria references          110224 8×1500 variable-link references
//   122224   8×100   style-record references             123024 8     second rules store, or none
//   123032           end
struct RecordDefinition {
    uint8_t* signature;
    int32_t lastUpdate;
    char databasePath[kRecordDefinitionPathSize];
    char databaseFullPath[kRecordDefinitionPathSize];
    uint8_t odbcDataSourceName[256];
    uint8_t odbcUserId[256];
    uint8_t odbcPassword[256];
    uint8_t httpDataSourceName[256];
    uint8_t httpUserId[256];
    uint8_t httpPassword[256];
    uint8_t name[kNameSlotSize];
    FieldNameEntry fieldNames[kMaxFieldNames];
    uint8_t keyField[kNameSlotSize];
    uint8_t useKeyfieldCase;
    uint8_t reserved1;
    DataAccessMode dataAccessMode;
    DataType dataType;
    FileType fileType;
    uint8_t fDelimiter[kNameSlotSize];
    uint8_t textQualifierOn;
    uint8_t textQualifier[kNameSlotSize];
    uint8_t autoDetectTextQualifier;
    uint8_t vtTranslationOn;
    uint8_t vtTranslation[kNameSlotSize];
    uint8_t importTransTableOn;
    uint8_t importTransTable[256];
    uint8_t exportTransTableOn;
    uint8_t exportTransTable[256];
    uint8_t firstBsrSetOn;
    uint8_t firstBsrSet[kNameSlotSize];
    uint8_t secondBsrSetOn;
    uint8_t secondBsrSet[kNameSlotSize];
    uint8_t ruleSetOn;
    uint8_t ruleSet[kNameSlotSize];
    uint8_t reserved2[4];
    Ptr rulesStore;
    RecordDelimiter osType;
    FlaggedText sqlPrologue;
    FlaggedText sqlEpilogue;
    FlaggedText sqlRowCount;
    FlaggedText reqPrologue;
    FlaggedText reqEpilogue;
    FlaggedText reqRowCount;
    uint8_t pictureSearchOn;
    char searchPath[kRecordDefinitionPathSize];
    uint8_t subDirs;
    uint8_t reserved3[6];
    SearchCriteria* searchCriteria[kMaxSearchCriteria];
    ExtractionRecord* extractionRecords[kMaxExtractionRecords];
    StyleRecord* styleRecords[kMaxStyleRecords];
    Ptr secondRulesStore;
};

static_assert(offsetof(RecordDefinition, signature) == 0);
static_assert(offsetof(RecordDefinition, lastUpdate) == 8);
static_assert(offsetof(RecordDefinition, databasePath) == 12);
static_assert(offsetof(RecordDefinition, databaseFullPath) == 1036);
static_assert(offsetof(RecordDefinition, odbcDataSourceName) == 2060);
static_assert(offsetof(RecordDefinition, odbcUserId) == 2316);
static_assert(offsetof(RecordDefinition, odbcPassword) == 2572);
static_assert(offsetof(RecordDefinition, httpDataSourceName) == 2828);
static_assert(offsetof(RecordDefinition, httpUserId) == 3084);
static_assert(offsetof(RecordDefinition, httpPassword) == 3340);
static_assert(offsetof(RecordDefinition, name) == 3596);
static_assert(offsetof(RecordDefinition, fieldNames) == 3660);
static_assert(offsetof(RecordDefinition, keyField) == 102660);
static_assert(offsetof(RecordDefinition, useKeyfieldCase) == 102724);
static_assert(offsetof(RecordDefinition, dataAccessMode) == 102726);
static_assert(offsetof(RecordDefinition, dataType) == 102728);
static_assert(offsetof(RecordDefinition, fileType) == 102730);
static_assert(offsetof(RecordDefinition, fDelimiter) == 102732);
static_assert(offsetof(RecordDefinition, textQualifierOn) == 102796);
static_assert(offsetof(RecordDefinition, textQualifier) == 102797);
static_assert(offsetof(RecordDefinition, autoDetectTextQualifier) == 102861);
static_assert(offsetof(RecordDefinition, vtTranslationOn) == 102862);
static_assert(offsetof(RecordDefinition, vtTranslation) == 102863);
static_assert(offsetof(RecordDefinition, importTransTableOn) == 102927);
static_assert(offsetof(RecordDefinition, importTransTable) == 102928);
static_assert(offsetof(RecordDefinition, exportTransTableOn) == 103184);
static_assert(offsetof(RecordDefinition, exportTransTable) == 103185);
static_assert(offsetof(RecordDefinition, firstBsrSetOn) == 103441);
static_assert(offsetof(RecordDefinition, firstBsrSet) == 103442);
static_assert(offsetof(RecordDefinition, secondBsrSetOn) == 103506);
static_assert(offsetof(RecordDefinition, secondBsrSet) == 103507);
static_assert(offsetof(RecordDefinition, ruleSetOn) == 103571);
static_assert(offsetof(RecordDefinition, ruleSet) == 103572);
static_assert(offsetof(RecordDefinition, rulesStore) == 103640);
static_assert(offsetof(RecordDefinition, osType) == 103648);
static_assert(offsetof(RecordDefinition, sqlPrologue) == 103650);
static_assert(offsetof(RecordDefinition, sqlEpilogue) == 103907);
static_assert(offsetof(RecordDefinition, sqlRowCount) == 104164);
static_assert(offsetof(RecordDefinition, reqPrologue) == 104421);
static_assert(offsetof(RecordDefinition, reqEpilogue) == 104678);
static_assert(offsetof(RecordDefinition, reqRowCount) == 104935);
static_assert(offsetof(RecordDefinition, pictureSearchOn) == 105192);
static_assert(offsetof(RecordDefinition, searchPath) == 105193);
static_assert(offsetof(RecordDefinition, subDirs) == 106217);
static_assert(offsetof(RecordDefinition, searchCriteria) == 106224);
static_assert(offsetof(RecordDefinition, extractionRecords) == 110224);
static_assert(offsetof(RecordDefinition, styleRecords) == 122224);
static_assert(offsetof(RecordDefinition, secondRulesStore) == 123024);
static_assert(sizeof(RecordDefinition) == 123032);

// The bytes of the fixed part that edit requests carry.
constexpr size_t kRecordDefinitionFixedPartSize = offsetof(RecordDefinition, searchCriteria);

// A node of a set's definition list: circular and doubly linked, in ascending name order.
struct RecordDefinitionNode {
    RecordDefinitionNode* next;
    RecordDefinitionNode* previous;
    const uint8_t* name;  // the definition's name field
    RecordDefinition* definition;
};

// One DDF file in memory. Sets form a circular list in name order; the first set of the engine's list is the
// current set.
struct RecordDefinitionSet {
    RecordDefinitionSet* next;
    RecordDefinitionSet* previous;
    uint8_t* name;  // length-prefixed, in the zone
    AllocationZone zone;
    char filePath[kRecordDefinitionPathSize];
    uint8_t changed;
    RecordDefinitionNode* definitions;  // the first (smallest) node, null when empty
};

// The engine's sets, for the life of the plug-in: the list whose first set is the current set. A member of
// LumenfieldState; resetting it forgets the sets without freeing them.
//
// Whoever keeps a definition's address across calls that may replace the whole set (a merge run, a document
// walk's visitors) holds the definitions while it does. A set that a whole-set replace takes out while a hold
// lasts is retired, not freed: its definitions stay where they are until the last hold ends.
struct RecordDefinitionState {
    RecordDefinitionSet* sets = nullptr;
    RecordDefinitionSet* retired = nullptr;  // sets taken out while definitions were held
    int32_t holds = 0;
    void Reset() { *this = RecordDefinitionState{}; }
};
RecordDefinitionState& GetRecordDefinitionState();
RecordDefinitionSet* GetCurrentRecordDefinitionSet();

// A hold on the definitions; the last release frees the retired sets.
void HoldRecordDefinitions();
void ReleaseRecordDefinitions();
class RecordDefinitionHold {
public:
    RecordDefinitionHold() { HoldRecordDefinitions(); }
    ~RecordDefinitionHold() { ReleaseRecordDefinitions(); }
    RecordDefinitionHold(const RecordDefinitionHold&) = delete;
    RecordDefinitionHold& operator=(const RecordDefinitionHold&) = delete;
};
// Takes every set out of the engine's list (the list is left empty): freed at once when nothing holds the
// definitions, else retired. A current definition of those sets stops being current (its name stays, so the
// next look-up finds the definition of that name in whatever set comes next).
void DiscardRecordDefinitionSets(RecordDefinitionSet** list);
// Frees the retired sets whatever holds remain (shutdown).
void FreeRetiredRecordDefinitionSets();

// ---- Texts in slots

// Stores count bytes as a length-prefixed text in a slot of slotSize bytes, cut to slotSize - 1 (and 255).
void SetSlotText(uint8_t* slot, size_t slotSize, const void* bytes, size_t count);
void SetSlotText(uint8_t* slot, size_t slotSize, const char* text);
// Stores count bytes as a zero-terminated path in a slot of slotSize bytes, cut to slotSize - 1 and at the first
// zero byte; the rest of the slot is zero.
void SetSlotPath(char* slot, size_t slotSize, const void* bytes, size_t count);
// Makes a definition name safe to become part of a file name: path separators and control characters become
// '_', as do the dots of every run of two or more dots.
void NeutraliseDefinitionName(uint8_t* name);

// ---- Sets and definitions

// Makes an empty set named by the length-prefixed name and inserts it into the circular list of sets before
// the first set whose name is greater. 38 when memory runs out.
int16_t CreateRecordDefinitionSet(const uint8_t* name, RecordDefinitionSet** list, RecordDefinitionSet** newSet,
                                  int16_t status);
// Frees every block of the set's zone, unlinks the set from the list (when given) and frees it.
void FreeRecordDefinitionSet(RecordDefinitionSet* set, RecordDefinitionSet** list);
void FreeRecordDefinitionSets(RecordDefinitionSet** list);

enum class RecordDefinitionDefaults {
    kParser,   // as the DDF parser starts a definition: qualifier '"', osType 0, no qualifier detection
    kProgram,  // as the program makes one: empty qualifier, osType 3, qualifier detection on
};
// Makes a definition of the given defaults with the given name (cut to 63 bytes) and an empty rules store in the
// set's zone, and inserts it into the set's list in name order (after definitions of the same name). 41 when
// the definition or its node cannot be made, 317 when its rules store cannot.
int16_t NewRecordDefinitionInSet(RecordDefinitionSet* set, const uint8_t* name, RecordDefinitionDefaults defaults,
                                 RecordDefinitionNode** newNode, int16_t status);
// Takes the node out of the set's list and links it again in name order, after its definition's name changed.
void ReorderRecordDefinitionNode(RecordDefinitionSet* set, RecordDefinitionNode* node);
// Number of definitions in a list.
int32_t CountRecordDefinitions(const RecordDefinitionNode* list);
// Number of filled entries of each table (up to the first empty slot).
int32_t CountFieldNames(const RecordDefinition* definition);
int32_t CountSearchCriteria(const RecordDefinition* definition);
int32_t CountExtractionRecords(const RecordDefinition* definition);
int32_t CountStyleRecords(const RecordDefinition* definition);

// Inserts a field name before the first entry whose name is greater; false when the name is empty or the table
// already holds 1500 names.
bool InsertFieldName(RecordDefinition* definition, int16_t fieldNumber, const uint8_t* name);
// Zeroed entries in the set's zone, named (cut to 63 bytes) and inserted before the first entry whose name is
// greater. Null, with the table unchanged, when the table is full or memory runs out (*outOfMemory tells which).
ExtractionRecord* InsertNewExtractionRecord(RecordDefinitionSet* set, RecordDefinition* definition,
                                            const uint8_t* name, bool* outOfMemory);
SearchCriteria* InsertNewSearchCriteria(RecordDefinitionSet* set, RecordDefinition* definition, const uint8_t* name,
                                        bool* outOfMemory);
StyleRecord* InsertNewStyleRecord(RecordDefinitionSet* set, RecordDefinition* definition, const uint8_t* name,
                                  bool* outOfMemory);
// Sets sizeSymbol on with the values 65,536 and 0 in the three currency formats.
void SetDefaultSizeSymbols(StyleRecord* record);

// ---- Lookups

int16_t GetRecordDefinitionAt(int32_t n, RecordDefinition** definition, int16_t status);
int16_t GetRecordDefinitionAtInList(const RecordDefinitionNode* list, int32_t n, RecordDefinition** definition,
                                    int16_t status);
int16_t FindRecordDefinition(const uint8_t* name, RecordDefinition** definition, int16_t status);
int16_t FindRecordDefinitionInList(const RecordDefinitionNode* list, const uint8_t* name,
                                   RecordDefinition** definition, int16_t status);
int16_t FindRecordDefinitionNode(const RecordDefinitionNode* list, const uint8_t* name, RecordDefinitionNode** node,
                                 int16_t status);
int16_t GetRecordDefinitionIndex(const RecordDefinition* definition, int32_t* index, int16_t status);
int16_t GetRecordDefinitionIndexInList(const RecordDefinitionNode* list, const RecordDefinition* definition,
                                       int32_t* index, int16_t status);

int16_t GetExtractionRecordAt(const RecordDefinition* definition, int32_t i, ExtractionRecord** record,
                              int16_t status);
int16_t GetSearchCriteriaAt(const RecordDefinition* definition, int32_t i, SearchCriteria** criteria, int16_t status);
int16_t GetStyleRecordAt(const RecordDefinition* definition, int32_t i, StyleRecord** record, int16_t status);
int16_t FindExtractionRecord(const RecordDefinition* definition, const uint8_t* name, ExtractionRecord** record,
                             int16_t status);
int16_t FindStyleRecord(const RecordDefinition* definition, const uint8_t* name, StyleRecord** record,
                        int16_t status);
// As the other finds; *named is 1 when a non-empty name was passed, else 0.
int16_t FindSearchCriteria(const RecordDefinition* definition, const uint8_t* name, SearchCriteria** criteria,
                           int16_t* named, int16_t status);
int16_t GetExtractionRecordIndex(const RecordDefinition* definition, const ExtractionRecord* record, int32_t* index,
                                 int16_t status);
int16_t GetSearchCriteriaIndex(const RecordDefinition* definition, const SearchCriteria* criteria, int32_t* index,
                               int16_t status);
