#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "object_model/ObjectBank.h"

/** The holder of an object type that needs nothing but its bank. It is a data
    holder (never shown); screens read the bank directly, the bulk receive stores
    into it and the data files are written from it. */
template <int type>
class ObjectBankHolder : public juce::Component, public juce::ChangeBroadcaster
{
public:
    static constexpr int objectType = type;

    ObjectBankHolder() = default;

    ObjectBank bank;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObjectBankHolder)
};

using ObjAlgClass = ObjectBankHolder<ObjectType::algorithm>;
using ObjArpClass = ObjectBankHolder<ObjectType::arpPreset>;
using ObjKeyMapClass = ObjectBankHolder<ObjectType::keyMap>;
using ObjPatIntClass = ObjectBankHolder<ObjectType::intonationTable>;
using ObjPatShiftClass = ObjectBankHolder<ObjectType::shiftPattern>;
using ObjPatVelClass = ObjectBankHolder<ObjectType::velocityPattern>;
/** Samples have neither data file nor factory table: the bank is never loaded,
    so a received sample finds no record and is not stored. */
using ObjSampleClass = ObjectBankHolder<ObjectType::sample>;
using ObjSongClass = ObjectBankHolder<ObjectType::song>;
