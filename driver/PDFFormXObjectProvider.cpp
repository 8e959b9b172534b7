#include "driver/PDFFormXObjectProvider.h"

#include <algorithm>

#include "driver/DriverHelpers.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverRequests.h"
#include "driver/DriverState.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IHierarchy.h"
#include "host/om/CPMUnknown.h"
#include "host/om/IServices.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/text/TextUtils.h"
#include "host/output/place/PlaceUtils.h"

namespace {

FormReuseValues& Forms() { return GetDriverState().formReuse; }

// The form-reuse modes of the PDF settings (formXObjectReuse).
constexpr int32_t kReuseAnyItem = 0;
constexpr int32_t kReusePlacedGraphicsApart = 2;

void CloseGroup(FormReuseValues& forms)
{
    forms.groupOpen = 0;
    forms.groupKey = 0;
    forms.currentKey = 0;
}

void RecordFormKey(FormReuseValues& forms, int32_t key, int32_t page)
{
    forms.recordedGroups.push_back({key, {page}});
}

// Whether a group of this key was recorded on the page: the same items make the same key on every page they are
// drawn on, so each recorded entry of the key is looked at, not only the first.
bool IsFormKeyOnPage(const FormReuseValues& forms, int32_t key, int32_t page)
{
    for (const RecordedFormGroup& group : forms.recordedGroups)
        if (group.key == key && std::find(group.pages.begin(), group.pages.end(), page) != group.pages.end())
            return true;
    return false;
}

// The page's list of form ids, grown to reach the page index (the host may report any index); null for a
// negative index.
std::vector<int32_t>* PageFormList(FormReuseValues& forms, int32_t page)
{
    if (page < 0) return nullptr;
    if (static_cast<size_t>(page) >= forms.pageFormLists.size()) forms.pageFormLists.resize(static_cast<size_t>(page) + 1);
    return &forms.pageFormLists[static_cast<size_t>(page)];
}

int32_t NewFormID(FormReuseValues& forms)
{
    const int32_t id = forms.formCounter++;
    if (std::vector<int32_t>* list = PageFormList(forms, forms.pageIndex)) list->push_back(id);
    return id;
}

void UpdateKey(FormReuseValues& forms, uint32_t uid)
{
    forms.groupKey = static_cast<int32_t>(NextFormGroupKey(static_cast<uint32_t>(forms.groupKey), uid));
    forms.currentKey = forms.groupKey;
}

// ---- What the host tells of an item.

ClassID ItemClass(const UIDRef& item) { return item.GetDataBase()->GetClass(item.GetUID()); }

// Placed content: a picture, PDF page, EPS file or document inside a frame.
bool IsPlacedGraphicClass(ClassID cls) { return PlaceUtils::IsPlacedContentClass(cls); }

// A graphic frame: a path holding exactly one placed content.
bool IsPlacedGraphicFrame(const UIDRef& item)
{
    if (ItemClass(item) != kSplineItemBoss) return false;
    InterfacePtr<IHierarchy> tree(item, IID_IHIERARCHY);
    return tree && tree->GetChildCount() == 1 && IsPlacedGraphicClass(item.GetDataBase()->GetClass(tree->GetChildUID(0)));
}

// Whether the item lies on a master page: master items are drawn behind each page, the same for every record.
bool OwnerPageTest(const UIDRef& item)
{
    InterfacePtr<IHierarchy> tree(item, IID_IHIERARCHY);
    if (!tree || tree->GetSpreadUID() == kInvalidUID) return false;
    return item.GetDataBase()->GetClass(tree->GetSpreadUID()) == kMasterPagesBoss;
}

// Whether the item stands on a layer of its spread (and not inside a group or a frame).
bool StandsOnLayer(const UIDRef& item)
{
    InterfacePtr<IHierarchy> tree(item, IID_IHIERARCHY);
    return tree && tree->GetParentUID() != kInvalidUID &&
           item.GetDataBase()->GetClass(tree->GetParentUID()) == kSpreadLayerBoss;
}

// Whether the item is anchored in text: it moves with the text, so it is never part of a form.
bool IsAnchoredInText(const UIDRef& item)
{
    InterfacePtr<IHierarchy> tree(item, IID_IHIERARCHY);
    if (!tree || tree->GetParentUID() == kInvalidUID) return false;
    const ClassID parent = item.GetDataBase()->GetClass(tree->GetParentUID());
    return parent == kFrameItemBoss || parent == kMultiColumnItemBoss;
}

// Whether the item, or an item it holds, is a text frame whose story holds anchored items (tables, inline
// frames): the merge fills their cells and frames too, and the variable-item test judges a frame by its own
// story's text, not by what is anchored in it.
bool HoldsAnchoredItems(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    std::vector<UID> items{item.GetUID()};
    InterfacePtr<IHierarchy> tree(item, IID_IHIERARCHY);
    if (tree) tree->GetDescendants(items);
    for (const UID uid : items) {
        if (db->GetClass(uid) != kSplineItemBoss || TextUtils::ColumnHolderOf(db, uid) == kInvalidUID) continue;
        const UID story = TextUtils::StoryOfFrame(db, uid);
        if (story != kInvalidUID && !TextUtils::GetAnchoredItems(UIDRef(db, story)).empty()) return true;
    }
    return false;
}

// Variable content, as the main merge plug-in judges it. An item it cannot judge counts as variable: reusing a
// form for changed content would print the wrong record.
bool IsVariable(const UIDRef& item)
{
    uint8_t variable = 1;
    // The question is about the page item that owns the item (a picture's frame, a text column's text frame).
    if (IsVariableItemRequest(FindOwnerWithInterface(item), &variable) != 0) return true;
    return variable != 0 || HoldsAnchoredItems(item);
}

class VSPDPDFFormXObjectProvider : public CPMUnknown<IPDFFormXObjectSetupProvider> {
public:
    explicit VSPDPDFFormXObjectProvider(IPMUnknown* boss) : CPMUnknown(boss) {}
    bool IsActive() override { return FormReuseIsActive(); }
    void StartExport() override { FormReuseExportStarts(); }
    void StartPage(int32_t pageIndex) override { FormReusePageStarts(pageIndex); }
    void DecideItem(const UIDRef& item, FormDecision& decision) override { FormReuseDecideItem(item, decision); }
    void EndPage(FormDecision& decision, std::vector<int32_t>& pageForms) override
    {
        FormReusePageEnds(decision, pageForms);
    }
    void EndExport() override { FormReuseExportEnds(); }
};

class VSPDPDFFormXObjectService : public CServiceProvider {
public:
    explicit VSPDPDFFormXObjectService(IPMUnknown* boss) : CServiceProvider(boss, kPDFFormXObjectSetupService) {}
};

}  // namespace

