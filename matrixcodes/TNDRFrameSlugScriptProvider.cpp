/*
 * Lets scripts read and set a page item's frame-tag data through one text property. The provider
 * registers the property and hands each access to the shared AccessFrameSlugProperty, with
 * kTNDRSlugFamily telling it which data interface, command and follow-up step belong to this
 * plug-in. The second class registers the scripting service.
 */
#include "matrixcodes/TNDRFrameSlugScriptProvider.h"

#include "common/frametag/FrameSlugScriptProperty.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/IDataBase.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/IServices.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "matrixcodes/SymbolFrameData.h"

namespace {

// A block that holds a symbol record brings the symbol's adornment, in the same undo step.
void AddSymbolAdornment(const UIDRef& item)
{
    // Data without a symbol record adds no adornment, so an item is not marked merely because the
    // property was set.
    if (HasSymbolParams(item)) LayoutCmdUtils::AddAdornment(UIDList(item), kTNDRSymbolAdornmentBoss);
}

constexpr FrameSlugScriptFamily kTNDRSlugFamily{IID_ITNDRFRAMETAGDATA, kTNDRFrameTagSetDataCmdBoss, kTindrelPlugInName,
                                                false, AddSymbolAdornment};

class TNDRFrameSlugScriptProvider : public CScriptProvider {
public:
    // Page items carry the property under the name scripts use: `item.symbolData`.
    explicit TNDRFrameSlugScriptProvider(IPMUnknown* boss) : CScriptProvider(boss)
    {
        fDictionary.AddProperty(ScriptObject::Kind::kPageItem, "symbolData", kTNDRFrameSlugProperty,
                                ScriptValueType::kText);
    }

    bool ServesProperty(ScriptID property) const override { return property == kTNDRFrameSlugProperty; }

    ErrorCode AccessProperty(ScriptID property, ScriptRequestData& data, IPMUnknown* target) override
    {
        // Properties other than this one go to the base class.
        if (property != kTNDRFrameSlugProperty) return CScriptProvider::AccessProperty(property, data, target);
        // A request without a target object passes an invalid reference on instead of asking a
        // null pointer for its item.
        return AccessFrameSlugProperty(kTNDRSlugFamily, data, target ? GetUIDRef(target) : UIDRef());
    }
};
CREATE_PMINTERFACE(TNDRFrameSlugScriptProvider, kTNDRFrameSlugScriptProviderImpl.Get())

class TNDRScriptServiceProvider : public CServiceProvider {
public:
    explicit TNDRScriptServiceProvider(IPMUnknown* boss) : CServiceProvider(boss, kScriptProviderService) {}
};
CREATE_PMINTERFACE(TNDRScriptServiceProvider, kTNDRScriptServiceProviderImpl.Get())

}  // namespace
