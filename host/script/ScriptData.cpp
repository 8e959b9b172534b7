/*
 * Builds, checks, converts and prints the values that pass between scripts and the host. The
 * factories set a type tag and the one field that goes with it, and the getters, ToText and the
 * comparison read that tag before they touch a field. Script objects hold a reference and two
 * numbers, so they can outlive what they name; IsValid looks the target up again among the open
 * documents, and QueryBoss goes through it before handing out a boss. Values have no setters here,
 * which lets copies of a list share one vector.
 */
#include "host/script/ScriptData.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TableGrid.h"

std::string ScriptIDText(ScriptID id)
{
    std::string text(4, '?');
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<unsigned char>(id >> (24 - 8 * i));
        if (byte >= 0x20 && byte < 0x7F) text[static_cast<size_t>(i)] = static_cast<char>(byte);
    }
    return text;
}

// ---------------------------------------------------------------------------------------------------------------

namespace {

// Whether the database is that of an open document.
bool IsOpenDocumentDataBase(const IDataBase* db)
{
    if (!db) return false;
    ISession* session = GetExecutionContextSession();
    if (!session) return false;
    InterfacePtr<IApplication> application(session->QueryApplication());
    InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
    if (!documents) return false;
    for (int32_t i = 0; i < documents->GetDocCount(); ++i) {
        // Only the addresses are compared and db is never read through, so a pointer kept from a
        // document that has since closed can still be asked about.
        if (GetDataBase(documents->GetNthDoc(i)) == db) return true;
    }
    return false;
}

}  // namespace

ScriptObject ScriptObject::Application() { return ScriptObject(Kind::kApplication, UIDRef(), 0, 0); }
ScriptObject ScriptObject::Document(const UIDRef& document) { return ScriptObject(Kind::kDocument, document, 0, 0); }
ScriptObject ScriptObject::PageItem(const UIDRef& item) { return ScriptObject(Kind::kPageItem, item, 0, 0); }
ScriptObject ScriptObject::Story(const UIDRef& story) { return ScriptObject(Kind::kStory, story, 0, 0); }
// The start and length go into the same two fields that a cell uses for its row and column.
// Nothing is checked here; a range outside the story is found by IsValid.
ScriptObject ScriptObject::TextRange(const UIDRef& story, int32_t start, int32_t length)
{
    return ScriptObject(Kind::kTextRange, story, start, length);
}
ScriptObject ScriptObject::TableCell(const UIDRef& table, int32_t row, int32_t column)
{
    return ScriptObject(Kind::kTableCell, table, row, column);
}

// The answer holds only for the moment of the call, since closing a document or editing text can
// change it. Ask again after such a step rather than keeping the result.
bool ScriptObject::IsValid() const
{
    switch (fKind) {
        case Kind::kNone:
            return false;
        case Kind::kApplication:
            return GetExecutionContextSession() != nullptr;
        default:
            break;
    }
    // The order matters: the database must be known to belong to an open document before
    // ExistsInDB looks for the UID in it.
    if (!fRef.IsValid() || !IsOpenDocumentDataBase(fRef.GetDataBase()) || !fRef.ExistsInDB()) return false;
    switch (fKind) {
        case Kind::kDocument: {
            InterfacePtr<IDocument> document(fRef, IID_IDOCUMENT);
            return document != nullptr;
        }
        case Kind::kStory:
        case Kind::kTextRange: {
            InterfacePtr<ITextModel> story(fRef, IID_ITEXTMODEL);
            if (!story) return false;
            if (fKind == Kind::kStory) return true;
            // Subtracting avoids the overflow that start + length could cause. In a story of 10
            // characters, start 8 with length 2 passes (8 <= 8), start 9 with length 2 fails (9 <=
            // 8), and start 10 with length 0 is a valid empty range at the end.
            return fFirst >= 0 && fSecond >= 0 && fFirst <= story->TotalLength() - fSecond;
        }
        case Kind::kTableCell: {
            InterfacePtr<ITableModel> table(fRef, IID_ITABLEMODEL);
            // CellAt answers a negative number when the grid has no cell at that row and column.
            return table && TableGrids::CellAt(table->GetGrid(), fFirst, fSecond) >= 0;
        }
        // For a page item, a live UID in an open document is enough; its interfaces are not looked
        // at.
        default:
            return true;
    }
}

IPMUnknown* ScriptObject::QueryBoss() const
{
    if (!IsValid()) return nullptr;
    // The session can be used without a null check because IsValid has just found one for this
    // kind.
    if (fKind == Kind::kApplication) return GetExecutionContextSession()->QueryApplication();
    // For a range or a cell, fRef names the story or table, so the boss alone does not tell which
    // characters or cell are meant; that stays in the ScriptObject.
    return fRef.Instantiate(IID_IUNKNOWN);
}

