// The text command: every edit of stories and styles, undone through the change journal.
#include <algorithm>
#include <unordered_set>

#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/IDataBase.h"
#include "host/om/HostImplementation.h"
#include "host/om/InterfacePtr.h"
#include "host/om/ObjectModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextRegistration.h"
#include "host/text/TextUtils.h"

namespace {

using Operation = ITextEditCmdData::Operation;

const char* OperationName(Operation operation)
{
    switch (operation) {
        case Operation::kNewStory: return "New story";
        case Operation::kInsert: return "Typing";
        case Operation::kDelete: return "Delete text";
        case Operation::kReplace: return "Replace text";
        case Operation::kApplyCharacter:
        case Operation::kClearCharacter: return "Character attributes";
        case Operation::kApplyParagraph:
        case Operation::kClearParagraph: return "Paragraph attributes";
        case Operation::kThreadFrames: return "Thread frames";
        case Operation::kNewStyle: return "New style";
        case Operation::kSetStyle: return "Style options";
        case Operation::kDeleteStory: return "Delete story";
        case Operation::kSetRuns: return "Text attributes";
    }
    return "Text";
}

class TextEditCmd : public Command {
public:
    explicit TextEditCmd(IPMUnknown* boss) : Command(boss, "Text") {}

protected:
    ErrorCode Do() override
    {
        InterfacePtr<ITextEditCmdData> data(this, IID_ITEXTEDITCMDDATA);
        if (!data) return kInvalidCommandDataError;
        IDataBase* db = data->target.GetDataBase();
        if (!db) return kInvalidCommandDataError;
        switch (data->operation) {
            case Operation::kNewStory: return NewStory(*data, db);
            case Operation::kNewStyle: return NewStyle(*data, db);
            case Operation::kSetStyle: return SetStyle(*data, db);
            default: break;
        }
        if (db->GetClass(data->target.GetUID()) != kTextStoryBoss) return kInvalidCommandDataError;
        InterfacePtr<ITextModel> model(data->target, IID_ITEXTMODEL);
        if (!model) return kInvalidCommandDataError;
        bool done = false;
        switch (data->operation) {
            case Operation::kInsert:
                done = model->Insert(data->start, data->text, data->hasAttributes ? &data->attributes : nullptr);
                break;
            case Operation::kDelete: done = model->Delete(data->start, data->length); break;
            case Operation::kReplace: done = model->Replace(data->start, data->length, data->text); break;
            case Operation::kApplyCharacter:
                done = model->ApplyCharacterAttributes(data->start, data->length, data->attributes);
                break;
            case Operation::kClearCharacter:
                done = model->ClearCharacterAttributes(data->start, data->length, data->classes);
                break;
            case Operation::kApplyParagraph:
                done = model->ApplyParagraphAttributes(data->start, data->length, data->attributes);
                break;
            case Operation::kClearParagraph:
                done = model->ClearParagraphAttributes(data->start, data->length, data->classes);
                break;
            case Operation::kThreadFrames: return Thread(*data, db, *model);
            case Operation::kSetRuns: done = model->SetRuns(data->characterRuns, data->paragraphRuns); break;
            case Operation::kDeleteStory:
                model.reset();
                if (!db->DeleteUID(data->target.GetUID())) return kInvalidCommandDataError;
                return kSuccess;
            default: break;
        }
        if (!done) return kInvalidCommandDataError;
        fItems = UIDList(db, {data->target.GetUID()});
        return kSuccess;
    }

private:
    ErrorCode NewStory(const ITextEditCmdData& data, IDataBase* db)
    {
        const UID story = db->NewUID(kTextStoryBoss);
        InterfacePtr<ITextModel> model(db, story, IID_ITEXTMODEL);
        if (!model) return kFailure;
        if (!data.text.IsEmpty() && !model->Insert(0, data.text, data.hasAttributes ? &data.attributes : nullptr))
            return kFailure;
        if (data.hasRuns && !model->SetRuns(data.characterRuns, data.paragraphRuns)) return kInvalidCommandDataError;
        fItems = UIDList(db, {story});
        return kSuccess;
    }

