/*
 * Prepares a page for font samples and sets them there one by one. CreateFontBox has the layer,
 * spread and frame made first, then threads the frame to a new empty story. AddFontSample needs
 * that threading, since it finds the story again through the frame. Between calls the caller keeps
 * just the frame and the running position.
 */
#include "main/jobs/FontBox.h"

#include "host/doc/IDataBase.h"
#include "host/doc/ISpread.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/output/DocumentFonts.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/jobs/FontSampleFrame.h"

ErrorCode CreateFontBox(const UIDRef& document, UIDRef& page, UIDRef& textFrame)
{
    IDataBase* db = document.GetDataBase();
    if (!db) return kInvalidCommandDataError;
    UIDRef spread, frame, story;
    if (const int32_t code = CreateFontSampleFrame(document, &spread, &frame); code != 0) return code;
    InterfacePtr<ISpread> spreadData(spread, IID_ISPREAD);
    if (!spreadData || spreadData->GetNumPages() < 1) return kInvalidCommandDataError;
    // The new spread can have several pages, as many as the document's last one had; its first
    // page is the one handed out.
    const UIDRef newPage(db, spreadData->GetNthPageUID(0));
    if (const ErrorCode code = TextCmdUtils::NewStory(document, PMString(""), &story); code != kSuccess) return code;
    if (const ErrorCode code = TextCmdUtils::ThreadFrames(story, {frame.GetUID()}); code != kSuccess) return code;
    page = newPage;
    textFrame = frame;
    return kSuccess;
}

ErrorCode AddFontSample(const UIDRef& textFrame, int32_t& position, int32_t fontUID, const PMString& styleName)
{
    IDataBase* db = textFrame.GetDataBase();
    if (!db) return kInvalidCommandDataError;
    const UIDRef story(db, TextUtils::StoryOfFrame(db, textFrame.GetUID()));
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    const std::string family = HostFontManager::GetFamilyOfUID(fontUID);
    // The story's final paragraph return stays last: a sample goes before it at most.
    if (!model || family.empty() || position < 0 || position > model->TotalLength() - 1) return kInvalidCommandDataError;
    AttributeList attributes = {{kTextAttrFontFamily, PMString(family.c_str())}, {kTextAttrPointSize, PMString("1")}};
    if (!styleName.IsEmpty()) attributes.push_back({kTextAttrFontStyle, styleName});
    if (const ErrorCode code = TextCmdUtils::InsertText(story, position, PMString("i "), &attributes); code != kSuccess)
        return code;
    // Two characters went in, so the position again stands before the final return: with a story
    // of length 1, position 0 passes the check, and afterwards length 3 allows position 2.
    position += 2;
    return kSuccess;
}
