// The data-tag manager on a document's stories: tag runs found whole across formatting changes, told apart by
// their IDs, never holding a thread's final character or an anchored item; tags applied with IDs unique in the
// document, removed whole, merged into by an edit in one undo step; the item records of page items.
#include "main/merge/DataTagManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/doc/ICommandProcessor.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TaggedText.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/AttrImportExport.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/merge/VariableLinkInfo.h"

namespace DataTagManagerTestFile {

namespace {

using Lookup = ErrorCode (IORVSDataTagManager::*)(const UIDRef&, int32_t&, int32_t&, DataTagFound*, Ptr*);

class DataTagManagerTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        GetDocumentDefinitionState().batchRunActive = 1;  // the document watch leaves the test's documents alone
    }

    InterfacePtr<IORVSDataTagManager> Manager()
    {
        InterfacePtr<IORVSDataTagManager> manager(Session(), IID_IORVSDATATAGMANAGER);
        EXPECT_TRUE(manager) << "the manager lives on the session";
        return manager;
    }
    static UIDRef NewStory(const UIDRef& document, const std::u16string& text)
    {
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(document, PMString(text), &story), kSuccess);
        return story;
    }
    // Lays a tag with the ID straight onto the text, as a document read from a file may hold it.
    static void Tag(const UIDRef& story, int32_t start, int32_t length, int32_t id, const char* owner = "Veldspinner",
                    ClassID boss = kMergeTagAttributeBoss, std::vector<uint8_t> data = {1, 2, 3})
    {
        DataTagAttribute tag{boss, {}, id, std::move(data)};
        FillTagLabelKey(tag.label, ProductMode::kMerge);
        tag.label.table = PMString(owner);
        ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, start, length, {tag.ToTextAttribute()}), kSuccess);
    }
    static void Format(const UIDRef& story, int32_t start, int32_t length)
    {
        ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, start, length, {{kTextAttrPointSize, PMString("14")}}), kSuccess);
    }
    // "start+length" of what the lookup found, or "none" (with the in/out range checked to be unchanged).
    std::string Find(Lookup lookup, const UIDRef& story, int32_t start, int32_t length)
    {
        InterfacePtr<IORVSDataTagManager> manager = Manager();
        DataTagFound found;
        Ptr blob = nullptr;
        int32_t s = start, l = length;
        EXPECT_EQ(((*manager).*lookup)(story, s, l, &found, &blob), kSuccess);
        if (blob) MemDisposePtr(blob);
        if (found.start < 0) {
            EXPECT_EQ(found.length, -1);
            EXPECT_EQ(s, start);
            EXPECT_EQ(l, length);
            return "none";
        }
        EXPECT_EQ(s, found.start);
        EXPECT_EQ(l, found.length);
        return std::to_string(found.start) + "+" + std::to_string(found.length);
    }
    // The IDs of the tag attributes along the story's runs, neighbours of one ID joined: "0+3:5 3+2:-" (text
    // without a tag shows "-").
    static std::string TagRuns(const UIDRef& story)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        struct Span {
            int32_t start, length;
            std::string id;
        };
        std::vector<Span> spans;
        for (const TextRun& run : model->GetCharacterRuns()) {
            std::string id = "-";
            for (ClassID boss : {kMergeTagAttributeBoss, kPricingTagAttributeBoss})
                if (const TextAttribute* attribute = TextAttributes::Find(run.attributes, boss))
                    id = std::to_string(ReadTagAttributeID(attribute->value).value_or(-99));
            if (!spans.empty() && spans.back().id == id) spans.back().length += run.length;
            else spans.push_back({run.start, run.length, id});
        }
        std::string out;
        for (const Span& span : spans)
            out += (out.empty() ? "" : " ") + std::to_string(span.start) + "+" + std::to_string(span.length) + ":" + span.id;
        return out;
    }
    std::vector<uint8_t> LinkBlob(const char* key)
    {
        VariableLinkInfo record;
        record.key[0] = static_cast<uint8_t>(std::strlen(key));
        std::memcpy(record.key + 1, key, record.key[0]);
        Ptr blob = nullptr;
        EXPECT_EQ(EncodeLinkInfo(&record, &blob, 0), 0);
        std::vector<uint8_t> bytes(blob, blob + MemGetPtrSize(blob));
        MemDisposePtr(blob);
        return bytes;
    }
};

