/*
 * Turns a script name record into bytes and back, stores it on a page item, and finds items by
 * that name. Setting encodes the fields, writes the entry and then attaches the two adornments;
 * getting takes a copy of the entry, decodes it and frees the copy. The search runs the shared
 * document walk with a visitor that reads each item's record through the same getter and also
 * descends into anchored items. Writer and reader share the offset constants, so a layout change
 * must touch both.
 */
#include "scripting/NamedPageItems.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "common/foundation/MemoryLayer.h"
#include "common/frametag/FrameTagDataAccess.h"
#include "common/frametag/FrameTagDataFamily.h"
#include "common/pageitems/DocumentItemWalk.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/ISession.h"
#include "host/om/shell/PlugInShell.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"
#include "scripting/OmbrelPlugIn.h"

namespace {

// The byte here holds the name's length and the characters start one further on, at 5, so 255 of
// them end at 259, just before the show flag.
constexpr size_t kNameOffset = 4;
constexpr size_t kShowOffset = 260;
constexpr size_t kSizeOffset = 264;
constexpr size_t kPositionOffset = 268;
constexpr size_t kIconOffset = 272;
constexpr size_t kLabelLengthOffset = 276;
constexpr size_t kLabelOffset = 280;
// Everything in a record except the label's own bytes: 280 before the label, its terminator and
// three spare bytes. A label of 5 bytes gives a record of 289, with the terminator at offset 285.
constexpr size_t kSpareBytes = 284;

// Compile-time constants only: Family() gathers them for the entry calls, and the registration at
// the end of the file takes the type itself.
struct ScriptingFrameTagFamily {
    static constexpr InterfaceID kDataInterface = IID_IQVRSCRIPTINGFRAMETAGDATA;
    static constexpr InterfaceID kDocumentBlobInterface = IID_IQVRSCRIPTINGDOCPREFS;
    static constexpr ClassID kSetDataCommand = kQVRScriptingFrameTagSetDataCmdBoss;
    static constexpr ImplementationID kDataImpl = kQVRScriptingFrameTagDataImpl;
    static constexpr ImplementationID kPersistImpl = kQVRScriptingFrameTagDataPersistImpl;
    static constexpr ImplementationID kCommandImpl = kQVRScriptingFrameTagSetDataCmdImpl;
    static constexpr const char* kWriterName = kOmbrelPlugInName;
    static constexpr const char* kCommandNameKey = "0x12d800kQVRScriptingFrameTagSetDataCmdKey";
};

const FrameTagFamilyIDs& Family()
{
    static constexpr FrameTagFamilyIDs ids = FrameTagFamilyIDsOf<ScriptingFrameTagFamily>();
    return ids;
}

// The cast to unsigned comes before the shift so that negative values are split by their bit
// pattern: 18 is stored as 12 00 00 00 (hex), -1 as four FF bytes.
void PutLE32(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// Reads four bytes without a range check; the caller must have made sure that they lie within the
// span.
int32_t GetLE32(std::span<const uint8_t> bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<size_t>(i)];
    return static_cast<int32_t>(value);
}

bool IsValidItem(const UIDRef& item) { return item.IsValid(); }

// The frame visitor of the search: every item whose record names the sought name is kept, in walk order.
class NamedObjectVisitor : public IFrameCallback {
public:
    explicit NamedObjectVisitor(const std::string& name) : fName(name) {}
    // The walk hands on every item of the page layers that passes its page tests; items anchored in the text of
    // a text frame or of a path are reached through that text, after the item that shows it.
    int32_t VisitItem(UIDRef& item, int16_t*) override
    {
        // The item goes before its text, so a frame precedes the items anchored in it; the search
        // answers the first entry, which makes this order visible to scripts.
        Consider(item);
        VisitTextOf(item);
        return 0;
    }
    int32_t GetResult() const override { return 0; }
    void SetProgressTotal(int32_t) override {}
    const std::vector<UIDRef>& Found() const { return fFound; }

private:
    void Consider(const UIDRef& item)
    {
        ScriptNameFields fields;
        // An item without a readable record is passed over, and one reached by more than one way
        // is kept once, at its first place.
        if (GetItemScriptName(item, fields) == 0 && EqualsNoCase(fields.name) &&
            std::find(fFound.begin(), fFound.end(), item) == fFound.end())
            fFound.push_back(item);
    }
    // The items anchored in the story of a text frame (or of its column holder) and in the text on its path.
    void VisitTextOf(const UIDRef& item)
    {
        IDataBase* db = item.GetDataBase();
        if (!db) return;
        // An item without graphic frame data is asked for a story too; only a frame that says it
        // is no text frame is left out.
        if (InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA); !frame || frame->IsTextFrame()) {
            const UID story = TextUtils::StoryOfFrame(db, item.GetUID());
            if (story != kInvalidUID) VisitStoryItems(UIDRef(db, story));
        }
        if (TextOnPathUtils::HasTextOnPath(item)) {
            const UIDRef pathStory = TextOnPathUtils::GetPathStory(item);
            if (pathStory.GetDataBase()) VisitStoryItems(pathStory);
        }
    }
    // Each story is walked once: a frame and its column holder show the same story.
    void VisitStoryItems(const UIDRef& story)
    {
        if (std::find(fStories.begin(), fStories.end(), story) != fStories.end()) return;
        // Noted before its anchored items are visited, so that nested text leading back to this
        // story ends the recursion.
        fStories.push_back(story);
        for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(story))
            VisitAnchoredTree(UIDRef(story.GetDataBase(), anchored.item));
    }
    // An anchored page item: a group stands for its members, a frame is considered and then the text it shows.
    // Other anchored objects (tables) are no page items.
    void VisitAnchoredTree(const UIDRef& item)
    {
        IDataBase* db = item.GetDataBase();
        if (!item.ExistsInDB()) return;
        if (InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA); frame) {
            Consider(item);
            VisitTextOf(item);
            return;
        }
        if (db->GetClass(item.GetUID()) != kGroupItemBoss) return;
        InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
        if (!hierarchy) return;
        for (const UID child : hierarchy->GetChildren()) VisitAnchoredTree(UIDRef(db, child));
    }

    // Equal lengths are required first, which keeps the index valid in both names. "Logo" matches
    // "LOGO", while bytes outside A to Z, such as those of accented letters, must be identical.
    bool EqualsNoCase(const std::string& name) const
    {
        if (name.size() != fName.size()) return false;
        for (size_t i = 0; i < name.size(); ++i) {
            auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c; };
            if (fold(static_cast<unsigned char>(name[i])) != fold(static_cast<unsigned char>(fName[i]))) return false;
        }
        return true;
    }
    std::string fName;
    std::vector<UIDRef> fFound;
    std::vector<UIDRef> fStories;
};

}  // namespace

