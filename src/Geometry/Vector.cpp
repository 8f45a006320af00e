/*
 * Defines sign: zero and NaN fail both comparisons and so fall through to 0.
 */
#include "Geometry/Vector.h"

int sign(double d) {
    if (d > 0) return 1;
    if (d < 0) return -1;
    return 0;
}
