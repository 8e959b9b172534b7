#include "main/plugin/AssignmentRequests.h"

#include <cstring>
#include <string>
#include <string_view>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/DataTagManager.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/PageItemLinkOps.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/ui/PopupHelpers.h"

// File-local helpers, in a namespace of their own: the plug-in's sources are compiled several to a unit.
namespace AssignmentRequestsFile {

// Results of these requests.
constexpr int16_t kAssigned = 0;
constexpr int16_t kNotAssigned = -1;  // the link or tag was not stored or applied
constexpr int16_t kItemMissing = 1;

// The aux-key text is read no further than this: keys beyond it could not be stored with the link anyway.
constexpr size_t kAuxKeyTextLimit = kLinkInfoScratchSize;

// Copies a length-prefixed text into a field of that size; an absent text leaves the field as it is. False when
// the text is longer than the field holds.
template <size_t N>
bool PutText(uint8_t (&field)[N], const uint8_t* text)
{
    if (!text) return true;
    if (size_t{text[0]} + 1 > N) return false;
    std::memcpy(field, text, size_t{text[0]} + 1);
    return true;
}

// What a request gives of the link it stores; null members are slots it does not send or that came empty.
struct LinkArguments {
    const uint8_t* key = nullptr;
    const uint8_t* linkName = nullptr;
    const uint8_t* searchCriteria = nullptr;
    const uint8_t* styleName = nullptr;
    const uint8_t* ruleName = nullptr;
    const uint8_t* note1 = nullptr;
    const uint8_t* locked = nullptr;
    const uint8_t* associate = nullptr;
    const char* auxKeys = nullptr;
};

// The record of a link that a request stores, with the aux-key list it owns.
struct RequestLink {
    VariableLinkInfo info;
    RequestLink() = default;
    RequestLink(const RequestLink&) = delete;
    RequestLink& operator=(const RequestLink&) = delete;
    ~RequestLink()
    {
        if (info.auxKeys) MemDisposeHandle(info.auxKeys);
    }
};

// Splits the aux-key text into the link's list. A key too long ends the split: the keys before it are kept. False
// when the text has no end within kAuxKeyTextLimit.
bool SplitAuxKeys(const char* text, VariableLinkInfo& info)
{
    const size_t length = strnlen(text, kAuxKeyTextLimit + 1);
    if (length > kAuxKeyTextLimit) return false;
    info.auxKeys = MemNewHandle(0);
    if (!info.auxKeys) return false;
    PMString keys;
    keys.SetPlatformString(std::string_view(text, length));
    const int32_t split = ParseCommaListToPStrings(keys, info.auxKeys);
    // A failed split reports the offending key's range (its first character in the low 16 bits).
    if (split > 0) (void)ParseCommaListToPStrings(keys.Substring(0, split & 0xFFFF), info.auxKeys);
    return true;
}

// Fills the cleared record from the arguments; false when a text does not fit its field.
bool BuildLink(const LinkArguments& arguments, VariableLinkInfo& info)
{
    if (!PutText(info.key, arguments.key) || !PutText(info.linkName, arguments.linkName) ||
        !PutText(info.searchCriteria, arguments.searchCriteria) || !PutText(info.styleName, arguments.styleName) ||
        !PutText(info.ruleName, arguments.ruleName) || !PutText(info.note1, arguments.note1))
        return false;
    if (arguments.locked) info.locked = *arguments.locked;
    if (arguments.associate) info.associateMe = *arguments.associate;
    return !arguments.auxKeys || SplitAuxKeys(arguments.auxKeys, info);
}

int16_t StoreObjectLink(const UIDRef& item, const LinkArguments& arguments)
{
    if (!item.IsValid()) return kNotAssigned;
    RequestLink link;
    if (!BuildLink(arguments, link.info)) return kNotAssigned;
    return SetFrameLinkInfo(item, &link.info) == 0 ? kAssigned : kNotAssigned;
}

// The link's fields of a merge-mode request (no search criteria, associate flag, note or aux keys).
LinkArguments FromFields(const LumenfieldLinkFields& fields)
{
    LinkArguments arguments;
    arguments.key = fields.key;
    arguments.linkName = fields.linkName;
    arguments.styleName = fields.styleName;
    arguments.ruleName = fields.ruleName;
    arguments.locked = fields.locked;
    return arguments;
}

LinkArguments FromFields(const LumenfieldPricingLinkFields& fields)
{
    LinkArguments arguments;
    arguments.key = fields.key;
    arguments.linkName = fields.linkName;
    arguments.searchCriteria = fields.searchCriteria;
    arguments.styleName = fields.styleName;
    arguments.ruleName = fields.ruleName;
    arguments.locked = fields.locked;
    arguments.associate = fields.associate;
    arguments.note1 = fields.note1;
    arguments.auxKeys = fields.auxKeys;
    return arguments;
}

// Tags [first, end) of the story with the link, for the current product mode.
template <typename Assignment>
int16_t TagTextRange(const Assignment& args)
{
    const int32_t* first = args.firstPosition;
    const int32_t* end = args.endPosition;
    if (!first || !end || *first == *end) return kNotAssigned;
    const UIDRef story = args.story ? *args.story : UIDRef();
    if (!story.IsValid()) return kNotAssigned;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return kNotAssigned;
    // A range that ends before it begins, or reaches outside the story, names no text to tag.
    if (*first < 0 || *end < *first || *end > model->TotalLength()) return kNotAssigned;
    InterfacePtr<IORVSDataTagManager> manager(GetExecutionContextSession(), IID_IORVSDATATAGMANAGER);
    if (!manager) return kNotAssigned;

    RequestLink link;
    if (!BuildLink(FromFields(args.link), link.info)) return kNotAssigned;
    TagLabelKey label;
    FillTagLabelKey(label, GetMergePrefsState().productMode);
    Ptr blob = nullptr;
    if (EncodeLinkInfo(&link.info, &blob, 0) != 0 || !blob) return kNotAssigned;
    const ErrorCode applied = manager->ApplyDataTag(story, label, reinterpret_cast<const uint8_t*>(blob),
                                                    MemGetPtrSize(blob), *first, *end - *first);
    MemDisposePtr(blob);
    return applied == kSuccess ? kAssigned : kNotAssigned;
}

}  // namespace AssignmentRequestsFile