const char* ScriptObject::KindName(Kind kind)
{
    switch (kind) {
        case Kind::kNone: return "nothing";
        case Kind::kApplication: return "Application";
        case Kind::kDocument: return "Document";
        case Kind::kPageItem: return "PageItem";
        case Kind::kStory: return "Story";
        case Kind::kTextRange: return "Text";
        case Kind::kTableCell: return "Cell";
    }
    return "nothing";
}

// ---------------------------------------------------------------------------------------------------------------

const char* ScriptValueTypeName(ScriptValueType type)
{
    switch (type) {
        case ScriptValueType::kNothing: return "nothing";
        case ScriptValueType::kInteger: return "integer";
        case ScriptValueType::kBoolean: return "boolean";
        case ScriptValueType::kReal: return "real";
        case ScriptValueType::kText: return "text";
        case ScriptValueType::kFile: return "file";
        case ScriptValueType::kObject: return "object";
        case ScriptValueType::kList: return "list";
        case ScriptValueType::kEnumeration: return "enumeration";
    }
    return "nothing";
}

ScriptData ScriptData::Integer(int32_t value)
{
    ScriptData data;
    data.fType = ScriptValueType::kInteger;
    data.fInteger = value;
    return data;
}

// Booleans share fInteger with integers and enumerations, so the type tag is what keeps them
// apart.
ScriptData ScriptData::Boolean(bool value)
{
    ScriptData data;
    data.fType = ScriptValueType::kBoolean;
    data.fInteger = value ? 1 : 0;
    return data;
}

ScriptData ScriptData::Real(double value)
{
    ScriptData data;
    data.fType = ScriptValueType::kReal;
    data.fReal = value;
    return data;
}

ScriptData ScriptData::Text(const PMString& value)
{
    ScriptData data;
    data.fType = ScriptValueType::kText;
    data.fText = value;
    return data;
}

// The path is kept as text in fText, which lets GetFile and ToText treat files and texts through
// one field.
ScriptData ScriptData::File(const IDFile& value)
{
    ScriptData data;
    data.fType = ScriptValueType::kFile;
    data.fText = PMString(std::string_view(value.GetPath()));
    return data;
}

ScriptData ScriptData::Object(const ScriptObject& value)
{
    ScriptData data;
    data.fType = ScriptValueType::kObject;
    data.fObject = value;
    return data;
}

ScriptData ScriptData::MakeList(List values)
{
    ScriptData data;
    data.fType = ScriptValueType::kList;
    // The vector is moved into shared, constant storage, so copying a list value copies a pointer
    // and not the elements. Changing it in place would alter all copies.
    data.fList = std::make_shared<const List>(std::move(values));
    return data;
}

ScriptData ScriptData::Enumeration(ScriptID value)
{
    ScriptData data;
    data.fType = ScriptValueType::kEnumeration;
    // The cast keeps the 32 bits even when the top one is set and the stored integer turns
    // negative; GetEnumeration casts back to the same ID.
    data.fInteger = static_cast<int32_t>(value);
    return data;
}

ErrorCode ScriptData::GetInt32(int32_t& value) const
{
    if (fType == ScriptValueType::kInteger) {
        value = fInteger;
        return kSuccess;
    }
    // The range is tested before the cast, because casting a double that does not fit an int32_t
    // is undefined. Both limits are exact as doubles: 3.0 becomes 3, while 3.5, 2147483648.0, NaN
    // and the infinities are refused.
    if (fType == ScriptValueType::kReal && std::isfinite(fReal) && std::trunc(fReal) == fReal &&
        fReal >= std::numeric_limits<int32_t>::min() && fReal <= std::numeric_limits<int32_t>::max()) {
        value = static_cast<int32_t>(fReal);
        return kSuccess;
    }
    return kScriptWrongTypeError;
}

ErrorCode ScriptData::GetBoolean(bool& value) const
{
    // There is no conversion from numbers: an integer 1 is a wrong type here, though both are
    // stored in fInteger.
    if (fType != ScriptValueType::kBoolean) return kScriptWrongTypeError;
    value = fInteger != 0;
    return kSuccess;
}

ErrorCode ScriptData::GetReal(double& value) const
{
    if (fType == ScriptValueType::kReal) {
        value = fReal;
        return kSuccess;
    }
    if (fType == ScriptValueType::kInteger) {
        // A double holds every 32-bit integer exactly, so nothing is lost.
        value = fInteger;
        return kSuccess;
    }
    return kScriptWrongTypeError;
}

