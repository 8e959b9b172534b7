/*
 * Answers field values of ODBC and HTTP sessions by sending the link's fragment with placeholder
 * values to a companion, and sends the connection's prologue, epilogue and row count texts. One
 * code path serves both kinds: a FragmentKind carries the send function, the result table and the
 * choice of fragment, and the fetch, prologue and epilogue functions only pick the kind. A fetch
 * collects the placeholders, sends, frees the reply and turns the companion's result into a field
 * value result code or a failure status. The done flags of prologue and epilogue live in the
 * connection, so each is sent until one try succeeds and then no more.
 */
#include "main/datasource/RequestFragments.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "host/om/shell/PlugInShell.h"
#include "main/datasource/HttpDataBridge.h"
#include "main/datasource/OdbcCompanion.h"
#include "main/datasource/TranslationTables.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "common/foundation/NumberUtils.h"
#include "common/foundation/PStringUtils.h"

namespace {

// RunOnce replaces ^0 with the text of the statement that failed, so a translation has to keep the
// marker.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9E00kORVSErrorSQLPrologueFailed", "The SQL prologue \"^0\" failed. Continue anyway?"},
    {"enUS", "0x1B9E00kORVSErrorSQLEpilogueFailed", "The SQL epilogue \"^0\" failed. Continue anyway?"},
    {"enUS", "0x1B9E00kORVSErrorREQPrologueFailed", "The request prologue \"^0\" failed. Continue anyway?"},
    {"enUS", "0x1B9E00kORVSErrorREQEpilogueFailed", "The request epilogue \"^0\" failed. Continue anyway?"},
};
const PlugInResources kFragment{kLumenfieldPluginID, "", "", {}, {}, kStrings};

// The companion results of request 810 (ODBC) and 860 (HTTP) that have a meaning for a field value.
struct ResultMap {
    int16_t noMatch;
    // Both lists have exactly three places because OneOf takes arrays of that size; a kind with
    // fewer codes repeats one, as kODBCResults does with kODBCNoValue.
    int16_t badTag[3];
    int16_t noText[3];
    // The status returned when the companion did not handle the request or gave a result found
    // nowhere else in the table. Unlike the other outcomes it breaks the status chain for the
    // caller.
    int16_t failureStatus;
};
constexpr ResultMap kODBCResults{kODBCNoSuchRecord,
                                 {kODBCBadRequest, kODBCBadRequest41, kODBCBadRequest42},
                                 {kODBCNoValue, kODBCNoValue, kODBCNoValue},
                                 kFragmentStatusODBC};
constexpr ResultMap kHTTPResults{-10012, {-10009, -10041, -10042}, {-10043, kHTTPTransferFailed, kHTTPAnswerNotJSON},
                                 kFragmentStatusHTTP};

// Sends one statement or request to the connection's companion: true when it was handled.
using SendProc = bool (*)(void*, void*, const CompanionDataRequest&, char**, int32_t*, int16_t*);

struct FragmentKind {
    SendProc send;
    const ResultMap& results;
    // Chooses between reqFragment and sqlFragment, in the link as well as in the criteria.
    bool http;
};
const FragmentKind kODBCKind{SendODBCStatement, kODBCResults, false};
const FragmentKind kHTTPKind{SendHTTPDataRequest, kHTTPResults, true};

// Steps over the length byte. The bytes need not end in a zero, so text[0] has to travel along as
// the length.
const char* TextOf(const uint8_t* text) { return reinterpret_cast<const char*>(text + 1); }

void AddEntry(PlaceholderList* list, const char* name, const char* value, int32_t valueLength)
{
    // A full list drops further entries silently, so the order of the calls in
    // BuildPlaceholderList decides which ones survive.
    if (list->count >= kMaxPlaceholders) return;
    HTTPPlaceholderValue& entry = list->entries[list->count++];
    entry = HTTPPlaceholderValue{};
    entry.name = name;
    entry.nameLength = static_cast<int32_t>(std::strlen(name));
    entry.value = value;
    entry.valueLength = valueLength;
}