int16_t AssignObjectVariableLink(const MergeModuleRequest& request)
{
    const auto args = request.Decode<AssignObjectVariableLinkRequest>();
    return AssignmentRequestsFile::StoreObjectLink(args.item ? *args.item : UIDRef(),
                                                   AssignmentRequestsFile::FromFields(args.link));
}

int16_t AssignPricingObjectVariableLink(const MergeModuleRequest& request)
{
    const auto args = request.Decode<AssignPricingObjectVariableLinkRequest>();
    return AssignmentRequestsFile::StoreObjectLink(args.item ? *args.item : UIDRef(),
                                                   AssignmentRequestsFile::FromFields(args.link));
}

int16_t AssignTextVariableLink(const MergeModuleRequest& request)
{
    return AssignmentRequestsFile::TagTextRange(request.Decode<AssignTextVariableLinkRequest>());
}

int16_t AssignPricingTextVariableLink(const MergeModuleRequest& request)
{
    return AssignmentRequestsFile::TagTextRange(request.Decode<AssignPricingTextVariableLinkRequest>());
}

int16_t SetObjectSequenceNumber(const MergeModuleRequest& request)
{
    const auto args = request.Decode<SetObjectSequenceNumberRequest>();
    const UIDRef item = args.item ? *args.item : UIDRef();
    const int32_t* number = args.number;
    if (!item.IsValid() || !number) return AssignmentRequestsFile::kItemMissing;
    const std::string text = std::to_string(*number);
    uint8_t key[16] = {static_cast<uint8_t>(text.size())};
    std::memcpy(key + 1, text.data(), text.size());
    return static_cast<int16_t>(
        ChangeKeysInPageItem(GetMergePrefsState().productMode, item, key, kChangeKeysAllLinks, nullptr));
}

int16_t AssignObjectRule(const MergeModuleRequest& request)
{
    // 626 and 624 lay out their arguments alike.
    const auto args = request.Decode<AssignObjectRuleRequest>();
    const UIDRef item = args.item ? *args.item : UIDRef();
    if (!item.IsValid()) return AssignmentRequestsFile::kItemMissing;
    // The record's fields by place: the rule name at 5, the key at 261 (setText, which the merge reads as the
    // tag's record step) and the search criteria name at 326 (keyText). Its activity word is 0: the tag counts.
    RuleTagRecord tag;
    tag.status = 0;
    using AssignmentRequestsFile::PutText;
    if (!PutText(tag.setText, args.key) || !PutText(tag.collectionName, args.ruleName) ||
        !PutText(tag.keyText, args.setName))
        return AssignmentRequestsFile::kNotAssigned;
    return static_cast<int16_t>(SetFrameRuleTag(ToRuleObjectRef(item), &tag));
}
