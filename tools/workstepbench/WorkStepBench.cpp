// Times one work step of the system object that runs many queued actions, for 10,000 to 80,000 of
// them, and prints the time per action: a step takes its queue in one swap, so the time per action
// should stay flat as the queue grows.

#include <windows.h>

#include <cstdio>

#include "core/object/CObject.h"
#include "core/object/New.h"
#include "core/object/P.h"
#include "core/threads/IAction.h"
#include "system/win32/CSystem.h"
#include "tools/support/Bench.h"

using namespace kavu;
using kavu::bench::nowMs;

namespace {

class CCountingAction : public CObject, public virtual IAction {
public:
    explicit CCountingAction(int* count) : m_count(count) {}
    void run() override { ++*m_count; }

private:
    int* m_count;
};

}  // namespace

int wmain() {
    P<win32::CSystem> system = New<win32::CSystem>();
    system->setWorkTimerEnabled(false);
    std::printf("%10s %12s %16s\n", "actions", "step ms", "ns per action");
    double first = 0, last = 0;
    for (int count = 10000; count <= 80000; count *= 2) {
        int ran = 0;
        for (int i = 0; i < count; ++i)
            system->queueAction(New<CCountingAction>(&ran));
        const double start = nowMs();
        system->work();
        const double elapsed = nowMs() - start;
        std::printf("%10d %12.2f %16.1f%s\n", count, elapsed, elapsed * 1e6 / count,
                    ran == count ? "" : "  (lost actions)");
        last = elapsed * 1e6 / count;
        if (first == 0)
            first = last;
    }
    kavu::bench::benchLine("workstep.80000.ns_per_action", last, "ns", "-");
    kavu::bench::benchLine("workstep.growth", last / first, "x per action", "<= 1.5");
    return 0;
}