TEST_F(DataTagManagerTest, TagRunsAreFoundWhole)
{
    // "abcdefghij" and the final return: 11 characters.
    struct Case {
        const char* why;
        std::function<void(const UIDRef&)> setUp;
        Lookup lookup;
        int32_t start, length;
        const char* found;
    };
    const auto split = [](const UIDRef& s) { Tag(s, 2, 4, 5); Format(s, 4, 3); };
    const auto adjacent = [](const UIDRef& s) { Tag(s, 0, 3, 1); Tag(s, 3, 3, 2); };
    const auto toTheEnd = [](const UIDRef& s) { Tag(s, 5, 6, 9); };
    const auto gap = [](const UIDRef& s) { Tag(s, 0, 2, 7); Tag(s, 4, 2, 7); };
    const auto later = [](const UIDRef& s) { Tag(s, 3, 2, 4); };
    const auto foreign = [](const UIDRef& s) { Tag(s, 0, 4, 3, "Cartavel"); Tag(s, 4, 2, 4, "Veldspinner", kPricingTagAttributeBoss); };
    const Case kCases[] = {
        {"a tag whose formatting changes halfway is one run", split, &IORVSDataTagManager::GetDataTagAt, 5, 0, "2+4"},
        {"... found from its last character", split, &IORVSDataTagManager::GetDataTagAt, 2, 0, "2+4"},
        {"adjacent tags with different IDs are two runs", adjacent, &IORVSDataTagManager::GetDataTagAt, 2, 0, "0+3"},
        {"... the second", adjacent, &IORVSDataTagManager::GetDataTagAt, 3, 0, "3+3"},
        {"next from the first's start with length 0 is the first", adjacent, &IORVSDataTagManager::GetNextDataTag, 0, 0, "0+3"},
        {"next from the first's start with length 1 is the second", adjacent, &IORVSDataTagManager::GetNextDataTag, 0, 1, "3+3"},
        {"next from inside the last tag: none", adjacent, &IORVSDataTagManager::GetNextDataTag, 4, 0, "none"},
        {"next from untagged text is the following tag", later, &IORVSDataTagManager::GetNextDataTag, 0, 0, "3+2"},
        {"previous of the second is the first", adjacent, &IORVSDataTagManager::GetPreviousDataTag, 3, 0, "0+3"},
        {"a tag at the story's start is its own previous", adjacent, &IORVSDataTagManager::GetPreviousDataTag, 1, 0, "0+3"},
        {"previous from untagged text after a tag", later, &IORVSDataTagManager::GetPreviousDataTag, 8, 0, "3+2"},
        {"a tag to the story's end is reported one shorter", toTheEnd, &IORVSDataTagManager::GetDataTagAt, 6, 0, "5+5"},
        {"nothing at the story's last character", toTheEnd, &IORVSDataTagManager::GetDataTagAt, 10, 0, "none"},
        {"previous from the last character is the last tag", toTheEnd, &IORVSDataTagManager::GetPreviousDataTag, 10, 0, "5+5"},
        {"runs of one ID apart are two tags", gap, &IORVSDataTagManager::GetDataTagAt, 1, 0, "0+2"},
        {"... and the second", gap, &IORVSDataTagManager::GetNextDataTag, 0, 1, "4+2"},
        {"the first tag beginning within the length", later, &IORVSDataTagManager::GetDataTagAt, 0, 5, "3+2"},
        {"none beginning within the length", later, &IORVSDataTagManager::GetDataTagAt, 0, 3, "none"},
        {"untagged text", later, &IORVSDataTagManager::GetDataTagAt, 7, 0, "none"},
        {"another owner and the other mode's class are invisible", foreign, &IORVSDataTagManager::GetDataTagAt, 0, 6, "none"},
        {"... to next", foreign, &IORVSDataTagManager::GetNextDataTag, 0, 0, "none"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef story = NewStory(b.Document(), u"abcdefghij");
        c.setUp(story);
        EXPECT_EQ(Find(c.lookup, story, c.start, c.length), c.found);
    }
}

TEST_F(DataTagManagerTest, ARunHoldingAnAnchoredItemIsNoTag)
{
    // The anchor character of an owned item inside the tag's run; the same tag without it is found.
    DocumentBuilder b;
    const UIDRef anchored = NewStory(b.Document(), u"ab\uFFFCcd");
    Tag(anchored, 0, 5, 3);
    EXPECT_EQ(Find(&IORVSDataTagManager::GetDataTagAt, anchored, 1, 0), "none");
    EXPECT_EQ(Find(&IORVSDataTagManager::GetNextDataTag, anchored, 0, 0), "none");
    const UIDRef plain = NewStory(b.Document(), u"abXcd");
    Tag(plain, 0, 5, 3);
    EXPECT_EQ(Find(&IORVSDataTagManager::GetDataTagAt, plain, 1, 0), "0+5");
}

TEST_F(DataTagManagerTest, LookupsHandOutTheLabelsAndACopyOfTheData)
{
    DocumentBuilder b;
    const UIDRef story = NewStory(b.Document(), u"Dear \u013Cauma,");
    Tag(story, 5, 5, 12, "Veldspinner", kMergeTagAttributeBoss, {0x00, 0x3C, 0xFF});
    InterfacePtr<IORVSDataTagManager> manager = Manager();
    DataTagFound found;
    Ptr blob = nullptr;
    int32_t start = 6, length = 0;
    ASSERT_EQ(manager->GetDataTagAt(story, start, length, &found, &blob), kSuccess);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(blob, blob + MemGetPtrSize(blob)), (std::vector<uint8_t>{0x00, 0x3C, 0xFF}));
    MemDisposePtr(blob);
    EXPECT_EQ(found.label.table.GetUTF8String(), "Veldspinner");
    EXPECT_EQ(found.label.key.GetUTF8String(), "Highlight");
    EXPECT_EQ(start, 5);
    EXPECT_EQ(length, 5);
    // Without places for the outputs the lookup still reports the range.
    start = 7;
    length = 0;
    EXPECT_EQ(manager->GetDataTagAt(story, start, length, nullptr, nullptr), kSuccess);
    EXPECT_EQ(start, 5);
}

