// The script methods that drive Lumenfield and the output drivers, called from JavaScript as scripts call them:
// without Lumenfield every one answers -1708 and its presets, a missing or wrongly typed parameter stops the
// script, and the requests carry their arguments in the slots, codes and selectors their receivers read (a
// double stands in for the receiver and records what it was sent).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/bus/OutputDriverRequests.h"
#include "host/om/InterfacePtr.h"
#include "host/script/ScriptProvider.h"
#include "host/testing/BusDouble.h"
#include "scripting/ScriptMethods.h"
#include "scripting/tests/OmbrelFixture.h"
#include "common/bus/ModuleRoutes.h"

namespace MergeAutomationMethodsTestFile {

namespace {

namespace fs = std::filesystem;

// Each test runs short scripts through Run, which gives back the script's values as one text
// separated by bars, or a text starting with "error: ". BusDouble objects take the place of the
// receivers and see each request from the other side. The tests start with the method table and
// the answers without a receiver, then check which slots are filled, and last compare the values
// themselves while a request is in progress.
class MergeAutomationMethodsTest : public OmbrelFixture {
protected:

    struct Case {
        const char* why;
        std::string source;
        std::string want;  // the values, or the start of the error
    };
    // The cases run in table order, and a mismatch does not stop the rest. Tests that read
    // recorded requests afterwards count on this order, since a request's index then follows from
    // its case.
    static void Check(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.why);
            const std::string got = Run(c.source);
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the wanted text begins with "error: ". Such a case compares just the part it
            // gives, and "error: " alone accepts any error.
            if (c.want.rfind("error: ", 0) == 0)
                EXPECT_EQ(got.substr(0, c.want.size()), c.want) << got;
            else
                EXPECT_EQ(got, c.want);
        }
    }
};

// Each zero brings its separator with it, so Zeros(3) is "|0|0|0" and can be put straight after a
// status.
std::string Zeros(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += "|0";
    return text;
}

// The pointer in argument slot N of a recorded argument area: the checks below use it for the slot after a
// request's last field, which a sender must leave empty and no struct names.
const void* SlotOf(const std::vector<uint8_t>& argument, uint32_t slot)
{
    // The result is good only for a comparison with null. The area was copied during the request,
    // and what a pointer in it referred to may be gone by the time the test looks.
    return GetAreaPointer(argument.data(), PointerSlotOffset(slot));
}

TEST_F(MergeAutomationMethodsTest, EveryGroupIsInTheDictionaryOnce)
{
    const char* ids[] = {"Gldi", "QVld", "Orld", "ORld", "DgVi", "AgVi", "DgOv", "AgOv", "DgNv", "AgNv", "daor",
                         "aaor", "dgor", "agor", "DgRi", "AgRi", "DaOv", "AaOv", "DtVl", "AtVl", "AtPe", "VScs",
                         "ORcs", "VSso", "agsk", "CvTt", "CvT1", "DgDi", "AgDi", "DgFi", "AgFi", "AgCi", "Vslg",
                         "Orlg", "QVsd", "ORsd", "QVud", "ORud", "QVid", "ImDS", "ExDS", "VsCu", "OrCu", "Dprc",
                         "Orrc", "Dags", "Aags", "Dcgs", "Acgs", "Dggs", "Aggs", "Gdeh", "Sdeh", "Gdfl", "Sdfl",
                         "Gdgp", "Sdgp", "Gdop", "Sdop", "QVin", "ORin", "QVmp", "ORmp", "QVsr", "ORsr", "srrl",
                         "scop", "slsp", "QVlf", "QVV0", "QVV1", "Msmc", "Msmv", "QVSO", "VSMS", "VSDS", "VSFS",
                         "ORMS", "apus", "QVms", "ORms", "QVgs", "ORgs", "QVge", "QVgp", "Dgsd", "gwfr", "QVga",
                         "DlPg", "OmPg", "Dgdi", "QVop", "QVfp", "QVpp", "QVrp", "DPOS", "DPDS", "VSPS", "DPPS"};
    const auto table = GetScriptMethodTable();
    // Each ID must be strictly greater than the one before it. In such a row no ID can occur
    // twice, so looking at neighbours is enough.
    for (size_t i = 1; i < table.size(); ++i) {
        // MakeScriptID takes an array of five characters, four letters and the terminator, while
        // the table holds a plain pointer. The cast is valid only because each ID is a literal of
        // exactly four characters.
        EXPECT_LT(MakeScriptID(*reinterpret_cast<const char(*)[5]>(table[i - 1].id)),
                  MakeScriptID(*reinterpret_cast<const char(*)[5]>(table[i].id)))
            << table[i].id << " is in the table twice or out of order";
    }
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        EXPECT_NE(FindScriptMethod(MakeScriptID(*reinterpret_cast<const char(*)[5]>(id))), nullptr);
    }
}

// No double is created here, so the requests find no receiver. What follows the -1708 are the
// values each method had set before sending, and a change to such a preset shows up in this table.
TEST_F(MergeAutomationMethodsTest, WithoutLumenfieldEveryMethodAnswersMinus1708AndItsPresets)
{
    // An empty text shows as nothing between two bars: "-1708||0|" is the status, an empty text, a
    // 0 and another empty text. For the search folders the last 0 is the number of folders, which
    // the names would follow.
    Check({
        {"link data", "app.getLinkData(3, 'City');", "-1708||0|"},
        {"pricing link data by key", "app.lookUpPricingLinkData('K1', 'City');", "-1708||0|"},
        {"a link's definition: the six numbers answered plus one read 1",
         "app.getVariableLinkInfo();", "-1708||0|0|1|0|false|1||1|1|0||false|||1|false|1|||false"},
        {"a rule set", "app.getRuleSetInfo(2, 'x');", "-1708||0|0"},
        {"collected keys", "app.collectLinkKeys(true, ';');", "-1708|"},
        {"a definition: the four values answered plus one read 1", "app.getDDFInfo();",
         "-1708||0|1||false|1|||1|||||||||false|false|1||||"},
        {"a field", "app.getFieldInfo(2);", "-1708||0"},
        {"a search criteria: position -1", "app.getSearchCriteriaInfo();",
         "-1708||-1|0|0|false|false||false||false|||false|||false||"},
        {"a record search", "app.searchRecords('City');", "-1708|0"},
        {"the search folders", "app.getSearchFolders();", "-1708|false|false|false|false|0"},
        {"error handling", "app.getErrorHandlingPrefs();", "-1708|false|false|false|false||false"},
        {"output parameters keep the file type", "app.getOutputParamsPrefs(3);",
         "-1708|3||false||0|false|false|false|false|false|0"},
        {"a setter", "app.setGeneralPrefs();", "-1708"},
        {"a session", "app.initializeMergeSession();", "-1708|0|0"},
        {"the merge state names no object", "app.getMergeState();", "-1708|0|0|0||0|0|0|no object|0||||"},
        {"the statistics: 31 values", "app.getMergeStatistics(false, true);", "-1708" + Zeros(31)},
        {"an error entry: number -1 plus one", "app.getMergeError(0);", "-1708|0|0||"},
        {"an output file", "app.getOutputFileEntry(0);", "-1708||||||"},
        {"the last saved document: no object", "app.getLastSavedDocument();", "-1708|"},
        {"copies", "app.setRecordCopies(false, 2, 'Copies');", "-1708|0|0|"},
        {"label sort", "app.setLabelSortParams();", "-1708|0|0|0|0|false|false"},
        {"a start", "app.startBuildDocument();", "-1708"},
        {"the document information", "app.getDocumentInfo();", "-1708|"},
        {"optimized PostScript parameters, the driver absent", "app.setOptimizedPSParams('Job');", "-1708"},
        {"PPML parameters", "app.setPPMLParams('Job', 0, false, 595.0);", "-1708"},
        {"an output run start", "app.startPDFRun();", "-1708"},
    });
}

