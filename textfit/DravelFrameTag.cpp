/*
 * Keeps fit tags on page items, changes them through an undoable command and draws the icon that
 * marks tagged frames. A write encodes the tag to its stored bytes, puts them into the data
 * carried by a new command and processes it; the command then finds each item's tag holder, copies
 * the data there and brings the icon into line. Reading takes the holder's bytes directly and
 * decodes them after checks. Command and page items share one base class for the flag and the
 * bytes, and the page-item form adds undo recording and streaming.
 */
#include "textfit/DravelFrameTag.h"

#include <cstring>

#include "host/base/IPMStream.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPMPersist.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/om/CPMUnknown.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/output/LayoutAdornments.h"
#include "host/output/OutputHooks.h"
#include "host/text/ITextModel.h"
#include "host/text/TextUtils.h"

namespace {

// Holds the tagged flag together with the stored bytes. Each path that clears the flag also fills
// the record with zeros, so an untagged object does not keep the bytes of an earlier tag.
class DravelFrameTagDataBase : public CPMUnknown<IDravelFrameTagData> {
public:
    explicit DravelFrameTagDataBase(IPMUnknown* boss) : CPMUnknown(boss) {}
    void CopyFrom(const IDravelFrameTagData* other) override
    {
        // Copying runs through SetRecord, so the Changing hook fires for it as well; the bytes of
        // an untagged source are not looked at.
        SetRecord(other && other->IsValid() ? other->GetRecord().data() : nullptr);
    }
    void SetRecord(const uint8_t* storedBytes) override
    {
        // The hook must come before the first write, because the page-item form announces the
        // change while the old flag and bytes are still in place.
        Changing();
        fTagged = storedBytes != nullptr;
        if (storedBytes)
            std::memcpy(fRecord.data(), storedBytes, fRecord.size());
        else
            fRecord.fill(0);
    }
    bool IsValid() const override { return fTagged; }
    const std::array<uint8_t, kDravelSlugSize>& GetRecord() const override { return fRecord; }

protected:
    virtual void Changing() {}
    bool fTagged = false;
    std::array<uint8_t, kDravelSlugSize> fRecord{};
};

// What the set-tag command carries.
class DravelFrameTagData : public DravelFrameTagDataBase {
public:
    using DravelFrameTagDataBase::DravelFrameTagDataBase;
};

// On page items: each change is recorded for undo first.
class DravelFrameTagDataPersist : public DravelFrameTagDataBase {
public:
    using DravelFrameTagDataBase::DravelFrameTagDataBase;
    // One routine serves both directions. When writing, the transfers send the current values;
    // when reading, they replace them, so the order of the steps is the stored format.
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        int32_t version = kDravelFrameTagStreamVersion;
        stream->XferInt32(version);
        // With a foreign version nothing after the number is read, since the layout that follows
        // is not known.
        if (!stream->IsWriting() && version != kDravelFrameTagStreamVersion) {
            fTagged = false;
            fRecord.fill(0);
            return;
        }
        stream->XferBool(fTagged);
        if (!fTagged) {
            if (!stream->IsWriting()) fRecord.fill(0);
            return;
        }
        // A read that ends early leaves the item untagged instead of keeping a record that is part
        // new and part old.
        if (stream->XferByte(fRecord.data(), fRecord.size()) != fRecord.size() && !stream->IsWriting()) {
            fTagged = false;
            fRecord.fill(0);
        }
    }

protected:
    void Changing() override
    {
        InterfacePtr<IPMPersist> persist(this, IID_IPMPERSIST);
        if (persist) persist->PreDirty(kDravelFrameTagDataPersistImpl);
    }
};

// The tag data sits on the command itself, so it has to be filled before the command is processed;
// left as created, it clears tags.
class DravelSetFrameTagDataCmd : public Command {
public:
    explicit DravelSetFrameTagDataCmd(IPMUnknown* boss) : Command(boss, PMString(kDravelClearTagCmdKey)) {}

