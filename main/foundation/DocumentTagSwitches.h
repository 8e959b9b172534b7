// The display switches a document keeps for Lumenfield's tags, on the document's workspace: whether tags show
// their link names in place of their data (Display Sequence, the tags-displayed switch), whether tags are
// highlighted, and whether Tarrow chart tags are displayed. Each is an int16 (0 off). They change only through
// the switch commands (TagSwitchCommands.h), so that a change is one undoable step, and they are saved with the
// document.
//
// Stored form (the stream's byte order, 8 bytes):
//   offset  size  meaning
//   0       2     version, 1
//   2       2     tags displayed
//   4       2     tags highlighted
//   6       2     chart tags displayed
// A later version appends fields; a reader takes the three it knows from any version of 1 or more. A version
// below 1, or a record cut short, reads as all switches off.
#pragma once

#include <cstdint>

#include "host/om/IPMUnknown.h"

constexpr InterfaceID IID_IORVSDOCUMENTTAGSWITCHES{0x1B9B05};
constexpr ImplementationID kORVSDocumentTagSwitchesImpl{0x1B9BA8};

class IDocumentTagSwitches : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IORVSDOCUMENTTAGSWITCHES;
    virtual int16_t GetTagsDisplayed() const = 0;
    virtual void SetTagsDisplayed(int16_t value) = 0;
    virtual int16_t GetTagsHighlighted() const = 0;
    virtual void SetTagsHighlighted(int16_t value) = 0;
    virtual int16_t GetChartTagsDisplayed() const = 0;
    virtual void SetChartTagsDisplayed(int16_t value) = 0;
};
