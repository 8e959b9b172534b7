/*
 * Builds, numbers, writes and reads the tags that mark ranges of story text, each kept as a
 * character attribute whose value is one line of text. A new tag goes through MakeTag and IssueID,
 * becomes text in ToTextAttribute and is laid on a range by ApplyTagToRangeClipped;
 * ReadTagAttribute takes the text apart again. The state from GetTagAttributeState holds, for each
 * database, the last IDs given and the largest ID of each story read, so that a new data-tag ID
 * lies above both where the range allows. Writer and decoder must change together, since the
 * decoder refuses text that departs from the layout.
 */
#include "main/foundation/TagAttributes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <set>

#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

// The values of the hexadecimal digits the tags are written with (upper case), -1 for every other character
// below 128.
constexpr std::array<int8_t, 128> kHexValues = [] {
    std::array<int8_t, 128> values{};
    values.fill(-1);
    for (int c = '0'; c <= '9'; ++c) values[static_cast<size_t>(c)] = static_cast<int8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) values[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'A' + 10);
    return values;
}();

// The bound check keeps characters from 128 up out of the table; lower-case digits answer -1 as
// well, so only the upper-case form is read.
int HexValue(char16_t c) { return c < 128 ? kHexValues[c] : -1; }

// Reads a decimal number (an optional '-' first) at the position, which moves past it; nullopt when there is
// none or it does not fit an int32.
std::optional<int64_t> ReadNumber(const std::u16string& text, size_t& at, int64_t lowest, int64_t highest)
{
    const bool negative = at < text.size() && text[at] == u'-';
    size_t digits = negative ? at + 1 : at;
    const size_t first = digits;
    int64_t value = 0;
    while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9') {
        value = value * 10 + (text[digits] - u'0');
        // Stopping here keeps long digit runs from overflowing the int64. The one extra unit lets
        // the magnitude of the lowest int32 through: for -2147483648 the digits reach 2147483648,
        // one above the highest, before the sign is applied.
        if (value > highest + 1) return std::nullopt;
        ++digits;
    }
    // A lone '-' or no digit at all is no number; the position is left where it was, as on every
    // failure.
    if (digits == first) return std::nullopt;
    if (negative) value = -value;
    if (value < lowest || value > highest) return std::nullopt;
    at = digits;
    return value;
}

// Table tags are not counted here: they have a numbering of their own.
bool IsDataTagClass(ClassID boss) { return boss == kMergeTagAttributeBoss || boss == kPricingTagAttributeBoss; }

// Every data-tag ID held by the story.
template <class Take>
void ForEachDataTagID(IDataBase* db, UID story, Take take)
{
    // An ID is handed over once for each run that carries it, so the callback must bear repeats.
    // Values without a readable ID are passed over.
    InterfacePtr<ITextModel> model(db, story, IID_ITEXTMODEL);
    if (!model) return;
    // The runs are read where they are, without a copy of every run's attributes.
    model->ForEachCharacterRun([&](int32_t, int32_t, const AttributeList& attributes) {
        for (const TextAttribute& attribute : attributes) {
            if (!IsDataTagClass(attribute.classID)) continue;
            if (const std::optional<int32_t> id = ReadTagAttributeID(attribute.value)) take(*id);
        }
    });
}

// Every data-tag ID held by the document's stories, or only the largest.
void CollectDataTagIDs(IDataBase* db, int32_t* largest, std::set<int32_t>* all)
{
    if (!db) return;
    for (const UID uid : TextUtils::GetStories(db)) {
        ForEachDataTagID(db, uid, [&](int32_t id) {
            if (largest && id > *largest) *largest = id;
            if (all) all->insert(id);
        });
    }
}