    // The name is worked out on request, because the data is filled after the constructor has run.
    PMString GetName() const override
    {
        InterfacePtr<IDravelFrameTagData> data(const_cast<DravelSetFrameTagDataCmd*>(this), IID_IDRAVELFRAMETAGDATA);
        return PMString(data && data->IsValid() ? kDravelSetTagCmdKey : kDravelClearTagCmdKey);
    }

protected:
    ErrorCode Do() override
    {
        InterfacePtr<IDravelFrameTagData> data(this, IID_IDRAVELFRAMETAGDATA);
        if (!data) return kFailure;
        const bool tagging = data->IsValid();
        for (const UID uid : fItems) {
            const UIDRef holder = TagHolderOfItem(UIDRef(fItems.GetDataBase(), uid));
            InterfacePtr<IDravelFrameTagData> tag(holder, IID_IDRAVELFRAMETAGDATA);
            // An item without a holder, such as one without text, is passed over and the command
            // still succeeds for the others.
            if (!tag) continue;
            tag->CopyFrom(data);
            InterfacePtr<IPageItemAdornmentList> adornments(holder, IID_IPAGEITEMADORNMENTLIST);
            // The icon is touched only when its presence differs from the wanted state. If
            // threaded frames A and B are both listed, both lead to holder A: the first round adds
            // the icon, the second copies the same bytes and stops here, so no second icon is
            // added.
            if (!adornments || adornments->HasAdornment(kDravelFrameTagAdornmentBoss) == tagging) continue;
            if (tagging)
                adornments->AddAdornment(kDravelFrameTagAdornmentBoss);
            else
                adornments->RemoveAdornment(kDravelFrameTagAdornmentBoss);
        }
        return kSuccess;
    }
    // The items' observers hear of the change: the command's class under the tag data's protocol.
    void DoNotify() override
    {
        // The subjects are those of the listed items, not of their holders, so a tag set through
        // frame B is announced on B although the data lies on A.
        for (const UID uid : fItems) {
            InterfacePtr<ISubject> subject(fItems.GetDataBase(), uid, IID_ISUBJECT);
            if (subject)
                subject->Change(kDravelSetFrameTagDataCmdBoss, IID_IDRAVELFRAMETAGDATA, static_cast<ICommand*>(this));
        }
    }
};

// The icon on tagged frames, drawn in the layout view only, unscaled, its top-left corner one pixel left of the
// icon's width from the frame's top-right corner and two down.
constexpr const char* kTagIconRows[] = {
    "GGGGGGGGGGGG",
    "GWWWWWWWWWWG",
    "GWGGGGGGGGWG",
    "GWWWWWWWWWWG",
    "GWGGGGGGWWWG",
    "GWWWWWWWWWWG",
    "GWGGGGWWWWWG",
    "GWWWWWWWWWWG",
    "GWGGWWWWWWWG",
    "GWWWWWWWWWWG",
    "GWWWWWWWWWWG",
    "GGGGGGGGGGGG",
};
constexpr AdornmentIconColor kTagIconColors[] = {{'G', 0.0, 0.45, 0.25}, {'W', 1, 1, 1}};
// Both sizes must match the rows above, twelve strings of twelve letters.
constexpr AdornmentIcon kTagIcons[] = {{kDravelTagIconRsrcID, 12, 12, kTagIconRows, kTagIconColors}};

class DravelFrameTagAdornment : public CPMUnknown<IAdornmentShape> {
public:
    explicit DravelFrameTagAdornment(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t GetDrawPriority() const override { return 256; }
    void Draw(const UIDRef&, const AdornmentDrawData& data, IGraphicsPort& port) override
    {
        // Of these three flags the layout view must be the one that is set; a layout view in
        // preview mode or during output draws no icon.
        if ((data.flags & (kDrawFlagOutput | kDrawFlagLayoutView | kDrawFlagPreviewMode)) != kDrawFlagLayoutView) return;
        const AdornmentIcon* icon = FindAdornmentIcon(kTagIcons, kDravelTagIconRsrcID);
        if (!icon) return;
        const PMMatrix& view = data.viewMatrix;
        // A mirrored view has a negative scale on that axis. The step turns with it, so the icon
        // stays on the same side of the frame's corner.
        const double xStep = view.a < -1e-8 ? -1 : 1;
        const double yStep = view.d < -1e-8 ? -1 : 1;
        const PMPoint corner = view.Transform({data.spreadBounds.right, data.spreadBounds.top});
        // With the corner at (500, 100) and an icon 12 wide, an unmirrored view places it at (487,
        // 102); mirrored horizontally it starts at (513, 102).
        DrawAdornmentIcon(port, *icon, {corner.x - xStep * (icon->width + 1), corner.y + yStep * 2.0}, xStep, yStep);
    }
};

}  // namespace

