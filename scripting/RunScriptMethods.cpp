// Script methods that prepare, start and follow Lumenfield's runs without dialogs: the merge and pricing
// sessions with their record range, run parameters, copies, label sort order, log file, prompts and product
// mode; the starts of merge, build-document, preflight and pricing runs; the state, statistics, error entries,
// output files, documents, built pages and document information of a run; and the output parameters handed to
// the output drivers with the starts of their output runs.
#include <vector>

#include "common/bus/OutputDriverRequests.h"
#include "host/doc/IDocFileHandler.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/script/ScriptProvider.h"
#include "scripting/MergeAutomationSupport.h"
#include "scripting/ScriptMethods.h"
#include "scripting/ScriptingDocument.h"

namespace mergeautomation::runmethods {

using namespace scriptmethods;

using T = ScriptValueType;

// Answers [status] of a request without arguments.
ErrorCode Plain(ScriptID method, ScriptRequestData& data, ModuleCode code, LumenfieldSelector selector)
{
    // Only the selector goes out, so a run started this way works with whatever the module already
    // holds from earlier requests, such as the parameters and record range set below.
    return Answer(data, method, SendRequest(code, selector));
}

// ---- Session set-up

ErrorCode HandleInitializeMergeSession(ScriptID method, ScriptRequestData& data)
{
    const UIDRef document = ResolveDocumentParameter(data, ID("docu"));
    PMString stateFile, responseFile, statusURL;
    int32_t stateStep = 0, responseStep = 0, urlStep = 0;
    READ(data.ExtractText(ID("QVsf"), stateFile, kOptional));
    READ(data.ExtractInt32(ID("QVsm"), stateStep, kOptional));
    READ(data.ExtractText(ID("QVcf"), responseFile, kOptional));
    READ(data.ExtractInt32(ID("QVcm"), responseStep, kOptional));
    READ(data.ExtractText(ID("QVsu"), statusURL, kOptional));
    READ(data.ExtractInt32(ID("QVum"), urlStep, kOptional));
    // Both file objects are built even from empty texts, but the request gets their addresses only
    // when the text is not empty. They are named locals because an address of a temporary would
    // not last until the send.
    const IDFile stateIDFile(stateFile.GetUTF8String()), responseIDFile(responseFile.GetUTF8String());
    int32_t linkCount = 0, recordsPerPage = 0;
    // The request carries addresses of locals, for input and output alike, so these must live
    // until SendRequest returns. An empty state file, response file or status URL travels as a
    // null pointer. The three percent steps are sent regardless: a script that gives only QVsf
    // sends its file with a step of 0, and null for the other two targets.
    const int16_t result =
        SendRequest(kMergeModuleCode,
                    InitializeMergeSessionRequest{.document = &document,
                                                  .sessionStateFile = stateFile.IsEmpty() ? nullptr : &stateIDFile,
                                                  .sessionStatePercentStep = &stateStep,
                                                  .responseFile = responseFile.IsEmpty() ? nullptr : &responseIDFile,
                                                  .responsePercentStep = &responseStep,
                                                  .variableItemCount = &linkCount,
                                                  .recordsPerSet = &recordsPerPage,
                                                  .statusURL = statusURL.IsEmpty() ? nullptr : &statusURL,
                                                  .statusURLPercentStep = &urlStep});
    // The two counts start at 0 and are returned whatever the result is, so a script has to look
    // at the status before it uses them.
    return Answer(data, method, result, {Int(linkCount), Int(recordsPerPage)});
}

// The pricing counterpart of HandleInitializeMergeSession. It hands over the document alone, to
// the pricing module, and answers no counts.
ErrorCode HandleInitializePricingSession(ScriptID method, ScriptRequestData& data)
{
    const UIDRef document = ResolveDocumentParameter(data, ID("docu"));
    return Answer(data, method,
                  SendRequest(kPricingModuleCode, InitializePricingSessionRequest{.document = &document}));
}

// One row serves two places: HandleSetMergeParams reads the value by id and type, and
// AppendEntries registers the parameter by id, name and type. The fallback is what an absent
// parameter yields; for a boolean row any non-zero fallback means true.
struct MergeParameter {
    const char* id;
    const char* name;
    T type;
    int32_t fallback;
};
// The seventeen parameters of QVmp in the order of SetMergeParamsRequest's fields; booleans travel as one byte,
// p_Rn (the page-set numbering) as an int32, the reverse and end flags of the label sort order as their low 16
// bits.
constexpr MergeParameter kMergeParameters[17] = {
    {"p_SR", "firstRecord", T::kInteger, 0},  {"p_ER", "lastRecord", T::kInteger, 0},
    {"pSFR", "skipFirstRecord", T::kBoolean, 0}, {"p_Sp", "recordsPerPage", T::kInteger, 0},
    {"p_Md", "arrangement", T::kInteger, 0},   {"p_DR", "copyFit", T::kInteger, -1},
    {"p_Wi", "items", T::kInteger, 0},         {"p_Rn", "runOption1", T::kBoolean, 1},
    {"p_Ts", "runOption2", T::kBoolean, 0},    {"p_Pg", "runOption3", T::kBoolean, 1},
    {"p_Ag", "runOption4", T::kBoolean, 1},    {"p_Gm", "groupedPictures", T::kBoolean, 1},
    {"rows", "rows", T::kInteger, 1},          {"cols", "columns", T::kInteger, 2},
    {"revo", "reverse", T::kInteger, 0},       {"sequ", "feed", T::kInteger, 0},
    {"padl", "endFlag", T::kInteger, 0},
};

// Lets an id held as a plain pointer, as in a table row, go to MakeScriptID, which takes a
// five-element array. The pointer must therefore lead to four characters and a terminator; a
// shorter id has to be padded with spaces, as in "pva ".
ScriptID IDOfLetters(const char* letters) { return MakeScriptID(*reinterpret_cast<const char(*)[5]>(letters)); }

ErrorCode HandleSetMergeParams(ScriptID method, ScriptRequestData& data)
{
    // The slots follow the rows of kMergeParameters, and the code below picks them by number: 2 is
    // the skip flag, 8 to 11 are the run options, 14 and 16 the two narrowed label flags.
    // Inserting or moving a row shifts these numbers, so the table, the size 17 and the indexes
    // below have to change together.
    int32_t values[17];
    for (int i = 0; i < 17; ++i) {
        const MergeParameter& parameter = kMergeParameters[i];
        // Set before the extraction, so that an absent parameter keeps it. A script that names
        // neither p_DR nor cols ends up with -1 in slot 5 and 2 in slot 13.
        values[i] = parameter.fallback;
        if (parameter.type == T::kBoolean) {
            bool flag = parameter.fallback != 0;
            READ(data.ExtractBoolean(IDOfLetters(parameter.id), flag, kOptional));
            // Booleans are extracted into a real bool first and then stored as 1 or 0, so one
            // int32 array can hold every row.
            values[i] = flag ? 1 : 0;
        } else {
            READ(data.ExtractInt32(IDOfLetters(parameter.id), values[i], kOptional));
        }
    }
    // The request takes these flags as single bytes, so they need variables of their own; pointing
    // at the int32 slots would give the wrong width.
    const uint8_t skipFirst = Byte(values[2] != 0);
    const uint8_t runOptions[4] = {Byte(values[8] != 0), Byte(values[9] != 0), Byte(values[10] != 0),
                                   Byte(values[11] != 0)};
    // The narrowing keeps just the low half of the number: 1 stays 1, 65537 also becomes 1, and
    // 65536 becomes 0.
    const int16_t labelReverse = static_cast<int16_t>(values[14]), labelEnd = static_cast<int16_t>(values[16]);
    SetMergeParamsRequest request{.firstRecord = &values[0],
                                  .lastRecord = &values[1],
                                  .skipFirst = &skipFirst,
                                  .recordsPerStep = &values[3],
                                  .mergeMethodCode = &values[4],
                                  .copyFitSet = &values[5],
                                  .passChoice = &values[6],
                                  .pageSetNumbering = &values[7],
                                  .labelRows = &values[12],
                                  .labelColumns = &values[13],
                                  .labelReverse = &labelReverse,
                                  .labelFeed = &values[15],
                                  .labelEnd = &labelEnd};
    // The array member is filled after the initializer. Slots 8, 9, 10 and 11, read from p_Ts,
    // p_Pg, p_Ag and p_Gm, land in run options 0 to 3. The byte array must outlive the send on the
    // next line.
    for (int i = 0; i < 4; ++i) request.runOptions[i] = &runOptions[i];
    return Answer(data, method, SendRequest(kMergeModuleCode, request));
}

ErrorCode HandleSetPricingMergeParams(ScriptID method, ScriptRequestData& data)
{
    // The fallbacks shared with QVmp agree with its table: -1 for p_DR, 0 for p_Wi, and true for
    // p_Pg and p_Gm. A change to one of them in either place makes the merge and the pricing
    // method differ.
    int32_t first = 0, last = 0, copyFit = -1, items = 0;
    bool pages = true, groupedPictures = true;
    READ(data.ExtractInt32(ID("StPg"), first, kOptional));
    READ(data.ExtractInt32(ID("EdPg"), last, kOptional));
    READ(data.ExtractInt32(ID("p_DR"), copyFit, kOptional));
    READ(data.ExtractInt32(ID("p_Wi"), items, kOptional));
    READ(data.ExtractBoolean(ID("p_Pg"), pages, kOptional));
    READ(data.ExtractBoolean(ID("p_Gm"), groupedPictures, kOptional));
    // The request points at one-byte flags, so the two bools are turned into named bytes that stay
    // alive until the send is over.
    const uint8_t pagesByte = Byte(pages), groupedByte = Byte(groupedPictures);
    return Answer(data, method,
                  SendRequest(kPricingModuleCode, SetPricingMergeParamsRequest{.firstPage = &first,
                                                                               .lastPage = &last,
                                                                               .copyFitSet = &copyFit,
                                                                               .passChoice = &items,
                                                                               .option1 = &pagesByte,
                                                                               .option2 = &groupedByte}));
}

// Takes the first three parameters of QVmp under the same ids and fallbacks, but sends them by a
// request of their own. Called without arguments it sends 0, 0 and false rather than leaving the
// slots null.
ErrorCode HandleSetMergeRecordRange(ScriptID method, ScriptRequestData& data)
{
    int32_t first = 0, last = 0;
    bool skipFirst = false;
    READ(data.ExtractInt32(ID("p_SR"), first, kOptional));
    READ(data.ExtractInt32(ID("p_ER"), last, kOptional));
    READ(data.ExtractBoolean(ID("pSFR"), skipFirst, kOptional));
    const uint8_t skipByte = Byte(skipFirst);
    return Answer(data, method,
                  SendRequest(kMergeModuleCode, SetMergeRecordRangeRequest{
                                                    .firstRecord = &first, .lastRecord = &last, .skipFirst = &skipByte}));
}

// The pricing module's range has no skip flag, and it uses the ids StPg and EdPg, the same as in
// HandleSetPricingMergeParams. Both ends are sent as 0 when absent.
ErrorCode HandleSetPricingRecordRange(ScriptID method, ScriptRequestData& data)
{
    int32_t first = 0, last = 0;
    READ(data.ExtractInt32(ID("StPg"), first, kOptional));
    READ(data.ExtractInt32(ID("EdPg"), last, kOptional));
    return Answer(data, method,
                  SendRequest(kPricingModuleCode, SetPricingRecordRangeRequest{.firstPage = &first, .lastPage = &last}));
}

// The range is passed on as text, without being parsed here. When p_RR is absent the request still
// gets the address of an empty text, not a null pointer.
ErrorCode HandleSetRecordRangeText(ScriptID method, ScriptRequestData& data)
{
    PMString range;
    bool skipFirst = false;
    READ(data.ExtractText(ID("p_RR"), range, kOptional));
    READ(data.ExtractBoolean(ID("pSFR"), skipFirst, kOptional));
    const uint8_t skipByte = Byte(skipFirst);
    return Answer(data, method,
                  SendRequest(kMergeModuleCode, SetRecordRangeTextRequest{.rangeText = &range, .skipFirst = &skipByte}));
}

ErrorCode HandleSetRecordCopies(ScriptID method, ScriptRequestData& data)
{
    // The dialog is off unless the script asks for it, whereas HandleSetLabelSortParams shows its
    // dialog by default. Without pcop one copy is sent.
    bool show = false;
    int32_t copies = 1;
    PMString field;
    READ(data.ExtractBoolean(ID("shwd"), show, kOptional));
    READ(data.ExtractInt32(ID("pcop"), copies, kOptional));
    READ(data.ExtractText(ID("QVln"), field, kOptional));
    const int16_t showFlag = show ? 1 : 0;
    // The outputs have variables separate from the inputs. What the script is answered is
    // therefore what the request wrote, and 0, 0 and an empty text where it wrote nothing, never
    // an echo of the script's own values.
    int16_t accepted = 0;
    int32_t copiesOut = 0;
    PMString fieldOut;
    const int16_t result = SendRequest(kMergeModuleCode, SetRecordCopiesRequest{.showDialog = &showFlag,
                                                                                .copies = &copies,
                                                                                .field = &field,
                                                                                .confirmed = &accepted,
                                                                                .copiesOut = &copiesOut,
                                                                                .fieldOut = &fieldOut});
    // The confirmed flag is answered as an integer, so a script compares it with 0 instead of
    // testing a boolean.
    return Answer(data, method, result, {Int(accepted), Int(copiesOut), Text(fieldOut)});
}

ErrorCode HandleSetLabelSortParams(ScriptID method, ScriptRequestData& data)
{
    const UIDRef document = ResolveDocumentParameter(data, ID("docu"));
    // Shown by default: a script that wants to set the order silently has to pass shwd as false.
    bool show = true;
    READ(data.ExtractBoolean(ID("shwd"), show, kOptional));
    // Each order value given as -2 leaves its slot empty: Lumenfield keeps what the document holds.
    int32_t numbers[3] = {1, 1, 1};
    const char* numberIDs[3] = {"cols", "rows", "feed"};
    bool sendNumber[3] = {true, true, true};
    for (int i = 0; i < 3; ++i) {
        // An absent number keeps its 1 and is sent, which is not the same as giving -2. With cols
        // -2, rows 3 and no feed, the request gets a null column pointer, 3 rows and feed
        // direction 1.
        READ(data.ExtractInt32(IDOfLetters(numberIDs[i]), numbers[i], kOptional));
        sendNumber[i] = numbers[i] != -2;
    }
    bool sendEnd = true, sendReverse = true;
    int16_t end = 1, reverse = 0;
    // The two flags have their own way of saying "keep": ReadKeepableFlag reports in its send
    // variable whether the value is to travel. The fallbacks differ, true for the end flag and
    // false for the reverse flag.
    READ(ReadKeepableFlag(data, ID("pend"), true, sendEnd, end));
    READ(ReadKeepableFlag(data, ID("revo"), false, sendReverse, reverse));
    const int16_t showFlag = show ? 1 : 0;
    int16_t accepted = 0, endOut = 0, reverseOut = 0;
    int32_t columnsOut = 0, rowsOut = 0, feedOut = 0;
    // A null input slot is how "keep" reaches Lumenfield. The output slots are filled in
    // regardless, so the answer has a place for each order value even when the script left that
    // value alone.
    const int16_t result =
        SendRequest(kMergeModuleCode, SetLabelSortParamsRequest{.document = &document,
                                                                .showDialog = &showFlag,
                                                                .columns = sendNumber[0] ? &numbers[0] : nullptr,
                                                                .rows = sendNumber[1] ? &numbers[1] : nullptr,
                                                                .feedDirection = sendNumber[2] ? &numbers[2] : nullptr,
                                                                .endFlag = sendEnd ? &end : nullptr,
                                                                .reverse = sendReverse ? &reverse : nullptr,
                                                                .confirmed = &accepted,
                                                                .columnsOut = &columnsOut,
                                                                .rowsOut = &rowsOut,
                                                                .feedDirectionOut = &feedOut,
                                                                .endFlagOut = &endOut,
                                                                .reverseOut = &reverseOut});
    // The last two values arrive as 16-bit numbers and are answered as booleans, with any non-zero
    // number counting as true.
    return Answer(data, method, result,
                  {Int(accepted), Int(columnsOut), Int(rowsOut), Int(feedOut), Bool(endOut != 0), Bool(reverseOut != 0)});
}

ErrorCode HandleSetLogFile(ScriptID method, ScriptRequestData& data)
{
    IDFile file;
    READ(data.ExtractFile(ID("Mdpt"), file));
    // The request holds a bare character pointer, so the path needs a named string that lives
    // until the send is done.
    const std::string path = PathOf(file);
    return Answer(data, method, SendRequest(kMergeModuleCode, SetRequestLogRequest{.path = path.c_str()}));
}

ErrorCode HandleShowPrompts(ScriptID method, ScriptRequestData& data)
{
    // Serves two script methods and tells them apart by the id it was called with: QVV1 turns the
    // prompts on, and the other registered id, QVV0, turns them off. Registering it under a
    // further id would also turn them off.
    const uint8_t flag = method == ID("QVV1") ? 1 : 0;
    return Answer(data, method,
                  SendRequest(kMergeModuleCode, SetShowPromptsWhenScriptedRequest{.show = &flag}));
}

ErrorCode HandleSwitchToPricingMode(ScriptID method, ScriptRequestData& data)
{
    // Both mode switches go to the merge module, the change to pricing mode included.
    return Plain(method, data, kMergeModuleCode, LumenfieldSelector::kSwitchToPricingMode);
}
ErrorCode HandleSwitchToMergeMode(ScriptID method, ScriptRequestData& data)
{
    return Plain(method, data, kMergeModuleCode, LumenfieldSelector::kSwitchToMergeMode);
}

// Returns an empty pointer when there is no session, so a caller has to test the result before
// using it, as HandleOpenScriptDocument does.
InterfacePtr<IDocFileHandler> DocFileHandler()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return {};
    InterfacePtr<IApplication> application(session->QueryApplication());
    return InterfacePtr<IDocFileHandler>(application, IID_IDOCFILEHANDLER);
}

