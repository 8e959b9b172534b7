// The host's persistent story and style implementations.
#include <algorithm>
#include <optional>
#include <bit>
#include <cstring>

#include "host/doc/ChangeJournal.h"
#include "host/doc/Database.h"
#include "host/doc/IDataBase.h"
#include "host/doc/PersistentImpl.h"
#include "host/om/ObjectModel.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStyle.h"
#include "host/text/TextRegistration.h"
#include "host/text/TextStrand.h"

namespace {

bool Reading(const StreamArchive& a) { return a.stream.IsReading(); }
bool Reading(const JsonWriteArchive&) { return false; }
bool Reading(const JsonReadArchive&) { return true; }
void Reject(StreamArchive&, const std::string&) {}
void Reject(JsonWriteArchive&, const std::string&) {}
void Reject(JsonReadArchive& a, const std::string& message)
{
    a.context.Fail("object " + std::to_string(a.context.GetObject()) + ": " + message);
}

// An attribute list in its stored form: one class and one value per attribute.
struct FlatAttributes {
    std::vector<int32_t> classes;
    std::vector<PMString> values;
    void Add(const AttributeList& list)
    {
        for (const TextAttribute& attribute : list) {
            classes.push_back(static_cast<int32_t>(attribute.classID.Get()));
            values.push_back(attribute.value);
        }
    }
};

// A strand in its stored form: run lengths, the number of attributes of each run, and the attributes (one
// class and one value each, the runs' attributes one after the other).
// The binary form written straight from the strand, as the archive's lists would write it (a count, then each
// element): the undo journal writes a story before each change, so no list of its values is made on the way, and
// the numbers go to the stream in one write.
void WriteStrand(IPMStream& stream, const TextStrand& strand)
{
    const std::vector<TextStrand::Run>& runs = strand.Runs();
    const bool bigEndian = stream.GetByteOrder() == IPMStream::ByteOrder::kBigEndian;
    size_t attributes = 0;
    for (const TextStrand::Run& run : runs) attributes += strand.Attributes(run).size();
    std::vector<uint8_t> numbers(4 * (4 + 2 * runs.size() + attributes));
    uint8_t* at = numbers.data();
    const bool native = bigEndian == (std::endian::native == std::endian::big);
    const auto put = [&at, bigEndian, native](size_t number) {
        const auto value = static_cast<uint32_t>(number);
        if (native) {
            std::memcpy(at, &value, 4);
            at += 4;
            return;
        }
        for (int i = 0; i < 4; ++i) *at++ = static_cast<uint8_t>(value >> (bigEndian ? 24 - 8 * i : 8 * i));
    };
    put(runs.size());
    for (const TextStrand::Run& run : runs) put(static_cast<uint32_t>(run.length));
    put(runs.size());
    for (const TextStrand::Run& run : runs) put(strand.Attributes(run).size());
    put(attributes);
    for (const TextStrand::Run& run : runs)
        for (const TextAttribute& attribute : strand.Attributes(run)) put(attribute.classID.Get());
    put(attributes);
    stream.XferByte(numbers.data(), numbers.size());
    for (const TextStrand::Run& run : runs)
        for (const TextAttribute& attribute : strand.Attributes(run)) PMString::WriteUTF16(&stream, attribute.value.GetUTF16());
}

template <typename Archive>
bool XferStrand(Archive& a, const char* prefix, TextStrand& strand, std::string& problem)
{
    // The binary form (undo, copies).
    if (!Reading(a)) {
        WriteStrand(a.stream, strand);
        return true;
    }
    std::vector<int32_t> lengths;
    std::vector<int32_t> counts;
    FlatAttributes flat;
    const std::string p(prefix);
    a((p + "Runs").c_str(), lengths);
    a((p + "AttributeCounts").c_str(), counts);
    a((p + "AttributeClasses").c_str(), flat.classes);
    a((p + "AttributeValues").c_str(), flat.values);
    if (counts.size() != lengths.size() || flat.classes.size() != flat.values.size()) {
        problem = p + " runs and their attributes do not match";
        return false;
    }
    TextStrand read;
    size_t next = 0;
    for (size_t i = 0; i < lengths.size(); ++i) {
        if (lengths[i] <= 0 || counts[i] < 0 || static_cast<size_t>(counts[i]) > flat.classes.size() - next) {
            problem = p + " run " + std::to_string(i) + " is malformed";
            return false;
        }
        AttributeList list;
        for (int32_t k = 0; k < counts[i]; ++k, ++next)
            list.push_back({ClassID(static_cast<uint32_t>(flat.classes[next])), std::move(flat.values[next])});
        read.Append(lengths[i], TextAttributes::Normalized(std::move(list)));
    }
    if (next != flat.classes.size()) {
        problem = p + " attributes are left over";
        return false;
    }
    strand = std::move(read);
    return true;
}

// The document file's form is written straight from the strand, each list once per run that has it.
bool XferStrand(JsonWriteArchive& a, const char* prefix, TextStrand& strand, std::string&)
{
    JsonWriter& writer = a.writer;
    const std::string p(prefix);
    writer.Key(p + "Runs");
    writer.StartArray();
    for (const TextStrand::Run& run : strand.Runs()) writer.Int(run.length);
    writer.EndArray();
    writer.Key(p + "AttributeCounts");
    writer.StartArray();
    for (const TextStrand::Run& run : strand.Runs()) writer.Int(static_cast<int64_t>(strand.Attributes(run).size()));
    writer.EndArray();
    writer.Key(p + "AttributeClasses");
    writer.StartArray();
    for (const TextStrand::Run& run : strand.Runs())
        for (const TextAttribute& attribute : strand.Attributes(run))
            writer.Int(static_cast<int32_t>(attribute.classID.Get()));
    writer.EndArray();
    writer.Key(p + "AttributeValues");
    writer.StartArray();
    std::vector<std::vector<std::string>> utf8;  // each list's values in UTF-8, made once
    std::vector<bool> made;
    for (const TextStrand::Run& run : strand.Runs()) {
        if (run.list >= made.size()) {
            made.resize(run.list + 1, false);
            utf8.resize(run.list + 1);
        }
        if (!made[run.list]) {
            for (const TextAttribute& attribute : strand.Attributes(run)) utf8[run.list].push_back(attribute.value.GetUTF8String());
            made[run.list] = true;
        }
        for (const std::string& value : utf8[run.list]) writer.String(value);
    }
    writer.EndArray();
    return true;
}

// The document file's form is read straight from the parsed file: no list of every value is made on the way.
bool XferStrand(JsonReadArchive& a, const char* prefix, TextStrand& strand, std::string& problem)
{
    const std::string p(prefix);
    const std::string names[4] = {p + "Runs", p + "AttributeCounts", p + "AttributeClasses", p + "AttributeValues"};
    JsonValue members[4];
    for (int m = 0; m < 4; ++m) {
        members[m] = a.object.Get(names[m]);
        const bool numbers = m < 3;
        bool good = !members[m].IsPresent() || members[m].IsArray();
        for (size_t i = 0; good && i < members[m].Size(); ++i)
            good = numbers ? members[m].At(i).IsInt32() : members[m].At(i).IsString();
        if (!good) {
            Reject(a, std::string(a.part) + "." + names[m] + " is not " +
                          (numbers ? "a list of 32-bit whole numbers" : "a list of texts"));
            problem = p + " runs are not lists";
            return false;
        }
    }
    const JsonValue& lengths = members[0];
    const JsonValue& counts = members[1];
    const JsonValue& classes = members[2];
    const JsonValue& values = members[3];
    if (counts.Size() != lengths.Size() || classes.Size() != values.Size()) {
        problem = p + " runs and their attributes do not match";
        return false;
    }
    TextStrand read;
    AttributeList list;
    size_t next = 0;
    for (size_t i = 0; i < lengths.Size(); ++i) {
        const int32_t length = lengths.At(i).GetInt32();
        const int32_t count = counts.At(i).GetInt32();
        if (length <= 0 || count < 0 || static_cast<size_t>(count) > classes.Size() - next) {
            problem = p + " run " + std::to_string(i) + " is malformed";
            return false;
        }
        list.clear();
        for (int32_t k = 0; k < count; ++k, ++next) {
            PMString value(values.At(next).GetString());
            value.SetTranslatable(false);
            list.push_back({ClassID(static_cast<uint32_t>(classes.At(next).GetInt32())), std::move(value)});
        }
        read.Append(length, TextAttributes::Normalized(list));
    }
    if (next != classes.Size()) {
        problem = p + " attributes are left over";
        return false;
    }
    strand = std::move(read);
    return true;
}

// A range of one part of a story (its text, or one of its strands) that an edit replaced, for the undo journal:
// where the range lies in the story as it is now, how long it is there, and what it held before (of held
// characters). Parts the edit did not touch are not used.
template <typename Held>
struct EditedPart {
    bool used = false;
    int32_t start = 0;
    int32_t length = 0;  // in the story as it is now
    int32_t heldLength = 0;
    Held held;
};

// One edit of a story, as the undo journal keeps it: the parts of its text and strands that the edit replaced.
class StoryEdit final : public JournalEdit {
public:
    EditedPart<std::u16string> text;
    EditedPart<std::vector<TextStrand::Span>> characters;
    EditedPart<std::vector<TextStrand::Span>> paragraphs;