UIDRef TagHolderOfStory(const UIDRef& story)
{
    IDataBase* db = story.GetDataBase();
    if (!db) return UIDRef();
    UID storyUID = story.GetUID();
    // A cell's text: the story that anchors the table.
    if (const UID table = TextUtils::TableOfCellStory(db, storyUID); table != kInvalidUID) {
        UID anchor = kInvalidUID;
        // A table whose anchor is not found has no holder, so text in its cells cannot be tagged.
        if (!TextUtils::FindAnchor(db, table, &anchor, nullptr)) return UIDRef();
        storyUID = anchor;
    }
    InterfacePtr<ITextModel> model(db, storyUID, IID_ITEXTMODEL);
    if (!model) return UIDRef();
    const std::vector<UID> frames = model->GetFrames();
    if (frames.empty()) return UIDRef();
    // The column holder's parent is the text frame.
    InterfacePtr<IHierarchy> holder(db, frames.front(), IID_IHIERARCHY);
    const UID parent = holder ? holder->GetParentUID() : kInvalidUID;
    InterfacePtr<IGraphicFrameData> frame(db, parent, IID_IGRAPHICFRAMEDATA);
    // When the parent is no text frame, the first entry of the frame list serves as the holder
    // itself.
    return UIDRef(db, frame && frame->IsTextFrame() ? parent : frames.front());
}

// The way leads through the story, so any frame of a thread gives the same holder.
UIDRef TagHolderOfItem(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    if (!db || item.GetUID() == kInvalidUID) return UIDRef();
    const UID story = TextUtils::StoryOfFrame(db, item.GetUID());
    if (story == kInvalidUID) return UIDRef();
    return TagHolderOfStory(UIDRef(db, story));
}

// The version is checked on the raw bytes before they are decoded, and out is written only on
// success, so a caller's slug keeps its content when the answer is false.
bool ReadHolderTag(const UIDRef& holder, dravelslug* out)
{
    InterfacePtr<IDravelFrameTagData> tag(holder, IID_IDRAVELFRAMETAGDATA);
    if (!tag || !tag->IsValid()) return false;
    const auto& bytes = tag->GetRecord();
    if (StoredSlugVersion(bytes.data()) == kDravelSlugAbsentVersion) return false;
    const dravelslug slug = DecodeStoredSlug(bytes.data());
    if (!AreFitParametersUsable(slug.parameters)) return false;
    if (out) *out = slug;
    return true;
}

FitStatus WriteStoredTagCommand(const UIDList& items, const uint8_t* storedBytes)
{
    if (items.IsEmpty()) return 1;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDravelSetFrameTagDataCmdBoss));
    InterfacePtr<IDravelFrameTagData> data(command, IID_IDRAVELFRAMETAGDATA);
    if (!command || !data) return 1;
    data->SetRecord(storedBytes);
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command);
}

// The encoded bytes live in this function until the command has been processed; a null slug
// becomes null bytes, which clear the tag.
FitStatus WriteTagsCommand(const UIDList& items, const dravelslug* slug)
{
    if (!slug) return WriteStoredTagCommand(items, nullptr);
    const auto bytes = EncodeStoredSlug(*slug);
    return WriteStoredTagCommand(items, bytes.data());
}

CREATE_PMINTERFACE(DravelFrameTagData, kDravelFrameTagDataImpl.Get())
CREATE_PERSIST_PMINTERFACE(DravelFrameTagDataPersist, kDravelFrameTagDataPersistImpl.Get())
CREATE_PMINTERFACE(DravelSetFrameTagDataCmd, kDravelSetFrameTagDataCmdImpl.Get())
CREATE_PMINTERFACE(DravelFrameTagAdornment, kDravelFrameTagAdornmentImpl.Get())
