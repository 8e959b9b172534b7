/*
 * Finds the link behind a graphic frame's content, reports its state and path, and updates or
 * redirects it; a separate check decides whether a copied item may go into a frame. The three link
 * routines take the same path: the frame's hierarchy, then its first child, then the link manager.
 * A missing hierarchy gives 1, while a frame without placed content ends early with 0, so 0 does
 * not prove that a link was touched.
 */
#include "main/document/PlacedContentLinks.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/output/place/LinkManager.h"
#include "host/output/place/PlaceUtils.h"

namespace {

// The frame's first child when it is placed content (the link of the frame); invalid otherwise.
UIDRef FirstChildLink(const InterfacePtr<IHierarchy>& hierarchy, const UIDRef& frame)
{
    // Only child 0 counts. The test for no children must come before GetChildUID(0), and callers
    // recognise an unlinked frame by the invalid reference.
    if (hierarchy->GetChildCount() == 0) return {};
    const UIDRef child(frame.GetDataBase(), hierarchy->GetChildUID(0));
    return PlaceUtils::IsPlacedContent(child) ? child : UIDRef();
}

}  // namespace

int16_t GetPlacedGraphicLinkStatus(const UIDRef& frame, int32_t* status, uint8_t* path)
{
    // Both outputs get their defaults first, so the early returns below still leave them defined.
    if (status) *status = kLinkStatusNormal;
    if (path) path[0] = 0;
    InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
    if (!hierarchy) return 1;
    const UIDRef link = FirstChildLink(hierarchy, frame);
    if (!link.IsValid()) return 0;
    if (status) {
        switch (LinkManager::GetStatus(link)) {
        case LinkStatus::kMissing: *status = kLinkStatusMissing; break;
        case LinkStatus::kModified: *status = kLinkStatusOutOfDate; break;
        case LinkStatus::kDamaged: *status = kLinkStatusDamaged; break;
        case LinkStatus::kNormal: *status = kLinkStatusNormal; break;
        }
    }
    const std::string name = LinkManager::GetLinkName(link);
    if (name.empty()) return 1;
    // Example for the cut: in a 300-byte name with a two-byte character at offsets 254 and 255,
    // byte 255 is a continuation byte, so the length drops to 254 and the whole character is left
    // out.
    if (path) {
        // Cut to 255 bytes without splitting a UTF-8 sequence.
        size_t length = std::min<size_t>(name.size(), 255);
        while (length > 0 && length < name.size() && (static_cast<uint8_t>(name[length]) & 0xC0) == 0x80) --length;
        path[0] = static_cast<uint8_t>(length);
        std::memcpy(path + 1, name.data(), length);
    }
    return 0;
}

int32_t UpdatePlacedItemLink(const UIDRef& frame)
{
    InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
    if (!hierarchy) return 1;
    const UIDRef link = FirstChildLink(hierarchy, frame);
    if (!link.IsValid() || !LinkManager::CanUpdate(link)) return 0;
    return LinkManager::UpdateLink(link);
}

int32_t RelinkPlacedItem(const UIDRef& frame, const uint8_t* path)
{
    InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
    if (!hierarchy) return 1;
    const UIDRef link = FirstChildLink(hierarchy, frame);
    if (!link.IsValid() || !path) return 0;
    // The first byte is the length, so the text needs no terminating zero.
    const std::string file(reinterpret_cast<const char*>(path + 1), path[0]);
    if (!LinkManager::CanRelink(link, file)) return 0;
    return LinkManager::Relink(link, file);
}


int16_t CanPasteItemIntoFrame(const UIDRef& frame, const UIDList& scrapItems)
{
    if (scrapItems.Length() != 1) return 0;
    InterfacePtr<IGraphicFrameData> frameData(frame, IID_IGRAPHICFRAMEDATA);
    if (!frameData || !frameData->IsGraphicFrame()) return 0;
    if (frameData->GetTextContentUID() != kInvalidUID) return 0;
    // The item to paste must be a page item (not a page, spread or layer).
    return LayoutUtils::IsPageItem(scrapItems.GetRef(0)) || !scrapItems.GetDataBase() ? 1 : 0;
}