// The story's largest data-tag ID read again: what it held before goes, what it holds now comes in.
void RescanStory(TagAttributeState::Scan& scan, IDataBase* db, UID story)
{
    // The two maps must stay in step: one gives a story's largest ID, the other how many stories
    // have that ID as their largest. If two stories both have 9 and one falls to 4, the count of 9
    // goes from 2 to 1 and 9 stays the document's largest; only at 0 does it leave.
    if (const auto old = scan.largestOfStory.find(story); old != scan.largestOfStory.end()) {
        const auto count = scan.storiesWithLargest.find(old->second);
        if (--count->second == 0) scan.storiesWithLargest.erase(count);
        scan.largestOfStory.erase(old);
    }
    ++scan.storiesRead;
    // A deleted story stops here, after its old entry has gone, and so no longer counts. The test
    // comes before the text model is asked for.
    if (!db->IsValidUID(story) || db->GetClass(story) != kTextStoryBoss) return;
    std::optional<int32_t> largest;
    ForEachDataTagID(db, story, [&](int32_t id) {
        if (!largest || id > *largest) largest = id;
    });
    // A story without data tags gets no entry in either map.
    if (!largest) return;
    scan.largestOfStory.emplace(story, *largest);
    ++scan.storiesWithLargest[*largest];
}

// The largest data-tag ID the document's stories hold (0 when none is larger). The stories are read once; after
// that only those the document made, changed or deleted since are read again, so that a merge that tags
// thousands of links does not read every story for each one.
int32_t LargestDataTagID(IDataBase* document)
{
    if (!document) return 0;
    // Only a Database can report its changes; for another kind of database all stories are read on
    // every call.
    auto* database = dynamic_cast<Database*>(document);
    if (!database) {
        int32_t largest = 0;
        CollectDataTagIDs(document, &largest, nullptr);
        return largest;
    }
    TagAttributeState::Scan& scan = GetTagAttributeState().scannedDataTagIDs[document];
    // A scan kept for a database that closed (another may lie at its address now) begins again.
    if (!scan.stories || !scan.stories->Follows(document)) {
        scan = TagAttributeState::Scan{};
        scan.stories = database->FollowChanges({kTextStoryBoss});
    }
    const ChangeFollower::Changes changes = scan.stories->Take();
    if (changes.everything) {
        // Both maps are emptied first, because a story that is no longer listed would not be
        // rescanned and its old entry would stay.
        scan.largestOfStory.clear();
        scan.storiesWithLargest.clear();
        for (const UID story : TextUtils::GetStories(document)) RescanStory(scan, document, story);
    } else {
        for (const UID story : changes.uids) RescanStory(scan, document, story);
    }
    // The last key of the ordered map is the largest ID. Negative IDs are raised to 0, so the
    // first ID issued is 1.
    return scan.storiesWithLargest.empty() ? 0 : std::max(scan.storiesWithLargest.rbegin()->first, 0);
}

// Gives the next ID of a document and remembers it in the map passed in. Without scanStories the
// numbering rests on that map alone.
int32_t IssueID(std::map<const IDataBase*, int32_t>& lastGiven, IDataBase* document, bool scanStories)
{
    int32_t largest = scanStories ? LargestDataTagID(document) : 0;
    auto given = lastGiven.find(document);
    // The last ID given counts too, since its tag may not be in a story yet: with 12 the largest
    // in the stories and 15 last given, the next is 16.
    if (given != lastGiven.end() && given->second > largest) largest = given->second;
    int32_t id = 0;
    if (largest < std::numeric_limits<int32_t>::max()) {
        id = largest + 1;
    } else {
        // The IDs ran up to the top: the lowest one that nothing holds and that was not just given.
        std::set<int32_t> used;
        if (scanStories) CollectDataTagIDs(document, nullptr, &used);
        if (given != lastGiven.end()) used.insert(given->second);
        // With 1, 2, 5 and the top value in use, this answers 3.
        id = 1;
        while (used.count(id)) ++id;
    }
    lastGiven[document] = id;
    return id;
}

