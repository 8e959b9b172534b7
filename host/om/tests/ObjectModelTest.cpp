#include "host/om/ObjectModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "host/om/CPMUnknown.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"

namespace ObjectModelTestFile {

namespace {

constexpr PluginID kTestPlugIn{0x7700};
constexpr PluginID kOtherPlugIn{0x7800};
constexpr InterfaceID IID_INAME{0x770001};
constexpr InterfaceID IID_ICOUNTER{0x770002};
constexpr InterfaceID IID_IEXTRA{0x770003};
constexpr ImplementationID kNameImpl{0x770101};
constexpr ImplementationID kCounterImpl{0x770102};
constexpr ImplementationID kExtraImpl{0x770103};
constexpr ClassID kBaseBoss{0x770201};
constexpr ClassID kDerivedBoss{0x770202};

std::vector<std::string> gLog;

class IName : public IPMUnknown {
public:
    virtual std::string Name() const = 0;
};
class ICounter : public IPMUnknown {
public:
    virtual int Next() = 0;
};

class NameImpl : public CPMUnknown<IName> {
public:
    explicit NameImpl(IPMUnknown* boss) : CPMUnknown(boss) { gLog.push_back("make name"); }
    ~NameImpl() override { gLog.push_back("destroy name"); }
    std::string Name() const override { return "base"; }
};
class CounterImpl : public CPMUnknown<ICounter> {
public:
    explicit CounterImpl(IPMUnknown* boss) : CPMUnknown(boss) { gLog.push_back("make counter"); }
    ~CounterImpl() override { gLog.push_back("destroy counter"); }
    int Next() override { return ++fValue; }

private:
    int fValue = 0;
};

constexpr InterfaceEntry kBaseInterfaces[] = {{IID_INAME, kNameImpl}};
constexpr InterfaceEntry kDerivedInterfaces[] = {{IID_ICOUNTER, kCounterImpl}};
constexpr InterfaceEntry kExtraInterfaces[] = {{IID_IEXTRA, kExtraImpl}};

class ObjectModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLog.clear();
        ASSERT_TRUE(model.RegisterImplementation(kTestPlugIn, MakeImplementationRegistration<NameImpl>(kNameImpl)));
        ASSERT_TRUE(
            model.RegisterImplementation(kTestPlugIn, MakeImplementationRegistration<CounterImpl>(kCounterImpl)));
        ASSERT_TRUE(model.AddClass(kTestPlugIn, kBaseBoss, ClassID(), kBaseInterfaces));
        ASSERT_TRUE(model.AddClass(kTestPlugIn, kDerivedBoss, kBaseBoss, kDerivedInterfaces));
    }
    ObjectModel model;
};

TEST_F(ObjectModelTest, InterfacesOfOneBossShareOneCountAndAreMadeOnFirstQuery)
{
    {
        InterfacePtr<ICounter> counter(static_cast<ICounter*>(model.CreateObject(kDerivedBoss, IID_ICOUNTER)));
        ASSERT_TRUE(counter);
        EXPECT_EQ(model.LiveBossCount(), 1);
        EXPECT_EQ(gLog, std::vector<std::string>{"make counter"});

        // The inherited interface is answered by the same boss; the counter keeps its state across queries.
        InterfacePtr<IName> name(counter, IID_INAME);
        ASSERT_TRUE(name);
        EXPECT_EQ(name->Name(), "base");
        EXPECT_EQ(counter->Next(), 1);
        InterfacePtr<ICounter> again(name, IID_ICOUNTER);
        EXPECT_EQ(again.get(), counter.get());
        EXPECT_EQ(again->Next(), 2);
        EXPECT_EQ(model.ClassOf(name), kDerivedBoss);
    }
    // The last release destroys the boss and its implementations, the last made first.
    EXPECT_EQ(model.LiveBossCount(), 0);
    EXPECT_EQ(gLog, (std::vector<std::string>{"make counter", "make name", "destroy name", "destroy counter"}));
}

