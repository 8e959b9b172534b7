// Four small widget implementations that Lumenfield's dialog and panel resources name by class: a colour
// sample that paints an RGB colour held as text, a view that paints a filled highlight box, a tip that shows the
// current data source with its record count, and a column-header handler that turns a click on a list's column
// header into a button press for the dialog's observer; the picture button that toggles between its two pictures
// comes from common/widgets. None keeps state beyond what its host base keeps.
#pragma once

#include "host/ui/DVControlView.h"
#include "host/ui/IEventHandler.h"
#include "host/ui/ITip.h"
#include "common/widgets/PicIcoPictureWidgetEH.h"

class IPMStream;

// Implementation IDs.
constexpr ImplementationID kQVRRGBColorSampleImpl{0x1B9E1D};
constexpr ImplementationID kSelectableBorderWidgetCVImpl{0x1B9B4C};
constexpr ImplementationID kORVSStaticTextWidgetTipImpl{0x1B9B38};
constexpr ImplementationID kORVSListColumnHeaderEHImpl{0x1B9B4B};

// The widget classes that serve them (resources name these as a widget's class).
constexpr ClassID kQVRRGBColorSampleWidgetBoss{0x1B9E1D};     // colour sample: text "r,g,b", outline width
constexpr ClassID kSelectableBorderWidgetBoss{0x1B9B4C};      // filled highlight box
constexpr ClassID kORVSStaticTextWithTipWidgetBoss{0x1B9B38};  // static text whose tip names the data source
constexpr ClassID kORVSListColumnHeaderWidgetBoss{0x1B9B4B};  // column header text that clicks like a button

// The string key of the tip when no data source is set.
constexpr const char* kDefaultNoneStringKey = "0x1B9E00kORVSDefaultNoneString";

// Paints its frame in the colour of its text (three reals from 0 to 1, red, green and blue, separated by ",";
// a missing item counts 0) and, when its real number is above 1e-8, a black outline of that width one point
// inside the frame. An empty text paints nothing.
class QVRRGBColorSample : public DVControlView {
public:
    explicit QVRRGBColorSample(IPMUnknown* boss) : DVControlView(boss) {}
    ~QVRRGBColorSample() override = default;
    void Draw(IGraphicsPort* port) override;
};

// Fills its frame, less one point on each side, with the highlight colour RGB (76, 104, 131) / 255.
class SelectableBorderWidgetCV : public DVControlView {
public:
    explicit SelectableBorderWidgetCV(IPMUnknown* boss) : DVControlView(boss) {}
    ~SelectableBorderWidgetCV() override = default;
    void Draw(IGraphicsPort* port) override;
    void ReadWrite(IPMStream* stream, ImplementationID implementationID);
};

// The tip: the current data source's name (outer white space removed) followed by its record-count text
// with label, or the translated none text when no data source is set.
class ORVSStaticTextWidgetTip : public AbstractTip {
public:
    explicit ORVSStaticTextWidgetTip(IPMUnknown* boss) : AbstractTip(boss) {}
    ~ORVSStaticTextWidgetTip() override = default;
    PMString GetTipText(const PMPoint& mouseLocation) override;
};

// A button up on the header tells the nearest observer above it (the dialog's) of a button press under the
// header's own widget, as a button would: kTrueStateMessage, the header's subject, the boolean-control-data
// protocol. The dialog then sorts its list by that column.
class ORVSListColumnHeaderEH : public CEventHandler {
public:
    explicit ORVSListColumnHeaderEH(IPMUnknown* boss) : CEventHandler(boss) {}
    ~ORVSListColumnHeaderEH() override = default;
    bool LButtonUp(const UIEvent& event) override;
};