void AddText(PlaceholderList* list, const char* name, const uint8_t* text)
{
    // A null text adds no entry at all, while an empty text adds one with length 0.
    if (text) AddEntry(list, name, TextOf(text), text[0]);
}

// Appends count bytes to a length-prefixed text of 256 bytes, cut at 255.
void AppendBytes(uint8_t* to, const uint8_t* bytes, size_t count)
{
    // With 250 bytes already in the text and 10 to append, 5 are copied and the length byte ends
    // at 255 instead of wrapping round.
    const size_t n = std::min<size_t>(count, 255u - to[0]);
    std::memcpy(to + 1 + to[0], bytes, n);
    to[0] = static_cast<uint8_t>(to[0] + n);
}

// A substitution text of the request's string set (when enabled) as the value.
int16_t Substitute(const RecordRequest& request, int marker, bool utf8, Ptr* bytes, int32_t* length, int16_t status)
{
    // When the preferences give no text, the outputs stay as the caller set them: no block, length
    // 0, and only the result code tells what happened.
    const uint8_t* text = GetSubstitutionText(request.stringSet, marker);
    if (!text) return status;
    return CopyPStringToBlock(text, utf8, bytes, length, status);
}

bool OneOf(int16_t value, const int16_t (&list)[3])
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

int16_t FetchFieldValue(const FragmentKind& kind, DataSourceConnection* connection, RecordRequest* request, bool utf8,
                        Ptr* bytes, int32_t* length, int16_t* resultCode, int16_t status)
{
    Ptr localBytes = nullptr;
    int32_t localLength = 0;
    int16_t localResult = 0;
    if (!bytes) bytes = &localBytes;
    if (!length) length = &localLength;
    if (!resultCode) resultCode = &localResult;
    // With a failed incoming status the outputs are left untouched; from here on they hold no
    // block, length 0 and kFieldValueFound. The failure returns below keep that result code, so
    // the status has to be looked at first.
    if (status != 0) return status;
    *bytes = nullptr;
    *length = 0;
    *resultCode = kFieldValueFound;
    if (!connection || !request) return 0;

    const ExtractionRecord* link = request->link;
    const FlaggedText* fragment = link ? (kind.http ? &link->reqFragment : &link->sqlFragment) : nullptr;
    // Without a link, or with its fragment switched off, nothing is sent; the answer is a bad tag
    // with its substitution text.
    if (!fragment || !fragment->on) {
        *resultCode = kFieldValueBadTag;
        return Substitute(*request, kMarkerBadTag, utf8, bytes, length, 0);
    }

    // Has to live until kind.send returns, because the request refers to its entries.
    PlaceholderList placeholders;
    BuildPlaceholderList(*request, &placeholders);
    const FlaggedText* second = nullptr;
    // The criteria's fragment goes along as second text only when criteria are wanted and that
    // fragment is on; otherwise the link's fragment is sent alone.
    if (request->criteriaWanted && request->criteria) {
        const FlaggedText& candidate = kind.http ? request->criteria->reqFragment : request->criteria->sqlFragment;
        if (candidate.on) second = &candidate;
    }

    char* reply = nullptr;
    int32_t replyLength = 0;
    int16_t result = 0;
    CompanionDataRequest send;
    send.source = TextOf(connection->source);
    send.sourceLength = connection->source[0];
    send.text = TextOf(fragment->text);
    send.textLength = fragment->text[0];
    send.secondText = second ? TextOf(second->text) : nullptr;
    send.secondLength = second ? second->text[0] : 0;
    send.placeholders = placeholders.entries;
    send.placeholderCount = placeholders.count;
    const bool handled =
        kind.send(connection->environment, connection->connection, send, &reply, &replyLength, &result);
    // The reply is the companion's block: never read past it, and free it in every case.
    int32_t replyBytes = 0;
    // The smaller of the stated length and the block's real size counts, and a negative length
    // becomes 0: a 10-byte block with a stated length of 12 gives 10.
    if (reply) replyBytes = std::clamp(replyLength, 0, MemGetPtrSize(reply));
    Ptr value = nullptr;
    int32_t valueLength = 0;
    bool noMemory = false;
    if (handled && result == 0 && replyBytes > 0) {
        // The value gets a block of its own, which the translation may change in place and the
        // caller later frees; the reply is freed separately.
        value = MemNewPtr(static_cast<uint32_t>(replyBytes));
        if (value) {
            std::memcpy(value, reply, static_cast<size_t>(replyBytes));
            valueLength = replyBytes;
            // Can change valueLength, even down to 0, which is why the length is tested again
            // before the value counts as found.
            ApplySecondTranslationTable(reinterpret_cast<uint8_t*>(value), &valueLength);
        } else {
            noMemory = true;
        }
    }
    if (reply) MemDisposePtr(reply);

    // Tested only after the reply was freed, so that the early returns leave no block behind.
    if (!handled) return kind.results.failureStatus;
    if (noMemory) return kLookupStatusNoMemory;
    if (result == 0) {
        if (value && valueLength > 0) {
            // Brings the block to the translated length, so that its size and *length agree.
            MemSetPtrSize(value, static_cast<uint32_t>(valueLength));
            *bytes = value;
            *length = valueLength;
            return 0;
        }
        // An empty reply and a value that the translation emptied both end here as no data; only
        // the second has a block to free.
        if (value) MemDisposePtr(value);
        *resultCode = kFieldValueNoData;
        return CopyNoDataText(request->link, request->stringSet, utf8, bytes, length, 0);
    }
    if (result == kind.results.noMatch) {
        *resultCode = kFieldValueNoMatch;
        return Substitute(*request, kMarkerNoMatch, utf8, bytes, length, 0);
    }
    if (OneOf(result, kind.results.badTag)) {
        *resultCode = kFieldValueBadTag;
        return Substitute(*request, kMarkerBadTag, utf8, bytes, length, 0);
    }
    if (OneOf(result, kind.results.noText)) {
        *resultCode = kFieldValueNoText;
        // No substitution text is asked for here: the caller gets the code, status 0 and no block.
        return 0;
    }
    return kind.results.failureStatus;
}