TEST_F(DataTagManagerTest, ApplyingReplacesWholeTagsWithAnIDUniqueInTheDocument)
{
    DocumentBuilder b;
    const UIDRef story = NewStory(b.Document(), u"abcdefghij");
    InterfacePtr<IORVSDataTagManager> manager = Manager();
    TagLabelKey label;
    FillTagLabelKey(label, ProductMode::kMerge);
    const std::vector<uint8_t> link = LinkBlob("K1");

    Tag(story, 0, 6, 41);
    Tag(story, 8, 1, 50);
    // A range that cuts into the older tag removes all of it first; the new ID lies above those of the document.
    ASSERT_EQ(manager->ApplyDataTag(story, label, link.data(), static_cast<int32_t>(link.size()), 4, 3), kSuccess);
    EXPECT_EQ(TagRuns(story), "0+4:- 4+3:51 7+1:- 8+1:50 9+2:-");
    // Adjacent tags get different IDs and stay two runs, also when the session starts afresh (the IDs come from
    // the document, not from a clock).
    GetTagAttributeState().Reset();
    ASSERT_EQ(manager->ApplyDataTag(story, label, link.data(), static_cast<int32_t>(link.size()), 7, 1), kSuccess);
    ASSERT_EQ(manager->ApplyDataTag(story, label, link.data(), static_cast<int32_t>(link.size()), 2, 2), kSuccess);
    EXPECT_EQ(TagRuns(story), "0+2:- 2+2:53 4+3:51 7+1:52 8+1:50 9+2:-");
    EXPECT_EQ(Find(&IORVSDataTagManager::GetNextDataTag, story, 4, 1), "7+1");
    EXPECT_EQ(Find(&IORVSDataTagManager::GetNextDataTag, story, 7, 1), "8+1");

    // A range to the story's end leaves the final return alone.
    ASSERT_EQ(manager->ApplyDataTag(story, label, link.data(), static_cast<int32_t>(link.size()), 9, 2), kSuccess);
    EXPECT_EQ(TagRuns(story), "0+2:- 2+2:53 4+3:51 7+1:52 8+1:50 9+1:54 10+1:-");
    // The data stored is the blob given.
    Ptr blob = nullptr;
    int32_t start = 9, length = 0;
    manager->GetDataTagAt(story, start, length, nullptr, &blob);
    ASSERT_NE(blob, nullptr);
    VariableLinkInfo record;
    EXPECT_EQ(DecodeLinkInfoAndFree(blob, 1, &record, 0), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record.key + 1), record.key[0]), "K1");

    // A null blob only removes, whole tags.
    ASSERT_EQ(manager->ApplyDataTag(story, label, nullptr, 0, 3, 2), kSuccess);
    EXPECT_EQ(TagRuns(story), "0+7:- 7+1:52 8+1:50 9+1:54 10+1:-");
}

