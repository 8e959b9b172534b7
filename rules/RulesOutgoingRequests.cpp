/*
 * Sends Corvale's requests to other modules, and to itself, over the module bus. Most functions
 * build an OutgoingRequest, fill its argument or reply area, call Send and then read the result by
 * one of three conventions: RS1, RS2 or RS3. The areas serve both directions, so inputs must be in
 * place before Send and answers are decoded after it. Many requests carry addresses of the
 * caller's variables or of locals, which need to stay alive until Send returns. GetScriptNameAt
 * and RequestRuleTag use other block layouts but go through the same RouteCorvaleRequest.
 */
#include "rules/RulesOutgoingRequests.h"

#include <algorithm>
#include <cstring>

#include "common/bus/ScriptingRequests.h"
#include "common/bus/UrlTransferRequests.h"
#include "rules/RulesRequestService.h"
#include "rules/RulesStatus.h"

namespace {

// Every request sent here is routed against this table, so a new function that addresses another
// module needs an entry for its code.
constexpr ModuleRoute kCorvaleRoutes[] = {
    BusRoute(kScriptingModuleCode),   // Ombrel
    BusRoute(kUrlTransferModuleCode),  // Ostrevin
    BusRoute(kRulesModuleCode),            // Corvale itself
    BusRoute(kPricingModuleCode),     // Lumenfield's pricing module
    BusRoute(kMergeModuleCode),       // Lumenfield's merge module
    BusRoute(kRozWModuleCode),
};

// Reply-area offsets of the main plug-in's answers (LumenfieldRequests.h).
constexpr uint32_t kReplyNameOffset = kLumenfieldReplyNameOffset;
constexpr uint32_t kReplySecondBufferOffset = kLumenfieldReplyNameBufferOffset;

// A long-form request to one code: prepared, sent, and read back by the sender's convention.
struct OutgoingRequest {
    LongModuleRequest request;
    ModuleCode code;
    // Holds the routing answer after Send; FetchURLTextForRule hands it to its caller.
    int32_t routed = NoModuleForCode;

    OutgoingRequest(ModuleCode to, int32_t selector, int32_t preset = NoModuleForCode, bool senderCode = false)
        : code(to)
    {
        // Prepare is told to leave the sender code out. The flag writes one afterwards, and it is
        // the scripting module's code whichever module the request goes to.
        request.Prepare(selector, preset, LongModuleRequest::SenderCode::kWithout);
        if (senderCode) SetAreaInt32(request.reply, kSenderCodeOffset, kScriptingModuleCode);
    }
    OutgoingRequest(ModuleCode to, LumenfieldSelector selector, int32_t preset = NoModuleForCode,
                    bool senderCode = false)
        : OutgoingRequest(to, SelectorNumber(selector), preset, senderCode)
    {
    }
    // A request to the main merge plug-in, its arguments encoded from their struct.
    template <typename Arguments>
    OutgoingRequest(ModuleCode to, const Arguments& arguments, int32_t preset = NoModuleForCode,
                    bool senderCode = false) requires requires
    {
        // Only structs that carry their own selector fit this constructor; a bare selector or
        // number goes to the other two. The arguments therefore cannot be sent under a selector
        // that is not theirs.
        Arguments::kSelector;
    } : OutgoingRequest(to, Arguments::kSelector, preset, senderCode)
    {
        // The delegated constructor has already run Prepare, so the arguments go into an area that
        // is set up.
        EncodeLumenfieldArguments(arguments, request.argument);
    }
    uint8_t* R() { return request.reply; }
    uint8_t* A() { return request.argument; }
    void Send() { routed = RouteCorvaleRequest(code, 0, &request.block); }
    // For requests whose result is the first 16 bits of the reply: that value counts only when the
    // block's status is 0, and any other status gives kRulesRequestNotAnswered.
    int16_t RS1() const
    {
        return request.block.status != 0 ? kRulesRequestNotAnswered : GetAreaInt16(request.reply, 0);
    }
    // The same reply value without a look at the status. A function that must tell "no answer"
    // from an answer tests the status before it, as GetCurrentDefinitionName does.
    int16_t RS2() const { return GetAreaInt16(request.reply, 0); }
    // For requests whose result is the block's status itself; the reply value is ignored.
    int16_t RS3() const { return static_cast<int16_t>(request.block.status); }
};

// Writes the name as a length byte and its bytes, without a terminator. A name of 300 bytes is cut
// to 255, the most the length byte can express; an empty one writes just the 0.
void PutReplyName(uint8_t* reply, uint32_t offset, std::string_view name)
{
    const size_t length = std::min<size_t>(name.size(), 255);
    reply[offset] = static_cast<uint8_t>(length);
    if (length > 0) std::memcpy(reply + offset + 1, name.data(), length);
}

// Reads the form PutReplyName writes: a length byte of 3 takes the three bytes after it. The
// result is a copy and outlives the request.
std::string ReplyName(const uint8_t* reply, uint32_t offset)
{
    // The reply area ends 368 bytes in: a name at 56 has room for its 255 bytes.
    return std::string(reinterpret_cast<const char*>(reply + offset + 1), reply[offset]);
}

}  // namespace

