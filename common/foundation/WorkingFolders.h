// The suite's working folders. Everything the plug-in keeps between sessions lies under one maker folder,
// "Talvern":
//
//   <base>/Talvern/Config                   the preferences files ("Lumenfield.prf")
//   <base>/Talvern/Lumenfield               the product folder: the file "Record Definitions" and the folders
//                                           "Index Files", "TransTable" and "TempFiles"
//   <application>/Plug-Ins/Talvern/Options  option files ("VDP", "Catalog", "Custom", "Common"), always beside
//                                           the application
//
// The base is the application's "Plug-Ins" folder when, at start-up, it holds "Talvern/Config" (an
// installation that keeps its settings beside the program); otherwise it is the user's roaming data folder.
// That choice is made once and kept for the session; every path is built afresh from it on each call.
#pragma once

#include <cstdint>

#include "host/base/IDFile.h"
#include "host/base/PMString.h"

constexpr const char* kMakerFolderName = "Talvern";
constexpr const char* kConfigFolderName = "Config";
constexpr const char* kProductFolderName = "Lumenfield";
constexpr const char* kIndexFilesFolderName = "Index Files";
constexpr const char* kOptionsFolderName = "Options";
constexpr const char* kCustomOptionsFolderName = "Custom";
constexpr const char* kMergeModeOptionsFolderName = "VDP";
constexpr const char* kPricingModeOptionsFolderName = "Catalog";
constexpr const char* kPlugInsFolderName = "Plug-Ins";

// The short-lived file of the write test and its 80 bytes (no terminator is written).
constexpr const char* kWriteTestFileName = "QVRTestFile.txt";
constexpr const char kWriteTestFileText[] =
    "This is a test file, used to verify create and write capability for this folder.";

// WriteTestFile's answer for a path that is not a folder.
constexpr int16_t kWriteTestNotAFolder = -1;

// The string keys of the warning of a folder that cannot be written.
constexpr const char* kUnableToWriteTestFileKey = "0x1DB400kORVSUnableToWriteTestFileToFolderKey";
constexpr const char* kSupportContactMessageKey = "0x1DB400kQVRSupportContactMessageKey";

// The choice of base folder, made by DetectMakerFolderLocation. A member of the plug-in's FoundationState
// (FoundationState.h).
struct WorkingFoldersState {
    // True: the working tree lies in the application's "Plug-Ins" folder; false: in the roaming data folder.
    bool makerFolderBesideApplication = false;
    void Reset() { makerFolderBesideApplication = false; }
};
WorkingFoldersState& GetWorkingFoldersState();

// Sets the choice to whether application folder / "Plug-Ins" / "Talvern" / "Config" exists (any entry of that
// name counts). Start-up calls it once, before the preferences are read.
void DetectMakerFolderLocation();

// The base, then "Talvern". Creates nothing.
void GetMakerFolder(IDFile& out);
// Application folder / "Plug-Ins" / "Talvern", whatever the choice says. Creates nothing.
void GetPluginMakerFolder(IDFile& out);
// GetPluginMakerFolder, "Options", "Custom". Creates nothing.
void GetCustomOptionsFolder(IDFile& out);
// GetPluginMakerFolder, "Options", then "VDP" for mode 0 (merge) or "Catalog" for mode 1 (pricing); any other
// mode stops at "Options". Creates nothing.
void GetModeOptionsFolder(int16_t mode, IDFile& out);
// GetMakerFolder, "Lumenfield", "Index Files", each level created when missing. A level that cannot be made is
// not reported here: the caller's next file operation in it fails.
void GetIndexFilesFolder(IDFile& out);
// GetMakerFolder, "Config", each level created when missing (unreported, as above).
void GetConfigFolder(IDFile& out);

// Creates, writes and deletes "QVRTestFile.txt" in the folder (a file of that name left from an earlier run is
// deleted first). Answers 0 when every step succeeded, the system error number (errno) of the step that failed,
// or kWriteTestNotAFolder when the path is not a folder.
int16_t WriteTestFile(const IDFile& folder);

// Runs the write test on the folder and, when recurse is set, on every folder below it. Each folder that
// fails gives one warning naming it and its error; the folders below a failing one are not visited, its
// siblings are. Answers true when every folder visited passed; false at once, without a warning, when the
// path is not a folder.
bool CheckFolderTreeWritable(const IDFile& folder, bool recurse);

// The text of the warning for a folder whose write test failed with the error number.
PMString MakeUnwritableFolderMessage(const IDFile& folder, int errorNumber);

// Copies the files of the source folder into the target folder (created when missing), and with recurse set
// the folders below it too. Files whose name begins with '.' are not copied; a file that already exists in
// the target is an error (nothing is overwritten). Answers 0, or 1 at the first failure with the error's
// description in errorText (files copied before it stay). A missing source answers 1 with errorText untouched.
int16_t CopyFolderContents(const IDFile& source, const IDFile& target, bool recurse, PMString& errorText);
