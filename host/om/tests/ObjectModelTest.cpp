#include "host/om/ObjectModel.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "host/om/CPMUnknown.h"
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

}  // namespace

}  // namespace ObjectModelTestFile
