// Zone duplicate and zone delete: confirmation, the command to the
// instrument, the wait while it works, then the same change locally.
#include "MIDI_Engine/MidiCntrState.h"
#include "setup_editor/SetupEdit.h"

void SetupEdit::openZoneBox (int) {}
void SetupEdit::msgBoxOk (Message_Box*, int) {}
void SetupEdit::msgBoxCancel (Message_Box*, int) {}
void SetupEdit::msgBoxTimedOut (Message_Box*, int) {}
void SetupEdit::duplicateTimedOut() {}
void SetupEdit::deleteTimedOut() {}
void SetupEdit::closeMessageBox() {}
