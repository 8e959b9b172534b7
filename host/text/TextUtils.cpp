#include "host/text/TextUtils.h"

#include <algorithm>
#include <cstdio>

#include "host/doc/IDataBase.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"

namespace TextUtils {

namespace {
std::vector<UID> OfClass(IDataBase* db, ClassID classID)
{
    std::vector<UID> found;
    if (!db) return found;
    for (const UID uid : db->GetUIDs())
        if (db->GetClass(uid) == classID) found.push_back(uid);
    std::sort(found.begin(), found.end());
    return found;
}
}  // namespace

std::vector<UID> GetStories(IDataBase* db) { return OfClass(db, kTextStoryBoss); }

std::vector<UID> GetStyles(IDataBase* db, ITextStyle::Kind kind)
{
    std::vector<UID> styles;
    for (const UID uid : OfClass(db, kTextStyleBoss)) {
        InterfacePtr<ITextStyle> style(db, uid, IID_ITEXTSTYLE);
        if (style && style->GetKind() == kind) styles.push_back(uid);
    }
    return styles;
}

PMString RootStyleName(ITextStyle::Kind kind)
{
    PMString name(kind == ITextStyle::Kind::kParagraph ? "[No Paragraph Style]" : "[None]");
    name.SetTranslatable(false);
    return name;
}

UID FindStyle(IDataBase* db, ITextStyle::Kind kind, const PMString& name)
{
    for (const UID uid : GetStyles(db, kind)) {
        InterfacePtr<ITextStyle> style(db, uid, IID_ITEXTSTYLE);
        if (style->GetName() == name) return uid;
    }
    return kInvalidUID;
}

UID ColumnHolderOf(IDataBase* db, UID frame)
{
    if (!db || !db->IsValidUID(frame)) return kInvalidUID;
    if (db->GetClass(frame) == kMultiColumnItemBoss) return frame;
    InterfacePtr<IGraphicFrameData> frameData(db, frame, IID_IGRAPHICFRAMEDATA);
    InterfacePtr<IHierarchy> hierarchy(db, frame, IID_IHIERARCHY);
    if (!frameData || !frameData->IsTextFrame() || !hierarchy) return kInvalidUID;
    for (const UID child : hierarchy->GetChildren())
        if (db->GetClass(child) == kMultiColumnItemBoss) return child;
    return kInvalidUID;
}

UID StoryOfFrame(IDataBase* db, UID frame, int32_t* index)
{
    const UID holder = ColumnHolderOf(db, frame);
    if (holder == kInvalidUID) return kInvalidUID;
    for (const UID story : GetStories(db)) {
        InterfacePtr<ITextModel> model(db, story, IID_ITEXTMODEL);
        const std::vector<UID> frames = model->GetFrames();
        const auto it = std::find(frames.begin(), frames.end(), holder);
        if (it == frames.end()) continue;
        if (index) *index = static_cast<int32_t>(it - frames.begin());
        return story;
    }
    return kInvalidUID;
}

AttributeList ResolveStyle(IDataBase* db, UID style)
{
    std::vector<AttributeList> chain;
    for (UID step = style; step != kInvalidUID && chain.size() < 64;) {
        if (db->GetClass(step) != kTextStyleBoss) break;
        InterfacePtr<ITextStyle> data(db, step, IID_ITEXTSTYLE);
        chain.push_back(data->GetAttributes());
        step = data->GetBasedOn();
    }
    AttributeList resolved;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) TextAttributes::Merge(resolved, *it);
    return resolved;
}

UID StyleOf(const AttributeList& attributes, ClassID styleAttribute)
{
    const TextAttribute* attribute = TextAttributes::Find(attributes, styleAttribute);
    if (!attribute) return kInvalidUID;
    bool ok = false;
    const int32_t number = attribute->value.GetAsNumber(&ok);
    return ok && number > 0 ? static_cast<UID>(number) : kInvalidUID;
}

AttributeList EffectiveAttributes(const UIDRef& story, int32_t position)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return {};
    IDataBase* db = story.GetDataBase();
    const AttributeList paragraph = model->GetParagraphAttributes(position);
    const AttributeList character = model->GetCharacterAttributes(position);
    AttributeList effective = ResolveStyle(db, StyleOf(paragraph, kParaStyleAttr));
    TextAttributes::Merge(effective, paragraph);
    TextAttributes::Merge(effective, ResolveStyle(db, StyleOf(character, kCharStyleAttr)));
    TextAttributes::Merge(effective, character);
    TextAttributes::Remove(effective, kParaStyleAttr);
    TextAttributes::Remove(effective, kCharStyleAttr);
    return effective;
}

std::string QuotedText(const std::u16string& text)
{
    std::string out = "\"";
    for (const char16_t c : text) {
        if (c == kTextChar_CR) out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '"' || c == '\\') { out += '\\'; out += static_cast<char>(c); }
        else if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
        else {
            char code[12];
            std::snprintf(code, sizeof code, "<%04X>", static_cast<unsigned>(c));
            out += code;
        }
    }
    return out + "\"";
}

namespace {

std::string Attributes(const AttributeList& list)
{
    std::string out;
    for (const TextAttribute& attribute : list) {
        char id[16];
        std::snprintf(id, sizeof id, "0x%X", attribute.classID.Get());
        out += std::string(" ") + id + "=" + QuotedText(attribute.value.GetUTF16());
    }
    return out;
}

}  // namespace

std::string DumpText(const UIDRef& document)
{
    IDataBase* db = document.GetDataBase();
    std::string out;
    for (const ITextStyle::Kind kind : {ITextStyle::Kind::kParagraph, ITextStyle::Kind::kCharacter}) {
        for (const UID uid : GetStyles(db, kind)) {
            InterfacePtr<ITextStyle> style(db, uid, IID_ITEXTSTYLE);
            out += std::string(kind == ITextStyle::Kind::kParagraph ? "paragraph-style " : "character-style ") +
                   std::to_string(uid) + " " + QuotedText(style->GetName().GetUTF16()) + " based-on " +
                   (style->GetBasedOn() == kInvalidUID ? std::string("-") : std::to_string(style->GetBasedOn())) +
                   Attributes(style->GetAttributes()) + "\n";
        }
    }
    for (const UID uid : GetStories(db)) {
        InterfacePtr<ITextModel> model(db, uid, IID_ITEXTMODEL);
        out += "story " + std::to_string(uid) + " length " + std::to_string(model->TotalLength()) + " frames";
        const std::vector<UID> frames = model->GetFrames();
        if (frames.empty()) out += " -";
        for (const UID frame : frames) out += " " + std::to_string(frame);
        out += "\n";
        const std::u16string text = model->GetAllText().GetUTF16();
        for (const TextRun& run : model->GetParagraphRuns())
            out += "  paragraph " + std::to_string(run.start) + "+" + std::to_string(run.length) + Attributes(run.attributes) + "\n";
        for (const TextRun& run : model->GetCharacterRuns())
            out += "  run " + std::to_string(run.start) + "+" + std::to_string(run.length) + Attributes(run.attributes) + " " +
                   QuotedText(text.substr(static_cast<size_t>(run.start), static_cast<size_t>(run.length))) + "\n";
    }
    return out;
}

}  // namespace TextUtils
