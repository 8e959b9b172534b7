/*
 * Turns rule records into compact JSON and back, and stores them with a frame or a table through
 * the data tag manager. One encoder and one decoder serve both kinds of record; a table of names
 * supplies the member names and messages that differ. Frame records travel as memory blocks, while
 * table records travel as zero-terminated tag text and are cut to a block without the zero before
 * decoding. Callers must look at the record's status as well as the result, since a missing record
 * is no error. The text helpers at the end serve the tests made on a frame's text.
 */
#include "main/merge/AttrRecords.h"

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <string>

#include "host/base/UnicodeClass.h"
#include "host/doc/IDataBase.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/DataTagManager.h"

namespace {

// The member names and messages of one kind of record.
struct AttrRecordNames {
    const char* record;
    const char* criteria;
    const char* actions;
    const char* noMemory;
    const char* cannotParse;
    const char* missingRecord;
    const char* missingCriteria;
    const char* missingActions;
};

// The first three strings are both written to and looked up in the stored JSON. Changing one would
// make records already stored read as having a missing member.
constexpr AttrRecordNames kActionFrameNames{
    "actionFrameAttrRec",
    "actionFrameCritList",
    "actionFrameActionList",
    "EncodeActionFrameAttrRec(): Could not allocate memory for ActionFrameAttrRec JSON buffer.",
    "DecodeActionFrameAttrRec(): Cannot parse actionFrameAttrRec JSON buffer.",
    "DecodeActionFrameAttrRec(): JSON object missing member 'actionFrameAttrRec'.",
    "DecodeActionFrameAttrRec(): JSON object missing member 'actionFrameCritList'.",
    "DecodeActionFrameAttrRec(): JSON object missing member 'actionFrameActionList'.",
};

constexpr AttrRecordNames kVarTableNames{
    "varTableAttrRec",
    "varTableCritList",
    "varTableActionList",
    "EncodeVarTableAttrRec(): Could not allocate memory for VarTableAttrRec JSON buffer.",
    "DecodeVarTableAttrRec(): Cannot parse VarTableAttrRec JSON buffer.",
    "DecodeVarTableAttrRec(): JSON object missing member 'varTableAttrRec'.",
    "DecodeVarTableAttrRec(): JSON object missing member 'varTableCritList'.",
    "DecodeVarTableAttrRec(): JSON object missing member 'varTableActionList'.",
};

// Writes one list as an array under the given name. A contains criterion for "abc" becomes
// {"item":2,"arg":"abc","context":0}.
void WriteAttrList(rapidjson::Writer<rapidjson::StringBuffer>& writer, const char* name, const std::vector<AttrListItem>& list)
{
    writer.Key(name);
    writer.StartArray();
    for (const AttrListItem& entry : list) {
        writer.StartObject();
        writer.Key("item");
        writer.Int(entry.item);
        writer.Key("arg");
        const std::string arg = entry.arg.GetUTF8String();
        // The length is passed along, so the text does not end early at a zero character inside
        // it.
        writer.String(arg.data(), static_cast<rapidjson::SizeType>(arg.size()));
        writer.Key("context");
        writer.Int(entry.context);
        writer.EndObject();
    }
    writer.EndArray();
}

// Two empty lists in a frame record give
// {"version":1,"actionFrameAttrRec":{"actionFrameCritList":[],"actionFrameActionList":[]}}. The
// out pointer is set to null before anything can fail, so after an error the caller holds no
// block. The record's status is not looked at.
int32_t EncodeAttrRec(const AttrRec* record, Ptr* out, const AttrRecordNames& names)
{
    if (!record || !out) return 1;
    *out = nullptr;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("version");
    // The decoder below does not read this number.
    writer.Int(1);
    writer.Key(names.record);
    writer.StartObject();
    WriteAttrList(writer, names.criteria, record->criteria);
    WriteAttrList(writer, names.actions, record->actions);
    writer.EndObject();
    writer.EndObject();
    const size_t length = buffer.GetSize();
    // The block is exactly as long as the text, because the decoder takes the block's size for the
    // text's length.
    Ptr block = MemNewPtr(static_cast<uint32_t>(length));
    if (!block) {
        ShowErrorAlertText(PMString(names.noMemory));
        return 1;
    }
    std::memcpy(block, buffer.GetString(), length);
    *out = block;
    return 0;
}

// A record nests four deep (the top object, the record, a list, an element); members that a later version might
// add get room beside them. Text nested deeper is no record and is refused before a value of it is built.
constexpr int kAttrRecordMaxDepth = 64;

// Follows the nesting of objects and arrays while the text is read and stops the reading once it passes the limit.
struct AttrRecordNesting : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, AttrRecordNesting> {
    int depth = 0;
    // The base handler sends each event not overridden here, such as numbers, strings and keys, to
    // this method, so that only nesting can stop the reading.
    bool Default() { return true; }
    // Answering false makes the reader stop with an error. The 64th level is still accepted, the
    // 65th is not.
    bool StartObject() { return ++depth <= kAttrRecordMaxDepth; }
    bool EndObject(rapidjson::SizeType) { return --depth, true; }
    bool StartArray() { return ++depth <= kAttrRecordMaxDepth; }
    bool EndArray(rapidjson::SizeType) { return --depth, true; }
};

// Whether the text is JSON nested no deeper than a record may be. Both readings are iterative, so that no text,
// however deep, can exhaust the stack.
bool ParseAttrRecordText(const std::string& text, rapidjson::Document& json)
{
    rapidjson::MemoryStream stream(text.data(), text.size());
    AttrRecordNesting nesting;
    rapidjson::Reader reader;
    // This first reading builds no values; it fails both for malformed text and for a handler that
    // stopped it. Only text that passes is read a second time into the document.
    if (reader.Parse<rapidjson::kParseIterativeFlag>(stream, nesting).IsError()) return false;
    json.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    return !json.HasParseError();
}

// The member of an object, when it is there with the type the test asks for; else null.
template <typename Test>
const rapidjson::Value* TypedMember(const rapidjson::Value& object, const char* name, Test isType)
{
    // FindMember may only be called on an object, so this test has to come first.
    if (!object.IsObject()) return nullptr;
    const auto found = object.FindMember(name);
    if (found == object.MemberEnd() || !isType(found->value)) return nullptr;
    return &found->value;
}

// Each member is read on its own, and one that does not fit keeps its default without spoiling the
// others: {"item":2,"arg":5} reads as kind 2 with an empty string and context 0. A number written
// as 2.0 is a double to the parser, so it does not count as an integer and reads as 0.
AttrListItem ReadAttrListItem(const rapidjson::Value& element)
{
    AttrListItem entry;
    const auto isInt = [](const rapidjson::Value& v) { return v.IsInt(); };
    if (const rapidjson::Value* v = TypedMember(element, "item", isInt)) entry.item = v->GetInt();
    if (const rapidjson::Value* v = TypedMember(element, "arg", [](const rapidjson::Value& s) { return s.IsString(); }))
        entry.arg.SetCString(std::string_view(v->GetString(), v->GetStringLength()));
    if (const rapidjson::Value* v = TypedMember(element, "context", isInt)) entry.context = v->GetInt();
    return entry;
}

int32_t DecodeAttrRec(Ptr block, int16_t dispose, AttrRec* record, const AttrRecordNames& names)
{
    // A null block leaves the record untouched; the read functions have set its status to -1
    // before they come here.
    if (!block) return 1;
    if (record) {
        record->status = -1;
        record->criteria.clear();
        record->actions.clear();
    }
    // The text is copied first, so the block can be freed before parsing and none of the returns
    // below has to do it.
    const int32_t size = MemGetPtrSize(block);
    const std::string text(block, static_cast<size_t>(size > 0 ? size : 0));
    if (dispose == 1) MemDisposePtr(block);
    // An empty block means no record: 0 without an alert, and the status stays -1.
    if (text.empty()) return 0;

    rapidjson::Document json;
    if (!ParseAttrRecordText(text, json)) {
        ShowErrorAlertText(PMString(names.cannotParse));
        return 1;
    }
    const rapidjson::Value& root = json;
    const auto isObject = [](const rapidjson::Value& v) { return v.IsObject(); };
    const auto isArray = [](const rapidjson::Value& v) { return v.IsArray(); };
    const rapidjson::Value* rec = TypedMember(root, names.record, isObject);
    if (!rec) {
        ShowErrorAlertText(PMString(names.missingRecord));
        return 0;
    }
    const rapidjson::Value* criteria = TypedMember(*rec, names.criteria, isArray);
    if (!criteria) {
        ShowErrorAlertText(PMString(names.missingCriteria));
        return 0;
    }
    if (record)
        for (const rapidjson::Value& element : criteria->GetArray()) record->criteria.push_back(ReadAttrListItem(element));
    // The criteria are already in the record at this point. When the actions are missing they stay
    // there, and only the status of -1 says that the record must not be used.
    const rapidjson::Value* actions = TypedMember(*rec, names.actions, isArray);
    if (!actions) {
        ShowErrorAlertText(PMString(names.missingActions));
        return 0;
    }
    if (record) {
        for (const rapidjson::Value& element : actions->GetArray()) record->actions.push_back(ReadAttrListItem(element));
        // Set last, after both lists were found and read, so that 0 stands for a complete record.
        record->status = 0;
    }
    return 0;
}

// forget() gives up the local pointer's hold without releasing the manager; each caller puts the
// result into an InterfacePtr of its own and tests it for null.
IORVSDataTagManager* AttrRecordManager()
{
    InterfacePtr<IORVSDataTagManager> manager(GetExecutionContextSession(), IID_IORVSDATATAGMANAGER);
    return manager.forget();
}

// A variable table's record sits on every cell of the table.
TableCellTarget WholeTableCells(const UIDRef& table)
{
    TableCellTarget target;
    target.table = table;
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    // The area starts at the first cell and takes the full counts, so a table of 3 rows and 4
    // columns gives {0, 0, 3, 4}. Without a table model the area keeps its default.
    if (model) target.area = CellArea{0, 0, model->GetRowCount(), model->GetColumnCount()};
    return target;
}

}  // namespace

