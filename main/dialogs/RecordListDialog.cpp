#include "main/dialogs/RecordListDialog.h"

#include <string_view>

#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "common/foundation/SystemServices.h"

PMString FormatLineTestRecordNumbers(const std::vector<int32_t>& numbers)
{
    PMString text;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text.Append(std::string_view(", "));
        text.AppendNumber(numbers[i]);
    }
    text.SetTranslatable(false);
    return text;
}

namespace {

class ORVSRecordListDialogController : public CDialogController {
public:
    explicit ORVSRecordListDialogController(IPMUnknown* boss) : CDialogController(boss) {}

    void InitializeDialogFields(IPMUnknown*) override
    {
        SetFieldText(GetPanel(), kRecordListTextWidgetID,
                     FormatLineTestRecordNumbers(GetDialogGlobals().lineTestRecordNumbers));
    }
};
CREATE_PMINTERFACE(ORVSRecordListDialogController, kRecordListDialogControllerImpl.Get())

class ORVSRecordListDialogObserver : public CDialogObserver {
public:
    explicit ORVSRecordListDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(kRecordListCopyWidgetID, IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override
    {
        CDialogObserver::AutoDetach();
        DetachFromWidget(kRecordListCopyWidgetID, IID_IBOOLEANCONTROLDATA);
    }
    void Update(ClassID theChange, ISubject* theSubject, InterfaceID protocol, void* changedBy) override
    {
        CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
        IDialog* dialog = GetDialog();
        if (!dialog || !dialog->IsOpen()) return;
        // The field's current text, whatever the user made of it; a clipboard that fails is not reported.
        if (theChange == kTrueStateMessage && WidgetOf(theSubject) == kRecordListCopyWidgetID)
            (void)CopyTextToClipboard(GetFieldText(GetPanel(), kRecordListTextWidgetID));
    }
};
CREATE_PMINTERFACE(ORVSRecordListDialogObserver, kRecordListDialogObserverImpl.Get())

}  // namespace
