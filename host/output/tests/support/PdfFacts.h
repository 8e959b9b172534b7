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
    std::vector<int> pages;        // indices of the pages whose part is this part or lies below it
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
    std::vector<std::string> levelNames;  // the part root's /NodeNameList
    std::vector<PdfPartFacts> firstLevelParts;  // children of the root part, in order
    // The root part's DPM, nested dictionaries flattened: "CIP4:Root/Metadata/JobID" -> its text.
    std::map<std::string, std::string> rootPartMetadata;
    std::string version;             // the file's PDF version ("1.6")
    int outputIntents = 0;           // entries of the catalogue's /OutputIntents
    std::string outputIntentKind;    // the first one's /S, without the slash
    std::string outputCondition;     // its /OutputConditionIdentifier
    std::string outputProfile;       // the bytes of its DestOutputProfile
    int pagesWithTrimBox = 0;
    int distinctForms = 0;  // form XObjects that the pages use, each counted once
    int distinctImages = 0;  // image XObjects that the pages or their forms use, each counted once
};

PdfFacts ReadPdfFacts(const std::string& path);
