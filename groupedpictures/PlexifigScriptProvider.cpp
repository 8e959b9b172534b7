/*
 * Registers the script property provider of page items and the service that makes it known to the
 * host. The constructor puts the property into the inherited dictionary; reads and writes then
 * arrive at AccessProperty, which hands them to the shared frame-slug code together with
 * kPlexifigSlugFamily, the record naming this plug-in's data interface and set-data command.
 */
#include "groupedpictures/PlexifigScriptProvider.h"

#include "common/frametag/FrameSlugScriptProperty.h"
#include "groupedpictures/PlexifigPlugIn.h"
#include "host/doc/IDataBase.h"
#include "host/om/IServices.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

namespace {

// The block is named after the plug-in, and stored alone.
constexpr FrameSlugScriptFamily kPlexifigSlugFamily{IID_IPLEXIFIGFRAMETAGDATA, kPlexifigFrameTagSetDataCmdBoss,
                                                    kPlexifigPlugInName, true, nullptr};

class PlexifigFrameSlugScriptProvider : public CScriptProvider {
public:
    explicit PlexifigFrameSlugScriptProvider(IPMUnknown* boss) : CScriptProvider(boss)
    {
        // Scripts see it as a page item's groupedPictureData.
        fDictionary.AddProperty(ScriptObject::Kind::kPageItem, kPlexifigFrameSlugPropertyName, kPlexifigFrameSlugProperty,
                                ScriptValueType::kText);
    }

    ErrorCode AccessProperty(ScriptID property, ScriptRequestData& data, IPMUnknown* target) override
    {
        // The base class answers for any other property, so this override must keep passing them
        // on.
        if (property != kPlexifigFrameSlugProperty) return CScriptProvider::AccessProperty(property, data, target);
        // Without a target an invalid UIDRef goes down, and the shared function decides the
        // answer.
        return AccessFrameSlugProperty(kPlexifigSlugFamily, data, target ? GetUIDRef(target) : UIDRef());
    }
};

class PlexifigScriptServiceProvider : public CServiceProvider {
public:
    explicit PlexifigScriptServiceProvider(IPMUnknown* boss) : CServiceProvider(boss, kScriptProviderService) {}
};

}  // namespace

CREATE_PMINTERFACE(PlexifigFrameSlugScriptProvider, kPlexifigFrameSlugScriptProviderImpl.Get())
CREATE_PMINTERFACE(PlexifigScriptServiceProvider, kPlexifigScriptServiceProviderImpl.Get())
