#ifndef GEOMETRY_FIELD_H
#define GEOMETRY_FIELD_H

// The field as the server builds it, in the field frame: metres, the own goal line at
// x = -kFieldHalfLength, the opponent's at +kFieldHalfLength.
constexpr float kFieldHalfLength = 10.5f;
constexpr float kFieldHalfWidth = 7.0f;
constexpr float kGoalHalfWidth = 1.05f;
constexpr float kGoalPostHeight = 0.8f;
// The penalty area (the server's PenaltyLength and PenaltyWidth).
constexpr float kPenaltyLength = 1.8f;
constexpr float kPenaltyHalfWidth = 1.95f;

#endif
