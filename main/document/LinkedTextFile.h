// Text files named by record values: a link whose value names a file has that file's text merged instead of the
// value. The file is found as a frame's file is (ResolveLinkedFile of LinkedFileResolution.h): the document's
// folder, the data file's folder, the record definition's search path and the global search folders, each
// where its switch is on. Record values are outside input, so the file found must lie inside one of those
// folders: absolute paths, "./" and "../" parts and symbolic links are resolved first and the file refused
// when it lies anywhere else.
#pragma once

#include <cstdint>
#include <string>

#include "host/base/PMString.h"

class IDataBase;
struct ExtractionRecord;
struct RecordDefinition;

// Answers of ReadLinkedTextFile beside 0 (found and read).
constexpr int16_t kLinkedFileNotRead = 1;
constexpr const char* kLinkedFileMissingKey = "0x1B9B00kORVSMsgStr90Key";

struct LinkedTextFileRequest {
    IDataBase* db = nullptr;                      // the document merged into
    int16_t utf8 = 0;                             // the file name is UTF-8 (else platform text)
    bool checkOnly = false;                       // only find the file
    const RecordDefinition* definition = nullptr;
    const ExtractionRecord* link = nullptr;
    int16_t* ask = nullptr;                       // ask when the file is missing (null: ask); cleared by "no prompt"
    bool silent = false;                          // the run asks nothing
    int16_t* cancel = nullptr;                    // set when the user stops the merge
};

// Finds the file the name holds (ResolveLinkedFile) and reads its text. A missing file, when the
// missing-file question of the preferences is on and the request may ask, asks what to do: continue (1), stop
// (*cancel set, 1), stop asking (*ask cleared, 1) or a file the user chose, which is read instead. Answers 0
// when found and read (with checkOnly: found), 1 otherwise, also for an empty file. *encoding receives the text
// file's encoding (TextFileReading.h); *resolvedPath (or null) the file read.
int16_t ReadLinkedTextFile(const PMString& fileName, const LinkedTextFileRequest& request, PMString& text,
                           int16_t* encoding, std::string* resolvedPath);
