// Working copies of the document. An output run never merges into the user's document: the output driver asks,
// step by step, to save the user's document and remember it (RememberSourceDocument), to save a working copy of
// it in the product's "TempFiles" folder (SaveTempCopy), to close and reopen the copy as often as the run needs
// (CloseTempCopy, OpenTempCopy), and at the end to reopen the user's document (ReopenSourceDocument). The
// page-set tables (PageSetTables.h) are snapshotted with the copy and restored when it is reopened.
//
// Each working copy gets a name of its own in "TempFiles": the document's file name with a unique part before
// the extension, held by making the file exclusively, so that two documents of the same name (from two
// folders) never save over each other's copy; the working copy saved again keeps its file. The copies a run
// made are deleted when the run releases its files (ReleaseWorkingCopyFiles).
//
// A failing step tells the requesting output driver at once (its completion with -1) and answers its status. The
// steps that reach the run (its working document, the page-set tables, the preferences) take the run's context
// (RunContext, MergeRun.h); the output driver's requests make it for them.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/IDFile.h"
#include "host/doc/UIDRef.h"
#include "main/document/WorkingCopyFiles.h"
#include "main/jobs/JobStatus.h"

struct RunContext;

constexpr const char* kTempFilesFolderName = "TempFiles";
constexpr const char* kDocumentFontsFolderName = "Document fonts";
constexpr const char* kErrorCopyingDocumentFontsKey = "0x1B9E00kORVSErrorCopyingDocumentFontsFolderKey";

// Saves the user's document (a scripted run saves it to its own file without asking) and remembers its file
// and whether it had a window. 320 for no document, a failed or cancelled save, or a document without a file.
int16_t RememberSourceDocument(const UIDRef& document, int16_t status);
// With copyFonts and the preference set: copies the "Document fonts" folder beside the document into
// "TempFiles" (a failure is shown and never fails the step). Then saves the document as a new working copy in
// "TempFiles" (the document becomes the copy) and snapshots the page-set tables.
int16_t SaveTempCopy(RunContext& ctx, bool copyFonts, const UIDRef& document, int16_t status);
// Closes the working copy without saving; document := none.
int16_t CloseTempCopy(UIDRef& document, int16_t status);
// Opens the working copy file (with a window unless the preferences say otherwise) and restores the page-set
// tables from the snapshot; an open working copy is answered as it is, without a second one.
int16_t OpenTempCopy(RunContext& ctx, UIDRef& document, int16_t status);
// Opens the user's document again (with a window when it had one).
int16_t ReopenSourceDocument(UIDRef& document, int16_t status);
// After a rolled-back record range: the page-set tables become the snapshot again. A document that cannot be
// resolved answers the status unchanged.
int16_t RollBackPageSetTables(RunContext& ctx, const UIDRef& document, int16_t status);

// Per record set: makes sure a working document is open (ResetPageSetTables on an open one; otherwise the
// working copy when the snapshot was taken, else the user's document, opened by the set) and, once per run,
// saves the working copy and snapshots the tables. The pages are built by the caller.
int16_t EnsureWorkingDocument(RunContext& ctx, int16_t status);
// Per record set: EnsureWorkingDocument, then the working document's page sets are built (BuildDocumentPages)
// and, the first time in the run, the working copy is saved with the tables' snapshot (also a failed save
// counts as that first time).
int16_t PrepareWorkingCopy(RunContext& ctx, int16_t status);
// Per record set: empties the page-set tables, closes a working document that the set opened and, with the
// layer table on, puts the spread-layer table's flags back as the build saw them.
int16_t FinishRecordSet(RunContext& ctx, int16_t status);
// At the end of a run: deletes the working copies the run made (those in "TempFiles" that no open document
// uses) and forgets the run's files. Answers the status unchanged.
int16_t ReleaseWorkingCopyFiles(RunContext& ctx, int16_t status);

// The folder against which relative picture paths of the database's document resolve (GetRelativePathBase):
// for the run's working copy, the folder of the user's document; otherwise the folder of the database's
// document. A C string of at most size bytes (cut); answers 0.
int16_t GetRelativePathBaseFolder(IDataBase* database, char* buffer, int32_t size);