    void Swap(IPMUnknown* implementation) override;
    size_t Bytes() const override
    {
        size_t bytes = sizeof(*this) + 2 * text.held.size();
        for (const auto* spans : {&characters.held, &paragraphs.held})
            for (const TextStrand::Span& span : *spans) {
                bytes += sizeof(span);
                for (const TextAttribute& attribute : span.attributes) bytes += sizeof(attribute) + 2 * attribute.value.GetUTF16().size();
            }
        return bytes;
    }
};

// Where an edit changes a story: the range of its text, of its character strand and of its paragraph strand
// (a length of -1: not at all), each range then longer by the same number of characters (the text's growth).
struct EditRanges {
    int32_t textStart = 0, textLength = -1;
    int32_t characterStart = 0, characterLength = -1;
    int32_t paragraphStart = 0, paragraphLength = -1;
    int32_t growth = 0;
};

class TextModel : public CPersistentImpl<ITextModel, TextModel> {
public:
    static constexpr ImplementationID kImplementationID = kTextModelImpl;
    static constexpr const char* kJsonName = "story";
    explicit TextModel(IPMUnknown* boss) : CPersistentImpl(boss) { Reset(); }

    template <typename Archive>
    void Xfer(Archive& a)
    {
        PMString text(fText);
        a("text", text);
        std::string problem;
        if (!Reading(a)) {
            XferStrand(a, "character", fCharacters, problem);
            XferStrand(a, "paragraph", fParagraphs, problem);
            // Frames by number, not as references: a frame deleted since leaves the story (GetFrames passes
            // it over) rather than making the file unreadable.
            a("frames", fFrames);
            return;
        }
        TextStrand characters;
        TextStrand paragraphs;
        bool good = XferStrand(a, "character", characters, problem) && XferStrand(a, "paragraph", paragraphs, problem);
        a("frames", fFrames);
        text.SetTranslatable(false);
        fText = text.GetUTF16();
        if (good && (fText.empty() || fText.back() != kTextChar_CR)) {
            problem = "the story's text does not end with a paragraph end";
            good = false;
        }
        const int32_t length = static_cast<int32_t>(fText.size());
        if (good && (characters.Length() != length || paragraphs.Length() != length)) {
            problem = "the story's runs do not cover its text";
            good = false;
        }
        if (!good) {
            Reject(a, problem);
            Reset();
            return;
        }
        fCharacters = std::move(characters);
        fParagraphs = std::move(paragraphs);
        AlignParagraphs();
        // Read from a stream (a copy, a file): the database's followers of stories are told.
        if (const UIDRef self = Ref(); self.GetDataBase())
            static_cast<Database*>(self.GetDataBase())->NoteObjectChanged(self.GetUID());
    }