DataTagAttribute MakeTag(ClassID boss, const PMString& table, const PMString& key, const PMString& field,
                         const PMString& value, const uint8_t* data, int32_t dataLength)
{
    DataTagAttribute tag{boss, {table, key, field, value}, 0, {}};
    for (PMString* label : {&tag.label.table, &tag.label.key, &tag.label.field, &tag.label.value}) label->SetTranslatable(false);
    // Null data or a length of 0 or less leaves the tag's data empty.
    if (data && dataLength > 0) tag.data.assign(data, data + dataLength);
    return tag;
}

}  // namespace

// Sets fixed label texts. In a mode other than merge and pricing the table text keeps what the
// caller had in it, but is still marked as not translatable.
void FillTagLabelKey(TagLabelKey& label, ProductMode mode)
{
    if (mode == ProductMode::kMerge) label.table = PMString("Veldspinner");
    if (mode == ProductMode::kPricing) label.table = PMString("Cartavel");
    label.key = PMString("Highlight");
    label.field = PMString("Green");
    label.value = PMString("Spare");
    for (PMString* text : {&label.table, &label.key, &label.field, &label.value}) text->SetTranslatable(false);
}

// A mode read from the tag's text wins; otherwise the class decides, and any class but the pricing
// one counts as merge.
int32_t DataTagAttribute::ProductMode() const
{
    if (productMode) return *productMode;
    return ProductModeNumber(boss == kPricingTagAttributeBoss ? ProductMode::kPricing : ProductMode::kMerge);
}

// Compares the modes as ProductMode() answers them, not the optional fields: a new tag has none
// set while a decoded one does, and the two must still be equal.
bool DataTagAttribute::operator==(const DataTagAttribute& other) const
{
    return boss == other.boss && label == other.label && uniqueID == other.uniqueID && data == other.data &&
           ProductMode() == other.ProductMode();
}

// Writes ID, mode and upper-case hexadecimal data, each followed by ';', then the four labels as
// length and ':' before the text. ID 7, mode 2, bytes 0A FF and the labels "ab", "c", "" and "d;e"
// give 7;2;0AFF;2:ab1:c0:3:d;e. Lengths count UTF-16 units, so a label may itself hold separators.
TextAttribute DataTagAttribute::ToTextAttribute() const
{
    std::u16string text = UTF8ToUTF16(std::to_string(uniqueID) + ";" + std::to_string(ProductMode()) + ";");
    for (const uint8_t byte : data) {
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0xF];
    }
    text += u';';
    for (const PMString* labelText : {&label.table, &label.key, &label.field, &label.value}) {
        text += UTF8ToUTF16(std::to_string(labelText->GetUTF16().size()));
        text += u':';
        text += labelText->GetUTF16();
    }
    PMString value(std::move(text));
    value.SetTranslatable(false);
    return {boss, value};
}

