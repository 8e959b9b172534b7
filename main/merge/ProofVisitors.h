// The visitors that rewrite or show a document's links without merging data.
//
// Story visitors (each linked run of text):
//  - proof: the run becomes the link's name between chevrons, with its key in parentheses when the key is not
//    "1" or a link sequence was applied since the last merge from the link panel (the run keeps its tag and the
//    formatting of its first character);
//  - optimize: the run shrinks to its first character (the tag stays), so that later merges replace short
//    placeholders; a locked link, a link whose no-data handling keeps the text, and the stories of 2D bar-code
//    frames are left alone;
//  - toggle: the run shows its tag's display text or its value, as the document's Display Sequence switch says;
//  - trace: an alert tells each tag's display text, start and length, until the user answers No.
// Frame visitors (each linked page item):
//  - proof: a text frame's story becomes the proof label ("«Name(7)»" and the box-tag mark), a 2D bar-code frame
//    encodes the label, any other item shows the label over a snapshot of itself;
//  - optimize: a linked text frame whose link takes text keeps only the first character of its story.
//
// The proof, toggle and trace visitors touch only data tags of the current product mode (the proof visitor only
// those its owner string names). Failures: a replacement that fails leaves the run and the walk goes on (proof);
// a clearing or deletion that fails leaves the run's length (optimize); a command error of the toggle ends the
// walk with that error.
#pragma once

#include <cstdint>
#include <string>

#include "host/base/PMString.h"
#include "main/merge/FrameCallback.h"
#include "main/merge/MergePassState.h"
#include "main/merge/StoryCallback.h"
#include "main/merge/VariableLinkInfo.h"

struct ExtractionRecord;

constexpr const char* kLeftChevronKey = "0x1B9B00kORVSLeftChevronStringKey";
constexpr const char* kRightChevronKey = "0x1B9B00kORVSRightChevronStringKey";
constexpr const char* kBoxTagProofKey = "0x1B9B00kORVSBoxTagProofStringKey";
constexpr const char* kTagAlertKey = "0x1B9B00kORVSTagAlertStringKey";

// The proofing switches the plug-in keeps between runs.
struct ProofState {
    // Set when a variable-link sequence was applied (links dropped as a sequence on frames, the change-keys
    // dialog, sequence numbering with proofing); cleared when a merge starts from the link panel. With it the
    // text proof shows every key, "1" too.
    int16_t sequenceAppliedFlag = 0;
    // Whether the frame proof shows the key "1" (any other key is always shown): 1 at start; a proof-links run
    // sets it to 1 when the document's links use more than one sequence number, else to 0.
    int16_t showKeyFlag = 1;
    void Reset() { *this = ProofState{}; }
};
ProofState& GetProofState();

// The proof text of a link: left chevron, the link's name, "(" key ")" when showKey or the key is not "1", right
// chevron. Not translatable.
PMString MakeProofText(const VariableLinkInfo& info, bool showKey);

class ORVSProofStoryCallback : public ORVSStoryCallback {
public:
    // Result 1 when the visitor could not be set up (no memory for the link's aux keys). The run's proof
    // switches come from the state it is handed.
    ORVSProofStoryCallback(const MergePassState& state, int16_t showProgress, int32_t progressTotal,
                           const char* messageKey);
    ~ORVSProofStoryCallback() override;
    ORVSProofStoryCallback(const ORVSProofStoryCallback&) = delete;
    ORVSProofStoryCallback& operator=(const ORVSProofStoryCallback&) = delete;

    int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag) override;
    int32_t ProcessLinkRun(const UIDRef& story) override;

    // How many runs were proofed.
    int32_t ProofedCount() const { return fProofed; }

protected:
    // The owner, thread-end and owned-item tests; decodes the tag's link into fLinkInfo.
    int16_t AcceptRun(const UIDRef& story, const DataTagAttribute& tag);

    const ProofState& fProof;
    std::string fOwnerName;
    VariableLinkInfo fLinkInfo;
    int16_t fSpare = 0;  // handed to the replacement as its suspend-text-setting argument
    int32_t fProofed = 0;
};

