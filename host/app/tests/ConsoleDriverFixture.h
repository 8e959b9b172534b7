// The host fixture with the program's UI driver in place of the test kit's: what the driver prints is kept in
// fOut, and answers are queued on fDriver.
#pragma once

#include <sstream>

#include "host/app/ConsoleUIDriver.h"
#include "host/testing/HostFixture.h"

class ConsoleDriverFixture : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        fPrevious = SetUIDriver(&fDriver);
    }
    void TearDown() override
    {
        SetUIDriver(fPrevious);
        HostFixture::TearDown();
    }

    std::ostringstream fOut;
    ConsoleUIDriver fDriver{fOut};
    IUIDriver* fPrevious = nullptr;
};