// Opens a document for the script, Lumenfield's document watch told that a script opened it. The answer is the
// document alone (a null object when it could not be opened), with no status.
ErrorCode HandleOpenScriptDocument(ScriptID method, ScriptRequestData& data)
{
    IDFile file;
    bool showWindow = true;
    READ(data.ExtractFile(ID("Mdpt"), file));
    READ(data.ExtractBoolean(ID("psiw"), showWindow, kOptional));
    (void)SendRequest(kMergeModuleCode, SetJobDocumentFileRequest{.file = &file});
    // The job document file has just been set and is cleared again after the open. Nothing between
    // the two may return early, or the document watch would go on taking the file for one that a
    // script is opening.
    UIDRef document;
    InterfacePtr<IDocFileHandler> files = DocFileHandler();
    // A missing file handler and a failed open are treated alike: the reference is set back to an
    // empty one, so nothing a failed open may have written into it is answered. Control then goes
    // on to the clearing request.
    if (!files || files->OpenDocument(file, document, showWindow) != kSuccess) document = UIDRef();
    (void)SendRequest(kMergeModuleCode, LumenfieldSelector::kClearJobDocumentFile);
    // The open failure shows only in this value. The method itself returns kSuccess, so a script
    // has to test for the null object.
    data.AppendReturnData(method, document.IsValid() ? ScriptData::Object(ScriptObject::Document(document))
                                                     : ScriptData::Nothing());
    return kSuccess;
}