    int32_t TotalLength() const override { return static_cast<int32_t>(fText.size()); }
    PMString GetText(int32_t start, int32_t length) const override
    {
        if (!InStory(start, length)) return PMString();
        return PMString(fText.substr(static_cast<size_t>(start), static_cast<size_t>(length)));
    }
    std::vector<TextRun> GetCharacterRuns() const override { return fCharacters.AsTextRuns(); }
    std::vector<TextRun> GetParagraphRuns() const override { return fParagraphs.AsTextRuns(); }
    void ForEachCharacterRun(const TextRunVisitor& visit) const override { fCharacters.ForEach(visit); }
    void ForEachParagraphRun(const TextRunVisitor& visit) const override { fParagraphs.ForEach(visit); }
    bool GetCharacterRunAt(int32_t position, int32_t& start, int32_t& length,
                           const AttributeList*& attributes) const override
    {
        return fCharacters.RunAt(position, start, length, attributes);
    }
    AttributeList GetCharacterAttributes(int32_t position) const override { return fCharacters.At(position); }
    AttributeList GetParagraphAttributes(int32_t position) const override { return fParagraphs.At(position); }
    void GetParagraph(int32_t position, int32_t& start, int32_t& length) const override
    {
        position = std::clamp(position, 0, TotalLength() - 1);
        const size_t before = position == 0 ? std::u16string::npos : fText.rfind(kTextChar_CR, static_cast<size_t>(position - 1));
        start = before == std::u16string::npos ? 0 : static_cast<int32_t>(before + 1);
        const size_t end = fText.find(kTextChar_CR, static_cast<size_t>(position));
        length = static_cast<int32_t>(end) + 1 - start;
    }