// Sends a statement of the connection with no second fragment and no placeholders. True when it was handled
// with result 0; the reply (or null) is the companion's block, for the caller to free.
bool SendPlain(const FragmentKind& kind, DataSourceConnection* connection, const uint8_t* text, char** reply,
               int32_t* replyLength)
{
    int16_t result = 0;
    // The fields for the second text and the placeholders keep their defaults, so placeholder
    // names in a prologue, epilogue or row count text receive no values from here.
    CompanionDataRequest send;
    send.source = TextOf(connection->source);
    send.sourceLength = connection->source[0];
    send.text = TextOf(text);
    send.textLength = text[0];
    const bool handled = kind.send(connection->environment, connection->connection, send, reply, replyLength, &result);
    return handled && result == 0;
}

// Runs a prologue or epilogue once; a failure is asked as a yes/no question.
int16_t RunOnce(const FragmentKind& kind, DataSourceConnection* connection, bool prologue, const char* questionKey,
                AcquireResult* resultCode, uint8_t* messageLog, int16_t status)
{
    // Set before the status check, so the caller reads kReady even when the incoming status has
    // failed.
    if (resultCode) *resultCode = AcquireResult::kReady;
    if (status != 0) return status;
    if (!connection) return 0;
    const uint8_t on = prologue ? connection->prologueOn : connection->epilogueOn;
    const uint8_t* text = prologue ? connection->prologue : connection->epilogue;
    // A reference, so that setting it below marks the connection itself.
    uint8_t& done = prologue ? connection->prologueDone : connection->epilogueDone;
    // Switched off, empty or already done counts as ready, without a question.
    if (!on || text[0] == 0 || done) return 0;

    char* reply = nullptr;
    int32_t replyLength = 0;
    const bool succeeded = SendPlain(kind, connection, text, &reply, &replyLength);
    if (reply) MemDisposePtr(reply);
    if (succeeded) {
        done = 1;
        return 0;
    }
    // Not done: it is tried again on the next acquisition.
    PMString question(questionKey, PMString::kTranslateDuringCall);
    PMString statement;
    statement.SetPlatformString(std::string_view(TextOf(text), text[0]));
    ReplaceCaretPlaceholders(question, &statement, nullptr, nullptr, nullptr);
    question.SetTranslatable(false);
    const bool yes = AskYesNoText(question, true, kAlertQuestionIcon);
    // The answer travels only in resultCode. The status is 0 even after a no, so a caller that
    // must stop has to test for kDeclined.
    if (resultCode) *resultCode = yes ? AcquireResult::kWentOn : AcquireResult::kDeclined;
    // The log receives the question with its statement whichever answer was given, cut to
    // kPStringMaxLength.
    if (messageLog) {
        uint8_t line[kPStringBufferSize];
        PMStringToPStringMax(question, line, kPStringMaxLength);
        AppendPString(messageLog, line);
    }
    return 0;
}

}  // namespace

