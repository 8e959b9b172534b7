/*
 * Compares placed items with their linked files and reads a file again into the item that shows
 * it. A link's status is not stored: GetStatus works it out from the stamp in the item's record
 * and the file's present one. UpdateLink and Relink share ReadAgain and differ in the path and the
 * command class they hand it. ReadAgain does its file reading before it builds a command, so a
 * missing or unreadable file ends in an error with the document untouched. The command then writes
 * box, matrix and record together, so that one undo takes all three back.
 */
#include "host/output/place/LinkManager.h"

#include <sstream>

#include "host/doc/IDataBase.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/om/InterfacePtr.h"
#include "host/output/place/IPlaceCmdData.h"
#include "host/output/place/IPlacedContent.h"
#include "host/output/place/PictureCache.h"
#include "host/output/place/PictureImport.h"
#include "host/output/place/PlaceUtils.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"

// DumpLinks prints these words, so changing one changes the text of the dump.
const char* LinkStatusName(LinkStatus status)
{
    switch (status) {
    case LinkStatus::kNormal: return "normal";
    case LinkStatus::kModified: return "modified";
    case LinkStatus::kMissing: return "missing";
    case LinkStatus::kDamaged: return "damaged";
    }
    // Reached for a number cast to LinkStatus that is none of its values.
    return "?";
}

