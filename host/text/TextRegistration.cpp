#include "host/text/TextRegistration.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/doc/DocumentDump.h"
#include "host/doc/IDataBase.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/LayoutEdits.h"
#include "host/om/InterfacePtr.h"
#include "host/text/IAnchoredObjectSettings.h"
#include "host/text/IGlobalRecompose.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/om/HostIDs.h"
#include "host/om/ObjectModel.h"
#include "host/text/TextComposer.h"
#include "host/text/TextImportSettings.h"
#include "host/text/TextMeasure.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextSelection.h"
#include "host/text/ImportProviders.h"
#include "host/text/TextUtils.h"
#include "host/ui/IGraphicsPort.h"

namespace {

constexpr InterfaceEntry kStoryInterfaces[] = {
    {IID_IPMPERSIST, kPMPersistImpl}, {IID_ITEXTMODEL, kTextModelImpl}, {IID_ITEXTCOMPOSITION, kTextCompositionImpl},
    {IID_ISUBJECT, kSubjectImpl}};
constexpr InterfaceEntry kStyleInterfaces[] = {{IID_IPMPERSIST, kPMPersistImpl}, {IID_ITEXTSTYLE, kTextStyleImpl}};

// Whether every item anchored in the story is a table whose cell stories in turn anchor only tables: such a
// story can be copied whole, tables and cells with it. Other anchored items (inline frames) lie in a layout
// tree of their own, so their stories are left alone.
bool AnchorsOnlyTables(IDataBase* db, UID story, int32_t depth = 0)
{
    if (depth > 64) return false;
    for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(UIDRef(db, story))) {
        if (db->GetClass(anchored.item) != kTableModelBoss) return false;
        InterfacePtr<ITableModel> table(db, anchored.item, IID_ITABLEMODEL);
        if (!table) return false;
        for (const TableCell& cell : table->GetGrid().cells)
            if (db->GetClass(cell.story) != kTextStoryBoss || !AnchorsOnlyTables(db, cell.story, depth + 1))
                return false;
    }
    return true;
}

UID CopyStoryWithTables(IDataBase* db, UID story);

// A copy of the table whose cells have copies of the source's cell stories.
UID CopyTable(IDataBase* db, UID source)
{
    InterfacePtr<ITableModel> table(db, source, IID_ITABLEMODEL);
    if (!table) return kInvalidUID;
    TableGrid grid = table->GetGrid();
    const UID copy = LayoutEdits::CopyObject(db, source);
    InterfacePtr<ITableModel> copyTable(db, copy, IID_ITABLEMODEL);
    if (!copyTable) return kInvalidUID;
    for (TableCell& cell : grid.cells) {
        cell.story = CopyStoryWithTables(db, cell.story);
        if (cell.story == kInvalidUID) return kInvalidUID;
    }
    return copyTable->SetGrid(grid) ? copy : kInvalidUID;
}

// A copy of the story (text, attributes, styles, frames) whose anchors hold copies of its tables.
UID CopyStoryWithTables(IDataBase* db, UID story)
{
    const std::vector<TextUtils::AnchoredItem> anchored = TextUtils::GetAnchoredItems(UIDRef(db, story));
    const UID copy = LayoutEdits::CopyObject(db, story);
    InterfacePtr<ITextModel> model(db, copy, IID_ITEXTMODEL);
    if (!model) return kInvalidUID;
    for (const TextUtils::AnchoredItem& item : anchored) {
        const UID table = CopyTable(db, item.item);
        if (table == kInvalidUID) return kInvalidUID;
        PMString number;
        number.AppendNumber(table);
        if (!model->ApplyCharacterAttributes(item.position, 1, {{kAnchoredItemAttr, number}})) return kInvalidUID;
    }
    return copy;
}

// Copied text frames show copies of their stories: each story whose frames were all copied gets a copy (text,
// attributes and styles) threaded through the copies of its frames, in the same order, with copies of the
// tables anchored in it and of their cells' stories. A story that anchors other items (inline frames) is left to
// its frames: its anchors cannot be shared by two stories.
void CopyStoriesOfCopiedFrames(IDataBase* db, const std::vector<std::pair<UID, UID>>& copies)
{
    const std::unordered_map<UID, UID> copyOf(copies.begin(), copies.end());
    std::vector<UID> stories;
    for (const auto& [source, copy] : copies) {
        if (TextUtils::ColumnHolderOf(db, source) != source) continue;
        const UID story = TextUtils::StoryOfFrame(db, source);
        if (story != kInvalidUID && std::find(stories.begin(), stories.end(), story) == stories.end())
            stories.push_back(story);
    }
    for (const UID story : stories) {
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
        if (!AnchorsOnlyTables(db, story)) continue;
        const UID copy = CopyStoryWithTables(db, story);
        InterfacePtr<ITextModel> copyModel(UIDRef(db, copy), IID_ITEXTMODEL);
        if (copyModel) copyModel->SetFrames(copiedFrames);
    }
    // Copied splines get copies of the text on their paths.
    TextOnPathUtils::CopyPathTexts(db, copies);
}

}  // namespace

void RegisterTextClasses(ObjectModel& model)
{
    // Graphics ports measure labels with the composer's faces.
    SetGraphicsPortTextMeasure(&MeasureTextExtent);
    RegisterTextModelImplementations(model);
    RegisterTextCommands(model);
    RegisterComposerImplementations(model);
    RegisterTableClasses(model);
    model.AddClass(kHostPluginID, kTextStoryBoss, ClassID(), kStoryInterfaces);
    model.AddClass(kHostPluginID, kTextStyleBoss, ClassID(), kStyleInterfaces);
    ImportProviders::RegisterImportProviders(model);
    TextImportSettings::RegisterTextImportSettings(model);
    RegisterAnchoredObjectSettings(model);
    RegisterTextOnPath(model);
    RegisterGlobalRecompose(model);
    LayoutEdits::SetCopiedItemsHook(&CopyStoriesOfCopiedFrames);
    SetSelectionFollowedObjects(&TextSelection::FollowedObjects);
    SetDocumentDumpWritingSection("text", [](const UIDRef& document, const DocumentDumpWriter& write) {
        TextUtils::WriteTextDump(document, write);
    });
    SetDocumentDumpSection("text-composition",
                           [](const UIDRef& document) { return TextComposer::DumpComposition(document); });
}
