/*
 * Starts the program: JUCE's START_JUCE_APPLICATION macro supplies the entry point that creates
 * and runs RZ8EditorApplication.
 */
#include "Main_Class/RZ8EditorApplication.h"

START_JUCE_APPLICATION (RZ8EditorApplication)
