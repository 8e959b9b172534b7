// The picture button's event handler that plug-ins' dialogs name by class: a button with two pictures that
// shows the one of its state.
#pragma once

#include "host/ui/DVControlView.h"
#include "host/ui/IEventHandler.h"

constexpr ImplementationID kPicIcoPictureWidgetEHImpl{0x1B9E28};
// The widget class that serves it (resources name it as a widget's class): a picture button with two pictures.
constexpr ClassID kPicIcoPictureWidgetBoss{0x1B9E28};

// A button down toggles the picture button and shows the picture of its new state (the first picture when
// deselected, the selected-state picture when selected); a picture of 0 keeps the one shown. The host's
// picture buttons toggle on the button up, so the up of a press handled here does nothing more.
class PicIcoPictureWidgetEH : public DVControlEventHandler {
public:
    explicit PicIcoPictureWidgetEH(IPMUnknown* boss) : DVControlEventHandler(boss) {}
    ~PicIcoPictureWidgetEH() override = default;
    bool LButtonDn(const UIEvent& event) override;
    bool LButtonUp(const UIEvent& event) override;

private:
    // True when the widget has the state and the two pictures this handler works on.
    bool IsPictureButton() const;
};
