/*
 * Sends print jobs either to CUPS or into a folder tree, behind the same two interfaces.
 * StartDocument checks the printer and hands out a document, Write feeds it, and End completes it;
 * destroying it earlier cancels the CUPS job or deletes the temporary file. gSpooler selects the
 * spooler in force, with null standing for CUPS. It does not own what it points to, so an
 * installed spooler must outlive its time in force.
 */
#include "platform/os/Spooler.h"

#include <cups/cups.h>
#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/base/FileSystem.h"

namespace {

Spooler* gSpooler = nullptr;
// Owns the spooler that InstallSpoolerFromEnvironment makes, since gSpooler is only a plain
// pointer.
std::unique_ptr<FolderSpooler> gEnvironmentSpooler;

// ---- CUPS.

class CUPSDocument : public SpoolDocument {
public:
    CUPSDocument(std::string printer, int job) : fPrinter(std::move(printer)), fJob(job) {}
    ~CUPSDocument() override
    {
        // Withdraws a job that was started but never ended, so that it does not stay behind in the
        // queue.
        if (!fEnded) (void)cupsCancelJob2(CUPS_HTTP_DEFAULT, fPrinter.c_str(), fJob, 0);
    }
    bool Write(const void* bytes, size_t count) override
    {
        return cupsWriteRequestData(CUPS_HTTP_DEFAULT, static_cast<const char*>(bytes), count) == HTTP_STATUS_CONTINUE;
    }
    bool End() override
    {
        // Set before the library answers, so the destructor does not cancel the job once End was
        // called, even when End returns false.
        fEnded = true;
        return cupsFinishDocument(CUPS_HTTP_DEFAULT, fPrinter.c_str()) == IPP_STATUS_OK;
    }

private:
    std::string fPrinter;
    int fJob;
    bool fEnded = false;
};

class CUPSSpoolerImpl : public Spooler {
public:
    bool DefaultPrinterName(std::string& name) override
    {
        // A null name asks CUPS for the default destination.
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!dest) return false;
        name = dest->name ? dest->name : "";
        cupsFreeDests(1, dest);
        return !name.empty();
    }
    bool PrinterNames(std::vector<std::string>& names) override
    {
        names.clear();
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        if (count < 0) return false;
        for (int i = 0; i < count; ++i) {
            // Instances are settings of a printer, not printers of their own.
            if (dests[i].name && !dests[i].instance) names.emplace_back(dests[i].name);
        }
        cupsFreeDests(count, dests);
        // A count of zero is ambiguous, so the last status decides: no printers with a successful
        // status gives true and an empty list, while zero after an error gives false.
        return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE || count > 0;
    }
    bool HasPrinter(const std::string& printer) override
    {
        if (printer.empty()) return false;
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
        if (!dest) return false;
        cupsFreeDests(1, dest);
        return true;
    }
    std::unique_ptr<SpoolDocument> StartDocument(const std::string& printer, const std::string& documentName,
                                                 bool raw) override
    {
        if (!HasPrinter(printer)) return nullptr;
        const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.c_str(), documentName.c_str(), 0, nullptr);
        if (job <= 0) return nullptr;
        // The job already exists at this point, so a refused start has to cancel it. The final 1
        // tells CUPS that this is the job's last document.
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer.c_str(), job, documentName.c_str(),
                              raw ? CUPS_FORMAT_RAW : CUPS_FORMAT_AUTO, 1) != HTTP_STATUS_CONTINUE) {
            (void)cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), job, 0);
            return nullptr;
        }
        return std::make_unique<CUPSDocument>(printer, job);
    }
};

// ---- The folder spool.

bool IsPlainName(const std::string& name)
{
    // The name becomes one component of a path, so nothing that could lead out of the spool folder
    // may pass. A NUL is refused because c_str() would end the path there: "in", NUL, "ner" would
    // be looked up as "in".
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return GetFileSystem().Stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return GetFileSystem().Stat(path.c_str(), &info) == 0;
}

