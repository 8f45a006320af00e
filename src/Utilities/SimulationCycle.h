#ifndef UTILITIES_SIMULATIONCYCLE_H
#define UTILITIES_SIMULATIONCYCLE_H

// The server's simulation step: one sensor message and one effector message every 0.02 s.
constexpr double kCycleSeconds = 0.02;

#endif
