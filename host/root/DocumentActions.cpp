/*
 * Carries out the save and close actions on the front document and decides when they are enabled.
 * Both paths ask for the document file handler and the front document afresh on each call, so no
 * state is kept between them. The two actions that need a new file first go through a save
 * chooser, and only a confirmed choice reaches the handler. RegisterDocumentActions binds the
 * component to its boss class in the object model.
 */
#include "host/root/DocumentActions.h"

#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/HostImplementation.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"
#include "host/om/Utils.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IFileDialogs.h"

namespace {

class DocumentActionComponent : public CActionComponent {
public:
    explicit DocumentActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}
    void DoAction(ActionID actionID, IPMUnknown*) override
    {
        IDocFileHandler* files = GetDocFileHandler();
        IDocument* front = LayoutUtils::GetFrontDocument();
        if (!files || !front) return;
        // The front document is turned into a UIDRef once, before any dialog opens, so the chosen
        // file is applied to the document that was in front when the action began.
        const UIDRef document = GetUIDRef(front);
        if (actionID == kSaveDocumentActionID) {
            (void)files->Save(document);
        } else if (actionID == kCloseDocumentActionID) {
            (void)files->Close(document);
        } else if (actionID == kSaveDocumentAsActionID || actionID == kSaveDocumentCopyActionID) {
            InterfacePtr<ISaveFileDialog> chooser = CreateObject2<ISaveFileDialog>(kSaveFileDialogBoss);
            if (!chooser) return;
            IDFile chosen;
            int32_t filter = 0;
            // A cancelled dialog ends the action here, before the handler is called, so nothing is
            // written.
            if (!chooser->DoDialog(front->GetFile(), chosen, filter, PMString(actionID == kSaveDocumentAsActionID ? "Save As" : "Save a Copy")))
                return;
            if (actionID == kSaveDocumentAsActionID)
                (void)files->SaveAs(document, chosen);
            else
                (void)files->SaveACopy(document, chosen);
        }
    }
    void UpdateActionStates(std::vector<ActionState>& states, IPMUnknown*) override
    {
        IDocFileHandler* files = GetDocFileHandler();
        IDocument* front = LayoutUtils::GetFrontDocument();
        for (ActionState& state : states) {
            // Without a front document every listed action is disabled, and the short circuit on
            // the next line then keeps GetUIDRef from being given a null document.
            state.enabled = files && front;
            if (state.enabled && state.actionID == kSaveDocumentActionID) state.enabled = files->CanSave(GetUIDRef(front));
        }
    }
};

constexpr InterfaceEntry kDocumentActionInterfaces[] = {{IID_IACTIONCOMPONENT, kDocumentActionComponentImpl}};

}  // namespace

void RegisterDocumentActions(ObjectModel& model)
{
    RegisterHostImplementation<DocumentActionComponent>(model, kDocumentActionComponentImpl);
    model.AddClass(kHostPluginID, kDocumentActionComponentBoss, ClassID(), kDocumentActionInterfaces);
}
