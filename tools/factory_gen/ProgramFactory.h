#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/* The program generator: programs are described by a ProgramPlan and laid out
   byte for byte by buildProgramImage(); the tests build the same programs to
   check what the readers make of them. */
namespace factorygen
{
/** One layer of a generated program. */
struct LayerPlan
{
    juce::String name; // empty: the placeholder name of a layer without one
    int keyZoneLow = 0;
    int keyZoneHigh = 127;
    int level = 0;
    int keyMap1 = 0;
    int keyMap2 = 0;
    bool usesKeyMap2 = false;
};

struct DescriptionPlan
{
    int id = 0;
    int value = 0xffff; // above 127: the entry has no value
    juce::String text;
};

struct AssignmentPlan
{
    int subsystem = 1;
    int parameterId = 0;
    int value = 0xff;
    int source = 0xff;
};

/** Everything the generator chooses for one program image. */
struct ProgramPlan
{
    juce::String name;
    int category = 0;
    int subCategory = 0;
    int song = 1;
    bool organ = false;
    int modeFlags = 0;
    int pitchBendUp = 2;
    int pitchBendDown = 2;
    int portamentoRate = 0;
    int outGain = 0;
    int outPan = 0;
    int fxFlags = 0;
    int insertChain = 0;
    int aux1Send = 0;
    int aux2Send = 0;
    int aux1Chain = 0;
    int aux2Chain = 0;
    std::vector<LayerPlan> layers;
    std::vector<DescriptionPlan> descriptions;
    std::vector<AssignmentPlan> assignments;
    int tailBytes = 24; // instrument data behind the assignment segment
};

/** A program image and where the builder put its segments. */
struct BuiltProgram
{
    juce::MemoryBlock bytes;
    int descriptionStart = 0;
    int descriptionLength = 0;
    int assignmentStart = 0;
    int assignmentLength = 0;
};

/** Lays a program out byte for byte: name, common block, the layers, the
    separator (fewer than 32 layers), the description and assignment segments and
    the tail. */
BuiltProgram buildProgramImage (const ProgramPlan& plan);

/** The programs that exercise the program layouts (1, 4, 31 and 32 layers, with
    and without description and assignment segments, organ programs), with the
    numbers they get in the factory program bank. */
struct NumberedProgram
{
    int number;
    ProgramPlan plan;
};

std::vector<NumberedProgram> layoutPrograms();
} // namespace factorygen