REGISTER_RESOURCE_FRAGMENT(RequestFragments, kFragment)

void BuildPlaceholderList(const RecordRequest& request, PlaceholderList* list)
{
    // Fills the list from the request. The texts made here (search text, record number, label tree
    // node) are written to buffers inside the list, so they are still there when the companion is
    // called after this function has returned.
    if (!list) return;
    list->count = 0;
    std::memset(list->searchText, 0, sizeof list->searchText);
    std::memset(list->recordNumber, 0, sizeof list->recordNumber);

    // The search text: the criteria's prefix and suffix around the key when criteria are wanted.
    BuildSearchText(request.key, request.criteriaWanted ? request.criteria : nullptr, list->searchText);
    // With key 12 and a criteria prefix A- switched on, this is A-12 when criteria are wanted and
    // 12 when not; <SEQUENCE_NUMBER> below is the bare key, 12, in both cases.
    AddText(list, "<SEARCH_KEY>", list->searchText);

    // The last byte of the buffer is left out and stays zero from the memset, so the digits remain
    // terminated. A request by key with the default number gives -1.
    const auto written = std::to_chars(list->recordNumber, list->recordNumber + sizeof list->recordNumber - 1,
                                       request.recordNumber);
    AddEntry(list, "<RECORD_NUMBER>", list->recordNumber, static_cast<int32_t>(written.ptr - list->recordNumber));

    if (request.key) {
        AddText(list, "<SEQUENCE_NUMBER>", request.key);
    } else {
        // A missing key still gives an entry with an empty value, unlike the optional names below,
        // which are left out when null.
        AddEntry(list, "<SEQUENCE_NUMBER>", "", 0);
    }
    AddText(list, "<DDF_NAME>", request.definitionName);
    AddText(list, "<EXTRACTION_RECORD_NAME>", request.linkName);
    AddText(list, "<VARIABLE_LINK_NAME>", request.linkName);
    // The style name depends on the criteria name: without criteria neither entry is added, with
    // criteria the style entry is present even if empty.
    if (request.criteriaName) {
        AddText(list, "<SEARCH_CRITERIA_NAME>", request.criteriaName);
        if (request.styleName) {
            AddText(list, "<STYLE_RECORD_NAME>", request.styleName);
        } else {
            AddEntry(list, "<STYLE_RECORD_NAME>", "", 0);
        }
    }
    AddText(list, "<DOC_NAME>", request.documentName);
    AddText(list, "<PAGE_NAME>", request.pageName);
    AddText(list, "<PAGE_NUMBER>", request.pageNumber);
    AddText(list, "<NOTES_FIELD_1>", request.notes1);
    AddText(list, "<NOTES_FIELD_2>", request.notes2);
    AddText(list, "<NOTES_FIELD_3>", request.notes3);

    if (request.labelTreeNode) {
        // Pairs of length-prefixed texts, name then value, up to an empty name: name:value; each, cut at
        // 1,023 bytes.
        int32_t used = 0;
        auto append = [&](const void* bytes, int32_t count) {
            // Copies only what still fits, so used never passes kLabelTreeNodeValueSize and a long
            // pair is cut in the middle.
            const int32_t n = std::min(count, kLabelTreeNodeValueSize - used);
            if (n > 0) std::memcpy(list->labelTreeNode + used, bytes, static_cast<size_t>(n));
            used += std::max(n, 0);
        };
        const uint8_t* at = request.labelTreeNode;
        // The pairs A, 12 and B, 3 become A:12;B:3; with used at 9. The walk relies on the empty
        // name at the end, unless the buffer fills first.
        while (at[0] != 0 && used < kLabelTreeNodeValueSize) {
            const uint8_t* value = at + 1 + at[0];
            append(at + 1, at[0]);
            append(":", 1);
            append(value + 1, value[0]);
            append(";", 1);
            at = value + 1 + value[0];
        }
        AddEntry(list, "<LABEL_TREE_NODE>", list->labelTreeNode, used);
    }
}