int32_t EncodeActionFrameAttrRec(const ActionFrameAttrRec* record, Ptr* out) { return EncodeAttrRec(record, out, kActionFrameNames); }
int32_t EncodeVarTableAttrRec(const VarTableAttrRec* record, Ptr* out) { return EncodeAttrRec(record, out, kVarTableNames); }
int32_t DecodeActionFrameAttrRec(Ptr block, int16_t dispose, ActionFrameAttrRec* record)
{
    return DecodeAttrRec(block, dispose, record, kActionFrameNames);
}
int32_t DecodeVarTableAttrRec(Ptr block, int16_t dispose, VarTableAttrRec* record)
{
    return DecodeAttrRec(block, dispose, record, kVarTableNames);
}

int32_t WriteActionFrameAttrRec(const UIDRef& frame, ActionFrameAttrRec* record)
{
    if (record) record->status = -1;
    if (!frame.IsValid() || !record) return 1;
    InterfacePtr<IORVSDataTagManager> manager(AttrRecordManager());
    if (!manager) return 1;
    Ptr block = nullptr;
    if (EncodeActionFrameAttrRec(record, &block) != 0) return 1;
    if (const int32_t result = manager->SetItemActionFrameData(frame, block); result != 0) {
        ShowErrorAlertByKey("0x1B9B00kORVSErrorApplySequenceFailed");
        return result;
    }
    // The status turns 0 and the adornment is added only once the data is stored, so a failed
    // write does not mark the frame.
    record->status = 0;
    LayoutCmdUtils::AddAdornment(UIDList(frame), kActionFrameAdornmentBoss);
    return 0;
}

