/*
 * Carries out rule actions on the host's documents and answers questions about them. An item
 * arrives as 16 raw bytes, is turned back into a host reference and looked up, and the change then
 * goes through a host command whose error is folded into a rule status. Layers, pages and parent
 * spreads are addressed by their position in the host's lists, so an index holds until such a list
 * changes. Rule tags take another path, through the session's tag manager, and the document walks
 * hand references to a visitor that can stop them. Nothing is remembered between calls.
 */
#include "rules/HostRuleDocumentSide.h"

#include <algorithm>
#include <cstring>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/base/UnicodeClass.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStyle.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "rules/RuleTagData.h"
#include "rules/RulesStatus.h"

// The conversions below copy the database address to offset 0 and the UID to offset 8; with other
// sizes the two would overlap or leave a gap.
static_assert(sizeof(IDataBase*) == 8 && sizeof(UID) == 4, "an object reference travels as 16 bytes");

namespace {

// The host's own error code is lost here: callers learn that an action failed, not why.
int16_t StatusOf(ErrorCode error) { return error == kSuccess ? 0 : kRuleActionFailed; }

PMString HostText(std::string_view platformText)
{
    PMString text;
    text.SetPlatformString(platformText);
    return text;
}

// The document object of the database an item lives in.
UIDRef DocumentOf(const UIDRef& object)
{
    // The root UID names the document object itself, which is where the swatch list is looked up.
    IDataBase* db = object.GetDataBase();
    return db ? UIDRef(db, db->GetRootUID()) : UIDRef();
}

UIDRef DocumentRefOf(IDocument* document) { return document ? GetUIDRef(document) : UIDRef(); }

// The item when it is an object of an open document, else an invalid reference.
UIDRef ExistingItem(const RuleItemRef& item)
{
    const UIDRef ref = ToUIDRef(item);
    // ExistsInDB is asked after IsValid has passed. Callers need to test just IsValid on the
    // answer, because a deleted item comes back as an empty reference.
    return ref.IsValid() && ref.ExistsInDB() ? ref : UIDRef();
}

// The tint, weight, non-printing and swatch actions end here. They differ only in which field of
// the changes they fill in.
int16_t ApplyToItem(const RuleItemRef& item, const GraphicAttributeChanges& changes)
{
    const UIDRef ref = ExistingItem(item);
    if (!ref.IsValid()) return kRuleActionFailed;
    return StatusOf(LayoutCmdUtils::ApplyAttributes(UIDList(ref), changes));
}

// The swatch of the name in the item's document; kInvalidUID when there is none.
UID FindSwatch(const RuleItemRef& item, std::string_view name)
{
    // A missing item gives an empty document reference and so ends as kInvalidUID, the same answer
    // as an unknown swatch; ApplySwatch therefore tests the item first.
    const UIDRef document = DocumentOf(ExistingItem(item));
    InterfacePtr<ISwatchList> swatches(document, IID_ISWATCHLIST);
    return swatches ? swatches->FindByName(HostText(name)) : kInvalidUID;
}

int16_t ApplySwatch(const RuleItemRef& item, std::string_view name, bool fill)
{
    // This order keeps the two failures apart: a missing item answers kRuleActionFailed, and an
    // existing item with an unknown colour name answers kRuleActionSwatchNotFound.
    if (!ExistingItem(item).IsValid()) return kRuleActionFailed;
    const UID swatch = FindSwatch(item, name);
    if (swatch == kInvalidUID) return kRuleActionSwatchNotFound;
    GraphicAttributeChanges changes;
    (fill ? changes.fillSwatch : changes.strokeSwatch) = swatch;
    return ApplyToItem(item, changes);
}

InterfacePtr<ILayerList> LayersOf(IDocument* document)
{
    return InterfacePtr<ILayerList>(DocumentRefOf(document), IID_ILAYERLIST);
}

UIDRef LayerAt(IDocument* document, int32_t index)
{
    InterfacePtr<ILayerList> layers = LayersOf(document);
    // Valid indices run from 0 to Count() - 1. With three layers, -1 and 3 both give an invalid
    // reference, which callers turn into a failure.
    if (!layers || index < 0 || index >= layers->Count()) return UIDRef();
    return UIDRef(DocumentRefOf(document).GetDataBase(), layers->GetNthUID(index));
}

InterfacePtr<IMasterSpreadList> MastersOf(IDocument* document)
{
    return InterfacePtr<IMasterSpreadList>(DocumentRefOf(document), IID_IMASTERSPREADLIST);
}

}  // namespace