std::span<const ModuleRoute> GetCorvaleModuleRoutes() { return kCorvaleRoutes; }

// The second argument is ignored and the calls here pass 0. Results are left in the block and its
// areas, while the return value only tells how routing went.
int32_t RouteCorvaleRequest(int32_t code, int32_t /*unused*/, ModuleRequestBlock* block)
{
    return RouteModuleRequest(kCorvaleRoutes, code, block);
}

// ---- The main merge plug-in

int16_t GetMergeModeAndSearchKeyFlag(int16_t* searchKeyFlag, int16_t* productMode)
{
    // Both outputs travel as the caller's own pointers, so nothing is copied after Send.
    OutgoingRequest r(kMergeModuleCode,
                      GetProductModeAndSearchKeyFlagRequest{.searchKeyFlag = searchKeyFlag, .productMode = productMode},
                      RequestNotHandled);
    r.Send();
    return r.RS3();
}

int16_t TranslateRuleRecordNumber(int32_t* recordNumber)
{
    // Passes the address of the caller's number as the start of a range and sets no other field,
    // so a translated number comes back in the same variable.
    OutgoingRequest r(kMergeModuleCode, TranslateRecordRangeRequest{.firstRecord = recordNumber});
    r.Send();
    return r.RS1();
}

int16_t IsParentSpreadListed(uint32_t spreadUID, uint8_t* listed)
{
    // Set before sending, so a spread counts as listed when nobody answers.
    if (listed) *listed = 1;
    // The request takes an address, so the number needs a local that lives until Send has
    // returned.
    const int32_t spread = static_cast<int32_t>(spreadUID);
    OutgoingRequest r(kMergeModuleCode, GetSpreadVariableFlagRequest{.spreadUID = &spread, .variable = listed},
                      NoModuleForCode, true);
    r.Send();
    return r.RS1();
}

int16_t GetSearchCriteriaInfo(int32_t* index, void* dataArea)
{
    // Goes to the pricing module, not to the merge module. No size is sent with dataArea, so the
    // caller must provide enough room for the name.
    OutgoingRequest r(kPricingModuleCode,
                      GetSearchCriteriaInfoRequest{.index = index, .foundName = static_cast<uint8_t*>(dataArea)},
                      NoModuleForCode, true);
    r.Send();
    return r.RS1();
}

int16_t EnsureMergeDefinition()
{
    OutgoingRequest r(kMergeModuleCode, LumenfieldSelector::kEnsureFrontDocumentRecordDefinition);
    r.Send();
    return r.RS2();
}

int16_t EditTextInMergeDialog(PMString* text, PMString* title)
{
    OutgoingRequest r(kMergeModuleCode, EditDataStringRequest{.text = text, .title = title});
    r.Send();
    return r.RS1();
}

int16_t RunMergeSearchCriteriaAction()
{
    OutgoingRequest r(kMergeModuleCode, LumenfieldSelector::kOpenSearchCriteriaDialogForRequest);
    r.Send();
    return r.RS2();
}

