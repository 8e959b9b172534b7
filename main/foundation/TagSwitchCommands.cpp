/*
 * Changes one of three tag-display switches on an object through an undoable command and tells
 * that object's observers. ProcessTagSwitchCommand makes the command by class, fills in its state
 * and target, then has the host process it. Do writes the switch through IDocumentTagSwitches, and
 * DoNotify then announces the change on the same target. One template holds this logic, while a
 * small struct per switch supplies the setter, change ID, name key and redraw flag.
 */
#include "main/foundation/TagSwitchCommands.h"

#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/ICommandData.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "main/foundation/DocumentTagSwitches.h"

namespace {

// One command per switch; Switch names the switch's setter and the change its observers hear.
template <typename Switch>
class SetTagSwitchCmd : public Command {
public:
    // UndoName has to be static: it runs while the base class is being constructed, before fTarget
    // exists.
    explicit SetTagSwitchCmd(IPMUnknown* boss) : Command(boss, UndoName()) {}

protected:
    ErrorCode Do() override
    {
        InterfacePtr<IBoolData> value(this, IID_IBOOLDATA);
        InterfacePtr<IUIDData> target(this, IID_IUIDDATA);
        if (!value || !target) return kFailure;
        // Remembered for DoNotify, which reads this member and not the command data.
        fTarget = target->GetRef();
        InterfacePtr<IDocumentTagSwitches> switches(fTarget, IID_IORVSDOCUMENTTAGSWITCHES);
        if (!switches) return kFailure;
        // The setters take an int16_t, so the bool reaches them as exactly 1 or 0.
        Switch::Set(*switches, value->Get() ? 1 : 0);
        return kSuccess;
    }
    void DoNotify() override
    {
        InterfacePtr<ISubject> subject(fTarget, IID_ISUBJECT);
        // With no subject there is nobody to tell; the switch stays as Do set it.
        if (!subject) return;
        subject->Change(Switch::kChange, IID_IORVSDOCUMENTTAGSWITCHES, static_cast<ICommand*>(this));
        // Highlighting changes how the target's text is drawn: its viewers hear it under the display protocol too.
        if constexpr (Switch::kRedraws)
            subject->Change(Switch::kChange, IID_IDISPLAYCHANGEPROTOCOL, static_cast<ICommand*>(this));
    }

private:
    static PMString UndoName()
    {
        PMString name(Switch::kNameKey);
        name.Translate();
        return name;
    }

    UIDRef fTarget;
};

// With kRedraws false, the if constexpr in DoNotify drops the second Change call, so observers
// hear only the switches' protocol.
struct TagsDisplayed {
    static constexpr bool kRedraws = false;
    static constexpr const char* kNameKey = kSetTagDisplayedSequenceKey;
    static constexpr ClassID kChange = kTagsDisplayedChange;
    static void Set(IDocumentTagSwitches& s, int16_t v) { s.SetTagsDisplayed(v); }
};
struct TagsHighlighted {
    static constexpr bool kRedraws = true;
    static constexpr const char* kNameKey = kSetTagHilitedSequenceKey;
    static constexpr ClassID kChange = kTagsHighlightedChange;
    static void Set(IDocumentTagSwitches& s, int16_t v) { s.SetTagsHighlighted(v); }
};
// The chart-tag labels come and go with the switch: the views redraw.
struct ChartTagsDisplayed {
    static constexpr bool kRedraws = true;
    static constexpr const char* kNameKey = kSetChartTagsDisplayedSequenceKey;
    static constexpr ClassID kChange = kChartTagsDisplayedChange;
    static void Set(IDocumentTagSwitches& s, int16_t v) { s.SetChartTagsDisplayed(v); }
};

using ORVSSetTagDisplayedCmd = SetTagSwitchCmd<TagsDisplayed>;
using ORVSSetTagHilitedCmd = SetTagSwitchCmd<TagsHighlighted>;
using ORVSSetTarrowChartTagsDisplayedCmd = SetTagSwitchCmd<ChartTagsDisplayed>;

}  // namespace

CREATE_PMINTERFACE(ORVSSetTagDisplayedCmd, kORVSSetTagDisplayedCmdImpl.Get())
CREATE_PMINTERFACE(ORVSSetTagHilitedCmd, kORVSSetTagHilitedCmdImpl.Get())
CREATE_PMINTERFACE(ORVSSetTarrowChartTagsDisplayedCmd, kORVSSetTarrowChartTagsDisplayedCmdImpl.Get())

ErrorCode ProcessTagSwitchCommand(ClassID commandClass, const UIDRef& target, bool value)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    if (!command) return 1;
    InterfacePtr<IBoolData> valueData(command, IID_IBOOLDATA);
    InterfacePtr<IUIDData> targetData(command, IID_IUIDDATA);
    if (!valueData || !targetData) return 1;
    // Both values must be in place before processing, because Do reads them from the command
    // itself.
    valueData->Set(value);
    targetData->Set(target);
    return CmdUtils::ProcessCommand(command);
}
