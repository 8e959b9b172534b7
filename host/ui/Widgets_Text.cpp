// Text widgets: static texts, edit boxes and the numeric edit boxes of three kinds.

#include "host/ui/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "host/om/CPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "host/om/HostImplementation.h"
#include "host/ui/IEditBoxAttributes.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/ITextValue.h"

namespace {

// The string in TextControlData is the single source for a text widget; the selection and the
// numeric values are further interfaces on the same boss that query it. Storing a string makes the
// edit attributes fit their selection to it before observers hear of the change. The numeric
// classes keep no number: they parse the string on each read and write through SetString, so
// invalidation and notification follow one path.
class TextControlData : public CPMUnknown<ITextControlData> {
public:
    explicit TextControlData(IPMUnknown* boss) : CPMUnknown(boss) {}
    void SetString(const PMString& text, bool invalidate, bool notify) override
    {
        fText = text;
        if (fText.IsTranslatable()) fText.Translate();
        // With the flag cleared, the stored text is the final wording, and a copy from GetString
        // is not taken for a key and translated again.
        fText.SetTranslatable(false);
        // A shorter text leaves the selection within it.
        InterfacePtr<IEditBoxAttributes> edit(this, IID_IEDITBOXATTRIBUTES);
        if (edit) {
            int32_t start = 0, end = 0;
            edit->GetSelection(start, end);
            // Setting the selection to itself looks idle, but SetSelection clamps against the text
            // just stored: 3 to 8 becomes 3 to 5 when the new text has five characters.
            edit->SetSelection(start, end);
        }
        if (invalidate) InvalidateWidget(this);
        if (notify) NotifyWidgetObservers(this, kTextChangedMessage, IID_ITEXTCONTROLDATA);
    }
    PMString GetString() const override { return fText; }

private:
    PMString fText;
};

class EditBoxAttributes : public CPMUnknown<IEditBoxAttributes> {
public:
    explicit EditBoxAttributes(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t GetMaxNumChars() const override { return fMaximum; }
    void SetMaxNumChars(int32_t maximum) override { fMaximum = std::max(0, maximum); }
    void SetSelection(int32_t start, int32_t end) override
    {
        InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
        // On a boss without text the length is 0, so the selection collapses to 0, 0.
        const int32_t length = text ? text->GetString().CharCount() : 0;
        fStart = std::clamp(start, 0, length);
        // The end is clamped from the new start, so a selection never runs backwards: 6, 2 in a
        // ten-character text becomes 6, 6.
        fEnd = std::clamp(end, fStart, length);
    }
    void GetSelection(int32_t& start, int32_t& end) const override
    {
        start = fStart;
        end = fEnd;
    }

private:
    int32_t fMaximum = 0;
    int32_t fStart = 0;
    int32_t fEnd = 0;
};

// Numeric edit boxes of the three kinds.
template <ITextValue::Kind kKind>
class TextValue : public CPMUnknown<ITextValue> {
public:
    explicit TextValue(IPMUnknown* boss) : CPMUnknown(boss) {}
    Kind GetKind() const override { return kKind; }
    // Failure returns 0.0, so only the flag tells an unreadable text from a real zero. The flag
    // pointer may be null.
    double GetTextAsValue(bool* ok) const override
    {
        InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
        std::string s = text ? text->GetString().GetUTF8String() : std::string();
        double factor = 1;
        if constexpr (kKind == Kind::kMeasurement) {
            // A unit after the number: points (the default), inches or millimetres.
            while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
            struct Unit { const char* name; double points; };
            static constexpr Unit kUnits[] = {{"pt", 1}, {"in", 72}, {"mm", 72 / 25.4}};
            for (const Unit& unit : kUnits) {
                const std::string name = unit.name;
                // The text must be longer than the unit, so a bare "mm" is not cut down to an
                // empty string. The match is case-sensitive. "2in" leaves "2" with factor 72,
                // giving 144 points.
                if (s.size() > name.size() && s.compare(s.size() - name.size(), name.size(), name) == 0) {
                    s.resize(s.size() - name.size());
                    factor = unit.points;
                    break;
                }
            }
        }
        bool good = false;
        // The integer kind is parsed as a double too and is not rounded here; rounding happens
        // only when a value is written.
        const double value = PMString(s).GetAsDouble(&good);
        // "inf" and "nan" read as numbers but are none that a user means; a not-a-number would slip through
        // every range check of a controller.
        if (!std::isfinite(value)) good = false;
        if (ok) *ok = good;
        return good ? value * factor : 0.0;
    }
    void SetTextFromValue(double value, bool invalidate, bool notify) override
    {
        InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
        if (!text) return;
        std::string s;
        if constexpr (kKind == Kind::kInteger) {
            PMString number;
            // Halves round away from zero: 2.5 is shown as 3 and -2.5 as -3.
            number.AppendNumber(std::llround(value));
            s = number.GetUTF8String();
        } else {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.4f", value);
            s = buffer;
            while (s.back() == '0') s.pop_back();
            // The zeros are stripped only as far as the decimal point, so 100 goes from "100.0000"
            // to "100." and then "100", keeping its own zeros.
            if (s.back() == '.') s.pop_back();
            // A tiny negative such as -0.00001 prints as "-0.0000" and is stripped to "-0".
            if (s == "-0") s = "0";
            // Values are written in points whatever unit was typed: "1in" reads as 72 and is
            // written back as "72 pt".
            if constexpr (kKind == Kind::kMeasurement) s += " pt";
        }
        PMString shown(s);
        // This keeps SetString from translating the digits as if they were a key.
        shown.SetTranslatable(false);
        text->SetString(shown, invalidate, notify);
    }
};

}  // namespace

void RegisterTextWidgetImplementations(ObjectModel& model)
{
    RegisterHostImplementation<TextControlData>(model, kTextControlDataImpl);
    RegisterHostImplementation<EditBoxAttributes>(model, kEditBoxAttributesImpl);
    RegisterHostImplementation<TextValue<ITextValue::Kind::kInteger>>(model, kIntTextValueImpl);
    RegisterHostImplementation<TextValue<ITextValue::Kind::kReal>>(model, kRealTextValueImpl);
    RegisterHostImplementation<TextValue<ITextValue::Kind::kMeasurement>>(model, kMeasureTextValueImpl);
}