uint32_t NextFormGroupKey(uint32_t key, uint32_t uid) { return key * 529u + 123u + uid; }

bool FormReuseIsActive()
{
    const PDFJobExportValues& values = GetDriverState().pdfExport;
    return values.formReuseActive != 0 && values.exportActive != 0;
}

void FormReuseExportStarts()
{
    // A new file: no form of an earlier file can be drawn into it.
    GetDriverState().formReuse = FormReuseValues{};
}

void FormReusePageStarts(int32_t pageIndex)
{
    FormReuseValues& forms = Forms();
    forms.pageIndex = pageIndex;
    CloseGroup(forms);
}

void FormReuseGroupStep(FormDecisionKind kind, uint32_t uid, FormDecision& decision)
{
    FormReuseValues& forms = Forms();
    if (IsFormKeyOnPage(forms, forms.currentKey, forms.pageIndex)) {
        decision.kind = FormDecisionKind::kReuseGroup;
        CloseGroup(forms);
        return;
    }
    decision.formID = NewFormID(forms);
    decision.kind = kind;
    switch (kind) {
    case FormDecisionKind::kEndGroupWithItem:
        UpdateKey(forms, uid);
        RecordFormKey(forms, forms.currentKey, forms.pageIndex);
        CloseGroup(forms);
        break;
    case FormDecisionKind::kEndGroupBefore:
        RecordFormKey(forms, forms.currentKey, forms.pageIndex);
        CloseGroup(forms);
        break;
    case FormDecisionKind::kEndGroupAndStart:
        RecordFormKey(forms, forms.currentKey, forms.pageIndex);
        forms.groupOpen = 1;
        forms.groupKey = forms.currentKey = static_cast<int32_t>(NextFormGroupKey(0, uid));
        break;
    default: break;
    }
}