TEST_F(ObjectModelTest, UnknownClassesAndInterfacesAnswerNothing)
{
    EXPECT_EQ(model.CreateObject(ClassID(0x123), IID_INAME), nullptr);
    // A class that does not serve the interface makes no boss that stays behind.
    EXPECT_EQ(model.CreateObject(kBaseBoss, IID_ICOUNTER), nullptr);
    EXPECT_EQ(model.LiveBossCount(), 0);
    // A served interface whose implementation was never registered answers nothing either.
    model.AddAddIn(kOtherPlugIn, kBaseBoss, kExtraInterfaces);
    InterfacePtr<IName> name(static_cast<IName*>(model.CreateObject(kBaseBoss, IID_INAME)));
    EXPECT_EQ(name->QueryInterface(IID_IEXTRA), nullptr);
}

TEST_F(ObjectModelTest, AddInsMadeLaterAreSeenByLiveBossesAndGoWithTheirPlugIn)
{
    InterfacePtr<IName> name(static_cast<IName*>(model.CreateObject(kDerivedBoss, IID_INAME)));
    EXPECT_EQ(name->QueryInterface(IID_IEXTRA), nullptr);

    ASSERT_TRUE(model.RegisterImplementation(kOtherPlugIn, MakeImplementationRegistration<CounterImpl>(kExtraImpl)));
    // Added to the parent class: the derived class inherits it.
    model.AddAddIn(kOtherPlugIn, kBaseBoss, kExtraInterfaces);
    InterfacePtr<ICounter> extra(name, IID_IEXTRA);
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->Next(), 1);
    EXPECT_EQ(model.OwnerOf(kExtraImpl), kOtherPlugIn);
    EXPECT_EQ(model.ClassesServing(IID_IEXTRA), (std::vector<ClassID>{kBaseBoss, kDerivedBoss}));

    model.RemovePlugIn(kOtherPlugIn);
    EXPECT_FALSE(model.FindImplementation(kDerivedBoss, IID_IEXTRA));
    // The live boss that answered the interface a moment ago answers nothing now.
    EXPECT_EQ(name->QueryInterface(IID_IEXTRA), nullptr);
    EXPECT_EQ(model.ImplementationsOf(kOtherPlugIn), std::vector<ImplementationID>{});
}

// An implementation whose plug-in went and that another registers again makes the new one's objects: the
// registrations found before are forgotten with their plug-in.
TEST_F(ObjectModelTest, AnImplementationRegisteredAgainMakesTheNewRegistrationsObjects)
{
    ASSERT_TRUE(model.RegisterImplementation(kOtherPlugIn, MakeImplementationRegistration<CounterImpl>(kExtraImpl)));
    model.AddAddIn(kTestPlugIn, kBaseBoss, kExtraInterfaces);
    InterfacePtr<IPMUnknown> first(model.CreateObject(kBaseBoss, IID_IEXTRA));
    ASSERT_TRUE(first);
    const ImplementationRegistration* before = model.FindRegistration(kExtraImpl);
    ASSERT_NE(before, nullptr);
    first.reset();
    model.RemovePlugIn(kOtherPlugIn);
    EXPECT_EQ(model.FindRegistration(kExtraImpl), nullptr);
    EXPECT_EQ(model.CreateObject(kBaseBoss, IID_IEXTRA), nullptr);

    ASSERT_TRUE(model.RegisterImplementation(kOtherPlugIn, MakeImplementationRegistration<NameImpl>(kExtraImpl)));
    gLog.clear();
    InterfacePtr<IName> again(static_cast<IName*>(model.CreateObject(kBaseBoss, IID_IEXTRA)));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Name(), "base");
    EXPECT_EQ(gLog, std::vector<std::string>{"make name"});
}

// The table of answers finds every key it was given, past its growth, and nothing else; zero is no key.
TEST(AnswerTableTest, EveryKeyGivenIsFoundAndNoOther)
{
    AnswerTable<uint32_t> table;
    EXPECT_EQ(table.Find(1), nullptr);
    std::vector<uint64_t> keys;
    for (uint64_t i = 1; i <= 1000; ++i) keys.push_back(i << 32 | (i * 7919 % 4096));  // class and interface
    for (size_t i = 0; i < keys.size(); ++i) table.Insert(keys[i], static_cast<uint32_t>(i));
    table.Insert(keys[3], 99);  // given again: the later answer holds
    for (size_t i = 0; i < keys.size(); ++i) {
        const uint32_t* found = table.Find(keys[i]);
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(*found, i == 3 ? 99u : static_cast<uint32_t>(i));
    }
    EXPECT_EQ(table.Find(uint64_t(1001) << 32), nullptr);
    EXPECT_EQ(table.Find(keys[0] + 1), nullptr);
    table.Insert(0, 5);
    EXPECT_EQ(table.Find(0), nullptr);
    table.Clear();
    EXPECT_EQ(table.Find(keys[0]), nullptr);
}