// Collects a job in a temporary file inside the printer's folder. fTemporary holds that file's
// name for as long as the destructor must delete it; fDescriptor is -1 whenever no file is open.
class FolderDocument : public SpoolDocument {
public:
    FolderDocument(std::string folder, std::string info) : fFolder(std::move(folder)), fInfo(std::move(info)) {}
    ~FolderDocument() override
    {
        FileSystem& fs = GetFileSystem();
        if (fDescriptor >= 0) (void)fs.Close(fDescriptor);
        if (!fTemporary.empty()) (void)fs.Unlink(fTemporary.c_str());
    }
    bool Open()
    {
        fDescriptor = OpenUniqueFile(fFolder, ".job.", ".tmp", fTemporary);
        // After a failed open there is no file of ours to delete, so the destructor must find no
        // name.
        if (fDescriptor < 0) fTemporary.clear();
        return fDescriptor >= 0;
    }
    bool Write(const void* bytes, size_t count) override
    {
        const char* at = static_cast<const char*>(bytes);
        // A write may take fewer bytes than offered, so the loop goes on from where it stopped: 5
        // of 9 taken leaves 4 for the next round. With the descriptor closed the loop is skipped,
        // and any count above zero gives false.
        while (count > 0 && fDescriptor >= 0) {
            const ssize_t put = GetFileSystem().Write(fDescriptor, at, count);
            if (put <= 0) return false;
            at += put;
            count -= static_cast<size_t>(put);
        }
        return count == 0;
    }
    bool End() override
    {
        FileSystem& fs = GetFileSystem();
        if (fDescriptor < 0) return false;
        bool ok = fs.Sync(fDescriptor) == 0;
        // Close stands first in the expression so that it runs even when the sync failed.
        ok = fs.Close(fDescriptor) == 0 && ok;
        // Keeps the destructor from closing the descriptor again, and makes a second End return
        // false.
        fDescriptor = -1;
        if (!ok) return false;
        // The next free number; the job's own file arrives last, under its final name, so a reader of the folder
        // sees whole jobs only.
        for (int n = 1; n < 1000000; ++n) {
            const std::string base = fFolder + "/" + std::to_string(n);
            // Either file makes a number taken: with 1.prn and a lone 2.info in the folder, the
            // job becomes 3.
            if (Exists(base + ".prn") || Exists(base + ".info")) continue;
            // The .info file is written before the rename, so a reader who finds the .prn finds
            // its description too. On failure fTemporary keeps its name and the destructor removes
            // the job's bytes.
            if (!ReplaceFileContents(base + ".info", fInfo)) return false;
            if (fs.Rename(fTemporary.c_str(), (base + ".prn").c_str()) != 0) {
                (void)fs.Unlink((base + ".info").c_str());
                return false;
            }
            // The temporary name no longer exists after the rename, so the destructor has nothing
            // left to delete.
            fTemporary.clear();
            return true;
        }
        return false;
    }

private:
    std::string fFolder;
    std::string fInfo;
    std::string fTemporary;
    int fDescriptor = -1;
};

}  // namespace

Spooler& CUPSSpooler()
{
    // Built on the first call and the same object on each later one, so its address can be
    // compared to tell whether CUPS is in force.
    static CUPSSpoolerImpl spooler;
    return spooler;
}

Spooler& GetSpooler() { return gSpooler ? *gSpooler : CUPSSpooler(); }

Spooler* SetSpooler(Spooler* spooler)
{
    // Taken through GetSpooler, so the answer is the CUPS spooler rather than null when nothing
    // was installed. Passing it back to SetSpooler restores the earlier state.
    Spooler* previous = &GetSpooler();
    gSpooler = spooler;
    return previous;
}

void InstallSpoolerFromEnvironment()
{
    const char* folder = std::getenv("VELDSPINNER_SPOOL_FOLDER");
    if (folder && *folder) {
        // The assignment destroys the folder spooler of an earlier call, so no pointer or
        // reference to that one may be used afterwards.
        gEnvironmentSpooler = std::make_unique<FolderSpooler>(folder);
        gSpooler = gEnvironmentSpooler.get();
    } else {
        gSpooler = nullptr;
    }
}

bool FolderSpooler::DefaultPrinterName(std::string& name)
{
    const int fd = GetFileSystem().Open((fFolder + "/default-printer").c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    char buffer[1024];
    const ssize_t got = GetFileSystem().Read(fd, buffer, sizeof buffer);
    (void)GetFileSystem().Close(fd);
    if (got <= 0) return false;
    std::string_view text(buffer, static_cast<size_t>(got));
    // Without a newline, find gives npos and the whole text is kept. "Proof\n" gives "Proof"; a
    // file that starts with a newline gives an empty name and thus false.
    text = text.substr(0, text.find('\n'));
    name.assign(text);
    return !name.empty();
}

bool FolderSpooler::PrinterNames(std::vector<std::string>& names)
{
    names.clear();
    std::vector<std::string> entries;
    if (GetFileSystem().ListFolder(fFolder.c_str(), entries) != 0) return false;
    // Sorting makes the order independent of how the folder is listed.
    std::sort(entries.begin(), entries.end());
    for (const std::string& entry : entries) {
        if (IsPlainName(entry) && IsFolder(fFolder + "/" + entry)) names.push_back(entry);
    }
    return true;
}

bool FolderSpooler::HasPrinter(const std::string& printer)
{
    return IsPlainName(printer) && IsFolder(fFolder + "/" + printer);
}

std::unique_ptr<SpoolDocument> FolderSpooler::StartDocument(const std::string& printer,
                                                            const std::string& documentName, bool raw)
{
    // Must come before the name is joined into a path below; HasPrinter applies IsPlainName.
    if (!HasPrinter(printer)) return nullptr;
    std::string shownName = documentName;
    for (char& c : shownName) {
        // The .info format is one entry per line, so a line break in the name would start a false
        // entry: "Job\nnumber 1" is stored as "name=Job number 1".
        if (c == '\n' || c == '\r' || c == '\0') c = ' ';
    }
    auto document = std::make_unique<FolderDocument>(fFolder + "/" + printer,
                                                     "name=" + shownName + "\nformat=" + (raw ? "raw" : "auto") + "\n");
    if (!document->Open()) return nullptr;
    return document;
}
