/*
 * Lets the user pick the search folder and the subfolder switch for the current record definition.
 * The controller fetches the definition into its own request at opening, and the change button and
 * OK alter that request before it is stored over the current definition. An opener may leave a
 * pointer to its own definition in DialogGlobals; OK copies three fields into it, and both OK and
 * Cancel clear the pointer. The observer forwards only the change button.
 */
#include "main/dialogs/PictureSearchPathDialog.h"

#include <cstring>
#include <memory>

#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogController.h"
#include "host/ui/ISubject.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/dialogs/AttachedDialogObserver.h"
#include "main/dialogs/CurrentDefinitionRequests.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/FrontDocumentDefinition.h"
#include "main/dialogs/GlobalSearchPathsDialog.h"
#include "main/foundation/EngineGlobals.h"
#include "common/foundation/PStringUtils.h"

namespace {

class ORVSPicSearchPathDialogController : public CDialogController {
public:
    explicit ORVSPicSearchPathDialogController(IPMUnknown* boss)
        : CDialogController(boss), fRequest(std::make_unique<RecordDefinitionRequest>())
    {
    }

    void InitializeDialogFields(IPMUnknown*) override
    {
        (void)FetchCurrentDefinition(*fRequest);
        // Only the checkbox and the two texts are filled here; the rest of the fetched definition
        // stays in the request and is stored again on OK.
        SetCheckBoxFlag(GetPanel(), kPictureSearchSubfoldersWidgetID, fRequest->definition.subDirs);
        ShowTexts();
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        RecordDefinition& definition = fRequest->definition;
        // The checkbox is read only now, and it has to be read before the store below, which
        // writes from the request.
        definition.subDirs = CheckBoxFlag(GetPanel(), kPictureSearchSubfoldersWidgetID);
        RunUserAction([this](int16_t) { return StoreOverCurrentDefinition(*fRequest, 0); });
        RecordCurrentDefinitionNameWithFrontDocument();
        DialogGlobals& globals = GetDialogGlobals();
        if (RecordDefinition* opener = globals.pictureSearchSourceDefinition) {
            // No widget here edits pictureSearchOn; the value passed on is the one fetched at
            // opening.
            opener->pictureSearchOn = definition.pictureSearchOn;
            std::memcpy(opener->searchPath, definition.searchPath, sizeof opener->searchPath);
            opener->subDirs = definition.subDirs;
        }
        globals.pictureSearchSourceDefinition = nullptr;
    }

    // A changed path lives only in the request, so dropping the opener's pointer is all that
    // Cancel has to do.
    void UserCancelled() override { GetDialogGlobals().pictureSearchSourceDefinition = nullptr; }

    // The change button: a chosen folder replaces the search path.
    void ChangePath()
    {
        const std::string folder = ChooseSearchFolder(kPictureSearchChooserTitleKey);
        // An empty answer means that no folder was chosen, and the old path stays.
        if (folder.empty()) return;
        char* path = fRequest->definition.searchPath;
        // The slot has a fixed size, so it is cleared first; otherwise a shorter path such as
        // "/Pics" would keep the tail of a longer one before it.
        std::memset(path, 0, kRecordDefinitionPathSize);
        std::memcpy(path, folder.data(), folder.size());
        ShowTexts();
    }

private:
    void ShowTexts()
    {
        IPanelControlData* panel = GetPanel();
        SetFieldText(panel, kPictureSearchPathTextWidgetID,
                     UTF8SlotText(fRequest->definition.searchPath, kRecordDefinitionPathSize));
        SetFieldText(panel, kPictureSearchDefinitionTextWidgetID, PStringSlotText(GetCurrentRecordDefinitionName()));
    }

    std::unique_ptr<RecordDefinitionRequest> fRequest;
};
CREATE_PMINTERFACE(ORVSPicSearchPathDialogController, kPictureSearchPathDialogControllerImpl.Get())

class ORVSPicSearchPathDialogObserver : public AttachedDialogObserver {
public:
    explicit ORVSPicSearchPathDialogObserver(IPMUnknown* boss)
        : AttachedDialogObserver(boss, {{kPictureSearchSubfoldersWidgetID, IID_ITRISTATECONTROLDATA},
                                        {kPictureSearchChangeWidgetID, IID_IBOOLEANCONTROLDATA}})
    {
    }

protected:
    void Changed(ClassID theChange, WidgetID widget, InterfaceID) override
    {
        // The checkbox is attached as well, but its changes need no action because OK reads its
        // state.
        if (theChange != kTrueStateMessage || widget != kPictureSearchChangeWidgetID) return;
        if (auto* own = ControllerAs<ORVSPicSearchPathDialogController>()) own->ChangePath();
    }
};
CREATE_PMINTERFACE(ORVSPicSearchPathDialogObserver, kPictureSearchPathDialogObserverImpl.Get())

}  // namespace
