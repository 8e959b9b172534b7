// report: one of Lumenfield's document reports written as OUTPUT without merging, with DEFINITION of DDF-FILE
// current: "links" the variable-link report, "overset" the text frames whose text does not fit.
#include <cstdio>
#include <memory>
#include <string>

#include "host/base/StringTables.h"
#include "host/doc/IDocFileHandler.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/LinkReportLists.h"
#include "main/reports/OversetReport.h"
#include "main/reports/ReportFile.h"
#include "main/reports/ReportRuns.h"
#include "main/reports/ReportStatus.h"
#include "main/reports/VarLinkReport.h"
#include "main/tools/vsmerge/VsmergeCommands.h"
#include "main/tools/vsmerge/VsmergeInputs.h"

namespace vsmerge {

// Operand 0 is the command word itself, so the count is six. No data file is set here, and
// ListFilesToCheck then puts none among the inputs that CheckFiles tests.
std::string ParseReport(const CommandLine& line, Invocation& into)
{
    // report KIND DOCUMENT DDF-FILE DEFINITION OUTPUT: no data file and no records.
    const std::vector<std::string>& operands = line.operands;
    // The size is tested first, so operands[1] exists when it is compared.
    if (operands.size() != 6 || (operands[1] != "overset" && operands[1] != "links"))
        return "report takes overset or links, then DOCUMENT DDF-FILE DEFINITION OUTPUT";
    into.kind = operands[1];
    into.a.document = operands[2];
    into.a.ddf = operands[3];
    into.a.definition = operands[4];
    into.a.output = operands[5];
    return {};
}

int RunReport(CommandRun& run)
{
    IDocFileHandler& files = run.files;
    const Arguments& a = run.invocation.a;
    const std::string& kind = run.invocation.kind;
    // Only success matters here, so the returned definition is not kept. No document is open yet,
    // and a failure can return without closing one.
    if (!LoadDefinition(a)) return 1;
    UIDRef document;
    if (files.OpenDocument(IDFile(a.document), document, false) != kSuccess) {
        std::fprintf(stderr, "vsmerge: %s\n", files.GetErrorString().c_str());
        return 1;
    }
    int16_t status = 0;
    // ParseReport lets two kinds through, so the else branch is the overset report.
    if (kind == "links") {
        int32_t count = 0;
        status = WriteDocumentVarLinkReport(document, IDFile(a.output), &count);
        if (status == 0) std::printf("%d variable links reported in %s\n", count, a.output.c_str());
    } else {
        const std::vector<OversetFrameRow> frames = ReadDocumentOversetFrames(document);
        std::string text;
        // Both words are translated once, before the loop, and serve the two yes-or-no columns of
        // every row.
        const std::string yes = TranslateKey("0x1B9B00kORVSYesButtonTitleKey").GetUTF8String();
        const std::string no = TranslateKey("0x1B9B00kORVSNoButtonTitleKey").GetUTF8String();
        for (const OversetFrameRow& frame : frames) {
            // The page name goes through PMString to come out as UTF-8, like the translated words;
            // the excerpt is appended as it is.
            PMString pageText;
            pageText.SetPlatformString(frame.pageName);
            text += pageText.GetUTF8String() + "\t" + (frame.variable ? yes : no) + "\t" +
                    (frame.fitSettings ? yes : no) + "\t" + frame.excerpt + "\n";
        }
        // The whole text is ready before the file is created. A failure to create, write or commit
        // gives the same status. Without overset frames the text is empty, and the file is still
        // written and 0 reported.
        std::unique_ptr<ReportFile> file = ReportFile::Create(IDFile(a.output));
        if (!file || !file->Write(text) || !file->Commit()) status = kReportStatusWriteFailed;
        if (status == 0) std::printf("%zu overset frames reported in %s\n", frames.size(), a.output.c_str());
    }
    // Both kinds meet here, so the document is closed whether or not the report was written.
    files.Close(document);
    if (status != 0) std::fprintf(stderr, "vsmerge: the %s report was not written: %s\n", kind.c_str(), StatusWords(status).c_str());
    return status == 0 ? 0 : 1;
}


}  // namespace vsmerge
