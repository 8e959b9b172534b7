/*
 * Converts tag markup to data tags and back over a whole document, each direction inside one
 * command sequence that is ended whether or not the conversion succeeded. The conversion itself
 * happens in story and frame callbacks; the functions here give them a progress total, pass them
 * over the document and copy their counts out. The markup direction works in two stages, stories
 * and then tag frames, and the second is reached only when the story callback could be set up.
 */
#include "main/jobs/TagLinkConversion.h"

#include <algorithm>
#include <climits>

#include "host/base/StringTables.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextUtils.h"
#include "main/document/DocumentWalk.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/MergeRun.h"
#include "main/merge/ConversionVisitors.h"
#include "main/merge/FrameTagConversion.h"

namespace {

// The text length of every story of the document: the progress total of a pass over them.
int32_t DocumentTextLength(const UIDRef& document)
{
    // Summed in 64 bits so that stories adding up to more than INT32_MAX end at that limit instead
    // of turning negative in the cast.
    int64_t total = 0;
    for (const UID story : TextUtils::GetStories(document.GetDataBase())) {
        InterfacePtr<ITextModel> model(UIDRef(document.GetDataBase(), story), IID_ITEXTMODEL);
        if (model) total += model->TotalLength();
    }
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

// Shows the alert itself when no sequence begins, so callers just return 1. A sequence that is
// returned must be ended by the caller.
ICommandSequence* BeginNamedSequence(const char* nameKey)
{
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence) {
        ShowErrorAlertByKey(kConvertSequenceFailedKey);
        return nullptr;
    }
    sequence->SetName(TranslateKey(nameKey));
    return sequence;
}

}  // namespace

int32_t ConvertTextTagsToVariableLinks(const UIDRef& document, Confirmation goOn, TagLinkConversionCounts* counts)
{
    TagLinkConversionCounts ignored;
    if (!counts) counts = &ignored;
    if (!document.IsValid()) return 1;
    const ProductMode mode = CurrentRunContext().prefsState.productMode;
    ICommandSequence* sequence = BeginNamedSequence(kConvertTagsToLinksNameKey);
    if (!sequence) return 1;
    int32_t result = 0;
    {
        ORVSConvertStoryCallback stories(mode, 1, DocumentTextLength(document), kConvertingTaggedTextKey, goOn);
        if (stories.GetResult() != 0) {
            ShowErrorAlertByKey(kConvertSequenceFailedKey);
            result = 1;
        } else {
            RunStoryCallbackOnAllStories(document, &stories);
            counts->text = stories.Counts();
        }
    }
    if (result == 0) {
        // The tag frames: the standard frames first, then each tag frame onto the one it covers.
        WalkOptions options;
        options.pageScope = kWalkAllPages;
        UIDList frames(document.GetDataBase());
        {
            // The listing walk has to finish first: a tag frame could otherwise come up before the
            // frame it covers has been listed.
            ORVSCreateFrameListCallback list(0, &frames, nullptr);
            int16_t cancel = 0;
            WalkDocumentItems(document, &list, nullptr, options, nullptr, nullptr, &cancel);
        }
        // Without standard frames the converting walk is skipped, and both tag frame counts keep
        // the values they had on entry.
        if (!frames.IsEmpty()) {
            ORVSConvertFrameTagsToLinksCallback convert(0, &frames, nullptr);
            int16_t cancel = 0;
            WalkDocumentItems(document, &convert, nullptr, options, nullptr, nullptr, &cancel);
            counts->tagFramesConverted = convert.Converted();
            counts->tagFramesUnmatched = convert.Unmatched();
        }
    }
    const ErrorCode ended = CmdUtils::EndCommandSequence(sequence);
    // The sequence is already closed here. A result of 1 hides the sequence's error: result 1 with
    // ended 5 answers 1, result 0 with ended 5 answers 5.
    return result != 0 ? result : ended;
}

int32_t ConvertVariableLinksToTextTags(const UIDRef& document, TagLinkConversionCounts* counts)
{
    TagLinkConversionCounts ignored;
    if (!counts) counts = &ignored;
    if (!document.IsValid()) return 1;
    const ProductMode mode = CurrentRunContext().prefsState.productMode;
    ICommandSequence* sequence = BeginNamedSequence(kConvertLinksToTagsNameKey);
    if (!sequence) return 1;
    int32_t result = 0;
    {
        ORVSConvertLinksToTagsCallback links(mode, 1, DocumentTextLength(document), kConvertingVariableLinksKey);
        if (links.GetResult() != 0) {
            ShowErrorAlertByKey(kConvertSequenceFailedKey);
            result = 1;
        } else {
            // The walk's answer becomes the result, and the counts are copied whatever that answer
            // is.
            result = RunStoryCallbackOnAllStories(document, &links);
            counts->linksWritten = links.Written();
            counts->linksLeftTooLong = links.LeftTooLong();
        }
    }
    const ErrorCode ended = CmdUtils::EndCommandSequence(sequence);
    return result != 0 ? result : ended;
}
