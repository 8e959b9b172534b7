// Requests 1270, 1244, 1271, 557, 1216, 626 and 624: a variable link stored on a page item or put on a text range
// as a data tag, an item's links renumbered, and a rule tag stored on an item through the rules companion; each
// with the request blocks a sender may get wrong (absent pointers, texts longer than their fields, ranges outside
// the story).
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/testing/BusDouble.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"
#include "common/bus/ModuleRoutes.h"

namespace AssignmentRequestsTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// A length-prefixed text in a 256-byte buffer.
struct PText {
    uint8_t bytes[256] = {};
    // The text may have at most 255 characters: one byte holds the length, and the buffer has 255
    // bytes after it. The rest of the buffer stays zero.
    explicit PText(const std::string& text)
    {
        bytes[0] = static_cast<uint8_t>(text.size());
        std::memcpy(bytes + 1, text.data(), text.size());
    }
};
// The length comes from the first byte and not from a terminator, so an empty text is a single
// zero byte and gives "".
std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// The packed length-prefixed keys of an aux-key list, joined by "|".
std::string AuxKeys(Handle list)
{
    std::string joined;
    // A missing list reads as an empty one, so the loop does not run and the result is "".
    const int32_t size = list ? MemGetHandleSize(list) : 0;
    for (int32_t at = 0; at < size;) {
        const auto* key = reinterpret_cast<const uint8_t*>(*list + at);
        joined += (joined.empty() ? "" : "|") + Text(key);
        // Moves past the length byte and the characters. "K1" and "K2" take 3 bytes each, so the
        // position goes 0, 3, 6 and stops at the handle's size; there is no end mark in the list.
        at += key[0] + 1;
    }
    return joined;
}

// Everything a stored link says, in one line: "-" when there is none.
std::string Describe(const VariableLinkInfo& info, Handle auxKeys)
{
    // A non-zero status means that there is no link. It has to differ from a link whose fields are
    // all empty, which is written out as "key= link= ..." and which one of the cases expects.
    if (info.status != 0) return "-";
    return "key=" + Text(info.key) + " link=" + Text(info.linkName) + " criteria=" + Text(info.searchCriteria) +
           " style=" + Text(info.styleName) + " rule=" + Text(info.ruleName) + " note=" + Text(info.note1) +
           " lock=" + std::to_string(info.locked) + " assoc=" + std::to_string(info.associateMe) +
           " type=" + std::to_string(LinkTypeNumber(info.linkType)) + " aux=" + AuxKeys(auxKeys);
}

// The link kept with the item in the given mode.
std::string ItemLink(const UIDRef& item, ProductMode mode)
{
    // Links are kept per product mode, and the mode to read is taken from the preferences. It is
    // switched for the read and put back, so that looking at a link does not disturb the tests
    // that check the mode a request left behind.
    const ProductMode before = GetMergePrefsState().productMode;
    GetMergePrefsState().productMode = mode;
    VariableLinkInfo info;
    // The handle for the aux keys belongs to the caller of GetFrameLinkInfo: it is made empty
    // here, filled by the read, and disposed of only after Describe has turned it into text.
    info.auxKeys = MemNewHandle(0);
    GetFrameLinkInfo(item, &info);
    GetMergePrefsState().productMode = before;
    const std::string text = Describe(info, info.auxKeys);
    MemDisposeHandle(info.auxKeys);
    return text;
}

// The link of the mode's data tag at the position of the story, and the tag's run as "@start+length".
std::string TextLink(const UIDRef& story, int32_t position, ProductMode mode)
{
    // Same switch of the mode as in ItemLink, since data tags are kept apart by mode as well.
    const ProductMode before = GetMergePrefsState().productMode;
    GetMergePrefsState().productMode = mode;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    VariableLinkInfo info;
    info.auxKeys = MemNewHandle(0);
    int32_t start = -1, length = -1;
    GetTextLinkInfo(model, position, 0, &info, &start, &length, 0);
    GetMergePrefsState().productMode = before;
    std::string text = Describe(info, info.auxKeys);
    // The run is added only when a tag was found, so a position without one gives a plain "-". A
    // tag on [5, 14) ends in "@5+9": the start and the length, not the end.
    if (info.status == 0) text += " @" + std::to_string(start) + "+" + std::to_string(length);
    MemDisposeHandle(info.auxKeys);
    return text;
}

