// Tindrel's selection suites: a frame suite over the layout selection, a text suite over the text selection and
// a table suite over the table selection. Each has an abstract side (on the host's integrator boss), which the
// user-interface code asks, and a concrete side for its kind of selection, which does the work. An abstract
// query answers the concrete suite's answer, or 0 when the selection has no such suite; a change runs inside one
// command sequence.
//
// The plug-in itself uses two operations: the frame suite's selected frames and the text suite's range; together
// they give the single selected text frame (GetSelectedSymbolFrame) that the menu actions, the create and edit
// dialog and the remove step work on.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "host/om/IPMUnknown.h"
#include "matrixcodes/TindrelPlugIn.h"

constexpr InterfaceID IID_ITNDRSUITETEXT{0x169B07};
constexpr InterfaceID IID_ITNDRSUITEFRAME{0x169B08};
constexpr InterfaceID IID_ITNDRSUITETABLE{0x169B09};

constexpr ImplementationID kTNDRSuiteTextASBImpl{0x169B1D};
constexpr ImplementationID kTNDRSuiteTextCSBImpl{0x169B1E};
constexpr ImplementationID kTNDRSuiteFrameASBImpl{0x169B1F};
constexpr ImplementationID kTNDRSuiteFrameLayoutCSBImpl{0x169B20};
constexpr ImplementationID kTNDRSuiteTableASBImpl{0x169B22};
constexpr ImplementationID kTNDRSuiteTableCSBImpl{0x169B23};
// The frame suite's selection extension, announced as a service of its own boss: a change of the plug-in's
// frame-tag data on selected items makes the frame suite a changed suite of the selection.
constexpr ClassID kTNDRSuiteFrameSelectionExtBoss{0x169B21};
constexpr ImplementationID kTNDRSuiteFrameSelectionExtImpl{0x169B21};
constexpr ImplementationID kTNDRSelectionExtServiceImpl{0x169B16};

// The frame suite. "Frames" are the selected items that have graphic-frame data; a frame "carries frame-tag
// data" when the plug-in's frame-tag data on it holds a block.
class ITNDRSuiteFrame : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITNDRSUITEFRAME;
    // 1 when at least one selected frame carries frame-tag data.
    virtual int16_t HasFrameTagData() const = 0;
    // Gives the name to the frame-tag data of each selected frame that carries it. 0 done, 1 nothing to name.
    virtual int32_t SetFrameTagDataName(const PMString& name) = 0;
    // The same answer as HasFrameTagData: whether there is something to name.
    virtual int16_t CanSetFrameTagDataName() const = 0;
    // Adds the name of each selected frame's frame-tag data, each distinct name once, in selection order.
    virtual void GetFrameTagDataNames(std::vector<PMString>& names) const = 0;
    // The selected items as frames, walked from the end of the selection: a frame stays; another item stays as
    // it is when keepPageItems is set and it is a page item; otherwise it becomes its frame (a column its text
    // frame, any other item its nearest ancestor that is a frame) and is dropped when it has none. Answers 0.
    virtual int32_t GetSelectedFrames(UIDList& frames, int16_t keepPageItems) const = 0;
};

// The text suite.
class ITNDRSuiteText : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITNDRSUITETEXT;
    // 1 when the text selection has a focus (a range or an insertion point in a story).
    virtual int16_t HasTextFocus() const = 0;
    // The focus's start and end (an insertion point: both the same) and its story; the invalid reference when
    // there is none. Answers 0, 1 without a focus.
    virtual int32_t GetTextRange(int32_t& start, int32_t& end, UIDRef& story) const = 0;
    // Selects length characters from start (0: an insertion point) in the focused story. 0 done, 1 without a
    // focus or outside the story's text.
    virtual int32_t SelectTextRange(int32_t start, int32_t length, int16_t flag) = 0;
};

// The cells of a table selection: the table and the rectangle of slots.
struct TNDRCellArea {
    UIDRef table;
    int32_t row = 0;
    int32_t column = 0;
    int32_t rows = 0;
    int32_t columns = 0;
};

// The table suite.
class ITNDRSuiteTable : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITNDRSUITETABLE;
    // Always 1 on a table selection.
    virtual int16_t IsTableSelection() const = 0;
    // The selected cell area. Answers 0, 1 when cells are no longer selected.
    virtual int32_t GetCellArea(TNDRCellArea& area) const = 0;
};

// The single selected text frame: the frame suite's selected frames, or, without a layout selection, the first
// text frame of the story that holds the text focus (for text in a table cell, of the story the table stands
// in) or the selected cells. True with the frame when exactly one item results and it is a text frame; false
// and the invalid reference otherwise. `inTable` (may be null) tells whether the selection lies in a table.
bool GetSelectedSymbolFrame(UIDRef& target, bool* inTable = nullptr);