TEST_F(DataTagManagerTest, IDsAreUniquePerDocumentAndNeverWrap)
{
    DocumentBuilder first, second;
    const UIDRef a = NewStory(first.Document(), u"abcdef");
    const UIDRef b = NewStory(second.Document(), u"abcdef");
    Tag(a, 0, 2, 100);
    Tag(b, 0, 2, 7);
    auto create = [](const UIDRef& story) {
        return CreateDataTagAttribute(PMString("Veldspinner"), PMString("k"), PMString("f"), PMString("v"), nullptr, 0,
                                      story.GetDataBase(), ProductMode::kMerge)
            ->uniqueID;
    };
    EXPECT_EQ(create(a), 101);
    EXPECT_EQ(create(a), 102) << "made twice before either is applied: still two IDs";
    EXPECT_EQ(create(b), 8) << "each document has its own";
    // A tag laid onto the text after the document was last looked at is seen: the document changed.
    Tag(a, 2, 2, 500);
    EXPECT_EQ(create(a), 501);
    // Made twice again with no change between: the IDs still follow the last given.
    EXPECT_EQ(create(a), 502);
    // An ID at the top of the range: the lowest that no tag of the document holds.
    Tag(b, 2, 2, INT32_MAX);
    Tag(b, 4, 1, 1);
    GetTagAttributeState().Reset();
    EXPECT_EQ(create(b), 2);
    // Table tags keep their own run of IDs.
    EXPECT_EQ(CreateTableTagAttribute(PMString("T"), PMString(), PMString(), PMString(), nullptr, 0, a.GetDataBase()).uniqueID, 1);
    EXPECT_FALSE(CreateDataTagAttribute(PMString(), PMString(), PMString(), PMString(), nullptr, 0, a.GetDataBase(), ProductModeFromNumber(2)));
}

TEST_F(DataTagManagerTest, RemovingTakesWholeRunsAndUndoPutsThemBack)
{
    DocumentBuilder b;
    const UIDRef story = NewStory(b.Document(), u"abcdefghij");
    Tag(story, 1, 3, 1);
    Format(story, 2, 1);
    Tag(story, 4, 2, 2);
    Tag(story, 7, 2, 3);
    InterfacePtr<IORVSDataTagManager> manager = Manager();
    // Length 0: the whole run at the start, written back.
    int32_t start = 2, length = 0;
    ASSERT_EQ(manager->RemoveDataTag(story, start, length), kSuccess);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(TagRuns(story), "0+4:- 4+2:2 6+1:- 7+2:3 9+2:-");
    // A range that touches two tags removes both whole.
    start = 5;
    length = 3;
    ASSERT_EQ(manager->RemoveDataTag(story, start, length), kSuccess);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(TagRuns(story), "0+11:-");
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(TagRuns(story), "0+4:- 4+2:2 6+1:- 7+2:3 9+2:-");
    // Nothing at the start with length 0: nothing done.
    start = 0;
    length = 0;
    EXPECT_EQ(manager->RemoveDataTag(story, start, length), kSuccess);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 0);
}

