// Factory algorithms: 24-byte objects without a name (the instrument sends
// algorithms without one) in the records 1 to 28, 101 to 189, 3200 and 3201.
// The last record of each run has no successor, so it never counts as an object.
#include "FactoryGenerator.h"

namespace factorygen
{
namespace
{
constexpr int algorithmSize = 24;

/** Operator routing of an algorithm: how many operators, which carry, and a
    feedback amount, all derived from its number. */
juce::MemoryBlock makeAlgorithm (int number)
{
    const int operators = 2 + number % 5;
    ObjectBytes b (algorithmSize);
    b.be16 (0, number).byte (2, operators).byte (3, number % 8);

    for (int op = 0; op < operators; ++op)
    {
        const bool carrier = op == 0 || (number + op) % 3 == 0;
        b.byte (4 + 2 * op, carrier ? 0 : (op + number) % operators)
            .byte (5 + 2 * op, carrier ? 1 : 0);
    }

    b.text (18, "ALG").byte (21, number / 100).byte (22, number % 100 / 10).byte (23, number % 10);
    return b.block();
}
} // namespace

GeneratedBank makeAlgorithmBank()
{
    BankImageWriter w (ObjectType::algorithm);

    for (auto [first, last] : { std::pair<int, int> { 1, 28 }, { 101, 189 }, { 3200, 3201 } })
        for (int n = first; n <= last; ++n)
            w.addObject (n, makeAlgorithm (n));

    return w.finish();
}
} // namespace factorygen