std::vector<uint8_t> EncodeScriptNameRecord(const ScriptNameFields& fields)
{
    const size_t labelLength = fields.label.size();
    // The zero fill supplies what is not written below: the rest of the name field, the label's
    // terminator and the spare bytes.
    std::vector<uint8_t> bytes(labelLength + kSpareBytes, 0);
    bytes[3] = static_cast<uint8_t>(kScriptNameRecordVersion);  // big-endian
    // The length has to fit one byte: a name of 300 bytes is stored as its first 255.
    const size_t nameLength = std::min<size_t>(fields.name.size(), 255);
    bytes[kNameOffset] = static_cast<uint8_t>(nameLength);
    std::memcpy(bytes.data() + kNameOffset + 1, fields.name.data(), nameLength);
    PutLE32(bytes, kShowOffset, fields.show ? 1 : 0);
    PutLE32(bytes, kSizeOffset, fields.labelSize);
    PutLE32(bytes, kPositionOffset, fields.labelPosition);
    PutLE32(bytes, kIconOffset, fields.iconID);
    PutLE32(bytes, kLabelLengthOffset, static_cast<int32_t>(labelLength));
    std::memcpy(bytes.data() + kLabelOffset, fields.label.data(), labelLength);
    return bytes;
}

// The fields are emptied before anything is checked, so an early return leaves no old name behind.
bool DecodeScriptNameRecord(std::span<const uint8_t> bytes, ScriptNameFields& fields)
{
    fields.name.clear();
    fields.label.clear();
    fields.hasLabel = false;
    fields.show = false;
    fields.iconID = 0;
    if (bytes.size() < 4) return false;
    const uint32_t version = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
    // An unknown version still counts as read: the caller gets true and an empty name.
    if (version < 1 || version > 3) return true;
    // An entry of exactly 4 bytes has no length byte, and the subtraction below would wrap around.
    // With 10 bytes and a stored length of 20, 5 bytes are available and the name gets those 5.
    if (bytes.size() > kNameOffset) {
        const size_t available = bytes.size() - kNameOffset - 1;
        const size_t nameLength = std::min<size_t>(bytes[kNameOffset], available);
        fields.name.assign(reinterpret_cast<const char*>(bytes.data() + kNameOffset + 1), nameLength);
    }
    // This one size check covers the fixed fields read below, since they all end at or before
    // offset 280. A shorter entry keeps its name but has no label and is not shown.
    if (version >= 2 && bytes.size() >= kLabelOffset) {
        fields.show = GetLE32(bytes, kShowOffset) != 0;
        fields.iconID = GetLE32(bytes, kIconOffset);
        const int32_t stored = GetLE32(bytes, kLabelLengthOffset);
        const size_t available = bytes.size() - kLabelOffset;
        // A negative stored length counts as 0; converted to size_t it would become a huge number.
        const size_t labelLength = stored < 0 ? 0 : std::min<size_t>(static_cast<size_t>(stored), available);
        fields.label.assign(reinterpret_cast<const char*>(bytes.data() + kLabelOffset), labelLength);
        // A label is read up to its terminator, as the writer stored it.
        fields.label.resize(std::strlen(fields.label.c_str()));
        fields.hasLabel = true;
        if (version == 3) {
            fields.labelSize = GetLE32(bytes, kSizeOffset);
            fields.labelPosition = GetLE32(bytes, kPositionOffset);
        }
    }
    return true;
}