void FormReusePageEnds(FormDecision& decision, std::vector<int32_t>& pageForms)
{
    FormReuseValues& forms = Forms();
    decision = FormDecision{};
    if (forms.groupOpen != 0) {
        if (IsFormKeyOnPage(forms, forms.currentKey, forms.pageIndex)) {
            decision.kind = FormDecisionKind::kReuseGroup;
        } else {
            decision.formID = NewFormID(forms);
            decision.kind = FormDecisionKind::kEndGroupBefore;
            RecordFormKey(forms, forms.currentKey, forms.pageIndex);
        }
        CloseGroup(forms);
    }
    const std::vector<int32_t>* list = PageFormList(forms, forms.pageIndex);
    pageForms = list ? *list : std::vector<int32_t>{};
}

void FormReuseDecideItem(const UIDRef& item, FormDecision& decision)
{
    decision = FormDecision{};
    FormReuseValues& forms = Forms();
    InterfacePtr<IHierarchy> tree(item, IID_IHIERARCHY);
    if (!tree || !item.GetDataBase()) return;
    const ClassID cls = ItemClass(item);
    const auto uid = static_cast<uint32_t>(item.GetUID());
    if (cls == kSpreadLayerBoss || cls == kSpreadBoss || cls == kPageBoss) {
        if (forms.groupOpen != 0) FormReuseGroupStep(FormDecisionKind::kEndGroupBefore, uid, decision);
        return;
    }
    const int32_t mode = GetDriverPrefs().pdfCurrent.formXObjectReuse.Get();
    bool variable = IsVariable(item);
    if (!variable && mode == kReuseAnyItem && OwnerPageTest(item))
        variable = ApplyPageRulesToPage(GetDriverState().pdfExport.run.document, forms.pageIndex);
    if (variable) {
        if (forms.groupOpen != 0) FormReuseGroupStep(FormDecisionKind::kEndGroupBefore, uid, decision);
        return;
    }
    const bool layoutTest = OwnerPageTest(item);
    const bool firstTest = StandsOnLayer(item);
    if (forms.groupOpen == 0) {
        const bool starts = mode == kReuseAnyItem ||
                            ((cls == kSplineItemBoss || cls == kGroupItemBoss) && (!layoutTest || !firstTest));
        if (!starts) return;
        decision.kind = FormDecisionKind::kStartGroup;
        forms.groupOpen = 1;
        UpdateKey(forms, uid);
        return;
    }
    if (mode != kReuseAnyItem) {
        if (layoutTest && firstTest) {
            FormReuseGroupStep(FormDecisionKind::kEndGroupBefore, uid, decision);
            return;
        }
        const bool enclosed = FindAncestorPassingTest(item).IsValid();
        if (mode == kReusePlacedGraphicsApart && IsPlacedGraphicClass(cls)) {
            if (!enclosed && !IsAnchoredInText(item)) {
                FormReuseGroupStep(FormDecisionKind::kEndGroupWithItem, uid, decision);
                return;
            }
        } else if ((cls == kSplineItemBoss && mode != kReusePlacedGraphicsApart) ||
                   (mode == kReusePlacedGraphicsApart && IsPlacedGraphicFrame(item) && !IsAnchoredInText(item))) {
            if (!enclosed) {
                FormReuseGroupStep(FormDecisionKind::kEndGroupAndStart, uid, decision);
                return;
            }
        }
    }
    decision.kind = FormDecisionKind::kContinueGroup;
    UpdateKey(forms, uid);
}

void FormReuseExportEnds()
{
    FormReuseValues& forms = Forms();
    CloseGroup(forms);
}

CREATE_PMINTERFACE(VSPDPDFFormXObjectProvider, kVSPDPDFFormXObjectProviderImpl.Get())
CREATE_PMINTERFACE(VSPDPDFFormXObjectService, kVSPDPDFFormXObjectServiceImpl.Get())
