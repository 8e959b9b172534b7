/*
 * Collects the stories of a document that nothing displays and deletes them once there is consent.
 * DeleteOrphanedStories takes one list from FindOrphanedStories, asks unless the caller has
 * already agreed, and then runs a separate command sequence for each story. The global error code
 * ties these steps together: it marks a sequence as failed and is cleared before the next one. The
 * counts go into the closing alert and the returned outcome.
 */
#include "main/document/OrphanedStories.h"

#include <string>

#include "host/doc/CmdUtils.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"
#include "main/foundation/Alerts.h"

std::vector<UID> FindOrphanedStories(const UIDRef& document)
{
    std::vector<UID> orphans;
    IDataBase* db = document.GetDataBase();
    if (!db) return orphans;
    for (const UID story : TextUtils::GetStories(db)) {
        InterfacePtr<ITextModel> model(UIDRef(db, story), IID_ITEXTMODEL);
        if (!model || !model->GetFrames().empty()) continue;
        // A cell's text and the text on a path are shown by their table and their spline, not by frames.
        if (TextUtils::TableOfCellStory(db, story) != kInvalidUID) continue;
        if (TextOnPathUtils::SplineOfPathStory(db, story) != kInvalidUID) continue;
        orphans.push_back(story);
    }
    return orphans;
}

OrphanedStoryDeletion DeleteOrphanedStories(const UIDRef& document, Confirmation confirmation)
{
    OrphanedStoryDeletion outcome;
    const std::vector<UID> orphans = FindOrphanedStories(document);
    outcome.found = static_cast<int32_t>(orphans.size());
    // With nothing to delete, confirmed stays false even if the caller gave consent in advance.
    if (orphans.empty()) {
        ShowErrorAlertByKey(kNoOrphansFoundKey);
        return outcome;
    }

    if (confirmation == Confirmation::kGiven) {
        outcome.confirmed = true;
    } else {
        uint8_t question[256];
        GetMessageString(question, kDeleteOrphansQuestion);
        const std::string count = std::to_string(outcome.found);
        // A length-prefixed text: a count of 37 is stored as the byte 2 followed by '3' and '7'.
        // Sixteen bytes are enough, since a 32-bit count has at most ten digits.
        uint8_t countText[16];
        countText[0] = static_cast<uint8_t>(count.size());
        count.copy(reinterpret_cast<char*>(countText + 1), count.size());
        outcome.asked = true;
        outcome.confirmed = AskYesNoWithParams(question, countText, nullptr, nullptr, true, kAlertQuestionIcon);
    }
    if (!outcome.confirmed) return outcome;

    IDataBase* db = document.GetDataBase();
    for (auto story = orphans.rbegin(); story != orphans.rend(); ++story) {
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        if (sequence) sequence->SetName(PMString(kDeleteOrphansSequenceName));
        const ErrorCode result = TextCmdUtils::DeleteStory(UIDRef(db, *story));
        // A failure rolls back its own sequence only; the next deletion starts clean.
        if (result != kSuccess && sequence) ErrorUtils::PMSetGlobalErrorCode(result);
        // A sequence that was begun must be ended after a failed deletion too. Without a sequence,
        // the result of the deletion stands in for that of the end.
        const ErrorCode ended = sequence ? CmdUtils::EndCommandSequence(sequence) : result;
        if (result != kSuccess || ended != kSuccess) {
            ++outcome.failed;
            // An error left standing would carry over into the commands for the next story.
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        } else {
            ++outcome.deleted;
        }
    }

    const PMString deleted(std::to_string(outcome.deleted).c_str());
    if (outcome.failed == 0) {
        ShowErrorAlertByKeyWithParams(kDeletedOrphansReportKey, &deleted, nullptr, nullptr);
    } else {
        const PMString failed(std::to_string(outcome.failed).c_str());
        // The failures come first and the deletions second: five orphans with one failure pass 1,
        // then 4.
        ShowErrorAlertByKeyWithParams(kErrorDeletingOrphansKey, &failed, &deleted, nullptr);
    }
    return outcome;
}