class ORVSOptimizeStoryCallback : public ORVSProofStoryCallback {
public:
    // Result 1 as the proof visitor's, and also without the active record definition.
    ORVSOptimizeStoryCallback(const MergePassState& state, int16_t showProgress, int32_t progressTotal,
                              const char* messageKey);

    int16_t BeginStory(const UIDRef& story, int32_t& start, int32_t& length) override;
    int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag) override;
    int32_t ProcessLinkRun(const UIDRef& story) override;

    int32_t ShortenedCount() const { return fShortened; }

private:
    RecordDefinition* fDefinition = nullptr;
    int16_t fSkipStory = 0;
    int32_t fShortened = 0;
};

class ORVSToggleStoryCallback : public ORVSStoryCallback {
public:
    // Takes the Display Sequence switch of the document given; rewrites the data tags of the product mode given.
    ORVSToggleStoryCallback(ProductMode mode, const UIDRef& document);

    int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag) override;
    int32_t ProcessLinkRun(const UIDRef& story) override;

    int16_t DisplayOn() const { return fDisplayOn; }

private:
    ProductMode fMode;
    int16_t fDisplayOn = 0;
};

class ORVSTraceStoryCallback : public ORVSStoryCallback {
public:
    ORVSTraceStoryCallback() = default;

    int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag) override;
    int32_t ProcessLinkRun(const UIDRef& story) override;

    int16_t Stopped() const { return fStop; }

private:
    int16_t fStop = 0;
};

// The display text of a data tag: the link's proof text (with its key unless it is "1"); for a tag whose data
// is no link, its value label.
PMString GetTagDisplayText(const DataTagAttribute& tag);

class ORVSProofFrameCallback : public ORVSFrameCallback {
public:
    // Result 1 when the visitor could not be set up. Scope: 0 text frames, 1 every item but text frames, 2 all.
    // The run's proof switches and matrix-symbol switch come from the state it is handed.
    ORVSProofFrameCallback(const MergePassState& state, int16_t showProgress, int32_t progressTotal,
                           const char* messageKey, int32_t scope);
    ~ORVSProofFrameCallback() override;
    ORVSProofFrameCallback(const ORVSProofFrameCallback&) = delete;
    ORVSProofFrameCallback& operator=(const ORVSProofFrameCallback&) = delete;

    int16_t BeginItem() override;
    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;

    int32_t ProofedCount() const { return fProofed; }

private:
    const ProofState& fProof;
    const FrameMergeRunState& fFrames;
    int32_t fScope;
    VariableLinkInfo fLinkInfo;
    int32_t fProofed = 0;
};

class ORVSOptimizeTextFrameCallback : public ORVSFrameCallback {
public:
    // Result 1 when the visitor could not be set up or there is no active record definition.
    ORVSOptimizeTextFrameCallback(const MergePassState& state, int16_t showProgress, int32_t progressTotal,
                                  const char* messageKey, int32_t scope);
    ~ORVSOptimizeTextFrameCallback() override;
    ORVSOptimizeTextFrameCallback(const ORVSOptimizeTextFrameCallback&) = delete;
    ORVSOptimizeTextFrameCallback& operator=(const ORVSOptimizeTextFrameCallback&) = delete;

    int16_t BeginItem() override;
    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;

    int32_t ShortenedCount() const { return fShortened; }

private:
    const FrameMergeRunState& fFrames;
    int32_t fScope;
    VariableLinkInfo fLinkInfo;
    RecordDefinition* fDefinition = nullptr;
    int32_t fShortened = 0;
};

// 1 when the item is visited in the scope (a text frame in scopes 0 and 2, any other item in 1 and 2).
int16_t ItemInFrameScope(const UIDRef& item, int32_t scope);
