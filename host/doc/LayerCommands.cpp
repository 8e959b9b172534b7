// The host's commands on layers and swatches.
#include "host/doc/DocRegistration.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutCommand.h"
#include "host/doc/LayoutEdits.h"
#include "host/om/HostImplementation.h"
#include "host/om/ObjectModel.h"

namespace {

// The document comes in through the data's target, not the item list. The list is overwritten with
// the new layer, because RunLayoutForRef reads the result from its first entry.
class NewLayerCmd : public LayoutCommand {
public:
    explicit NewLayerCmd(IPMUnknown* boss) : LayoutCommand(boss, "New layer") {}

protected:
    ErrorCode Do() override
    {
        auto data = Data();
        IDataBase* db = data->target.GetDataBase();
        // The target must be the root object of its database, so a page or spread is refused, and
        // so is an empty name. This is checked before anything is made.
        if (!db || data->target.GetUID() != db->GetRootUID() || data->name.IsEmpty()) return kInvalidCommandDataError;
        const UID layer = LayoutEdits::NewDocumentLayer(db, data->name, data->index);
        if (layer == kInvalidUID) return kFailure;
        fItems = UIDList(db, {layer});
        return kSuccess;
    }
};

// Works on the item list and gives every listed layer the same settings, so a name passed with
// several layers names them all alike.
class SetLayerCmd : public LayoutCommand {
public:
    explicit SetLayerCmd(IPMUnknown* boss) : LayoutCommand(boss, "Layer options") {}

protected:
    ErrorCode Do() override
    {
        auto data = Data();
        // The whole list is checked before the first layer is touched; an empty list or one entry
        // of another class refuses the command.
        if (!ItemsAreOfClass(kDocumentLayerBoss)) return kInvalidCommandDataError;
        for (const UID uid : fItems) {
            InterfacePtr<IDocumentLayer> layer(DB(), uid, IID_IDOCUMENTLAYER);
            if (!data->name.IsEmpty()) layer->SetName(data->name);
            // Each state has three cases: negative leaves it, 0 clears it, anything above sets it.
            // With visible 0 and locked -1 the layer is hidden and its lock stays as it was.
            if (data->visible >= 0) layer->SetVisible(data->visible != 0);
            if (data->locked >= 0) layer->SetLocked(data->locked != 0);
            if (data->printable >= 0) layer->SetPrintable(data->printable != 0);
        }
        return kSuccess;
    }
};

class NewSwatchCmd : public LayoutCommand {
public:
    explicit NewSwatchCmd(IPMUnknown* boss) : LayoutCommand(boss, "New swatch") {}

protected:
    ErrorCode Do() override
    {
        auto data = Data();
        IDataBase* db = data->target.GetDataBase();
        // Gray takes one value, RGB three and any other space four: {0, 0, 0, 100} passes for
        // CMYK, while {100} is refused.
        const size_t wanted = data->swatchSpace == ISwatch::Space::kGray ? 1 : data->swatchSpace == ISwatch::Space::kRGB ? 3 : 4;
        // Only process and spot swatches can be made by command. NewDocument makes the none, paper
        // and registration swatches by calling LayoutEdits::NewSwatch directly.
        const bool colour = data->swatchKind == ISwatch::Kind::kProcess || data->swatchKind == ISwatch::Kind::kSpot;
        if (!db || data->target.GetUID() != db->GetRootUID() || data->name.IsEmpty() || !colour ||
            data->values.size() != wanted)
            return kInvalidCommandDataError;
        InterfacePtr<ISwatchList> swatches(data->target, IID_ISWATCHLIST);
        // LayoutEdits::NewSwatch does not look for duplicates, so the name is checked here;
        // swatches are found by name when items are copied between documents.
        if (swatches->FindByName(data->name) != kInvalidUID) return kInvalidCommandDataError;
        const UID swatch = LayoutEdits::NewSwatch(db, data->name, data->swatchKind, data->swatchSpace, data->values);
        fItems = UIDList(db, {swatch});
        return kSuccess;
    }
};

}  // namespace

namespace LayoutCmdUtils {

ErrorCode NewLayer(const UIDRef& document, const PMString& name, int32_t index, UIDRef* layer)
{
    return RunLayoutForRef(kNewLayerCmdBoss, UIDList(document.GetDataBase()), [&](ILayoutCmdData& data) {
        data.target = document;
        data.name = name;
        data.index = index;
    }, layer);
}

ErrorCode SetLayer(const UIDRef& layer, const PMString& name, int32_t visible, int32_t locked, int32_t printable)
{
    return RunLayout(kSetLayerCmdBoss, UIDList(layer), [&](ILayoutCmdData& data) {
        data.name = name;
        data.visible = visible;
        data.locked = locked;
        data.printable = printable;
    });
}

ErrorCode NewSwatch(const UIDRef& document, const PMString& name, ISwatch::Kind kind, ISwatch::Space space,
                    const std::vector<double>& values, UIDRef* swatch)
{
    return RunLayoutForRef(kNewSwatchCmdBoss, UIDList(document.GetDataBase()), [&](ILayoutCmdData& data) {
        data.target = document;
        data.name = name;
        data.swatchKind = kind;
        data.swatchSpace = space;
        data.values = values;
    }, swatch);
}

}  // namespace LayoutCmdUtils

void RegisterLayerCommands(ObjectModel& model)
{
    // Each implementation ID is used twice: here it is tied to its C++ class, and below to the
    // command boss that serves it.
    RegisterHostImplementation<NewLayerCmd>(model, kNewLayerCmdImpl);
    RegisterHostImplementation<SetLayerCmd>(model, kSetLayerCmdImpl);
    RegisterHostImplementation<NewSwatchCmd>(model, kNewSwatchCmdImpl);
    RegisterLayoutCommandClasses(model, {{kNewLayerCmdBoss, kNewLayerCmdImpl},
                                         {kSetLayerCmdBoss, kSetLayerCmdImpl},
                                         {kNewSwatchCmdBoss, kNewSwatchCmdImpl}});
}