int16_t GetCurrentDefinitionName(std::string& name)
{
    name.clear();
    OutgoingRequest r(kMergeModuleCode, DefinitionNamesReply::kSelector);
    r.Send();
    // Tested before decoding, so without an answer the name stays empty as cleared above.
    if (r.request.block.status != 0) return kRulesRequestNotAnswered;
    const auto answer = DecodeLumenfieldReply<DefinitionNamesReply>(r.R());
    name = ReplyName(answer.name.data(), 0);
    // The name has been filled in even when this value is not 0, so callers should check the
    // result first.
    return r.RS2();
}

int16_t GetCurrentDefinitionAndDataNames(std::string& name, std::string& dataName)
{
    name.clear();
    dataName.clear();
    // Room for a length byte and 255 bytes. The zeros make the second name read as empty if the
    // answer does not fill it.
    uint8_t second[256] = {};
    OutgoingRequest r(kMergeModuleCode, DefinitionNamesReply::kSelector);
    // The reply area carries input here: the buffer's address has to be in it before Send.
    EncodeLumenfieldReply(DefinitionNamesReply{.settingsNameBuffer = second}, r.R());
    r.Send();
    if (r.request.block.status != 0) return kRulesRequestNotAnswered;
    const auto answer = DecodeLumenfieldReply<DefinitionNamesReply>(r.R());
    name = ReplyName(answer.name.data(), 0);
    dataName.assign(reinterpret_cast<const char*>(second + 1), second[0]);
    return r.RS2();
}

int16_t RequestDataSourceName(std::string* name)
{
    // Without a place for the name nothing is sent.
    if (!name) return -1;
    name->clear();
    uint8_t buffer[256] = {};
    OutgoingRequest r(kMergeModuleCode, LumenfieldSelector::kGetDataSourceName);
    SetAreaPointer(r.R(), kReplySecondBufferOffset, buffer);
    r.Send();
    if (r.request.block.status != 0) return kRulesRequestNotAnswered;
    *name = ReplyName(r.R(), kReplyNameOffset);
    return r.RS2();
}

int16_t GetMergeRecordCounts(int32_t* count, int16_t* headerFlag, uint8_t* listInUse)
{
    OutgoingRequest r(kMergeModuleCode, RecordCountReply::kSelector);
    r.Send();
    // Without an answer the outputs keep the values they had, as they are not cleared first.
    if (r.request.block.status != 0) return kRulesRequestNotAnswered;
    const auto answer = DecodeLumenfieldReply<RecordCountReply>(r.R());
    if (count) *count = answer.recordCount;
    if (headerFlag) *headerFlag = answer.headerFlag;
    if (listInUse) *listInUse = answer.listInForce;
    return r.RS2();
}

int16_t RequestLinkData(std::string_view linkName, int32_t recordNumber, const RuleItemRef& item,
                        const RuleItemRef& page, const PStringField<256>& text2, const PStringField<256>& text3,
                        Ptr* data, int32_t* length)
{
    if (data) *data = nullptr;
    if (length) *length = 0;
    OutgoingRequest r(kMergeModuleCode,
                      LinkDataForRecordRequest{.item = &item, .page = &page, .recordNumber = recordNumber});
    // The inputs are split over both areas: the link name goes into the reply area, the record,
    // item, page and two key texts into the argument area.
    PutReplyName(r.R(), kReplyNameOffset, linkName);
    // The copies below take their length from the source, so a field of another size would run
    // into its neighbour or leave part of it unset.
    static_assert(sizeof text2.bytes == kLinkDataKeyTextSize && sizeof text3.bytes == kLinkDataKeyTextSize);
    std::memcpy(r.A() + kLinkDataKeyTextOffset, text2.bytes, sizeof text2.bytes);
    std::memcpy(r.A() + kLinkDataSecondKeyTextOffset, text3.bytes, sizeof text3.bytes);
    r.Send();
    // A request without an answer and one answered with an error give the same result; both
    // outputs are null and 0 then.
    if (r.request.block.status != 0 || r.RS2() != 0) return kRuleLinkDataNotFetched;
    // The answer comes back in the argument area that carried the request, so it can be decoded
    // only after Send. The data pointer is passed on as received, without copying the bytes.
    const auto answer = DecodeLumenfieldArguments<LinkDataForRecordAnswer>(r.A());
    if (data) *data = answer.data;
    if (length) *length = answer.length;
    return 0;
}