TEST_F(ObjectModelTest, AnAddInMadeToStandInAnswersBeforeTheOthersWhileItIsThere)
{
    constexpr PluginID kStandInPlugIn{0x7900};
    constexpr ImplementationID kStandInImpl{0x770104};
    constexpr InterfaceEntry kStandIn[] = {{IID_IEXTRA, kStandInImpl}};
    ASSERT_TRUE(model.RegisterImplementation(kOtherPlugIn, MakeImplementationRegistration<CounterImpl>(kExtraImpl)));
    ASSERT_TRUE(model.RegisterImplementation(kStandInPlugIn, MakeImplementationRegistration<CounterImpl>(kStandInImpl)));
    model.AddAddIn(kOtherPlugIn, kBaseBoss, kExtraInterfaces);

    // Of two plain add-ins the earlier answers.
    model.AddAddIn(kStandInPlugIn, kBaseBoss, kStandIn);
    EXPECT_EQ(model.FindImplementation(kBaseBoss, IID_IEXTRA), kExtraImpl);
    model.RemovePlugIn(kStandInPlugIn);

    // A live boss asked for the interface again and again answers the stand-in while it is there.
    InterfacePtr<IName> name(static_cast<IName*>(model.CreateObject(kBaseBoss, IID_INAME)));
    InterfacePtr<ICounter> extra(name, IID_IEXTRA);
    ASSERT_TRUE(extra);
    ASSERT_TRUE(model.RegisterImplementation(kStandInPlugIn, MakeImplementationRegistration<CounterImpl>(kStandInImpl)));
    model.AddAddIn(kStandInPlugIn, kBaseBoss, kStandIn, ObjectModel::AddInPlace::kBeforeOthers);
    EXPECT_EQ(model.FindImplementation(kBaseBoss, IID_IEXTRA), kStandInImpl);
    EXPECT_EQ(model.FindImplementation(kDerivedBoss, IID_IEXTRA), kStandInImpl);
    InterfacePtr<ICounter> standIn(name, IID_IEXTRA);
    ASSERT_TRUE(standIn);
    EXPECT_NE(standIn.get(), extra.get());
    model.RemovePlugIn(kStandInPlugIn);
    EXPECT_EQ(model.FindImplementation(kBaseBoss, IID_IEXTRA), kExtraImpl);
    EXPECT_EQ(InterfacePtr<ICounter>(name, IID_IEXTRA).get(), extra.get());
}

TEST_F(ObjectModelTest, TakenIDsAreRefused)
{
    EXPECT_FALSE(model.RegisterImplementation(kOtherPlugIn, MakeImplementationRegistration<NameImpl>(kNameImpl)));
    EXPECT_EQ(model.OwnerOf(kNameImpl), kTestPlugIn);
    EXPECT_FALSE(model.AddClass(kOtherPlugIn, kBaseBoss, ClassID(), kExtraInterfaces));
    // A resource table with one taken class adds none of its classes.
    constexpr ClassID kFresh{0x770299};
    const ClassDeclaration classes[] = {{kFresh, ClassID(), kExtraInterfaces}, {kBaseBoss, ClassID(), kExtraInterfaces}};
    PlugInResources resources;
    resources.pluginID = kOtherPlugIn;
    resources.classes = classes;
    EXPECT_FALSE(model.AddResources(resources));
    EXPECT_FALSE(model.HasClass(kFresh));
    // A registration without its create or destroy operation is refused.
    ImplementationRegistration empty;
    empty.implementationID = ImplementationID(0x770150);
    EXPECT_FALSE(model.RegisterImplementation(kOtherPlugIn, empty));
}