class AssignmentRequestsTest : public WithModeSwitchByPreference<MainDocumentTest> {
protected:
};

// The texts at the limits: a key may have 64 characters and a name 63. k65 begins with all of k64,
// so cutting it to size would yield a different key that looks valid, which is why such a key has
// to be refused.
const std::string k63(63, 'n');
const std::string k64(64, 'k');
const std::string k65 = k64 + "9";  // one more than a key holds
const std::string k64Name = k63 + "x";  // one more than a name holds

// The texts of a link request; a null member is a pointer not sent.
struct LinkTexts {
    // Members left out of a case's initialiser stay null, so a case lists just what it sends; a
    // null member differs from an empty text, which would be sent as a pointer to a zero length.
    const char* key = nullptr;
    const char* link = nullptr;
    const char* criteria = nullptr;
    const char* style = nullptr;
    const char* rule = nullptr;
    const char* note = nullptr;
    const char* aux = nullptr;
    const uint8_t* lock = nullptr;
    const uint8_t* assoc = nullptr;
};

// Holds the texts of one request for as long as it is sent.
struct SentTexts {
    std::vector<PText> texts;
    // Of hands out pointers into the vector's elements, so the vector must not grow past the
    // reserved room: a reallocation would leave the earlier pointers dangling. The room must cover
    // the texts of one request; the pricing fields use the most, six.
    explicit SentTexts(size_t room) { texts.reserve(room); }
    const uint8_t* Of(const char* text)
    {
        // A null text takes no room and stays null, so the request really goes out with an absent
        // pointer.
        if (!text) return nullptr;
        texts.emplace_back(text);
        return texts.back().bytes;
    }
};

constexpr LumenfieldSelector kObjectLink = LumenfieldSelector::kAssignObjectVariableLink;
constexpr LumenfieldSelector kPricingObjectLink = LumenfieldSelector::kAssignPricingObjectVariableLink;

// Sends an object-link request (1270 or 1244) for the item with the texts in that selector's slots.
// The link's fields of a merge-mode request (1270, 1271) from the texts.
LumenfieldLinkFields MergeFields(const LinkTexts& t, SentTexts& sent)
{
    // Search criteria, note, associate flag and aux keys have no place in these fields. The first
    // case of the object links fills criteria and note with "unsent" to show that they do not
    // arrive.
    return {.key = sent.Of(t.key),
            .linkName = sent.Of(t.link),
            .styleName = sent.Of(t.style),
            .ruleName = sent.Of(t.rule),
            .locked = t.lock};
}
// The link's fields of a pricing-mode request (1244, 557) from the texts.
LumenfieldPricingLinkFields PricingFields(const LinkTexts& t, SentTexts& sent)
{
    // The aux keys go out as the plain comma-separated C string, while the other texts are
    // length-prefixed; taking them apart is left to the receiver.
    return {.key = sent.Of(t.key),
            .linkName = sent.Of(t.link),
            .searchCriteria = sent.Of(t.criteria),
            .styleName = sent.Of(t.style),
            .ruleName = sent.Of(t.rule),
            .locked = t.lock,
            .associate = t.assoc,
            .note1 = sent.Of(t.note),
            .auxKeys = t.aux};
}

// Sends the request encoded from its struct; the answer.
template <typename Arguments>
int32_t SendAssignment(const Arguments& arguments)
{
    MergeModuleTestRequest request(arguments);
    request.Send();
    // Two answers are kept apart: the block's status is 0 even for a refused assignment, and the
    // outcome of the assignment itself is in Result().
    EXPECT_EQ(request.block.status, 0);
    return request.Result();
}

