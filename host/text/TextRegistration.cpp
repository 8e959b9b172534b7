#include "host/text/TextRegistration.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "host/doc/DocumentDump.h"
#include "host/doc/LayoutEdits.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/om/HostIDs.h"
#include "host/om/ObjectModel.h"
#include "host/text/TextComposer.h"
#include "host/text/ImportProviders.h"
#include "host/text/TextUtils.h"

namespace {

constexpr InterfaceEntry kStoryInterfaces[] = {
    {IID_IPMPERSIST, kPMPersistImpl}, {IID_ITEXTMODEL, kTextModelImpl}, {IID_ITEXTCOMPOSITION, kTextCompositionImpl}};
constexpr InterfaceEntry kStyleInterfaces[] = {{IID_IPMPERSIST, kPMPersistImpl}, {IID_ITEXTSTYLE, kTextStyleImpl}};

// Copied text frames show copies of their stories: each story whose frames were all copied gets a copy (text,
// attributes and styles) threaded through the copies of its frames, in the same order. A story that anchors
// items (inline frames, tables) is left to its frames: its anchors cannot be shared by two stories.
void CopyStoriesOfCopiedFrames(IDataBase* db, const std::vector<std::pair<UID, UID>>& copies)
{
    const std::unordered_map<UID, UID> copyOf(copies.begin(), copies.end());
    for (const UID story : TextUtils::GetStories(db)) {
        InterfacePtr<ITextModel> model(UIDRef(db, story), IID_ITEXTMODEL);
        if (!model) continue;
        const std::vector<UID> frames = model->GetFrames();
        std::vector<UID> copiedFrames;
        for (const UID frame : frames) {
            const auto copy = copyOf.find(frame);
            if (copy == copyOf.end()) break;
            copiedFrames.push_back(copy->second);
        }
        if (frames.empty() || copiedFrames.size() != frames.size()) continue;
        if (!TextUtils::GetAnchoredItems(UIDRef(db, story)).empty()) continue;
        const UID copy = LayoutEdits::CopyObject(db, story);
        InterfacePtr<ITextModel> copyModel(UIDRef(db, copy), IID_ITEXTMODEL);
        if (copyModel) copyModel->SetFrames(copiedFrames);
    }
}

}  // namespace

void RegisterTextClasses(ObjectModel& model)
{
    RegisterTextModelImplementations(model);
    RegisterTextCommands(model);
    RegisterComposerImplementations(model);
    RegisterTableClasses(model);
    model.AddClass(kHostPluginID, kTextStoryBoss, ClassID(), kStoryInterfaces);
    model.AddClass(kHostPluginID, kTextStyleBoss, ClassID(), kStyleInterfaces);
    ImportProviders::RegisterImportProviders(model);
    LayoutEdits::SetCopiedItemsHook(&CopyStoriesOfCopiedFrames);
    SetDocumentDumpSection("text", [](const UIDRef& document) { return TextUtils::DumpText(document); });
    SetDocumentDumpSection("text-composition",
                           [](const UIDRef& document) { return TextComposer::DumpComposition(document); });
}
