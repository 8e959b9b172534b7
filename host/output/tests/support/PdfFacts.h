// What the export tests read back from a PDF file through qpdf, as plain values. Its source includes qpdf and the
// standard library only (qpdf's headers do not build as C++20 with every compiler the project uses).
#pragma once

#include <map>
#include <string>
#include <vector>

struct PdfPartFacts {
    std::map<std::string, std::string> metadata;  // its DPM dictionary's text values, by key without the slash
    bool startsAtItsPage = false;  // its /Start is the page of its index
    bool pageNamesIt = false;      // that page's /DPart is this part
};

struct PdfFacts {
    bool read = false;
    std::string problem;
    int pageCount = 0;
    std::map<std::string, std::string> info;  // document information text values, by key without the slash
    bool hasMetadata = false;
    std::string xmp;
    bool hasPartRoot = false;
    long long recordLevel = -1;
    std::vector<PdfPartFacts> firstLevelParts;  // children of the root part, in order
    int distinctForms = 0;  // form XObjects that the pages use, each counted once
    int distinctImages = 0;  // image XObjects that the pages or their forms use, each counted once
};

PdfFacts ReadPdfFacts(const std::string& path);
