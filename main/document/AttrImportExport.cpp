/*
 * Turns a data-tag attribute into one line of text and back, and gives the Tagged Text reader and
 * writer the callbacks that do so. On writing, the stored value is read as an attribute, laid out
 * by ExportValue and escaped by WriteValue. On reading, ImportValue fills an attribute, which is
 * numbered from the shared state and turned into the stored form. Placing it in a document later
 * swaps that number for one issued by the database.
 */
#include "main/document/AttrImportExport.h"

#include "host/base/StringTables.h"
#include "host/text/TaggedText.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/TagAttributes.h"

namespace {

// In the order of the first four fields, because ImportValue uses one index for both default and
// field.
const char* const kDefaultLabelKeys[4] = {"0xC3900kORVS_M_DefaultTableAttrKey", "0xC3900kORVS_M_DefaultKeyAttrKey",
                                          "0xC3900kORVS_M_DefaultFieldAttrKey", "0xC3900kORVS_M_DefaultValueAttrKey"};

struct TagNames {
    ClassID attribute;
    const char* tagKey;
    const char* shortTagKey;
};
// Registering and unregistering both walk this table, so a row added here takes part in both.
const TagNames kTagNames[] = {
    {kMergeTagAttributeBoss, "0xC3900kORVS_M_DataTagBossTagNameKey", "0xC3900kORVS_M_DataTagBossTagNameAbbrKey"},
    {kPricingTagAttributeBoss, "0xC3900kOR_M_DataTagBossTagNameKey", "0xC3900kOR_M_DataTagBossTagNameAbbrKey"},
};

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// Hexadecimal digit pairs, the first digit the high four bits; other characters are passed over and a final
// unpaired digit is dropped.
std::vector<uint8_t> DecodeHex(std::u16string_view text)
{
    std::vector<uint8_t> bytes;
    // -1 means that no first digit is waiting. In "1F" the 1 is kept here, then F completes the
    // pair as 1 << 4 | 15 = 31.
    int high = -1;
    for (const char16_t c : text) {
        const int digit = HexValue(c);
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    return bytes;
}

bool ReadNumber(std::u16string_view text, int32_t& number)
{
    PMString digits{std::u16string(text)};
    bool ok = false;
    number = digits.GetAsNumber(&ok);
    return ok;
}

// Characters that the value text carries behind a backslash in Tagged Text.
bool Escaped(char16_t c)
{
    // The gaps leave space, '-', '.', digits and letters bare. The underscore (95) lies in 91 to
    // 96, so the field separators get a backslash too.
    return c < 32 || (c >= 33 && c <= 44) || c == 47 || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
           (c >= 123 && c <= 126) || c == 127;
}

std::u16string EscapedText(std::u16string_view text)
{
    std::u16string out;
    for (const char16_t c : text) {
        if (Escaped(c)) out.push_back(u'\\');
        out.push_back(c);
    }
    return out;
}

}  // namespace

void ExportValue(const DataTagAttribute& attribute, PMString& text)
{
    std::u16string out;
    for (const PMString* label : {&attribute.label.table, &attribute.label.key, &attribute.label.field, &attribute.label.value}) {
        out += label->GetUTF16();
        out.push_back(u'_');
    }
    // The underscore after the number is the one where ImportValue stops splitting and takes the
    // rest as data.
    const std::string mode = std::to_string(attribute.ProductMode()) + "_";
    out.append(mode.begin(), mode.end());
    for (const uint8_t byte : attribute.data) {
        out.push_back(static_cast<char16_t>(kHexDigits[byte >> 4]));
        out.push_back(static_cast<char16_t>(kHexDigits[byte & 0x0F]));
    }
    text = PMString(out);
    text.SetTranslatable(false);
}

// Labels and mode are gathered in locals, and the attribute is touched only once the mode has read
// as a number. Its class and unique ID are left to the caller.
int32_t ImportValue(const PMString& text, DataTagAttribute* attribute)
{
    if (!attribute || text.IsEmpty()) return kAttrImportNothing;
    std::u16string_view rest(text.GetUTF16());
    PMString labels[4];
    for (int i = 0; i < 4; ++i) labels[i] = PMString(kDefaultLabelKeys[i]);
    std::u16string_view mode;
    for (int i = 0; i < 5; ++i) {
        const size_t underscore = rest.find(u'_');
        // The rest no longer changes from here, so the remaining rounds end at this line too.
        // "T_K_" sets two labels and leaves the mode empty.
        if (underscore == std::u16string_view::npos) continue;  // the field keeps its default; nothing is taken
        const std::u16string_view field = rest.substr(0, underscore);
        rest.remove_prefix(underscore + 1);
        if (i < 4) {
            labels[i] = PMString(std::u16string(field));
            labels[i].SetTranslatable(false);
        } else {
            mode = field;
        }
    }
    int32_t productMode = 0;
    if (!ReadNumber(mode, productMode)) return kAttrImportNotANumber;
    attribute->label = {labels[0], labels[1], labels[2], labels[3]};
    attribute->productMode = productMode;
    // For "T_K_F_V_0_001FA0" the rest is "001FA0", which gives the bytes 0x00, 0x1F and 0xA0.
    attribute->data = DecodeHex(rest);
    return kAttrImportDone;
}

std::u16string WriteValue(const DataTagAttribute& attribute)
{
    PMString text;
    ExportValue(attribute, text);
    return EscapedText(text.GetUTF16());
}

void RegisterDataTagTaggedTextAttributes()
{
    for (const TagNames& names : kTagNames) {
        TaggedText::CustomAttribute custom;
        const ClassID attribute = names.attribute;
        custom.attribute = attribute;
        custom.tag = TranslateKey(names.tagKey).GetUTF8String();
        custom.shortTag = TranslateKey(names.shortTagKey).GetUTF8String();
        custom.exportValue = [attribute](const PMString& stored, bool) {
            // A value that is not a stored data tag is written as it stands, escaped.
            const std::optional<DataTagAttribute> tag = ReadTagAttribute({attribute, stored});
            return tag ? WriteValue(*tag) : EscapedText(stored.GetUTF16());
        };
        // A failed import returns before a number is used up, and stored keeps what it held.
        custom.importValue = [attribute](const PMString& text, PMString& stored) {
            DataTagAttribute tag{attribute, {}, 0, {}};
            const int32_t result = ImportValue(text, &tag);
            if (result != kAttrImportDone) return result;
            // Each tag read is a data tag of its own: adjacent tags never share an ID. The number told here only
            // tells the tags of one text apart; the story made of the text gets IDs unique in its document.
            tag.uniqueID = ++GetAttrImportExportState().lastImportedID;
            stored = tag.ToTextAttribute().value;
            return result;
        };
        // Without a database, or for a value that does not read as a data tag, the stored text is
        // returned as it came.
        custom.placeValue = [attribute](IDataBase* db, const PMString& stored) {
            std::optional<DataTagAttribute> tag = ReadTagAttribute({attribute, stored});
            if (!db || !tag) return stored;
            tag->uniqueID = IssueDataTagID(db);
            return tag->ToTextAttribute().value;
        };
        TaggedText::RegisterCustomAttribute(custom);
    }
}

void UnregisterDataTagTaggedTextAttributes()
{
    for (const TagNames& names : kTagNames) TaggedText::UnregisterCustomAttribute(names.attribute);
}
