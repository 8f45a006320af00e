/*
 * Checks Matrix<float, 3, 3>. A new matrix is all zeros, and nuetralMatrix overwrites any contents
 * with the identity. set returns false and leaves the matrix as it was for any index outside 0 to
 * 2, and get outside reads 0. operator* gives the row-by-column product in new storage, while the
 * copy constructor shares storage with its source.
 */
#include <gtest/gtest.h>

#include "Utilities/Matrix.h"

namespace {

using Matrix3 = Matrix<float, 3, 3>;

// Exact float comparison works here because every expected value is a small integer.
void expectRows(const Matrix3& m, const float (&rows)[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(m.get(i, j), rows[i][j]) << i << "," << j;
}

const float kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

TEST(Matrix, StartsAtZeroAndBecomesTheIdentity) {
    Matrix3 m;
    const float zeros[3][3] = {};
    expectRows(m, zeros);
    m.setElements(9, 9, 9, 9, 9, 9, 9, 9, 9);
    m.nuetralMatrix();
    expectRows(m, kIdentity);
}

TEST(Matrix, SetOutsideTheMatrixChangesNothing) {
    Matrix3 m;
    m.setElements(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_FALSE(m.set(0, 3, 42));
    EXPECT_FALSE(m.set(3, 0, 42));
    EXPECT_FALSE(m.set(-1, 0, 42));
    EXPECT_FALSE(m.set(0, -1, 42));
    const float rows[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    expectRows(m, rows);
    EXPECT_TRUE(m.set(2, 1, 42));
    EXPECT_EQ(m.get(2, 1), 42);
    EXPECT_EQ(m.get(3, 3), 0);  // outside reads 0
}

// Row 0 of the product: (1,2,0) times column 0 of b (1,3,0) gives 1 + 6 = 7, and times column 1
// (0,1,0) gives 2.
TEST(Matrix, ProductsWithTheIdentityAndAKnownPair) {
    Matrix3 a;
    a.setElements(1, 2, 0, 0, 1, 0, 0, 0, 1);
    Matrix3 b;
    b.setElements(1, 0, 0, 3, 1, 0, 0, 0, 2);
    Matrix3 identity;
    identity.nuetralMatrix();
    const float product[3][3] = {{7, 2, 0}, {3, 1, 0}, {0, 0, 2}};
    expectRows(a * b, product);
    const float aRows[3][3] = {{1, 2, 0}, {0, 1, 0}, {0, 0, 1}};
    expectRows(a * identity, aRows);
    expectRows(identity * a, aRows);
    expectRows(a, aRows);  // operands untouched
}

// A write through the copy shows up in the original, so copying a Matrix is no way to get an
// independent one.
TEST(Matrix, CopiesShareStorage) {
    Matrix3 a;
    Matrix3 copy(a);
    copy.set(1, 1, 5);
    EXPECT_EQ(a.get(1, 1), 5);
    Matrix3 fresh = a * copy;  // a product is new storage
    fresh.set(1, 1, 7);
    EXPECT_EQ(a.get(1, 1), 5);
}

}  // namespace