UIDRef ToUIDRef(const RuleItemRef& ref)
{
    IDataBase* db = nullptr;
    UID uid = kInvalidUID;
    // The bytes are copied rather than read through a cast pointer, since a byte array promises no
    // alignment for an address. ToRuleItemRef must write the same offsets, or references would not
    // survive the round trip.
    std::memcpy(&db, ref.bytes, sizeof db);
    std::memcpy(&uid, ref.bytes + 8, sizeof uid);
    return UIDRef(db, uid);
}

RuleItemRef ToRuleItemRef(const UIDRef& ref)
{
    // Bytes 0 to 11 are written here. The zeros that the header promises for bytes 12 to 15 depend
    // on what a new RuleItemRef starts with.
    RuleItemRef out;
    IDataBase* db = ref.GetDataBase();
    const UID uid = ref.GetUID();
    std::memcpy(out.bytes, &db, sizeof db);
    std::memcpy(out.bytes + 8, &uid, sizeof uid);
    return out;
}

bool HostRuleDocumentSide::IsDocumentOpen(const IDocument* document) const
{
    ISession* session = GetExecutionContextSession();
    if (!session || !document) return false;
    InterfacePtr<IApplication> application(session->QueryApplication());
    InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
    if (!documents) return false;
    // The pointer is compared and not followed, so a document that has already closed can be asked
    // about. CorvaleState relies on this when it tests its remembered document.
    for (int32_t i = 0; i < documents->GetDocCount(); ++i)
        if (documents->GetNthDoc(i) == document) return true;
    return false;
}

RuleItemRef HostRuleDocumentSide::DocumentRef(IDocument* document) const { return ToRuleItemRef(DocumentRefOf(document)); }

int16_t HostRuleDocumentSide::DeletePageItem(const RuleItemRef& item)
{
    const UIDRef ref = ExistingItem(item);
    if (!ref.IsValid()) return kRuleActionFailed;
    return StatusOf(LayoutCmdUtils::DeleteItems(UIDList(ref)));
}

int16_t HostRuleDocumentSide::SetItemNonPrinting(const RuleItemRef& item)
{
    GraphicAttributeChanges changes;
    changes.nonPrinting = true;
    return ApplyToItem(item, changes);
}

int16_t HostRuleDocumentSide::SetFrameFillColor(const RuleItemRef& item, std::string_view swatchName)
{
    return ApplySwatch(item, swatchName, true);
}

int16_t HostRuleDocumentSide::SetFrameStrokeColor(const RuleItemRef& item, std::string_view swatchName)
{
    return ApplySwatch(item, swatchName, false);
}

int16_t HostRuleDocumentSide::SetFrameFillTint(const RuleItemRef& item, double percent)
{
    GraphicAttributeChanges changes;
    // The percentage is handed on as it comes, without scaling it to a fraction.
    changes.fillTint = percent;
    return ApplyToItem(item, changes);
}

int16_t HostRuleDocumentSide::SetFrameStrokeTint(const RuleItemRef& item, double percent)
{
    GraphicAttributeChanges changes;
    changes.strokeTint = percent;
    return ApplyToItem(item, changes);
}

int16_t HostRuleDocumentSide::SetFrameStrokeWeight(const RuleItemRef& item, double points)
{
    GraphicAttributeChanges changes;
    changes.strokeWeight = points;
    return ApplyToItem(item, changes);
}

std::vector<std::string> HostRuleDocumentSide::LayerNames(IDocument* document) const
{
    std::vector<std::string> names;
    InterfacePtr<ILayerList> layers = LayersOf(document);
    if (!layers) return names;
    IDataBase* db = DocumentRefOf(document).GetDataBase();
    for (int32_t i = 0; i < layers->Count(); ++i) {
        InterfacePtr<IDocumentLayer> layer(UIDRef(db, layers->GetNthUID(i)), IID_IDOCUMENTLAYER);
        // A layer that cannot be resolved still adds an empty name. Skipping it would shift the
        // later names, and a position in this list is the layerIndex that SetLayerVisible and
        // MoveItemToLayer take.
        names.push_back(layer ? layer->GetName().GetPlatformString() : std::string());
    }
    return names;
}

