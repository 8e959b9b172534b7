// Requests through which scripts and companions read and change Lumenfield's preferences without the preference
// dialogs (picture search folders, error handling, marker texts, output-file naming, general switches) and clean
// up the plug-in's work files. Every setter changes fields of the session's MergePrefsRecord and saves it; every
// getter reads the same fields back in the same order.
//
// Each request's arguments are the fields of its struct in LumenfieldRequests.h; a null pointer is an argument
// not given: an input leaves its field alone, an output is skipped. Length-prefixed texts are read from buffers
// of 256 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/base/PMString.h"
#include "main/plugin/MergeModuleRequests.h"

// Results of the preference requests.
constexpr int16_t kSearchFolderNotFound = -6025;     // the folder does not exist or is no folder
constexpr int16_t kSearchFolderPathTooLong = -6026;  // the path does not fit its entry of the list
constexpr int16_t kSearchFolderListFull = -6027;     // ten other folders are listed
constexpr int16_t kOutputSeparatorTooLong = -6031;   // more than 3 characters
constexpr int16_t kOutputNumberOutOfRange = -6032;   // not 0 to 250
constexpr int16_t kOutputExtensionWithoutType = -6033;
constexpr int16_t kOutputExtensionMissing = -6034;
constexpr int16_t kOutputExtensionTooLong = -6035;  // more than 5 characters
constexpr int16_t kOutputTypeUnknown = -6036;       // no extension entry has the file type
constexpr int16_t kErrorMarkerTooLong = -6037;      // more than 3 characters
constexpr int16_t kCleanUpBadDefinitionsAction = -6040;
constexpr int16_t kCleanUpBadPreferencesAction = -6041;

// The search folder list's slots: ten C strings of 1024 bytes, the terminator included.
constexpr int kSearchFolderSlots = 10;
constexpr size_t kSearchFolderSlotBytes = 1024;

// 1221, 1266: all ten folders and the four search switches cleared; saved.
int16_t ClearSearchFolders(const MergeModuleRequest& request);
// 1222, 1265 (AddSearchFolderRequest): the folder added when it is not listed yet (case aside); then the switches
// 9606, 9605, 9604 and 9607; saved. A folder that does not exist, a path that does not fit its entry or a full
// list returns before any switch is stored.
int16_t AddSearchFolder(const MergeModuleRequest& request);
// 1255, 1269 (GetSearchFoldersRequest): the four switches, every listed folder into the list.
int16_t GetSearchFolders(const MergeModuleRequest& request);

// 1229 (SetErrorHandlingPrefsRequest): settings 1 to 4, the error marker (at most 3 characters) and setting 6.
int16_t SetErrorHandlingPrefs(const MergeModuleRequest& request);
// 1289 (GetErrorHandlingPrefsRequest): the same, as outs (the marker into a buffer of 4 bytes).
int16_t GetErrorHandlingPrefs(const MergeModuleRequest& request);

// 1230 (SetMarkerTextsRequest): the empty-field, missing-picture, missing-article, end-of-file and stack-pad texts.
int16_t SetMarkerTexts(const MergeModuleRequest& request);
// 1290 (GetMarkerTextsRequest): the same, as outs (buffers of 256 bytes).
int16_t GetMarkerTexts(const MergeModuleRequest& request);

// 1231 (SetOutputParamsRequest): the file type's extension, the output-file naming and the switches of the output
// runs. Refusals in this order: the extension (-6033 to -6036), the separator, the number; the range position and
// the record count are stored whatever the result, the rest only without a refusal, and only then is it saved.
int16_t SetOutputParams(const MergeModuleRequest& request);
// 1291 (GetOutputParamsPrefsRequest): for the file type sent, the same as outs (extension into 8 bytes, separator
// into 4). A file type that the table does not list leaves the extension alone and answers -6036 after the other
// values.
int16_t GetOutputParamsPrefs(const MergeModuleRequest& request);

// 1261 (SetGeneralPrefsRequest): general switches 1 to 12; saved. 1288 (GetGeneralPrefsRequest): the same as outs.
int16_t SetGeneralPrefs(const MergeModuleRequest& request);
int16_t GetGeneralPrefs(const MergeModuleRequest& request);

// 1232, 1267 (CleanUpFilesRequest): the index files, the temporary files, a DefinitionsCleanUp and a
// PreferencesCleanUp. Stops at the first failure, which is the result.
int16_t CleanUpFiles(const MergeModuleRequest& request);
