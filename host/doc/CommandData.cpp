/*
 * Two plain value holders that let a command's boss carry a flag or an object reference as its
 * data. Values live in memory only: Set records nothing in the change journal, so undo does not
 * bring an earlier value back.
 */
#include "host/doc/ICommandData.h"

#include "host/doc/DocRegistration.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostImplementation.h"

namespace {

class BoolData : public CPMUnknown<IBoolData> {
public:
    explicit BoolData(IPMUnknown* boss) : CPMUnknown(boss) {}
    bool Get() const override { return fValue; }
    void Set(bool value) override { fValue = value; }

private:
    // Reads as false until Set is called.
    bool fValue = false;
};

class UIDData : public CPMUnknown<IUIDData> {
public:
    explicit UIDData(IPMUnknown* boss) : CPMUnknown(boss) {}
    UIDRef GetRef() const override { return fRef; }
    void Set(const UIDRef& ref) override { fRef = ref; }

private:
    UIDRef fRef;
};

}  // namespace

void RegisterCommandDataImplementations(ObjectModel& model)
{
    RegisterHostImplementation<BoolData>(model, kBoolDataImpl);
    RegisterHostImplementation<UIDData>(model, kUIDDataImpl);
}
