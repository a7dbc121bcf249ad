/*
 * Gives the name of a channel, slider, global or master-EQ parameter id, with each list starting
 * at its own base id: 200, 300, 400 and 500. Channel and slider ids without a name read Index
 * followed by the id. Global and master-EQ ids outside their lists read empty.
 */
#include "parameter_display/ParDes.h"

#include "parameter_display/ParDesText.h"

using namespace pardes;

namespace
{
// An empty entry is an id without a name of its own.
const char* const channelParamNames[] = {
    "Insert", "Insert Out", "FX Alloc", "AUX 1 FXC", "Aux 1 Level", "AUX 1 Out", "AUX 2 FXC", "Aux 2 Level",
    "AUX 2 Out", "Pan", "Level", "Program", "Solo", "Mute", "", "Program Bank", "RFU", "Program No."
};

const char* const masterEqParamNames[] = {
    "EQ In/Out", "EQ Out Gain", "EQ Bass Freq", "EQ Bass Gain", "EQ Treb Gain", "EQ Treb Freq",
    "EQ Mid1 Gain", "EQ Mid1 Freq", "EQ Mid1 Width", "EQ Mid2 Gain", "EQ Mid2 Freq", "EQ Mid2 Width",
    "EQ Mid3 Gain", "EQ Mid3 Freq", "EQ Mid3 Width",
    "Cmp In/Out", "Cmp SC Input", "Cmp Fdbk Com Prs", "Cmp Out Gain", "Cmp ComPrsChar",
    "Cmp Crossover 1", "Cmp Crossover 2",
    "Cmp LB Attack", "Cmp LB Release", "Cmp LB Smth", "Cmp LB Ratio", "Cmp LB Threshold", "Cmp LB MakeUp",
    "Cmp MB Attack", "Cmp MB Release", "Cmp MB Smth", "Cmp MB Ratio", "Cmp MB Threshold", "Cmp MB MakeUp",
    "Cmp HB Attack", "Cmp HB Release", "Cmp HB Smth", "Cmp HB Ratio", "Cmp HB Threshold", "Cmp HB MakeUp",
    "EQ-Cmp Order", "EQ-Cmp Bypass", "EQ-Cmp Mode"
};

const char* const globalParamNames[] = {
    "Playing Mode", "Multi", "AUX 1 Override", "AUX 1 Ovr On/Off", "AUX 1 Ovr Mod", "AUX 2 Override",
    "AUX 2 Ovr On/Off", "AUX 2 Ovr Mod", "Multi Prog No", "Multi Bank No", "RFU Multi"
};

const char* const sliderParamNames[] = {
    "Slider A", "Slider B", "Slider C", "Slider D", "Slider E", "Slider F", "Slider G", "Slider H", "Slider I",
    "", "Arp Sw", "Sw Sw"
};

// An id outside the list and an empty entry are treated alike: channelParamName (214) hits the
// empty fifteenth entry and reads Index 214, while 209 reads Pan.
juce::String nameOrIndex (const TextList& list, int nameId)
{
    const auto* name = list.find (nameId);

    if (name == nullptr || *name == 0)
        return "Index " + number (nameId);

    return name;
}
} // namespace

juce::String ParDes::channelParamName (int nameId)
{
    return nameOrIndex (makeList (200, channelParamNames), nameId);
}

juce::String ParDes::masterEqParamName (int nameId)
{
    // There is no Index fallback here, so 499 and 543 both read empty.
    return makeList (500, masterEqParamNames).textOrEmpty (nameId);
}

juce::String ParDes::globalParamName (int nameId)
{
    return makeList (400, globalParamNames).textOrEmpty (nameId);
}

juce::String ParDes::sliderParamName (int nameId)
{
    // Id 309 is an empty entry and reads Index 309; 310 reads Arp Sw.
    return nameOrIndex (makeList (300, sliderParamNames), nameId);
}
