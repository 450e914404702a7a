#include "core/globals/CGlobalObjFactory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include "core/object/CObject.h"
#include "core/object/New.h"
#include "tests/support/ChildProcess.h"

namespace kavu {
namespace {

// A global that writes its name into a log when it is destroyed.
class CLogged : public CObject {
public:
    CLogged(std::string name, std::string* log) : m_name(std::move(name)), m_log(log) {}
    ~CLogged() override { *m_log += m_name + " "; }

private:
    std::string m_name;
    std::string* m_log;
};

// A factory of the test's own, so its creation and teardown can be watched.
class CGlobalObjFactoryTest : public ::testing::Test {
protected:
    P<CGlobalObjFactory> factory = New<CGlobalObjFactory>();
    std::string destroyed;
    int creatorCalls = 0;
    char keyA = 0, keyB = 0, keyC = 0;

    P<CLogged>& get(char* key, const char* name) {
        return factory->getOrCreate<CLogged>(key, [this, name] {
            ++creatorCalls;
            return New<CLogged>(name, &destroyed);
        });
    }
};

TEST_F(CGlobalObjFactoryTest, SecondRequestReturnsTheStoredObjectWithoutCreating) {
    P<CLogged>& first = get(&keyA, "a");
    P<CLogged>& second = get(&keyA, "other");
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(1, creatorCalls);
    EXPECT_EQ(1, first->getRefCount()) << "the creator's reference was handed over, not kept";
    EXPECT_NE(&first, &get(&keyB, "b")) << "another key is another global";
}

TEST_F(CGlobalObjFactoryTest, DestroysItsGlobalsNewestFirst) {
    get(&keyA, "a");
    get(&keyB, "b");
    get(&keyC, "c");
    get(&keyA, "a");
    factory.release();
    EXPECT_EQ("c b a ", destroyed);
}

TEST_F(CGlobalObjFactoryTest, GlobalsRequestedByACreatorAreStoredFirstAndDestroyedLast) {
    P<CLogged>& outer = factory->getOrCreate<CLogged>(&keyA, [this] {
        get(&keyB, "inner1");
        get(&keyC, "inner2");
        return New<CLogged>("outer", &destroyed);
    });
    EXPECT_FALSE(outer.isNull());
    EXPECT_EQ(2, creatorCalls);
    get(&keyB, "again");
    EXPECT_EQ(2, creatorCalls);
    factory.release();
    EXPECT_EQ("outer inner2 inner1 ", destroyed);
}

TEST_F(CGlobalObjFactoryTest, FailingCreatorStoresNothingAndIsAskedAgain) {
    auto failing = [this]() -> P<CLogged> {
        ++creatorCalls;
        throw std::runtime_error("no resource");
    };
    EXPECT_THROW(factory->getOrCreate<CLogged>(&keyA, failing), std::runtime_error);
    EXPECT_THROW(factory->getOrCreate<CLogged>(&keyA, failing), std::runtime_error);
    EXPECT_EQ(2, creatorCalls);
    EXPECT_FALSE(get(&keyA, "a").isNull());
    EXPECT_EQ(3, creatorCalls);
}

// Globals of the process factory, each with a creator of its own as a bindings file would give it.
class CSlowGlobal : public CObject {
public:
    static int s_created;
};
int CSlowGlobal::s_created = 0;

class CLateRequester : public CObject {
public:
    ~CLateRequester() override;
};

// Globals of the teardown child; each says when it goes.
class CAnnounced : public CObject {
public:
    explicit CAnnounced(const char* name) : m_name(name) {}
    ~CAnnounced() override {
        std::printf("destroyed %s\n", m_name);
        std::fflush(stdout);
    }

private:
    const char* m_name;
};
class CInnerGlobal : public CAnnounced {
public:
    CInnerGlobal() : CAnnounced("inner") {}
};
class COuterGlobal : public CAnnounced {
public:
    COuterGlobal() : CAnnounced("outer") {}
};
class CLastGlobal : public CAnnounced {
public:
    CLastGlobal() : CAnnounced("last") {}
};

}  // namespace

template <>
P<CSlowGlobal> createGlobal<CSlowGlobal>() {
    ++CSlowGlobal::s_created;
    // Long enough for every other thread to arrive while this one creates.
    Sleep(50);
    return New<CSlowGlobal>();
}

template <>
P<CLateRequester> createGlobal<CLateRequester>() {
    return New<CLateRequester>();
}

template <>
P<CInnerGlobal> createGlobal<CInnerGlobal>() {
    return New<CInnerGlobal>();
}

template <>
P<COuterGlobal> createGlobal<COuterGlobal>() {
    getGlobal<CInnerGlobal>();
    return New<COuterGlobal>();
}

template <>
P<CLastGlobal> createGlobal<CLastGlobal>() {
    return New<CLastGlobal>();
}

namespace {

// Set in the child process that plays the late request.
const wchar_t kChildVariable[] = L"KAVU_GLOBALS_TEST_CHILD";

bool isChild() {
    return GetEnvironmentVariableW(kChildVariable, nullptr, 0) != 0;
}

CLateRequester::~CLateRequester() {
    // Runs during teardown: a request now is the fatal programming error.
    std::printf("late request\n");
    std::fflush(stdout);
    getGlobal<CSlowGlobal>();
    std::printf("late request returned\n");
    std::fflush(stdout);
}

// Runs this test program again with only the current test selected and the child variable set; a
// child that loops instead of ending is a failure too, not a hung test run.
test::ChildResult runThisTestInAChild() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(info->test_suite_name()) + "." + info->name();
    test::ChildResult child =
        test::runThisProgram(std::wstring(filter.begin(), filter.end()), {{kChildVariable, L"1"}}, false, 60000);
    EXPECT_TRUE(child.started);
    EXPECT_FALSE(child.timedOut) << "the child did not end";
    return child;
}

TEST(GetGlobalTest, ConcurrentFirstRequestsShareOneInstance) {
    constexpr int kThreads = 8;
    std::vector<CSlowGlobal*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    bool go = false;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&seen, &go, t] {
            while (!__atomic_load_n(&go, __ATOMIC_ACQUIRE))
                std::this_thread::yield();
            seen[t] = getGlobal<CSlowGlobal>();
        });
    }
    __atomic_store_n(&go, true, __ATOMIC_RELEASE);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1, CSlowGlobal::s_created);
    for (CSlowGlobal* object : seen)
        EXPECT_EQ(&*getGlobal<CSlowGlobal>(), object);
    EXPECT_EQ(&getGlobal<CSlowGlobal>(), &getGlobal<CSlowGlobal>());
    EXPECT_EQ(CGlobalObjFactory::getInstance(), CGlobalObjFactory::getInstance());
}