    bool Insert(int32_t position, const PMString& text, const AttributeList* attributes) override
    {
        if (position < 0 || position > TotalLength() - 1) return false;
        if (text.IsEmpty()) return true;
        AttributeList inherited =
            attributes ? TextAttributes::Normalized(*attributes) : fCharacters.At(position > 0 ? position - 1 : 0);
        // Only an object replacement character given its anchor explicitly anchors an item: text typed next to
        // an anchor, or replacing one, does not take it over.
        if (!attributes || text.GetUTF16() != std::u16string(1, kTextChar_ObjectReplacement))
            TextAttributes::Remove(inherited, kAnchoredItemAttr);
        PreEdit([&] { return TextRanges(position, 0, text.CharCount()); });
        InsertNormalized(position, text, inherited);
        return true;
    }
    bool Delete(int32_t start, int32_t length) override
    {
        if (!InStory(start, length) || start + length > TotalLength() - 1) return false;
        if (length == 0) return true;
        PreEdit([&] { return TextRanges(start, length, 0); });
        Erase(start, length);
        return true;
    }
    bool Replace(int32_t start, int32_t length, const PMString& text) override
    {
        if (!InStory(start, length) || start + length > TotalLength() - 1) return false;
        // The new text takes the formatting of the first character it replaces. A list in order of its classes
        // without an anchor is its own normalized form: the new text takes the list itself.
        const int32_t from = length > 0 ? start : std::max(start - 1, 0);
        const uint32_t number = fCharacters.ListNumberAt(from);
        const AttributeList& current = fCharacters.List(number);
        const bool plain = !TextAttributes::Find(current, kAnchoredItemAttr) &&
                           std::adjacent_find(current.begin(), current.end(), [](const TextAttribute& a, const TextAttribute& b) {
                               return !(a.classID.Get() < b.classID.Get());
                           }) == current.end();
        const int32_t count = text.CharCount();
        PreEdit([&] { return TextRanges(start, length, count); });
        if (!text.IsEmpty()) {
            if (plain) {
                InsertNormalized(start, text, fCharacters.List(number), number);
            } else {
                AttributeList attributes = current;
                TextAttributes::Remove(attributes, kAnchoredItemAttr);
                InsertNormalized(start, text, TextAttributes::Normalized(std::move(attributes)));
            }
        }
        if (length > 0) Erase(start + count, length);
        return true;
    }
    bool ApplyCharacterAttributes(int32_t start, int32_t length, const AttributeList& attributes) override
    {
        if (!InStory(start, length)) return false;
        PreEdit([&] { return CharacterRanges(start, length); });
        fCharacters.Modify(start, length, [&](AttributeList& list) { TextAttributes::Merge(list, attributes); });
        return true;
    }
    bool ClearCharacterAttributes(int32_t start, int32_t length, const std::vector<ClassID>& classes) override
    {
        if (!InStory(start, length)) return false;
        PreEdit([&] { return CharacterRanges(start, length); });
        fCharacters.Modify(start, length, [&](AttributeList& list) {
            for (const ClassID id : classes) TextAttributes::Remove(list, id);
        });
        return true;
    }
    bool ApplyParagraphAttributes(int32_t start, int32_t length, const AttributeList& attributes) override
    {
        int32_t from = 0, to = 0;
        if (!ParagraphRange(start, length, from, to)) return false;
        PreEdit([&] { return ParagraphRanges(from, to); });
        fParagraphs.Modify(from, to - from, [&](AttributeList& list) { TextAttributes::Merge(list, attributes); });
        return true;
    }
    bool ClearParagraphAttributes(int32_t start, int32_t length, const std::vector<ClassID>& classes) override
    {
        int32_t from = 0, to = 0;
        if (!ParagraphRange(start, length, from, to)) return false;
        PreEdit([&] { return ParagraphRanges(from, to); });
        fParagraphs.Modify(from, to - from, [&](AttributeList& list) {
            for (const ClassID id : classes) TextAttributes::Remove(list, id);
        });
        return true;
    }
    bool SetRuns(const std::vector<TextRun>& characterRuns, const std::vector<TextRun>& paragraphRuns) override
    {
        std::vector<TextStrand::Span> characters, paragraphs;
        if (!Covering(characterRuns, characters) || !Covering(paragraphRuns, paragraphs)) return false;
        PreDirty();
        fCharacters = TextStrand(characters);
        fParagraphs = TextStrand(paragraphs);
        AlignParagraphs();
        return true;
    }
    // Puts back what the edit holds and keeps what its ranges hold now (see StoryEdit).
    void SwapEdit(StoryEdit& edit)
    {
        const int32_t total = TotalLength();
        const auto fits = [total](const auto& part) {
            return !part.used || (part.start >= 0 && part.length >= 0 && part.length <= total - part.start);
        };
        if (!fits(edit.text) || !fits(edit.characters) || !fits(edit.paragraphs)) return;
        if (auto& part = edit.text; part.used) {
            std::u16string now = fText.substr(static_cast<size_t>(part.start), static_cast<size_t>(part.length));
            fText.replace(static_cast<size_t>(part.start), static_cast<size_t>(part.length), part.held);
            part.held = std::move(now);
            std::swap(part.length, part.heldLength);
        }
        for (auto [part, strand] : {std::pair{&edit.characters, &fCharacters}, std::pair{&edit.paragraphs, &fParagraphs}}) {
            if (!part->used) continue;
            std::vector<TextStrand::Span> now = strand->Extract(part->start, part->length);
            strand->ReplaceRange(part->start, part->length, part->held);
            part->held = std::move(now);
            std::swap(part->length, part->heldLength);
        }
        if (const UIDRef self = Ref(); self.GetDataBase())
            static_cast<Database*>(self.GetDataBase())->NoteObjectChanged(self.GetUID());
    }

