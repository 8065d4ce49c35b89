/*
 * Pins down how sp and wp count their holders, and how delegates behave once their target is gone.
 * The holders of one object form a family with shared counts, and a family registry lets a raw
 * pointer find the counts it already has. Destruction is observed through a counter kept outside
 * the object, and leaked counts through the change in LiveFamilies, measured as a difference
 * because other holders may be alive in the process.
 */
#include "core/sp.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/delegate.h"

namespace {

// The counter outlives the object, so a test can read it after the delete; one object raising it
// to 2 would mean a double delete.
struct Counted {
  explicit Counted(int* deaths) : deaths(deaths) {}
  virtual ~Counted() { ++*deaths; }
  int* deaths;
};

// Lets an sp<Derived> and an sp<Counted> hold the same object. The virtual destructor in Counted
// makes deletion valid through either type.
struct Derived : Counted {
  using Counted::Counted;
};

TEST(Sp, CopiesShareTheObjectUntilTheLastStrongHolderLetsGo) {
  int deaths = 0;
  const std::size_t families = sp_detail::LiveFamilies();
  {
    sp<Counted> first(new Counted(&deaths));
    sp<Counted> copy(first);
    EXPECT_EQ(first.StrongCount(), 2);
    // WeakCount includes the strong holders: two sp and no wp give 2, not 0.
    EXPECT_EQ(first.WeakCount(), 2);
    first.Release();
    EXPECT_TRUE(first.IsNone());
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(copy.StrongCount(), 1);
    EXPECT_EQ(copy.WeakCount(), 1);
  }
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(sp_detail::LiveFamilies(), families);
}

TEST(Sp, AssignmentToTheSameObjectChangesNoCount) {
  int deaths = 0;
  sp<Counted> a(new Counted(&deaths));
  sp<Counted> b(a);
  // Assignment within one family must balance its acquire and release; one release too many would
  // leave the counts at 1 instead of 2.
  a = a;
  a = b;
  b = a;
  EXPECT_EQ(a.StrongCount(), 2);
  EXPECT_EQ(a.WeakCount(), 2);
  sp<Counted> other(new Counted(&deaths));
  b = other;  // b leaves a's family
  EXPECT_EQ(a.StrongCount(), 1);
  EXPECT_EQ(other.StrongCount(), 2);
  b = sp<Counted>();
  EXPECT_TRUE(b.IsNone());
  EXPECT_EQ(other.StrongCount(), 1);
  EXPECT_EQ(deaths, 0);
}

TEST(Sp, ResetWithNullOnTheLastHolderDestroysOnceAndEmpties) {
  int deaths = 0;
  sp<Counted> holder(new Counted(&deaths));
  holder.Reset(nullptr);
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(holder.IsNone());
  EXPECT_EQ(holder.Get(), nullptr);
  holder.Reset(nullptr);  // releasing none does nothing
  EXPECT_EQ(deaths, 1);
}

TEST(Sp, ResetWithTheHeldPointerKeepsTheObject) {
  int deaths = 0;
  auto* object = new Counted(&deaths);
  sp<Counted> holder(object);
  holder.Reset(object);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(holder.Get(), object);
  EXPECT_EQ(holder.StrongCount(), 1);
}

TEST(Sp, HoldersMadeFromOneRawPointerJoinOneFamily) {
  int deaths = 0;
  auto* object = new Derived(&deaths);
  {
    sp<Counted> a(object);
    sp<Derived> b;
    b.Reset(object);  // would otherwise be a second owner
    EXPECT_EQ(a.StrongCount(), 2);
    sp<Counted> c(b);
    // Since a already holds the object, this adds no holder: the three are a, b and c.
    a = c;
    EXPECT_EQ(a.StrongCount(), 3);
    b.Release();
    c.Release();
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(Wp, ObservesWithoutOwningAndKeepsTheCellsAfterTheObjectDies) {
  int deaths = 0;
  wp<Counted> observer;
  {
    sp<Counted> holder(new Counted(&deaths));
    observer = holder;
    EXPECT_EQ(holder.StrongCount(), 1);
    EXPECT_EQ(holder.WeakCount(), 2);
    EXPECT_EQ(observer.Get(), holder.Get());
    wp<Counted> second(observer);
    // One strong holder and two observers make 3; second leaves the count again at the end of the
    // block.
    EXPECT_EQ(holder.WeakCount(), 3);
  }
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(observer.Get(), nullptr);
  EXPECT_EQ(observer.WeakCount(), 1);  // the cells outlive the object
  EXPECT_TRUE(observer.Lock().IsNone());

  sp<Counted> fresh(new Counted(&deaths));
  observer = fresh;  // drops the old cells, observes the new object
  EXPECT_EQ(observer.Get(), fresh.Get());
  EXPECT_EQ(fresh.WeakCount(), 2);
  sp<Counted> locked = observer.Lock();
  EXPECT_EQ(fresh.StrongCount(), 2);
}

struct Target {
  int calls = 0;
  int last = 0;
  bool Step() {
    ++calls;
    return true;
  }
  void Take(int value) { last = value; }
};

TEST(Delegate, InvokesTheBoundMemberWithItsArgument) {
  Target target;
  // The target is on the stack and has no sp holder, yet the delegate must still call it. The
  // skipped call further down applies to objects whose owner has let go.
  sp<DelegateBase> plain(Delegate<Target>::Create(&target, &Target::Step));
  sp<DelegateBase> withInt(DelegateWithInt<Target>::Create(&target, &Target::Take, 7));
  plain->Invoke();
  plain->Invoke();
  withInt->Invoke();
  EXPECT_EQ(target.calls, 2);
  EXPECT_EQ(target.last, 7);

  // A delegate outliving an owned object makes no call.
  sp<Target> owned(new Target);
  sp<DelegateBase> late(Delegate<Target>::Create(owned.Get(), &Target::Step));
  sp<DelegateBase> lateInt(DelegateWithInt<Target>::Create(owned.Get(), &Target::Take, 3));
  late->Invoke();
  EXPECT_EQ(owned->calls, 1);
  owned.Reset();
  late->Invoke();
  lateInt->Invoke();  // ASan would report a call on the freed object
}

// Thousands of families born and freed out of order (the registry grows and
// closes the gaps deaths leave): each survivor is still found as owned, so a
// new holder of its raw pointer joins it instead of deleting it twice.
TEST(Sp, RegistryKeepsEverySurvivorThroughManyDeathsOutOfOrder) {
  int deaths = 0;
  const std::size_t families = sp_detail::LiveFamilies();
  std::vector<sp<Counted>> holders;
  for (int i = 0; i < 5000; ++i) holders.emplace_back(new Counted(&deaths));
  EXPECT_EQ(sp_detail::LiveFamilies(), families + 5000);
  // The steps 0, 3, ... 4998 are 1667 values, and 7919 shares no factor with 5000, so each lands
  // on a different index: step 3 gives 23757 % 5000 = 3757. The deaths are thus scattered, and
  // 3333 holders survive.
  for (std::size_t step = 0; step < holders.size(); step += 3)
    holders[(step * 7919) % 5000] = nullptr;
  int alive = 0;
  for (const sp<Counted>& holder : holders) {
    if (holder.IsNone()) continue;
    ++alive;
    // Raises the count from 1 to 2 through the raw pointer alone; it falls back to 1 when joined
    // leaves scope, so the survivor stays alive.
    sp<Counted> joined(holder.Get());
    EXPECT_EQ(joined.StrongCount(), 2);
    EXPECT_TRUE(wp<Counted>::OfOwned(holder.Get()));
  }
  EXPECT_EQ(deaths, 5000 - alive);
  EXPECT_EQ(sp_detail::LiveFamilies(), families + alive);
  holders.clear();
  EXPECT_EQ(deaths, 5000);
  EXPECT_EQ(sp_detail::LiveFamilies(), families);
}

}  // namespace
