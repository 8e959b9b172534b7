/*
 * Makes one text frame continue another's story. Both frames are resolved to their column holders
 * and stories first, and nothing is changed until those checks pass. Then either two stories are
 * joined or a frame without a story is added to the first one's thread.
 */
#include "common/pageitems/TextFrameLinks.h"

#include <vector>

#include "host/doc/CmdUtils.h"
#include "host/doc/IDataBase.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"

ErrorCode LinkTextFrames(IDataBase* db, UID first, UID second)
{
    constexpr ErrorCode kNotDone = 1;
    if (!db) return kNotDone;
    const UID firstHolder = TextUtils::ColumnHolderOf(db, first);
    const UID secondHolder = TextUtils::ColumnHolderOf(db, second);
    const UID firstStory = TextUtils::StoryOfFrame(db, first);
    const UID secondStory = TextUtils::StoryOfFrame(db, second);
    // An invalid second story is allowed here; it selects the threading branch below.
    if (firstHolder == kInvalidUID || secondHolder == kInvalidUID || firstStory == kInvalidUID ||
        firstStory == secondStory)
        return kNotDone;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    ErrorCode result = kSuccess;
    if (secondStory != kInvalidUID) {
        // The second story joins the first: its text (when it holds more than its closing paragraph end) and its
        // frames follow the first's.
        result = TextCmdUtils::JoinStories(UIDRef(db, firstStory), UIDRef(db, secondStory));
    } else {
        InterfacePtr<ITextModel> model(db, firstStory, IID_ITEXTMODEL);
        std::vector<UID> frames = model->GetFrames();
        // The new holder goes last, after the frames the story already has, so their order stays.
        frames.push_back(secondHolder);
        result = TextCmdUtils::ThreadFrames(UIDRef(db, firstStory), frames);
    }
    // Set before the sequence ends, and again afterwards so that the global code equals the
    // returned one.
    ErrorUtils::PMSetGlobalErrorCode(result);
    if (sequence) CmdUtils::EndCommandSequence(sequence);
    ErrorUtils::PMSetGlobalErrorCode(result);
    return result;
}
