// Removing a sub-system by object from every type at once, when the system holds its last reference.
#include <gtest/gtest.h>

#include "core/object/CObject.h"
#include "core/object/New.h"
#include "system/win32/CSystem.h"
#include "tests/support/HeapCheckedChild.h"

namespace kavu {
namespace {

class CSubSystem : public CObject {
public:
    explicit CSubSystem(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~CSubSystem() override {
        if (m_destroyed)
            *m_destroyed = true;
    }

private:
    bool* m_destroyed;
};

// Runs in the heap-checked child only: the types walked after the one that held the last reference
// must not touch the freed object.
TEST(SubSystemRemovalHeapChild, NullTypeRemovalOfTheLastReference) {
    if (!kavu::test::isHeapCheckedChild())
        GTEST_SKIP() << "runs in a heap-checked child only";
    P<win32::CSystem> system = New<win32::CSystem>();
    bool destroyed = false;
    IBase* only = nullptr;
    {
        P<CSubSystem> subSystem = New<CSubSystem>(&destroyed);
        only = subSystem.get();
        for (const char* type : {"test.a", "test.b", "test.c", "test.d", "test.e", "test.f"})
            system->addSubSystem(String(type), New<CSubSystem>());
        system->addSubSystem(String("test.m"), subSystem);
    }
    EXPECT_TRUE(system->removeSubSystem(String(null), only));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(6, system->getSubSystems(String(null))->getCount());
}

TEST(SubSystemRemovalTest, NullTypeRemovalOfTheLastReferenceTouchesNoFreedObject) {
    kavu::test::expectCleanUnderHeapChecks(L"SubSystemRemovalHeapChild.NullTypeRemovalOfTheLastReference");
}

}  // namespace
}  // namespace kavu
