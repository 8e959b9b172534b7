// The page output of a PPML run: each page's items, back to front, become marks. A placed picture whose source
// file is known becomes an object of its own (reusing the file of an object-table entry it matches: the same
// source at the same place with the same geometry); neighbouring other items join a run that is exported into one
// page-sized EPS or PDF file. What the host, the main merge plug-in and the output optimizer know of an item comes
// through PPMLPageSource, one set of facts per item.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/PPMLObjectKind.h"
#include "driver/PPMLTables.h"

// What is known of one page item when its page is output.
struct PPMLItemFacts {
    // The output optimizer's data for the item (request 574 answered 0): its file path and rectangles.
    bool optimizerData = false;
    std::string optimizerPath;
    std::vector<PPMLRect> optimizerRects;
    // The main merge plug-in's placed-picture record (request 575 answered 0).
    bool placedRecord = false;
    std::string placedName;
    bool placedBefore = false;  // the record's placement flag is 0: the picture was placed before (a repeat)
    PPMLContentDescription placedContent;
    // The pass-thru question (request 587): whether it was answered, and the answer.
    bool passThruAnswered = true;
    bool passThru = false;
    // The host: the graphic-item test, the link of the first child (its name and its file's path).
    bool graphicItem = false;
    std::string linkName;
    std::string linkPath;
    // The host's content of the item (its first child), when it has one with a transform.
    bool hostContent = false;
    PPMLContentDescription content;
    // The item's own transform values, when it has the host's transform interface.
    bool hasTransform = false;
    double transform[4] = {};
    int32_t classID = 0;
    int32_t pageIndex = 0;  // the page that owns the item (through the items it is anchored in)
    int32_t placedPDFPage = 0;
    PPMLRect spreadBounds;
    PPMLRect pageBounds;
    PPMLRect bleedOverhang;
    PPMLRect paperOverhang;
};

// The item's source file (GetItemSourceFile).
struct PPMLItemSource {
    bool found = false;
    std::string path;
    bool knownSource = false;  // a placed-picture record or a link, not an optimizer file
    bool repeat = false;
    bool passThru = false;
};
PPMLItemSource GetItemSourceFile(const PPMLItemFacts& item);
// Whether the item may become an object of its own.
bool IsObjectCandidate(const PPMLItemFacts& item);
// Whether the item's optimizer rectangles (or else its spread bounds) meet the spread bounds of an item of the run.
bool OverlapsPendingRun(const PPMLItemFacts& item, const std::vector<const PPMLItemFacts*>& run);
// The identity the object table compares the item by (no source: matches nothing).
PPMLItemIdentity MakeItemIdentity(const PPMLItemFacts& item);

// The page's items and the files made of them.
class PPMLPageSource {
public:
    virtual ~PPMLPageSource() = default;
    // The page's items back to front (master items first); false when the page cannot be read.
    virtual bool CollectPageItems(int32_t pageIndex, int32_t& count) = 0;
    virtual const PPMLItemFacts& Facts(int32_t item) = 0;
    // Exports the listed items of the page (with the items anchored in them) into a new object file of the kind;
    // answers its path, empty when nothing was written; cancel is set when the export was cancelled.
    virtual std::string ExportItems(int32_t pageIndex, const std::vector<int32_t>& items, PPMLObjectKind kind,
                                    bool& cancel) = 0;
    // Copies the file into a new single-item object file: its path, or empty when the copy failed.
    virtual std::string CopyToObjectFile(const std::string& source) = 0;
    // A new single-item object file name with no file behind it (the label of a pass-thru image).
    virtual std::string NewObjectName() = 0;
    // A line for the run's warnings.
    virtual void Warn(const std::string& text) = 0;
};

// The switches of the page output, from the PPML settings.
struct PPMLPageOutputOptions {
    bool printOptimization = false;
    bool runSplitting = false;   // runs are split only where an object overlaps them
    bool looseMatching = false;  // with print optimization: objects match by size, clipping and content
    int32_t pagesPerPageSet = 1;
};

// Outputs one page into the tables: its marks, and the object entries of its objects. pageEntry is the index of
// the page's entry in the page table. False when the run was cancelled (an export reported a cancel).
bool OutputPPMLPage(PPMLJobTables& tables, int32_t pageEntry, int32_t pageIndex, const PPMLPageOutputOptions& options,
                    PPMLPageSource& source);
