// Factory velocity patterns: a name, a step count and up to sixteen
// velocities (0 rests a step).
#include "FactoryGenerator.h"

namespace factorygen
{
namespace
{
// clang-format off
const StepPatternPlan velocityPatterns[] =
{
    { "Flat Full",       { 127 } },
    { "Flat Medium",     { 90 } },
    { "Accent One",      { 127, 80, 80, 80 } },
    { "Accent Two Four", { 80, 127, 80, 127 } },
    { "Offbeat",         { 70, 110, 70, 110, 70, 110, 70, 110 } },
    { "Crescendo",       { 40, 55, 70, 85, 100, 115, 127 } },
    { "Decrescendo",     { 127, 110, 95, 80, 65, 50, 35 } },
    { "Shuffle",         { 120, 0, 70, 120, 0, 70 } },
    { "Gate Half",       { 110, 0, 110, 0 } },
    { "Ghost Notes",     { 120, 40, 40, 90, 40, 40, 100, 40 } },
    { "Swell",           { 50, 70, 90, 110, 127, 110, 90, 70 } },
    { "Clave",           { 120, 0, 0, 120, 0, 0, 120, 0, 0, 0, 120, 0, 120, 0, 0, 0 } },
    { "Random Feel",     { 97, 112, 84, 121, 76, 103, 90, 118 } },
    { "Soft Pulse",      { 60, 45 } },
};
// clang-format on
} // namespace

GeneratedBank makeVelocityPatternBank()
{
    BankImageWriter w (ObjectType::velocityPattern);
    addObjects (w, 1, velocityPatterns, makeStepPattern);
    return w.finishWithEmptyRecordsTo (lastRecordNumber);
}
} // namespace factorygen