int16_t HostRuleDocumentSide::SetLayerVisible(IDocument* document, int32_t layerIndex, bool visible)
{
    const UIDRef layer = LayerAt(document, layerIndex);
    if (!layer.IsValid()) return kRuleActionFailed;
    return StatusOf(LayoutCmdUtils::SetLayer(layer, PMString(), visible ? 1 : 0, -1, -1));
}

int16_t HostRuleDocumentSide::MoveItemToLayer(IDocument* document, const RuleItemRef& item, int32_t layerIndex)
{
    const UIDRef layer = LayerAt(document, layerIndex);
    const UIDRef ref = ExistingItem(item);
    // The move command gets the layer as a bare UID, which has meaning only within its own
    // database. An item of another document is refused, since there the same number could name
    // some other object.
    if (!layer.IsValid() || !ref.IsValid() || ref.GetDataBase() != layer.GetDataBase()) return kRuleActionFailed;
    return StatusOf(LayoutCmdUtils::MoveToLayer(UIDList(ref), layer.GetUID()));
}

// A host without a screen draws nothing; the layout is drawn anew when it is next shown.
void HostRuleDocumentSide::RedrawLayout(IDocument*) {}

int32_t HostRuleDocumentSide::CountPages(IDocument* document) const
{
    InterfacePtr<IPageList> pages(DocumentRefOf(document), IID_IPAGELIST);
    return pages ? pages->GetPageCount() : 0;
}

std::vector<std::string> HostRuleDocumentSide::ParentSpreadNames(IDocument* document) const
{
    std::vector<std::string> names;
    InterfacePtr<IMasterSpreadList> masters = MastersOf(document);
    // As with the layers, the position in the result must stay the parentIndex that
    // ParentSpreadUID and ApplyParentToPage take, so an unresolved parent spread adds an empty
    // string instead of being left out.
    if (!masters) return names;
    IDataBase* db = DocumentRefOf(document).GetDataBase();
    for (int32_t i = 0; i < masters->Count(); ++i) {
        InterfacePtr<IMasterSpread> master(UIDRef(db, masters->GetNthUID(i)), IID_IMASTERSPREAD);
        // The full name is the prefix, a "-" and the name ("B-Letter").
        names.push_back(master ? master->GetPrefix().GetPlatformString() + "-" + master->GetName().GetPlatformString()
                               : std::string());
    }
    return names;
}

uint32_t HostRuleDocumentSide::ParentSpreadUID(IDocument* document, int32_t parentIndex) const
{
    InterfacePtr<IMasterSpreadList> masters = MastersOf(document);
    if (!masters || parentIndex < 0 || parentIndex >= masters->Count()) return kInvalidUID;
    return masters->GetNthUID(parentIndex);
}

int16_t HostRuleDocumentSide::ApplyParentToPage(IDocument* document, int32_t pageIndex, int32_t parentIndex, int16_t)
{
    RuleItemRef page;
    if (!FindPage(document, pageIndex, page)) return kRuleActionFailed;
    // A negative index asks for no parent and passes kInvalidUID to the command on purpose. The
    // next test keeps that apart from a bad index: with two parent spreads, -1 goes through, while
    // 2 also yields kInvalidUID but fails.
    const UID master = parentIndex < 0 ? kInvalidUID : ParentSpreadUID(document, parentIndex);
    if (parentIndex >= 0 && master == kInvalidUID) return kRuleActionFailed;
    return StatusOf(LayoutCmdUtils::ApplyMaster(UIDList(ToUIDRef(page)), master));
}

// The parent's items are overridden on the page: the page gets its own copies of them, which the merge can fill
// (a listed parent spread holds variable content).
int16_t HostRuleDocumentSide::ApplyPageListCommand(IDocument* document, int32_t pageIndex)
{
    RuleItemRef page;
    if (!FindPage(document, pageIndex, page)) return kRuleActionFailed;
    return StatusOf(LayoutCmdUtils::OverrideMasterItems(UIDList(ToUIDRef(page)), nullptr));
}