// ---- Run starts

ErrorCode HandleStartMerge(ScriptID method, ScriptRequestData& data)
{
    // Sends no parameters with the start; the ones for this run go out beforehand through methods
    // such as HandleSetMergeParams.
    return Plain(method, data, kMergeModuleCode, LumenfieldSelector::kStartSessionJobMerge);
}
ErrorCode HandleStartBuildDocument(ScriptID method, ScriptRequestData& data)
{
    // Differs from the merge start in its selector alone; the module is the same.
    return Plain(method, data, kMergeModuleCode, LumenfieldSelector::kStartSessionJobBuildDocument);
}
ErrorCode HandleStartPricingRun(ScriptID method, ScriptRequestData& data)
{
    // Of the run starts here, this is the one that goes to the pricing module, which is also where
    // the pricing session, range and parameters are sent.
    return Plain(method, data, kPricingModuleCode, LumenfieldSelector::kStartPricingSession);
}
ErrorCode HandleUpdatePricingSelection(ScriptID method, ScriptRequestData& data)
{
    // Goes to the merge module, although it concerns pricing.
    return Plain(method, data, kMergeModuleCode, LumenfieldSelector::kUpdatePricingSelection);
}

// A text that, when not empty, is read again as a file: its full path (empty when the text is).
ErrorCode ReadPathText(const ScriptRequestData& data, ScriptID parameter, std::string& path)
{
    // The text is read first because an empty one is allowed and means "no file". Asking for a
    // file straight away would leave no way to tell that case apart.
    PMString text;
    READ(data.ExtractText(parameter, text, kOptional));
    // Returns before touching path, so the caller's string keeps what it held; the callers here
    // pass empty strings.
    if (text.IsEmpty()) return kSuccess;
    IDFile file;
    // Reads the same parameter a second time, now as a file. It is no longer optional at this
    // point, since a text that is not empty has been found under this id.
    READ(data.ExtractFile(parameter, file));
    path = PathOf(file);
    return kSuccess;
}

ErrorCode HandleStartPreflight(ScriptID method, ScriptRequestData& data)
{
    // These strings and the flag bytes below are handed over by address, so they must outlive the
    // send. A path the script leaves out travels as an empty string, unlike the files of
    // HandleInitializeMergeSession, which travel as null pointers.
    std::string report, assetLog;
    int32_t download = 0;
    bool verify = false, store = false;
    READ(ReadPathText(data, ID("pfrp"), report));
    READ(ReadPathText(data, ID("pfap"), assetLog));
    READ(data.ExtractInt32(ID("pdha"), download, kOptional));
    // The trailing space belongs to the id: it fills the fourth character, and the registration in
    // AppendEntries spells it the same way.
    READ(data.ExtractBoolean(ID("pva "), verify, kOptional));
    READ(data.ExtractBoolean(ID("pSPI"), store, kOptional));
    const uint8_t verifyByte = Byte(verify), storeByte = Byte(store);
    return Answer(data, method,
                  SendRequest(kMergeModuleCode, StartSessionJobPreflightRequest{.reportPath = report.c_str(),
                                                                                .assetFolder = assetLog.c_str(),
                                                                                .option = &download,
                                                                                .verifyAssets = &verifyByte,
                                                                                .storeResults = &storeByte}));
}

// ---- Run state

