// The copy-fitting selection suite: the panel and the actions ask it about whatever is selected. One concrete
// suite per selection kind answers: the layout suite for selected page items (their text frames, group members
// included), the text suite for a text selection or insertion point (its story), the table suite for selected
// cells (their texts, in the table's cell order). The abstract suite forwards to the concrete suite of the
// selection. Fits and overset questions use the preferences' white-space flag, except IsSelectionOverset, which
// is given its flag.
//
// Each concrete suite's selection extension tells the selection's observers that the suite changed: the layout
// suite's when a set-tag command changes the tag of a selected frame (or of the frame that holds a selected
// frame's tag), the text and table suites' when the selected story or table's text changes or a set-tag command
// changes the tag of the frame that holds the selection's tag.
#pragma once

#include <cstdint>

#include "host/om/IPMUnknown.h"
#include "textfit/DravelPlugIn.h"
#include "textfit/FitRecords.h"
#include "textfit/FitStatus.h"

class IDravelSuite : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDRAVELSUITE;
    // Layout: a text frame is selected; text: the story needs fitting for the set's mode; table: a cell does.
    virtual bool CanFitSelection(const prm& parameters) = 0;
    // Fits the selection with the set; status NoFitTarget when there is no text to fit. Answers 0.
    virtual int32_t FitSelection(const prm& parameters, FitStatus& status) = 0;
    virtual bool CanGoToNextOversetFrame() = 0;
    virtual bool GoToNextOversetFrame() = 0;
    virtual bool CanGoToPreviousOversetFrame() = 0;
    virtual bool GoToPreviousOversetFrame() = 0;
    virtual bool IsSelectionTagged() = 0;
    virtual bool GetSelectionTag(dravelslug& out) = 0;
    virtual bool CanTagSelection() = 0;
    virtual FitStatus TagSelection(const dravelslug& slug) = 0;
    virtual bool IsAnySelectionTagged() = 0;
    virtual FitStatus UntagSelection() = 0;
    virtual bool IsSelectionOverset(bool whiteSpace) = 0;
};

// The abstract suite of the current selection; null without a selection manager.
IDravelSuite* QueryDravelSuite();
