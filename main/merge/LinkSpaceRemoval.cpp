/*
 * Takes the plain word space beside link text that is being deleted. One entry point widens a
 * range before its deletion; the other deletes by itself once the text is gone, for text frames
 * alone. Both put their candidates through the same check, a space character that carries no link,
 * and hold the space after to the end of the story thread.
 */
#include "main/merge/LinkSpaceRemoval.h"

#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ISession.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/merge/DataTagManager.h"
#include "main/merge/StoryCallback.h"

namespace {

bool IsSpaceAt(const UIDRef& story, int32_t position)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model || position < 0 || position >= model->TotalLength()) return false;
    const std::u16string text = model->GetText(position, 1).GetUTF16();
    return text.size() == 1 && text[0] == u' ';
}

// A space under a link's tag is that link's content, so it has to stay.
bool IsPlainSpace(const UIDRef& story, int32_t position)
{
    return IsSpaceAt(story, position) && !CharacterCarriesLink(story, position);
}

}  // namespace

bool CharacterCarriesLink(const UIDRef& story, int32_t position)
{
    InterfacePtr<IORVSDataTagManager> manager(GetExecutionContextSession(), IID_IORVSDATATAGMANAGER);
    if (!manager) return false;
    int32_t start = position, length = 0;
    DataTagFound found;
    manager->GetDataTagAt(story, start, length, &found, nullptr);
    // The run answered counts when it covers the position itself: start 5 with length 3 covers 5
    // to 7, not 8.
    return found.start >= 0 && found.start <= position && position < found.start + found.length;
}

void ExtendRangeOverAdjacentSpaces(const UIDRef& story, int32_t& start, int32_t& length, int32_t replacementLength,
                                   int16_t spaceBefore, int16_t spaceAfter, int32_t& counter)
{
    if (spaceBefore == 0 && spaceAfter == 0) return;
    const bool before = spaceBefore != 0 && start > 0 && IsPlainSpace(story, start - 1);
    // Taken before start moves, so both tests see the untouched range. With start 5, length 3 and
    // both spaces taken, the result is start 4, length 5.
    const int32_t end = start + length;
    const bool after = spaceAfter != 0 && replacementLength == 0 && end < StoryThreadEnd(story, start) &&
                       IsPlainSpace(story, end);
    if (before) {
        --start;
        ++length;
    }
    if (after) {
        ++length;
        --counter;
    }
}

void RemoveLinkedSpacesAroundPosition(int16_t apply, NoDataOption mode, const UIDRef& textFrame, int32_t position)
{
    if (apply == 0) return;
    InterfacePtr<IGraphicFrameData> frame(textFrame, IID_IGRAPHICFRAMEDATA);
    if (!frame || !frame->IsTextFrame()) return;
    const UID storyUID = TextUtils::StoryOfFrame(textFrame.GetDataBase(), textFrame.GetUID());
    if (storyUID == kInvalidUID) return;
    const UIDRef story(textFrame.GetDataBase(), storyUID);
    const bool before = mode == NoDataOption::kDeleteSpaceBefore || mode == NoDataOption::kDeleteBothSpaces;
    const bool after = mode == NoDataOption::kDeleteSpaceAfter || mode == NoDataOption::kDeleteBothSpaces;
    if (!before && !after) return;
    int32_t start = position, count = 0;
    if (before && position > 0 && IsPlainSpace(story, position - 1)) {
        start = position - 1;
        count = 1;
    }
    // One deletion takes both spaces, so no position shifts between the tests: position 5 with
    // both gives start 4, count 2.
    if (after && position < StoryThreadEnd(story, position) && IsPlainSpace(story, position)) ++count;
    if (count > 0) TextCmdUtils::DeleteText(story, start, count);
}