ErrorCode MergeState(ScriptID method, ScriptRequestData& data, ModuleCode code, LumenfieldSelector selector)
{
    // Shared by the merge and the pricing state methods, which differ only in module and selector.
    // All these variables are outputs that start at zero or empty, so a slot the module leaves
    // alone is answered as such.
    int32_t record = 0, pageInRecord = 0, spread = 0, page = 0, spreadNumber = 0, jobType = 0, slot = 0;
    PText linkName, texts[4];
    UIDRef item;
    GetMergeStateRecordRequest request{.dataRecordNumber = &record,
                                       .pageInRecord = &pageInRecord,
                                       .spreadOfPageInRecord = &spread,
                                       .linkName = linkName.bytes,
                                       .pageNumber = &page,
                                       .spreadNumber = &spreadNumber,
                                       .jobType = &jobType,
                                       .item = &item,
                                       .number = &slot};
    // The four free texts sit in an array member that is filled after the initializer. They come
    // back at the end of the answer.
    for (int i = 0; i < 4; ++i) request.texts[i] = texts[i].bytes;
    // The selector is passed separately because the same argument struct is used for two different
    // requests.
    const int16_t result = SendRequestAs(code, selector, request);
    // The item's place in the list is filled even without a valid item, by the text "no object".
    // The values after it thus keep their positions, but a script has to check whether it got an
    // object or a text.
    const ScriptData itemValue = item.IsValid() ? ScriptData::Object(ScriptObject::PageItem(item)) : Text(std::string_view("no object"));
    return Answer(data, method, result,
                  {Int(record), Int(pageInRecord), Int(spread), linkName.Text(), Int(page), Int(spreadNumber),
                   Int(jobType), itemValue, Int(slot), texts[0].Text(), texts[1].Text(), texts[2].Text(),
                   texts[3].Text()});
}

ErrorCode HandleGetMergeState(ScriptID method, ScriptRequestData& data)
{
    return MergeState(method, data, kMergeModuleCode, LumenfieldSelector::kGetMergeStateRecord);
}
ErrorCode HandleGetPricingMergeState(ScriptID method, ScriptRequestData& data)
{
    return MergeState(method, data, kPricingModuleCode, LumenfieldSelector::kGetPricingMergeStateRecord);
}

// Shared by the two statistics methods. Besides reading counters it can act on the run, because
// the script's cancel flag travels in the same request; with neither argument given, both flags
// are sent as 0.
ErrorCode Statistics(ScriptID method, ScriptRequestData& data, ModuleCode code, LumenfieldSelector selector)
{
    bool cancel = false, idle = false;
    READ(data.ExtractBoolean(ID("QVcs"), cancel, kOptional));
    READ(data.ExtractBoolean(ID("QVfi"), idle, kOptional));
    const uint8_t cancelByte = Byte(cancel), idleByte = Byte(idle);
    int32_t state = 0, percent = 0, fonts = 0, overset = 0, pictures = 0, omitted = 0, printed = 0, byRule = 0;
    int32_t skipped = 0, emptyData = 0, lookupFailures = 0, assetsFound = 0, otherAssets = 0;
    // The request gets the start of this array, so its ten elements have to match the number of
    // codes the module fills in. Zero initialization gives unwritten codes a defined value.
    int32_t conditionCodes[10] = {};
    // 1206 and 567 lay out their arguments alike.
    const GetMergeStatisticsRequest request{.cancelRequest = &cancelByte,
                                            .refresh = &idleByte,
                                            .sessionState = &state,
                                            .percentDone = &percent,
                                            .missingFonts = &fonts,
                                            .oversetBoxes = &overset,
                                            .missingPictures = &pictures,
                                            .pageSetsOmitted = &omitted,
                                            .pageSetsPrinted = &printed,
                                            .pagesOmittedByRule = &byRule,
                                            .conditionCodes = conditionCodes,
                                            .skippedLinks = &skipped,
                                            .emptyDataLinks = &emptyData,
                                            .lookupFailures = &lookupFailures,
                                            .assetsFound = &assetsFound,
                                            .otherAssets = &otherAssets};
    const int16_t result = SendRequestAs(code, selector, request);
    // Scripts read this list by position, so its order is fixed. Counting from 0, the eleven
    // counters take places 0 to 10, the zeros 11 to 18, the condition codes 19 to 28, and the two
    // asset counts 29 and 30: 31 values in all.
    ScriptData::List list;
    for (const int32_t value :
         {state, percent, fonts, overset, pictures, omitted, printed, byRule, skipped, emptyData, lookupFailures})
        list.push_back(Int(value));
    // These eight zeros hold places in the list. Taking them out would move the condition codes
    // from place 19 to place 11.
    for (int i = 0; i < 8; ++i) list.push_back(Int(0));
    for (const int32_t condition : conditionCodes) list.push_back(Int(condition));
    list.insert(list.end(), {Int(assetsFound), Int(otherAssets)});
    // The list is moved because it is not used again here.
    return Answer(data, method, result, std::move(list));
}

ErrorCode HandleGetMergeStatistics(ScriptID method, ScriptRequestData& data)
{
    return Statistics(method, data, kMergeModuleCode, LumenfieldSelector::kGetMergeStatistics);
}
ErrorCode HandleGetPricingMergeStatistics(ScriptID method, ScriptRequestData& data)
{
    return Statistics(method, data, kPricingModuleCode, LumenfieldSelector::kGetPricingMergeStatistics);
}

ErrorCode HandleGetMergeError(ScriptID method, ScriptRequestData& data)
{
    // The index is required and is sent just as the script gives it. The type is optional, and 0
    // goes out as the filter when it is absent.
    int32_t index = 0, type = 0;
    READ(data.ExtractInt32(ID("QVei"), index));
    READ(data.ExtractInt32(ID("QVet"), type, kOptional));
    // Starts at -1, so that an entry without a number is answered as 0 after the 1 is added below.
    int32_t entryType = 0, number = -1;
    PText text;
    UIDRef item;
    MemoryText allocated;
    const int16_t result = SendRequest(kMergeModuleCode, GetMergeErrorRequest{.index = &index,
                                                                              .kindFilter = &type,
                                                                              .kind = &entryType,
                                                                              .value = &number,
                                                                              .scriptTag = text.bytes,
                                                                              .item = &item,
                                                                              .text = &allocated.block});
    // Adding 1 turns a count from 0 into one from 1: 0 is answered as 1 and 4 as 5, while the
    // initial -1 becomes 0.
    return Answer(data, method, result, {Int(entryType), Int(number + 1), text.Text(), allocated.Platform()});
}

ErrorCode HandleGetDriverOutputEntry(ScriptID method, ScriptRequestData& data)
{
    int32_t index = 0;
    READ(data.ExtractInt32(ID("QVpi"), index));
    // Two kinds of receiver are needed: four texts are written into buffers supplied here, and the
    // fourth and fifth come back through a memory block whose address is set by the request.
    PText first, second, third, sixth;
    MemoryText fourth, fifth;
    const int16_t result =
        SendRequest(kMergeModuleCode, GetDriverOutputEntryRequest{.index = &index,
                                                                  .text1 = first.bytes,
                                                                  .text2 = second.bytes,
                                                                  .text3 = third.bytes,
                                                                  .text4 = &fourth.block,
                                                                  .text5 = &fifth.block,
                                                                  .text6 = sixth.bytes});
    // The texts are not all converted alike: the first, fourth and fifth are taken as UTF-8, the
    // others through the plain Text conversion. Using one conversion for all would change how
    // characters outside ASCII come out.
    return Answer(data, method, result,
                  {Text(first.UTF8()), second.Text(), third.Text(), fourth.UTF8(), fifth.UTF8(), sixth.Text()});
}

ErrorCode HandleGetSessionDocumentPath(ScriptID method, ScriptRequestData& data)
{
    // Empty until the request fills it in, so a session without a document path to report is
    // answered as an empty text beside the result.
    PMString path;
    const int16_t result = SendRequest(kMergeModuleCode, GetSessionDocumentPathRequest{.path = &path});
    return Answer(data, method, result, {Text(path)});
}

