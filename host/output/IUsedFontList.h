// A document's used-font list: the fonts its text is set in that this machine has, those it lacks (the text is
// drawn with a fallback face), and the fonts inside its placed PDF pages and EPS files. The lists are those of
// the last Refresh.
#pragma once

#include <vector>

#include "host/base/PMString.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IUsedFontList : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IUSEDFONTLIST;

    struct TextFont {
        PMString family;  // as the text asks for it
        PMString style;
    };
    struct GraphicFont {
        PMString name;
        bool missing = false;  // this machine has no font of that name
    };

    // Looks at the document again: its stories (composing those that need it) and its placed graphics.
    virtual void Refresh() = 0;
    // Each family and style once, in story order.
    virtual const std::vector<TextFont>& GetUsedFonts() const = 0;
    virtual const std::vector<TextFont>& GetMissingFonts() const = 0;
    // Each name once, in the order of the document's links.
    virtual const std::vector<GraphicFont>& GetGraphicFonts() const = 0;
};

class ObjectModel;
// The list on every document.
void RegisterUsedFontList(ObjectModel& model);