// A bad parameter ends the script with a TypeError that names the parameter, and no status is
// answered. This differs from an absent receiver, where the script goes on and gets -1708 as a
// value.
TEST_F(MergeAutomationMethodsTest, MissingAndWronglyTypedParametersStopTheScript)
{
    // The last case gives no more than "error: ", since it matters only that the call fails.
    Check({
        {"link data without its record", "app.getLinkData();", "error: TypeError: missing required parameter 'record'"},
        {"link data with a text for its record", "app.getLinkData('one', 'City');",
         "error: TypeError: wrong type of parameter 'record'"},
        {"a rule tag without an item", "app.assignObjectRule();", "error: TypeError: missing required parameter 'item'"},
        {"a record search without its field", "app.searchRecords();",
         "error: TypeError: missing required parameter 'searchField'"},
        {"a data file given as a number", "app.setDataFile(7);", "error: TypeError: wrong type of parameter 'file'"},
        {"an error entry without its index", "app.getMergeError();",
         "error: TypeError: missing required parameter 'index'"},
        {"statistics with a text for idle", "app.getMergeStatistics(false, 'yes');",
         "error: TypeError: wrong type of parameter 'idle'"},
        {"a log file without a file", "app.setLogFile();", "error: TypeError: missing required parameter 'file'"},
        {"a page to omit without its number", "app.omitBuiltPage();",
         "error: TypeError: missing required parameter 'page'"},
        {"a search folder without the folder", "app.addSearchFolder();",
         "error: TypeError: missing required parameter 'folder'"},
        {"PDF parameters with a text for the page sets", "app.setPDFParams('Job', 'many');",
         "error: TypeError: wrong type of parameter 'pageSetsPerJob'"},
        {"a label sort end flag that is neither a boolean nor -2", "app.setLabelSortParams(undefined, false, 1, 1, 1, 'x');",
         "error: "},
    });
}

// Five script calls go to three drivers. The doubles bring the four kinds of request into one
// common form, and the checks after the calls read them in the order they were sent.
TEST_F(MergeAutomationMethodsTest, TheOutputParametersReachEachBuildOfTheDriver)
{
    // Each build's double answers its selector with result 0 and keeps the argument area.
    BusDouble optimized(kPostScriptDriverModuleInterface), pdf(kPdfDriverModuleInterface), ppml(kPpmlDriverModuleInterface);
    // Each double decodes its request with the struct of the drivers' header, as the driver does.
    struct Seen {
        // One struct serves four requests, so some members hold a related field under another
        // name: optimizer also takes zundraMode, and imposition takes the PPML folder for reusable
        // objects. The handlers fill it by position, so a new or moved member has to be followed
        // in each of their lists.
        std::string baseName;
        // The odd starting values, -99, -1 and "(none)", mark a field that was not sent. They keep
        // it apart from a field sent as 0 or as an empty text, which several checks below depend
        // on.
        int32_t flattener = -99;
        int32_t optimizer = -99;
        std::string folder;
        double width = -1;
        int32_t pageSets = -99;
        std::string imposition;
        std::string printer = "(none)";
        int byRanges = -1;
    };
    // The three doubles add to one list, so it keeps the order of the calls across drivers, and
    // the selector beside each entry tells which request it was.
    std::vector<std::pair<int32_t, Seen>> seen;
    // The text is copied at once, because the pointer leads into the sender's memory and may not
    // be used after the request.
    const auto text = [](const uint8_t* p) {
        return p ? std::string(ScriptedParamTextView(p)) : std::string("(none)");
    };
    const auto cString = [](const char* p) { return p ? std::string(p) : std::string("(none)"); };
    const auto int32At = [](const int32_t* p) { return p ? *p : -99; };
    // There are three outcomes: -1 when the field is empty, 0 when its byte is 0 and 1 for any
    // other byte.
    const auto ranges = [](const uint8_t* p) { return p ? (p[0] != 0 ? 1 : 0) : -1; };
    // Two things make an accepted request: status 0 says that someone handled it, and the int16 at
    // the result offset is the driver's own answer, which the script receives as 0.
    const auto answer = [&](ModuleRequestBlock& block, Seen s) {
        seen.emplace_back(block.selector, s);
        block.status = 0;
        SetAreaInt16(block.replyArea, kScriptedParamsResultOffset, kScriptedParamsTaken);
    };
    optimized.OnSelector(SelectorNumber(OutputDriverSelector::kSetScriptedOptPSParams), [&](ModuleRequestBlock& block) {
        const ScriptedOptPSParams p = DecodeScriptedOptPSParams(block.argumentArea);
        // The fixed values -1, "" and "(none)" fill the places of width, imposition and printer,
        // which this handler does not read from the request.
        answer(block, {text(p.jobName), int32At(p.optPSResolutionPreset), int32At(p.optPSChoice),
                       cString(p.outputFolder), -1, int32At(p.jobSplit), "", "(none)", ranges(p.recordRanges)});
    });
    // The PDF driver's double answers this selector as well as the PDF one, so plain PostScript
    // parameters have to arrive at that module to get a 0.
    pdf.OnSelector(SelectorNumber(OutputDriverSelector::kSetScriptedPSParams), [&](ModuleRequestBlock& block) {
        const ScriptedPSParams p = DecodeScriptedPSParams(block.argumentArea);
        answer(block, {text(p.jobName), -99, -99, cString(p.outputFolder), -1, int32At(p.jobSplit), "", "(none)",
                       ranges(p.recordRanges)});
    });
    pdf.OnSelector(SelectorNumber(OutputDriverSelector::kSetScriptedPDFParams), [&](ModuleRequestBlock& block) {
        const ScriptedPDFParams p = DecodeScriptedPDFParams(block.argumentArea);
        answer(block, {text(p.jobName), -99, int32At(p.zundraMode), cString(p.outputFolder), -1, int32At(p.jobSplit),
                       cString(p.impositionTemplatePath), text(p.printerName), ranges(p.recordRanges)});
    });
    ppml.OnSelector(SelectorNumber(OutputDriverSelector::kSetScriptedPPMLParams), [&](ModuleRequestBlock& block) {
        const ScriptedPPMLParams p = DecodeScriptedPPMLParams(block.argumentArea);
        // The width is read through its pointer only when it was sent; otherwise -1 stands for a
        // missing width.
        answer(block, {text(p.jobName), int32At(p.resolutionPreset), int32At(p.zundraMode), cString(p.outputFolder),
                       p.customPaperWidth ? *p.customPaperWidth : -1, int32At(p.jobSplit),
                       cString(p.reusableObjectsFolder), text(p.printerName), ranges(p.recordRanges)});
    });
    const fs::path out = TempFolder() / "out";
    fs::create_directories(out);
    // The path goes into the script as a literal in single quotes, so the quotes are part of this
    // text.
    const std::string folder = "'" + out.string() + "'";
    Check({
        {"optimized PostScript: no flattener given sends 1, the optimizer choice counted from 1",
         "app.setOptimizedPSParams('Members', 0, false, true, '', '', " + folder + ", false, undefined, 2);", "0"},
        {"optimized PostScript with flattener 2 sends 3", "app.setOptimizedPSParams('', 5, false, false, '', '', " +
                                                               folder + ", true, 2);", "0"},
        {"PostScript goes to the PDF build's code", "app.setPSParams('Plain', 2);", "0"},
        {"PDF with one page set per job and a template", "app.setPDFParams('Pdf', -3, true, true, 1, '', true, 'Press 1', " +
                                                            folder + ", false, false, false, 'booklet');", "0"},
        {"PPML with a paper width", "app.setPPMLParams('Ppml', 0, false, 595.5);", "0"},
    });
    // The checks below use fixed indexes, so the test has to stop here if a request is missing.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].first, SelectorNumber(OutputDriverSelector::kSetScriptedOptPSParams));
    EXPECT_EQ(seen[0].second.baseName, "Members");
    EXPECT_EQ(seen[0].second.flattener, 1) << "an absent flattener choice is sent as the first preset";
    // The script counts the choices from 0 and the request from 1, so the script's 2 is sent as 3.
    // This leaves 0 free to mean that no choice was made.
    EXPECT_EQ(seen[0].second.optimizer, 3);
    EXPECT_EQ(seen[0].second.folder, out.string());
    // The same shift applies to the flattener, 2 becoming 3. Unlike the optimizer, a flattener
    // that is left out is sent as 1 and not as 0.
    EXPECT_EQ(seen[1].second.flattener, 3);
    EXPECT_EQ(seen[1].second.optimizer, 0) << "an absent optimizer choice is sent as 0: the driver keeps its own";
    // The split is not shifted: the 5 given in the script arrives as 5, and the -3 of the PDF case
    // keeps its sign.
    EXPECT_EQ(seen[1].second.pageSets, 5);
    EXPECT_EQ(seen[2].first, SelectorNumber(OutputDriverSelector::kSetScriptedPSParams));
    EXPECT_EQ(seen[2].second.baseName, "Plain");
    EXPECT_EQ(seen[2].second.folder, "") << "no folder given: an empty path";
    EXPECT_EQ(seen[3].first, SelectorNumber(OutputDriverSelector::kSetScriptedPDFParams));
    EXPECT_EQ(seen[3].second.pageSets, -3);
    EXPECT_EQ(seen[3].second.optimizer, 2) << "the VDO choice counted from 1";
    EXPECT_EQ(seen[3].second.imposition, "booklet");
    EXPECT_EQ(seen[3].second.printer, "Press 1") << "p_PN is the printer the driver sends the job files to";
    EXPECT_EQ(seen[3].second.byRanges, 1) << "pSSM turns the split into record ranges";
    EXPECT_EQ(seen[2].second.byRanges, 0);
    EXPECT_EQ(seen[4].first, SelectorNumber(OutputDriverSelector::kSetScriptedPPMLParams));
    EXPECT_EQ(seen[4].second.width, 595.5);
    // The PPML call gives no resolution preset, and as with optimized PostScript the first one, 1,
    // is sent.
    EXPECT_EQ(seen[4].second.flattener, 1);
    EXPECT_EQ(seen[4].second.imposition, "") << "no reusable-objects folder: the default destination stays";
    EXPECT_EQ(seen[4].second.printer, "") << "no printer: the job stays on disk";
    // The status is recorded on arrival, before a handler sets it to 0, so each driver must have
    // seen the preset -1.
    for (const BusDouble* driver : {&optimized, &pdf, &ppml})
        for (const BusDouble::SeenRequest& request : driver->Requests()) EXPECT_EQ(request.status, -1);
}