TEST_F(ObjectModelTest, ParentCycleInDamagedResourcesDoesNotHang)
{
    constexpr ClassID kLoopA{0x770301};
    constexpr ClassID kLoopB{0x770302};
    ASSERT_TRUE(model.AddClass(kOtherPlugIn, kLoopA, kLoopB, {}));
    ASSERT_TRUE(model.AddClass(kOtherPlugIn, kLoopB, kLoopA, {}));
    EXPECT_FALSE(model.FindImplementation(kLoopA, IID_INAME));
    EXPECT_TRUE(model.InterfacesOf(kLoopA).empty());
}


// ---- Parts made in their boss's block

constexpr PluginID kPartsPlugIn{0x7900};
constexpr InterfaceID IID_IFIRSTPART{0x790001};
constexpr InterfaceID IID_ISECONDPART{0x790002};
constexpr InterfaceID IID_ITHIRDPART{0x790003};
constexpr ImplementationID kFirstPartImpl{0x790101};
constexpr ImplementationID kSecondPartImpl{0x790102};
constexpr ImplementationID kThirdPartImpl{0x790103};
constexpr ClassID kPartsBoss{0x790201};

int gMadeOnTheirOwn = 0;

// A persistent part of a given size, whose bytes are a pattern of its own that its destructor checks: a part
// made over another's bytes (or freed before its boss is done with it) breaks the pattern.
template <size_t kBytes, int kTag>
class Part : public CPMUnknown<IPMUnknown> {
public:
    explicit Part(IPMUnknown* boss) : CPMUnknown(boss)
    {
        std::memset(fBytes, kTag, sizeof fBytes);
        gLog.push_back("make " + std::to_string(kTag));
    }
    ~Part() override { gLog.push_back(std::string(Intact() ? "destroy " : "damaged ") + std::to_string(kTag)); }
    void ReadWrite(IPMStream*, ImplementationID) {}
    bool Intact() const
    {
        for (const unsigned char byte : fBytes)
            if (byte != kTag) return false;
        return true;
    }

private:
    unsigned char fBytes[kBytes];
};
// A part whose constructor asks its boss for another part before it fills its own bytes.
template <int kTag>
class AskingPart : public Part<200, kTag> {
public:
    explicit AskingPart(IPMUnknown* boss) : Part<200, kTag>(boss)
    {
        InterfacePtr<IPMUnknown> other(boss, IID_ISECONDPART);
        fOtherFound = other != nullptr;
    }
    bool fOtherFound = false;
};
struct alignas(64) WideAligned : public CPMUnknown<IPMUnknown> {
    explicit WideAligned(IPMUnknown* boss) : CPMUnknown(boss) { gLog.push_back("make aligned"); }
    ~WideAligned() override { gLog.push_back("destroy aligned"); }
    void ReadWrite(IPMStream*, ImplementationID) {}
    double value = 0;
};

// The registration of part T with a create operation that counts the parts made on their own; place may be
// taken away, as for a plug-in's implementation, which registers none.
template <typename T>
ImplementationRegistration CountedRegistration(ImplementationID id, bool persistent = true, bool placed = true)
{
    ImplementationRegistration registration = persistent ? MakeImplementationRegistration<T, true>(id)
                                                         : MakeImplementationRegistration<T>(id);
    registration.create = [](IPMUnknown* boss) -> IPMUnknown* {
        ++gMadeOnTheirOwn;
        return new (std::nothrow) T(boss);
    };
    if (!placed) registration.place = nullptr;
    return registration;
}

class BossRoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLog.clear();
        gMadeOnTheirOwn = 0;
    }
    // Declares the parts class with the three parts registered as given.
    void Declare(const ImplementationRegistration& first, const ImplementationRegistration& second,
                 const ImplementationRegistration& third)
    {
        ASSERT_TRUE(model.RegisterImplementation(kPartsPlugIn, first));
        ASSERT_TRUE(model.RegisterImplementation(kPartsPlugIn, second));
        ASSERT_TRUE(model.RegisterImplementation(kPartsPlugIn, third));
        ASSERT_TRUE(model.AddClass(kPartsPlugIn, kPartsBoss, ClassID(), kInterfaces));
    }
    // The room the parts take in their boss's block, as their registrations say.
    size_t RoomOfParts(std::initializer_list<ImplementationID> parts) const
    {
        size_t room = 0;
        for (const ImplementationID part : parts)
            if (const ImplementationRegistration* registration = model.FindRegistration(part))
                room += ObjectModel::RoomOf(*registration);
        return room;
    }
    // Makes a boss with the room, asks it for each interface in turn and lets it go; the log of what was made
    // and destroyed.
    std::vector<std::string> MakeAndLetGo(size_t partsRoom, std::initializer_list<InterfaceID> asked)
    {
        {
            InterfacePtr<IPMUnknown> boss(model.CreateObject(kPartsBoss, IID_IUNKNOWN, partsRoom));
            EXPECT_TRUE(boss);
            if (!boss) return gLog;
            for (const InterfaceID interfaceID : asked) EXPECT_TRUE(InterfacePtr<IPMUnknown>(boss, interfaceID));
            EXPECT_EQ(model.LiveBossCount(), 1);
        }
        EXPECT_EQ(model.LiveBossCount(), 0);
        return gLog;
    }
    static constexpr InterfaceEntry kInterfaces[] = {
        {IID_IFIRSTPART, kFirstPartImpl}, {IID_ISECONDPART, kSecondPartImpl}, {IID_ITHIRDPART, kThirdPartImpl}};
    ObjectModel model;
};

// The parts a boss's maker gives room for are made in its block (taken in the order they are made), each in
// bytes of its own, and go in the reverse of the order they were made whether or not they lie in that room.
TEST_F(BossRoomTest, PartsGivenRoomAreMadeInTheBossesBlockAndGoAsTheOthers)
{
    struct Case {
        const char* what;
        bool secondPlaced;
        std::initializer_list<ImplementationID> room;
        int madeOnTheirOwn;
    };
    const Case cases[] = {
        {"room for every part", true, {kFirstPartImpl, kSecondPartImpl, kThirdPartImpl}, 0},
        {"a part that cannot be placed (a plug-in's) is made on its own", false, {kFirstPartImpl, kSecondPartImpl, kThirdPartImpl}, 1},
        {"room for two parts: the third is made on its own", true, {kFirstPartImpl, kSecondPartImpl}, 1},
        {"no room", true, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.RemovePlugIn(kPartsPlugIn);
        SetUp();
        Declare(CountedRegistration<Part<40, 1>>(kFirstPartImpl), CountedRegistration<Part<24, 2>>(kSecondPartImpl, true, c.secondPlaced),
                CountedRegistration<Part<72, 3>>(kThirdPartImpl, false));
        EXPECT_EQ(MakeAndLetGo(RoomOfParts(c.room), {IID_IFIRSTPART, IID_ISECONDPART, IID_ITHIRDPART}),
                  (std::vector<std::string>{"make 1", "make 2", "make 3", "destroy 3", "destroy 2", "destroy 1"}));
        EXPECT_EQ(gMadeOnTheirOwn, c.madeOnTheirOwn);
    }
}

// A boss made without a word of its parts has room for the part it was made for alone.
TEST_F(BossRoomTest, ABossHasRoomForThePartItWasMadeFor)
{
    Declare(CountedRegistration<Part<40, 1>>(kFirstPartImpl), CountedRegistration<Part<24, 2>>(kSecondPartImpl),
            CountedRegistration<Part<72, 3>>(kThirdPartImpl));
    {
        InterfacePtr<IPMUnknown> boss(model.CreateObject(kPartsBoss, IID_ITHIRDPART));
        ASSERT_TRUE(boss);
        EXPECT_EQ(gMadeOnTheirOwn, 0);
        EXPECT_TRUE(InterfacePtr<IPMUnknown>(boss, IID_IFIRSTPART));
        EXPECT_EQ(gMadeOnTheirOwn, 1);
    }
    EXPECT_EQ(gLog, (std::vector<std::string>{"make 3", "make 1", "destroy 1", "destroy 3"}));
}

// The room is bounded: parts past it are made on their own; a part aligned beyond what new gives is never placed.
TEST_F(BossRoomTest, PartsPastTheRoomOrAlignedWiderAreMadeOnTheirOwn)
{
    Declare(CountedRegistration<Part<ObjectModel::kMaxRoom - 64, 1>>(kFirstPartImpl),
            CountedRegistration<Part<200, 2>>(kSecondPartImpl), CountedRegistration<WideAligned>(kThirdPartImpl));
    EXPECT_EQ(ObjectModel::RoomOf(*model.FindRegistration(kThirdPartImpl)), 0u);
    {
        InterfacePtr<IPMUnknown> boss(model.CreateObject(kPartsBoss, IID_IUNKNOWN, 1 << 20));
        ASSERT_TRUE(boss);
        InterfacePtr<IPMUnknown> aligned(boss, IID_ITHIRDPART);
        ASSERT_TRUE(aligned);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned.get()) % 64, 0u);
        EXPECT_EQ(gMadeOnTheirOwn, 1);
        EXPECT_TRUE(InterfacePtr<IPMUnknown>(boss, IID_IFIRSTPART));
        EXPECT_EQ(gMadeOnTheirOwn, 1);
        EXPECT_TRUE(InterfacePtr<IPMUnknown>(boss, IID_ISECONDPART));
        EXPECT_EQ(gMadeOnTheirOwn, 2);
    }
    EXPECT_EQ(model.LiveBossCount(), 0);
    EXPECT_EQ(gLog, (std::vector<std::string>{"make aligned", "make 1", "make 2", "destroy 2", "destroy 1", "destroy aligned"}));
}