TEST(GetGlobalTest, UnloadDestroysTheGlobalsNewestFirst) {
    if (isChild()) {
        getGlobal<COuterGlobal>();
        getGlobal<CLastGlobal>();
        std::exit(0);
    }
    const test::ChildResult child = runThisTestInAChild();
    EXPECT_EQ(0u, child.exitCode) << child.output;
    std::size_t last = child.output.find("destroyed last");
    std::size_t outer = child.output.find("destroyed outer");
    std::size_t inner = child.output.find("destroyed inner");
    ASSERT_NE(std::string::npos, last) << child.output;
    ASSERT_NE(std::string::npos, outer) << child.output;
    ASSERT_NE(std::string::npos, inner) << child.output;
    EXPECT_LT(last, outer);
    EXPECT_LT(outer, inner) << "a global its creator requested goes after it";
}

TEST(GetGlobalTest, RequestAfterTeardownNeverReturns) {
    if (isChild()) {
        // A global whose destructor asks for another one, then a normal exit: only a request that
        // got through would let the child end with code 0.
        getGlobal<CLateRequester>();
        std::exit(0);
    }
    const test::ChildResult child = runThisTestInAChild();
    EXPECT_NE(0u, child.exitCode);
    EXPECT_NE(std::string::npos, child.output.find("late request")) << child.output;
    EXPECT_EQ(std::string::npos, child.output.find("late request returned")) << child.output;
}

}  // namespace
}  // namespace kavu