    std::vector<UID> GetFrames() const override
    {
        std::vector<UID> frames;
        const UIDRef self = Ref();
        for (const int32_t frame : fFrames) {
            const UID uid = static_cast<UID>(frame);
            if (self.GetDataBase() && self.GetDataBase()->GetClass(uid) == kMultiColumnItemBoss) frames.push_back(uid);
        }
        return frames;
    }
    void SetFrames(const std::vector<UID>& frames) override
    {
        std::vector<int32_t> numbers(frames.begin(), frames.end());
        SetField(fFrames, numbers);
    }

private:
    // Inserts the text (not empty) at a position inside the story, in an attribute list already normalized;
    // with a list number, in that list of the character strand, which is the same list.
    void InsertNormalized(int32_t position, const PMString& text, const AttributeList& inherited,
                          std::optional<uint32_t> list = std::nullopt)
    {
        const int32_t count = text.CharCount();
        fText.insert(static_cast<size_t>(position), text.GetUTF16());
        if (list) fCharacters.InsertList(position, count, *list);
        else fCharacters.Insert(position, count, inherited);
        fParagraphs.Extend(position, count);
        // Text without a paragraph end grows the paragraph it goes into and leaves every other one as it was.
        if (text.GetUTF16().find(kTextChar_CR) != std::u16string::npos) AlignParagraphs();
    }
    // Takes a range (not empty, before the final paragraph end) out of the story.
    void Erase(int32_t start, int32_t length)
    {
        // Only the text taken is looked at, not the rest of the story.
        const auto from = fText.begin() + start, to = from + length;
        // Text taken from inside one paragraph (no paragraph end among it) only shortens that paragraph.
        const bool joinsParagraphs = std::find(from, to, kTextChar_CR) != to;
        fText.erase(static_cast<size_t>(start), static_cast<size_t>(length));
        fCharacters.Erase(start, length);
        fParagraphs.Erase(start, length);
        if (joinsParagraphs) AlignParagraphs();
    }

