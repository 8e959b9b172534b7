/*
 * Gathers graphic attributes for one page item and applies them together, and opens or saves a
 * document through the application's file handler. Setters only collect: nothing reaches the item
 * until ApplyAttributes runs. Tints take a separate path through a command that is made when first
 * needed, while the other attributes are forwarded to the host's helper.
 */
#include "common/pageitems/GraphicLayoutHelpers.h"

#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/doc/LayoutCmdData.h"
#include "host/om/ISession.h"

ZOTGraphicHelper::ZOTGraphicHelper(const UIDRef& item)
    : fItems(item), fGraphicHelper(std::make_unique<SnpGraphicHelper>(item))
{
}

ZOTGraphicHelper::~ZOTGraphicHelper() = default;

void ZOTGraphicHelper::AddFillRendering(UID swatch)
{
    fGraphicHelper->AddFillRendering(swatch);
}

void ZOTGraphicHelper::AddStrokeRendering(UID swatch)
{
    fGraphicHelper->AddStrokeRendering(swatch);
}

void ZOTGraphicHelper::AddStrokeType(ClassID strokeType)
{
    fGraphicHelper->AddStrokeType(strokeType);
}

void ZOTGraphicHelper::AddStrokeWeight(double points)
{
    fGraphicHelper->AddStrokeWeight(points);
}

IApplyAttributesCmdData* ZOTGraphicHelper::PendingTints()
{
    // Fill and stroke tint share this one command. If it can't be made the result is null, the
    // tint is dropped, and the next call tries again.
    if (!fPendingTints) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kApplyAttributesCmdBoss));
        if (command) fPendingTints = InterfacePtr<IApplyAttributesCmdData>(command, IID_IAPPLYATTRIBUTESCMDDATA);
    }
    return fPendingTints.get();
}

void ZOTGraphicHelper::AddFillTint(double percent)
{
    if (IApplyAttributesCmdData* data = PendingTints()) data->changes.fillTint = percent;
}

void ZOTGraphicHelper::AddStrokeTint(double percent)
{
    if (IApplyAttributesCmdData* data = PendingTints()) data->changes.strokeTint = percent;
}

ErrorCode ZOTGraphicHelper::ApplyAttributes()
{
    if (fPendingTints) {
        // The command is taken before the pending data is let go, since that data was all that
        // kept it alive. Emptying the field first means that a second ApplyAttributes doesn't run
        // the same tints again.
        InterfacePtr<ICommand> command(fPendingTints, IID_ICOMMAND);
        fPendingTints = InterfacePtr<IApplyAttributesCmdData>();
        if (command) {
            command->SetItemList(fItems);
            (void)CmdUtils::ProcessCommand(command);
        }
    }
    return fGraphicHelper->ApplyAttributes();
}

void ZOTGraphicHelper::GetNamedSwatch(UID& swatch, const PMString& name, IDataBase* db)
{
    swatch = SnpGraphicHelper::GetNamedSwatch(name, db);
}

namespace {

InterfacePtr<IDocFileHandler> DocFileHandler()
{
    ISession* session = GetExecutionContextSession();
    // Without a session the pointer is empty, which both callers test before use.
    if (!session) return {};
    InterfacePtr<IApplication> application(session->QueryApplication());
    return InterfacePtr<IDocFileHandler>(application, IID_IDOCFILEHANDLER);
}

}  // namespace

int32_t ZOTLayoutHelper::OpenLayoutWindow(const UIDRef& document)
{
    InterfacePtr<IDocFileHandler> files = DocFileHandler();
    if (!files || files->OpenLayoutWindow(document) != kSuccess) return 1;
    InterfacePtr<IDocument> data(document, IID_IDOCUMENT);
    // A successful call isn't enough for 0: the document itself must also report a window.
    return data && data->HasWindow() ? 0 : 1;
}

ErrorCode ZOTLayoutHelper::SaveDocument(const UIDRef& document, int32_t /*uiFlags*/, bool& couldSave)
{
    couldSave = false;
    InterfacePtr<IDocFileHandler> files = DocFileHandler();
    if (!files) return 1;
    // It stays true when the save itself then fails, so a caller can tell a failed save from a
    // document that couldn't be saved at all.
    couldSave = files->CanSave(document);
    if (!couldSave) return 1;
    return files->Save(document);
}