int16_t SetItemScriptName(const UIDRef& item, const ScriptNameFields& fields)
{
    if (!IsValidItem(item)) return 1;
    Ptr data = nullptr;
    int32_t length = 0;
    // With an empty name no record is built, and the null pointer with length 0 goes to the entry
    // call.
    if (!fields.name.empty()) {
        const std::vector<uint8_t> bytes = EncodeScriptNameRecord(fields);
        data = MemNewPtr(static_cast<uint32_t>(bytes.size()));
        if (!data) return 1;
        std::memcpy(data, bytes.data(), bytes.size());
        length = static_cast<int32_t>(bytes.size());
    }
    // The record is written before the adornments are attached, so a result of 1 from the loop
    // below leaves the new record in place.
    if (SetFrameTagDataEntry(Family(), item, kFrameTagPageItemKind, kScriptNameKey, data, length) != 1) return 1;
    // The icon and label adornments, attached once (also for an empty name); they draw what the record says.
    InterfacePtr<IPageItemAdornmentList> adornments(item, IID_IPAGEITEMADORNMENTLIST);
    for (const ClassID adornment : {kQVRScriptingNamedObjectAdornmentBoss, kQVRScriptingNamedObjectTextAdornmentBoss}) {
        if (adornments && adornments->HasAdornment(adornment)) continue;
        if (LayoutCmdUtils::AddAdornment(UIDList(item), adornment) != kSuccess) return 1;
    }
    return 0;
}

// Size and position are not reset here, so a caller that reuses a fields object keeps its earlier
// values unless a version 3 record replaces them.
int16_t GetItemScriptName(const UIDRef& item, ScriptNameFields& fields)
{
    fields.name.clear();
    fields.label.clear();
    fields.hasLabel = false;
    fields.show = false;
    fields.iconID = 0;
    if (!IsValidItem(item)) return 1;
    Ptr copy = nullptr;
    int32_t length = 0;
    if (GetFrameTagDataEntry(Family(), item, kFrameTagPageItemKind, kScriptNameKey, &copy, &length) != 1) return 1;
    // A negative length becomes an empty span, which the decoder refuses.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(copy), static_cast<size_t>(std::max(length, 0)));
    const bool read = DecodeScriptNameRecord(bytes, fields);
    // The decoder has copied name and label into strings of their own, so the block can go before
    // the fields are used.
    MemDisposePtr(copy);
    return read ? 0 : 1;
}

// The output is cleared first, so it is an invalid reference whenever the result is 1.
int16_t FindNamedObjects(const UIDRef& document, const std::string& name, int32_t page, UIDRef& found)
{
    found = UIDRef();
    UIDRef target = document;
    if (!target.GetDataBase()) {
        ISession* session = GetExecutionContextSession();
        InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
        IDocument* front = documents ? documents->GetFrontDocument() : nullptr;
        if (front) target = ::GetUIDRef(front);
    }
    if (!target.GetDataBase() || name.empty()) return 1;
    NamedObjectVisitor visitor(name);
    DocumentItemWalkArguments arguments;
    arguments.visitor = &visitor;
    // Page 5 gives the range 5 to 5; 0 or a negative page gives 1 to INT32_MAX.
    arguments.firstPage = page > 0 ? page : 1;
    arguments.lastPage = page > 0 ? page : INT32_MAX;
    arguments.masterMode = WalkMasterMode::kAllPages;
    arguments.skipPasteboardItems = true;
    // Items of hidden layers are not found: a script finds what the layout shows.
    arguments.shownLayersOnly = true;
    // The visitor gathers all matches and the first is picked afterwards; when several items share
    // a name, the walk order decides.
    if (VisitDocumentItems(target, arguments) != 0 || visitor.Found().empty()) return 1;
    found = visitor.Found().front();
    return 0;
}

REGISTER_FRAME_TAG_DATA_FAMILY(ScriptingFrameTagFamily)
using ScriptingDocPrefs = frametag::FrameTagDocumentPrefs<kQVRScriptingDocPrefsImpl.Get()>;
// The alias above carries the same implementation ID as this line, so the two must change
// together.
CREATE_PERSIST_PMINTERFACE(ScriptingDocPrefs, kQVRScriptingDocPrefsImpl.Get())
