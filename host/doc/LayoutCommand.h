// Base of the host's layout commands (host/doc only): the command's data and checks of its items.
#pragma once

#include <initializer_list>

#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/IDataBase.h"
#include "host/doc/LayoutCmdData.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"

class ObjectModel;

class LayoutCommand : public Command {
public:
    LayoutCommand(IPMUnknown* boss, PMString name) : Command(boss, std::move(name)) {}

protected:
    InterfacePtr<ILayoutCmdData> Data() const { return InterfacePtr<ILayoutCmdData>(this, IID_ILAYOUTCMDDATA); }
    IDataBase* DB() const { return fItems.GetDataBase(); }

    // The item list is not empty and every entry is a page item of the list's database.
    bool ItemsArePageItems() const
    {
        if (fItems.IsEmpty() || !DB()) return false;
        for (const UID uid : fItems)
            if (!LayoutUtils::IsPageItem(UIDRef(DB(), uid))) return false;
        return true;
    }
    // Every entry is an object of the class.
    bool ItemsAreOfClass(ClassID classID) const
    {
        if (fItems.IsEmpty() || !DB()) return false;
        for (const UID uid : fItems)
            if (DB()->GetClass(uid) != classID) return false;
        return true;
    }
    bool AnyItemLocked() const;
};

// Processes a host command whose data interface is Data, filled by fill; what it made goes to made.
template <typename Data, typename Fill>
ErrorCode RunCommand(ClassID commandClass, const UIDList& items, Fill fill, UIDList* made = nullptr)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    if (!command) return kNoCommandProcessorError;
    InterfacePtr<Data> data(command, Data::kDefaultIID);
    if (!data) return kNoCommandProcessorError;
    fill(*data);
    command->SetItemList(items);
    const ErrorCode result = CmdUtils::ProcessCommand(command);
    if (result == kSuccess && made) *made = *command->GetItemList();
    return result;
}

template <typename Fill>
ErrorCode RunLayout(ClassID commandClass, const UIDList& items, Fill fill, UIDList* made = nullptr)
{
    return RunCommand<ILayoutCmdData>(commandClass, items, fill, made);
}

// The same for a command that makes one object.
template <typename Fill>
ErrorCode RunLayoutForRef(ClassID commandClass, const UIDList& items, Fill fill, UIDRef* made)
{
    UIDList list;
    const ErrorCode result = RunLayout(commandClass, items, fill, &list);
    if (result == kSuccess && made) *made = list.IsEmpty() ? UIDRef() : list.GetRef(0);
    return result;
}

// Declares host command classes that serve ICommand (their implementation) and ILayoutCmdData.
struct LayoutCommandClass {
    ClassID commandClass;
    ImplementationID implementation;
};
void RegisterLayoutCommandClasses(ObjectModel& model, std::initializer_list<LayoutCommandClass> commands);
