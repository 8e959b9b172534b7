// The script property 'DRsd' of page items, copyFitTag in scripts: the item's fit tag as hexadecimal text, two
// digits per byte, high digit first, the 328 stored (big-endian) bytes as 656 upper-case digits, or the empty
// text for an untagged item. A value written may use either case and NUL, tab, line feed, carriage return and
// space anywhere. It must hold exactly 328 bytes of a version 6 tag whose parameters the engine accepts; the tag
// then changes through one set-tag command (one undo step, the adornment following). The empty text leaves the
// tag as it is. Every failure answers 1 and changes nothing.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/frametag/FrameSlugHexText.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/om/IServices.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/script/ScriptProvider.h"
#include "textfit/DravelFrameTag.h"

namespace {

constexpr ScriptID kDravelFrameSlugProperty = MakeScriptID("DRsd");
constexpr const char* kDravelFrameSlugPropertyName = "copyFitTag";
constexpr ErrorCode kSlugPropertyFailed = 1;

// The item whose tag data the property reads: the tag holder of the item's text, or the item itself.
UIDRef SlugHolderOf(const UIDRef& item)
{
    const UIDRef holder = TagHolderOfItem(item);
    return holder.IsValid() ? holder : item;
}

class DravelFrameSlugScriptProvider : public CScriptProvider {
public:
    explicit DravelFrameSlugScriptProvider(IPMUnknown* boss) : CScriptProvider(boss)
    {
        // Scripts reach it on every page item by name: item.copyFitTag.
        fDictionary.AddProperty(ScriptObject::Kind::kPageItem, kDravelFrameSlugPropertyName, kDravelFrameSlugProperty,
                                ScriptValueType::kText);
    }

    bool ServesProperty(ScriptID property) const override { return property == kDravelFrameSlugProperty; }

    ErrorCode AccessProperty(ScriptID property, ScriptRequestData& data, IPMUnknown* target) override
    {
        if (property != kDravelFrameSlugProperty) return CScriptProvider::AccessProperty(property, data, target);
        const UIDRef item = target ? GetUIDRef(target) : UIDRef();
        IDataBase* db = item.GetDataBase();
        if (!db || !InterfacePtr<IDocument>(db, db->GetRootUID(), IID_IDOCUMENT)) return kSlugPropertyFailed;
        const UIDRef holder = SlugHolderOf(item);
        InterfacePtr<IDravelFrameTagData> tag(holder, IID_IDRAVELFRAMETAGDATA);
        if (!tag) return kSlugPropertyFailed;

        if (data.IsPropertyGet()) {
            const std::string text = tag->IsValid() ? FrameBlockToHexText(tag->GetRecord().data(), kDravelSlugSize) : "";
            data.SetReturnData(PMString(text.c_str(), PMString::kDontTranslateDuringCall));
            return kSuccess;
        }
        PMString value;
        if (data.ExtractRequestData(value) != kSuccess) return kSlugPropertyFailed;
        std::string text = value.GetPlatformString();
        text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
        const std::optional<std::vector<uint8_t>> bytes = HexTextToFrameBlock(text);
        if (!bytes) return kSlugPropertyFailed;
        if (bytes->empty()) {
            // The tag stays; the command runs all the same, so that the adornment follows the tag.
            const ErrorCode result = WriteStoredTagCommand(UIDList(holder), tag->IsValid() ? tag->GetRecord().data() : nullptr);
            return result == kSuccess ? kSuccess : kSlugPropertyFailed;
        }
        if (bytes->size() != kDravelSlugSize) return kSlugPropertyFailed;
        const dravelslug slug = DecodeStoredSlug(bytes->data());
        if (slug.version != kDravelSlugVersion || !AreFitParametersUsable(slug.parameters) ||
            slug.presetNumber < 1 || slug.presetNumber > kFitPresetCount)
            return kSlugPropertyFailed;
        return WriteStoredTagCommand(UIDList(holder), bytes->data()) == kSuccess ? kSuccess : kSlugPropertyFailed;
    }
};

class DravelScriptServiceProvider : public CServiceProvider {
public:
    explicit DravelScriptServiceProvider(IPMUnknown* boss) : CServiceProvider(boss, kScriptProviderService) {}
};

}  // namespace

CREATE_PMINTERFACE(DravelFrameSlugScriptProvider, kDravelFrameSlugScriptProviderImpl.Get())
CREATE_PMINTERFACE(DravelScriptServiceProvider, kDravelScriptServiceProviderImpl.Get())