int32_t SendObjectLink(LumenfieldSelector selector, const UIDRef* item, const LinkTexts& t)
{
    // Declared here so that the texts live until SendAssignment has returned, because the request
    // holds only pointers to them.
    SentTexts sent(8);
    if (selector == kObjectLink)
        return SendAssignment(AssignObjectVariableLinkRequest{.item = item, .link = MergeFields(t, sent)});
    // Any selector other than the two is reported here, as it would otherwise be sent as a pricing
    // request and tested under the wrong name.
    EXPECT_EQ(selector, kPricingObjectLink);
    return SendAssignment(AssignPricingObjectVariableLinkRequest{.item = item, .link = PricingFields(t, sent)});
}

TEST_F(AssignmentRequestsTest, ObjectLinksAreStoredOnAnItemAndTextsThatDoNotFitAreRefused)
{
    const uint8_t on = 1;
    // The second of the three keys has 65 characters, one too many. The case that uses it still
    // succeeds but stores "A" alone: the long key is dropped and so is the "C" after it.
    const std::string longAux = "A, " + std::string(65, 'x') + ", C";
    struct Case {
        const char* why;
        LumenfieldSelector selector;
        bool item;
        LinkTexts texts;
        int32_t result;
        std::string stored;  // the item's link afterwards, in the selector's mode
    };
    // The link each frame gets before the request. A refused request must leave exactly this
    // behind, so a partial write would show.
    const std::string old = "key=1 link=Old criteria= style= rule= note= lock=0 assoc=0 type=0 aux=";
    constexpr LumenfieldSelector kMerge = kObjectLink;
    constexpr LumenfieldSelector kPricing = kPricingObjectLink;
    // Two kinds of overlong text behave differently: a key, link name or rule name that does not
    // fit refuses the whole request with -1, while an aux key that does not fit only ends the
    // list. "  K1 , K2,, K3  " is stored as three trimmed keys.
    const Case kCases[] = {
        {"1270: key, link, price style, rule and lock", kMerge, true,
         {.key = "7", .link = "Town", .criteria = "unsent", .style = "Euro", .rule = "R1", .note = "unsent", .lock = &on},
         0, "key=7 link=Town criteria= style=Euro rule=R1 note= lock=1 assoc=0 type=0 aux="},
        {"1244: every field; the aux keys trimmed, the empty one dropped", kPricing, true,
         {.key = "7", .link = "Town", .criteria = "ByCode", .style = "Euro", .rule = "R1", .note = "m1 note",
          .aux = "  K1 , K2,, K3  ", .lock = &on, .assoc = &on},
         0, "key=7 link=Town criteria=ByCode style=Euro rule=R1 note=m1 note lock=1 assoc=1 type=0 aux=K1|K2|K3"},
        {"absent texts and flags stay empty: the old link is replaced", kMerge, true, {}, 0,
         "key= link= criteria= style= rule= note= lock=0 assoc=0 type=0 aux="},
        {"a 64-character key and a 63-character name fit", kPricing, true, {.key = k64.c_str(), .link = k63.c_str()}, 0,
         "key=" + k64 + " link=" + k63 + " criteria= style= rule= note= lock=0 assoc=0 type=0 aux="},
        {"an aux key too long keeps the keys before it", kPricing, true, {.link = "Town", .aux = longAux.c_str()}, 0,
         "key= link=Town criteria= style= rule= note= lock=0 assoc=0 type=0 aux=A"},
        {"a key of 65 characters would be cut into another key", kMerge, true, {.key = k65.c_str(), .link = "Town"},
         -1, old},
        {"a link name of 64 characters", kPricing, true, {.key = "2", .link = k64Name.c_str()}, -1, old},
        {"a rule name of 64 characters", kMerge, true, {.link = "Town", .rule = k64Name.c_str()}, -1, old},
        {"no item", kMerge, false, {.key = "7", .link = "Town"}, -1, old},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {10, 10, 50, 50});
        const ProductMode mode = c.selector == kPricing
                                     ? ProductMode::kPricing
                                     : ProductMode::kMerge;
        GetMergePrefsState().productMode = mode;
        VariableLinkInfo oldLink = MakeTextLink("Old", "1");
        // Stored in the mode the selector will use, so that the request meets an existing link and
        // the cases can tell replaced from untouched.
        ASSERT_EQ(SetFrameLinkInfo(frame, &oldLink), 0);
        // The preferences are then put in the opposite mode, so the check after the request proves
        // that the selector itself set the mode. This holds for the refused requests too.
        GetMergePrefsState().productMode = ProductMode::kMerge == mode ? ProductMode::kPricing : ProductMode::kMerge;

        EXPECT_EQ(SendObjectLink(c.selector, c.item ? &frame : nullptr, c.texts), c.result);
        EXPECT_EQ(GetMergePrefsState().productMode, mode) << "the selector's mode";
        EXPECT_EQ(ItemLink(frame, mode), c.stored);
    }

    // A link stored in one mode is not the other mode's.
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 10, 50, 50});
    ASSERT_EQ(SendObjectLink(kPricingObjectLink, &frame, {.key = "3", .link = "Price"}), 0);
    // The same frame read in merge mode has no link at all, although a pricing link was stored on
    // it a line before.
    EXPECT_EQ(ItemLink(frame, ProductMode::kMerge), "-");
    // A default reference sent through a valid pointer; the table's "no item" case covers the null
    // pointer. Both are refused with -1.
    const UIDRef invalid;
    EXPECT_EQ(SendObjectLink(kObjectLink, &invalid, {.key = "3", .link = "Price"}), -1) << "the invalid reference";
    MergeModuleTestRequest bare(LumenfieldSelector::kAssignObjectVariableLink, true, false);
    bare.Send();
    EXPECT_EQ(bare.Result(), -1) << "no argument area";
}