namespace {

UID StyleNamed(IDataBase* db, ITextStyle::Kind kind, std::string_view name)
{
    // No database counts as style not found, so the style questions answer false and the apply
    // methods fail for a null text or document.
    return db ? TextUtils::FindStyle(db, kind, HostText(name)) : kInvalidUID;
}

IDataBase* DataBaseOf(const IPMUnknown* object)
{
    return object ? GetUIDRef(object).GetDataBase() : nullptr;
}

bool IsSentenceEnd(char16_t c) { return c == u'.' || c == u'!' || c == u'?'; }

// The text in the case; the letters after a word's or sentence's first are made small. Letters of ASCII and
// Latin-1 change.
std::u16string InCase(const std::u16string& text, bool startsWord, bool startsSentence, TextCase textCase)
{
    std::u16string out = text;
    // Both flags are followed through the whole text, whichever case is asked for; the text before
    // the range decides how they start.
    bool wordStart = startsWord;
    bool sentenceStart = startsSentence;
    for (char16_t& c : out) {
        const bool letter = UnicodeClass::IsLetter(c);
        // Lowercase needs no branch of its own: capital stays false for it.
        bool capital = textCase == TextCase::kUppercase;
        if (textCase == TextCase::kTitleCase) capital = wordStart;
        if (textCase == TextCase::kSentenceCase) capital = sentenceStart;
        if (letter) {
            const char32_t changed = capital ? UnicodeClass::ToUpperLatin1(c) : UnicodeClass::ToLowerLatin1(c);
            // The conversion answers a 32-bit character. One that would not fit a single UTF-16
            // unit is dropped and the old letter kept, so the text never changes length;
            // ChangeCase depends on that.
            if (changed <= 0xFFFF) c = static_cast<char16_t>(changed);
        }
        // Digits use up a start as letters do, so title case makes "3RD PLACE" into "3rd Place".
        // Other marks leave the flags alone: "(draft)" becomes "(Draft)", and "well-known" becomes
        // "Well-known" because a hyphen starts no word.
        if (letter || UnicodeClass::IsDigit(c)) {
            wordStart = false;
            sentenceStart = false;
        } else if (UnicodeClass::IsWhiteSpace(c)) {
            wordStart = true;
        }
        // No space is required after the mark. In sentence case "3.5 MM. next" becomes "3.5 mm.
        // Next": the first point sets the flag, the 5 clears it again, and the second point leaves
        // it set for the n.
        if (IsSentenceEnd(c) || c == kTextChar_CR) sentenceStart = true;
    }
    return out;
}

}  // namespace

bool HostRuleDocumentSide::HasCharStyle(const ITextModel* text, std::string_view name) const
{
    return StyleNamed(DataBaseOf(text), ITextStyle::Kind::kCharacter, name) != kInvalidUID;
}

bool HostRuleDocumentSide::HasParaStyle(const ITextModel* text, std::string_view name) const
{
    return StyleNamed(DataBaseOf(text), ITextStyle::Kind::kParagraph, name) != kInvalidUID;
}

bool HostRuleDocumentSide::DocumentHasCharStyle(IDocument* document, std::string_view name) const
{
    return StyleNamed(DocumentRefOf(document).GetDataBase(), ITextStyle::Kind::kCharacter, name) != kInvalidUID;
}

bool HostRuleDocumentSide::DocumentHasParaStyle(IDocument* document, std::string_view name) const
{
    return StyleNamed(DocumentRefOf(document).GetDataBase(), ITextStyle::Kind::kParagraph, name) != kInvalidUID;
}

int16_t HostRuleDocumentSide::ApplyCharStyle(ITextModel* text, int32_t start, int32_t length, std::string_view name)
{
    const UID style = StyleNamed(DataBaseOf(text), ITextStyle::Kind::kCharacter, name);
    if (!text || style == kInvalidUID) return kRuleActionFailed;
    return StatusOf(TextCmdUtils::ApplyCharacterStyle(GetUIDRef(text), start, length, style));
}

