// Small document operations that the merge, the selection suites and the request handler share: recomposing a
// document's text, applying a master spread to the pages that ask for one, deleting the pages a build run flagged, and emptying a folder of
// the product's work folder.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/IDFile.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"

class IDocument;

// Composes the text of every story of the document. With the reset flag every story's kept composition is
// dropped first, so each is composed from the start. Answers 0 (also without a document).
int16_t RecomposeDocumentText(IDocument* document, int16_t reset);
// The same for a document named by reference; nothing when it is not a document.
int16_t RecomposeDocumentTextByRef(const UIDRef& document, int16_t reset);
// 1 when the text frame (or its column holder) runs a story whose composition is out of date, else 0.
int16_t TextFrameNeedsRecompose(const UIDRef& textItem);

// The pages with a parent-page rule first follow no master, then the master spread of that index. 1 when
// nothing is done (invalid document, no index, no master spread of that index, no page with such a rule);
// otherwise the first failing command's error or kSuccess. The output driver asks with 0, 1, 2 ... and exports
// after each answer of 0, one export per master spread.
ErrorCode ApplyMasterSpreadToRulePages(const UIDRef& document, const int32_t* masterIndex);

// The build run's page table: one delete flag per document page. Only when it has exactly as many entries as
// the document has pages, the flagged pages are deleted (their entries go from the table). Answers the delete
// command's error, kSuccess when nothing was to be done.
ErrorCode DeleteFlaggedPages(const UIDRef& document, std::vector<int16_t>& deleteFlags);

// Has the document's layout window show what changed in the document now; nothing for an invalid document or
// one without a window (or while the window's draws are held).
void RefreshDocumentViews(const UIDRef& document);
// The same for every document the application has open.
void RefreshAllDocumentViews();
// Whether the document is open with a layout window (false for an invalid document or one opened without).
bool IsDocumentShownInWindow(const UIDRef& document);

// The product work folder's subfolder of that name (created, with every level above it, when missing).
// False for a name that is empty, holds a path separator or is "." or "..".
bool GetProductWorkFolder(IDFile& out, const char* subfolder);
// Deletes every file of the subfolder of the product work folder and, recursively, its folders; the subfolder
// stays. Only a plain folder name is taken: a name with a separator, "." or ".." answers 1 and deletes nothing.
// 0 done, 1 refused or failed.
int16_t EmptyWorkSubfolder(const char* subfolder);
