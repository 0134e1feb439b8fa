// The toolkit layers the device link and the pages share: the registry of controllers and the
// observable value.

#include "link/link_test_support.h"
#include "platform/dependency_registry.h"
#include "platform/observable.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts constructions and destructions. The counters are static and never reset, so the numbers
// checked are totals for the whole program.
struct Plain {
    static inline int made = 0;
    static inline int deleted = 0;
    Plain() { ++made; }
    ~Plain() { ++deleted; }
};

// A QObject type, which the registry removes by deferred deletion rather than deleting it at once.
class Controller : public QObject {};

// lazyPut stores only the factory. The first find builds the object, later finds return the same
// pointer, and a second lazyPut while one is registered is ignored. remove deletes the object and
// returns false when nothing is registered.
TEST(DependencyRegistry, LazyFactoryRunsOnFirstFindAndRemoveDeletes) {
    auto& registry = DependencyRegistry::instance();
    EXPECT_EQ(registry.find<Plain>(), nullptr);
    registry.lazyPut<Plain>([] { return std::make_unique<Plain>(); });
    EXPECT_TRUE(registry.isRegistered<Plain>());
    EXPECT_EQ(Plain::made, 0);
    Plain* first = registry.find<Plain>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(registry.find<Plain>(), first);
    EXPECT_EQ(Plain::made, 1);

    // Registering again keeps what is there.
    registry.lazyPut<Plain>([] { return std::make_unique<Plain>(); });
    EXPECT_EQ(registry.find<Plain>(), first);

    EXPECT_TRUE(registry.remove<Plain>());
    EXPECT_EQ(Plain::deleted, 1);
    EXPECT_FALSE(registry.isRegistered<Plain>());
    EXPECT_EQ(registry.find<Plain>(), nullptr);
    EXPECT_FALSE(registry.remove<Plain>());
}

TEST(DependencyRegistry, RemovedQObjectGoesOnlyWhenTheLoopRuns) {
    linktest::app();
    auto& registry = DependencyRegistry::instance();
    registry.lazyPut<Controller>([] { return std::make_unique<Controller>(); });
    QPointer<Controller> controller = registry.find<Controller>();
    ASSERT_FALSE(controller.isNull());
    registry.remove<Controller>();
    // Deletion is deferred, so the QPointer still holds the object until deferred deletions are
    // processed.
    EXPECT_FALSE(controller.isNull());  // a call under way on it can finish
    EXPECT_TRUE(linktest::waitFor([&] { return controller.isNull(); }, 1000));
}

// A listener tied to a context stops once the context is destroyed. A listener without one returns
// an id for unlisten. Setting an equal value sends nothing, and listeners are called in the order
// they were added: 2, then -2.
TEST(Observable, NotifiesChangesInOrderUntilTheContextGoes) {
    Observable<int> value(1);
    std::vector<int> seen;
    auto context = std::make_unique<QObject>();
    value.listen(context.get(), [&](const int& v) { seen.push_back(v); });
    const int id = value.listen([&](const int& v) { seen.push_back(-v); });
    value.set(1);  // unchanged: no notice
    value.set(2);
    EXPECT_EQ(seen, (std::vector<int>{2, -2}));
    context.reset();
    value.unlisten(id);
    value.set(3);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(value(), 3);
}

// update changes the value in place and notifies without comparing, so one push gives one notice.
TEST(Observable, InPlaceUpdateAlwaysNotifies) {
    Observable<std::vector<int>> list;
    int notices = 0;
    list.listen([&](const std::vector<int>&) { ++notices; });
    list.update([](std::vector<int>& v) { v.push_back(4); });
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(list().size(), 1u);
}

}  // namespace