ErrorCode ScriptData::GetPMString(PMString& value) const
{
    if (fType != ScriptValueType::kText) return kScriptWrongTypeError;
    value = fText;
    return kSuccess;
}

ErrorCode ScriptData::GetFile(IDFile& value) const
{
    // The check for emptiness applies to texts only; a value made by File passes even when its
    // path is empty.
    if (fType != ScriptValueType::kFile && (fType != ScriptValueType::kText || fText.IsEmpty()))
        return kScriptWrongTypeError;
    value = IDFile(fText);
    return kSuccess;
}

ErrorCode ScriptData::GetObject(ScriptObject& value) const
{
    if (fType != ScriptValueType::kObject) return kScriptWrongTypeError;
    value = fObject;
    return kSuccess;
}

ErrorCode ScriptData::GetList(List& value) const
{
    if (fType != ScriptValueType::kList) return kScriptWrongTypeError;
    // fList is set whenever the type is kList, because MakeList is the only place that sets this
    // tag. The caller receives its own copy of the vector and may change it.
    value = *fList;
    return kSuccess;
}

ErrorCode ScriptData::GetEnumeration(ScriptID& value) const
{
    // An integer is taken bit for bit: 1364619891 is 0x51567273, the ID "QVrs". A real is refused
    // even when it is whole.
    if (fType != ScriptValueType::kEnumeration && fType != ScriptValueType::kInteger) return kScriptWrongTypeError;
    value = static_cast<ScriptID>(fInteger);
    return kSuccess;
}

std::string ScriptData::ToText() const
{
    switch (fType) {
        case ScriptValueType::kNothing: return std::string();
        case ScriptValueType::kInteger: return std::to_string(fInteger);
        case ScriptValueType::kBoolean: return fInteger != 0 ? "true" : "false";
        case ScriptValueType::kReal: {
            // As scripts print numbers: whole numbers below 1e21 in full, others in their shortest form.
            if (std::isnan(fReal)) return "NaN";
            if (std::isinf(fReal)) return fReal > 0 ? "Infinity" : "-Infinity";
            // Ample room, so the error code of to_chars need not be looked at: the fixed form has
            // at most 21 digits and a sign, and the shortest form is about as long.
            char buffer[400];
            // The fixed form keeps exponents out of whole numbers: 1e20 prints as 1 followed by 20
            // zeros, while 1e21 falls to the shortest form and prints as "1e+21".
            const bool whole = std::trunc(fReal) == fReal && std::fabs(fReal) < 1e21;
            const auto end = whole ? std::to_chars(buffer, buffer + sizeof buffer, fReal, std::chars_format::fixed)
                                   : std::to_chars(buffer, buffer + sizeof buffer, fReal);
            return std::string(buffer, end.ptr);
        }
        case ScriptValueType::kText:
        case ScriptValueType::kFile: return fText.GetUTF8String();
        case ScriptValueType::kObject: return ScriptObject::KindName(fObject.GetKind());
        case ScriptValueType::kList: {
            std::string text;
            for (size_t i = 0; i < fList->size(); ++i) {
                if (i > 0) text += ',';
                // Nested lists are flattened in the text: a list of 1 and the list 2, 3 gives
                // "1,2,3". An empty list gives an empty text, and a nothing element leaves its
                // place between the commas empty.
                text += (*fList)[i].ToText();
            }
            return text;
        }
        case ScriptValueType::kEnumeration: return ScriptIDText(static_cast<ScriptID>(fInteger));
    }
    return std::string();
}

bool ScriptData::operator==(const ScriptData& other) const
{
    // No conversion takes place, so the integer 1 and the real 1.0 are unequal although GetInt32
    // reads both as 1.
    if (fType != other.fType) return false;
    switch (fType) {
        case ScriptValueType::kNothing: return true;
        case ScriptValueType::kInteger:
        case ScriptValueType::kBoolean:
        case ScriptValueType::kEnumeration: return fInteger == other.fInteger;
        // Ordinary floating-point comparison: a NaN is unequal even to itself, and so is a list
        // made with one.
        case ScriptValueType::kReal: return fReal == other.fReal;
        case ScriptValueType::kText:
        case ScriptValueType::kFile: return fText == other.fText;
        case ScriptValueType::kObject: return fObject == other.fObject;
        // Compares the elements, not the shared pointers, so two lists built separately can be
        // equal.
        case ScriptValueType::kList: return *fList == *other.fList;
    }
    return false;
}
