/*
 * Gathers the keys of a document's variable links into one separated text. Each visitor works in
 * two steps that share its fInfo: one method decodes a link into it, and a later one appends the
 * key found there, so the decoding has to come first. CollectDocumentLinkKeys gives both visitors
 * the same result text and runs them in a single walk. VisitPageItem is a separate way in, which
 * goes from one item down to the stories it shows.
 */
#include "main/merge/LinkKeyCollection.h"

#include <string>
#include <vector>

#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"
#include "main/document/DocumentWalk.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/LinkKeyList.h"

// ---- Page items

ORVSCollectFrameLinkKeysCallback::ORVSCollectFrameLinkKeysCallback(bool showProgress, const char* messageKey,
                                                                   int32_t scope, PMString* result,
                                                                   const PMString& separator, int32_t keepDuplicates)
    : fCollected(result), fSeparator(separator), fKeepDuplicates(keepDuplicates), fScope(scope)
{
    // Opened here and closed in the destructor, so the progress display lasts as long as the
    // visitor. The result text is only pointed to and must outlive the visitor, while the
    // separator is copied.
    fProgress.Open(showProgress ? 1 : 0, 0, messageKey);
}

ORVSCollectFrameLinkKeysCallback::~ORVSCollectFrameLinkKeysCallback() { fProgress.Close(); }

int16_t ORVSCollectFrameLinkKeysCallback::BeginItem()
{
    // The item's kind is matched against the scope: with kScopeAllButTextFrames a text frame
    // answers 0 and any other item 1.
    const bool text = IsTextFrameItem(fCurrentItem);
    return (text && (fScope == kScopeTextFrames || fScope == kScopeAllItems)) ||
                   (!text && (fScope == kScopeAllButTextFrames || fScope == kScopeAllItems))
               ? 1
               : 0;
}

int16_t ORVSCollectFrameLinkKeysCallback::AcceptData(const char* data) { return AcceptLinkInfoData(data, &fInfo, fStatus); }

int32_t ORVSCollectFrameLinkKeysCallback::ProcessItemLink()
{
    AppendLinkKey(fCollected, fInfo.key, fSeparator, fKeepDuplicates);
    return 0;
}

// ---- Text

ORVSCollectTextLinkKeysCallback::ORVSCollectTextLinkKeysCallback(bool showProgress, const char* messageKey,
                                                                 PMString* result, const PMString& separator,
                                                                 int32_t keepDuplicates)
    : fCollected(result), fSeparator(separator), fKeepDuplicates(keepDuplicates)
{
    fProgress.Open(showProgress ? 1 : 0, 0, messageKey);
}

ORVSCollectTextLinkKeysCallback::~ORVSCollectTextLinkKeysCallback() { fProgress.Close(); }

int16_t ORVSCollectTextLinkKeysCallback::IsLinkRun(const UIDRef&, const DataTagAttribute& tag)
{
    // The decoded link stays in fInfo, where ProcessLinkRun takes the key from.
    return DecodeTagLink(tag, fInfo);
}

int32_t ORVSCollectTextLinkKeysCallback::ProcessLinkRun(const UIDRef& story)
{
    // A tagged final character of its thread is not a link, nor is a run that holds an anchored item.
    if (fPendingLength <= 1 && fThreadEnd) return 0;
    if (InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL); model) {
        const std::u16string text = model->GetText(fPendingStart, fPendingLength).GetUTF16();
        // U+FFFC is the character that stands for an object in the text; a single one anywhere in
        // the run leaves its key out.
        if (text.find(u'\uFFFC') != std::u16string::npos) return 0;
    }
    AppendLinkKey(fCollected, fInfo.key, fSeparator, fKeepDuplicates);
    return 0;
}

// Calls itself for the children of a group, so nested groups are followed to any depth. The
// address of fAbortWord goes to the story visitor; once the word is 1, no further child or path
// story is visited and later calls return at once.
int32_t ORVSCollectTextLinkKeysCallback::VisitPageItem(IDataBase* db, UID uid, IStoryCallback* storyVisitor)
{
    if (!db || uid == kInvalidUID || fAbortWord == 1) return 0;
    const UIDRef item(db, uid);
    const ClassID itemClass = db->GetClass(uid);
    if (itemClass == kGroupItemBoss) {
        InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
        if (!hierarchy) return 0;
        for (const UID child : hierarchy->GetChildren()) {
            if (fAbortWord == 1) break;
            VisitPageItem(db, child, storyVisitor);
        }
        return 0;
    }
    if (itemClass != kSplineItemBoss || !storyVisitor) return 0;
    const auto visitWhole = [&](const UIDRef& story) {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        if (!model) return;
        int32_t start = 0;
        // One less than the total keeps the final return out: a story of 10 characters is visited
        // from 0 with length 9.
        int32_t length = model->TotalLength() - 1;
        storyVisitor->VisitStory(story, start, length, item, &fAbortWord);
    };
    if (IsTextFrameItem(item)) {
        const UID storyUID = TextUtils::StoryOfFrame(db, uid);
        if (storyUID != kInvalidUID) visitWhole(UIDRef(db, storyUID));
    }
    // Not an alternative to the frame's story: a spline that has both gets both visited, the
    // frame's own story first.
    const UIDRef pathStory = TextOnPathUtils::GetPathStory(item);
    if (pathStory.IsValid() && fAbortWord != 1) visitWhole(pathStory);
    return 0;
}

// ---- The document's keys

int32_t CollectDocumentLinkKeys(const MergePassSwitches& switches, const UIDRef& document, PMString* result,
                                const PMString& separator, int32_t keepDuplicates)
{
    // Both visitors append to the same result, so without keepDuplicates a key used on a frame and
    // again in text appears once.
    ORVSCollectFrameLinkKeysCallback frames(false, "", kScopeAllItems, result, separator, keepDuplicates);
    ORVSCollectTextLinkKeysCallback text(false, "", result, separator, keepDuplicates);
    WalkOptions options;
    options.pageScope = kWalkDocumentPages;
    options.skipHiddenLayers = switches.skipHiddenLayers;
    options.skipOffPageItems = switches.skipOffPageItems;
    return WalkDocumentItems(document, &frames, &text, options, nullptr, nullptr, nullptr);
}