int16_t HostRuleDocumentSide::ApplyParaStyle(ITextModel* text, int32_t start, int32_t length, std::string_view name)
{
    const UID style = StyleNamed(DataBaseOf(text), ITextStyle::Kind::kParagraph, name);
    if (!text || style == kInvalidUID) return kRuleActionFailed;
    return StatusOf(TextCmdUtils::ApplyParagraphStyle(GetUIDRef(text), start, length, style));
}

int16_t HostRuleDocumentSide::ChangeCase(ITextModel* text, int32_t start, int32_t length, TextCase textCase)
{
    const auto number = static_cast<int16_t>(textCase);
    // The enum is checked as a number because it may have been cast from one. The range must also
    // stop before the story's last character: with a TotalLength of 11, start 6 and length 4 pass,
    // and length 5 fails.
    if (!text || number < static_cast<int16_t>(TextCase::kLowercase) ||
        number > static_cast<int16_t>(TextCase::kSentenceCase) || start < 0 || length < 0 ||
        start + length > text->TotalLength() - 1)
        return kRuleActionFailed;
    if (length == 0) return 0;
    // Whether the range starts a word or a sentence is read from the text before it.
    const std::u16string before = start > 0 ? text->GetText(0, start).GetUTF16() : std::u16string();
    // Blanks are skipped to find the character that decides about the sentence. After "Done. " the
    // range starts both a word and a sentence, after "see " just a word. A carriage return is not
    // skipped, so a new paragraph starts a sentence.
    const size_t last = before.find_last_not_of(u" \t\u00A0");
    const bool startsWord = before.empty() || UnicodeClass::IsWhiteSpace(before.back());
    const bool startsSentence =
        last == std::u16string::npos || IsSentenceEnd(before[last]) || before[last] == kTextChar_CR;
    // The case is worked out over the whole range before it is cut into runs. Done run by run, a
    // word whose formatting changes in the middle would get a second capital.
    const std::u16string changed =
        InCase(text->GetText(start, length).GetUTF16(), startsWord, startsSentence, textCase);
    // Run by run, so that each run keeps its own formatting; one undoable step for the whole range.
    const UIDRef story = GetUIDRef(text);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    ErrorCode error = kSuccess;
    // Run positions stay right while text is replaced, because every piece is as long as the text
    // it replaces.
    for (const TextRun& run : text->GetCharacterRuns()) {
        // The run is clipped to the range. With start 15 and length 10, a run over 10 to 20 gives
        // 15 to 20 and takes changed from 0 to 5; the run after it, from 20 to 30, gives 20 to 25
        // and takes changed from 5 to 10.
        const int32_t from = std::max(run.start, start);
        const int32_t to = std::min(run.start + run.length, start + length);
        if (from >= to) continue;
        const std::u16string piece = changed.substr(static_cast<size_t>(from - start), static_cast<size_t>(to - from));
        // Text that already has the wanted case is left alone, so it causes no edit.
        if (text->GetText(from, to - from).GetUTF16() == piece) continue;
        error = TextCmdUtils::ReplaceText(story, from, to - from, PMString(piece));
        if (error != kSuccess) break;
    }
    // The sequence is ended after a failed replacement too, since one that was begun must not stay
    // open. The first error is the one reported; an error from ending counts only when the
    // replacements succeeded.
    if (sequence) {
        const ErrorCode ended = CmdUtils::EndCommandSequence(sequence);
        if (error == kSuccess) error = ended;
    }
    return StatusOf(error);
}

bool HostRuleDocumentSide::FindPage(IDocument* document, int32_t pageIndex, RuleItemRef& page) const
{
    const UIDRef documentRef = DocumentRefOf(document);
    InterfacePtr<IPageList> pages(documentRef, IID_IPAGELIST);
    // On false the caller's page is left as it was, so the result must be tested before page is
    // used.
    if (!pages || pageIndex < 0 || pageIndex >= pages->GetPageCount()) return false;
    page = ToRuleItemRef(UIDRef(documentRef.GetDataBase(), pages->GetNthPageUID(pageIndex)));
    return true;
}

