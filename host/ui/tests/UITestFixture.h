// The host fixture with the UI test plug-in linked in, and small helpers of the UI tests.
#pragma once

#include "host/om/InterfacePtr.h"
#include "host/testing/HostFixture.h"
#include "host/ui/IDialog.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/tests/UITestPlugIn.h"

class UIFixture : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        uitest::State().Reset();
        options.linkedPlugIns = {uitest::PlugIn()};
    }
    void TearDown() override
    {
        HostFixture::TearDown();
        uitest::State().Reset();
    }

    // A new dialog of the test plug-in.
    InterfacePtr<IDialog> MakeDialog(int32_t rsrcNumber, IDialog::DialogType type = IDialog::kModal)
    {
        InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
        if (!manager) return InterfacePtr<IDialog>();
        return InterfacePtr<IDialog>(
            manager->CreateNewDialog(RsrcSpec{"enUS", uitest::kPluginID, kViewRsrcType, rsrcNumber}, type));
    }
};