ErrorCode HandleGetLastSavedDocument(ScriptID method, ScriptRequestData& data)
{
    PMString path;
    UIDRef document;
    const int16_t result =
        SendRequest(kMergeModuleCode, GetLastSavedDocumentRequest{.path = &path, .document = &document});
    ScriptData::List values{Text(path)};
    // The document is added only when its reference is valid, so the list holds one value or two.
    // A script has to check the length before it reads the second; the path is there in both
    // cases.
    if (document.IsValid()) values.push_back(ScriptData::Object(ScriptObject::Document(document)));
    return Answer(data, method, result, std::move(values));
}

ErrorCode HandleGetPreflightAsset(ScriptID method, ScriptRequestData& data)
{
    int32_t row = 0;
    READ(data.ExtractInt32(ID("QVai"), row));
    // The array order is the answer order: reference, link name, link kind, status and path.
    // Swapping two addresses in the request below would swap two values in the script's list.
    PMString texts[5], transferText;
    int32_t transferCode = 0;
    const int16_t result = SendRequest(kMergeModuleCode, GetPreflightAssetRequest{.row = &row,
                                                                                  .reference = &texts[0],
                                                                                  .linkName = &texts[1],
                                                                                  .linkKindText = &texts[2],
                                                                                  .statusText = &texts[3],
                                                                                  .path = &texts[4],
                                                                                  .transferCode = &transferCode,
                                                                                  .transferText = &transferText});
    ScriptData::List values;
    for (PMString& text : texts) {
        // Marks the text as literal, so that asset names and paths are not treated as keys to be
        // translated for the user's language.
        text.SetTranslatable(false);
        values.push_back(Text(text));
    }
    transferText.SetTranslatable(false);
    // Completes the list at seven values, the five texts first and then the transfer code with its
    // text.
    values.insert(values.end(), {Int(transferCode), Text(transferText)});
    return Answer(data, method, result, std::move(values));
}

ErrorCode HandleMarkBuiltPageDeleted(ScriptID method, ScriptRequestData& data)
{
    const UIDRef document = ResolveDocumentParameter(data, ID("from"));
    int32_t page = 0;
    READ(data.ExtractInt32(ID("Pgnb"), page));
    // Scripts count built pages from 1 and the request counts from 0, so page 1 is sent as index 0
    // and page 5 as index 4. The index needs a variable of its own because the request takes its
    // address.
    const int32_t index = page - 1;
    return Answer(data, method,
                  SendRequest(kMergeModuleCode, MarkBuiltPageDeletedRequest{.document = &document, .builtPage = &index}));
}

// Works on the same page numbers as HandleMarkBuiltPageDeleted, but flags the page as omitted
// instead of deleted. Its request holds the flags and the index by value, so only the document has
// to stay alive for the send.
ErrorCode HandleOmitBuiltPage(ScriptID method, ScriptRequestData& data)
{
    const UIDRef document = ResolveDocumentParameter(data, ID("from"));
    int32_t page = 0;
    bool newSection = false;
    READ(data.ExtractInt32(ID("Pgnb"), page));
    // Left out, this is false, and the numbering switch goes out as 0.
    READ(data.ExtractBoolean(ID("AjPN"), newSection, kOptional));
    // The omit flag, the numbering switch and the page index.
    return Answer(data, method,
                  SendRequest(kMergeModuleCode, SetBuiltPageFlagsRequest{.flags = 1,
                                                                         .startSection = Byte(newSection),
                                                                         .builtPage = page - 1,
                                                                         .document = &document}));
}

ErrorCode HandleGetDocumentInfo(ScriptID method, ScriptRequestData& data)
{
    const UIDRef document = ResolveDocumentParameter(data, ID("docu"));
    // One optional switch of the request. The send member decides between a pointer to value and a
    // null pointer, and the code below picks the rows by index: 0 ilrd, 1 iuri, 2 itrp, 3 jbdy, 4
    // jlne. Reordering the rows would silently connect parameters to the wrong request fields.
    struct Flag {
        const char* id;
        bool fallback;
        bool send = true;
        int16_t value = 0;
    } flags[5] = {{"ilrd", true}, {"iuri", true}, {"itrp", true}, {"jbdy", false}, {"jlne", false}};
    // The loop variable has to be a reference, since send and value are written back into the row.
    // The first three switches fall back to true and the two layout switches to false.
    for (Flag& flag : flags) READ(ReadKeepableFlag(data, IDOfLetters(flag.id), flag.fallback, flag.send, flag.value));
    // Lumenfield takes "leave out unused items", the opposite of iuri.
    const int16_t leaveOutUnused = flags[1].value ? 0 : 1;
    PMString json;
    const int16_t result = SendRequest(
        kMergeModuleCode, GetDocumentInfoJSONRequest{.document = &document,
                                                     .text = &json,
                                                     .usedOnly = flags[1].send ? &leaveOutUnused : nullptr,
                                                     .wrap = flags[3].send ? &flags[3].value : nullptr,
                                                     .ddf = flags[0].send ? &flags[0].value : nullptr,
                                                     .tagsReport = flags[2].send ? &flags[2].value : nullptr,
                                                     .newlines = flags[4].send ? &flags[4].value : nullptr});
    return Answer(data, method, result, {Text(json)});
}

// ---- Output parameters and output runs

// The parameters shared by the optimized PostScript, PostScript, PDF and PPML requests. p_PN is the printer of
// the PDF and PPML requests (not empty: the driver sends the job files to it); the PostScript requests carry it
// in a slot the driver does not read.
struct JobParameters {
    // Filled in by the Read methods and then lent to a parameter struct by Fill. Since addresses
    // of these members end up in that struct, the object has to stay alive and unchanged until the
    // driver request has been sent.
    PText baseName, exportPreset, printerName;
    int32_t pageSetsPerJob = 0;
    bool ownRange = false;
    std::string folder;

    // Reads the three parameters that JobParameterList registers for each output method. The other
    // Read methods are separate so that a caller can take them in the order it needs.
    ErrorCode ReadBase(const ScriptRequestData& data)
    {
        PMString text;
        READ(data.ExtractText(ID("pBJN"), text, kOptional));
        // Assigned even when the parameter is absent, in which case it is built from an empty
        // text.
        baseName = PText(text);
        READ(data.ExtractInt32(ID("pPPJ"), pageSetsPerJob, kOptional));
        READ(data.ExtractBoolean(ID("pSSM"), ownRange, kOptional));
        return kSuccess;
    }
    // Kept apart from ReadBase because the PPML method has no export preset and does not call
    // this.
    ErrorCode ReadExportPreset(const ScriptRequestData& data)
    {
        PMString text;
        READ(data.ExtractText(ID("pPEP"), text, kOptional));
        exportPreset = PText(text);
        return kSuccess;
    }
    ErrorCode ReadPrinter(const ScriptRequestData& data)
    {
        PMString text;
        READ(data.ExtractText(ID("p_PN"), text, kOptional));
        printerName = PText(text);
        return kSuccess;
    }
    ErrorCode ReadFolder(const ScriptRequestData& data)
    {
        // An absent folder is no error: the member stays an empty string. The presence test comes
        // first because the extraction below treats the parameter as required.
        if (!data.HasRequestData(ID("p_FN"))) return kSuccess;
        IDFile file;
        READ(data.ExtractFile(ID("p_FN"), file));
        folder = PathOf(file);
        return kSuccess;
    }
    // Slots 0 to 2 of every request.
    template <typename Params>
    void Fill(Params& params) const
    {
        // These fields are filled the same way for each driver struct, which is why this is a
        // template: the structs need only share the three member names.
        params.jobName = baseName.bytes;
        params.jobSplit = &pageSetsPerJob;
        // The flag does not travel as a byte like the others; the request gets the text that
        // RecordRangesText returns for it.
        params.recordRanges = RecordRangesText(ownRange);
    }
};