    // The ranges of replacing length characters from start (before the final paragraph end) by count others:
    // the text and the character runs of the range, and the paragraphs from the one of its start to the one of
    // the character after it, which a paragraph end taken or put in splits, joins or realigns.
    EditRanges TextRanges(int32_t start, int32_t length, int32_t count) const
    {
        EditRanges ranges;
        ranges.textStart = ranges.characterStart = start;
        ranges.textLength = ranges.characterLength = length;
        const size_t before = start == 0 ? std::u16string::npos : fText.rfind(kTextChar_CR, static_cast<size_t>(start - 1));
        ranges.paragraphStart = before == std::u16string::npos ? 0 : static_cast<int32_t>(before + 1);
        const size_t end = fText.find(kTextChar_CR, static_cast<size_t>(start + length));
        ranges.paragraphLength = static_cast<int32_t>(end) + 1 - ranges.paragraphStart;
        ranges.growth = count - length;
        return ranges;
    }
    static EditRanges CharacterRanges(int32_t start, int32_t length)
    {
        EditRanges ranges;
        ranges.characterStart = start;
        ranges.characterLength = length;
        return ranges;
    }
    static EditRanges ParagraphRanges(int32_t from, int32_t to)
    {
        EditRanges ranges;
        ranges.paragraphStart = from;
        ranges.paragraphLength = to - from;
        return ranges;
    }
    // About what a copy of the story takes in the journal: its text and its runs.
    size_t CopyBytes() const
    {
        return 64 + 2 * fText.size() + 16 * (fCharacters.Runs().size() + fParagraphs.Runs().size());
    }
    // Before a change of the ranges (which rangesOf answers): marks the story modified and, when the undo
    // journal records the change, leaves it what the ranges hold now. The ranges are found only then.
    template <typename RangesOf>
    void PreEdit(RangesOf rangesOf)
    {
        const UIDRef self = Ref();
        auto* db = static_cast<Database*>(self.GetDataBase());
        if (!db) return;
        JournalStep* step = db->PreDirtyEdit(self.GetUID(), kImplementationID);
        if (!step) return;
        const EditRanges ranges = rangesOf();
        auto edit = std::make_unique<StoryEdit>();
        if (ranges.textLength >= 0) {
            edit->text = {true, ranges.textStart, ranges.textLength + ranges.growth, ranges.textLength,
                          fText.substr(static_cast<size_t>(ranges.textStart), static_cast<size_t>(ranges.textLength))};
        }
        const auto keep = [&ranges](auto& part, const TextStrand& strand, int32_t start, int32_t length) {
            if (length < 0) return;
            part.used = true;
            part.start = start;
            part.length = length + ranges.growth;
            part.heldLength = length;
            part.held = strand.Extract(start, length);
        };
        keep(edit->characters, fCharacters, ranges.characterStart, ranges.characterLength);
        keep(edit->paragraphs, fParagraphs, ranges.paragraphStart, ranges.paragraphLength);
        step->RecordEdit(*db, self.GetUID(), kImplementationID, std::move(edit), CopyBytes());
    }

