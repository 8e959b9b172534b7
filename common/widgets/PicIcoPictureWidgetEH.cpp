/*
 * Toggles a two-picture button on the press and swallows the matching release, leaving both events
 * to the host's handling when the widget lacks the state or the pictures.
 */
#include "common/widgets/PicIcoPictureWidgetEH.h"

#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IPictureResourceData.h"

bool PicIcoPictureWidgetEH::IsPictureButton() const
{
    InterfacePtr<IBooleanControlData> state(this, IID_IBOOLEANCONTROLDATA);
    InterfacePtr<IPictureResourceData> pictures(this, IID_IPICTURERSRCDATA);
    return state && pictures;
}

bool PicIcoPictureWidgetEH::LButtonDn(const UIEvent& event)
{
    InterfacePtr<IBooleanControlData> state(this, IID_IBOOLEANCONTROLDATA);
    InterfacePtr<IPictureResourceData> pictures(this, IID_IPICTURERSRCDATA);
    if (!state || !pictures) return DVHostedWidgetEH::LButtonDn(event);
    RsrcID picture = 0;
    // Tests the state before the toggle, so the selected branch is the one that ends deselected
    // and takes the first picture.
    if (state->IsSelected()) {
        state->Deselect(true, true);
        picture = pictures->GetRsrcID();
    } else {
        state->Select(true, true);
        picture = pictures->GetSelectedRsrcID();
    }
    // The state has already changed by now, even when there is no picture to show for it.
    if (picture != 0) {
        InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
        if (view) view->SetRsrcID(picture);
    }
    return true;
}

bool PicIcoPictureWidgetEH::LButtonUp(const UIEvent& event)
{
    // The press was handled on the button down; toggling again here would undo it.
    if (IsPictureButton()) return true;
    return DVHostedWidgetEH::LButtonUp(event);
}
CREATE_PMINTERFACE(PicIcoPictureWidgetEH, kPicIcoPictureWidgetEHImpl.Get())
