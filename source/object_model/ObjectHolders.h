#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "object_model/ObjectBank.h"

/* The holders of the object types that need nothing but their bank. Each is a
   data holder (never shown); screens read the bank directly, the bulk receive
   stores into it and the data files are written from it. */

class ObjAlgClass : public juce::Component, public juce::ChangeBroadcaster
{
public:
    ObjAlgClass() = default;

    static constexpr int objectType = ObjectType::algorithm;
    ObjectBank bank;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjAlgClass)
};

class ObjArpClass : public juce::Component, public juce::ChangeBroadcaster
{
public:
    ObjArpClass() = default;

    static constexpr int objectType = ObjectType::arpPreset;
    ObjectBank bank;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjArpClass)
};

class ObjKeyMapClass : public juce::Component, public juce::ChangeBroadcaster
{
public:
    ObjKeyMapClass() = default;

    static constexpr int objectType = ObjectType::keyMap;
    ObjectBank bank;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjKeyMapClass)
};

class ObjPatIntClass : public juce::Component, public juce::ChangeBroadcaster
{
public:
    ObjPatIntClass() = default;

    static constexpr int objectType = ObjectType::intonationTable;
    ObjectBank bank;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjPatIntClass)
};

class ObjPatShiftClass : public juce::Component, public juce::ChangeBroadcaster
{
public:
    ObjPatShiftClass() = default;

    static constexpr int objectType = ObjectType::shiftPattern;
    ObjectBank bank;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjPatShiftClass)
};

class ObjPatVelClass : public juce::Component, public juce::ChangeBroadcaster
{
public:
    ObjPatVelClass() = default;

    static constexpr int objectType = ObjectType::velocityPattern;
    ObjectBank bank;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjPatVelClass)
};

/** Samples have neither data file nor factory table: the bank is never loaded,
    so a received sample finds no record and is not stored. */
class ObjSampleClass : public juce::Component, public juce::ChangeBroadcaster
{
public:
    ObjSampleClass() = default;

    static constexpr int objectType = ObjectType::sample;
    ObjectBank bank;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjSampleClass)
};

class ObjSongClass : public juce::Component, public juce::ChangeBroadcaster
{
public:
    ObjSongClass() = default;

    static constexpr int objectType = ObjectType::song;
    ObjectBank bank;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjSongClass)
};
