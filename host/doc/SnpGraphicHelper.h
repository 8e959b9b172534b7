// The graphic-attribute helper plug-ins use as it is: colours, stroke type and weight queued for one page item
// and set on it by one apply-attributes command.
#pragma once

#include "host/base/IDs.h"
#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/LayoutCmdData.h"
#include "host/doc/UIDRef.h"

class SnpGraphicHelper {
public:
    explicit SnpGraphicHelper(const UIDRef& item) : fItem(item) {}
    virtual ~SnpGraphicHelper() = default;

    void AddFillRendering(UID swatch) { fQueued.fillSwatch = swatch; }
    void AddStrokeRendering(UID swatch) { fQueued.strokeSwatch = swatch; }
    void AddStrokeType(ClassID strokeType) { fQueued.strokeType = strokeType; }
    void AddStrokeWeight(double points) { fQueued.strokeWeight = points; }
    // Sets what was queued in one command and empties the queue; with nothing queued no command runs and the
    // answer is kSuccess.
    ErrorCode ApplyAttributes();
    // The first swatch of the document with that name, kInvalidUID when there is none.
    static UID GetNamedSwatch(const PMString& name, IDataBase* db);

private:
    UIDRef fItem;
    GraphicAttributeChanges fQueued;
};
