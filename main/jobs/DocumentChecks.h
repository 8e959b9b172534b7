// The checks and passes that output drivers, the output optimizer and scripts ask for over a whole document
// without a merge run: the linked files brought up to date, the resources an output needs checked (linked
// files, fonts named by placed EPS files, overset text, the fonts of the document and its overset frames),
// the font files of the output collected into a folder, and the grouped pictures that their links mark for
// deletion removed. Each is one or two visitors walked over the document (WalkDocumentItems); what they find
// goes into the run's result lists (RunResults.h).
#pragma once

#include <cstdint>

#include "common/bus/ModuleRequest.h"
#include "host/doc/UIDRef.h"
#include "main/document/FontBoxEps.h"
#include "main/merge/FrameCallback.h"
#include "main/merge/StoryCallback.h"
#include "main/merge/VariableLinkInfo.h"

struct RunContext;
struct RunResultListsState;

// Progress texts of the passes (string keys).
constexpr const char* kUpdatingLinkedFilesMessageKey = "0x1B9B00kORVSUpdatingLinkedFilesMessageStringKey";
constexpr const char* kCheckingResourcesMessageKey = "0x1B9B00kORVSCheckingDocumentResourcesMessageStringKey";

// The characters that stand for the host's automatic page number and section name in text.
constexpr char16_t kAutoPageNumberCharacter = 24;
constexpr char16_t kSectionNameCharacter = 25;

// The resource check of frames. Every item clears the shared linked word first; a linked item sets it. An
// unlinked graphic frame has its placed file checked: a file that changed since it was placed (status 1) or is
// missing (status 2) is listed with the item's page name among the linked-file problems, and the fonts that a
// placed EPS file names but this machine lacks are listed among the placed-font problems. A frame whose link
// state cannot be read ends the walk with that status.
class ORVSCheckRsrcsFrameCallback : public ORVSFrameCallback {
public:
    // The problems found go into the lists it is handed.
    ORVSCheckRsrcsFrameCallback(RunResultListsState& lists, int16_t showProgress, int32_t progressTotal,
                                const char* messageKey, int16_t* linked);
    ~ORVSCheckRsrcsFrameCallback() override;
    ORVSCheckRsrcsFrameCallback(const ORVSCheckRsrcsFrameCallback&) = delete;
    ORVSCheckRsrcsFrameCallback& operator=(const ORVSCheckRsrcsFrameCallback&) = delete;

    int16_t BeginItem() override;
    int32_t EndItem() override;
    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;
    // 0, or 1 when the frame's hierarchy cannot be read.
    int32_t CheckPlacedEPSFonts();

private:
    RunResultListsState& fLists;
    int16_t* fLinkedOut;
    int16_t fItemLinked = 0;
    VariableLinkInfo fInfo;
};

// The linked-file update: an unlinked frame whose placed file is missing is relinked to a file of the same
// name found in the document's folder or the data file's folder (as the preferences allow; never outside
// them). The relink's result is the item's result.
class ORVSUpdtLnkdFilesFrameCallback : public ORVSFrameCallback {
public:
    ORVSUpdtLnkdFilesFrameCallback(int16_t showProgress, int32_t progressTotal, const char* messageKey, int32_t option);
    ~ORVSUpdtLnkdFilesFrameCallback() override;
    ORVSUpdtLnkdFilesFrameCallback(const ORVSUpdtLnkdFilesFrameCallback&) = delete;
    ORVSUpdtLnkdFilesFrameCallback& operator=(const ORVSUpdtLnkdFilesFrameCallback&) = delete;

    int16_t BeginItem() override { return 1; }
    int32_t EndItem() override;
    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;
    int32_t RelinkedCount() const { return fRelinked; }

private:
    int32_t fOption;
    int16_t fItemLinked = 0;
    int32_t fRelinked = 0;
    VariableLinkInfo fInfo;
};

