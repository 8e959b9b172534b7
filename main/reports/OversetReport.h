// The overset text report: after an overset check or a line test, the text frames of the document whose text
// does not fit. A frame visitor walks the frames and appends one entry per overset frame; the report dialog and
// the data preview read the list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/doc/UIDRef.h"
#include "main/merge/FrameCallback.h"

struct RecordDefinition;

// Characters of a frame's story kept as its excerpt.
constexpr int32_t kOversetExcerptLength = 72;

struct OversetReportEntry {
    UIDRef frame;
    std::string excerpt;          // UTF-8: the first 72 characters of the frame's story
    int16_t variableFlag = 0;     // the frame carries variable links
    int16_t fitSettingsFlag = 0;  // the copy-fitting companion has settings on the frame
    int32_t pageNumber = 0;       // the page's index plus one
    std::string pageName;         // bytes (platform encoding)
};

// The list, in order of discovery. A member of the plug-in's state object.
using FrameFitSettingsTest = bool (*)(const UIDRef& frame);
struct OversetReportState {
    std::vector<OversetReportEntry> entries;
    FrameFitSettingsTest fitSettingsTest = nullptr;
    void Reset()
    {
        entries.clear();
        fitSettingsTest = nullptr;
    }
};
OversetReportState& GetOversetReportState();

void AddOversetReportEntry(const UIDRef& frame, const std::string& excerpt, int16_t variableFlag,
                           int16_t fitSettingsFlag, int32_t pageNumber, const std::string& pageName);
int32_t CountOversetReportEntries();
// 1 and the entry's fields (each out may be null), or 0 when the index is beyond the end.
int16_t GetOversetReportEntry(int32_t index, UIDRef* frame, std::string* excerpt, int16_t* variableFlag,
                              int16_t* fitSettingsFlag, int32_t* pageNumber, std::string* pageName);
// Empties the list (the installed fit-settings test stays).
void ClearOversetReportEntries();

// Whether the copy-fitting companion keeps settings on the frame. The companion is reached through a test the
// plug-in installs when it is present; without one no frame has settings.
void SetFrameFitSettingsTest(FrameFitSettingsTest test);
bool HasFrameFitSettings(const UIDRef& frame);

// The visitor of the overset collection: every text frame is processed, whether or not it carries link data;
// a frame whose story is overset gets an entry. Each frame of a threaded story is tested on the story, so every
// visited frame of an overset story is listed. When the record definition in use cannot be found the visitor
// does not start: its result stays 1 and it adds nothing.
class ORVSOversetTxtRptFrameCallback : public ORVSFrameCallback {
public:
    // progressText: a string key, translated when shown; kind 0 for this report.
    ORVSOversetTxtRptFrameCallback(bool showProgress, int32_t expectedItems, const char* progressText, int16_t kind);

    int16_t BeginItem() override;
    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;
    // The visitor's status word (its first error) and its result text (empty).
    int16_t GetResultText(std::string* text) const;
    bool Started() const { return fDefinition != nullptr; }
    int16_t Kind() const { return fKind; }

private:
    RecordDefinition* fDefinition = nullptr;
    int16_t fKind = 0;
};
