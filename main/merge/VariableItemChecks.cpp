/*
 * Answers whether a page item holds variable links and whether one of them calls for an asset.
 * VariablePageItemTest walks an item with a frame visitor and a text visitor, which decode each
 * link, raise the caller's flags through pointers and look the link up in the current record
 * definition. The remaining functions answer narrower questions and mostly report through output
 * pointers, returning 0 even when the answer is no. The visitors keep bare pointers to the flags
 * and the definition, so these must outlive the walk.
 */
#include "main/merge/VariableItemChecks.h"

#include <cstring>

#include "host/doc/IDataBase.h"
#include "host/doc/IHierarchy.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/ControlBoxes.h"
#include "main/document/PlacedContentLinks.h"
#include "main/foundation/EngineGlobals.h"
#include "main/merge/PageItemLinkOps.h"

namespace {


bool IsGroup(const UIDRef& item)
{
    // An item without a database counts as no group.
    IDataBase* db = item.GetDataBase();
    return db && db->GetClass(item.GetUID()) == kGroupItemBoss;
}

}  // namespace

// ---- Frames

ORVSCheckForFrameLinksCallback::ORVSCheckForFrameLinksCallback(int16_t* linked, RecordDefinition* definition,
                                                               int16_t* needsContent)
    : fLinkedOut(linked), fDefinition(definition), fNeedsContent(needsContent)
{
}

ORVSCheckForFrameLinksCallback::~ORVSCheckForFrameLinksCallback() = default;

int16_t ORVSCheckForFrameLinksCallback::AcceptData(const char* data)
{
    // A link that does not decode answers 0 and leaves its error in fStatus.
    return AcceptLinkInfoData(data, &fInfo, fStatus);
}

int32_t ORVSCheckForFrameLinksCallback::ProcessItemLink()
{
    // Once a linked item was met the flag stays set for the rest of the walk.
    fLinked = 1;
    if (!fNeedsContent) return 0;
    ExtractionRecord* link = nullptr;
    // A link that cannot be found in the definition still counts as linked; only the question of
    // content stays open, and the walk goes on.
    if (!fDefinition || FindExtractionRecord(fDefinition, fInfo.linkName, &link, 0) != 0 || !link) return 0;
    if (IsEmptyGraphicFrame(fCurrentItem) == 1 || link->type == VariableLinkType::kArticle || link->type == VariableLinkType::kGroupedPicture)
        *fNeedsContent = 1;
    return 0;
}

int32_t ORVSCheckForFrameLinksCallback::EndItem()
{
    // Combined with or, so that an item without a link does not wipe out what the other visitor
    // found through the same flag.
    if (fLinkedOut) *fLinkedOut |= fLinked;
    return 0;
}

// ---- Text

ORVSCheckForTextLinksCallback::ORVSCheckForTextLinksCallback(int16_t* found, RecordDefinition* definition, int16_t* article)
    : fFoundOut(found), fDefinition(definition), fArticle(article)
{
}

ORVSCheckForTextLinksCallback::~ORVSCheckForTextLinksCallback() = default;

int16_t ORVSCheckForTextLinksCallback::IsLinkRun(const UIDRef&, const DataTagAttribute& tag)
{
    return DecodeTagLink(tag, fInfo);
}

int32_t ORVSCheckForTextLinksCallback::ProcessLinkRun(const UIDRef&)
{
    fFound = 1;
    // The caller learns of it at once: an item's check stops at its first link.
    if (fFoundOut) *fFoundOut |= 1;
    if (!fArticle) return 0;
    ExtractionRecord* link = nullptr;
    // Unlike the frame visitor, a failed search is an error here. A search that succeeds without a
    // record is not, hence the null test below.
    if (!fDefinition || FindExtractionRecord(fDefinition, fInfo.linkName, &link, 0) != 0) return 1;
    if (link && link->type == VariableLinkType::kArticle) *fArticle = 1;
    return 0;
}