// A part whose constructor asks for another part gets bytes apart from those of the part it asked for.
TEST_F(BossRoomTest, APartMadeWhileAnotherIsMadeGetsRoomOfItsOwn)
{
    Declare(CountedRegistration<AskingPart<1>>(kFirstPartImpl), CountedRegistration<Part<200, 2>>(kSecondPartImpl),
            CountedRegistration<Part<8, 3>>(kThirdPartImpl));
    {
        InterfacePtr<IPMUnknown> boss(
            model.CreateObject(kPartsBoss, IID_IUNKNOWN, RoomOfParts({kFirstPartImpl, kSecondPartImpl, kThirdPartImpl})));
        ASSERT_TRUE(boss);
        InterfacePtr<IPMUnknown> asking(boss, IID_IFIRSTPART);
        ASSERT_TRUE(asking);
        EXPECT_TRUE(static_cast<AskingPart<1>*>(asking.get())->fOtherFound);
        EXPECT_TRUE(static_cast<AskingPart<1>*>(asking.get())->Intact());
        EXPECT_TRUE(InterfacePtr<IPMUnknown>(boss, IID_ITHIRDPART));
    }
    EXPECT_EQ(gMadeOnTheirOwn, 0);
    EXPECT_EQ(gLog, (std::vector<std::string>{"make 1", "make 2", "make 3", "destroy 3", "destroy 1", "destroy 2"}));
}

// The room of the part a boss is made for follows the registrations: one registered after a boss was asked for
// it (and none answered) has room in the bosses made after it.
TEST_F(BossRoomTest, APartRegisteredLaterHasRoomInBossesMadeAfterIt)
{
    ASSERT_TRUE(model.RegisterImplementation(kPartsPlugIn, CountedRegistration<Part<40, 1>>(kFirstPartImpl)));
    ASSERT_TRUE(model.AddClass(kPartsPlugIn, kPartsBoss, ClassID(), kInterfaces));
    EXPECT_EQ(model.CreateObject(kPartsBoss, IID_ISECONDPART), nullptr);
    ASSERT_TRUE(model.RegisterImplementation(kPartsPlugIn, CountedRegistration<Part<24, 2>>(kSecondPartImpl)));
    {
        InterfacePtr<IPMUnknown> boss(model.CreateObject(kPartsBoss, IID_ISECONDPART));
        ASSERT_TRUE(boss);
    }
    EXPECT_EQ(gMadeOnTheirOwn, 0);
    EXPECT_EQ(gLog, (std::vector<std::string>{"make 2", "destroy 2"}));
    EXPECT_EQ(model.LiveBossCount(), 0);
}

}  // namespace

}  // namespace ObjectModelTestFile