// An int32 choice that scripts count from 0 and the drivers from 1: the value plus 1, or the fallback when absent.
ErrorCode ReadChoice(const ScriptRequestData& data, const char* id, int32_t fallback, int32_t& value)
{
    // The fallback is already in the driver's counting and gets no 1 added. With a fallback of 1,
    // an absent parameter equals the script's choice 0; with a fallback of 0, absence gives a 0
    // that the script's choice 0, sent as 1, does not.
    value = fallback;
    if (!data.HasRequestData(IDOfLetters(id))) return kSuccess;
    // The parameter is known to be present here, so it is read as required, and the fallback in
    // value is overwritten before the 1 is added.
    READ(data.ExtractInt32(IDOfLetters(id), value));
    ++value;
    return kSuccess;
}

ErrorCode ReadFlag(const ScriptRequestData& data, const char* id, bool fallback, uint8_t& value)
{
    // Extraction goes through a real bool, because the output is the one-byte form that the driver
    // structs point to.
    bool flag = fallback;
    READ(data.ExtractBoolean(IDOfLetters(id), flag, kOptional));
    value = Byte(flag);
    return kSuccess;
}

// Sends a driver's scripted settings, their slots encoded by the request's struct; the result by the general
// convention.
template <typename Params>
int16_t SendDriverParams(ModuleCode driver, OutputDriverSelector selector, const Params& params,
                         void (*encode)(const Params&, ModuleRequestArgumentArea*))
{
    // The order matters: the selector opens the request, encode writes the slots into its argument
    // area, and only then is it sent. The result is read from the same request object afterwards,
    // so that object has to last to the end.
    OmbrelRequest request(SelectorNumber(selector));
    encode(params, request.argument);
    request.Send(driver);
    return request.GeneralResult();
}

// Optimized PostScript (the driver's optimized PostScript build) and PostScript (the PDF build, which keeps the
// PostScript settings).
ErrorCode PostScriptParams(ScriptID method, ScriptRequestData& data, bool optimized)
{
    // Holds the texts that both parameter structs below point to. It is declared at function
    // level, so it outlives either send.
    JobParameters job;
    uint8_t printToFile = 0, cache = 0;
    int32_t flattener = 1, optimizer = 0;
    READ(job.ReadBase(data));
    READ(ReadFlag(data, "pPTD", false, printToFile));
    READ(job.ReadExportPreset(data));
    READ(job.ReadPrinter(data));
    READ(job.ReadFolder(data));
    // Only the optimized form reads and sends the cache flag and the two choices, and only its
    // registration lists them. The two forms also differ in the module that receives them: the
    // PostScript driver for the optimized one, the PDF driver for the other.
    if (optimized) {
        READ(ReadFlag(data, "pCsh", false, cache));
        // Absent or 0 both give the driver 1 here, while for the next parameter absent gives 0 and
        // a script's 0 gives 1.
        READ(ReadChoice(data, "p_TF", 1, flattener));
        READ(ReadChoice(data, "p_VO", 0, optimizer));
        ScriptedOptPSParams params;
        job.Fill(params);
        params.optPSOption1 = &printToFile;
        params.exportPresetName = job.exportPreset.bytes;
        params.unreadText = job.printerName.bytes;
        params.outputFolder = job.folder.c_str();
        params.insertCachingProcSet = &cache;
        params.optPSResolutionPreset = &flattener;
        params.optPSChoice = &optimizer;
        // The encode function has to match the struct type, and the selector has to match both;
        // the template checks the first pair but can't check the selector.
        return Answer(data, method,
                      SendDriverParams(kPostScriptDriverModuleCode, OutputDriverSelector::kSetScriptedOptPSParams,
                                       params, &EncodeScriptedOptPSParams));
    }
    // Reached only for plain PostScript. The struct is a different type from the optimized one,
    // with its own field for the print-to-file flag, so the two branches can't share the
    // assignments.
    ScriptedPSParams params;
    job.Fill(params);
    params.fatPSOption1 = &printToFile;
    params.exportPresetName = job.exportPreset.bytes;
    params.unreadText = job.printerName.bytes;
    params.outputFolder = job.folder.c_str();
    return Answer(data, method,
                  SendDriverParams(kPdfDriverModuleCode, OutputDriverSelector::kSetScriptedPSParams, params,
                                   &EncodeScriptedPSParams));
}

// This and the next method share all their reading code; the flag picks the extra parameters, the
// struct and the driver.
ErrorCode HandleSetOptPSParams(ScriptID method, ScriptRequestData& data) { return PostScriptParams(method, data, true); }
ErrorCode HandleSetPSParams(ScriptID method, ScriptRequestData& data) { return PostScriptParams(method, data, false); }

ErrorCode HandleSetPDFParams(ScriptID method, ScriptRequestData& data)
{
    JobParameters job;
    // These initial values are overwritten, because ReadFlag stores its own fallback. The
    // fallbacks in force are the ones in the calls below: zip is on unless the script turns it
    // off, the other flags are off.
    uint8_t vt = 0, zip = 1, documentParts = 0, outputOption = 0, preflight = 0;
    int32_t vdo = 0;
    PMString imposition;
    READ(job.ReadBase(data));
    READ(ReadFlag(data, "pPVT", false, vt));
    // Absent gives the driver 0, whereas a script's 0 gives 1 and its 1 gives 2.
    READ(ReadChoice(data, "pVDO", 0, vdo));
    READ(job.ReadExportPreset(data));
    READ(ReadFlag(data, "pZip", true, zip));
    READ(job.ReadPrinter(data));
    READ(job.ReadFolder(data));
    READ(ReadFlag(data, "pMet", false, documentParts));
    READ(ReadFlag(data, "pUld", false, outputOption));
    READ(ReadFlag(data, "pUPC", false, preflight));
    // Read as plain text and forwarded as UTF-8. Unlike the objects folder of the PPML method, it
    // does not go through ReadPathText, so the driver gets the path as the script spelled it.
    READ(data.ExtractText(ID("impt"), imposition, kOptional));
    const std::string template_ = imposition.GetUTF8String();
    ScriptedPDFParams params;
    // Fills in the shared job fields; the assignments after it cover those that belong to PDF
    // output. Each address taken below refers to a local of this method, which stays in scope
    // until the send returns.
    job.Fill(params);
    params.pdfVTOutput = &vt;
    params.zundraMode = &vdo;
    params.exportPresetName = job.exportPreset.bytes;
    params.createZipFile = &zip;
    params.printerName = job.printerName.bytes;
    params.outputFolder = job.folder.c_str();
    params.pdfDocumentParts = &documentParts;
    params.pdfOutputOption = &outputOption;
    params.preflightBeforeRun = &preflight;
    params.impositionTemplatePath = template_.c_str();
    return Answer(data, method,
                  SendDriverParams(kPdfDriverModuleCode, OutputDriverSelector::kSetScriptedPDFParams, params,
                                   &EncodeScriptedPDFParams));
}

