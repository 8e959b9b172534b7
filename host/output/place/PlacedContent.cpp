// The placed content item's persistent record, the commands of placing, and their registration.
#include "host/doc/Command.h"
#include "host/doc/DocumentDump.h"
#include "host/doc/PersistentImpl.h"
#include "host/om/ObjectModel.h"
#include "host/output/place/IPlaceCmdData.h"
#include "host/output/place/IPlacedContent.h"
#include "host/output/place/LinkManager.h"
#include "host/output/place/PlaceRegistration.h"

namespace {

// Stores what a placed item refers to and how it is shown, and gives the placing commands one
// common body. PlacedContent passes its record field by field through Xfer, the same code for
// reading and writing, so values are checked or narrowed on the way back. A command's work is a
// callable held in its data object, which PlaceCmd fetches from its own boss and runs.
// RegisterPlaceClasses ties these implementations to the boss classes.
class PlacedContent : public CPersistentImpl<IPlacedContent, PlacedContent> {
public:
    static constexpr ImplementationID kImplementationID = kPlacedContentImpl;
    static constexpr const char* kJsonName = "placed";
    explicit PlacedContent(IPMUnknown* boss) : CPersistentImpl(boss) {}

    // Each field through a value the archives know; a read puts the value back into the record.
    template <typename Archive>
    void Xfer(Archive& a)
    {
        // An alias, so what follows changes fRecord directly, without the SetField that SetRecord
        // goes through.
        PlacedContentRecord& r = fRecord;
        int32_t kind = static_cast<int32_t>(r.kind);
        a("kind", kind);
        // The number is range-checked before the cast: -1, or anything above kDocument, becomes
        // kNone, which drawing reports as content with no kind.
        r.kind = kind >= 0 && kind <= static_cast<int32_t>(PlacedKind::kDocument) ? static_cast<PlacedKind>(kind) : PlacedKind::kNone;
        PMString path(r.path.c_str());
        a("path", path);
        r.path = path.GetUTF8String();
        a("page", r.pageIndex);
        a("pageCount", r.pageCount);
        a("crop", r.crop);
        a("transparent", r.transparentBackground);
        a("switchA", r.importSwitchA);
        a("switchB", r.importSwitchB);
        a("fileSize", r.stamp.size);
        a("fileTime", r.stamp.modified);
        int32_t clipType = static_cast<int32_t>(r.clip.type);
        a("clipType", clipType);
        r.clip.type = static_cast<ClipType>(clipType);  // kept as it was stored
        a("clipThreshold", r.clip.threshold);
        a("clipInset", r.clip.inset);
        std::vector<int32_t> switches;
        // Copied out as 1 and 0 first, so that a writing archive finds the current switches in the
        // list.
        for (const bool s : r.clip.switches) switches.push_back(s ? 1 : 0);
        a("clipSwitches", switches);
        // The record's own switch count decides: a stored list of 1, 0 sets the first switch and
        // clears all the others, and surplus entries are ignored.
        for (size_t i = 0; i < r.clip.switches.size(); ++i) r.clip.switches[i] = i < switches.size() && switches[i] != 0;
        int32_t alpha = r.clip.alphaIndex, pathIndex = r.clip.pathIndex;
        a("clipAlpha", alpha);
        a("clipPathIndex", pathIndex);
        r.clip.alphaIndex = static_cast<int16_t>(alpha);
        r.clip.pathIndex = static_cast<int16_t>(pathIndex);
        a("clipPath", r.clipPath);
        // The path is a flat run of x, y pairs, so a last x without its y is dropped: 7 numbers
        // become 6, the three points that drawing needs at least to clip.
        if (r.clipPath.size() % 2 != 0) r.clipPath.pop_back();
    }

    const PlacedContentRecord& GetRecord() const override { return fRecord; }
    void SetRecord(const PlacedContentRecord& record) override { SetField(fRecord, record); }

private:
    PlacedContentRecord fRecord;
};

class PlaceCmdData : public CPMUnknown<IPlaceCmdData> {
public:
    explicit PlaceCmdData(IPMUnknown* boss) : CPMUnknown(boss) {}
};

class PlaceCmd : public Command {
public:
    explicit PlaceCmd(IPMUnknown* boss) : Command(boss, "Place") {}

protected:
    ErrorCode Do() override
    {
        InterfacePtr<IPlaceCmdData> data(this, IID_IPLACECMDDATA);
        // An empty std::function would throw when called, so a command whose operation was not set
        // ends here with an error.
        if (!data || !data->operation) return kInvalidCommandDataError;
        return data->operation(fItems);
    }
};

constexpr InterfaceEntry kPlacedContentInterfaces[] = {{IID_IPLACEDCONTENT, kPlacedContentImpl}};

}  // namespace

void RegisterPlaceClasses(ObjectModel& model)
{
    RegisterPersistentHostImplementation<PlacedContent>(model);
    RegisterHostImplementation<PlaceCmdData>(model, kPlaceCmdDataImpl);
    RegisterHostImplementation<PlaceCmd>(model, kPlaceCmdImpl);
    model.AddClass(kHostPluginID, kPlacedContentBoss, kPageItemBoss, kPlacedContentInterfaces);
    // The kinds list no interfaces themselves; IID_IPLACEDCONTENT is entered once, for
    // kPlacedContentBoss, which they name as their base.
    for (const ClassID kind : {kImageItemBoss, kPlacedPDFItemBoss, kEPSItemBoss})
        model.AddClass(kHostPluginID, kind, kPlacedContentBoss, {});
    // Both entries are needed together, because PlaceCmd::Do looks up the data interface on the
    // command's own boss.
    const InterfaceEntry commandInterfaces[] = {{IID_ICOMMAND, kPlaceCmdImpl}, {IID_IPLACECMDDATA, kPlaceCmdDataImpl}};
    // These commands differ here by ID alone; what each one does comes from the operation put into
    // its data.
    for (const ClassID command : {kFitContentToFrameCmdBoss, kFitFrameToContentCmdBoss, kFitContentPropCmdBoss,
                                  kCenterContentInFrameCmdBoss, kContentOffsetCmdBoss, kSetClipSettingsCmdBoss,
                                  kPlaceItemInGraphicFrameCmdBoss, kFillFramePropCmdBoss, kFitContentPropNoEnlargeCmdBoss,
                                  kSetContentMatrixCmdBoss, kUpdateLinkCmdBoss, kRelinkCmdBoss, kLoadPlaceGunCmdBoss,
                                  kClearPlaceGunCmdBoss})
        model.AddClass(kHostPluginID, command, ClassID(), commandInterfaces);
    SetDocumentDumpSection("links", [](const UIDRef& document) { return LinkManager::DumpLinks(document); });
}
