#ifndef KICKS_KICKSTRENGTH_H
#define KICKS_KICKSTRENGTH_H

#include "Kicks/KickParameters.h"

// The long kick's strength for a ball that should come to rest `metres` away, from the measured
// table: between the table's rows the strength is interpolated linearly, towards the first row
// (the weakest) that reaches so far; a length beyond every row's reach asks for the full
// strength, one short of the weakest row's for the weakest row's strength. A length that is not
// a number asks for the full strength. The table need not grow row by row (measured figures
// spread): the weakest strength that reaches the length is taken. Pure.
double strengthForLength(const KickReach& reach, double metres);

// The farthest the table says the long kick goes, at any of its strengths.
double longestReach(const KickReach& reach);

#endif
