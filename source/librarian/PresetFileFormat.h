#pragma once

#include <juce_core/juce_core.h>

/* Bank files (".fxb") and program files (".fxp") of the preset bank, in the
   plug-in preset file format's opaque-chunk variant (all numbers 32-bit
   big-endian). The chunk is the processor's state, byte for byte.

   program file, 389 bytes            bank file, 19387 bytes
     0  "CcnK"                          0  "CcnK"
     4  byte size (389 - 8)             4  byte size (19387 - 8)
     8  "FPCh"                          8  "FBCh"
    12  format version 1               12  format version 1
    16  plug-in id                     16  plug-in id
    20  plug-in version                20  plug-in version
    24  number of parameters           24  number of programs, 64
    28  program name, 28 bytes         28  128 bytes, zero
    56  chunk size 329                156  chunk size 19227
    60  single-program chunk          160  bank chunk: tag, "Version100", 64 records

   Files are written from the two templates compiled into the program (made by
   tools/factory_gen): only the name field and the records change. A file is
   read only when its chunk stands at its fixed place with a tag this program
   writes (or one that earlier versions wrote); the processor's bare states are
   read too. Of a damaged bank file the whole records it holds are read. */
namespace PresetFileFormat
{
constexpr int programFileSize = 389;
constexpr int bankFileSize = 19387;
constexpr int programNameOffset = 28;
constexpr int programNameSize = 28;
constexpr int programChunkSizeOffset = 56;
constexpr int programChunkOffset = 60;
constexpr int bankChunkSizeOffset = 156;
constexpr int bankChunkOffset = 160;

const char* const bankTemplateFileName = "preset_bank_template.fxb";
const char* const programTemplateFileName = "preset_program_template.fxp";

/** Copies of the templates compiled into the program. */
juce::MemoryBlock bankTemplate();
juce::MemoryBlock programTemplate();

enum class BankRead
{
    whole, ///< bankState is the whole 19227-byte bank state
    damaged, ///< the file is damaged; bankState holds its chunk header and the whole records it holds (problem says how many)
    refused ///< no bank file, or no whole record in it (problem says which)
};

/** The one reader of bank files from outside: the bank state of a bank file or
    of a bare bank state. refused gives the reason in problem ("is not a bank
    file", "is damaged"); damaged says what was read ("is damaged: 40 of 64
    slots were read"). */
BankRead extractBank (const void* data, size_t size, juce::MemoryBlock& bankState, juce::String& problem);

/** The one reader of program files from outside: the 300-byte program record
    of a program file or of a bare single-program state (an arrangement file). */
bool extractProgram (const void* data, size_t size, juce::MemoryBlock& record, juce::String& problem);

/** A bank file of the processor's bank state (its 64 records). Empty when the
    state does not hold them all. */
juce::MemoryBlock makeBankFile (const juce::MemoryBlock& bankState);

/** A program file of one record under the name (at most 27 characters, one
    byte each, the rest of the field zero). Empty for a record of another size. */
juce::MemoryBlock makeProgramFile (const juce::MemoryBlock& record, const juce::String& name);
} // namespace PresetFileFormat
