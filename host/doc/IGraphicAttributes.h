// The graphic attributes of a page item: fill and stroke (swatch UIDs, kInvalidUID for none), their tints in
// percent, the stroke's weight in points and its type (a stroke-type class such as kSolidPathStrokerBoss), and
// whether the item is left out of print and export (non-printing; it is still shown).
#pragma once

#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IGraphicAttributes : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IGRAPHICATTRIBUTES;

    virtual UID GetFillSwatch() const = 0;
    virtual UID GetStrokeSwatch() const = 0;
    virtual double GetFillTint() const = 0;
    virtual double GetStrokeTint() const = 0;
    virtual double GetStrokeWeight() const = 0;
    virtual ClassID GetStrokeType() const = 0;
    virtual bool IsNonPrinting() const = 0;

    virtual void SetFillSwatch(UID swatch) = 0;
    virtual void SetStrokeSwatch(UID swatch) = 0;
    virtual void SetFillTint(double percent) = 0;
    virtual void SetStrokeTint(double percent) = 0;
    virtual void SetStrokeWeight(double points) = 0;
    virtual void SetStrokeType(ClassID strokeType) = 0;
    virtual void SetNonPrinting(bool nonPrinting) = 0;
};