TEST_F(AssignmentRequestsTest, AnAuxKeyTextWithoutAnEndIsNotReadPastItsLimit)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 10, 50, 50});
    // Keys up to the limit of the link's stored form and one byte more, then the end the read must not reach.
    std::string text(16384 + 1, 'k');
    // A comma at 60, 121, 182 and so on leaves keys of 60 characters, which fit the 64 of a key.
    // The total length is then the one reason left for the refusal.
    for (size_t i = 60; i < text.size(); i += 61) text[i] = ',';
    std::vector<char> unended(text.begin(), text.end());
    unended.push_back('\0');
    // The end mark stands after 16385 characters, one beyond what may be looked at, so the text
    // counts as unended and the whole request is refused instead of storing the keys read so far.
    EXPECT_EQ(SendObjectLink(kPricingObjectLink, &frame, {.key = "1", .link = "Town", .aux = unended.data()}), -1);
    // The frame had no link before, so "-" shows that nothing was stored, not even the key and
    // link name, which were valid.
    EXPECT_EQ(ItemLink(frame, ProductMode::kPricing), "-");
    // A text that ends within the limit is read.
    EXPECT_EQ(SendObjectLink(kPricingObjectLink, &frame, {.key = "1", .link = "Town", .aux = "a,b"}), 0);
    EXPECT_EQ(ItemLink(frame, ProductMode::kPricing),
              "key=1 link=Town criteria= style= rule= note= lock=0 assoc=0 type=0 aux=a|b");
}

// Sends a text-link request (1271 or 557) for [first, end) of the story.
int32_t SendTextLink(LumenfieldSelector selector, const UIDRef* story, const int32_t* first, const int32_t* end,
                     const LinkTexts& t)
{
    // Eight places are enough for either kind of request, and the texts must stay alive until the
    // answer is back.
    SentTexts sent(8);
    if (selector == LumenfieldSelector::kAssignTextVariableLink)
        return SendAssignment(AssignTextVariableLinkRequest{
            .story = story, .firstPosition = first, .endPosition = end, .link = MergeFields(t, sent)});
    // Keeps a wrong selector in a case from being sent unnoticed as the pricing request.
    EXPECT_EQ(selector, LumenfieldSelector::kAssignPricingTextVariableLink);
    return SendAssignment(AssignPricingTextVariableLinkRequest{
        .story = story, .firstPosition = first, .endPosition = end, .link = PricingFields(t, sent)});
}

