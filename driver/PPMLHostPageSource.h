// The page items of a document as the PPML page output sees them: each page's items back to front (the items of
// its master page first, then its own, on shown layers only, groups opened into their paths), the geometry of
// each against its page, its bleed and the paper, the link of the picture it holds, and the export of listed
// items into EPS or PDF object files with the bleed. Before each page the session's export preferences of the
// objects' format are set for it (PPMLExportPreferences.h), and the objects are exported with them.
//
// The main merge plug-in's placed-picture and pass-thru answers and the output optimizer's data are asked over
// the module message bus (PageItemRequests.h); a request that nobody answers leaves that source of facts out, as
// the page output expects.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "driver/PPMLPageOutput.h"
#include "host/doc/UIDRef.h"

struct PPMLHostPageSettings {
    bool pdfObjects = false;   // objects exported as PDF, else EPS
    double bleed = 0;          // points, every side
    double paperWidth = 0;     // points; 0: the page's own size
    double paperHeight = 0;
    int32_t pagesPerPageSet = 1;
    int32_t elementOPI = 1;       // the PPML element OPI choice (1 to 3)
    std::string flattenerPreset;  // the transparency flattener preset of EPS objects
    // A new object file path of the kind and extension ("eps", "pdf").
    std::function<std::string(PPMLObjectKind kind, const char* extension)> newObjectPath;
};

class PPMLHostPageSource final : public PPMLPageSource {
public:
    PPMLHostPageSource(const UIDRef& document, PPMLHostPageSettings settings);

    bool CollectPageItems(int32_t pageIndex, int32_t& count) override;
    const PPMLItemFacts& Facts(int32_t item) override;
    std::string ExportItems(int32_t pageIndex, const std::vector<int32_t>& items, PPMLObjectKind kind,
                            bool& cancel) override;
    std::string CopyToObjectFile(const std::string& source) override;
    std::string NewObjectName() override;
    void Warn(const std::string& text) override { fWarnings.push_back(text); }

    const std::vector<std::string>& Warnings() const { return fWarnings; }
    const std::vector<UID>& Items() const { return fItems; }

private:
    void AppendItem(UID item);
    PPMLItemFacts MakeFacts(UID item, int32_t pageIndex) const;

    UIDRef fDocument;
    PPMLHostPageSettings fSettings;
    std::vector<UID> fItems;
    std::vector<PPMLItemFacts> fFacts;
    std::vector<std::string> fWarnings;
};
