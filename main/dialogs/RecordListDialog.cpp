/*
 * Shows the line test's record numbers as one text and copies that text on request. The controller
 * formats the numbers from the dialog globals on opening, and the observer reads the field, not
 * the globals, when the button is pressed. Nothing flows back from the field to the stored
 * numbers.
 */
#include "main/dialogs/RecordListDialog.h"

#include <string_view>

#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "common/foundation/SystemServices.h"

// The separator goes before each number but the first, so none trails: 3, 7 and 12 give "3, 7,
// 12", a single 5 gives "5", and an empty vector gives an empty text.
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

class ORVSRecordListDialogObserver : public AttachedDialogObserver {
public:
    // Only the button is attached, so typing in the text field sends nothing here.
    explicit ORVSRecordListDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, {{kRecordListCopyWidgetID, IID_IBOOLEANCONTROLDATA}})
    {
    }

protected:
    void Changed(ClassID theChange, WidgetID widget, InterfaceID) override
    {
        // The field's current text, whatever the user made of it; a clipboard that fails is not reported.
        if (theChange == kTrueStateMessage && widget == kRecordListCopyWidgetID)
            (void)CopyTextToClipboard(GetFieldText(GetPanel(), kRecordListTextWidgetID));
    }
};
CREATE_PMINTERFACE(ORVSRecordListDialogObserver, kRecordListDialogObserverImpl.Get())

}  // namespace