namespace LinkManager {

namespace {

// Reads the file for the record (its kind may change on relink) and writes the new record and box; the content
// keeps its scale and its top-left corner within the frame.
ErrorCode ReadAgain(const UIDRef& content, ClassID commandClass, const std::string& path, std::string* message)
{
    InterfacePtr<IPlacedContent> placed(content, IID_IPLACEDCONTENT);
    if (!placed) return kNoPlacedContentError;
    PlacedContentRecord record = placed->GetRecord();
    // Taken before the file is read: if the file changes in between, its later stamp differs from
    // the recorded one and the link shows as modified. Taken afterwards, the stamp would hide that
    // change.
    record.stamp = PictureCache::StampOf(path);
    if (record.stamp.size < 0) {
        if (message) *message = "the file \"" + path + "\" cannot be found";
        return kPlaceFileNotFoundError;
    }
    PictureImport::PictureInfo info;
    std::string error;
    // A page index of 4 against a file of 2 pages fails the first read but still yields a page
    // count, so page 0 is tried. A count of 0 means that nothing could be made of the file, and no
    // second read is made.
    int32_t page = record.pageIndex;
    if (!PictureImport::ReadPictureInfo(path, page, record.crop, info, error)) {
        // A relinked file with fewer pages shows its first page.
        if (info.pageCount > 0 && page > 0 && PictureImport::ReadPictureInfo(path, 0, record.crop, info, error)) {
            page = 0;
        } else {
            if (message) *message = error;
            return info.pageCount > 0 ? kPlacePageMissingError : kPlaceFileDamagedError;
        }
    }
    record.path = path;
    record.kind = info.kind;
    // Kinds other than PDF and host document have no page to choose, so an index left from an
    // earlier PDF is reset to 0.
    record.pageIndex = info.kind == PlacedKind::kPDF || info.kind == PlacedKind::kDocument ? page : 0;
    record.pageCount = info.pageCount;
    // A picture's clipping path is computed again for what the file holds now.
    if (ClipTypeComputesPath(record.clip.type))
        record.clipPath = PlaceUtils::ComputeClippingPath(record, info.bounds, record.clip, 2);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    InterfacePtr<IPlaceCmdData> data(command, IID_IPLACECMDDATA);
    if (!command || !data) return kNoCommandProcessorError;
    const PMRect bounds = info.bounds;
    // Captures copies, because the operation runs later, inside the command, and looks up the
    // interfaces anew.
    data->operation = [content, record, bounds](UIDList&) {
        InterfacePtr<IPlacedContent> target(content, IID_IPLACEDCONTENT);
        InterfacePtr<IGeometry> geometry(content, IID_IGEOMETRY);
        if (!target || !geometry) return kInvalidCommandDataError;
        // The old box's top-left corner stays where it was in the frame.
        const PMRect old = geometry->GetInnerBounds();
        const PMMatrix matrix = geometry->GetInnerToParentMatrix();
        const PMPoint corner = matrix.Transform({old.left, old.top});
        PMMatrix moved = matrix;
        const PMPoint now = matrix.Transform({bounds.left, bounds.top});
        // Shifting the translation alone keeps scale and rotation. With a scale of 0.5 and tx 10,
        // an old left of 0 lies at 10 in the frame; a new left of 20 would land at 20, so tx drops
        // by 10 to 0 and the new left is at 10 again.
        moved.tx += corner.x - now.x;
        moved.ty += corner.y - now.y;
        geometry->SetInnerBounds(bounds);
        geometry->SetInnerToParentMatrix(moved);
        target->SetRecord(record);
        return kSuccess;
    };
    command->SetItemList(UIDList(content));
    return CmdUtils::ProcessCommand(command);
}

}  // namespace

std::vector<UIDRef> GetLinks(const UIDRef& document)
{
    std::vector<UIDRef> links;
    IDataBase* db = document.GetDataBase();
    if (!db) return links;
    for (const UID uid : db->GetUIDs()) {
        const UIDRef item(db, uid);
        // Only content that stands in the layout (not what undo left without a parent).
        if (PlaceUtils::IsPlacedContentClass(db->GetClass(uid)) && PlaceUtils::GetContentFrame(item).GetDataBase()) links.push_back(item);
    }
    return links;
}

UIDRef GetLinkOf(const UIDRef& frameOrContent) { return PlaceUtils::GetPlacedContent(frameOrContent); }

LinkStatus GetStatus(const UIDRef& content)
{
    InterfacePtr<IPlacedContent> placed(content, IID_IPLACEDCONTENT);
    if (!placed) return LinkStatus::kMissing;
    const PlacedContentRecord& record = placed->GetRecord();
    const LinkStamp now = PictureCache::StampOf(record.path);
    if (now.size < 0) return LinkStatus::kMissing;
    // Size and time must both match exactly, so a file saved again with the same bytes counts as
    // changed.
    if (now == record.stamp) return LinkStatus::kNormal;
    // Changed: of the kind it was placed as, or something else now.
    std::vector<uint8_t> head;
    std::string error;
    if (!PictureImport::ReadFileBytes(record.path, head, error)) return LinkStatus::kMissing;
    // The kind is judged from the bytes, not the file's extension: a JPEG saved over a placed PNG
    // under the same name gives damaged.
    return PictureImport::DetectKind(head) == record.kind ? LinkStatus::kModified : LinkStatus::kDamaged;
}

std::string GetLinkName(const UIDRef& content)
{
    InterfacePtr<IPlacedContent> placed(content, IID_IPLACEDCONTENT);
    return placed ? placed->GetRecord().path : std::string();
}

bool CanUpdate(const UIDRef& content)
{
    InterfacePtr<IPlacedContent> placed(content, IID_IPLACEDCONTENT);
    // Asks just whether the file is there, so damaged links pass too; ReadAgain takes over the
    // kind it finds.
    return placed && PictureCache::StampOf(placed->GetRecord().path).size >= 0;
}

ErrorCode UpdateLink(const UIDRef& content, std::string* message)
{
    if (!PlaceUtils::IsPlacedContent(content)) return kNoPlacedContentError;
    return ReadAgain(content, kUpdateLinkCmdBoss, GetLinkName(content), message);
}

bool CanRelink(const UIDRef& content, const std::string& path)
{
    return PlaceUtils::IsPlacedContent(content) && PictureCache::StampOf(path).size >= 0;
}

ErrorCode Relink(const UIDRef& content, const std::string& path, std::string* message)
{
    if (!PlaceUtils::IsPlacedContent(content)) return kNoPlacedContentError;
    return ReadAgain(content, kRelinkCmdBoss, path, message);
}

std::string DumpLinks(const UIDRef& document)
{
    std::ostringstream out;
    for (const UIDRef& link : GetLinks(document)) {
        InterfacePtr<IPlacedContent> placed(link, IID_IPLACEDCONTENT);
        const PlacedContentRecord& record = placed->GetRecord();
        const PMRect box = PlaceUtils::GetContentBoundsInFrame(link);
        // The page is printed counting from 1 (index 0 of 3 pages gives 1/3), "opaque" appears
        // just when the background is not transparent, and clip is the number of the ClipType.
        out << "link " << link.GetUID() << " in " << PlaceUtils::GetContentFrame(link).GetUID() << " "
            << PlacedKindName(record.kind) << " \"" << record.path << "\" " << LinkStatusName(GetStatus(link))
            << " page " << record.pageIndex + 1 << "/" << record.pageCount << " crop " << record.crop
            << (record.transparentBackground ? "" : " opaque") << " box " << box.left << " " << box.top << " "
            << box.right << " " << box.bottom << " clip " << static_cast<int32_t>(record.clip.type) << "\n";
    }
    return out.str();
}

}  // namespace LinkManager
