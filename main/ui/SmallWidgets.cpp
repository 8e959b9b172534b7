/*
 * Paints two simple views, builds a tip text and turns a mouse click into an observer message. The
 * colour sample takes its colour from the widget's text and its outline width from the widget's
 * real number, so whoever sets those two values decides what the next Draw paints. The tip asks
 * for the data source afresh each time. Both Draw methods bracket their work with gsave and
 * grestore so that the port's colour and line width don't leak into later drawing.
 */
#include "main/ui/SmallWidgets.h"

#include "host/base/StringTables.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IGraphicsPort.h"
#include "host/ui/IObserver.h"
#include "host/ui/IPictureResourceData.h"
#include "host/ui/IRealNumberData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/IWidgetParent.h"
#include "main/datasource/LinkValues.h"

namespace {

// Control characters, zero included, count as space because they sort below the blank; the
// no-break space has to be named separately.
bool IsOuterSpace(char16_t c)
{
    return c <= u' ' || c == u'\u00A0';
}

// Text made only of such characters leaves first equal to end, and the result is empty.
PMString TrimOuterSpace(const PMString& text)
{
    int32_t first = 0;
    int32_t end = text.CharCount();
    while (first < end && IsOuterSpace(text[first])) ++first;
    while (end > first && IsOuterSpace(text[end - 1])) --end;
    return text.Substring(first, end - first);
}

}  // namespace

// ---- QVRRGBColorSample

void QVRRGBColorSample::Draw(IGraphicsPort* port)
{
    if (!port) return;
    port->gsave();
    InterfacePtr<ITextControlData> data(this, IID_ITEXTCONTROLDATA);
    const PMString text = data ? data->GetString() : PMString();
    if (!text.IsEmpty()) {
        double rgb[3] = {0, 0, 0};
        int32_t start = 0;
        // For "0.6,0.2" the second pass finds no comma, takes the rest and sets start to 8, past
        // the 7 characters, so the third pass stops and blue stays 0.
        for (double& component : rgb) {
            if (start > text.CharCount()) break;
            int32_t comma = text.IndexOf(PMString(","), start);
            if (comma < 0) comma = text.CharCount();
            component = text.Substring(start, comma - start).GetAsDouble();
            start = comma + 1;
        }
        // The frame is moved to the origin because drawing uses the widget's own coordinates.
        PMRect frame = GetFrame();
        frame.MoveTo({0, 0});
        port->setrgbcolor(rgb[0], rgb[1], rgb[2]);
        port->fillrect(frame);
        InterfacePtr<IRealNumberData> outline(this, IID_IREALNUMBERDATA);
        const double width = outline ? outline->GetRealNumber() : 0;
        if (width > 1e-8) {
            // The inset comes after the fill: a 40 x 20 sample is filled whole and stroked from
            // 1,1 to 39,19.
            frame.Inset(1, 1);
            port->setrgbcolor(0, 0, 0);
            port->setlinewidth(width);
            port->strokerect(frame);
        }
    }
    port->grestore();
}
CREATE_PMINTERFACE(QVRRGBColorSample, kQVRRGBColorSampleImpl.Get())

// ---- SelectableBorderWidgetCV

void SelectableBorderWidgetCV::Draw(IGraphicsPort* port)
{
    if (!port) return;
    port->gsave();
    PMRect frame = GetFrame();
    frame.MoveTo({0, 0});
    frame.Inset(1, 1);
    port->setrgbcolor(76.0 / 255.0, 104.0 / 255.0, 131.0 / 255.0);
    port->fillrect(frame);
    port->grestore();
}

void SelectableBorderWidgetCV::ReadWrite(IPMStream* stream, ImplementationID implementationID)
{
    DVHostedWidgetView::ReadWrite(stream, implementationID);
}
CREATE_PERSIST_PMINTERFACE(SelectableBorderWidgetCV, kSelectableBorderWidgetCVImpl.Get())

// ---- ORVSStaticTextWidgetTip

PMString ORVSStaticTextWidgetTip::GetTipText(const PMPoint&)
{
    PMString name;
    GetDataSourceName(name, nullptr);
    if (name.IsEmpty()) return TranslateKey(kDefaultNoneStringKey);
    PMString tip = TrimOuterSpace(name);
    // The text is data, not a string key, so it must not be looked up for translation.
    tip.SetTranslatable(false);
    PMString count;
    GetRecordCountText(count, 1);
    if (!count.IsEmpty()) tip.Append(count);
    return tip;
}
CREATE_PMINTERFACE(ORVSStaticTextWidgetTip, kORVSStaticTextWidgetTipImpl.Get())

// ---- ORVSListColumnHeaderEH

bool ORVSListColumnHeaderEH::LButtonUp(const UIEvent&)
{
    InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
    InterfacePtr<IObserver> observer(
        parent ? static_cast<IObserver*>(parent->QueryParentFor(IID_IOBSERVER)) : nullptr);
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    // Update is called directly on the one observer found. If either interface is absent, the
    // click is still reported as handled.
    if (observer && subject) observer->Update(kTrueStateMessage, subject, IID_IBOOLEANCONTROLDATA, nullptr);
    return true;
}
CREATE_PMINTERFACE(ORVSListColumnHeaderEH, kORVSListColumnHeaderEHImpl.Get())