namespace {

InterfacePtr<IORVSDataTagManager> RuleTagManager()
{
    ISession* session = GetExecutionContextSession();
    // Without a session the pointer is empty, and the tag methods treat that like a missing item.
    return session ? InterfacePtr<IORVSDataTagManager>(session, IID_IORVSDATATAGMANAGER) : InterfacePtr<IORVSDataTagManager>();
}

// Whether the item lies on a layer that is shown (items outside any layer count as shown).
bool OnShownLayer(IDataBase* db, UID item)
{
    InterfacePtr<IHierarchy> hierarchy(UIDRef(db, item), IID_IHIERARCHY);
    // An item without a hierarchy counts as hidden, unlike one whose spread layer or document
    // layer cannot be found, which counts as shown.
    if (!hierarchy) return false;
    InterfacePtr<ISpreadLayer> spreadLayer(UIDRef(db, hierarchy->GetLayerUID()), IID_ISPREADLAYER);
    if (!spreadLayer || spreadLayer->IsPagesLayer()) return true;
    InterfacePtr<IDocumentLayer> layer(UIDRef(db, spreadLayer->GetDocumentLayerUID()), IID_IDOCUMENTLAYER);
    return !layer || layer->IsVisible();
}

// Visits the items on each page of the spread (the page index counted from pageBase; -1 for every page when
// pageBase is negative), outermost items and what they hold, on shown layers only.
int16_t VisitSpreadItems(IDataBase* db, UID spreadUID, int32_t pageBase, const RuleDocumentSide::FrameVisitor& visit)
{
    InterfacePtr<ISpread> spread(UIDRef(db, spreadUID), IID_ISPREAD);
    // Any value but 0 ends the walk and is passed up to the caller: 1 for a spread that cannot be
    // resolved, otherwise whatever the visitor answered.
    if (!spread) return 1;
    for (int32_t i = 0; i < spread->GetNumPages(); ++i) {
        UIDList items(db);
        spread->GetItemsOnPage(i, items);
        for (int32_t k = 0; k < items.Length(); ++k) {
            // Visibility is asked of the outermost item and taken to hold for everything inside
            // it. A hidden group is thus skipped together with its contents.
            if (!OnShownLayer(db, items[k])) continue;
            std::vector<UID> all{items[k]};
            InterfacePtr<IHierarchy> hierarchy(UIDRef(db, items[k]), IID_IHIERARCHY);
            if (hierarchy) hierarchy->GetDescendants(all);
            for (UID uid : all)
                if (int16_t r = visit(ToRuleItemRef(UIDRef(db, uid)), pageBase < 0 ? -1 : pageBase + i)) return r;
        }
    }
    return 0;
}

}  // namespace

bool HostRuleDocumentSide::GetRuleTagData(RuleTagHolder holder, const RuleItemRef& ref, std::vector<uint8_t>& data) const
{
    // Cleared before anything can fail, so a false answer leaves no bytes of an earlier tag
    // behind.
    data.clear();
    const UIDRef target = ExistingItem(ref);
    auto manager = RuleTagManager();
    if (!target.IsValid() || !manager) return false;
    Ptr copy = nullptr;
    const int32_t status = holder == RuleTagHolder::kPage ? manager->GetPageRuleTagData(target, &copy)
                                                          : manager->GetFrameRuleTagData(target, &copy);
    if (status != 0 || !copy) return false;
    // The tag has no separate length; the size of the memory block is its length. The bytes are
    // copied out first, and then the block, which is the caller's to free, is disposed of.
    data.assign(copy, copy + MemGetPtrSize(copy));
    MemDisposePtr(copy);
    return true;
}

bool HostRuleDocumentSide::SetRuleTagData(RuleTagHolder holder, const RuleItemRef& ref, const std::vector<uint8_t>& data)
{
    const UIDRef target = ExistingItem(ref);
    auto manager = RuleTagManager();
    // Empty data is refused rather than stored; taking a tag away is the work of
    // RemoveRuleTagData.
    if (!target.IsValid() || !manager || data.empty()) return false;
    // The manager is given a pointer and no length, so the block must be allocated at exactly the
    // size of the data. A larger one would make GetRuleTagData read extra bytes back.
    Ptr block = MemNewPtr(static_cast<uint32_t>(data.size()));
    if (!block) return false;
    std::memcpy(block, data.data(), data.size());
    const int32_t status = holder == RuleTagHolder::kPage ? manager->SetPageRuleTagData(target, block)
                                                          : manager->SetFrameRuleTagData(target, block);
    return status == 0;
}