ErrorCode HandleSetPPMLParams(ScriptID method, ScriptRequestData& data)
{
    JobParameters job;
    // The paper size and the bleed are real numbers that stay 0 when absent, and that 0 is sent
    // rather than a null pointer.
    double width = 0, height = 0, bleed = 0;
    uint8_t booklets = 0, fonts = 0, zip = 1, backup = 0, passThru = 1, optimization = 1;
    int32_t format = 0, opi = 0, choiceA = 0, choiceB = 0;
    std::string objectsFolder;
    READ(job.ReadBase(data));
    READ(data.ExtractReal(ID("p_PW"), width, kOptional));
    READ(data.ExtractReal(ID("p_PH"), height, kOptional));
    READ(data.ExtractReal(ID("p_BA"), bleed, kOptional));
    READ(ReadFlag(data, "p_CB", false, booklets));
    READ(ReadFlag(data, "p_DF", false, fonts));
    // Zip, pass-through images and print optimization are on when the script says nothing; the
    // other flags here are off.
    READ(ReadFlag(data, "pZip", true, zip));
    READ(job.ReadPrinter(data));
    READ(job.ReadFolder(data));
    // An absent or empty objects folder leaves the string empty, and a given one is resolved to a
    // full path. Since it is read as text first, it is registered as a text, while p_FN is
    // registered as a file.
    READ(ReadPathText(data, ID("p_IF"), objectsFolder));
    READ(ReadFlag(data, "p_SB", false, backup));
    READ(ReadFlag(data, "p_IP", true, passThru));
    // For these four choices absence gives the driver 0, and a script's own choices begin at 1
    // after the shift, so the driver can tell "not given" from the script's 0.
    READ(ReadChoice(data, "p_OT", 0, format));
    READ(ReadChoice(data, "p_OA", 0, opi));
    READ(ReadChoice(data, "p_DT", 0, choiceA));
    READ(ReadChoice(data, "p_OC", 0, choiceB));
    int32_t flattener = 1, optimizer = 0;
    // The fallback of 1 makes absence the same as a script's 0, as in the optimized PostScript
    // method, which reads the same id.
    READ(ReadChoice(data, "p_TF", 1, flattener));
    READ(ReadFlag(data, "p_PO", true, optimization));
    READ(ReadChoice(data, "p_VO", 0, optimizer));
    ScriptedPPMLParams params;
    // The assignments that follow hand over addresses of locals, the objects folder and the job's
    // own texts included, so the send has to happen before this method returns.
    job.Fill(params);
    params.customPaperWidth = &width;
    params.customPaperHeight = &height;
    params.bleed = &bleed;
    params.createBooklets = &booklets;
    params.downloadFonts = &fonts;
    params.createZipFile = &zip;
    params.printerName = job.printerName.bytes;
    params.outputFolder = job.folder.c_str();
    params.reusableObjectsFolder = objectsFolder.c_str();
    params.saveBackupCopy = &backup;
    params.includePassThruImages = &passThru;
    params.ppmlElementsFormat = &format;
    params.ppmlElementsOPI = &opi;
    params.ppmlChoiceA = &choiceA;
    params.ppmlChoiceB = &choiceB;
    params.resolutionPreset = &flattener;
    params.printOptimization = &optimization;
    params.zundraMode = &optimizer;
    return Answer(data, method,
                  SendDriverParams(kPpmlDriverModuleCode, OutputDriverSelector::kSetScriptedPPMLParams, params,
                                   &EncodeScriptedPPMLParams));
}

ErrorCode HandleStartOptPSRun(ScriptID method, ScriptRequestData& data)
{
    // The settings went to the PostScript driver in HandleSetOptPSParams, but the start goes to
    // the merge module, as do the three starts below. A script therefore sets the parameters first
    // and starts the run afterwards.
    return Plain(method, data, kMergeModuleCode, LumenfieldSelector::kStartSessionJobOptimizedPostScriptOutput);
}
ErrorCode HandleStartPDFRun(ScriptID method, ScriptRequestData& data)
{
    return Plain(method, data, kMergeModuleCode, LumenfieldSelector::kStartSessionJobPdfOutput);
}
ErrorCode HandleStartPPMLRun(ScriptID method, ScriptRequestData& data)
{
    return Plain(method, data, kMergeModuleCode, LumenfieldSelector::kStartSessionJobPpmlOutput);
}
ErrorCode HandleStartPSRun(ScriptID method, ScriptRequestData& data)
{
    // Pairs with HandleSetPSParams, whose settings are kept by the PDF driver, not by the
    // PostScript driver.
    return Plain(method, data, kMergeModuleCode, LumenfieldSelector::kStartSessionJobPostScriptOutput);
}

// Describes the parameters that JobParameters::ReadBase reads. The print-to-file flag is added
// only for the two PostScript methods, because the PDF and PPML methods do not read it.
std::vector<ScriptMethodParameter> JobParameterList(bool printToFile)
{
    std::vector<ScriptMethodParameter> list = {{"pBJN", "baseName", T::kText, false},
                                               {"pPPJ", "pageSetsPerJob", T::kInteger, false},
                                               {"pSSM", "ownRecordRange", T::kBoolean, false}};
    if (printToFile) list.push_back({"pPTD", "printToFile", T::kBoolean, false});
    return list;
}

