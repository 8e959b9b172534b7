/*
 * Keeps the anchoring settings of a page item as persistent data. RegisterAnchoredObjectSettings
 * makes the implementation known to the model and adds its interface to the page item boss;
 * callers then read and replace the settings as one struct.
 */
#include "host/text/IAnchoredObjectSettings.h"

#include "host/doc/PersistentImpl.h"
#include "host/om/ObjectModel.h"

namespace {

class AnchoredObjectSettingsData : public CPersistentImpl<IAnchoredObjectSettings, AnchoredObjectSettingsData> {
public:
    static constexpr ImplementationID kImplementationID = kAnchoredObjectSettingsImpl;
    static constexpr const char* kJsonName = "anchoring";
    explicit AnchoredObjectSettingsData(IPMUnknown* boss) : CPersistentImpl(boss) {}
    // A field added to the settings needs a line here to be stored. The names are the stored keys,
    // so a renamed one no longer matches earlier data.
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a("position", fSettings.position);
        a("anchorPoint", fSettings.anchorPoint);
        a("xOffset", fSettings.xOffset);
        a("yOffset", fSettings.yOffset);
    }
    AnchoredObjectSettings Get() const override { return fSettings; }
    void Set(const AnchoredObjectSettings& settings) override { SetField(fSettings, settings); }
    // Settings equal to the struct's defaults are left out of the file.
    bool OmittedFromFile() const override { return fSettings == AnchoredObjectSettings(); }

private:
    AnchoredObjectSettings fSettings;
};

constexpr InterfaceEntry kPageItemAddIns[] = {{IID_IANCHOREDOBJECTSETTINGS, kAnchoredObjectSettingsImpl}};

}  // namespace

void RegisterAnchoredObjectSettings(ObjectModel& model)
{
    RegisterPersistentHostImplementation<AnchoredObjectSettingsData>(model);
    model.AddAddIn(kHostPluginID, kPageItemBoss, kPageItemAddIns);
}
