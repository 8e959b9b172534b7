// Where widgets draw. Nothing reaches a screen: the host's port records every call (RecordingGraphicsPort), so
// that tests can read what a custom view drew.
#pragma once

#include "host/base/PMString.h"
#include "host/ui/PMRect.h"

class IGraphicsPort {
public:
    virtual ~IGraphicsPort() = default;
    virtual void gsave() = 0;
    virtual void grestore() = 0;
    // Colour components from 0 to 1.
    virtual void setrgbcolor(double red, double green, double blue) = 0;
    virtual void setlinewidth(double width) = 0;
    virtual void fillrect(const PMRect& rect) = 0;
    virtual void strokerect(const PMRect& rect) = 0;
    virtual void showtext(const PMString& text, const PMPoint& where) = 0;
};