int32_t ReadActionFrameAttrRec(const UIDRef& frame, ActionFrameAttrRec* record)
{
    if (record) record->status = -1;
    if (!frame.IsValid()) return 1;
    InterfacePtr<IORVSDataTagManager> manager(AttrRecordManager());
    if (!manager) return 1;
    Ptr block = nullptr;
    manager->GetItemActionFrameData(frame, &block);
    // The result of the call above is not used; a null block is the sign that the frame has no
    // record. The answer is then 0 with status -1, which the listing of action frames relies on to
    // skip the frame.
    if (!block) return 0;
    // The block is handed on with dispose 1, so the decoder frees it whether or not the text can
    // be parsed.
    return DecodeActionFrameAttrRec(block, 1, record);
}

int32_t RemoveActionFrameAttrRec(const UIDRef& frame)
{
    if (!frame.IsValid()) return 1;
    InterfacePtr<IORVSDataTagManager> manager(AttrRecordManager());
    if (manager) manager->RemoveItemActionFrameData(frame);
    return 0;
}

int32_t WriteVarTableAttrRec(const UIDRef& table, VarTableAttrRec* record)
{
    if (record) record->status = -1;
    if (!table.IsValid() || !record) return 1;
    InterfacePtr<IORVSDataTagManager> manager(AttrRecordManager());
    if (!manager) return 1;
    Ptr block = nullptr;
    if (EncodeVarTableAttrRec(record, &block) != 0) return 1;
    // The table tag keeps the text itself; the block is given up here.
    const std::string text(block, static_cast<size_t>(MemGetPtrSize(block)));
    MemDisposePtr(block);
    TagLabelKey label;
    FillTagLabelKey(label, ProductMode::kMerge);
    // The tag call takes a plain character pointer, and the encoded block has no terminating zero.
    // The string copy supplies one through c_str().
    if (const int32_t result = manager->ApplyItemTagAttribute(WholeTableCells(table), label, text.c_str()); result != 0) {
        ShowErrorAlertByKey("0x1B9B00kORVSErrorApplySequenceFailed");
        return result;
    }
    record->status = 0;
    return 0;
}