int16_t GetLinkNameAt(int32_t index, std::string& name)
{
    name.clear();
    OutgoingRequest r(kMergeModuleCode, LinkAtReply::kSelector);
    // The index is sent in the reply area, which later holds the name.
    EncodeLumenfieldReply(LinkAtReply{.linkIndex = index}, r.R());
    r.Send();
    // The cast gives -1. The merge module's own error value is not passed on, and the name stays
    // empty.
    if (r.request.block.status != 0 || r.RS2() != 0) return static_cast<int16_t>(0xFFFF);
    const auto answer = DecodeLumenfieldReply<LinkAtReply>(r.R());
    name = ReplyName(answer.name.data(), 0);
    return 0;
}

bool LinkExistsInDefinition(std::string_view linkName)
{
    OutgoingRequest r(kMergeModuleCode, kUnservedLinkExistsSelector);
    PutReplyName(r.R(), kReplyNameOffset, linkName);
    r.Send();
    // True takes both a status of 0 and a reply value of 0, so an unanswered request reads as "no
    // such link".
    return r.request.block.status == 0 && r.RS2() == 0;
}

int16_t SetPageOmitted(const RuleItemRef& document, int32_t pageIndex, uint8_t flag)
{
    OutgoingRequest r(kMergeModuleCode,
                      SetBuiltPageFlagsRequest{.flags = flag, .builtPage = pageIndex, .document = &document});
    r.Send();
    return r.RS3();
}

int16_t GetRecordCountInfo(int32_t* count, int16_t* utf8)
{
    OutgoingRequest r(kMergeModuleCode, DataFileInReplyAnswer::kSelector);
    r.Send();
    if (r.request.block.status != 0) return kRulesRequestNotAnswered;
    const auto answer = DecodeLumenfieldReply<DataFileInReplyAnswer>(r.R());
    // With a count of 0 neither output is written, though the function may still answer 0. Callers
    // should set both variables beforehand.
    if (answer.recordCount != 0) {
        if (count) *count = answer.recordCount;
        // The data source's mode value, which the test dialog takes as its UTF-8 flag.
        if (utf8) *utf8 = answer.sourceMode;
    }
    return r.RS2();
}

int16_t ExpandLinkReferences(PMString& text, int32_t recordIndex, const RuleItemRef& item)
{
    // The text goes by address and is expanded in place; the record index is the address of this
    // function's own parameter.
    OutgoingRequest r(kMergeModuleCode,
                      ExpandInlineLinkMarkersRequest{.text = &text, .record = &recordIndex, .item = &item});
    r.Send();
    return r.RS1();
}

int16_t NotifyMergeRules2024()
{
    OutgoingRequest r(kMergeModuleCode, LumenfieldSelector::kStoreRulesWithRecordDefinition);
    r.Send();
    return r.RS2();
}

int16_t NotifyMergeRules2021()
{
    OutgoingRequest r(kMergeModuleCode, LumenfieldSelector::kEnableRuleSetOfRecordDefinition);
    r.Send();
    return r.RS2();
}

int16_t ReloadMergeDefinitionRules()
{
    OutgoingRequest r(kMergeModuleCode, LumenfieldSelector::kReselectCurrentRecordDefinition);
    r.Send();
    return r.RS2();
}

int16_t SetMergeLayerVisible(const PMString* layerName, int16_t visible)
{
    // The flag's address is that of the local parameter, so a change made to it by the receiver
    // would not reach the caller.
    OutgoingRequest r(kMergeModuleCode, SetLayerVisibleInTableRequest{.layerName = layerName, .visible = &visible},
                      RequestNotHandled);
    r.Send();
    return r.RS3();
}

int16_t SetPlacedPDFPage(const RuleItemRef& item, int32_t pageNumber)
{
    OutgoingRequest r(kMergeModuleCode, SetPDFPageImportOptionsRequest{.frame = &item, .page = &pageNumber},
                      RequestNotHandled);
    r.Send();
    return r.RS3();
}

// ---- The scripting plug-in