// This test asks which slots of a request are filled, not what is in them. A slot that should be
// left out must be null, a given one must not be, and the slot behind the last field must be
// empty.
TEST_F(MergeAutomationMethodsTest, RequestsCarryTheSlotsLumenfieldReads)
{
    // A double in Lumenfield's place (its merge module) records the argument areas and answers every selector
    // with result 0.
    BusDouble merge(kMergeModuleInterface), pricing(kPricingModuleInterface);
    // Both doubles answer the same selectors, so a request that goes to the wrong module still
    // gives the script a 0. What reveals it are the numbers of requests checked below, 14 for one
    // module and 2 for the other.
    for (BusDouble* module : {&merge, &pricing}) {
        // The second size is that of the recorded argument area. It has to cover the highest slot
        // looked at below, slot 26 of the definition request.
        module->RecordAreaBytes(368, 2440);
        for (const LumenfieldSelector selector :
             {LumenfieldSelector::kSetBuiltPageFlags, LumenfieldSelector::kSetLabelSortParams,
              LumenfieldSelector::kGetDocumentInfoJSON, LumenfieldSelector::kSetMergeParams,
              LumenfieldSelector::kStartSessionJobPreflight, LumenfieldSelector::kGetObjectLinkValues,
              LumenfieldSelector::kGetDDFInfo, LumenfieldSelector::kGetFieldInfo, LumenfieldSelector::kGetRuleSetInfo,
              LumenfieldSelector::kGetObjectVariableLink, LumenfieldSelector::kGetVariableLinkInfo,
              LumenfieldSelector::kGetLinkData, LumenfieldSelector::kSearchDataRecords,
              LumenfieldSelector::kAssignDocumentRecordDefinition, LumenfieldSelector::kAssignObjectVariableLink,
              LumenfieldSelector::kAssignPricingObjectVariableLink})
            module->AnswerSelector(SelectorNumber(selector), 0);
    }
    // Sixteen calls are made: the first fourteen go to the merge module and the last two to the
    // pricing module. The doubles write nothing but their result, so the values after the leading
    // 0 are the methods' own presets.
    Check({
        {"omit page 3 with a new section", "app.omitBuiltPage(undefined, 3, true);", "0"},
        {"label sort keeping the columns and the reverse flag", "app.setLabelSortParams(undefined, false, -2, 4, 2, true, -2);",
         "0|0|0|0|0|false|false"},
        {"document information keeping the outer braces", "app.getDocumentInfo(undefined, true, false, true, -2);", "0|"},
        {"run parameters at their defaults", "app.setMergeParams();", "0"},
        {"a preflight without files", "app.startPreflight('', '', -1, true);", "0"},
        {"a link of text on a path", "app.getObjectLinkValues(app, 4, false, true);",
         "0|||||||||||0|false||0|0|0|0|0|0"},
        {"a definition by name", "app.getDDFInfo(3, 'Members');", "0||0|1||false|1|||1|||||||||false|false|1||||"},
        {"a field by number", "app.getFieldInfo(2);", "0||0"},
        {"a rule set by name", "app.getRuleSetInfo(-1, 'Sets');", "0||-1|-1"},
        {"the link on an item", "app.getObjectVariableLink(app);", "0|||||||||||0|false"},
        {"a variable link by name", "app.getVariableLinkInfo(-1, 'Town');", "0||0|0|1|0|false|1||1|1|0||false|||1|false|1|||false"},
        {"a link's data for a record", "app.getLinkData(3, 'City');", "0||0|"},
        {"a search skipping the header line", "app.searchRecords('City', 'Oslo', 'Name', true, true);", "0|0"},
        {"a definition assigned and reloaded", "app.assignDocumentDDF('Members', true);", "0"},
        {"a link stored on an item", "app.assignObjectVariableLink(app, '12', 'City', '', 'Rule', true);", "0"},
        {"a pricing link stored on an item", "app.assignPricingObjectVariableLink(app, '12', 'City');", "0"},
    });
    // Requests are kept in order of arrival, so requests[n] belongs to case n of the table above.
    // A case inserted in the middle shifts the indexes that follow.
    const std::vector<BusDouble::SeenRequest>& requests = merge.Requests();
    ASSERT_EQ(requests.size(), 14u);

    // 541: the omit flag and the section switch in bytes 0 and 1, the page index at 100.
    EXPECT_EQ(requests[0].selector, SelectorNumber(LumenfieldSelector::kSetBuiltPageFlags));
    EXPECT_EQ(requests[0].argument[0], 1);
    EXPECT_EQ(requests[0].argument[1], 1);
    // Scripts count pages from 1 and the request from 0, so page 3 is sent as 2.
    EXPECT_EQ(GetAreaInt32(requests[0].argument.data(), 100), 2);
    EXPECT_EQ(GetAreaInt32(requests[0].reply.data(), 360), MakeModuleCode("AQMS"));

    // 611: a value given as -2 leaves its field empty.
    EXPECT_EQ(requests[1].selector, SelectorNumber(LumenfieldSelector::kSetLabelSortParams));
    // Decoding gives back the pointers as they were sent, and the values behind them ended with
    // the call. They are therefore compared with null and not read; the session test further down
    // checks the values while the request is running.
    const auto labelSort = DecodeLumenfieldArguments<SetLabelSortParamsRequest>(requests[1].argument.data());
    EXPECT_EQ(labelSort.columns, nullptr) << "columns kept";
    EXPECT_NE(labelSort.rows, nullptr);
    EXPECT_NE(labelSort.endFlag, nullptr);
    EXPECT_EQ(labelSort.reverse, nullptr) << "reverse flag kept";
    // Keeping a value empties the field that sends it, but the field for the answer is still
    // there, so the script can learn the value in force.
    EXPECT_NE(labelSort.reverseOut, nullptr);
    EXPECT_EQ(SlotOf(requests[1].argument, 13), nullptr);

    // 612: iuri false sends "leave out unused" as 1; jbdy -2 leaves its field empty; jlne absent is sent.
    EXPECT_EQ(requests[2].selector, SelectorNumber(LumenfieldSelector::kGetDocumentInfoJSON));
    const auto info = DecodeLumenfieldArguments<GetDocumentInfoJSONRequest>(requests[2].argument.data());
    EXPECT_NE(info.usedOnly, nullptr);
    EXPECT_EQ(info.wrap, nullptr);
    EXPECT_NE(info.newlines, nullptr);

    // 1205: seventeen arguments, all given, and nothing past them.
    EXPECT_EQ(requests[3].selector, SelectorNumber(LumenfieldSelector::kSetMergeParams));
    const auto params = DecodeLumenfieldArguments<SetMergeParamsRequest>(requests[3].argument.data());
    // The pointers have different types, and an initializer list needs a single one, hence the
    // casts to const void*.
    for (const void* given :
         {static_cast<const void*>(params.firstRecord), static_cast<const void*>(params.lastRecord),
          static_cast<const void*>(params.skipFirst), static_cast<const void*>(params.recordsPerStep),
          static_cast<const void*>(params.mergeMethodCode), static_cast<const void*>(params.copyFitSet),
          static_cast<const void*>(params.passChoice), static_cast<const void*>(params.pageSetNumbering),
          static_cast<const void*>(params.runOptions[0]), static_cast<const void*>(params.runOptions[1]),
          static_cast<const void*>(params.runOptions[2]), static_cast<const void*>(params.runOptions[3]),
          static_cast<const void*>(params.labelRows), static_cast<const void*>(params.labelColumns),
          static_cast<const void*>(params.labelReverse), static_cast<const void*>(params.labelFeed),
          static_cast<const void*>(params.labelEnd)})
        EXPECT_NE(given, nullptr);
    // Slots count from 0, so seventeen arguments take slots 0 to 16 and slot 17 is the first that
    // must be empty.
    EXPECT_EQ(SlotOf(requests[3].argument, 17), nullptr);

    // 1240: the two paths are empty texts, not missing.
    EXPECT_EQ(requests[4].selector, SelectorNumber(LumenfieldSelector::kStartSessionJobPreflight));
    const auto preflight = DecodeLumenfieldArguments<StartSessionJobPreflightRequest>(requests[4].argument.data());
    EXPECT_NE(preflight.reportPath, nullptr);
    EXPECT_NE(preflight.assetFolder, nullptr);

    // 597: the search may leave text frames (text on a path): the text-frame switch is off; bounds kind 0.
    EXPECT_EQ(requests[5].selector, SelectorNumber(LumenfieldSelector::kGetObjectLinkValues));
    // Slot 25 lies right behind the fields of this request. A pointer there would mean that the
    // sender fills more than the struct names.
    EXPECT_EQ(SlotOf(requests[5].argument, 25), nullptr);
    const auto links = DecodeLumenfieldArguments<GetObjectLinkValuesRequest>(requests[5].argument.data());
    EXPECT_NE(links.useSelection, nullptr);
    EXPECT_NE(links.textFrameOnly, nullptr);
    EXPECT_NE(links.boundsKind, nullptr);
    EXPECT_NE(links.names.notes[2], nullptr);
    EXPECT_NE(links.bottom, nullptr);

    // The information requests carry every argument and every out their structs name, and nothing past them.
    EXPECT_EQ(requests[6].selector, SelectorNumber(LumenfieldSelector::kGetDDFInfo));
    const auto definition = DecodeLumenfieldArguments<GetDDFInfoRequest>(requests[6].argument.data());
    // The list takes fields from the start, the middle and the end of the struct. Together with
    // the empty slot 26 this would show a layout that has slipped by a slot.
    for (const void* given : {static_cast<const void*>(definition.index), static_cast<const void*>(definition.name),
                              static_cast<const void*>(definition.importTablePath),
                              static_cast<const void*>(definition.httpSource),
                              static_cast<const void*>(definition.reqRowCount)})
        EXPECT_NE(given, nullptr);
    EXPECT_EQ(SlotOf(requests[6].argument, 26), nullptr);
    EXPECT_EQ(requests[7].selector, SelectorNumber(LumenfieldSelector::kGetFieldInfo));
    const auto field = DecodeLumenfieldArguments<GetFieldInfoRequest>(requests[7].argument.data());
    EXPECT_NE(field.fieldNumber, nullptr);
    // The name is an out: the script gave only the number 2, yet the slot for the answer has to be
    // filled by the sender.
    EXPECT_NE(field.foundName, nullptr);
    EXPECT_EQ(SlotOf(requests[7].argument, 4), nullptr);
    EXPECT_EQ(requests[8].selector, SelectorNumber(LumenfieldSelector::kGetRuleSetInfo));
    const auto ruleSet = DecodeLumenfieldArguments<GetRuleSetInfoRequest>(requests[8].argument.data());
    // The rule set is looked up by name here, and the -1 that the script gave as its number comes
    // back as a preset in the answer "0||-1|-1".
    EXPECT_NE(ruleSet.name, nullptr);
    EXPECT_NE(ruleSet.ruleSetKind, nullptr);
    EXPECT_EQ(SlotOf(requests[8].argument, 5), nullptr);
    EXPECT_EQ(requests[9].selector, SelectorNumber(LumenfieldSelector::kGetObjectVariableLink));
    const auto objectLink = DecodeLumenfieldArguments<GetObjectVariableLinkRequest>(requests[9].argument.data());
    EXPECT_NE(objectLink.item, nullptr);
    EXPECT_NE(objectLink.names.linkName, nullptr);
    // A getter has to supply the places for its answers, so these slots must be filled although
    // the script passed nothing but the item.
    EXPECT_NE(objectLink.auxKeys, nullptr);
    EXPECT_NE(objectLink.locked, nullptr);
    EXPECT_EQ(SlotOf(requests[9].argument, 13), nullptr);
    EXPECT_EQ(requests[10].selector, SelectorNumber(LumenfieldSelector::kGetVariableLinkInfo));
    const auto link = DecodeLumenfieldArguments<GetVariableLinkInfoRequest>(requests[10].argument.data());
    EXPECT_NE(link.name, nullptr);
    EXPECT_NE(link.countUses, nullptr);
    EXPECT_NE(link.xpressTags, nullptr);
    EXPECT_NE(link.dataFormatOn, nullptr);
    EXPECT_EQ(SlotOf(requests[10].argument, 25), nullptr);
    EXPECT_EQ(requests[11].selector, SelectorNumber(LumenfieldSelector::kGetLinkData));
    const auto linkData = DecodeLumenfieldArguments<GetLinkDataRequest>(requests[11].argument.data());
    EXPECT_NE(linkData.recordNumber, nullptr);
    EXPECT_NE(linkData.secondName, nullptr) << "no rule given: an empty text";
    EXPECT_NE(linkData.assetPath, nullptr);
    // The script names no document, but the request still has to carry one.
    EXPECT_NE(linkData.document, nullptr);
    EXPECT_EQ(SlotOf(requests[11].argument, 8), nullptr);
    EXPECT_EQ(requests[12].selector, SelectorNumber(LumenfieldSelector::kSearchDataRecords));
    const auto search = DecodeLumenfieldArguments<SearchDataRecordsRequest>(requests[12].argument.data());
    EXPECT_NE(search.searchText, nullptr);
    // The two switches at the end of the search call have slots of their own, and the place for
    // the hits follows as an out.
    EXPECT_NE(search.headerRecord, nullptr);
    EXPECT_NE(search.distinct, nullptr);
    EXPECT_NE(search.hits, nullptr);
    EXPECT_EQ(SlotOf(requests[12].argument, 7), nullptr);
    EXPECT_EQ(requests[13].selector, SelectorNumber(LumenfieldSelector::kAssignDocumentRecordDefinition));
    const auto assigned = DecodeLumenfieldArguments<AssignDocumentRecordDefinitionRequest>(requests[13].argument.data());
    EXPECT_NE(assigned.document, nullptr);
    EXPECT_NE(assigned.name, nullptr);
    EXPECT_NE(assigned.reload, nullptr);
    EXPECT_EQ(SlotOf(requests[13].argument, 3), nullptr);

    // The attach requests go under the pricing code whatever their mode (the selector decides it); the merge-mode
    // one carries the five fields its struct names, the pricing one nine, the aux keys as a C string.
    const std::vector<BusDouble::SeenRequest>& attached = pricing.Requests();
    // Both attach calls must be here, the merge-mode one too; the fourteen requests counted above
    // do not include them.
    ASSERT_EQ(attached.size(), 2u);
    EXPECT_EQ(attached[0].selector, SelectorNumber(LumenfieldSelector::kAssignObjectVariableLink));
    const auto onItem = DecodeLumenfieldArguments<AssignObjectVariableLinkRequest>(attached[0].argument.data());
    EXPECT_NE(onItem.item, nullptr);
    EXPECT_NE(onItem.link.ruleName, nullptr);
    EXPECT_NE(onItem.link.locked, nullptr);
    // The item takes slot 0 and the five link fields slots 1 to 5, so slot 6 is the first empty
    // one. In the pricing request nine fields follow the item, which makes it slot 10.
    EXPECT_EQ(SlotOf(attached[0].argument, 6), nullptr);
    EXPECT_EQ(attached[1].selector, SelectorNumber(LumenfieldSelector::kAssignPricingObjectVariableLink));
    const auto pricingItem = DecodeLumenfieldArguments<AssignPricingObjectVariableLinkRequest>(attached[1].argument.data());
    // The script gave only a link kind and a name. The remaining fields of the pricing form must
    // be sent all the same.
    EXPECT_NE(pricingItem.link.searchCriteria, nullptr);
    EXPECT_NE(pricingItem.link.associate, nullptr);
    EXPECT_NE(pricingItem.link.auxKeys, nullptr);
    EXPECT_EQ(SlotOf(attached[1].argument, 10), nullptr);
}

