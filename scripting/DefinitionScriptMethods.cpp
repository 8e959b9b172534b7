// Script methods on Lumenfield's record definitions, data files, picture search folders and merge preferences:
// information on a definition, a field and a search criteria; a search of the records; the data file; a
// document's definition; the definition set read from and written to a DDF file; clean-up of work files; a
// document's resource check; the search-folder list with its flags; and the four groups of merge preferences.
#include <vector>

#include "common/bus/RecordSearchHit.h"
#include "host/script/ScriptProvider.h"
#include "scripting/MergeAutomationSupport.h"
#include "scripting/ScriptMethods.h"
#include "scripting/ScriptingDocument.h"

namespace mergeautomation::definitionmethods {

using namespace scriptmethods;

using T = ScriptValueType;

// Names the receiver and the operation for two script methods that share one body. The members
// belong together: the wrappers below pair a pricing selector with kPricingModuleCode and a merge
// selector with kMergeModuleCode. Clean-up, the resource check and the search folders take a bare
// selector instead, because both of their variants are sent to the merge module.
struct Mode {
    ModuleCode code;
    LumenfieldSelector selector;
};

// ---- Definition, field and search criteria

ErrorCode DefinitionInfo(ScriptID method, ScriptRequestData& data, bool pricing)
{
    // The script may identify the definition by index or by name, and both slots are sent
    // whichever it gave. An omitted index goes out as -1 and an omitted name as an empty text.
    int32_t index = -1;
    PMString name;
    // Both ids of a pair are four characters long, so the conditional expression keeps the single
    // array type const char[5] and one body can read the parameters of either mode.
    READ(data.ExtractInt32(ID(pricing ? "ADFI" : "DDFI"), index, kOptional));
    READ(data.ExtractText(ID(pricing ? "ADFN" : "DDFN"), name, kOptional));
    const PText nameText(name);
    // The request holds addresses, so these locals are the receiver's output area and have to
    // outlive the send. The numbers start at zero, which is what the answer below is computed from
    // if the receiver leaves them alone.
    int32_t position = 0, osType = 0, dataType = 0;
    int16_t accessMode = 0, fileType = 0;
    uint8_t useKeyCase = 0, subDirs = 0, enable = 0;
    PText foundName, keyField, delimiter, qualifier, odbc, http;
    // These texts are received through the address of a memory block, while the ones above are
    // written into the bytes of a PText. table2 receives the import table path and table1 the
    // export table path; the reply lists them in that order, import first.
    MemoryText table2, table1, dataFile, sqlPrologue, sqlEpilogue, sqlRowCount, searchPath, reqPrologue, reqEpilogue,
        reqRowCount;
    const GetDDFInfoRequest request{.index = &index,
                                    .name = nameText.bytes,
                                    .position = &position,
                                    .foundName = foundName.bytes,
                                    .dataAccessMode = &accessMode,
                                    .keyField = keyField.bytes,
                                    .useKeyfieldCase = &useKeyCase,
                                    .fileType = &fileType,
                                    .delimiter = delimiter.bytes,
                                    .textQualifier = qualifier.bytes,
                                    .osType = &osType,
                                    .importTablePath = &table2.block,
                                    .exportTablePath = &table1.block,
                                    .dataFilePath = &dataFile.block,
                                    .odbcSource = odbc.bytes,
                                    .sqlPrologue = &sqlPrologue.block,
                                    .sqlEpilogue = &sqlEpilogue.block,
                                    .sqlRowCount = &sqlRowCount.block,
                                    .pictureSearchPath = &searchPath.block,
                                    .subDirs = &subDirs,
                                    .pictureSearchOn = &enable,
                                    .dataType = &dataType,
                                    .httpSource = http.bytes,
                                    .reqPrologue = &reqPrologue.block,
                                    .reqEpilogue = &reqEpilogue.block,
                                    .reqRowCount = &reqRowCount.block};
    // 599 lays its arguments out as 593 does.
    const int16_t result =
        SendRequestAs(pricing ? kPricingModuleCode : kMergeModuleCode,
                      pricing ? LumenfieldSelector::kGetPricingDDFInfo : LumenfieldSelector::kGetDDFInfo, request);
    // The reply is a positional list of 24 values, so scripts depend on this order. Access mode,
    // file type, OS type and data type are raised by one: a received 0 reaches the script as 1,
    // and a 2 as 3. The position is passed on unchanged. The picture search path is decoded as
    // platform text for pricing and as UTF-8 for merge, whereas the data file path is read as
    // UTF-8 in both modes.
    return Answer(data, method, result,
                  {foundName.Text(), Int(position), Int(accessMode + 1), keyField.Text(), Bool(useKeyCase != 0),
                   Int(fileType + 1), delimiter.Text(), qualifier.Text(), Int(osType + 1), table2.Platform(),
                   table1.Platform(), dataFile.UTF8(), odbc.Text(), sqlPrologue.Platform(), sqlEpilogue.Platform(),
                   sqlRowCount.Platform(), pricing ? searchPath.Platform() : searchPath.UTF8(), Bool(subDirs != 0),
                   Bool(enable != 0), Int(dataType + 1), http.Text(), reqPrologue.Platform(), reqEpilogue.Platform(),
                   reqRowCount.Platform()});
}

// The method table stores handlers that take just the method id and the request data, so the mode
// has to be bound in a small wrapper. The other merge and pricing pairs below follow the same
// pattern.
ErrorCode HandleDefinitionInfo(ScriptID method, ScriptRequestData& data) { return DefinitionInfo(method, data, false); }
ErrorCode HandlePricingDefinitionInfo(ScriptID method, ScriptRequestData& data)
{
    return DefinitionInfo(method, data, true);
}

ErrorCode FieldInfo(ScriptID method, ScriptRequestData& data, bool pricing)
{
    // The default of -1 is still -1 after the narrowing to 16 bits below. A number outside the
    // 16-bit range wraps instead of being rejected: 70000 is sent as 4464, which is 70000 minus
    // 65536.
    int32_t number = -1;
    PMString name;
    READ(data.ExtractInt32(ID(pricing ? "AgFn" : "DgFn"), number, kOptional));
    READ(data.ExtractText(ID(pricing ? "AgFm" : "DgFm"), name, kOptional));
    // Lumenfield reads the number's low 16 bits.
    const int16_t number16 = static_cast<int16_t>(number);
    const PText nameText(name);
    // The field number goes out as 16 bits but comes back through a 32-bit variable, so the two
    // cannot share storage.
    int32_t foundNumber = 0;
    PText foundName;
    const GetFieldInfoRequest request{
        .fieldNumber = &number16, .fieldName = nameText.bytes, .foundNumber = &foundNumber, .foundName = foundName.bytes};
    const int16_t result =
        SendRequestAs(pricing ? kPricingModuleCode : kMergeModuleCode,
                      pricing ? LumenfieldSelector::kGetPricingFieldInfo : LumenfieldSelector::kGetFieldInfo, request);
    // The name comes first in the reply and the number second, the reverse of the parameter order
    // in the method table.
    return Answer(data, method, result, {foundName.Text(), Int(foundNumber)});
}

ErrorCode HandleFieldInfo(ScriptID method, ScriptRequestData& data) { return FieldInfo(method, data, false); }
ErrorCode HandlePricingFieldInfo(ScriptID method, ScriptRequestData& data) { return FieldInfo(method, data, true); }

// Looks up one search criteria by index or name and returns its settings together with its three
// field searches. It is sent to the pricing module and has no merge twin, so the handler holds the
// whole body itself instead of binding a mode.
ErrorCode HandleSearchCriteriaInfo(ScriptID method, ScriptRequestData& data)
{
    int32_t index = -1;
    PMString name;
    bool update = false;
    READ(data.ExtractInt32(ID("SeCI"), index, kOptional));
    READ(data.ExtractText(ID("SCrN"), name, kOptional));
    READ(data.ExtractBoolean(ID("SeCU"), update, kOptional));
    const UIDRef document = ResolveDocumentParameter(data, ID("docu"));
    const PText nameText(name);
    // The slots take the address of a one-byte flag, so the script's bool is converted into a
    // named byte that lives until the request has been sent. The other handlers convert their
    // flags for the same reason.
    const uint8_t updateByte = Byte(update);
    // position starts at -1 while the other numbers start at 0, so a lookup in which the receiver
    // writes no position is answered with -1 and not with 0.
    int32_t position = -1, count = 0, context = 0;
    uint8_t caseSense = 0, prefixOn = 0, suffixOn = 0, enable[3] = {};
    PText foundName, prefix, suffix, fields[3], strings[3];
    GetSearchCriteriaInfoRequest request{.document = &document,
                                         .index = &index,
                                         .name = nameText.bytes,
                                         .update = &updateByte,
                                         .position = &position,
                                         .foundName = foundName.bytes,
                                         .count = &count,
                                         .context = &context,
                                         .caseSense = &caseSense,
                                         .prefixOn = &prefixOn,
                                         .prefix = prefix.bytes,
                                         .suffixOn = &suffixOn,
                                         .suffix = suffix.bytes};
    // Each entry ties together the enable flag, field text and search string of one index. The
    // three arrays must therefore keep the same length as fieldSearches.
    for (int i = 0; i < 3; ++i) request.fieldSearches[i] = {&enable[i], fields[i].bytes, strings[i].bytes};
    const int16_t result = SendRequest(kPricingModuleCode, request);
    // The reply starts with nine fixed values, followed by three for each field search, 18 in
    // total. The first search takes places 10 to 12, the second 13 to 15 and the third 16 to 18.
    // Disabled searches are included too, so that these places do not shift.
    ScriptData::List values = {foundName.Text(), Int(position),        Int(count),    Int(context),
                               Bool(caseSense != 0), Bool(prefixOn != 0), prefix.Text(), Bool(suffixOn != 0),
                               suffix.Text()};
    for (int i = 0; i < 3; ++i) values.insert(values.end(), {Bool(enable[i] != 0), fields[i].Text(), strings[i].Text()});
    return Answer(data, method, result, std::move(values));
}

// ---- Records and data files

ErrorCode SearchRecords(ScriptID method, ScriptRequestData& data, Mode mode)
{
    // Both record searches run through this body; mode decides which module and selector receive
    // the request. The search field is the one parameter read without kOptional.
    PMString field, value, resultField;
    bool caseSensitive = false, skipFirst = false, unique = false;
    READ(data.ExtractText(ID("Orsl"), field));
    READ(data.ExtractText(ID("Orst"), value, kOptional));
    // The result field defaults to the search field, so this copy has to come after the search
    // field is read and before the optional read that may replace it. A script that passes just
    // the search field gets back values from that same field.
    resultField = field;
    READ(data.ExtractText(ID("Orrl"), resultField, kOptional));
    READ(data.ExtractBoolean(ID("Orcs"), caseSensitive, kOptional));
    READ(data.ExtractBoolean(ID("pSFR"), skipFirst, kOptional));
    READ(data.ExtractBoolean(ID("Oruo"), unique, kOptional));
    // The two field names are sent as length-prefixed bytes, but the search value goes out as the
    // address of the PMString itself, so it has no PText here.
    const PText fieldText(field), resultText(resultField);
    const uint8_t caseByte = Byte(caseSensitive), skipByte = Byte(skipFirst), uniqueByte = Byte(unique);
    // The receiver fills this container through its address. It is examined after the send and
    // starts empty, so a search that adds nothing yields a count of 0 and no pairs.
    RecordSearchHits hits;
    const SearchDataRecordsRequest request{.searchLink = fieldText.bytes,
                                           .searchText = &value,
                                           .resultLink = resultText.bytes,
                                           .caseSensitive = &caseByte,
                                           .headerRecord = &skipByte,
                                           .distinct = &uniqueByte,
                                           .hits = &hits};
    // 1254 lays its arguments out as 1258 does.
    const int16_t result = SendRequestAs(mode.code, mode.selector, request);
    // The count comes first, followed by a value and a record number for each hit. Three hits give
    // 1 + 2 * 3 = 7 values, and the script can step through the list in twos from the second
    // value. The reserve uses the same formula, so the loop does not reallocate the list.
    ScriptData::List values{Int(static_cast<int32_t>(hits.size()))};
    values.reserve(1 + 2 * hits.size());
    for (const RecordSearchHit& hit : hits) values.insert(values.end(), {Text(hit.value), Int(hit.recordNumber)});
    return Answer(data, method, result, std::move(values));
}

ErrorCode HandleSearchRecords(ScriptID method, ScriptRequestData& data)
{
    return SearchRecords(method, data, {kMergeModuleCode, LumenfieldSelector::kSearchDataRecords});
}
ErrorCode HandleSearchPricingRecords(ScriptID method, ScriptRequestData& data)
{
    return SearchRecords(method, data, {kPricingModuleCode, LumenfieldSelector::kSearchPricingDataRecords});
}

ErrorCode SetDataFile(ScriptID method, ScriptRequestData& data, Mode mode)
{
    IDFile file;
    READ(data.ExtractFile(ID("Mdpt"), file));
    // The request carries a bare character pointer, so the path needs a named string that outlives
    // the send; c_str() on a temporary in an earlier statement would leave the pointer dangling.
    const std::string path = PathOf(file);
    // The receiver reports the record count through this variable, and it is returned as the
    // method's single value. It stays 0 if nothing is written to it.
    int32_t count = 0;
    const int16_t result =
        SendRequestAs(mode.code, mode.selector, SetDataFileForRequestRequest{.path = path.c_str(), .recordCount = &count});
    return Answer(data, method, result, {Int(count)});
}

ErrorCode HandleSetDataFile(ScriptID method, ScriptRequestData& data)
{
    return SetDataFile(method, data, {kMergeModuleCode, LumenfieldSelector::kSetDataFileForRequest});
}
ErrorCode HandleSetPricingDataFile(ScriptID method, ScriptRequestData& data)
{
    return SetDataFile(method, data, {kPricingModuleCode, LumenfieldSelector::kSetPricingDataFileForRequest});
}

ErrorCode AssignDefinition(ScriptID method, ScriptRequestData& data, Mode mode)
{
    // Neither parameter is required: without a name an empty text is sent, and without the flag a
    // 0. What the script calls store travels in the slot named reload.
    PMString name;
    bool store = false;
    READ(data.ExtractText(ID("pnam"), name, kOptional));
    READ(data.ExtractBoolean(ID("QVrf"), store, kOptional));
    const UIDRef document = ResolveDocumentParameter(data, ID("docu"));
    const PText nameText(name);
    const uint8_t storeByte = Byte(store);
    // 558 lays its arguments out as 1207 does.
    return Answer(data, method,
                  SendRequestAs(mode.code, mode.selector,
                                AssignDocumentRecordDefinitionRequest{
                                    .document = &document, .name = nameText.bytes, .reload = &storeByte}));
}

ErrorCode HandleAssignDocumentDefinition(ScriptID method, ScriptRequestData& data)
{
    return AssignDefinition(method, data, {kMergeModuleCode, LumenfieldSelector::kAssignDocumentRecordDefinition});
}
ErrorCode HandleAssignPricingDocumentDefinition(ScriptID method, ScriptRequestData& data)
{
    return AssignDefinition(method, data,
                            {kPricingModuleCode, LumenfieldSelector::kAssignPricingDocumentRecordDefinition});
}

ErrorCode HandleImportDocumentDefinition(ScriptID method, ScriptRequestData& data)
{
    const UIDRef source = ResolveDocumentParameter(data, ID("Msrc"));
    // Without a valid source nothing is sent. The script gets result 1 and an empty name, so the
    // reply keeps the same single-text shape as after a real request. This check comes before the
    // destination and the replace flag are read; the destination is sent on without such a check.
    if (!source.IsValid()) return Answer(data, method, 1, {Text(PMString())});
    const UIDRef destination = ResolveDocumentParameter(data, ID("Mdst"));
    bool replace = false;
    READ(data.ExtractBoolean(ID("Mrpl"), replace, kOptional));
    // This flag is a 16-bit integer, unlike the one-byte flags of the other requests here, so the
    // Byte helper does not fit this slot.
    const int16_t replaceFlag = replace ? 1 : 0;
    // The receiver writes the definition's name directly into a PMString, so no length-prefixed
    // buffer has to be converted for the reply.
    PMString name;
    const int16_t result = SendRequest(kMergeModuleCode, InstallDocumentRecordDefinitionRequest{
                                                             .source = &source,
                                                             .destination = &destination,
                                                             .replace = &replaceFlag,
                                                             .name = &name});
    return Answer(data, method, result, {Text(name)});
}

template <typename Request>
ErrorCode DefinitionFile(ScriptID method, ScriptRequestData& data)
{
    // Import and export of a definition set differ just in the request type, which also implies
    // the selector since none is passed. A type used here must have path as a member that can be
    // initialised by name. Both directions read the file from the same script parameter, Mdpt.
    IDFile file;
    READ(data.ExtractFile(ID("Mdpt"), file));
    const std::string path = PathOf(file);
    return Answer(data, method, SendRequest(kMergeModuleCode, Request{.path = path.c_str()}));
}

ErrorCode HandleImportDefinitionSet(ScriptID method, ScriptRequestData& data)
{
    return DefinitionFile<ImportRecordDefinitionsFromPathRequest>(method, data);
}
ErrorCode HandleExportDefinitionSet(ScriptID method, ScriptRequestData& data)
{
    return DefinitionFile<WriteRecordDefinitionSetRequest>(method, data);
}

// Both twins lay their arguments out alike: the merge-mode struct is sent under either selector.
ErrorCode CleanUp(ScriptID method, ScriptRequestData& data, LumenfieldSelector selector)
{
    // Omitted flags are sent as 0, and so are omitted actions. Calling the method without
    // parameters therefore still sends a request, with zero in all four slots.
    bool indexFiles = false, tempFiles = false;
    // The two actions are whole numbers, not flags, and are forwarded exactly as the script gave
    // them; no range is checked at this point.
    int32_t definitions = 0, preferences = 0;
    READ(data.ExtractBoolean(ID("p_if"), indexFiles, kOptional));
    READ(data.ExtractBoolean(ID("p_tf"), tempFiles, kOptional));
    READ(data.ExtractInt32(ID("pddf"), definitions, kOptional));
    READ(data.ExtractInt32(ID("p_pr"), preferences, kOptional));
    const uint8_t indexByte = Byte(indexFiles), tempByte = Byte(tempFiles);
    const CleanUpFilesRequest request{.indexFiles = &indexByte,
                                      .tempFiles = &tempByte,
                                      .definitionsAction = &definitions,
                                      .preferencesAction = &preferences};
    return Answer(data, method, SendRequestAs(kMergeModuleCode, selector, request));
}

ErrorCode HandleCleanUpFiles(ScriptID method, ScriptRequestData& data)
{
    return CleanUp(method, data, LumenfieldSelector::kCleanUpFiles);
}
ErrorCode HandleCleanUpPricingFiles(ScriptID method, ScriptRequestData& data)
{
    return CleanUp(method, data, LumenfieldSelector::kCleanUpPricingFiles);
}

ErrorCode ResourceCheck(ScriptID method, ScriptRequestData& data, LumenfieldSelector selector)
{
    // The id is padded with two spaces to reach four characters. They are part of the id, and the
    // method table has to spell it the same way.
    const UIDRef document = ResolveDocumentParameter(data, ID("on  "));
    bool update = false;
    READ(data.ExtractBoolean(ID("UpLF"), update, kOptional));
    const uint8_t updateByte = Byte(update);
    // The index of each counter is also its place in the reply: counts[0] is returned first and
    // counts[7], the overset frames, last. Moving a pointer in the request below changes what
    // scripts read at that place, even though the loop that builds the reply stays the same.
    // Counters the receiver does not touch are returned as 0.
    int32_t counts[8] = {};
    CheckResourcesWithCountsRequest request{.document = &document,
                                            .updateLinkedFiles = &updateByte,
                                            .textFrameMessages = &counts[0],
                                            .missingFiles = &counts[1],
                                            .changedFiles = &counts[2],
                                            .damagedFiles = &counts[3],
                                            .unused = {&counts[4], &counts[5]},
                                            .placedFontsMissing = &counts[6],
                                            .oversetFrames = &counts[7]};
    // The same struct serves both variants. The selector alone separates the merge check from the
    // pricing check, since both go to the merge module.
    const int16_t result = SendRequestAs(kMergeModuleCode, selector, request);
    ScriptData::List values;
    for (const int32_t count : counts) values.push_back(Int(count));
    return Answer(data, method, result, std::move(values));
}

ErrorCode HandleResourceCheck(ScriptID method, ScriptRequestData& data)
{
    return ResourceCheck(method, data, LumenfieldSelector::kCheckResourcesWithCounts);
}
ErrorCode HandlePricingResourceCheck(ScriptID method, ScriptRequestData& data)
{
    return ResourceCheck(method, data, LumenfieldSelector::kCheckPricingResourcesWithCounts);
}

// ---- Picture search folders (one list for both modes; the selector leaves Lumenfield in its mode)

ErrorCode AddSearchFolder(ScriptID method, ScriptRequestData& data, LumenfieldSelector selector)
{
    IDFile folder;
    // The indices follow the order of the parameters: Afld goes to folderList, Dflr to
    // documentFolder, DBfr to dataFileFolder and SbFr to subfolders. An omitted flag is sent as 0,
    // so the receiver cannot tell it from an explicit false.
    bool flags[4] = {};
    READ(data.ExtractFile(ID("Mdpt"), folder));
    READ(data.ExtractBoolean(ID("Afld"), flags[0], kOptional));
    READ(data.ExtractBoolean(ID("Dflr"), flags[1], kOptional));
    READ(data.ExtractBoolean(ID("DBfr"), flags[2], kOptional));
    READ(data.ExtractBoolean(ID("SbFr"), flags[3], kOptional));
    const uint8_t bytes[4] = {Byte(flags[0]), Byte(flags[1]), Byte(flags[2]), Byte(flags[3])};
    // The folder is passed as the address of the IDFile, not as a path string as in the data file
    // and definition set methods, so no conversion is needed.
    const AddSearchFolderRequest request{.folder = &folder,
                                         .folderList = &bytes[0],
                                         .documentFolder = &bytes[1],
                                         .dataFileFolder = &bytes[2],
                                         .subfolders = &bytes[3]};
    return Answer(data, method, SendRequestAs(kMergeModuleCode, selector, request));
}

ErrorCode HandleAddSearchFolder(ScriptID method, ScriptRequestData& data)
{
    return AddSearchFolder(method, data, LumenfieldSelector::kAddSearchFolder);
}
ErrorCode HandleAddPricingSearchFolder(ScriptID method, ScriptRequestData& data)
{
    return AddSearchFolder(method, data, LumenfieldSelector::kAddPricingSearchFolder);
}
ErrorCode HandleClearSearchFolders(ScriptID method, ScriptRequestData& data)
{
    // Clearing needs no arguments, so the selector is passed on its own in place of a request
    // struct, and the reply carries no values besides the result.
    return Answer(data, method, SendRequest(kMergeModuleCode, LumenfieldSelector::kClearSearchFolders));
}
ErrorCode HandleClearPricingSearchFolders(ScriptID method, ScriptRequestData& data)
{
    return Answer(data, method, SendRequest(kMergeModuleCode, LumenfieldSelector::kClearPricingSearchFolders));
}

ErrorCode SearchFolders(ScriptID method, ScriptRequestData& data, LumenfieldSelector selector)
{
    // The four flags use the same order as in AddSearchFolder, so the reply lists them in the
    // order in which that method takes them.
    uint8_t flags[4] = {};
    SearchFolderList folders;
    const GetSearchFoldersRequest request{.folderList = &flags[0],
                                          .documentFolder = &flags[1],
                                          .dataFileFolder = &flags[2],
                                          .subfolders = &flags[3],
                                          .folders = &folders};
    const int16_t result = SendRequestAs(kMergeModuleCode, selector, request);
    // Four flags come first, then the number of folders, then the folders themselves. With two
    // folders the list has 4 + 1 + 2 = 7 values; with none it has five, the last being 0. The
    // count lets a script find the end of the variable part.
    ScriptData::List values;
    for (const uint8_t flag : flags) values.push_back(Bool(flag != 0));
    values.push_back(Int(static_cast<int32_t>(folders.size())));
    for (const PMString& folder : folders) values.push_back(Text(folder));
    return Answer(data, method, result, std::move(values));
}

ErrorCode HandleGetSearchFolders(ScriptID method, ScriptRequestData& data)
{
    return SearchFolders(method, data, LumenfieldSelector::kGetSearchFolders);
}
ErrorCode HandleGetPricingSearchFolders(ScriptID method, ScriptRequestData& data)
{
    return SearchFolders(method, data, LumenfieldSelector::kGetPricingSearchFolders);
}

// ---- Merge preferences (setters send every value of their group, defaults for what the script leaves out)

ErrorCode HandleGetErrorHandlingPrefs(ScriptID method, ScriptRequestData& data)
{
    // errorHandlingSetting is kept apart from the four flags because the marker text stands
    // between them in the reply. That order, four flags, marker, setting, matches the parameters
    // of the setter, so a script can pass the values back in the order it received them.
    uint8_t flags[4] = {}, errorHandlingSetting = 0;
    PText marker;
    const int16_t result =
        SendRequest(kMergeModuleCode, GetErrorHandlingPrefsRequest{.reportMissingPictures = &flags[0],
                                                                   .oversetHandling = &flags[1],
                                                                   .missingPictureHandling = &flags[2],
                                                                   .requestOption = &flags[3],
                                                                   .marker = marker.bytes,
                                                                   .errorHandlingSetting = &errorHandlingSetting});
    return Answer(data, method, result,
                  {Bool(flags[0] != 0), Bool(flags[1] != 0), Bool(flags[2] != 0), Bool(flags[3] != 0), marker.Text(),
                   Bool(errorHandlingSetting != 0)});
}

ErrorCode HandleSetErrorHandlingPrefs(ScriptID method, ScriptRequestData& data)
{
    // The fifth flag is errorHandlingSetting, read from pubj after the marker text. Defaults are
    // fixed here and are not taken from the current preferences: a script that passes just pmpe as
    // false also sends the marker "!" and true for the other flags. To change one value and keep
    // the rest, a script has to read the group first and pass everything back.
    bool flags[5] = {true, true, true, true, true};
    PMString marker("!");
    READ(data.ExtractBoolean(ID("pmpe"), flags[0], kOptional));
    READ(data.ExtractBoolean(ID("psjo"), flags[1], kOptional));
    READ(data.ExtractBoolean(ID("psjm"), flags[2], kOptional));
    READ(data.ExtractBoolean(ID("psbj"), flags[3], kOptional));
    READ(data.ExtractText(ID("pbjc"), marker, kOptional));
    READ(data.ExtractBoolean(ID("pubj"), flags[4], kOptional));
    const uint8_t bytes[5] = {Byte(flags[0]), Byte(flags[1]), Byte(flags[2]), Byte(flags[3]), Byte(flags[4])};
    // The bytes and the marker are converted after the last read, because each default may still
    // be replaced until then.
    const PText markerText(marker);
    return Answer(data, method,
                  SendRequest(kMergeModuleCode, SetErrorHandlingPrefsRequest{.reportMissingPictures = &bytes[0],
                                                                             .oversetHandling = &bytes[1],
                                                                             .missingPictureHandling = &bytes[2],
                                                                             .requestOption = &bytes[3],
                                                                             .marker = markerText.bytes,
                                                                             .errorHandlingSetting = &bytes[4]}));
}

// This array and the one below are parallel: the same index gives the parameter id and the default
// of one marker text. The setter stores the texts under that index too, so the order also has to
// match the request fields, from emptyField at 0 to stackPad at 4.
constexpr const char* kMarkerParameters[5] = {"p_ef", "p_mp", "p_ma", "peof", "p_sp"};
constexpr const char* kMarkerDefaults[5] = {"Empty Field!", "Missing Picture!", "Missing Article!", "EOF", "Stack Pad"};

ErrorCode HandleGetMarkerTexts(ScriptID method, ScriptRequestData& data)
{
    // Uses the same indices as the setter, so the texts are returned in the order of
    // kMarkerParameters.
    PText texts[5];
    const int16_t result = SendRequest(kMergeModuleCode, GetMarkerTextsRequest{.emptyField = texts[0].bytes,
                                                                               .missingPicture = texts[1].bytes,
                                                                               .missingArticle = texts[2].bytes,
                                                                               .endOfFile = texts[3].bytes,
                                                                               .stackPad = texts[4].bytes});
    ScriptData::List values;
    for (const PText& text : texts) values.push_back(text.Text());
    return Answer(data, method, result, std::move(values));
}

ErrorCode HandleSetMarkerTexts(ScriptID method, ScriptRequestData& data)
{
    PText texts[5];
    for (int i = 0; i < 5; ++i) {
        // The default is placed in the variable before the read, so it remains when the script
        // leaves the parameter out. For i = 1 that is "Missing Picture!" under p_mp.
        PMString text(kMarkerDefaults[i]);
        // The ids are stored as plain pointers, which lose the array length, so the cast restores
        // the five-character array type that MakeScriptID is given. It holds because each id in
        // the table is a literal of four characters and a terminating null; a shorter id would be
        // read past its end.
        READ(data.ExtractText(MakeScriptID(*reinterpret_cast<const char(*)[5]>(kMarkerParameters[i])), text, kOptional));
        texts[i] = PText(text);
    }
    return Answer(data, method,
                  SendRequest(kMergeModuleCode, SetMarkerTextsRequest{.emptyField = texts[0].bytes,
                                                                      .missingPicture = texts[1].bytes,
                                                                      .missingArticle = texts[2].bytes,
                                                                      .endOfFile = texts[3].bytes,
                                                                      .stackPad = texts[4].bytes}));
}

// Describes one general preference: its parameter id, the name shown to scripts, and the value
// sent when the script omits it. One table of these feeds both the setter's reads and the
// parameter list built in AppendEntries.
struct GeneralFlag {
    const char* id;
    const char* name;
    bool fallback;
};
// The position in this table is what links an entry to its request field; the names are not
// compared and some differ. Entry 5, option6, fills mergeReportOption, and entry 9, walkOption,
// fills previewTagFileText. Reordering entries without reordering GeneralFlagsRequest would send a
// script's value to another preference. The fallbacks are false at 2, 6, 8 and 9 and true
// elsewhere.
constexpr GeneralFlag kGeneralFlags[12] = {
    {"ppsm", "askMissingFiles", true}, {"pudd", "useDocumentDefinition", true}, {"pvds", "verifyDefinition", false},
    {"prpn", "pageSetNumbering", true}, {"pfmp", "reportMissingPictures", true}, {"plpp", "option6", true},
    {"ppfd", "verifyDataFile", false},  {"pdew", "fillWarning", true},           {"ppsp", "searchKeys", false},
    {"ppit", "walkOption", false},      {"pdss", "keyChange", true},             {"pdst", "trimFieldSpaces", true},
};

// The twelve flags, in the order of kGeneralFlags, as the fields of the request.
template <typename Request, typename Byte>
Request GeneralFlagsRequest(Byte (&flags)[12])
{
    // Inside this template Byte is the deduced element type and hides the conversion helper of the
    // same name. It becomes uint8_t for the getter, whose flags are written by the receiver, and
    // const uint8_t for the setter. The returned request points into the caller's array, so that
    // array must outlive the send.
    return Request{.missingFileQuestion = &flags[0],
                   .useDocumentDefinition = &flags[1],
                   .verifyDefinition = &flags[2],
                   .pageSetNumbering = &flags[3],
                   .reportMissingPictures = &flags[4],
                   .mergeReportOption = &flags[5],
                   .verifyDataFile = &flags[6],
                   .fillWarning = &flags[7],
                   .askForSearchKey = &flags[8],
                   .previewTagFileText = &flags[9],
                   .keyChangeReportOption = &flags[10],
                   .trimFieldSpaces = &flags[11]};
}

ErrorCode HandleGetGeneralPrefs(ScriptID method, ScriptRequestData& data)
{
    uint8_t flags[12] = {};
    const int16_t result = SendRequest(kMergeModuleCode, GeneralFlagsRequest<GetGeneralPrefsRequest>(flags));
    ScriptData::List values;
    // The flags are returned in the order of kGeneralFlags, which is also the order in which the
    // setter declares its parameters.
    for (const uint8_t flag : flags) values.push_back(Bool(flag != 0));
    return Answer(data, method, result, std::move(values));
}

ErrorCode HandleSetGeneralPrefs(ScriptID method, ScriptRequestData& data)
{
    uint8_t flags[12] = {};
    for (uint32_t i = 0; i < 12; ++i) {
        // Each flag starts from its own fallback, so an omitted parameter sends that value and not
        // the current preference. For i = 2 an omitted pvds is sent as 0, while for i = 3 an
        // omitted prpn is sent as 1.
        bool flag = kGeneralFlags[i].fallback;
        READ(data.ExtractBoolean(MakeScriptID(*reinterpret_cast<const char(*)[5]>(kGeneralFlags[i].id)), flag,
                                 kOptional));
        flags[i] = Byte(flag);
    }
    // The array has to be writable while the loop fills it, but the setter's request takes
    // pointers to const bytes. Binding a const reference makes the template deduce a const element
    // type without copying the flags.
    const uint8_t(&sent)[12] = flags;
    return Answer(data, method, SendRequest(kMergeModuleCode, GeneralFlagsRequest<SetGeneralPrefsRequest>(sent)));
}

ErrorCode HandleGetOutputParamsPrefs(ScriptID method, ScriptRequestData& data)
{
    // This is the one preference getter with a parameter. The file type tells the receiver which
    // settings are wanted, with 0 sent when it is omitted, and the same variable is read again for
    // the reply.
    int32_t fileType = 0;
    READ(data.ExtractInt32(ID("p_ft"), fileType, kOptional));
    PText extension, separator;
    uint8_t afterName = 0, flags[5] = {};
    int32_t number = 0, recordCount = 0;
    const int16_t result = SendRequest(kMergeModuleCode, GetOutputParamsPrefsRequest{.fileType = &fileType,
                                                                                     .extension = extension.bytes,
                                                                                     .rangeAfterName = &afterName,
                                                                                     .separator = separator.bytes,
                                                                                     .number = &number,
                                                                                     .preprocessOnce = &flags[0],
                                                                                     .consecutiveNumbering = &flags[1],
                                                                                     .copyDocumentFonts = &flags[2],
                                                                                     .noLayoutWindow = &flags[3],
                                                                                     .hideSecondProgress = &flags[4],
                                                                                     .recordCount = &recordCount});
    // The file type is cut to its low 16 bits before it is returned, so 65537 would come back as
    // 1. The 11 values stand in the same order as the setter's parameters, from file type to
    // record count.
    return Answer(data, method, result,
                  {Int(static_cast<int16_t>(fileType)), extension.Text(), Bool(afterName != 0), separator.Text(),
                   Int(number), Bool(flags[0] != 0), Bool(flags[1] != 0), Bool(flags[2] != 0), Bool(flags[3] != 0),
                   Bool(flags[4] != 0), Int(recordCount)});
}

ErrorCode HandleSetOutputParamsPrefs(ScriptID method, ScriptRequestData& data)
{
    // As in the other setters, these values are sent for whatever the script omits: file type 0,
    // number 100, record count -2, an empty extension, the separator "_" and true for the flags.
    // Passing just a file type therefore overwrites the rest of that group with these values.
    int32_t fileType = 0, number = 100, recordCount = -2;
    PMString extension, separator("_");
    bool afterName = true;
    bool flags[5] = {true, true, true, true, true};
    READ(data.ExtractInt32(ID("p_ft"), fileType, kOptional));
    READ(data.ExtractText(ID("p_fe"), extension, kOptional));
    READ(data.ExtractBoolean(ID("prcs"), afterName, kOptional));
    READ(data.ExtractText(ID("prct"), separator, kOptional));
    READ(data.ExtractInt32(ID("p_ws"), number, kOptional));
    // The five flags are tied to the request by index, since their script names do not match the
    // field names. p_cw, which scripts see as closeWindows, fills preprocessOnce, and pbgp, seen
    // as option4, fills noLayoutWindow.
    READ(data.ExtractBoolean(ID("p_cw"), flags[0], kOptional));
    READ(data.ExtractBoolean(ID("pcbp"), flags[1], kOptional));
    READ(data.ExtractBoolean(ID("pcdf"), flags[2], kOptional));
    READ(data.ExtractBoolean(ID("pbgp"), flags[3], kOptional));
    READ(data.ExtractBoolean(ID("pddp"), flags[4], kOptional));
    READ(data.ExtractInt32(ID("pwrt"), recordCount, kOptional));
    const PText extensionText(extension), separatorText(separator);
    const uint8_t afterByte = Byte(afterName);
    const uint8_t bytes[5] = {Byte(flags[0]), Byte(flags[1]), Byte(flags[2]), Byte(flags[3]), Byte(flags[4])};
    return Answer(data, method,
                  SendRequest(kMergeModuleCode, SetOutputParamsRequest{.fileType = &fileType,
                                                                       .extension = extensionText.bytes,
                                                                       .rangeAfterName = &afterByte,
                                                                       .separator = separatorText.bytes,
                                                                       .number = &number,
                                                                       .preprocessOnce = &bytes[0],
                                                                       .consecutiveNumbering = &bytes[1],
                                                                       .copyDocumentFonts = &bytes[2],
                                                                       .noLayoutWindow = &bytes[3],
                                                                       .hideSecondProgress = &bytes[4],
                                                                       .recordCount = &recordCount}));
}

// Builds the method table of this group and appends it to the caller's table, leaving existing
// entries in place. An entry joins a four-character method id, the name scripts use, the handler
// and its parameters. Parameter lists shared by several methods are built first, so that merge and
// pricing twins cannot drift apart.
void AppendEntries(std::vector<ScriptMethodEntry>& table)
{
    // Documents are declared with type kNothing and as optional; the handlers fetch them through
    // ResolveDocumentParameter and not through one of the typed Extract calls.
    const ScriptMethodParameter document{"docu", "document", T::kNothing, false};
    // The last member marks a required parameter. It has to agree with the handler: Orsl is true
    // here because SearchRecords reads it without kOptional, and the others are false because they
    // are read with it.
    const std::vector<ScriptMethodParameter> search = {
        {"Orsl", "searchField", T::kText, true},     {"Orst", "value", T::kText, false},
        {"Orrl", "resultField", T::kText, false},    {"Orcs", "caseSensitive", T::kBoolean, false},
        {"pSFR", "skipFirstRecord", T::kBoolean, false}, {"Oruo", "uniqueValues", T::kBoolean, false}};
    // Shared by the two data file methods and by import and export of definition sets, since their
    // handlers all read one required file under Mdpt.
    const std::vector<ScriptMethodParameter> dataFile = {{"Mdpt", "file", T::kFile, true}};
    const std::vector<ScriptMethodParameter> assign = {{"pnam", "name", T::kText, false},
                                                       {"QVrf", "store", T::kBoolean, false}, document};
    const std::vector<ScriptMethodParameter> cleanUp = {
        {"p_if", "indexFiles", T::kBoolean, false}, {"p_tf", "tempFiles", T::kBoolean, false},
        {"pddf", "definitions", T::kInteger, false}, {"p_pr", "preferences", T::kInteger, false}};
    const std::vector<ScriptMethodParameter> resources = {{"on  ", "document", T::kNothing, false},
                                                          {"UpLF", "updateLinks", T::kBoolean, false}};
    const std::vector<ScriptMethodParameter> folder = {
        {"Mdpt", "folder", T::kFile, true},          {"Afld", "furtherOption", T::kBoolean, false},
        {"Dflr", "documentFolder", T::kBoolean, false}, {"DBfr", "dataFileFolder", T::kBoolean, false},
        {"SbFr", "subfolders", T::kBoolean, false}};
    // Generated from kGeneralFlags, so a change to an id there reaches both the declared
    // parameters and the setter's reads. The pointers refer to string literals and stay valid
    // after this function returns.
    std::vector<ScriptMethodParameter> general;
    for (const GeneralFlag& flag : kGeneralFlags) general.push_back({flag.id, flag.name, T::kBoolean, false});

    // The ids in each parameter list must be the ones its handler extracts. Twins whose parameters
    // have the same ids share a list, while the definition and field lookups spell theirs out
    // because the ids depend on the mode, such as DDFI for merge and ADFI for pricing. A new
    // method needs its handler above and an entry here; without the entry this function does not
    // register it.
    const std::vector<ScriptMethodEntry> entries = {
        {"DgDi", "getDDFInfo", &HandleDefinitionInfo,
         {{"DDFI", "index", T::kInteger, false}, {"DDFN", "name", T::kText, false}}},
        {"AgDi", "getPricingDDFInfo", &HandlePricingDefinitionInfo,
         {{"ADFI", "index", T::kInteger, false}, {"ADFN", "name", T::kText, false}}},
        {"DgFi", "getFieldInfo", &HandleFieldInfo,
         {{"DgFn", "number", T::kInteger, false}, {"DgFm", "name", T::kText, false}}},
        {"AgFi", "getPricingFieldInfo", &HandlePricingFieldInfo,
         {{"AgFn", "number", T::kInteger, false}, {"AgFm", "name", T::kText, false}}},
        {"AgCi", "getSearchCriteriaInfo", &HandleSearchCriteriaInfo,
         {{"SeCI", "index", T::kInteger, false}, {"SCrN", "name", T::kText, false},
          {"SeCU", "update", T::kBoolean, false}, document}},
        {"Vslg", "searchRecords", &HandleSearchRecords, search},
        {"Orlg", "searchPricingRecords", &HandleSearchPricingRecords, search},
        {"QVsd", "setDataFile", &HandleSetDataFile, dataFile},
        {"ORsd", "setPricingDataFile", &HandleSetPricingDataFile, dataFile},
        {"QVud", "assignDocumentDDF", &HandleAssignDocumentDefinition, assign},
        {"ORud", "assignPricingDocumentDDF", &HandleAssignPricingDocumentDefinition, assign},
        {"QVid", "importDocumentDDF", &HandleImportDocumentDefinition,
         {{"Msrc", "source", T::kNothing, false}, {"Mdst", "destination", T::kNothing, false},
          {"Mrpl", "replace", T::kBoolean, false}}},
        {"ImDS", "importDDF", &HandleImportDefinitionSet, dataFile},
        {"ExDS", "exportDDF", &HandleExportDefinitionSet, dataFile},
        {"VsCu", "cleanUpFiles", &HandleCleanUpFiles, cleanUp},
        {"OrCu", "cleanUpPricingFiles", &HandleCleanUpPricingFiles, cleanUp},
        {"Dprc", "checkResources", &HandleResourceCheck, resources},
        {"Orrc", "checkPricingResources", &HandlePricingResourceCheck, resources},
        {"Dags", "addSearchFolder", &HandleAddSearchFolder, folder},
        {"Aags", "addPricingSearchFolder", &HandleAddPricingSearchFolder, folder},
        {"Dcgs", "clearSearchFolders", &HandleClearSearchFolders, {}},
        {"Acgs", "clearPricingSearchFolders", &HandleClearPricingSearchFolders, {}},
        {"Dggs", "getSearchFolders", &HandleGetSearchFolders, {}},
        {"Aggs", "getPricingSearchFolders", &HandleGetPricingSearchFolders, {}},
        {"Gdeh", "getErrorHandlingPrefs", &HandleGetErrorHandlingPrefs, {}},
        {"Sdeh", "setErrorHandlingPrefs", &HandleSetErrorHandlingPrefs,
         {{"pmpe", "recordMissingPictures", T::kBoolean, false}, {"psjo", "markTextErrors", T::kBoolean, false},
          {"psjm", "markPictureErrors", T::kBoolean, false}, {"psbj", "showErrorMarker", T::kBoolean, false},
          {"pbjc", "errorMarker", T::kText, false}, {"pubj", "useErrorMarker", T::kBoolean, false}}},
        {"Gdfl", "getMarkerTexts", &HandleGetMarkerTexts, {}},
        {"Sdfl", "setMarkerTexts", &HandleSetMarkerTexts,
         {{"p_ef", "emptyField", T::kText, false}, {"p_mp", "missingPicture", T::kText, false},
          {"p_ma", "missingArticle", T::kText, false}, {"peof", "endOfFile", T::kText, false},
          {"p_sp", "stackPad", T::kText, false}}},
        {"Gdgp", "getGeneralPrefs", &HandleGetGeneralPrefs, {}},
        {"Sdgp", "setGeneralPrefs", &HandleSetGeneralPrefs, general},
        {"Gdop", "getOutputParamsPrefs", &HandleGetOutputParamsPrefs, {{"p_ft", "fileType", T::kInteger, false}}},
        {"Sdop", "setOutputParamsPrefs", &HandleSetOutputParamsPrefs,
         {{"p_ft", "fileType", T::kInteger, false}, {"p_fe", "extension", T::kText, false},
          {"prcs", "rangeAfterName", T::kBoolean, false}, {"prct", "separator", T::kText, false},
          {"p_ws", "count", T::kInteger, false}, {"p_cw", "closeWindows", T::kBoolean, false},
          {"pcbp", "option2", T::kBoolean, false}, {"pcdf", "option3", T::kBoolean, false},
          {"pbgp", "option4", T::kBoolean, false}, {"pddp", "option5", T::kBoolean, false},
          {"pwrt", "retries", T::kInteger, false}}},
    };
    table.insert(table.end(), entries.begin(), entries.end());
}

}  // namespace mergeautomation::definitionmethods

// The one function placed outside the namespace, so callers can add this group of methods without
// naming the namespace its handlers live in.
void AppendDefinitionScriptMethods(std::vector<ScriptMethodEntry>& table) { mergeautomation::definitionmethods::AppendEntries(table); }
