// The grouped-picture clean-up: a frame visitor that deletes the grouped pictures placed in linked frames, so
// that a build starts from empty picture frames. For a linked frame that is not a text frame, whose link is
// known to the active record definition and neither the frame's link nor the definition's link is locked, the
// grouped-picture companion is asked whether the frame holds a grouped picture; when it says so, the picture is
// deleted. A link whose no-data handling is 1 asks the user first (once for the pass when the answer applies to
// all); an answer other than delete ends the pass.
//
// Failures: without the active record definition, or without memory for the link's aux keys, the visitor's
// result is 1 and the pass is not run. A link the definition does not know ends the frame's step with the
// engine status.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/FrameCallback.h"
#include "main/merge/VariableLinkInfo.h"

struct RecordDefinition;


// The answer that deletes the grouped picture.
constexpr int16_t kDeleteGroupedPictureAnswer = 2;
// The question before a grouped picture is deleted: answers kDeleteGroupedPictureAnswer to delete; *applyToAll
// becomes non-zero when the answer holds for the rest of the pass. The user interface installs it; without one
// the preset answer (delete) stands, as when the question cannot be shown.
using GroupedPictureQuestion = int16_t (*)(const UIDRef& frame, int16_t* applyToAll);
// Installs the question (null: none); answers the one it replaces.
GroupedPictureQuestion InstallGroupedPictureQuestion(GroupedPictureQuestion question);

class ORVSDeletePlexifigCallback : public ORVSFrameCallback {
public:
    // scope: kScopeTextFrames, kScopeAllButTextFrames or kScopeAllItems (DocumentPasses.h).
    ORVSDeletePlexifigCallback(int16_t showProgress, int32_t progressTotal, const char* messageKey, int32_t scope);
    ~ORVSDeletePlexifigCallback() override;
    ORVSDeletePlexifigCallback(const ORVSDeletePlexifigCallback&) = delete;
    ORVSDeletePlexifigCallback& operator=(const ORVSDeletePlexifigCallback&) = delete;

    int16_t BeginItem() override;
    int16_t AcceptData(const char* data) override;
    int32_t ProcessItemLink() override;
    int32_t EndItem() override { return 0; }

    int32_t DeletedCount() const { return fDeleted; }

private:
    int32_t fScope;
    RecordDefinition* fDefinition = nullptr;
    VariableLinkInfo fLinkInfo;
    int16_t fApplyToAll = 0;
    int32_t fDeleted = 0;
};

// Walks every frame of the document with the clean-up (progress under kFramesPassMessageKey when
// shown). Answers the walk's status, else the first failure the clean-up met (a link that does not decode); 0 when
// the visitor could not be set up (nothing to clean up without a record definition).
int32_t RunGroupedPictureStripPass(const UIDRef& document, int16_t showProgress);