// The resource check of text: a story without links (the shared found word still 0) is composed to its end and,
// when overset, listed among the text-frame messages with the page name of the item it was reached through.
// With the marker check on, the first such story that holds an automatic page number or section name sets the
// marker flag.
class ORVSCheckRsrcsTextCallback : public ORVSStoryCallback {
public:
    // The overset stories go into the lists it is handed.
    ORVSCheckRsrcsTextCallback(RunResultListsState& lists, int16_t showProgress, int32_t progressTotal,
                               const char* messageKey, int16_t* found, int16_t checkMarkers);
    ~ORVSCheckRsrcsTextCallback() override;
    ORVSCheckRsrcsTextCallback(const ORVSCheckRsrcsTextCallback&) = delete;
    ORVSCheckRsrcsTextCallback& operator=(const ORVSCheckRsrcsTextCallback&) = delete;

    int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag) override;
    int32_t ProcessLinkRun(const UIDRef& story) override;
    int32_t EndStory(const UIDRef& story) override;
    int16_t MarkerFound() const { return fMarkerFound; }

private:
    RunResultListsState& fLists;
    int16_t* fFoundOut;
    int16_t fCheckMarkers;
    int16_t fFound = 0;
    int16_t fMarkerFound = 0;
    VariableLinkInfo fInfo;
};

// Brings the document's linked files up to date: nothing (0) unless the flag is given and set; 1 without a
// document. Otherwise a counting walk and the walk of ORVSUpdtLnkdFilesFrameCallback over every frame (progress
// as asked); the walk's result.
int16_t UpdateLinkedFiles(const UIDRef& document, const uint8_t* updateFlag, int16_t showProgress);

// The resource check of the document: a non-zero status is answered unchanged. With the progress preference and
// the progress flag a counting walk first (its failure ends the check). Then frames and text walked together
// (the text check looks for page-number markers when textCheck is set), the document's fonts added to the
// missing-font list, and the overset counters set to the overset text frames of the document and how many of
// them hold variable content. Always 0 otherwise. The marker flag is written when asked.
int16_t CheckDocumentResources(RunContext& ctx, const UIDRef& document, int16_t showProgress, int16_t textCheck, int16_t status,
                               int16_t* markerFound = nullptr);

// The overset text frames of the document, one per overset story, and how many of them hold variable content.
void CountOversetTextFrames(const UIDRef& document, int32_t* oversetFrames, int32_t* variableFrames);

// The font files of the document written into the folder: a non-zero status is answered unchanged; 0 without a
// document or folder. With no entries and no text yet, the collected fonts are forgotten first. The fonts are
// set on a font box, exported as EPS, cut out into the folder (an entry each appended to the list) and the font
// box is deleted again. 0, or the error of the collection, the export or the extraction.
int16_t CollectOutputFiles(const UIDRef& document, const char* folder, FontResourceEntry** head, const uint8_t* text,
                           int16_t showProgress, int16_t status);

// Removes the grouped pictures that their links mark for deletion before merging (progress by the preference);
// the text out (length-prefixed, 256 bytes, may be null) is emptied. The walk's status.
int16_t RemoveMarkedPlexifigs(const RunContext& ctx, const UIDRef& document, uint8_t* text);

// Whether passes that show progress do so (the preference; they count the items first).
int16_t DocumentPassProgressPreference(const RunContext& ctx);

// What the resource check found, as the question before an output names it.
struct DocumentProblemFlags {
    bool linkedFiles = false;      // linked files missing or changed
    bool textFrames = false;       // overset text without links
    bool placedFonts = false;      // fonts that placed graphics name and this machine lacks
    bool oversetFrames = false;    // overset text frames
    bool variableOverset = false;  // overset text frames that hold variable content
};
// Whether the output driver of that module code is to be asked: a problem list that is not empty, overset text
// frames for the optimized PostScript driver, overset variable frames for the PPML drivers.
bool DocumentProblemsToAskAbout(ModuleCode sender, const DocumentProblemFlags& problems);
// The question whether to go on with an output despite the problems (messages 212 to 216, 234 and 235 in one
// text, Yes and No): 0 to go on, 1 to stop.
uint8_t ConfirmOutputWithProblems(ModuleCode sender, const DocumentProblemFlags& problems);