int16_t SetScriptInputText(Ptr* data, int32_t* length)
{
    OutgoingRequest r(kScriptingModuleCode, SelectorNumber(ScriptingSelector::kSetScriptValues), NoModuleForCode, true);
    // The cast changes only the signedness of the length; the caller's own variables are handed
    // over.
    EncodeScriptValuesRequest({data, reinterpret_cast<const uint32_t*>(length)}, r.A());
    r.Send();
    return r.RS1();
}

int16_t GetScriptOutputText(Ptr* data, int32_t* length)
{
    OutgoingRequest r(kScriptingModuleCode, SelectorNumber(ScriptingSelector::kGetScriptReturnValue), NoModuleForCode, true);
    EncodeScriptReturnValueRequest({data, length}, r.A());
    r.Send();
    return r.RS1();
}

int16_t RunRuleScript(const uint8_t* scriptName, const IDFile* folder)
{
    // The script's values are set beforehand with SetScriptInputText and its result is fetched
    // afterwards with GetScriptOutputText. Unlike those two, this one answers the block's status.
    OutgoingRequest r(kScriptingModuleCode, SelectorNumber(ScriptingSelector::kRunScriptFile));
    ScriptRunRequest run;
    run.scriptName = scriptName;
    run.folder = folder;
    EncodeScriptRunRequest(run, r.A());
    r.Send();
    return r.RS3();
}

int16_t GetScriptNameAt(int32_t index, char** name, int32_t* length)
{
    // Uses a block with a single area instead of OutgoingRequest, so there is no reply value to
    // read and the status is the only result. Name and length come back through the caller's
    // pointers.
    SecondPointerModuleRequest<kArgumentAreaSize> request;
    request.Prepare(SelectorNumber(ScriptingSelector::kGetScriptFileName), RequestNotHandled);
    EncodeScriptFileNameRequest({&index, name, length, nullptr}, request.area);
    RouteCorvaleRequest(kScriptingModuleCode, 0, &request.block);
    return static_cast<int16_t>(request.block.status);
}

// ---- The URL transfer service

int16_t FetchURLTextForRule(const std::string& url, std::string& result, int32_t* transferCode, int32_t* routed)
{
    OutgoingRequest r(kUrlTransferModuleCode, SelectorNumber(UrlTransferSelector::kPerformURLFetch), NoModuleForCode, true);
    // The fetched text and the transfer code are written through these pointers, so the strings
    // must outlive Send.
    URLFetchRequest{.url = &url, .text = &result, .transferCode = transferCode}.Encode(r.A());
    r.Send();
    // Handed out whatever the outcome, so the caller can tell a routing failure from a failed
    // transfer.
    if (routed) *routed = r.routed;
    return r.RS1();
}

// ---- Corvale itself

namespace {

// Shared by the frame and page requests, whose structs encode themselves into the two areas.
// Corvale addresses itself over the bus here; the status is the result, and the tag and action
// codes arrive through the pointers in the struct.
template <typename Request>
int16_t RequestRuleTag(RulesSelector selector, const Request& tagRequest)
{
    ShortModuleRequestWithArguments<> request;
    request.Prepare(SelectorNumber(selector));
    tagRequest.Encode(request.reply, request.argument);
    RouteCorvaleRequest(kRulesModuleCode, 0, &request.block);
    return static_cast<int16_t>(request.block.status);
}

}  // namespace

int16_t RequestFrameRuleTag(const RuleItemRef& frame, objectRuleSlugRec& tag, std::vector<int32_t>* actionCodes)
{
    FrameRuleTagRequest request;
    // The frame's bytes are copied into the request, while the tag and the list stay the caller's
    // and are reached by address.
    std::memcpy(request.frame.data(), frame.bytes, sizeof frame.bytes);
    request.tag = &tag;
    request.actionCodes = actionCodes;
    return RequestRuleTag(RulesSelector::kGetFrameRuleTag, request);
}

int16_t RequestPageRuleTag(IDocument* document, int32_t pageNumber, objectRuleSlugRec& tag,
                           std::vector<int32_t>* actionCodes)
{
    return RequestRuleTag(
        RulesSelector::kGetPageRuleTag,
        PageRuleTagRequest{.document = document, .pageNumber = pageNumber, .tag = &tag, .actionCodes = actionCodes});
}