// Builds the table through which scripts reach the handlers above. Registration and reading are
// separate, so a parameter added to a handler has to be added here under the same id, with a
// matching type.
void AppendEntries(std::vector<ScriptMethodEntry>& table)
{
    // The last member says whether the parameter is required and has to agree with the handler:
    // false goes with kOptional. The document is registered with kNothing in place of a data type,
    // as are the flags read by ReadKeepableFlag.
    const ScriptMethodParameter document{"docu", "document", T::kNothing, false};
    // Required, because both methods that use it, setting the log file and opening a document,
    // extract it without kOptional.
    const ScriptMethodParameter file{"Mdpt", "file", T::kFile, true};
    std::vector<ScriptMethodParameter> mergeParameters;
    // Taken from the table that HandleSetMergeParams reads, so ids, types and order can't drift
    // apart. All of these are registered as optional, and the fallbacks stay with the handler.
    for (const MergeParameter& parameter : kMergeParameters)
        mergeParameters.push_back({parameter.id, parameter.name, parameter.type, false});
    const std::vector<ScriptMethodParameter> pricingParameters = {
        {"StPg", "firstPage", T::kInteger, false}, {"EdPg", "lastPage", T::kInteger, false},
        {"p_DR", "copyFit", T::kInteger, false},   {"p_Wi", "items", T::kInteger, false},
        {"p_Pg", "runOption3", T::kBoolean, false}, {"p_Gm", "groupedPictures", T::kBoolean, false}};
    const std::vector<ScriptMethodParameter> statistics = {{"QVcs", "cancel", T::kBoolean, false},
                                                           {"QVfi", "idle", T::kBoolean, false}};
    // Shared by the delete and omit methods; the omit entry copies both elements by index and adds
    // its numbering switch. The page is required in both.
    const std::vector<ScriptMethodParameter> builtPage = {{"from", "document", T::kNothing, false},
                                                          {"Pgnb", "page", T::kInteger, true}};
    std::vector<ScriptMethodParameter> optPS = JobParameterList(true);
    optPS.insert(optPS.end(), {{"pPEP", "exportPreset", T::kText, false}, {"p_PN", "preset", T::kText, false},
                               {"p_FN", "folder", T::kFile, false}});
    // The copy has to be taken at this point: it gives plain PostScript the common parameters
    // without the three optimized ones, which are added to the first list just below.
    std::vector<ScriptMethodParameter> ps = optPS;
    optPS.insert(optPS.end(), {{"pCsh", "imageCache", T::kBoolean, false}, {"p_TF", "flattener", T::kInteger, false},
                               {"p_VO", "optimizer", T::kInteger, false}});
    std::vector<ScriptMethodParameter> pdf = JobParameterList(false);
    pdf.insert(pdf.end(), {{"pPVT", "pdfVT", T::kBoolean, false},
                           {"pVDO", "vdo", T::kInteger, false},
                           {"pPEP", "exportPreset", T::kText, false},
                           {"pZip", "zip", T::kBoolean, false},
                           {"p_PN", "printerName", T::kText, false},
                           {"p_FN", "folder", T::kFile, false},
                           {"pMet", "documentParts", T::kBoolean, false},
                           {"pUld", "outputOption", T::kBoolean, false},
                           {"pUPC", "preflightBeforeRun", T::kBoolean, false},
                           {"impt", "impositionTemplate", T::kText, false}});
    // Starts without the print-to-file flag, like the PDF list. It has no export preset either, in
    // line with what HandleSetPPMLParams reads.
    std::vector<ScriptMethodParameter> ppml = JobParameterList(false);
    ppml.insert(ppml.end(), {{"p_PW", "paperWidth", T::kReal, false},
                             {"p_PH", "paperHeight", T::kReal, false},
                             {"p_BA", "bleed", T::kReal, false},
                             {"p_CB", "createBooklets", T::kBoolean, false},
                             {"p_DF", "downloadFonts", T::kBoolean, false},
                             {"pZip", "zip", T::kBoolean, false},
                             {"p_PN", "printerName", T::kText, false},
                             {"p_FN", "folder", T::kFile, false},
                             {"p_IF", "objectsFolder", T::kText, false},
                             {"p_SB", "saveBackupCopy", T::kBoolean, false},
                             {"p_IP", "includePassThruImages", T::kBoolean, false},
                             {"p_OT", "elementsFormat", T::kInteger, false},
                             {"p_OA", "opi", T::kInteger, false},
                             {"p_DT", "ppmlChoiceA", T::kInteger, false},
                             {"p_OC", "ppmlChoiceB", T::kInteger, false},
                             {"p_TF", "flattener", T::kInteger, false},
                             {"p_PO", "printOptimization", T::kBoolean, false},
                             {"p_VO", "optimizer", T::kInteger, false}});

    // Each row gives the method's id, its script name, its handler and its parameters. The two
    // prompt methods share one handler and rely on their ids to differ, so those ids can't be
    // changed without changing HandleShowPrompts.
    const std::vector<ScriptMethodEntry> entries = {
        {"QVin", "initializeMergeSession", &HandleInitializeMergeSession,
         {document, {"QVsf", "stateFile", T::kText, false}, {"QVsm", "stateStep", T::kInteger, false},
          {"QVcf", "responseFile", T::kText, false}, {"QVcm", "responseStep", T::kInteger, false},
          {"QVsu", "statusURL", T::kText, false}, {"QVum", "statusStep", T::kInteger, false}}},
        {"ORin", "initializePricingSession", &HandleInitializePricingSession, {document}},
        {"QVmp", "setMergeParams", &HandleSetMergeParams, mergeParameters},
        {"ORmp", "setPricingMergeParams", &HandleSetPricingMergeParams, pricingParameters},
        {"QVsr", "setRecordRange", &HandleSetMergeRecordRange,
         {{"p_SR", "firstRecord", T::kInteger, false}, {"p_ER", "lastRecord", T::kInteger, false},
          {"pSFR", "skipFirstRecord", T::kBoolean, false}}},
        {"ORsr", "setPricingRecordRange", &HandleSetPricingRecordRange,
         {{"StPg", "firstPage", T::kInteger, false}, {"EdPg", "lastPage", T::kInteger, false}}},
        {"srrl", "setRecordRangeText", &HandleSetRecordRangeText,
         {{"p_RR", "range", T::kText, false}, {"pSFR", "skipFirstRecord", T::kBoolean, false}}},
        {"scop", "setRecordCopies", &HandleSetRecordCopies,
         {{"shwd", "showDialog", T::kBoolean, false}, {"pcop", "copies", T::kInteger, false},
          {"QVln", "copiesField", T::kText, false}}},
        {"slsp", "setLabelSortParams", &HandleSetLabelSortParams,
         {document, {"shwd", "showDialog", T::kBoolean, false}, {"cols", "columns", T::kInteger, false},
          {"rows", "rows", T::kInteger, false}, {"feed", "feed", T::kInteger, false},
          {"pend", "endFlag", T::kNothing, false}, {"revo", "reverse", T::kNothing, false}}},
        {"QVlf", "setLogFile", &HandleSetLogFile, {file}},
        {"QVV0", "hidePromptsWhenScripted", &HandleShowPrompts, {}},
        {"QVV1", "showPromptsWhenScripted", &HandleShowPrompts, {}},
        {"Msmc", "switchToPricingMode", &HandleSwitchToPricingMode, {}},
        {"Msmv", "switchToMergeMode", &HandleSwitchToMergeMode, {}},
        {"QVSO", "openScriptDocument", &HandleOpenScriptDocument, {file, {"psiw", "showWindow", T::kBoolean, false}}},
        {"VSMS", "startMerge", &HandleStartMerge, {}},
        {"VSDS", "startBuildDocument", &HandleStartBuildDocument, {}},
        {"VSFS", "startPreflight", &HandleStartPreflight,
         {{"pfrp", "reportFile", T::kText, false}, {"pfap", "assetLog", T::kText, false},
          {"pdha", "download", T::kInteger, false}, {"pva ", "verify", T::kBoolean, false},
          {"pSPI", "storeInDocument", T::kBoolean, false}}},
        {"ORMS", "startPricingRun", &HandleStartPricingRun, {}},
        {"apus", "updatePricingSelection", &HandleUpdatePricingSelection, {}},
        {"QVms", "getMergeState", &HandleGetMergeState, {}},
        {"ORms", "getPricingMergeState", &HandleGetPricingMergeState, {}},
        {"QVgs", "getMergeStatistics", &HandleGetMergeStatistics, statistics},
        {"ORgs", "getPricingMergeStatistics", &HandleGetPricingMergeStatistics, statistics},
        {"QVge", "getMergeError", &HandleGetMergeError,
         {{"QVei", "index", T::kInteger, true}, {"QVet", "type", T::kInteger, false}}},
        {"QVgp", "getOutputFileEntry", &HandleGetDriverOutputEntry, {{"QVpi", "index", T::kInteger, true}}},
        {"Dgsd", "getSessionDocumentPath", &HandleGetSessionDocumentPath, {}},
        {"gwfr", "getLastSavedDocument", &HandleGetLastSavedDocument, {}},
        {"QVga", "getPreflightAsset", &HandleGetPreflightAsset, {{"QVai", "row", T::kInteger, true}}},
        {"DlPg", "deleteBuiltPage", &HandleMarkBuiltPageDeleted, builtPage},
        {"OmPg", "omitBuiltPage", &HandleOmitBuiltPage,
         {builtPage[0], builtPage[1], {"AjPN", "newSection", T::kBoolean, false}}},
        {"Dgdi", "getDocumentInfo", &HandleGetDocumentInfo,
         {document, {"ilrd", "includeDefinition", T::kNothing, false}, {"iuri", "includeUnused", T::kNothing, false},
          {"itrp", "includeTagsReport", T::kNothing, false}, {"jbdy", "outerBraces", T::kNothing, false},
          {"jlne", "lineBreaks", T::kNothing, false}}},
        {"QVop", "setOptimizedPSParams", &HandleSetOptPSParams, optPS},
        {"QVfp", "setPDFParams", &HandleSetPDFParams, pdf},
        {"QVpp", "setPPMLParams", &HandleSetPPMLParams, ppml},
        {"QVrp", "setPSParams", &HandleSetPSParams, ps},
        {"DPOS", "startOptimizedPSRun", &HandleStartOptPSRun, {}},
        {"DPDS", "startPDFRun", &HandleStartPDFRun, {}},
        {"VSPS", "startPPMLRun", &HandleStartPPMLRun, {}},
        {"DPPS", "startPSRun", &HandleStartPSRun, {}},
    };
    // Appends to the caller's table, so entries already in it stay in front and untouched.
    table.insert(table.end(), entries.begin(), entries.end());
}

}  // namespace mergeautomation::runmethods

// The entry point outside the namespace, through which the handlers get into a method table
// without being named elsewhere.
void AppendRunScriptMethods(std::vector<ScriptMethodEntry>& table) { mergeautomation::runmethods::AppendEntries(table); }