struct RecordingEdit : IDataTagRangeEdit, IDataTagTargetEdit {
    std::function<ErrorCode(const UIDRef&, int32_t&, int32_t&)> edit;
    int32_t seenStart = -1, seenLength = -1;
    ErrorCode Edit(const UIDRef& story, int32_t& start, int32_t& length) override
    {
        seenStart = start;
        seenLength = length;
        return edit ? edit(story, start, length) : kSuccess;
    }
    ErrorCode Edit(const UIDRef& target) override { return TextCmdUtils::InsertText(target, 0, PMString("Z")); }
};

TEST_F(DataTagManagerTest, MergingWidensToWholeTagsAndIsOneUndoStep)
{
    struct Case {
        const char* why;
        int32_t start, length;
        int32_t seenStart, seenLength;
    };
    // Tags [1,4) and [6,9) of "abcdefghij".
    const Case kCases[] = {
        {"length 0 inside a tag: the tag", 2, 0, 1, 3},
        {"a range from inside one tag into the next: both whole", 2, 5, 1, 8},
        {"a range ending on untagged text keeps its end", 4, 1, 4, 1},
        {"the tag at the position just after the range is taken", 4, 2, 4, 5},
        {"untagged with length 0 stays", 5, 0, 5, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        const UIDRef story = NewStory(b.Document(), u"abcdefghij");
        Tag(story, 1, 3, 1);
        Tag(story, 6, 3, 2);
        RecordingEdit edit;
        int32_t start = c.start, length = c.length;
        ASSERT_EQ(Manager()->MergeIntoDataTag(story, edit, "0x1B9B00kORVSErrorMergeSequenceFailed", start, length), kSuccess);
        EXPECT_EQ(edit.seenStart, c.seenStart);
        EXPECT_EQ(edit.seenLength, c.seenLength);
    }

    // The edit replaces the tag's text (keeping the first character's formatting); the run after it is reported,
    // and undo takes the edit back in one step named by the key.
    DocumentBuilder b;
    const UIDRef story = NewStory(b.Document(), u"abcdefghij");
    Tag(story, 1, 3, 1);
    RecordingEdit edit;
    edit.edit = [](const UIDRef& s, int32_t& start, int32_t& length) {
        const ErrorCode error = TextCmdUtils::ReplaceText(s, start, length, PMString("Longer text"));
        length = 11;
        return error;
    };
    int32_t start = 2, length = 0;
    ASSERT_EQ(Manager()->MergeIntoDataTag(story, edit, "0x1B9B00kORVSErrorRemoveSequenceFailed", start, length), kSuccess);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(length, 11);
    EXPECT_EQ(Processor()->GetUndoNames().back().GetUTF8String(), "The data tags of the text could not be removed.");
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    EXPECT_EQ(model->GetAllText().GetUTF8String(), "abcdefghij\r");

    // The same for an edit of any target.
    EXPECT_EQ(Manager()->RunInCommandSequence(story, edit, nullptr), kSuccess);
    EXPECT_EQ(model->GetAllText().GetUTF8String(), "Zabcdefghij\r");
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(model->GetAllText().GetUTF8String(), "abcdefghij\r");
}

TEST_F(DataTagManagerTest, ItemRecordsLiveInTheItemDataOfTheirMode)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 200, 200});
    InterfacePtr<IORVSDataTagManager> manager = Manager();
    struct Case {
        const char* key;
        std::function<int32_t(Ptr)> set;
        std::function<int32_t(Ptr*)> get;
        std::function<int32_t()> remove;
        ProductMode storedMode;
    };
    const Case kCases[] = {
        {"AQMp", [&](Ptr p) { return manager->SetItemLinkData(frame, p); }, [&](Ptr* p) { return manager->GetItemLinkData(frame, p); },
         [&] { return manager->RemoveItemLinkData(frame); }, ProductMode::kPricing},
        {"AQMq", [&](Ptr p) { return manager->SetItemChartTagData(frame, p); },
         [&](Ptr* p) { return manager->GetItemChartTagData(frame, p); }, [&] { return manager->RemoveItemChartTagData(frame); },
         ProductMode::kPricing},
        {"rozP", [&](Ptr p) { return manager->SetItemActionFrameData(frame, p); },
         [&](Ptr* p) { return manager->GetItemActionFrameData(frame, p); }, [&] { return manager->RemoveItemActionFrameData(frame); },
         ProductMode::kMerge},
    };
    // In pricing mode: the link and the chart tag go to the pricing item data, the action frame to merge mode's.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.set(Block("data")), 0);
        EXPECT_EQ(Entry(frame, kMainPageItemKind, c.key, c.storedMode), "data");
        Ptr copy = reinterpret_cast<Ptr>(1);
        EXPECT_EQ(c.get(&copy), 0);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::string(copy, static_cast<size_t>(MemGetPtrSize(copy))), "data");
        MemDisposePtr(copy);
        EXPECT_EQ(c.remove(), 0);
        EXPECT_EQ(Entry(frame, kMainPageItemKind, c.key, c.storedMode), "-");
        copy = reinterpret_cast<Ptr>(1);
        EXPECT_EQ(c.get(&copy), std::string(c.key) == "rozP" ? 0 : 1) << "the action frame's read always answers 0";
        EXPECT_EQ(copy, nullptr);
    }
    GetMergePrefsState().productMode = ProductMode::kMerge;
}

