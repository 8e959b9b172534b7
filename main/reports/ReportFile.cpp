/*
 * Writes a report through a host file stream and decides at the end whether it takes the target's
 * place. Create opens the stream, Write and Flush feed it, and Commit closes it once. The first
 * failure sets fFailed, which is never cleared and makes later writes return false.
 */
#include "main/reports/ReportFile.h"

#include "host/base/FileStream.h"
#include "host/ui/SDKFileChoosers.h"

ReportFile::ReportFile(std::unique_ptr<FileStreamWrite> stream, IDFile target)
    : fStream(std::move(stream)), fTarget(std::move(target))
{
}

ReportFile::~ReportFile()
{
    // A report nobody committed is not put in place.
    if (!fCommitted) {
        // Marking the report as failed first makes Commit discard it instead of placing it.
        fFailed = true;
        Commit();
    }
}

std::unique_ptr<ReportFile> ReportFile::Create(const IDFile& target)
{
    std::unique_ptr<FileStreamWrite> stream = FileStreamWrite::Open(target);
    if (!stream) return nullptr;
    return std::unique_ptr<ReportFile>(new ReportFile(std::move(stream), target));
}

bool ReportFile::Write(const void* bytes, size_t count)
{
    if (fFailed || !fStream) return false;
    if (count == 0) return true;
    const size_t written = fStream->XferByte(static_cast<uint8_t*>(const_cast<void*>(bytes)), count);
    fWritten += static_cast<int64_t>(written);
    // A short write counts as a failure: if 4096 of 8192 bytes go through, fWritten grows by 4096
    // and the report is lost.
    if (written != count || fStream->GetStreamState() == IPMStream::StreamState::kFailure) fFailed = true;
    return !fFailed;
}

bool ReportFile::Flush()
{
    if (fFailed || !fStream) return false;
    fStream->Flush();
    if (fStream->GetStreamState() == IPMStream::StreamState::kFailure) fFailed = true;
    return !fFailed;
}

bool ReportFile::Commit()
{
    if (fCommitted) return false;
    fCommitted = true;
    if (!fStream) return false;
    // The failure state must be set before Close, which settles the new file's fate.
    if (fFailed) fStream->SetStreamState(IPMStream::StreamState::kFailure);
    const bool placed = fStream->Close();
    fStream.reset();
    return placed && !fFailed;
}

bool ChooseTextReportFile(const char* titleKey, const char* fileNameKey, IDFile* chosen)
{
    SDKFileSaveChooser chooser;
    chooser.SetTitle(PMString(titleKey));
    PMString name(fileNameKey);
    // A cancelled dialog leaves chosen untouched.
    name.Translate();
    chooser.SetFilename(name);
    chooser.AddFilter(0, 0, PMString("txt", PMString::kDontTranslateDuringCall),
                      PMString("Text Filter", PMString::kDontTranslateDuringCall));
    if (!chooser.ShowDialog()) return false;
    if (chosen) *chosen = chooser.GetIDFile();
    return true;
}
