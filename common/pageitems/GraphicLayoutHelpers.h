// Two small helpers over the host's: graphic attributes gathered for one page item and applied through host
// commands, and a layout helper that gives a document its layout window and saves it.
#pragma once

#include <cstdint>
#include <memory>

#include "host/base/IDs.h"
#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/SnpGraphicHelper.h"
#include "host/doc/UIDRef.h"
#include "host/om/InterfacePtr.h"

class IApplyAttributesCmdData;

// Colours, stroke type and weight go through the host's graphic helper; tints are gathered in one
// apply-attributes command of their own, which ApplyAttributes runs first.
class ZOTGraphicHelper {
public:
    explicit ZOTGraphicHelper(const UIDRef& item);
    virtual ~ZOTGraphicHelper();
    ZOTGraphicHelper(const ZOTGraphicHelper&) = delete;
    ZOTGraphicHelper& operator=(const ZOTGraphicHelper&) = delete;

    void AddFillRendering(UID swatch);
    void AddStrokeRendering(UID swatch);
    void AddStrokeType(ClassID strokeType);
    void AddStrokeWeight(double points);
    void AddFillTint(double percent);
    void AddStrokeTint(double percent);
    // Runs the tint command when there is one (the helper then has none), then applies what the graphic helper
    // gathered; answers the graphic helper's result.
    ErrorCode ApplyAttributes();
    // The UID of the document's swatch of that name, kInvalidUID when there is none.
    virtual void GetNamedSwatch(UID& swatch, const PMString& name, IDataBase* db);

private:
    // The data of the pending tint command, made on the first tint; it keeps the command alive.
    IApplyAttributesCmdData* PendingTints();

    UIDList fItems;
    InterfacePtr<IApplyAttributesCmdData> fPendingTints;
    std::unique_ptr<SnpGraphicHelper> fGraphicHelper;
};

class ZOTLayoutHelper {
public:
    virtual ~ZOTLayoutHelper() = default;
    // 0 when the document has its layout window afterwards, 1 otherwise.
    int32_t OpenLayoutWindow(const UIDRef& document);
    // Saves the document to its file when it can be saved (couldSave says whether it could) and answers the
    // save's error code; 1 when there is no file handler or the document cannot be saved. The UI flags are the
    // caller's (0: no questions).
    ErrorCode SaveDocument(const UIDRef& document, int32_t uiFlags, bool& couldSave);
};
