// The collections of the report runs: the variable-link report over a document's text and frames, and the
// overset text report over its frames. The merge run reaches them through the hooks the plug-in installs
// (MergeRunJobState::reports); the data preview and the command line call them directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/doc/UIDRef.h"
#include "main/foundation/MergePrefs.h"
#include "main/reports/VarLinkReport.h"

// A document that cannot be resolved.
constexpr int16_t kReportNoDocument = static_cast<int16_t>(0xFFFF);

// Adds the document's links to the variable-link report list (it clears nothing itself): order 1 the text
// pass, 2 the frame pass, 0 both, frames first when the preferences say so, the second only when the first did
// not stop (*stop, the walk's cancel flag; may be null). Answers the engine status; a non-zero status is passed
// through untouched, a document that is not there answers kReportNoDocument.
int16_t CollectVarLinkReport(const UIDRef& document, PassOrder order, int16_t* stop, int16_t status);

// The variable-link report of the document for a reader other than its dialog (a tool): the list made anew with
// both passes in the preferences' order, and emptied again once it is read (or written). The entries in
// collection order (those collected before a failure too) and the collection's status.
struct DocumentVarLinks {
    int16_t status = 0;
    std::vector<VarLinkReportEntry> entries;
};
DocumentVarLinks ReadDocumentVarLinks(const UIDRef& document);
// The same list written as the report file at target: 0 and *count the entries written, or the collection's or
// the file's status.
int16_t WriteDocumentVarLinkReport(const UIDRef& document, const IDFile& target, int32_t* count);

// Makes the overset report's list anew: every text frame of the document whose story is overset (a counting walk
// first when the preferences show progress). *stop (may be null) ends the walk.
void RunOversetReportPass(const UIDRef& document, int16_t* stop);
// The overset report of the document for a reader other than its dialog (a tool): the list made anew and
// emptied again once it is read. One row per overset frame in the list's order: its page name (platform bytes),
// whether its text is variable and whether it has fit settings, and the excerpt of its text.
struct OversetFrameRow {
    std::string pageName;
    bool variable = false;
    bool fitSettings = false;
    std::string excerpt;
};
std::vector<OversetFrameRow> ReadDocumentOversetFrames(const UIDRef& document);
