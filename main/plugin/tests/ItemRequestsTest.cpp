// Requests 627 and 625 (an item's rule tag, as the rules companion keeps it, with the page the item lies on) and
// 1218 (an item's script name set, read back by 1219 and found by 1217).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/doc/ICommandProcessor.h"
#include "host/testing/BusDouble.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/document/DocumentMarks.h"
#include "main/document/PlacedPictureRecords.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/merge/ItemCollectionVisitors.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"
#include "common/bus/ModuleRoutes.h"

namespace ItemRequestsTestFile {

namespace {

// The first byte is the length and the characters follow without a terminator, so {3, 'o', 'l',
// 'd'} reads as "old". A length of 0 gives the empty string.
std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// Writes the same length-first form that Text reads. The text may have at most 255 characters, and
// the field must hold one byte more than the text. Bytes behind the text keep what they had.
void Put(uint8_t* field, const std::string& text)
{
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

class ItemRequestsTest : public WithModeSwitchByPreference<MainDocumentTest> {
protected:
};

// The rules companion on the bus with one tag for every item it is asked about (request 2001).
class RulesCompanion {
public:
    // The handler captures this, so the object must stay at its address while the bus can call it.
    // It reads tag and answer only when a request arrives, which lets a test fill them after
    // construction.
    RulesCompanion() : fRules(kRulesModuleInterface)
    {
        fRules.OnSelector(SelectorNumber(RulesSelector::kGetFrameRuleTag), [this](ModuleRequestBlock& block) {
            const auto request = FrameRuleTagRequest::Decode(block.replyArea, block.argumentArea);
            asked = request.frame;
            std::memcpy(request.tag, &tag, sizeof tag);
            // The tag has been copied by now even when answer is a failure. The failing case
            // therefore proves that the request itself drops the texts.
            block.status = answer;
        });
    }
    int32_t answer = 0;
    RuleTagRecord tag;
    // The reference from the latest request, kept so that a test can check which item the
    // companion was asked about.
    RuleObjectRef asked{};

private:
    BusDouble fRules;
};

// What request 627 or 625 answered.
struct RuleInfo {
    // The presets are values that no case expects, so a member left unset can't pass for an
    // answer.
    int32_t result = -99;
    std::string rule = "?", key = "?", criteria = "?", page = "?";
    int32_t pageNumber = -99;
};
// Sends one request and gathers its outs. The texts land in local buffers and are converted after
// Send, while the page number is written straight into info through its pointer.
RuleInfo AskRule(LumenfieldSelector selector, const UIDRef* item)
{
    // The buffers start with "old" because the failing cases expect empty texts: a request that
    // returns early without clearing its outs would show "old".
    uint8_t rule[256] = {3, 'o', 'l', 'd'}, key[256] = {3, 'o', 'l', 'd'}, criteria[256] = {3, 'o', 'l', 'd'},
            page[256] = {3, 'o', 'l', 'd'};
    RuleInfo info;
    // 627 and 625 lay out their arguments alike.
    MergeModuleTestRequest request(GetObjectRuleInfoRequest{.item = item,
                                                            .ruleName = rule,
                                                            .key = key,
                                                            .setName = criteria,
                                                            .pageName = page,
                                                            .pageNumber = &info.pageNumber},
                                   selector);
    request.Send();
    info.result = request.Result();
    info.rule = Text(rule);
    info.key = Text(key);
    info.criteria = Text(criteria);
    info.page = Text(page);
    return info;
}

// Runs each case through both the companion's answer and the mode the request leaves behind.
// Failures expect emptied texts and page number 0, not the presets.
TEST_F(ItemRequestsTest, AnItemsRuleTagAndItsPageAreReadBack)
{
    DocumentSetup setup;
    // Three pages let the frame lie on neither the first nor the last. Page(1) counts from 0, so
    // the expected answer is page name "2" and number 2.
    setup.pageCount = 3;
    DocumentBuilder b(setup);
    const UIDRef frame = b.Frame(b.Page(1), {10, 10, 50, 50});
    const UIDRef invalid;

    struct Case {
        const char* why;
        LumenfieldSelector selector;
        const UIDRef* item;
        bool companion;
        int32_t answer;
        std::string keyField;  // what the companion keeps at 261
        RuleInfo want;
    };
    constexpr LumenfieldSelector kMerge = LumenfieldSelector::kGetObjectRuleInfo;
    constexpr LumenfieldSelector kPricing = LumenfieldSelector::kGetPricingObjectRuleInfo;
    const Case kCases[] = {
        {"627: the three texts by their place, the page counted from 1", kMerge, &frame, true, 0, "3",
         {0, "Discount", "3", "ByCode", "2", 2}},
        {"625 reads the same in pricing mode", kPricing, &frame, true, 0, "3", {0, "Discount", "3", "ByCode", "2", 2}},
        {"a key whose length byte claims more than its field is read within the field", kMerge, &frame, true, 0,
         std::string(64, 'k') + "\xC8", {0, "Discount", std::string(64, 'k'), "ByCode", "2", 2}},
        {"the companion's failure is the answer; the outs stay empty", kMerge, &frame, true, 5, "3",
         {5, "", "", "", "", 0}},
        {"no rules companion", kPricing, &frame, false, 0, "3", {-1018, "", "", "", "", 0}},
        {"no item", kMerge, nullptr, true, 0, "3", {1, "", "", "", "", 0}},
        {"the invalid reference", kPricing, &invalid, true, 0, "3", {1, "", "", "", "", 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Lives for one pass of the loop, so the case without a companion doesn't inherit the one
        // from the pass before. It is built in place by emplace, which the captured this needs.
        std::optional<RulesCompanion> companion;
        if (c.companion) {
            companion.emplace();
            RuleTagRecord& tag = companion->tag;
            Put(tag.collectionName, "Discount");
            // The field holds 64 characters; a longer text claims more than it holds.
            const std::string key = c.keyField.substr(0, 64);
            // The names cross over here: setText comes back as the key, and keyText below comes
            // back in the out called setName, which AskRule keeps as criteria.
            Put(tag.setText, key);
            // Must follow Put, which has just set the length to 64. The 65th character of keyField
            // only signals this case; the field then claims 200 characters, and the expected key
            // is still the 64 that fit.
            if (c.keyField.size() > 64) tag.setText[0] = 200;
            Put(tag.keyText, "ByCode");
            tag.status = 0;
            companion->answer = c.answer;
        }
        const RuleInfo got = AskRule(c.selector, c.item);
        EXPECT_EQ(got.result, c.want.result);
        EXPECT_EQ(got.rule, c.want.rule);
        EXPECT_EQ(got.key, c.want.key);
        EXPECT_EQ(got.criteria, c.want.criteria);
        EXPECT_EQ(got.page, c.want.page);
        EXPECT_EQ(got.pageNumber, c.want.pageNumber);
        // The selector decides the mode even when the request fails, so this is checked for every
        // case, including those without an item or companion.
        EXPECT_EQ(GetMergePrefsState().productMode,
                  c.selector == kPricing ? ProductMode::kPricing : ProductMode::kMerge);
        // Compares addresses: only the cases that pass the real frame to a present companion have
        // a reference to check.
        if (c.companion && c.item == &frame) {
            EXPECT_EQ(companion->asked, ToRuleObjectRef(frame));
        }
    }

    // The outs are each optional.
    RulesCompanion rules;
    Put(rules.tag.collectionName, "Discount");
    MergeModuleTestRequest bare(GetObjectRuleInfoRequest{.item = &frame});
    bare.Send();
    EXPECT_EQ(bare.Result(), 0);
}

// Sets the item's script name by request 1218; the answer.
int32_t SetName(const UIDRef* item, const char* name)
{
    MergeModuleTestRequest request(ItemScriptNameAssignment{.item = item, .name = name});
    request.Send();
    // The status of the block is separate from the result: a refused name still has status 0 and
    // reports the refusal as result 0, against 1 for a stored name.
    EXPECT_EQ(request.block.status, 0);
    return request.Result();
}
// The item's script name by request 1219.
std::string NameOf(const UIDRef& item)
{
    // The lower-case preset differs from the "Old" that the tests store, so an unwritten buffer
    // isn't mistaken for a kept name.
    uint8_t name[256] = {3, 'o', 'l', 'd'};
    MergeModuleTestRequest request(ItemScriptNameLookup{.item = &item, .name = name});
    request.Send();
    return Text(name);
}

TEST_F(ItemRequestsTest, AnItemsScriptNameIsStoredAndRefusedWhenItDoesNotFit)
{
    // 255 is the largest count a length byte can hold; with that byte the name fills the 256 bytes
    // exactly.
    const std::string longest(255, 'n');
    // A name that does not end within the 256 bytes the record holds, then its end (which must not be needed).
    std::vector<char> tooLong(300, 'x');
    tooLong.push_back('\0');
    const UIDRef invalid;
    struct Case {
        const char* why;
        bool item;
        const char* name;
        int32_t result;
        std::string stored;  // the name read back
    };
    const Case kCases[] = {
        {"a name", true, "Logo", 1, "Logo"},
        {"the longest name", true, longest.c_str(), 1, longest},
        {"an empty name stores an empty record", true, "", 1, ""},
        {"no name is the empty name", true, nullptr, 1, ""},
        {"one byte more is refused, the old name stays", true, tooLong.data(), 0, "Old"},
        {"no item stores nothing and says so", false, "Logo", 0, "Old"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {10, 10, 50, 50});
        // Each case starts from a stored name, so a refusal can be told from a name that was
        // cleared.
        ASSERT_EQ(SetName(&frame, "Old"), 1);
        EXPECT_EQ(SetName(c.item ? &frame : nullptr, c.name), c.result);
        EXPECT_EQ(NameOf(frame), c.stored);
        if (c.result == 1) {
            // The record: version 1 big-endian, then the name in 256 bytes.
            const std::string entry = Entry(frame, kMainPageItemKind, "rozJ");
            // 4 bytes of version and 256 of name make 260, whatever the length of the name; an
            // empty one takes the same space.
            ASSERT_EQ(entry.size(), 260u);
            // The explicit count of 4 is needed because the text starts with zero bytes, which
            // would otherwise end it at once. For "Logo" the fifth byte is 4.
            EXPECT_EQ(entry.substr(0, 5), std::string("\0\0\0\1", 4) + static_cast<char>(c.stored.size()));
        }
    }
    EXPECT_EQ(SetName(&invalid, "Logo"), 0) << "the invalid reference";

    // A new name is one step that undo takes back.
    {
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {10, 10, 50, 50});
        ASSERT_EQ(SetName(&frame, "Old"), 1);
        ASSERT_EQ(SetName(&frame, "New"), 1);
        // A single undo must remove "New" and leave the earlier assignment in place.
        ASSERT_EQ(Processor()->Undo(), kSuccess);
        EXPECT_EQ(NameOf(frame), "Old");
    }

    // The name is the one the search by name finds, in the mode it was stored in.
    DocumentBuilder b;
    const UIDRef other = b.Frame(b.Page(0), {60, 10, 90, 50});
    const UIDRef named = b.Frame(b.Page(0), {100, 10, 150, 50});
    // The first frame gets a different name, so a search that merely returned the first named item
    // would fail.
    ASSERT_EQ(SetName(&other, "Photo"), 1);
    ASSERT_EQ(SetName(&named, "Logo"), 1);
    const UIDRef document = b.Document();
    // Written in lower case while the stored name is "Logo": the search must ignore case.
    uint8_t wanted[256] = {4, 'l', 'o', 'g', 'o'};
    UIDRef found;
    MergeModuleTestRequest find(FindNamedObjectRequest{.document = &document, .name = wanted, .found = &found});
    find.Send();
    // Success is 0 here, unlike the 1 that SetName returns.
    EXPECT_EQ(find.Result(), 0);
    EXPECT_EQ(found, named);
}

// What request 575 answered for a frame, each out preset so that an untouched one shows.
struct PlacedContent {
    int32_t result = -99;
    std::string name = "?";
    int32_t contentClass = -99;
    PMRect bounds{-9, -9, -9, -9};
    double values[4] = {-9, -9, -9, -9};
    int16_t flag = -9;
};
// The request hands over the name as an allocated C string, which the caller must release with
// free. If it sets none, the pointer stays null and name keeps "?".
PlacedContent AskPlacedContent(const UIDRef* frame)
{
    PlacedContent got;
    char* name = nullptr;
    MergeModuleTestRequest request(GetPlacedFrameContentRequest{
        .frame = frame,
        .picturePath = &name,
        .contentClass = &got.contentClass,
        .bounds = &got.bounds,
        .transform = {&got.values[0], &got.values[1], &got.values[2], &got.values[3]},
        .placementFlag = &got.flag});
    request.Send();
    got.result = request.Result();
    if (name) {
        got.name = name;
        std::free(name);
    }
    return got;
}

TEST_F(ItemRequestsTest, PlacedFrameContentAnswersTheRecordTheFrameNames)
{
    DocumentBuilder b;
    const UIDRef placed = b.Frame(b.Page(0), {0, 0, 50, 50});
    const UIDRef beyond = b.Frame(b.Page(0), {60, 0, 110, 50});
    const UIDRef plain = b.Frame(b.Page(0), {120, 0, 170, 50});
    PlacedPictureRecordsState& state = GetPlacedPictureRecordsState();
    // The records are shared state, so the test clears them before use and again at its end;
    // record 0 below is then the one it pushes.
    state.Reset();
    PlacedPictureRecord record;
    record.filePath.SetCString("/pictures/gull \xc3\xa9.png");
    record.contentClass = ClassID(0x5E05);
    record.contentBounds = {-5, -4, 45, 46};
    record.contentTransform = {30, 2, 0.5, 0.75};
    state.records.push_back(record);
    ASSERT_EQ(SetFramePlacedPictureIndex(placed, 0, 0), 1);  // a repeat placement of record 0
    // The list holds one record, so index 1 lies just past its end.
    ASSERT_EQ(SetFramePlacedPictureIndex(beyond, 1, 1), 1);  // names a record this run does not have

    const PlacedContent got = AskPlacedContent(&placed);
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.name, "/pictures/gull \xc3\xa9.png");
    EXPECT_EQ(got.contentClass, 0x5E05);
    EXPECT_EQ(got.bounds, (PMRect{-5, -4, 45, 46}));
    // Copied into vectors so that the elements are compared; comparing the array itself would
    // compare addresses.
    EXPECT_EQ(std::vector<double>(got.values, got.values + 4), (std::vector<double>{30, 2, 0.5, 0.75}));
    EXPECT_EQ(got.flag, 0);

    // No record: -1 and nothing written.
    const UIDRef invalid;
    // The cast gives the null entry the same type as the others, without which the list's element
    // type can't be deduced. The four entries cover an index out of range, a frame without an
    // index, an invalid reference and no reference.
    for (const UIDRef* frame : {&beyond, &plain, &invalid, static_cast<const UIDRef*>(nullptr)}) {
        const PlacedContent none = AskPlacedContent(frame);
        EXPECT_EQ(none.result, -1);
        EXPECT_EQ(none.name, "?");
        EXPECT_EQ(none.contentClass, -99);
        EXPECT_EQ(none.flag, -9);
    }

    // The outs are optional.
    MergeModuleTestRequest bare(GetPlacedFrameContentRequest{.frame = &placed});
    bare.Send();
    EXPECT_EQ(bare.Result(), 0);
    state.Reset();
}

TEST_F(ItemRequestsTest, PassThruImageMarkIsAnsweredForEveryItem)
{
    DocumentBuilder b;
    const UIDRef marked = b.Frame(b.Page(0), {0, 0, 50, 50});
    const UIDRef unmarked = b.Frame(b.Page(0), {60, 0, 110, 50});
    TogglePassThruImageMark(marked);
    // Toggling depends on the earlier state, so this confirms that the mark is now on before the
    // request is tested.
    ASSERT_EQ(ItemHasPassThruImageMark(marked), 1);
    const UIDRef invalid;
    struct Case {
        const UIDRef* item;
        int16_t flag;
    };
    for (const Case& c : {Case{&marked, 1}, Case{&unmarked, 0}, Case{&invalid, 0}, Case{nullptr, 0}}) {
        // 7 is neither expected answer, so the request must write 0 even for an invalid or null
        // item. Such items still give result 0, unlike request 575, which answers -1.
        int16_t flag = 7;
        MergeModuleTestRequest request(QueryPassThruImageRequest{.item = c.item, .passThru = &flag});
        request.Send();
        EXPECT_EQ(request.block.status, 0);
        EXPECT_EQ(request.Result(), 0);
        EXPECT_EQ(flag, c.flag);
    }
}

}  // namespace

}  // namespace ItemRequestsTestFile