    ErrorCode Thread(const ITextEditCmdData& data, IDataBase* db, ITextModel& model)
    {
        std::vector<UID> holders;
        std::unordered_set<UID> seen;
        for (const UID frame : data.frames) {
            const UID holder = TextUtils::ColumnHolderOf(db, frame);
            if (holder == kInvalidUID || !seen.insert(holder).second) return kInvalidCommandDataError;
            holders.push_back(holder);
        }
        for (const UID other : TextUtils::GetStories(db)) {
            if (other == data.target.GetUID()) continue;
            InterfacePtr<ITextModel> otherModel(db, other, IID_ITEXTMODEL);
            std::vector<UID> frames = otherModel->GetFrames();
            const auto kept = std::remove_if(frames.begin(), frames.end(), [&](UID f) { return seen.count(f) != 0; });
            if (kept == frames.end()) continue;
            frames.erase(kept, frames.end());
            otherModel->SetFrames(frames);
        }
        model.SetFrames(holders);
        fItems = UIDList(db, {data.target.GetUID()});
        return kSuccess;
    }

    // The kind's root style, made when the document has none.
    static UID RootStyle(IDataBase* db, ITextStyle::Kind kind)
    {
        const PMString rootName = TextUtils::RootStyleName(kind);
        UID root = TextUtils::FindStyle(db, kind, rootName);
        if (root != kInvalidUID) return root;
        root = db->NewUID(kTextStyleBoss);
        InterfacePtr<ITextStyle> style(db, root, IID_ITEXTSTYLE);
        if (!style) return kInvalidUID;
        style->Set(kind, rootName, kInvalidUID, {});
        return root;
    }

    static bool IsStyleOfKind(IDataBase* db, UID uid, ITextStyle::Kind kind)
    {
        if (db->GetClass(uid) != kTextStyleBoss) return false;
        InterfacePtr<ITextStyle> style(db, uid, IID_ITEXTSTYLE);
        return style && style->GetKind() == kind;
    }

    ErrorCode NewStyle(const ITextEditCmdData& data, IDataBase* db)
    {
        if (data.name.IsEmpty()) return kInvalidCommandDataError;
        if (data.basedOn != kInvalidUID && !IsStyleOfKind(db, data.basedOn, data.styleKind)) return kInvalidCommandDataError;
        const UID root = RootStyle(db, data.styleKind);
        if (root == kInvalidUID) return kFailure;
        if (data.name == TextUtils::RootStyleName(data.styleKind)) {
            // Asking for the root answers it.
            fItems = UIDList(db, {root});
            return kSuccess;
        }
        if (TextUtils::FindStyle(db, data.styleKind, data.name) != kInvalidUID) return kNameAlreadyExistsError;
        const UID uid = db->NewUID(kTextStyleBoss);
        InterfacePtr<ITextStyle> style(db, uid, IID_ITEXTSTYLE);
        if (!style) return kFailure;
        style->Set(data.styleKind, data.name, data.basedOn != kInvalidUID ? data.basedOn : root, data.attributes);
        fItems = UIDList(db, {uid});
        return kSuccess;
    }

