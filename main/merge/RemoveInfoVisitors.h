// The two visitors that take the variable-link information out of a document: the story visitor removes the
// current mode's data tag from every link run it meets (the text stays as it is), the frame visitor removes an
// item's variable link ('AQMp') and asks the rules companion to remove the item's rule tag. Tags and items of the
// other product mode are not touched.
//
// Failures: a tag that cannot be cleared ends the story walk with the command's error; an item whose link or rule
// tag cannot be removed is counted as failed and the walk goes on.
#pragma once

#include <cstdint>
#include <string>

#include "main/foundation/ProductModes.h"
#include "main/merge/FrameCallback.h"
#include "main/merge/StoryCallback.h"

class ORVSRemoveInfoCallback : public ORVSStoryCallback {
public:
    ORVSRemoveInfoCallback(int16_t showProgress, int32_t progressTotal, const char* messageKey);
    ~ORVSRemoveInfoCallback() override;
    ORVSRemoveInfoCallback(const ORVSRemoveInfoCallback&) = delete;
    ORVSRemoveInfoCallback& operator=(const ORVSRemoveInfoCallback&) = delete;

    // Runs of the current mode's links only.
    int16_t IsLinkRun(const UIDRef& story, const DataTagAttribute& tag) override;
    int32_t ProcessLinkRun(const UIDRef& story) override;

    int32_t Removed() const { return fRemoved; }

private:
    std::string fOwnerName;
    int32_t fRemoved = 0;
};

class ORVSRemoveInfoFrameCallback : public ORVSFrameCallback {
public:
    ORVSRemoveInfoFrameCallback(ProductMode mode, int16_t showProgress, int32_t progressTotal, const char* messageKey);
    ~ORVSRemoveInfoFrameCallback() override;
    ORVSRemoveInfoFrameCallback(const ORVSRemoveInfoFrameCallback&) = delete;
    ORVSRemoveInfoFrameCallback& operator=(const ORVSRemoveInfoFrameCallback&) = delete;

    // 1 when the item carries a link, or a rule tag that counts.
    int16_t AcceptData(const char* data) override;
    // 0 when the link and the rule tag are gone; 1 when either could not be removed.
    int32_t ProcessItemLink() override;

    int32_t Removed() const { return fRemoved; }
    int32_t Failed() const { return fFailed; }

private:
    ProductMode fMode;  // the product mode whose frame tags are read and written
    int32_t fRemoved = 0;
    int32_t fFailed = 0;
};

// Asks the rules companion to remove the frame's rule tag. 0 when it is gone, the frame had none or no rules
// companion is there to keep one; otherwise the companion's status.
uint16_t RemoveFrameRuleTag(const UIDRef& frame);
