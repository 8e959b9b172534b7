// The system's printers as the plug-ins see them: the default printer, the installed printers, and raw or
// ordinary print jobs fed with bytes. The spooler in force is CUPS, reached through its library (a printer's name
// only ever goes to the library, never into a command line), or a folder spool where each printer is a folder and
// each finished job a file in it, for machines without printers and for tests.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// One document being spooled. A document that is destroyed without End is withdrawn.
class SpoolDocument {
public:
    virtual ~SpoolDocument() = default;
    // Appends the bytes; false when the spooler did not take them all.
    virtual bool Write(const void* bytes, size_t count) = 0;
    // Hands the document to the printer; false when the spooler refused it.
    virtual bool End() = 0;
};

class Spooler {
public:
    virtual ~Spooler() = default;
    // The default printer's name; false when there is none or the spooler cannot be asked.
    virtual bool DefaultPrinterName(std::string& name) = 0;
    // The names of the local and connected printers, in the spooler's order; false when they cannot be listed.
    virtual bool PrinterNames(std::vector<std::string>& names) = 0;
    // Whether the spooler knows a printer of that name.
    virtual bool HasPrinter(const std::string& printer) = 0;
    // Starts a document on the printer under the name (raw: the bytes go to the printer unchanged, otherwise the
    // spooler converts them as it sees fit); null when the printer is unknown or the spooler refused.
    virtual std::unique_ptr<SpoolDocument> StartDocument(const std::string& printer, const std::string& documentName,
                                                         bool raw) = 0;
};

// The spooler in force. Before one is installed, the CUPS spooler.
Spooler& GetSpooler();
// Installs a spooler (null puts the CUPS spooler back) and answers the one that was in force.
Spooler* SetSpooler(Spooler* spooler);
// Installs the spooler the environment asks for: the folder spool at VELDSPINNER_SPOOL_FOLDER when it is set and
// not empty, CUPS otherwise. Called by the plug-ins' start-up.
void InstallSpoolerFromEnvironment();

// The CUPS spooler.
Spooler& CUPSSpooler();

// A folder spool: every subfolder of the folder is a printer of that name; the file "default-printer" names the
// default printer (its first line). A finished job is the file "<n>.prn" of its printer's folder (n counting from
// 1), written under a temporary name and renamed when the document ends, with "<n>.info" beside it holding the
// lines "name=<document name>" and "format=raw" or "format=auto". Names that are not plain folder names (empty, ".",
// "..", holding "/" or a NUL) are not printers.
class FolderSpooler : public Spooler {
public:
    explicit FolderSpooler(std::string folder) : fFolder(std::move(folder)) {}
    bool DefaultPrinterName(std::string& name) override;
    bool PrinterNames(std::vector<std::string>& names) override;
    bool HasPrinter(const std::string& printer) override;
    std::unique_ptr<SpoolDocument> StartDocument(const std::string& printer, const std::string& documentName,
                                                 bool raw) override;
    const std::string& Folder() const { return fFolder; }

private:
    std::string fFolder;
};