TEST_F(DataTagManagerTest, TheReservedSlotsReadNothingAndLeaveTheRecordsAlone)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 200, 200});
    InterfacePtr<IORVSDataTagManager> manager = Manager();
    ASSERT_EQ(manager->SetItemLinkData(frame, Block("link")), 0);
    ASSERT_EQ(manager->SetItemChartTagData(frame, Block("chart")), 0);
    using Slot = int32_t (IORVSDataTagManager::*)(const UIDRef&, Ptr*);
    const Slot kSlots[] = {&IORVSDataTagManager::ReservedItemData1, &IORVSDataTagManager::ReservedItemData2,
                           &IORVSDataTagManager::ReservedItemData3, &IORVSDataTagManager::ReservedItemData4};
    for (size_t i = 0; i < std::size(kSlots); ++i) {
        SCOPED_TRACE(i + 1);
        Ptr value = reinterpret_cast<Ptr>(1);
        EXPECT_EQ((manager.get()->*kSlots[i])(frame, &value), 1);
        EXPECT_EQ(value, nullptr);
        EXPECT_EQ((manager.get()->*kSlots[i])(frame, nullptr), 1) << "no out value is no fault";
    }
    EXPECT_EQ(Entry(frame, kMainPageItemKind, "AQMp", ProductMode::kMerge), "link");
    EXPECT_EQ(Entry(frame, kMainPageItemKind, "AQMq", ProductMode::kMerge), "chart");
}

}  // namespace