void HostRuleDocumentSide::RemoveRuleTagData(RuleTagHolder holder, const RuleItemRef& ref)
{
    const UIDRef target = ExistingItem(ref);
    auto manager = RuleTagManager();
    if (!target.IsValid() || !manager) return;
    if (holder == RuleTagHolder::kPage)
        manager->RemovePageRuleTagData(target);
    else
        manager->RemoveFrameRuleTagData(target);
}

int16_t HostRuleDocumentSide::WalkDocumentFrames(IDocument* document, const FrameVisitor& visit)
{
    const UIDRef documentRef = DocumentRefOf(document);
    InterfacePtr<ISpreadList> spreads(documentRef, IID_ISPREADLIST);
    if (!spreads) return 1;
    IDataBase* db = documentRef.GetDataBase();
    // The number of pages in the spreads already walked. Spreads of 1, 2 and 2 pages start at 0, 1
    // and 3, so an item on the second page of the last one is reported with page index 4.
    int32_t pageBase = 0;
    for (int32_t s = 0; s < spreads->Count(); ++s) {
        if (int16_t r = VisitSpreadItems(db, spreads->GetNthUID(s), pageBase, visit)) return r;
        InterfacePtr<ISpread> spread(UIDRef(db, spreads->GetNthUID(s)), IID_ISPREAD);
        pageBase += spread ? spread->GetNumPages() : 0;
    }
    // Parent spreads come after the ordinary ones, and their items carry page index -1, by which a
    // visitor can tell them apart. A document without a parent list still answers 0.
    InterfacePtr<IMasterSpreadList> masters = MastersOf(document);
    for (int32_t m = 0; masters && m < masters->Count(); ++m)
        if (int16_t r = VisitSpreadItems(db, masters->GetNthUID(m), -1, visit)) return r;
    return 0;
}

int16_t HostRuleDocumentSide::WalkDocumentPages(IDocument* document, const PageVisitor& visit)
{
    const UIDRef documentRef = DocumentRefOf(document);
    InterfacePtr<ISpreadList> spreads(documentRef, IID_ISPREADLIST);
    if (!spreads) return 1;
    IDataBase* db = documentRef.GetDataBase();
    // Counts on across spreads, as the inner loop raises it together with i. Parent spreads are
    // not walked here, so a visitor sees indices from 0 upwards without gaps.
    int32_t pageIndex = 0;
    for (int32_t s = 0; s < spreads->Count(); ++s) {
        const UIDRef spreadRef(db, spreads->GetNthUID(s));
        InterfacePtr<ISpread> spread(spreadRef, IID_ISPREAD);
        // Passing over an unresolved spread would give all later pages too low an index, so the
        // walk fails instead.
        if (!spread) return 1;
        for (int32_t i = 0; i < spread->GetNumPages(); ++i, ++pageIndex)
            if (int16_t r = visit(ToRuleItemRef(spreadRef), ToRuleItemRef(UIDRef(db, spread->GetNthPageUID(i))), pageIndex))
                return r;
    }
    return 0;
}

std::string HostRuleDocumentSide::ParentPrefixOfItem(const RuleItemRef& item) const
{
    const UIDRef ref = ExistingItem(item);
    InterfacePtr<IHierarchy> hierarchy(ref, IID_IHIERARCHY);
    if (!hierarchy) return {};
    // The spread that holds the item is asked for its parent-spread interface. An ordinary spread
    // has none, so an item on a normal page answers an empty string, as does a missing item.
    InterfacePtr<IMasterSpread> master(UIDRef(ref.GetDataBase(), hierarchy->GetSpreadUID()), IID_IMASTERSPREAD);
    return master ? master->GetPrefix().GetPlatformString() : std::string();
}

RuleDocumentSide& GetHostRuleDocumentSide()
{
    // Made at the first call and kept until the program ends, so CorvaleState can hold a plain
    // pointer to it without owning it.
    static HostRuleDocumentSide side;
    return side;
}
