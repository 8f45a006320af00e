#ifndef TESTS_SUPPORT_SCRIPTEDWALK_H
#define TESTS_SUPPORT_SCRIPTEDWALK_H

// A scripted walk of the engine, written out as text: forwards at the top speed, sideways,
// turning, a mix, then a stop, with sensor readings that sway and tip as a walking torso's do.
// Every joint target of every cycle, to 17 digits, so that two engines that differ anywhere
// give different texts.
#include <cmath>
#include <cstdio>
#include <string>

#include "Motion/WalkEngine.h"

inline std::string scriptedWalkOutputs(const WalkParameters& parameters) {
    WalkEngine engine(parameters);
    LegAngles from[2];
    for (int side = 0; side < 2; ++side) from[side] = engine.output().leg[side];
    engine.start(from);
    struct Leg {
        int cycles;
        double forward, left, turn;
    };
    const Leg script[] = {{150, 2.0, 0, 0}, {60, 0, 1, 0}, {60, 0, 0, 200}, {80, 0.5, -0.2, -60}};
    std::string text;
    char line[64];
    int cycle = 0;
    const auto tick = [&] {
        WalkSensors sensors;
        const double t = cycle * kCycleSeconds;
        sensors.pitchRate = 30 * std::sin(11 * t);
        sensors.rollRate = 40 * std::cos(17 * t);
        sensors.pitchTilt = parameters.torso_lean + 3 * std::sin(5 * t);
        sensors.rollTilt = 2 * std::cos(7 * t);
        engine.tick(sensors);
        ++cycle;
        const WalkOutput& out = engine.output();
        for (const LegAngles& leg : out.leg)
            for (double angle : leg.joint) {
                std::snprintf(line, sizeof line, "%.17g ", angle);
                text += line;
            }
        std::snprintf(line, sizeof line, "%.17g %.17g\n", out.shoulderPitch[0],
                      out.shoulderPitch[1]);
        text += line;
    };
    for (const Leg& leg : script) {
        engine.setVelocity(leg.forward, leg.left, leg.turn);
        for (int k = 0; k < leg.cycles; ++k) tick();
    }
    engine.stop();
    for (int k = 0; k < 100; ++k) tick();
    return text;
}

#endif