// Reads only the front of the value, which spares the story scans a full decoding. The ID must be
// followed by ';' or, in the older form, a space; bare digits are refused.
std::optional<int32_t> ReadTagAttributeID(const PMString& value)
{
    size_t at = 0;
    const std::optional<int64_t> id =
        ReadNumber(value.GetUTF16(), at, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (!id || at >= value.GetUTF16().size()) return std::nullopt;
    const char16_t separator = value.GetUTF16()[at];
    if (separator != u';' && separator != u' ') return std::nullopt;
    return static_cast<int32_t>(*id);
}

namespace {

// Answers a tag only when the whole text fits the layout; one wrong character anywhere gives
// nullopt.
std::optional<DataTagAttribute> DecodeTagAttribute(const TextAttribute& attribute)
{
    const std::u16string& text = attribute.value.GetUTF16();
    const std::optional<int32_t> id = ReadTagAttributeID(attribute.value);
    if (!id) return std::nullopt;
    DataTagAttribute tag{attribute.classID, {}, *id, {}};
    size_t at = 0;
    // Read again only to move the position past the ID. ReadTagAttributeID has already made sure
    // that a number and a separator are there, so the next access is within the text.
    ReadNumber(text, at, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    // The separator after the ID tells the form: ';' with the mode after it, ' ' in the older form without.
    const char16_t separator = text[at++];
    if (separator == u';') {
        const std::optional<int64_t> mode =
            ReadNumber(text, at, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        if (!mode || at >= text.size() || text[at] != u';') return std::nullopt;
        tag.productMode = static_cast<int32_t>(*mode);
        ++at;
    } else {
        // The mode is not set yet at this point, so the call derives it from the class.
        tag.productMode = tag.ProductMode();
    }
    // The hexadecimal data up to the next separator, decoded in place.
    const size_t dataEnd = std::min(text.find(separator, at), text.size());
    // Rounded up so that an odd digit count fails: three digits make two bytes, and the second
    // takes the separator as its low digit, which HexValue refuses.
    tag.data.resize((dataEnd - at + 1) / 2);
    for (uint8_t& byte : tag.data) {
        if (at + 1 >= text.size()) return std::nullopt;
        const int high = HexValue(text[at]), low = HexValue(text[at + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        byte = static_cast<uint8_t>(high << 4 | low);
        at += 2;
    }
    if (at >= text.size()) return std::nullopt;
    ++at;
    for (PMString* label : {&tag.label.table, &tag.label.key, &tag.label.field, &tag.label.value}) {
        const std::optional<int64_t> length = ReadNumber(text, at, 0, std::numeric_limits<int32_t>::max());
        if (!length || at >= text.size() || text[at] != u':') return std::nullopt;
        ++at;
        // Compared with what is left rather than by adding to the position, so a huge length
        // cannot pass.
        if (static_cast<uint64_t>(*length) > text.size() - at) return std::nullopt;
        label->SetUTF16(text.substr(at, static_cast<size_t>(*length)));
        label->SetTranslatable(false);
        at += static_cast<size_t>(*length);
    }
    // Characters left after the fourth label make the value invalid.
    if (at != text.size()) return std::nullopt;
    return tag;
}

// The tags decoded last, by class and value text. A merge reads the same few tags of a story record after
// record; the decoding is a function of the text alone, so a text seen before gives the same tag without it.
struct DecodedTag {
    ClassID boss;
    std::u16string text;
    std::optional<DataTagAttribute> tag;
};
constexpr size_t kDecodedTagsKept = 32;

}  // namespace

// Looks in a small ring of each thread's own before decoding, so no lock is needed. Texts that
// failed to decode are kept as well and answer nullopt again without another try.
std::optional<DataTagAttribute> ReadTagAttribute(const TextAttribute& attribute)
{
    thread_local std::array<DecodedTag, kDecodedTagsKept> decoded;
    thread_local size_t next = 0;
    const std::u16string& text = attribute.value.GetUTF16();
    for (const DecodedTag& entry : decoded)
        if (entry.boss == attribute.classID && entry.text.size() == text.size() && !entry.text.empty() &&
            std::memcmp(entry.text.data(), text.data(), text.size() * sizeof(char16_t)) == 0)
            return entry.tag;
    std::optional<DataTagAttribute> tag = DecodeTagAttribute(attribute);
    // An empty text marks an unused slot in the search above, so it must not be stored.
    if (text.empty()) return tag;
    DecodedTag& slot = decoded[next];
    // Once all slots are filled, the one written longest ago is replaced.
    next = (next + 1) % kDecodedTagsKept;
    slot.boss = attribute.classID;
    slot.text = text;
    slot.tag = tag;
    return tag;
}

int32_t IssueDataTagID(IDataBase* document) { return IssueID(GetTagAttributeState().lastDataTagID, document, true); }

// An unsupported mode returns before an ID is issued, so it uses up no number. Merge and pricing
// tags share one sequence.
std::optional<DataTagAttribute> CreateDataTagAttribute(const PMString& table, const PMString& key, const PMString& field,
                                                       const PMString& value, const uint8_t* data, int32_t dataLength,
                                                       IDataBase* document, ProductMode mode)
{
    ClassID boss;
    if (mode == ProductMode::kMerge) boss = kMergeTagAttributeBoss;
    else if (mode == ProductMode::kPricing) boss = kPricingTagAttributeBoss;
    else return std::nullopt;
    DataTagAttribute tag = MakeTag(boss, table, key, field, value, data, dataLength);
    tag.uniqueID = IssueDataTagID(document);
    return tag;
}

// Table tags count in their own map, and the stories are not read for them.
TableTagAttribute CreateTableTagAttribute(const PMString& table, const PMString& key, const PMString& field,
                                          const PMString& value, const uint8_t* data, int32_t dataLength, IDataBase* document)
{
    TableTagAttribute tag = MakeTag(kTableTagAttributeBoss, table, key, field, value, data, dataLength);
    tag.uniqueID = IssueID(GetTagAttributeState().lastTableTagID, document, false);
    return tag;
}

// Keeps the tag off the story's last character. In a story of length 10, start 6 and length 8
// reach past 9, so the length becomes 3; a range with nothing left succeeds without a command.
ErrorCode ApplyTagToRangeClipped(const UIDRef& story, int32_t start, int32_t length, const TextAttribute& attribute)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return kFailure;
    const int32_t last = model->TotalLength() - 1;
    if (start + length > last) length = last - start;
    if (length <= 0) return kSuccess;
    return TextCmdUtils::ApplyCharacterAttributes(story, start, length, {attribute});
}

// Clears the whole story of the frame, not just the text this frame shows, and only the tag class
// that GetTagAttributeBossID gives. An item that is no text frame, or has no story, counts as
// success.
ErrorCode RemoveTagsFromFrameStory(const UIDRef& item)
{
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    if (!frame || !frame->IsTextFrame()) return kSuccess;
    const UID storyUID = TextUtils::StoryOfFrame(item.GetDataBase(), item.GetUID());
    if (storyUID == kInvalidUID) return kSuccess;
    const UIDRef story(item.GetDataBase(), storyUID);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model || model->TotalLength() <= 1) return kSuccess;
    ClassID boss;
    GetTagAttributeBossID(boss);
    return TextCmdUtils::ClearCharacterAttributes(story, 0, model->TotalLength() - 1, {boss});
}

// Narrows the tagged range past white space at both ends and returns how many characters it left
// out; the text itself stays. With start 100, length 12, an excluded tail of 1 and the 11 counted
// characters being a tab, eight letters and two returns, start becomes 101, length 9, the tag
// covers the 8 letters and the answer is 3.
int32_t TrimTaggedRangeWhiteSpace(const UIDRef& story, int32_t& start, int32_t& length, int32_t excludedTail,
                                  PMString& scratch, const DataTagAttribute& tag, bool spacesToo)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    const int32_t counted = length - excludedTail;
    if (!model || counted <= 0) return 0;
    scratch = model->GetText(start, counted);
    const std::u16string& text = scratch.GetUTF16();
    const auto removable = [spacesToo](char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || (spacesToo && c == u' '); };
    int32_t front = 0;
    while (front < static_cast<int32_t>(text.size()) && removable(text[static_cast<size_t>(front)])) ++front;
    // The back count stops at what the front count took, so a range of nothing but white space is
    // not counted twice.
    int32_t back = 0;
    while (back < static_cast<int32_t>(text.size()) - front && removable(text[text.size() - 1 - static_cast<size_t>(back)])) ++back;
    if (front == 0 && back == 0) {
        scratch = PMString();
        return 0;
    }
    ClassID boss;
    GetTagAttributeBossID(boss);
    // The tag is cleared from the full counted range first; otherwise it would stay on the trimmed
    // ends.
    TextCmdUtils::ClearCharacterAttributes(story, start, counted, {boss});
    start += front;
    length -= front + back;
    // When only the excluded tail remains, the length passed is 0 and ApplyTagToRangeClipped does
    // nothing, which leaves the range untagged.
    if (length > 0) ApplyTagToRangeClipped(story, start, length - excludedTail, tag.ToTextAttribute());
    scratch = PMString();
    return front + back;
}
