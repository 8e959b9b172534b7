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
        std::memset(fRequest.get(), 0, sizeof(RecordDefinitionRequest));
        CopyPString(fRequest->name, GetCurrentRecordDefinitionName());
        fRequest->operation = kRequestFetch;
        // A definition that cannot be read leaves the request as it is (empty).
        (void)EditRecordDefinition(fRequest.get(), 0);
        SetCheckBoxFlag(GetPanel(), kPictureSearchSubfoldersWidgetID, fRequest->definition.subDirs);
        ShowTexts();
    }

    void ApplyDialogFields(IPMUnknown*, WidgetID) override
    {
        RecordDefinition& definition = fRequest->definition;
        definition.subDirs = CheckBoxFlag(GetPanel(), kPictureSearchSubfoldersWidgetID);
        std::memset(fRequest->name, 0, sizeof fRequest->name);
        CopyPString(fRequest->name, GetCurrentRecordDefinitionName());
        fRequest->operation = kRequestStore;
        fRequest->rulesStore = nullptr;
        int16_t status = EditRecordDefinition(fRequest.get(), 0);
        status = StoreCurrentDefinitionWithFrontDocument(status);
        GetEngineGlobals().engineStatus = status;
        RecordCurrentDefinitionNameWithFrontDocument();
        DialogGlobals& globals = GetDialogGlobals();
        if (RecordDefinition* opener = globals.pictureSearchSourceDefinition) {
            opener->pictureSearchOn = definition.pictureSearchOn;
            std::memcpy(opener->searchPath, definition.searchPath, sizeof opener->searchPath);
            opener->subDirs = definition.subDirs;
        }
        globals.pictureSearchSourceDefinition = nullptr;
    }

    void UserCancelled() override { GetDialogGlobals().pictureSearchSourceDefinition = nullptr; }

    // The change button: a chosen folder replaces the search path.
    void ChangePath()
    {
        const std::string folder = ChooseSearchFolder(kPictureSearchChooserTitleKey);
        if (folder.empty()) return;
        char* path = fRequest->definition.searchPath;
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

class ORVSPicSearchPathDialogObserver : public CDialogObserver {
public:
    explicit ORVSPicSearchPathDialogObserver(IPMUnknown* boss) : CDialogObserver(boss) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(kPictureSearchSubfoldersWidgetID, IID_ITRISTATECONTROLDATA);
        AttachToWidget(kPictureSearchChangeWidgetID, IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override
    {
        CDialogObserver::AutoDetach();
        DetachFromWidget(kPictureSearchSubfoldersWidgetID, IID_ITRISTATECONTROLDATA);
        DetachFromWidget(kPictureSearchChangeWidgetID, IID_IBOOLEANCONTROLDATA);
    }
    void Update(ClassID theChange, ISubject* theSubject, InterfaceID protocol, void* changedBy) override
    {
        CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
        IDialog* dialog = GetDialog();
        if (!dialog || !dialog->IsOpen()) return;
        if (theChange != kTrueStateMessage || WidgetOf(theSubject) != kPictureSearchChangeWidgetID) return;
        InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
        if (auto* own = dynamic_cast<ORVSPicSearchPathDialogController*>(controller.get())) own->ChangePath();
    }
};
CREATE_PMINTERFACE(ORVSPicSearchPathDialogObserver, kPictureSearchPathDialogObserverImpl.Get())

}  // namespace
