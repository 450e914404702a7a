/*
 * Checks the random number generator against std::mt19937, against fixed first values, and under
 * use by several threads. The single-threaded tests seed a generator of their own and compare its
 * draws one by one, in order. The threaded test cannot know which thread gets which number, so it
 * gathers what all of them drew and compares it, sorted, with the same count of reference numbers.
 * Each sequence test seeds before its first draw, since the expected values hold only from a known
 * seed.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/globals/CGlobalObjFactory.h"
#include "core/object/New.h"
#include "core/win32/CScopedHandle.h"
#include "system/CMersenneTwisterRandomNumberGenerator.h"

namespace kavu {
namespace {

// The standard library's mt19937 is the published generator, so it serves as
// the reference.
TEST(CMersenneTwisterRandomNumberGeneratorTest, FollowsTheReferenceSequenceAcrossRegenerations) {
    // Includes both ends of the 32-bit seed range, 0 and 0xFFFFFFFF, and 5489, the default seed of
    // std::mt19937.
    const uint32_t seeds[] = {5489u, 0u, 1u, 19650218u, 0xFFFFFFFFu};
    for (uint32_t seed : seeds) {
        P<CMersenneTwisterRandomNumberGenerator> generator = New<CMersenneTwisterRandomNumberGenerator>();
        generator->seed(seed);
        std::mt19937 reference(seed);
        // Three full states: the regenerations at the 625th and 1249th numbers
        // included.
        for (int i = 0; i < 3 * 624 + 5; ++i)
            ASSERT_EQ(reference(), generator->next()) << "seed " << seed << ", number " << i;
    }
}

TEST(CMersenneTwisterRandomNumberGeneratorTest, PublishedFirstValuesForSeed5489) {
    P<CMersenneTwisterRandomNumberGenerator> generator = New<CMersenneTwisterRandomNumberGenerator>();
    generator->seed(5489u);
    EXPECT_EQ(3499211612u, generator->next());
    EXPECT_EQ(581869302u, generator->next());
    EXPECT_EQ(3890346734u, generator->next());
    // Seeding again starts the sequence over.
    generator->seed(5489u);
    EXPECT_EQ(3499211612u, generator->next());
}

TEST(CMersenneTwisterRandomNumberGeneratorTest, GlobalInstanceIsOneObject) {
    P<CMersenneTwisterRandomNumberGenerator> first = getGlobal<CMersenneTwisterRandomNumberGenerator>();
    P<CMersenneTwisterRandomNumberGenerator> second = getGlobal<CMersenneTwisterRandomNumberGenerator>();
    EXPECT_EQ(first.get(), second.get());
}

// One thread's share of the work. The generator pointer is borrowed, so the test's P must outlive
// the threads; drawn is sized beforehand, and its size is the number of draws.
struct DrawJob {
    CMersenneTwisterRandomNumberGenerator* generator;
    std::vector<uint32_t> drawn;
};

DWORD WINAPI drawNumbers(void* parameter) {
    DrawJob* job = static_cast<DrawJob*>(parameter);
    for (size_t i = 0; i < job->drawn.size(); ++i)
        job->drawn[i] = job->generator->next();
    return 0;
}

// Threads that share one generator draw, between them, exactly the numbers of
// the sequence: none twice, none read from a half-regenerated state.
TEST(CMersenneTwisterRandomNumberGeneratorTest, ThreadsSharingOneGeneratorDrawTheSequenceOnce) {
    P<CMersenneTwisterRandomNumberGenerator> generator = New<CMersenneTwisterRandomNumberGenerator>();
    generator->seed(4357u);
    const int kThreads = 4;
    const size_t kEach = 5000;
    // The vector must not grow once threads run, because each thread holds a pointer to its
    // element. Only the generator is shared, as each job has its own result buffer.
    std::vector<DrawJob> jobs(kThreads, DrawJob{generator.get(), std::vector<uint32_t>(kEach)});
    std::vector<win32::CScopedHandle> threads;
    for (DrawJob& job : jobs)
        threads.emplace_back(CreateThread(nullptr, 0, &drawNumbers, &job, 0, nullptr));
    // Every thread must have ended before the results are read below; closing a handle alone would
    // not wait for it.
    for (const win32::CScopedHandle& thread : threads) {
        ASSERT_TRUE(thread);
        WaitForSingleObject(thread.get(), INFINITE);
    }

    std::vector<uint32_t> all;
    for (const DrawJob& job : jobs)
        all.insert(all.end(), job.drawn.begin(), job.drawn.end());
    std::mt19937 reference(4357u);
    std::vector<uint32_t> expected(all.size());
    for (uint32_t& value : expected)
        value = reference();
    // Sorting removes the unknown interleaving but keeps repeats, so a number drawn twice or lost
    // shows up as a difference among the 4 * 5000 = 20000 values.
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, all);
}

}  // namespace
}  // namespace kavu