// The preference methods put each value in the field its struct names, and answer each out from the field its
// struct names: a double in Lumenfield's place decodes every request with its struct. The booleans are checked
// one at a time (one on, the others off) so that two swapped fields fail the case; numbers and texts differ.
TEST_F(MergeAutomationMethodsTest, ThePreferenceMethodsSendAndAnswerTheFieldsTheirStructsName)
{
    using S = LumenfieldSelector;
    BusDouble merge(kMergeModuleInterface);
    // The handlers hold this variable by reference and read it at the time of the call, so one
    // registered handler serves all cases of its getter. With -1 no boolean is turned on.
    int hot = -1;         // the boolean a getter's double turns on
    std::string decoded;  // what a setter's double read, field by field
    // The byte is printed as a number, and a field that was not sent shows as "-", which no number
    // can be mistaken for.
    const auto byte = [](const uint8_t* p) { return p ? std::to_string(*p) : std::string("-"); };
    const auto number = [](const int32_t* p) { return p ? std::to_string(*p) : std::string("-"); };
    const auto text = [](const uint8_t* p) {
        return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : std::string("-");
    };
    const auto join = [](std::initializer_list<std::string> fields) {
        std::string out;
        for (const std::string& field : fields) out += (out.empty() ? "" : ",") + field;
        return out;
    };
    // The outs are numbered in list order, and the one whose number equals hot gets 1. The others
    // are written as 0, so an answer cannot come from a preset. The list has to follow the order
    // in which the script answers the values.
    const auto putFlags = [&](std::initializer_list<uint8_t*> outs) {
        int i = 0;
        for (uint8_t* out : outs) *out = i++ == hot ? 1 : 0;
    };
    // This writes a length byte and then the characters, with no terminator. The value must not be
    // longer than 255 bytes.
    const auto putText = [](uint8_t* out, std::string_view value) {
        out[0] = static_cast<uint8_t>(value.size());
        std::memcpy(out + 1, value.data(), value.size());
    };
    // The handler is copied into the registered function, because the parameter is gone once this
    // call returns. Status 0 and the result word are set after it has run, so the handlers below
    // deal with the fields alone.
    const auto on = [&](S selector, std::function<void(const uint8_t* argument)> handle) {
        merge.OnSelector(SelectorNumber(selector), [handle](ModuleRequestBlock& block) {
            handle(block.argumentArea);
            block.status = 0;
            SetAreaInt16(block.replyArea, 0, 0);
        });
    };

    on(S::kAddSearchFolder, [&](const uint8_t* a) {
        const auto r = DecodeLumenfieldArguments<AddSearchFolderRequest>(a);
        decoded = join({r.folder ? r.folder->GetPath() : "-", byte(r.folderList), byte(r.documentFolder),
                        byte(r.dataFileFolder), byte(r.subfolders)});
    });
    on(S::kCleanUpFiles, [&](const uint8_t* a) {
        const auto r = DecodeLumenfieldArguments<CleanUpFilesRequest>(a);
        decoded =
            join({byte(r.indexFiles), byte(r.tempFiles), number(r.definitionsAction), number(r.preferencesAction)});
    });
    // The order of the join is the order of the script's parameters, with the marker between the
    // fourth and the fifth boolean. The expected texts are built in the same order.
    on(S::kSetErrorHandlingPrefs, [&](const uint8_t* a) {
        const auto r = DecodeLumenfieldArguments<SetErrorHandlingPrefsRequest>(a);
        decoded = join({byte(r.reportMissingPictures), byte(r.oversetHandling), byte(r.missingPictureHandling),
                        byte(r.requestOption), text(r.marker), byte(r.errorHandlingSetting)});
    });
    on(S::kSetMarkerTexts, [&](const uint8_t* a) {
        const auto r = DecodeLumenfieldArguments<SetMarkerTextsRequest>(a);
        decoded = join(
            {text(r.emptyField), text(r.missingPicture), text(r.missingArticle), text(r.endOfFile), text(r.stackPad)});
    });
    on(S::kSetOutputParams, [&](const uint8_t* a) {
        const auto r = DecodeLumenfieldArguments<SetOutputParamsRequest>(a);
        decoded =
            join({number(r.fileType), text(r.extension), byte(r.rangeAfterName), text(r.separator), number(r.number),
                  byte(r.preprocessOnce), byte(r.consecutiveNumbering), byte(r.copyDocumentFonts),
                  byte(r.noLayoutWindow), byte(r.hideSecondProgress), number(r.recordCount)});
    });
    on(S::kSetGeneralPrefs, [&](const uint8_t* a) {
        const auto r = DecodeLumenfieldArguments<SetGeneralPrefsRequest>(a);
        decoded = join({byte(r.missingFileQuestion), byte(r.useDocumentDefinition), byte(r.verifyDefinition),
                        byte(r.pageSetNumbering), byte(r.reportMissingPictures), byte(r.mergeReportOption),
                        byte(r.verifyDataFile), byte(r.fillWarning), byte(r.askForSearchKey),
                        byte(r.previewTagFileText), byte(r.keyChangeReportOption), byte(r.trimFieldSpaces)});
    });
    // The folder list is an out of its own, and the script answers its length ahead of the names:
    // two entries give "2|/first|/second".
    on(S::kGetSearchFolders, [&](const uint8_t* a) {
        const auto r = DecodeLumenfieldArguments<GetSearchFoldersRequest>(a);
        putFlags({r.folderList, r.documentFolder, r.dataFileFolder, r.subfolders});
        *r.folders = {PMString("/first"), PMString("/second")};
    });
    on(S::kGetErrorHandlingPrefs, [&](const uint8_t* a) {
        const auto r = DecodeLumenfieldArguments<GetErrorHandlingPrefsRequest>(a);
        putFlags({r.reportMissingPictures, r.oversetHandling, r.missingPictureHandling, r.requestOption,
                  r.errorHandlingSetting});
        putText(r.marker, "M");
    });
    // Each marker gets a different letter, so an answer in the wrong place changes the text and a
    // single case is enough.
    on(S::kGetMarkerTexts, [&](const uint8_t* a) {
        const auto r = DecodeLumenfieldArguments<GetMarkerTextsRequest>(a);
        putText(r.emptyField, "E");
        putText(r.missingPicture, "P");
        putText(r.missingArticle, "A");
        putText(r.endOfFile, "F");
        putText(r.stackPad, "S");
    });
    on(S::kGetOutputParamsPrefs, [&](const uint8_t* a) {
        const auto r = DecodeLumenfieldArguments<GetOutputParamsPrefsRequest>(a);
        putFlags({r.rangeAfterName, r.preprocessOnce, r.consecutiveNumbering, r.copyDocumentFonts, r.noLayoutWindow,
                  r.hideSecondProgress});
        // The file type is an input of this getter. The extension is "pdf" only if the type
        // arrived as 3, so the answer also checks what was sent.
        putText(r.extension, *r.fileType == 3 ? "pdf" : "?");
        putText(r.separator, "~");
        *r.number = 17;
        *r.recordCount = 23;
    });
    on(S::kGetGeneralPrefs, [&](const uint8_t* a) {
        const auto r = DecodeLumenfieldArguments<GetGeneralPrefsRequest>(a);
        putFlags({r.missingFileQuestion, r.useDocumentDefinition, r.verifyDefinition, r.pageSetNumbering,
                  r.reportMissingPictures, r.mergeReportOption, r.verifyDataFile, r.fillWarning, r.askForSearchKey,
                  r.previewTagFileText, r.keyChangeReportOption, r.trimFieldSpaces});
    });

    // Booleans [first, last) of `count`, the one at `on` true: as a script's arguments, as decoded bytes, as answered.
    using Flags = std::vector<bool>;
    // oneOn(4, 2) gives false, false, true, false. With a single one turned on, exchanging two
    // fields moves it to a different place in some case.
    const auto oneOn = [](int count, int on) {
        Flags flags(static_cast<size_t>(count));
        flags[static_cast<size_t>(on)] = true;
        return flags;
    };
    // The range leaves out last, and the separator comes before each element but the first. With
    // "," and the words "1" and "0", the flags false, true, false over 0 to 3 give "0,1,0".
    const auto spell = [](const Flags& flags, size_t first, size_t last, const char* separator, const char* yes,
                          const char* no) {
        std::string out;
        for (size_t i = first; i < last; ++i) out += std::string(i > first ? separator : "") + (flags[i] ? yes : no);
        return out;
    };
    // This and the next two spell the same flags in three ways: as arguments of the script, as the
    // bytes the receiver reads and as the values the script answers. Source and expectation of a
    // case thus come from one list.
    const auto args = [&](const Flags& f, size_t first, size_t last) {
        return spell(f, first, last, ", ", "true", "false");
    };
    const auto bytes = [&](const Flags& f, size_t first, size_t last) { return spell(f, first, last, ",", "1", "0"); };
    const auto answered = [&](const Flags& f, size_t first, size_t last) {
        return spell(f, first, last, "|", "true", "false");
    };

    struct Case {
        std::string why;
        std::string source;
        std::string want;  // the decoded fields of a setter, the answer of a getter
        int hot = -1;      // the boolean a getter's double turns on
    };
    const std::string folder = TempFolder().string();
    std::vector<Case> setters, getters;
    // For i = 1 the script passes false, true, false, false behind the folder, and the double must
    // read the folder followed by ",0,1,0,0". The getter must answer the same pattern when the
    // double turns on its second boolean.
    for (int i = 0; i < 4; ++i) {
        const Flags f = oneOn(4, i);
        setters.push_back({"addSearchFolder, switch " + std::to_string(i),
                           "app.addSearchFolder('" + folder + "', " + args(f, 0, 4) + ");",
                           folder + "," + bytes(f, 0, 4)});
        getters.push_back({"getSearchFolders, switch " + std::to_string(i), "app.getSearchFolders();",
                           "0|" + answered(f, 0, 4) + "|2|/first|/second", i});
    }
    // The two actions stay at 5 and 6, numbers that differ from each other and from the flags, so
    // an exchange of any of these fields is noticed.
    for (int i = 0; i < 2; ++i) {
        const Flags f = oneOn(2, i);
        setters.push_back({"cleanUpFiles, folder " + std::to_string(i),
                           "app.cleanUpFiles(" + args(f, 0, 2) + ", 5, 6);", bytes(f, 0, 2) + ",5,6"});
    }
    for (int i = 0; i < 5; ++i) {
        const Flags f = oneOn(5, i);  // settings 1 to 4, then 6 after the marker
        // For i = 4 the four booleans before the marker are false and the one behind it is true,
        // which must be read as "0,0,0,0,M,1".
        setters.push_back({"setErrorHandlingPrefs, setting " + std::to_string(i),
                           "app.setErrorHandlingPrefs(" + args(f, 0, 4) + ", 'M', " + args(f, 4, 5) + ");",
                           bytes(f, 0, 4) + ",M," + bytes(f, 4, 5)});
        getters.push_back({"getErrorHandlingPrefs, setting " + std::to_string(i), "app.getErrorHandlingPrefs();",
                           "0|" + answered(f, 0, 4) + "|M|" + answered(f, 4, 5), i});
    }
    for (int i = 0; i < 6; ++i) {
        // For i = 0 the flag in front of the separator is on and the five switches behind the
        // number are off. From i = 1 on it is the other way round, so the two groups cannot be
        // confused.
        const Flags f = oneOn(6, i);  // the range position, then the five run switches after the number
        setters.push_back(
            {"setOutputParamsPrefs, switch " + std::to_string(i),
             "app.setOutputParamsPrefs(3, 'pdf', " + args(f, 0, 1) + ", '~', 17, " + args(f, 1, 6) + ", 23);",
             "3,pdf," + bytes(f, 0, 1) + ",~,17," + bytes(f, 1, 6) + ",23"});
        getters.push_back({"getOutputParamsPrefs, switch " + std::to_string(i), "app.getOutputParamsPrefs(3);",
                           "0|3|pdf|" + answered(f, 0, 1) + "|~|17|" + answered(f, 1, 6) + "|23", i});
    }
    for (int i = 0; i < 12; ++i) {
        const Flags f = oneOn(12, i);
        setters.push_back({"setGeneralPrefs, switch " + std::to_string(i),
                           "app.setGeneralPrefs(" + args(f, 0, 12) + ");", bytes(f, 0, 12)});
        getters.push_back(
            {"getGeneralPrefs, switch " + std::to_string(i), "app.getGeneralPrefs();", "0|" + answered(f, 0, 12), i});
    }
    setters.push_back({"setMarkerTexts", "app.setMarkerTexts('E', 'P', 'A', 'F', 'S');", "E,P,A,F,S"});
    getters.push_back({"getMarkerTexts", "app.getMarkerTexts();", "0|E|P|A|F|S"});

    for (const Case& c : setters) {
        SCOPED_TRACE(c.why);
        // Resetting the text keeps a setter whose request never arrives from passing on what the
        // case before it left behind.
        decoded = "(not sent)";
        EXPECT_EQ(Run(c.source), "0");
        EXPECT_EQ(decoded, c.want);
    }
    for (const Case& c : getters) {
        SCOPED_TRACE(c.why);
        // This has to be set before the script runs, since the double reads it while answering.
        hot = c.hot;
        EXPECT_EQ(Run(c.source), c.want);
    }
}