    ErrorCode SetStyle(const ITextEditCmdData& data, IDataBase* db)
    {
        const UID uid = data.target.GetUID();
        if (db->GetClass(uid) != kTextStyleBoss || data.name.IsEmpty()) return kInvalidCommandDataError;
        InterfacePtr<ITextStyle> style(db, uid, IID_ITEXTSTYLE);
        const ITextStyle::Kind kind = style->GetKind();
        const UID named = TextUtils::FindStyle(db, kind, data.name);
        if (named != kInvalidUID && named != uid) return kNameAlreadyExistsError;
        // The root keeps its name and stands on nothing; no style may come to be based on itself.
        const bool root = style->GetName() == TextUtils::RootStyleName(kind);
        if (root && (data.name != style->GetName() || data.basedOn != kInvalidUID)) return kInvalidCommandDataError;
        for (UID step = data.basedOn, count = 0; step != kInvalidUID; ++count) {
            if (step == uid || count > 1000 || !IsStyleOfKind(db, step, kind)) return kInvalidCommandDataError;
            InterfacePtr<ITextStyle> next(db, step, IID_ITEXTSTYLE);
            step = next->GetBasedOn();
        }
        style->Set(kind, data.name, data.basedOn, data.attributes);
        fItems = UIDList(db, {uid});
        return kSuccess;
    }
};

class TextEditCmdData : public CPMUnknown<ITextEditCmdData> {
public:
    explicit TextEditCmdData(IPMUnknown* boss) : CPMUnknown(boss) {}
};

template <typename Fill>
ErrorCode RunText(const UIDRef& target, Fill fill, UIDRef* made = nullptr)
{
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kTextEditCmdBoss));
    if (!command) return kNoCommandProcessorError;
    InterfacePtr<ITextEditCmdData> data(command, IID_ITEXTEDITCMDDATA);
    if (!data) return kNoCommandProcessorError;
    data->target = target;
    fill(*data);
    command->SetName(OperationName(data->operation));
    const ErrorCode result = CmdUtils::ProcessCommand(command);
    if (result == kSuccess && made) {
        const UIDList* items = command->GetItemList();
        *made = items->IsEmpty() ? UIDRef() : items->GetRef(0);
    }
    return result;
}

ErrorCode RunRange(const UIDRef& story, Operation operation, int32_t start, int32_t length,
                   const AttributeList* attributes = nullptr, const std::vector<ClassID>* classes = nullptr)
{
    return RunText(story, [&](ITextEditCmdData& data) {
        data.operation = operation;
        data.start = start;
        data.length = length;
        if (attributes) data.attributes = *attributes;
        if (classes) data.classes = *classes;
    });
}

}  // namespace