int32_t ORVSCheckForTextLinksCallback::EndStory(const UIDRef&)
{
    if (fFoundOut) *fFoundOut |= fFound;
    return 0;
}

// ---- The test

VariableItemResult VariablePageItemTest(const UIDRef& item)
{
    VariableItemResult result;
    if (!item.IsValid()) return result;
    RecordDefinition* definition = FindCurrentRecordDefinition();
    int16_t found = 0, needsContent = 0, article = 0;
    ORVSCheckForFrameLinksCallback frames(&found, definition, &needsContent);
    ORVSCheckForTextLinksCallback text(&found, definition, &article);
    // Both visitors write to the same found flag, and the walk gives its own answer as well;
    // either one makes the item variable.
    const int16_t variable = CheckItemForVariableContent(item, &frames, &text, &found, 0);
    result.variable = variable == 1 || found == 1;
    // The second walk is needed only when the first found the item variable but raised neither
    // detail flag. It uses a flag of its own because found may already be 1, while needsContent
    // and article are shared so that the result below sees them.
    if (variable == 1 && needsContent == 0 && article == 0) {
        // A variable mark or rule tag answers before the links are read; the links still say whether the item
        // takes an asset, so they are read past the marks.
        int16_t linked = 0;
        ORVSCheckForFrameLinksCallback frameLinks(&linked, definition, &needsContent);
        ORVSCheckForTextLinksCallback textLinks(&linked, definition, &article);
        (void)CheckItemForVariableContent(item, &frameLinks, &textLinks, &linked, 1);
    }
    result.detail = (needsContent != 0 || article != 0) ? 1 : 0;
    return result;
}

int16_t IsVariablePageItem(const UIDRef& item, uint8_t* result, int16_t* detail)
{
    // This calls the one-argument overload, which is a different function, so there is no
    // recursion.
    const VariableItemResult found = ::IsVariablePageItem(item);
    if (result) *result = found.variable ? 1 : 0;
    if (detail) *detail = found.detail;
    return 0;
}

int16_t GroupHasVariableItem(const UIDRef& item, uint8_t* result)
{
    // Cleared before the checks, so each early return leaves a definite no.
    if (result) *result = 0;
    if (!item.IsValid() || !IsGroup(item)) return 0;
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) return 0;
    for (int32_t i = 0; i < hierarchy->GetChildCount(); ++i) {
        // Only direct children are listed, but the test of a child covers what that child holds,
        // and the first hit settles the answer.
        if (::IsVariablePageItem(UIDRef(item.GetDataBase(), hierarchy->GetChildUID(i))).variable) {
            if (result) *result = 1;
            break;
        }
    }
    return 0;
}

int16_t GetItemLinkTypeAndName(const UIDRef& item, int16_t* type, uint8_t* name)
{
    if (!type) return 1;
    *type = 0;
    ExtractionRecord* link = nullptr;
    // On failure the type is already 0 but the name buffer is untouched, so callers must look at
    // the result before reading the name.
    if (!item.IsValid() || FindFrameVariableLink(item, &link, nullptr) != 0 || !link) return 1;
    *type = VariableLinkTypeNumber(link->type);
    // The length byte is copied along with the text: a name of 12 characters takes 13 bytes.
    if (name) std::memcpy(name, link->name, size_t{link->name[0]} + 1);
    return 0;
}

int16_t GetItemNumberingKind(const UIDRef& item, uint8_t* flag, int32_t* kind)
{
    if (flag) *flag = 0;
    int32_t found = 0;
    const int16_t carries = item.IsValid() ? GetNumberingFrameKind(item, &found) : 0;
    if (flag) *flag = carries != 0 ? 1 : 0;
    // The kind is reported as 0 when the item carries no numbering, whatever the lookup left in
    // found.
    if (kind) *kind = carries != 0 ? found : 0;
    return 0;
}