// Values are compared here, not just filled slots. Each handler turns what it reads into a text,
// and each out gets a value that can be told from its neighbours, so an exchanged field shows on
// the way in or on the way back.
TEST_F(MergeAutomationMethodsTest, TheSessionAndRunMethodsSendEachValueInItsFieldAndAnswerEachOut)
{
    // Doubles in Lumenfield's place decode each request with its struct while the script's values are alive,
    // keep what they read, write a value no other out gets into every out, and answer result 0.
    BusDouble merge(kMergeModuleInterface), pricing(kPricingModuleInterface);
    std::vector<std::string> seen;
    // The three helpers differ in the width they read. A pointer of the wrong width does not fit
    // its helper, so the choice also records which type the struct gives the field.
    const auto int32At = [](const int32_t* p) { return p ? std::to_string(*p) : std::string("none"); };
    const auto int16At = [](const int16_t* p) { return p ? std::to_string(*p) : std::string("none"); };
    const auto byteAt = [](const uint8_t* p) { return p ? std::to_string(*p) : std::string("none"); };
    const auto answer = [](ModuleRequestBlock& block) {
        block.status = 0;
        SetAreaInt32(block.replyArea, 0, 0);
    };
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kInitializeMergeSession), [&](ModuleRequestBlock& block) {
        const auto args = DecodeLumenfieldArguments<InitializeMergeSessionRequest>(block.argumentArea);
        // Only the file names are kept, because the folder in front of them is a temporary one
        // that differs from run to run.
        seen.push_back(fs::path(args.sessionStateFile->GetPath()).filename().string() + " " +
                       int32At(args.sessionStatePercentStep) + " " +
                       fs::path(args.responseFile->GetPath()).filename().string() + " " +
                       int32At(args.responsePercentStep) + " " + args.statusURL->GetUTF8String() + " " +
                       int32At(args.statusURLPercentStep));
        *args.variableItemCount = 3;
        *args.recordsPerSet = 4;
        answer(block);
    });
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kSetMergeParams), [&](ModuleRequestBlock& block) {
        const auto args = DecodeLumenfieldArguments<SetMergeParamsRequest>(block.argumentArea);
        std::string values;
        // The values are joined in slot order. The first record 7 is greater than the last record
        // 3 and is still sent as given, so the method does not put the two in order.
        for (const std::string& value :
             {int32At(args.firstRecord), int32At(args.lastRecord), byteAt(args.skipFirst), int32At(args.recordsPerStep),
              int32At(args.mergeMethodCode), int32At(args.copyFitSet), int32At(args.passChoice),
              int32At(args.pageSetNumbering), byteAt(args.runOptions[0]), byteAt(args.runOptions[1]),
              byteAt(args.runOptions[2]), byteAt(args.runOptions[3]), int32At(args.labelRows),
              int32At(args.labelColumns), int16At(args.labelReverse), int32At(args.labelFeed), int16At(args.labelEnd)})
            values += (values.empty() ? "" : " ") + value;
        seen.push_back(values);
        answer(block);
    });
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kSetLabelSortParams), [&](ModuleRequestBlock& block) {
        const auto args = DecodeLumenfieldArguments<SetLabelSortParamsRequest>(block.argumentArea);
        // The outs below are deliberately not what was sent: the end flag arrives as 0 and is
        // answered as 1, the reverse flag the other way round. An answer that repeated the
        // script's own values would fail.
        seen.push_back(std::string(args.document ? "document " : "none ") + int16At(args.showDialog) + " " +
                       int32At(args.columns) + " " + int32At(args.rows) + " " + int32At(args.feedDirection) + " " +
                       int16At(args.endFlag) + " " + int16At(args.reverse));
        *args.confirmed = 1;
        *args.columnsOut = 5;
        *args.rowsOut = 6;
        *args.feedDirectionOut = 7;
        *args.endFlagOut = 1;
        *args.reverseOut = 0;
        answer(block);
    });
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kStartSessionJobPreflight), [&](ModuleRequestBlock& block) {
        const auto args = DecodeLumenfieldArguments<StartSessionJobPreflightRequest>(block.argumentArea);
        seen.push_back(fs::path(args.reportPath).filename().string() + " " +
                       fs::path(args.assetFolder).filename().string() + " " + int32At(args.option) + " " +
                       byteAt(args.verifyAssets) + " " + byteAt(args.storeResults));
        answer(block);
    });
    // One handler serves both the merge and the pricing selector, since the two requests have the
    // same layout. The case of each must give the same answer.
    const auto statistics = [&](ModuleRequestBlock& block) {
        const auto args = DecodeLumenfieldArguments<GetMergeStatisticsRequest>(block.argumentArea);
        seen.push_back(byteAt(args.cancelRequest) + " " + byteAt(args.refresh));
        // The order of this array decides which number a counter gets, 1 to 13, and it follows the
        // order of the script's answer. The last two, the asset counts, come at the very end
        // there, behind the condition codes.
        int32_t* const outs[] = {args.sessionState,    args.percentDone,        args.missingFonts,
                                 args.oversetBoxes,    args.missingPictures,    args.pageSetsOmitted,
                                 args.pageSetsPrinted, args.pagesOmittedByRule, args.skippedLinks,
                                 args.emptyDataLinks,  args.lookupFailures,     args.assetsFound,
                                 args.otherAssets};
        // The bounds are written out, 13 for the array above and 10 for the condition codes. The
        // codes start at 21 to stay apart from the counters.
        for (int32_t i = 0; i < 13; ++i) *outs[i] = i + 1;
        for (int32_t i = 0; i < 10; ++i) args.conditionCodes[i] = 21 + i;
        answer(block);
    };
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kGetMergeStatistics), statistics);
    pricing.OnSelector(SelectorNumber(LumenfieldSelector::kGetPricingMergeStatistics), statistics);
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kGetPreflightAsset), [&](ModuleRequestBlock& block) {
        const auto args = DecodeLumenfieldArguments<GetPreflightAssetRequest>(block.argumentArea);
        seen.push_back(int32At(args.row));
        *args.reference = PMString("a.png");
        *args.linkName = PMString("Photo");
        *args.linkKindText = PMString("Picture");
        *args.statusText = PMString("Missing");
        *args.path = PMString("/pictures/a.png");
        *args.transferCode = 6;
        *args.transferText = PMString("timed out");
        answer(block);
    });
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kGetDocumentInfoJSON), [&](ModuleRequestBlock& block) {
        const auto args = DecodeLumenfieldArguments<GetDocumentInfoJSONRequest>(block.argumentArea);
        seen.push_back(int16At(args.usedOnly) + " " + int16At(args.wrap) + " " + int16At(args.ddf) + " " +
                       int16At(args.tagsReport) + " " + int16At(args.newlines));
        // The text is changed through the sender's own object, and the "{}" is what the script
        // gets after its status.
        args.text->SetCString("{}");
        answer(block);
    });

    const fs::path folder = TempFolder();
    const std::string state = "'" + (folder / "state.txt").string() + "'";
    const std::string response = "'" + (folder / "response.txt").string() + "'";
    const std::string report = "'" + (folder / "report.txt").string() + "'";
    const std::string assetLog = "'" + (folder / "assets.log").string() + "'";
    std::string codes;
    // This builds "|21|22" and so on up to "|30", the codes as the double writes them.
    for (int i = 0; i < 10; ++i) codes += "|" + std::to_string(21 + i);
    // The values of the statistics in the script's order: eleven counters, eight zeros, the condition codes and
    // the two asset counts.
    const std::string counters = "0|1|2|3|4|5|6|7|8|9|10|11" + Zeros(8) + codes + "|12|13";
    struct Case {
        const char* why;
        std::string source;
        std::string answer;
        // Both directions are checked for each case: answer is what the script got, received is
        // what came in at the double.
        std::string received;  // what the double read
    };
    const Case kCases[] = {
        {"508: the files, the URL and the three percent steps; the two outs",
         "app.initializeMergeSession(undefined, " + state + ", 5, " + response + ", 10, 'https://status.example', 25);",
         "0|3|4", "state.txt 5 response.txt 10 https://status.example 25"},
        {"1205: seventeen values, the booleans as bytes, p_Rn as an int32, reverse and end as int16",
         "app.setMergeParams(7, 3, true, 4, 2, 0, 1, false, true, false, true, false, 21, 22, 23, 24, 25);", "0",
         "7 3 1 4 2 0 1 0 1 0 1 0 21 22 23 24 25"},
        {"611: the given order, the six outs", "app.setLabelSortParams(undefined, false, 3, 4, 2, false, true);",
         "0|1|5|6|7|true|false", "document 0 3 4 2 0 1"},
        {"1240: the two paths, the option, and the verify and store flags as bytes",
         "app.startPreflight(" + report + ", " + assetLog + ", 9, true, false);", "0", "report.txt assets.log 9 1 0"},
        {"1206: the cancel request and the refresh flag; every out in its place", "app.getMergeStatistics(true, true);",
         counters, "1 1"},
        {"567 to the pricing code, laid out as 1206", "app.getPricingMergeStatistics(false, true);", counters, "0 1"},
        {"1241: the row; the five texts, the transfer code and its text", "app.getPreflightAsset(2);",
         "0|a.png|Photo|Picture|Missing|/pictures/a.png|6|timed out", "2"},
        {"612: iuri false as used-only 1, jbdy -2 left out, ilrd false, itrp true, jlne false",
         "app.getDocumentInfo(undefined, false, false, true, -2, false);", "0|{}", "1 none 0 1 0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The list is emptied for each case, so the size check below means that one call sends
        // exactly one request.
        seen.clear();
        EXPECT_EQ(Run(c.source), c.answer);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], c.received);
    }
}