namespace TextCmdUtils {

ErrorCode NewStory(const UIDRef& document, const PMString& text, UIDRef* story)
{
    return RunText(document, [&](ITextEditCmdData& data) {
        data.operation = Operation::kNewStory;
        data.text = text;
    }, story);
}

ErrorCode NewStoryWithRuns(const UIDRef& document, const PMString& text, const std::vector<TextRun>& characterRuns,
                           const std::vector<TextRun>& paragraphRuns, UIDRef* story)
{
    return RunText(document, [&](ITextEditCmdData& data) {
        data.operation = Operation::kNewStory;
        data.text = text;
        data.hasRuns = true;
        data.characterRuns = characterRuns;
        data.paragraphRuns = paragraphRuns;
    }, story);
}

ErrorCode InsertText(const UIDRef& story, int32_t position, const PMString& text, const AttributeList* attributes)
{
    return RunText(story, [&](ITextEditCmdData& data) {
        data.operation = Operation::kInsert;
        data.start = position;
        data.text = text;
        data.hasAttributes = attributes != nullptr;
        if (attributes) data.attributes = *attributes;
    });
}

ErrorCode DeleteText(const UIDRef& story, int32_t start, int32_t length)
{
    return RunRange(story, Operation::kDelete, start, length);
}

ErrorCode ReplaceText(const UIDRef& story, int32_t start, int32_t length, const PMString& text)
{
    return RunText(story, [&](ITextEditCmdData& data) {
        data.operation = Operation::kReplace;
        data.start = start;
        data.length = length;
        data.text = text;
    });
}

ErrorCode SetRuns(const UIDRef& story, const std::vector<TextRun>& characterRuns, const std::vector<TextRun>& paragraphRuns)
{
    return RunText(story, [&](ITextEditCmdData& data) {
        data.operation = Operation::kSetRuns;
        data.characterRuns = characterRuns;
        data.paragraphRuns = paragraphRuns;
    });
}

ErrorCode DeleteStory(const UIDRef& story)
{
    return RunRange(story, Operation::kDeleteStory, 0, 0);
}

ErrorCode ApplyCharacterAttributes(const UIDRef& story, int32_t start, int32_t length, const AttributeList& attributes)
{
    return RunRange(story, Operation::kApplyCharacter, start, length, &attributes);
}

ErrorCode ClearCharacterAttributes(const UIDRef& story, int32_t start, int32_t length, const std::vector<ClassID>& classes)
{
    return RunRange(story, Operation::kClearCharacter, start, length, nullptr, &classes);
}

ErrorCode ApplyParagraphAttributes(const UIDRef& story, int32_t start, int32_t length, const AttributeList& attributes)
{
    return RunRange(story, Operation::kApplyParagraph, start, length, &attributes);
}

ErrorCode ClearParagraphAttributes(const UIDRef& story, int32_t start, int32_t length, const std::vector<ClassID>& classes)
{
    return RunRange(story, Operation::kClearParagraph, start, length, nullptr, &classes);
}

ErrorCode ThreadFrames(const UIDRef& story, const std::vector<UID>& frames)
{
    return RunText(story, [&](ITextEditCmdData& data) {
        data.operation = Operation::kThreadFrames;
        data.frames = frames;
    });
}

ErrorCode NewStyle(const UIDRef& document, ITextStyle::Kind kind, const PMString& name, UID basedOn,
                   const AttributeList& attributes, UIDRef* style)
{
    return RunText(document, [&](ITextEditCmdData& data) {
        data.operation = Operation::kNewStyle;
        data.styleKind = kind;
        data.name = name;
        data.basedOn = basedOn;
        data.attributes = attributes;
    }, style);
}

ErrorCode SetStyle(const UIDRef& style, const PMString& name, UID basedOn, const AttributeList& attributes)
{
    return RunText(style, [&](ITextEditCmdData& data) {
        data.operation = Operation::kSetStyle;
        data.name = name;
        data.basedOn = basedOn;
        data.attributes = attributes;
    });
}

namespace {
ErrorCode ApplyStyle(const UIDRef& story, int32_t start, int32_t length, UID style, ITextStyle::Kind kind)
{
    IDataBase* db = story.GetDataBase();
    if (!db || db->GetClass(style) != kTextStyleBoss) return kInvalidCommandDataError;
    InterfacePtr<ITextStyle> data(db, style, IID_ITEXTSTYLE);
    if (!data || data->GetKind() != kind) return kInvalidCommandDataError;
    PMString number;
    number.AppendNumber(style);
    const AttributeList attributes{{kind == ITextStyle::Kind::kParagraph ? kParaStyleAttr : kCharStyleAttr, number}};
    return kind == ITextStyle::Kind::kParagraph ? ApplyParagraphAttributes(story, start, length, attributes)
                                                : ApplyCharacterAttributes(story, start, length, attributes);
}
}  // namespace

ErrorCode ApplyParagraphStyle(const UIDRef& story, int32_t start, int32_t length, UID style)
{
    return ApplyStyle(story, start, length, style, ITextStyle::Kind::kParagraph);
}

ErrorCode ApplyCharacterStyle(const UIDRef& story, int32_t start, int32_t length, UID style)
{
    return ApplyStyle(story, start, length, style, ITextStyle::Kind::kCharacter);
}

}  // namespace TextCmdUtils

void RegisterTextCommands(ObjectModel& model)
{
    RegisterHostImplementation<TextEditCmd>(model, kTextEditCmdImpl);
    RegisterHostImplementation<TextEditCmdData>(model, kTextEditCmdDataImpl);
    const InterfaceEntry interfaces[] = {{IID_ICOMMAND, kTextEditCmdImpl}, {IID_ITEXTEDITCMDDATA, kTextEditCmdDataImpl}};
    model.AddClass(kHostPluginID, kTextEditCmdBoss, ClassID(), interfaces);
}
