// The file a report is written into. Nothing is written into the target itself: the bytes go to a new file in
// the target's folder, and Commit renames that file over the target at the end. A report whose writing failed
// (a failed or short write, or a writer that called Abandon) is removed at the end instead, so an older report
// of that name stays as it was and no half-written report is ever left in its place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/base/IDFile.h"

class FileStreamWrite;
class PMString;

class ReportFile {
public:
    ~ReportFile();
    // The file for the target, or null when the new file cannot be made in the target's folder.
    static std::unique_ptr<ReportFile> Create(const IDFile& target);

    // Writes the bytes; false when the write failed or was short (the report is then abandoned).
    bool Write(const void* bytes, size_t count);
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
    // Hands what is buffered to the file; false when that failed.
    bool Flush();
    // The report will not take the target's place.
    void Abandon() { fFailed = true; }
    bool Failed() const { return fFailed; }
    int64_t BytesWritten() const { return fWritten; }
    const IDFile& GetTarget() const { return fTarget; }
    // Puts the report in the target's place, or removes it when it failed; true when the target now holds it.
    bool Commit();

private:
    ReportFile(std::unique_ptr<FileStreamWrite> stream, IDFile target);
    std::unique_ptr<FileStreamWrite> fStream;
    IDFile fTarget;
    int64_t fWritten = 0;
    bool fFailed = false;
    bool fCommitted = false;
};

// The host's save dialog for a text report: the title and the proposed name are string keys (translated), the one
// file type "Text Filter" with the extension "txt". False when the user cancelled.
bool ChooseTextReportFile(const char* titleKey, const char* fileNameKey, IDFile* chosen);