TEST_F(MergeAutomationMethodsTest, TheKeyChangeIsSentAsLumenfieldReadsItAndAnswersItsCount)
{
    // Doubles in Lumenfield's place read the request through the struct while it is sent, as the receiver does,
    // and count a number of changed links of their own into the slot the receiver hands on to the key change.
    struct Seen {
        int32_t selector = 0;
        std::string key = "(none)";
        int32_t optimize = -99;
        bool item = false;
    };
    std::vector<Seen> seen;
    BusDouble merge(kMergeModuleInterface), pricing(kPricingModuleInterface);
    // This makes a handler for each module. The count is captured by value because the parameter
    // no longer exists when the handler runs, while the list is shared by reference.
    const auto answer = [&](int32_t counted) {
        return [&seen, counted](ModuleRequestBlock& block) {
            const auto request = DecodeLumenfieldArguments<ChangeLinkKeysRequest>(block.argumentArea);
            Seen s;
            s.selector = block.selector;
            // The key starts with its length byte, so "K12" arrives as a 3 followed by three
            // characters.
            if (request.key) s.key.assign(reinterpret_cast<const char*>(request.key + 1), request.key[0]);
            if (request.optimize) s.optimize = *request.optimize;
            s.item = request.item != nullptr;
            // The handler adds to the count and does not set it, so the answer is right only if
            // the sender starts from 0. The third case shows this again: its answer is 3 and not
            // 6.
            if (request.changedLinks) *request.changedLinks += counted;
            seen.push_back(s);
            block.status = 0;
            SetAreaInt32(block.replyArea, 0, 0);
        };
    };
    // The two modules add different numbers, 3 and 5, so the answer itself tells which of them was
    // reached.
    merge.OnSelector(SelectorNumber(LumenfieldSelector::kChangeLinkKeys), answer(3));
    pricing.OnSelector(SelectorNumber(LumenfieldSelector::kChangePricingLinkKeys), answer(5));
    Check({
        {"merge mode, proofed: the count the key change made", "app.changeLinkKeys(app, 'K12', 1);", "0|3"},
        {"pricing mode, the proof flag as given; the count starts at 0", "app.changePricingLinkKeys(app, 'P7', 2);",
         "0|5"},
        {"no proof flag: 0", "app.changeLinkKeys(app, 'K1');", "0|3"},
    });
    ASSERT_EQ(seen.size(), 3u);
    // The third entry expects 0 for a flag the script left out. A field that was not sent at all
    // would have stayed at -99.
    const Seen want[] = {{SelectorNumber(LumenfieldSelector::kChangeLinkKeys), "K12", 1, true},
                         {SelectorNumber(LumenfieldSelector::kChangePricingLinkKeys), "P7", 2, true},
                         {SelectorNumber(LumenfieldSelector::kChangeLinkKeys), "K1", 0, true}};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].selector, want[i].selector);
        EXPECT_EQ(seen[i].key, want[i].key);
        EXPECT_EQ(seen[i].optimize, want[i].optimize);
        EXPECT_EQ(seen[i].item, want[i].item) << "the item's reference is sent even when it names none";
    }
}

TEST_F(MergeAutomationMethodsTest, QVSOAnswersTheOpenedDocumentAloneEvenWithoutLumenfield)
{
    const std::string greeting = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/documents/greeting.indd";
    // The value of a script is that of its last expression. Here it is an array, whose elements
    // come back separated by a bar, and the count of 1 shows that the document is open in the
    // application.
    EXPECT_EQ(Run("var d = app.openScriptDocument('" + greeting + "', false); [d.name, app.documents.length];"),
              "greeting.indd|1")
        << "the opened document itself, with no status before it";
    // A null object is written as an empty text, so the absence of a status can be seen: nothing
    // at all comes back.
    EXPECT_EQ(Run("app.openScriptDocument('" + (TempFolder() / "none.indd").string() + "');"), "")
        << "a document that cannot be opened answers a null object and no status";
    // The first seven characters are exactly "error: ", so the check holds whatever message
    // follows.
    EXPECT_EQ(Run("app.assignTextVariableLink(app, 0, 2, 'K', 'Name');").substr(0, 7), "error: ")
        << "an object that names no story fails the method";
}

}  // namespace

}  // namespace MergeAutomationMethodsTestFile
