// Vectors and matrices take their blocks from a per-thread free list. Under the sanitizer build
// these also show that no block is lost or used after its release when threads end.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Geometry/Vector.h"
#include "Utilities/Matrix.h"

namespace {

TEST(RecyclingAllocator, AReleasedBlockIsTheNextOneHandedOut) {
    const float* first;
    {
        Vector<float, 3> v;
        first = v.d.get();
    }
    Vector<float, 3> again;
    EXPECT_EQ(again.d.get(), first);
    // A recycled block starts at zero like a new one.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(again.get(k), 0.0f);
}

TEST(RecyclingAllocator, HandlesOutliveTheThreadThatMadeThem) {
    std::vector<Vector<float, 3>> kept;
    std::vector<Matrix<float, 3, 3>> matrices;
    for (int round = 0; round < 4; ++round) {
        std::thread worker([&kept, &matrices, round] {
            for (int k = 0; k < 200; ++k) {
                Vector<float, 3> dropped;  // released within the thread
                Vector<float, 3> v;
                v.setElements(round, k, 1);
                kept.push_back(v);
            }
            Matrix<float, 3, 3> m;
            m.nuetralMatrix();
            matrices.push_back(m);
        });
        worker.join();
    }
    ASSERT_EQ(kept.size(), 800u);
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].get(0), static_cast<float>(i / 200));
        EXPECT_EQ(kept[i].get(1), static_cast<float>(i % 200));
    }
    for (const auto& m : matrices) EXPECT_EQ(m.get(2, 2), 1.0f);
    kept.clear();  // released here, into this thread's list
    matrices.clear();
}

TEST(RecyclingAllocator, ThreadsMakingAndDroppingHandlesAtOnce) {
    std::vector<std::thread> workers;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&wrong, t] {
            // Each handle holds the number of its creation; the live ones must keep theirs
            // while blocks are released and handed out again around them.
            std::vector<Vector<double, 3>> live;
            std::vector<int> made;
            for (int k = 0; k < 5000; ++k) {
                Vector<double, 3> v;
                v.set(0, k);
                v.set(2, t);
                live.push_back(v);
                made.push_back(k);
                if (live.size() > 50) {
                    live.erase(live.begin(), live.begin() + 25);
                    made.erase(made.begin(), made.begin() + 25);
                }
                for (size_t i = 0; i < live.size(); i += 7) {
                    if (live[i].get(0) != made[i] || live[i].get(2) != t) ++wrong[t];
                }
            }
        });
    }
    for (auto& worker : workers) worker.join();
    for (int count : wrong) EXPECT_EQ(count, 0);
}

}  // namespace