int32_t ReadVarTableAttrRec(const UIDRef& table, VarTableAttrRec* record)
{
    if (record) record->status = -1;
    if (!table.IsValid()) return 1;
    InterfacePtr<IORVSDataTagManager> manager(AttrRecordManager());
    if (!manager) return 1;
    TagLabelKey label;
    FillTagLabelKey(label, ProductMode::kMerge);
    Ptr data = nullptr;
    if (const int32_t result = manager->GetItemTagAttribute(WholeTableCells(table), label, &data); result != 0) {
        MemDisposePtr(data);
        return result;
    }
    // The first label went through the call, so its table is compared with that of a freshly
    // filled key. A tag of another owner ends as "no record", not as an error.
    TagLabelKey merge;
    FillTagLabelKey(merge, ProductMode::kMerge);
    if (label.table != merge.table || !data) {
        MemDisposePtr(data);
        return 0;
    }
    // The tag hands its text with a terminating zero: the record is the text up to it.
    const int32_t size = MemGetPtrSize(data);
    // The search for the zero is bounded by the block's size: a block of 40 bytes with its first
    // zero at index 39 gives 39, and one without a zero gives 40.
    const size_t length = strnlen(data, static_cast<size_t>(size > 0 ? size : 0));
    // The copy is needed because the decoder reads the whole block as text, and the terminating
    // zero must not be part of it.
    Ptr block = MemNewPtr(static_cast<uint32_t>(length));
    if (block && length > 0) std::memcpy(block, data, length);
    MemDisposePtr(data);
    if (!block) return 1;
    return DecodeVarTableAttrRec(block, 1, record);
}

// Removes the tag under the same cells and the same merge key that writing uses; with another area
// or key the stored record would not be the one addressed.
int32_t RemoveVarTableAttrRec(const UIDRef& table)
{
    if (!table.IsValid()) return 1;
    InterfacePtr<IORVSDataTagManager> manager(AttrRecordManager());
    if (manager) {
        TagLabelKey label;
        FillTagLabelKey(label, ProductMode::kMerge);
        manager->RemoveItemTagAttribute(WholeTableCells(table), label);
    }
    return 0;
}

namespace {

// Joins a high and a low surrogate into one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600. A surrogate without its partner, also one at the very end of the text, is
// copied as it stands. The result is appended to what out already holds.
std::u32string& AppendUTF16AsUTF32(const std::u16string& text, std::u32string& out)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            out.push_back(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::u32string& AppendTextRangeToString(const ITextModel& model, int32_t start, int32_t end, std::u32string& out)
{
    // An empty or reversed range appends nothing and does not ask the model. GetText takes a start
    // and a length, hence the subtraction below.
    if (end <= start) return out;
    return AppendUTF16AsUTF32(model.GetText(start, end - start).GetUTF16(), out);
}

bool IsBlankText(const std::u32string& text)
{
    for (const char32_t c : text)
        if (!UnicodeClass::IsWhiteSpace(c)) return false;
    return true;
}

// Both sides are compared as UTF-32 made by the same conversion, so a match cannot begin in the
// middle of a surrogate pair. An empty compare string is found in every text, even an empty one.
bool ContainsText(const std::u32string& text, const PMString& what)
{
    std::u32string needle;
    return text.find(AppendUTF16AsUTF32(what.GetUTF16(), needle)) != std::u32string::npos;
}