namespace {

// Tags read from a Tagged Text file are tags like any other for the manager: each found whole with its labels,
// its data and an ID of its own, also after the story is written as Tagged Text and read again.
class DataTagManagerTaggedTextTest : public DataTagManagerTest {
protected:
    void SetUp() override
    {
        DataTagManagerTest::SetUp();
        RegisterDataTagTaggedTextAttributes();
    }
    void TearDown() override
    {
        UnregisterDataTagTaggedTextAttributes();
        DataTagManagerTest::TearDown();
    }
    struct Seen {
        int32_t start, length;
        std::string labels;
        std::vector<uint8_t> data;
        int32_t id;
    };
    // Every tag run of the story, walked with GetNextDataTag from the start.
    std::vector<Seen> Walk(const UIDRef& story)
    {
        InterfacePtr<IORVSDataTagManager> manager = Manager();
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        std::vector<Seen> seen;
        int32_t start = 0, length = 0;
        for (int guard = 0; guard < 20; ++guard) {
            DataTagFound found;
            Ptr blob = nullptr;
            const int32_t before = start;
            manager->GetNextDataTag(story, start, length, &found, &blob);
            if (found.start < 0 || (!seen.empty() && found.start == seen.back().start)) {
                if (blob) MemDisposePtr(blob);
                break;
            }
            std::vector<uint8_t> data;
            if (blob) {
                data.assign(blob, blob + MemGetPtrSize(blob));
                MemDisposePtr(blob);
            }
            const std::optional<PMString> value = TextAttributes::Value(model->GetCharacterAttributes(found.start), kMergeTagAttributeBoss);
            const int32_t id = value ? ReadTagAttributeID(*value).value_or(-1) : -1;
            seen.push_back({found.start, found.length,
                            found.label.table.GetUTF8String() + "|" + found.label.key.GetUTF8String() + "|" +
                                found.label.field.GetUTF8String() + "|" + found.label.value.GetUTF8String(),
                            std::move(data), id});
            length = 1;  // from here on: the tag after the one found
            EXPECT_GE(start, before);
        }
        return seen;
    }
};

std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    for (const uint8_t byte : bytes) {
        out += "0123456789ABCDEF"[byte >> 4];
        out += "0123456789ABCDEF"[byte & 0xF];
    }
    return out;
}

TEST_F(DataTagManagerTaggedTextTest, ImportedTagsAreFoundWithTheirLabelsDataAndIDs)
{
    DocumentBuilder b;
    const std::vector<uint8_t> first = LinkBlob("Name"), second = LinkBlob("City");
    // Two adjacent tags (the first over a change of size), text between, a third tag owned by another product
    // that the manager does not see.
    const std::string bytes = "<ASCII-WIN>\r\n<vsdt:Veldspinner_Highlight_Green_Spare_0_" + Hex(first) + ">Ann <cs:9>Lee<cs:>" +
                              "<vsdt:Veldspinner_k2_f2_v2_0_" + Hex(second) + ">Oslo<vsdt:> and <vsdt:Other_k_f_v_0_01>x<vsdt:> end";
    UIDRef story;
    std::string error;
    ASSERT_EQ(TaggedText::Import(b.Document(), bytes, &story, &error), kSuccess) << error;

    const std::vector<Seen> seen = Walk(story);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].start, 0);
    EXPECT_EQ(seen[0].length, 7);
    EXPECT_EQ(seen[0].labels, "Veldspinner|Highlight|Green|Spare");
    EXPECT_EQ(seen[0].data, first);
    EXPECT_EQ(seen[1].start, 7);
    EXPECT_EQ(seen[1].length, 4);
    EXPECT_EQ(seen[1].labels, "Veldspinner|k2|f2|v2");
    EXPECT_EQ(seen[1].data, second);
    EXPECT_GT(seen[0].id, 0);
    EXPECT_NE(seen[0].id, seen[1].id);

    // Written as Tagged Text and read again: the same tags, with new IDs unique in the document.
    const std::string written = TaggedText::Write(story);
    UIDRef again;
    ASSERT_EQ(TaggedText::Import(b.Document(), written, &again, &error), kSuccess) << error;
    InterfacePtr<ITextModel> model(again, IID_ITEXTMODEL);
    EXPECT_EQ(model->GetAllText().GetUTF8String(), "Ann LeeOslo and x end\r");
    const std::vector<Seen> reread = Walk(again);
    ASSERT_EQ(reread.size(), seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reread[i].start, seen[i].start);
        EXPECT_EQ(reread[i].length, seen[i].length);
        EXPECT_EQ(reread[i].labels, seen[i].labels);
        EXPECT_EQ(reread[i].data, seen[i].data);
        EXPECT_GT(reread[i].id, std::max(seen[0].id, seen[1].id));
    }
    EXPECT_NE(reread[0].id, reread[1].id);
    // And written again, the text is the same.
    EXPECT_EQ(TaggedText::Write(again), written);
}

}  // namespace

}  // namespace DataTagManagerTestFile
