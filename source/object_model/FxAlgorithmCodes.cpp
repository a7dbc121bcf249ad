// The FX algorithm code table and the effect categories its codes name.
#include "object_model/ObjFXChainClass.h"

namespace
{
// An inclusive run of ids sharing one code: { 150, 156, "Dly " } gives seven ids the code "Dly ".
struct CodeRange
{
    int first;
    int last;
    const char* code; // four characters, blanks included
};

// Every id not listed has the code of four blanks.
const CodeRange codeRanges[] = {
    { 1, 2, "Rvrb" },     { 3, 3, "GRvb" },     { 4, 15, "Rvrb" },    { 50, 52, "RvCm" },
    { 53, 55, "Vocl" },   { 56, 56, "RvCm" },   { 100, 103, "Lvrb" }, { 104, 104, "GLvb" },
    { 105, 106, "DlyR" }, { 150, 156, "Dly " }, { 170, 174, "Dly " }, { 190, 192, "Dly " },
    { 200, 203, "Chor" }, { 225, 227, "Flng" }, { 250, 251, "Phsr" }, { 253, 259, "Phsr" },
    { 270, 272, "Trem" }, { 275, 278, "Pan " }, { 280, 282, "Ster" }, { 284, 284, "Filt" },
    { 285, 285, "Guit" }, { 290, 296, "DW5 " }, { 297, 297, "Roto" }, { 298, 298, "DW5a" },
    { 299, 299, "DW5b" }, { 300, 305, "Dist" }, { 306, 307, "Shpr" }, { 308, 308, "QntA" },
    { 309, 309, "QntF" }, { 310, 316, "Guit" }, { 317, 317, "DstC" }, { 318, 318, "DstF" },
    { 319, 319, "DstC" }, { 320, 320, "DstF" }, { 321, 321, "FShp" }, { 322, 322, "ShpR" },
    { 323, 323, "Dist" }, { 327, 327, "Guit" }, { 330, 337, "Cmpr" }, { 340, 340, "Expd" },
    { 341, 342, "CmpX" }, { 343, 344, "Gate" }, { 345, 345, "Cmpr" }, { 347, 348, "Cmpr" },
    { 350, 354, "EQ  " }, { 360, 368, "Filt" }, { 370, 371, "Enhc" }, { 372, 373, "Stim" },
    { 374, 375, "Expd" }, { 380, 380, "RMod" }, { 381, 382, "Pchr" }, { 383, 383, "PchR" },
    { 384, 384, "FPch" }, { 385, 386, "Freq" }, { 387, 387, "PLFO" }, { 388, 389, "Mod " },
    { 390, 390, "Kaos" }, { 392, 396, "Snth" }, { 400, 402, "CDly" }, { 403, 403, "CDRv" },
    { 404, 404, "CRvb" }, { 405, 407, "CDly" }, { 408, 408, "CDRv" }, { 409, 412, "PchC" },
    { 420, 422, "CDly" }, { 423, 423, "CDRv" }, { 425, 427, "CDly" }, { 428, 428, "CDRv" },
    { 429, 430, "PchC" }, { 450, 452, "FDly" }, { 453, 453, "FDRv" }, { 454, 454, "FRvb" },
    { 455, 457, "FDly" }, { 458, 458, "FDRv" }, { 459, 461, "PchF" }, { 470, 472, "FDly" },
    { 473, 473, "FDRv" }, { 475, 477, "FDly" }, { 478, 478, "FDRv" }, { 479, 480, "PchF" },
    { 498, 499, "Util" }, { 500, 502, "TDst" }, { 580, 580, "DW5a" }, { 600, 600, "Reso" },
};

// Category numbers: 1 Reverb, 2 Chorus, 3 Flanger, 4 Phaser, 5 Tremolo, 6 Panner,
// 7 Organ, 8 Delay, 9 Echo, 10 Distortion, 11 Compressor, 12 Enhancer, 13 Filter,
// 14 Drums, 15 Pitcher, 16 Guitar, 17 EQ. No code names Echo or Drums.
struct CodeCategories
{
    // Compared whole, so "Dly " must keep its trailing blank.
    const char* code;
    int first;
    int second; // 0 for none
};

// Only the first matching row counts; codes in the range table with no row here, such as "Vocl",
// "Roto" or four blanks, give no category.
const CodeCategories codeCategories[] = {
    { "Rvrb", 1, 0 },  { "CRvb", 2, 1 },  { "CDRv", 2, 1 },  { "GRvb", 1, 0 },  { "Dly ", 8, 0 },
    { "DlyR", 1, 8 },  { "Chor", 2, 0 },  { "Flng", 3, 0 },  { "FDly", 8, 0 },  { "Phsr", 4, 0 },
    { "Cmpr", 11, 0 }, { "Dist", 10, 0 }, { "Trem", 5, 0 },  { "Pan ", 6, 0 },  { "DW5a", 7, 0 },
    { "DW5b", 7, 0 },  { "DW5 ", 7, 0 },  { "EQ  ", 17, 0 }, { "Enhc", 12, 0 }, { "RMod", 1, 0 },
    { "Freq", 15, 0 }, { "PLFO", 4, 0 },  { "GLvb", 16, 0 }, { "Lvrb", 1, 0 },  { "Ster", 6, 0 },
    { "CDly", 2, 8 },  { "PchC", 15, 2 }, { "CmpX", 11, 0 }, { "FRvb", 3, 1 },  { "Pchr", 15, 2 },
    { "Guit", 16, 0 }, { "DstC", 10, 2 }, { "RvCm", 1, 11 }, { "Kaos", 10, 0 }, { "PchF", 3, 0 },
    { "FDRv", 3, 1 },  { "FShp", 3, 0 },  { "Filt", 13, 0 },
};

// Four bytes per id, with id n at bytes 4n to 4n+3 and nothing between codes. Every slot starts as
// four blanks, then each range overwrites its ids; where two ranges overlapped, the later one
// would win.
juce::MemoryBlock buildCodeTable()
{
    constexpr int numCodes = ObjFXChainClass::numAlgorithmCodes;
    juce::MemoryBlock table ((size_t) numCodes * 4);
    table.fillWith ((juce::uint8) ' ');
    auto* bytes = static_cast<char*> (table.getData());

    for (const auto& range : codeRanges)
    {
        // Checked in debug builds only: each range must run forwards and end inside the table.
        jassert (range.first <= range.last && range.last < numCodes);

        // For example, { 290, 296, "DW5 " } writes bytes 1160 to 1187.
        for (int id = range.first; id <= range.last; ++id)
            memcpy (bytes + 4 * id, range.code, 4);
    }

    return table;
}
} // namespace