int16_t FetchODBCFieldValue(DataSourceConnection* connection, RecordRequest* request, bool utf8, Ptr* bytes,
                            int32_t* length, int16_t* resultCode, int16_t status)
{
    return FetchFieldValue(kODBCKind, connection, request, utf8, bytes, length, resultCode, status);
}

int16_t FetchHTTPFieldValue(DataSourceConnection* connection, RecordRequest* request, bool utf8, Ptr* bytes,
                            int32_t* length, int16_t* resultCode, int16_t status)
{
    return FetchFieldValue(kHTTPKind, connection, request, utf8, bytes, length, resultCode, status);
}

// Sends the connection's SQL prologue unless it has already succeeded; RunOnce asks the user when
// it fails.
int16_t RunSQLPrologue(DataSourceConnection* connection, AcquireResult* resultCode, uint8_t* messageLog, int16_t status)
{
    return RunOnce(kODBCKind, connection, true, kSQLPrologueFailedKey, resultCode, messageLog, status);
}

int16_t RunSQLEpilogue(DataSourceConnection* connection, AcquireResult* resultCode, uint8_t* messageLog, int16_t status)
{
    return RunOnce(kODBCKind, connection, false, kSQLEpilogueFailedKey, resultCode, messageLog, status);
}

int16_t RunREQPrologue(DataSourceConnection* connection, AcquireResult* resultCode, uint8_t* messageLog, int16_t status)
{
    return RunOnce(kHTTPKind, connection, true, kREQPrologueFailedKey, resultCode, messageLog, status);
}

int16_t RunREQEpilogue(DataSourceConnection* connection, AcquireResult* resultCode, uint8_t* messageLog, int16_t status)
{
    return RunOnce(kHTTPKind, connection, false, kREQEpilogueFailedKey, resultCode, messageLog, status);
}

// Sends the row count statement and reads the reply as a decimal number. The count is 0 with
// status 0 when the statement is off or empty, and 0 with kFragmentStatusODBC when it fails.
int16_t RunSQLRowCount(DataSourceConnection* connection, int32_t* count, int16_t status)
{
    int32_t localCount = 0;
    if (!count) count = &localCount;
    if (status != 0) return status;
    *count = 0;
    if (!connection || !connection->rowCountOn || connection->rowCount[0] == 0) return 0;
    char* reply = nullptr;
    int32_t replyLength = 0;
    const bool succeeded = SendPlain(kODBCKind, connection, connection->rowCount, &reply, &replyLength);
    uint8_t number[kPStringBufferSize] = {};
    if (reply) {
        // Limited by the stated length, the block's real size and the longest length-prefixed
        // text, whichever is least.
        const int32_t bytes = std::clamp(replyLength, 0, std::min(MemGetPtrSize(reply), kPStringMaxLength));
        AppendBytes(number, reinterpret_cast<const uint8_t*>(reply), static_cast<size_t>(bytes));
        MemDisposePtr(reply);
    }
    // The reply may exist even after a failure, so it is freed before this return.
    if (!succeeded) return kFragmentStatusODBC;
    // A reply of the four bytes 1250 was copied to number with length byte 4 and gives the count
    // 1250.
    PStringToNum(number, count);
    return 0;
}