TEST_F(AssignmentRequestsTest, TextRangesAreTaggedWithinTheStoryOnly)
{
    const uint8_t on = 1;
    // "Dear Alexandra, hello": 21 characters and the story's end.
    struct Case {
        const char* why;
        LumenfieldSelector selector;
        int32_t target;  // 0 the story, 1 a graphic frame, 2 none
        std::vector<int32_t> range;  // first and end; an empty vector sends neither
        LinkTexts texts;
        int32_t result;
        std::string at5;  // the link of the tag at position 5 in the selector's mode
    };
    constexpr LumenfieldSelector kMerge = LumenfieldSelector::kAssignTextVariableLink;
    constexpr LumenfieldSelector kPricing = LumenfieldSelector::kAssignPricingTextVariableLink;
    // "Alexandra" is [5, 14), which gives "@5+9", and [5, 21) reaches the last character and gives
    // "@5+16". An end of 23 lies beyond the text and its closing return together. A refused range
    // leaves no tag; it is not cut to fit.
    const Case kCases[] = {
        {"1271 tags [5, 14)", kMerge, 0, {5, 14}, {.key = "2", .link = "Name", .style = "Euro", .rule = "R", .lock = &on}, 0,
         "key=2 link=Name criteria= style=Euro rule=R note= lock=1 assoc=0 type=0 aux= @5+9"},
        {"557 with the pricing fields", kPricing, 0, {5, 14},
         {.key = "2", .link = "Name", .criteria = "ByCode", .note = "n", .aux = "x, y", .assoc = &on}, 0,
         "key=2 link=Name criteria=ByCode style= rule= note=n lock=0 assoc=1 type=0 aux=x|y @5+9"},
        {"the range may run to the story's end", kMerge, 0, {5, 21}, {.link = "Name"}, 0,
         "key= link=Name criteria= style= rule= note= lock=0 assoc=0 type=0 aux= @5+16"},
        {"equal positions tag nothing", kMerge, 0, {5, 5}, {.link = "Name"}, -1, "-"},
        {"an end before the first position", kPricing, 0, {14, 5}, {.link = "Name"}, -1, "-"},
        {"a first position before the story", kMerge, 0, {-3, 14}, {.link = "Name"}, -1, "-"},
        {"an end past the story", kMerge, 0, {5, 23}, {.link = "Name"}, -1, "-"},
        {"no positions", kMerge, 0, {}, {.link = "Name"}, -1, "-"},
        {"a page item that holds no text model", kPricing, 1, {5, 14}, {.link = "Name"}, -1, "-"},
        {"no story", kMerge, 2, {5, 14}, {.link = "Name"}, -1, "-"},
        {"a key too long for its field", kPricing, 0, {5, 14}, {.key = k65.c_str(), .link = "Name"}, -1, "-"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef text = b.Frame(b.Page(0), {36, 36, 400, 100}, FrameType::kTextFrame);
        const UIDRef picture = b.Frame(b.Page(0), {36, 200, 100, 260});
        const UIDRef story = NewStoryIn(b.Document(), u"Dear Alexandra, hello", {text});
        // The picture is a valid reference to an object without a text model, which is a different
        // failure from the null pointer used for no story.
        const UIDRef* target = c.target == 0 ? &story : c.target == 1 ? &picture : nullptr;
        // The pointers go into the case table, which outlives the request. An empty range sends
        // both positions as null.
        const int32_t* first = c.range.empty() ? nullptr : &c.range[0];
        const int32_t* end = c.range.empty() ? nullptr : &c.range[1];
        const ProductMode mode = c.selector == kPricing
                                     ? ProductMode::kPricing
                                     : ProductMode::kMerge;
        EXPECT_EQ(SendTextLink(c.selector, target, first, end, c.texts), c.result);
        // Position 5 is looked at for the refused cases too, where it has to answer "-".
        EXPECT_EQ(TextLink(story, 5, mode), c.at5);
        EXPECT_EQ(TextLink(story, 5, mode == ProductMode::kMerge ? ProductMode::kPricing : ProductMode::kMerge), "-")
            << "the other mode's tags are not these";
        if (c.result == 0) {
            // Position 4 is the blank before the name. It is looked at only after a success, when
            // a tag that began too early would cover it.
            EXPECT_EQ(TextLink(story, 4, mode), "-") << "nothing before the range";
        }
    }
}

TEST_F(AssignmentRequestsTest, ASequenceNumberBecomesTheKeyOfEveryLinkOfTheItem)
{
    struct Case {
        const char* why;
        bool item;
        const int32_t* number;
        int32_t result;
        std::string key;  // of both links afterwards
    };
    const int32_t n42 = 42, largest = std::numeric_limits<int32_t>::max(), negative = -7;
    // A missing number or item answers 1 here, not the -1 of the link requests, and leaves both
    // keys at "1". The largest number gives a key of 10 digits, well within the 64 characters.
    const Case kCases[] = {
        {"the worked example: 42 as two digits", true, &n42, 0, "42"},
        {"the largest number", true, &largest, 0, "2147483647"},
        {"a number below 1 is a key like any other", true, &negative, 0, "-7"},
        {"no number", true, nullptr, 1, "1"},
        {"no item", false, &n42, 1, "1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef text = b.Frame(b.Page(0), {36, 36, 300, 100}, FrameType::kTextFrame);
        const UIDRef story = NewStoryIn(b.Document(), u"Hi Alexandra!", {text});
        // Position 3 with length 9 is "Alexandra", so the story has text before and after the
        // tagged run.
        TagLinkRun(story, 3, 9, MakeTextLink("Name", "1"));
        const UIDRef picture = b.Frame(b.Page(0), {36, 200, 100, 260});
        const VariableLinkInfo town = MakeTextLink("Town", "1");
        ASSERT_EQ(SetFrameLinkInfo(picture, &town), 0);
        // The request names the group, not its members: the link on the picture and the one inside
        // the text frame's story have to be reached through it.
        const UIDRef group = b.Group({text, picture});
        // Set only now, after the links were made, so that the merge mode found after the request
        // must come from the request itself. It switches the mode even when the number or the item
        // is absent.
        GetMergePrefsState().productMode = ProductMode::kPricing;

        MergeModuleTestRequest request(
            SetObjectSequenceNumberRequest{.item = c.item ? &group : nullptr, .number = c.number});
        request.Send();
        EXPECT_EQ(request.Result(), c.result);
        EXPECT_EQ(GetMergePrefsState().productMode, ProductMode::kMerge);
        EXPECT_EQ(FrameLinkText(picture), "Town=" + c.key);
        EXPECT_EQ(TextLinkText(story, 3), "Name=" + c.key);
    }
}

// The rules companion on the bus: what request 2003 carried (the tag record and the item), answering a status.
class RulesCompanion {
public:
    RulesCompanion() : fRules(kRulesModuleInterface)
    {
        // The handler captures this, so the object has to stay where it is while requests are
        // sent. The bus double is the last member and is destroyed first, so the handler is gone
        // before the fields it writes.
        fRules.OnSelector(SelectorNumber(RulesSelector::kSetFrameRuleTag), [this](ModuleRequestBlock& block) {
            ++stores;
            const auto request = FrameRuleTagRequest::Decode(block.replyArea, block.argumentArea);
            // The tag is copied because it belongs to the sender, who need not keep it once the
            // request has been answered.
            std::memcpy(&stored, request.tag, sizeof stored);
            item = request.frame;
            // The test sets the answer before it sends, so the same handler plays both a companion
            // that stores the tag and one that fails.
            block.status = answer;
        });
    }
    int32_t answer = 0;
    int32_t stores = 0;
    RuleTagRecord stored;
    RuleObjectRef item{};

private:
    BusDouble fRules;
};

TEST_F(AssignmentRequestsTest, AnItemsRuleTagIsStoredByTheRulesCompanion)
{
    struct Case {
        const char* why;
        LumenfieldSelector selector;
        bool item;
        const char* key;
        const char* rule;
        const char* criteria;
        int32_t answer;  // the companion's status
        int32_t result;
        bool sent;
    };
    constexpr LumenfieldSelector kMerge = LumenfieldSelector::kAssignObjectRule;
    constexpr LumenfieldSelector kPricing = LumenfieldSelector::kAssignPricingObjectRule;
    // Three outcomes are told apart: a failure of the companion comes back unchanged (-6), an
    // overlong key gives -1, and a missing item gives 1. In the last two the companion is not
    // asked at all.
    const Case kCases[] = {
        {"626: rule name and key, no criteria", kMerge, true, "3", "Discount", nullptr, 0, 0, true},
        {"624 with the search criteria", kPricing, true, "A17", "Discount", "ByCode", 0, 0, true},
        {"a key of 64 bytes fits", kPricing, true, k64.c_str(), "Discount", "ByCode", 0, 0, true},
        {"the companion's failure is the answer", kMerge, true, "3", "Gone", nullptr, -6, -6, true},
        {"a key longer than its 64 bytes is refused", kMerge, true, k65.c_str(), "Discount", nullptr, 0, -1, false},
        {"no item", kPricing, false, "3", "Discount", nullptr, 0, 1, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {10, 10, 50, 50});
        RulesCompanion rules;
        rules.answer = c.answer;
        // Room for the key, the rule name and the criteria, the three texts a rule request can
        // carry.
        SentTexts sent(3);
        // 626 and 624 lay out their arguments alike.
        MergeModuleTestRequest request(AssignObjectRuleRequest{.item = c.item ? &frame : nullptr,
                                                               .key = sent.Of(c.key),
                                                               .ruleName = sent.Of(c.rule),
                                                               .setName = sent.Of(c.criteria)},
                                       c.selector);
        request.Send();
        EXPECT_EQ(request.Result(), c.result);
        // The mode follows the selector in the refused cases as well, so it is checked before the
        // cases without a sent request are left.
        EXPECT_EQ(GetMergePrefsState().productMode,
                  c.selector == kPricing ? ProductMode::kPricing
                                                                             : ProductMode::kMerge);
        ASSERT_EQ(rules.stores, c.sent ? 1 : 0);
        // Nothing was received in these cases, so the companion's copy of the tag holds nothing to
        // compare.
        if (!c.sent) continue;
        EXPECT_EQ(rules.item, ToRuleObjectRef(frame));
        EXPECT_EQ(rules.stored.version, 2u);
        EXPECT_EQ(rules.stored.flags, 0);
        // The record's member names do not match what this request puts in them: the rule name
        // goes to collectionName, the key to setText and the criteria to keyText. The positions
        // follow from the sizes: 5 plus 256 bytes for the rule name is 261, and 65 more for the
        // key is 326.
        EXPECT_EQ(Text(rules.stored.collectionName), c.rule) << "the rule name at 5";
        EXPECT_EQ(Text(rules.stored.setText), c.key) << "the key at 261";
        // Absent criteria arrive as an empty text, so the companion does not have to deal with a
        // missing one.
        EXPECT_EQ(Text(rules.stored.keyText), c.criteria ? c.criteria : "") << "the search criteria at 326";
        EXPECT_EQ(rules.stored.status, 0) << "the tag counts";
    }

    // A rule name may fill the 255 bytes of its field.
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 10, 50, 50});
    RulesCompanion rules;
    // The first byte is the length, 255, and the next line fills the remaining 255 bytes. This is
    // the longest text that one length byte can describe.
    uint8_t rule[256] = {255};
    std::memset(rule + 1, 'r', 255);
    // The key and the criteria are left out, so their pointers are null; the request still
    // succeeds and the key arrives empty.
    MergeModuleTestRequest full(AssignObjectRuleRequest{.item = &frame, .ruleName = rule});
    full.Send();
    EXPECT_EQ(full.Result(), 0);
    EXPECT_EQ(Text(rules.stored.collectionName), std::string(255, 'r'));
    EXPECT_EQ(Text(rules.stored.setText), "") << "no key";
}

TEST_F(AssignmentRequestsTest, WithoutTheRulesCompanionARuleTagIsNotStored)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 10, 50, 50});
    const PText key("3"), rule("Discount");
    MergeModuleTestRequest request(AssignObjectRuleRequest{.item = &frame, .key = key.bytes, .ruleName = rule.bytes});
    request.Send();
    // No RulesCompanion is made in this test, so nothing answers on the bus. The caller gets
    // -1018, which can be told from the -1 of an overlong key and the 1 of a missing item.
    EXPECT_EQ(request.Result(), -1018);
}

}  // namespace

}  // namespace AssignmentRequestsTestFile
