/*
 * Holds a preferences record as raw bytes with a valid flag, in a plain and a persistent form, and
 * provides the command that copies one holder into another. Both forms share the setters of the
 * base class, which call the Changing hook before they alter anything; only the persistent form
 * acts on it. The command reads its own data, copies it to the first object of its item list and
 * then notifies that object's subject.
 */
#include "textfit/DravelPrefsData.h"

#include <cstring>

#include "host/base/IPMStream.h"
#include "host/doc/Command.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IPMPersist.h"
#include "host/om/CPMUnknown.h"
#include "host/om/ISubject.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"

namespace {

class DravelPrefsDataBase : public CPMUnknown<IDravelPrefsData> {
public:
    explicit DravelPrefsDataBase(IPMUnknown* boss) : CPMUnknown(boss) {}
    void CopyFrom(const IDravelPrefsData* other) override
    {
        // A null or invalid source clears this object instead of leaving its old record in place.
        SetRecord(other && other->IsValid() ? other->GetRecord().data() : nullptr);
    }
    void SetRecord(const uint8_t* recordBytes) override
    {
        // Must come before the fields change: the persistent form announces the change to its
        // database here, while the old values still stand.
        Changing();
        fValid = recordBytes != nullptr;
        if (recordBytes)
            std::memcpy(fRecord.data(), recordBytes, fRecord.size());
        else
            fRecord.fill(0);
    }
    bool IsValid() const override { return fValid; }
    const std::array<uint8_t, kDravelPrefsRecordSize>& GetRecord() const override { return fRecord; }

protected:
    virtual void Changing() {}
    bool fValid = false;
    std::array<uint8_t, kDravelPrefsRecordSize> fRecord{};
};

class DravelPrefsData : public DravelPrefsDataBase {
public:
    using DravelPrefsDataBase::DravelPrefsDataBase;
};

class DravelPrefsDataPersist : public DravelPrefsDataBase {
public:
    using DravelPrefsDataBase::DravelPrefsDataBase;
    void ReadWrite(IPMStream* stream, ImplementationID)
    {
        // One routine serves both directions: writing sends this 1, reading replaces it with the
        // stored number.
        int32_t version = 1;
        stream->XferInt32(version);
        if (!stream->IsWriting() && version != 1) {
            fValid = false;
            fRecord.fill(0);
            return;
        }
        stream->XferBool(fValid);
        // No record bytes follow a false flag, so reading on would take data that is not this
        // object's.
        if (!fValid) return;
        // A short read drops the partly filled record, so it is not offered as valid.
        if (stream->XferByte(fRecord.data(), fRecord.size()) != fRecord.size() && !stream->IsWriting()) {
            fValid = false;
            fRecord.fill(0);
        }
    }

protected:
    void Changing() override
    {
        InterfacePtr<IPMPersist> persist(this, IID_IPMPERSIST);
        if (persist) persist->PreDirty(kDravelPrefsDataPersistImpl);
    }
};

// The target's preferences data (interface 0xF4B00 of the item list's first object, a persistent object) takes
// the command's own; the database's change journal takes it back on undo.
class DravelSetPrefsCmd : public Command {
public:
    explicit DravelSetPrefsCmd(IPMUnknown* boss) : Command(boss, PMString(kDravelSetPrefsCmdKey)) {}

protected:
    ErrorCode Do() override
    {
        InterfacePtr<IDravelPrefsData> data(this, IID_IDRAVELPREFSDATA);
        InterfacePtr<IDravelPrefsData> target = Target();
        // Fails before anything is changed when the item list is empty or either side lacks the
        // data interface.
        if (!data || !target) return kFailure;
        target->CopyFrom(data);
        return kSuccess;
    }
    void DoNotify() override
    {
        if (fItems.IsEmpty()) return;
        // Observers hear of the change through the same object that received the record; one
        // without a subject is skipped.
        InterfacePtr<ISubject> subject(fItems.GetDataBase(), fItems[0], IID_ISUBJECT);
        if (subject) subject->Change(kDravelSetPrefsCmdBoss, IID_IDRAVELPREFSDATA, static_cast<ICommand*>(this));
    }

private:
    InterfacePtr<IDravelPrefsData> Target() const
    {
        if (fItems.IsEmpty()) return {};
        return InterfacePtr<IDravelPrefsData>(fItems.GetDataBase(), fItems[0], IID_IDRAVELPREFSDATA);
    }
};

}  // namespace

CREATE_PMINTERFACE(DravelPrefsData, kDravelPrefsDataImpl.Get())
CREATE_PERSIST_PMINTERFACE(DravelPrefsDataPersist, kDravelPrefsDataPersistImpl.Get())
CREATE_PMINTERFACE(DravelSetPrefsCmd, kDravelSetPrefsCmdImpl.Get())