// Built on first use and kept for the program's life; a function-local static is initialised once
// even when several threads call at once.
const juce::MemoryBlock& ObjFXChainClass::getAlgorithmCodeTable()
{
    static const juce::MemoryBlock table = buildCodeTable();
    return table;
}

// Id 152 gives "Dly "; an unlisted id inside the table, such as 16, gives four blanks, just as an
// id outside it does.
juce::String ObjFXChainClass::getAlgorithmCode (int algorithmId)
{
    // Ids come from chain data (16 bits); the table ends at 1500.
    if (! juce::isPositiveAndBelow (algorithmId, numAlgorithmCodes))
        return "    ";

    const auto* bytes = static_cast<const char*> (getAlgorithmCodeTable().getData());
    // The String is built from exactly four bytes, since the table holds no terminators.
    return juce::String (bytes + 4 * algorithmId, 4);
}

// Gives zero, one or two category numbers, first before second: "CDly" gives { 2, 8 } and "Rvrb"
// gives { 1 }. The match is exact, so a code without its trailing blanks finds nothing.
juce::Array<int> ObjFXChainClass::getCategoriesOfCode (const juce::String& code)
{
    juce::Array<int> categories;

    for (const auto& entry : codeCategories)
    {
        if (code == entry.code)
        {
            categories.add (entry.first);

            if (entry.second != 0)
                categories.add (entry.second);

            break;
        }
    }

    return categories;
}