    void Reset()
    {
        fText = std::u16string(1, kTextChar_CR);
        fCharacters = TextStrand(std::vector<TextStrand::Span>{{1, {}}});
        fParagraphs = TextStrand(std::vector<TextStrand::Span>{{1, {}}});
    }
    // The runs as strand runs when they follow one another from 0 to the story's end.
    bool Covering(const std::vector<TextRun>& runs, std::vector<TextStrand::Span>& out) const
    {
        int32_t next = 0;
        out.reserve(runs.size());
        for (const TextRun& run : runs) {
            if (run.start != next || run.length <= 0 || run.length > TotalLength() - next) return false;
            out.push_back({run.length, TextAttributes::Normalized(run.attributes)});
            next += run.length;
        }
        return next == TotalLength();
    }
    bool InStory(int32_t start, int32_t length) const
    {
        return start >= 0 && length >= 0 && start <= TotalLength() && length <= TotalLength() - start;
    }
    bool ParagraphRange(int32_t start, int32_t length, int32_t& from, int32_t& to) const
    {
        if (!InStory(start, length) || start >= TotalLength()) return false;
        int32_t first = 0, firstLength = 0, last = 0, lastLength = 0;
        GetParagraph(start, first, firstLength);
        GetParagraph(length > 0 ? start + length - 1 : start, last, lastLength);
        from = first;
        to = last + lastLength;
        return true;
    }
    // Paragraph runs end where paragraphs end; a paragraph joined to the one before takes the attributes of
    // the first.
    void AlignParagraphs()
    {
        std::vector<int32_t> ends;
        for (size_t i = 0; i < fText.size(); ++i)
            if (fText[i] == kTextChar_CR) ends.push_back(static_cast<int32_t>(i) + 1);
        fParagraphs.Realign(ends);
    }

    std::u16string fText;
    TextStrand fCharacters;
    TextStrand fParagraphs;
    std::vector<int32_t> fFrames;
};

class TextStyle : public CPersistentImpl<ITextStyle, TextStyle> {
public:
    static constexpr ImplementationID kImplementationID = kTextStyleImpl;
    static constexpr const char* kJsonName = "style";
    explicit TextStyle(IPMUnknown* boss) : CPersistentImpl(boss) {}

    template <typename Archive>
    void Xfer(Archive& a)
    {
        a("kind", fKind);
        a("name", fName);
        a.Ref("basedOn", fBasedOn);
        FlatAttributes flat;
        if (!Reading(a)) flat.Add(fAttributes);
        a("attributeClasses", flat.classes);
        a("attributeValues", flat.values);
        if (!Reading(a)) return;
        if (flat.classes.size() != flat.values.size()) {
            Reject(a, "the style's attribute classes and values do not match");
            return;
        }
        AttributeList list;
        for (size_t i = 0; i < flat.classes.size(); ++i)
            list.push_back({ClassID(static_cast<uint32_t>(flat.classes[i])), flat.values[i]});
        fAttributes = TextAttributes::Normalized(std::move(list));
        fName.SetTranslatable(false);
    }
    Kind GetKind() const override { return fKind == 1 ? Kind::kCharacter : Kind::kParagraph; }
    PMString GetName() const override { return fName; }
    UID GetBasedOn() const override { return fBasedOn; }
    AttributeList GetAttributes() const override { return fAttributes; }
    void Set(Kind kind, const PMString& name, UID basedOn, const AttributeList& attributes) override
    {
        PreDirty();
        fKind = static_cast<int32_t>(kind);
        fName = name;
        fName.SetTranslatable(false);
        fBasedOn = basedOn;
        fAttributes = TextAttributes::Normalized(attributes);
    }

private:
    int32_t fKind = 0;
    PMString fName;
    UID fBasedOn = kInvalidUID;
    AttributeList fAttributes;
};

void StoryEdit::Swap(IPMUnknown* implementation)
{
    static_cast<TextModel*>(implementation)->SwapEdit(*this);
}

}  // namespace

void RegisterTextModelImplementations(ObjectModel& model)
{
    RegisterPersistentHostImplementation<TextModel>(model);
    RegisterPersistentHostImplementation<TextStyle>(model);
}
