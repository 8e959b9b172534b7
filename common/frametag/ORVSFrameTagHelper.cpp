/*
 * Reads the frame tags of listed page items and renames them. The reading methods query each item
 * for the data interface directly, and an item that does not serve it counts as untagged. Writing
 * goes through a command instead, so items are not changed here directly.
 */
#include "common/frametag/ORVSFrameTagHelper.h"

#include "common/frametag/IFrameTagData.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/IDataBase.h"
#include "host/om/InterfacePtr.h"

namespace {

bool CarriesFrameTagData(const UIDList& items, int32_t index)
{
    InterfacePtr<IFrameTagData> data(items.GetDataBase(), items[index], IID_IMERGEITEMFRAMETAGDATA);
    return data != nullptr;
}

}  // namespace

int16_t ORVSFrameTagHelper::AnyItemTagged(const UIDList& items) const
{
    for (int32_t i = 0; i < items.Length(); ++i)
        if (CarriesFrameTagData(items, i)) return 1;
    return 0;
}

int32_t ORVSFrameTagHelper::CollectTagNames(const UIDList& items, std::vector<PMString>& names) const
{
    for (int32_t i = 0; i < items.Length(); ++i) {
        InterfacePtr<IFrameTagData> data(items.GetDataBase(), items[i], IID_IMERGEITEMFRAMETAGDATA);
        if (!data) continue;
        const PMString& name = data->GetName();
        bool known = false;
        for (const PMString& held : names) known = known || held == name;
        if (!known) names.push_back(name);
    }
    // Untagged and repeated items count too: three items, two sharing one new name and one
    // untagged, add one name and answer 3.
    return items.Length();
}

void ORVSFrameTagHelper::KeepTaggedItems(UIDList& items) const
{
    // Going down keeps the indexes still to be visited valid, since a removal moves only the items
    // already checked.
    for (int32_t i = items.Length() - 1; i >= 0; --i)
        if (!CarriesFrameTagData(items, i)) items.Remove(i);
}

ErrorCode ORVSFrameTagHelper::SetTagName(const UIDList& items, const PMString& name) const
{
    if (items.IsEmpty()) return 1;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMergeFrameTagSetDataCmdBoss));
    InterfacePtr<IFrameTagData> data(command, IID_IMERGEITEMFRAMETAGDATA);
    if (!command || !data) return 1;
    // The command's data holds the name only: the command then renames and leaves the items' data alone.
    data->SetName(name);
    command->SetItemList(items);
    return CmdUtils::ProcessCommand(command);
}
