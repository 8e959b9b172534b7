// A story: its text (UTF-16 code units, the index unit of every text position), its character and paragraph
// attribute strands, and the text frames it runs through in order. A story always ends with a paragraph end
// (U+000D) that cannot be deleted, so that every position lies in a paragraph. Paragraph runs end just after
// a paragraph end: a paragraph's attributes hold for all of it.
//
// Every change marks the story dirty first, so that it is undone with the command that made it; documents
// change through the text commands (TextCmdUtils), never by calling the setters directly.
#pragma once

#include <vector>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"
#include "host/text/TextAttributes.h"

constexpr char16_t kTextChar_CR = 0x000D;               // paragraph end
constexpr char16_t kTextChar_ObjectReplacement = 0xFFFC; // an owned item anchored in text

class ITextModel : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTMODEL;

    // The length including the final paragraph end.
    virtual int32_t TotalLength() const = 0;
    virtual PMString GetText(int32_t start, int32_t length) const = 0;
    PMString GetAllText() const { return GetText(0, TotalLength()); }

    // The strands, as runs that cover the whole story in order; neighbouring runs differ.
    virtual std::vector<TextRun> GetCharacterRuns() const = 0;
    virtual std::vector<TextRun> GetParagraphRuns() const = 0;
    // The same runs one at a time, without a copy of each: for readers of long stories.
    virtual void ForEachCharacterRun(const TextRunVisitor& visit) const = 0;
    virtual void ForEachParagraphRun(const TextRunVisitor& visit) const = 0;
    // The character run that holds a position: its start, its length and its attributes (valid until the story
    // changes); false for a position outside the story. Found by halves, so that a reader stepping run by run
    // through a long story pays for its steps, not for the story.
    virtual bool GetCharacterRunAt(int32_t position, int32_t& start, int32_t& length,
                                   const AttributeList*& attributes) const = 0;
    // The attributes that hold at a position (the last position answers for the final paragraph end).
    virtual AttributeList GetCharacterAttributes(int32_t position) const = 0;
    virtual AttributeList GetParagraphAttributes(int32_t position) const = 0;
    // The paragraph around a position: its start and its length including its paragraph end.
    virtual void GetParagraph(int32_t position, int32_t& start, int32_t& length) const = 0;

    // ---- Changes. Each answers false, changing nothing, when the range is not in the story (or would take
    // the final paragraph end).
    // The new text takes the character attributes given, or without them those of the character before it
    // (those of the first character at the start). A paragraph end in it splits the paragraph: both parts keep
    // its attributes.
    virtual bool Insert(int32_t position, const PMString& text, const AttributeList* attributes = nullptr) = 0;
    virtual bool Delete(int32_t start, int32_t length) = 0;
    virtual bool Replace(int32_t start, int32_t length, const PMString& text) = 0;
    // Sets the attributes on the characters of the range, or removes those of the classes.
    virtual bool ApplyCharacterAttributes(int32_t start, int32_t length, const AttributeList& attributes) = 0;
    virtual bool ClearCharacterAttributes(int32_t start, int32_t length, const std::vector<ClassID>& classes) = 0;
    // The same for the paragraphs that the range touches (an empty range: the paragraph around its start).
    virtual bool ApplyParagraphAttributes(int32_t start, int32_t length, const AttributeList& attributes) = 0;
    virtual bool ClearParagraphAttributes(int32_t start, int32_t length, const std::vector<ClassID>& classes) = 0;
    // Replaces both strands at once (an import that read the runs of a whole text); false, changing nothing,
    // when the runs do not cover the story in order.
    virtual bool SetRuns(const std::vector<TextRun>& characterRuns, const std::vector<TextRun>& paragraphRuns) = 0;

    // The text frames (column holders, kMultiColumnItemBoss) the story runs through, in order.
    virtual std::vector<UID> GetFrames() const = 0;
    virtual void SetFrames(const std::vector<UID>& frames) = 0;
};
