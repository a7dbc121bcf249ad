#pragma once

#include "setup_editor/ControllerPage.h"

#include <memory>

/** The controller pages of the setup editor, one per group of physical
    controllers; each is a ControllerPage with its own rows. */

/** WHEEL: Pitch Up, Pitch Down and Mod Wheel. */
class Setp_Wheel : public ControllerPage
{
public:
    explicit Setp_Wheel (MidiCntrState* engineToUse);
};

/** SW PEDAL: the four pedal switches. */
class Setp_PedalSW : public ControllerPage
{
public:
    explicit Setp_PedalSW (MidiCntrState* engineToUse);
};

/** CC PEDAL: the two continuous pedals. */
class Setp_CCPedal : public ControllerPage
{
public:
    explicit Setp_CCPedal (MidiCntrState* engineToUse);
};

/** PRESSURE: the pressure sensor. */
class Setp_Pressure : public ControllerPage
{
public:
    explicit Setp_Pressure (MidiCntrState* engineToUse);
};

/** SWITCH: the sequencer, variation and arpeggiator switches and Switch 1 to 9. */
class Setp_Switches : public ControllerPage
{
public:
    explicit Setp_Switches (MidiCntrState* engineToUse);
};

/** SLIDER: Slider 1 to 9. */
class Setp_Sliders : public ControllerPage
{
public:
    explicit Setp_Sliders (MidiCntrState* engineToUse);
};

/** KNOB: Knob 1 to 9. */
class Setp_Knobs : public ControllerPage
{
public:
    explicit Setp_Knobs (MidiCntrState* engineToUse);
};

/** KEYS: the twelve key triggers; its scroll bar moves the rows two pixels
    a step. */
class Setp_KeyTrig : public ControllerPage
{
public:
    explicit Setp_KeyTrig (MidiCntrState* engineToUse);
};

/** The pads page: the sixteen pads as switch rows; its scroll bar moves the
    rows one pixel a step. */
class Setp_Pads : public ControllerPage
{
public:
    explicit Setp_Pads (MidiCntrState* engineToUse);
};

/** The page of each of these page types, or null for any other type. */
std::unique_ptr<SetupPage> makeSetupControllerPage (int pageType, MidiCntrState* engine);
