/*
 * Checks the static name functions of ParDes that give each parameter id its label, through
 * expectTexts on (id, text) pairs. Ids just outside each range show how each function answers for
 * unknown ids: the channel and slider names fall back to "Index n", while the global and master EQ
 * names give empty text.
 */
#include "parameter_display/ParDes.h"
#include "parameter_display/TextCases.h"

#include <set>

using namespace pardestest;

TEST (ParDesNames, ChannelStripParameters)
{
    // Channel names cover 200..217. Gaps such as 214 and ids on either side (199, 218, -1) give
    // "Index " followed by the id.
    expectTexts ("channelParamName",
                 ParDes::channelParamName,
                 { { 200, "Insert" }, { 201, "Insert Out" }, { 202, "FX Alloc" }, { 203, "AUX 1 FXC" },
                   { 204, "Aux 1 Level" }, { 205, "AUX 1 Out" }, { 206, "AUX 2 FXC" }, { 207, "Aux 2 Level" },
                   { 208, "AUX 2 Out" }, { 209, "Pan" }, { 210, "Level" }, { 211, "Program" }, { 212, "Solo" },
                   { 213, "Mute" }, { 214, "Index 214" }, { 215, "Program Bank" }, { 216, "RFU" },
                   { 217, "Program No." }, { 199, "Index 199" }, { 218, "Index 218" }, { -1, "Index -1" } });
}

TEST (ParDesNames, MasterEqAndCompressorParameters)
{
    // Master EQ and compressor names cover 500..542. Any id outside that range, such as 499 or
    // 543, gives empty text.
    expectTexts ("masterEqParamName",
                 ParDes::masterEqParamName,
                 { { 500, "EQ In/Out" }, { 501, "EQ Out Gain" }, { 502, "EQ Bass Freq" }, { 505, "EQ Treb Freq" },
                   { 508, "EQ Mid1 Width" }, { 514, "EQ Mid3 Width" }, { 515, "Cmp In/Out" }, { 517, "Cmp Fdbk Com Prs" },
                   { 519, "Cmp ComPrsChar" }, { 521, "Cmp Crossover 2" }, { 522, "Cmp LB Attack" },
                   { 527, "Cmp LB MakeUp" }, { 528, "Cmp MB Attack" }, { 530, "Cmp MB Smth" }, { 533, "Cmp MB MakeUp" },
                   { 534, "Cmp HB Attack" }, { 538, "Cmp HB Threshold" }, { 539, "Cmp HB MakeUp" },
                   { 540, "EQ-Cmp Order" }, { 541, "EQ-Cmp Bypass" }, { 542, "EQ-Cmp Mode" }, { 499, "" }, { 543, "" } });

    std::set<juce::String> names;
    // All 43 ids in 500..542 are fed into a set. The set's size proves that no two of them share a
    // name.
    for (int id = 500; id <= 542; ++id)
        names.insert (ParDes::masterEqParamName (id));
    EXPECT_EQ (names.size(), 43u) << "every id has a name of its own";
}

TEST (ParDesNames, GlobalAndSliderParameters)
{
    // Global names cover 400..410 only. 399 and 411 give empty text, not an "Index" fallback.
    expectTexts ("globalParamName",
                 ParDes::globalParamName,
                 { { 400, "Playing Mode" }, { 401, "Multi" }, { 402, "AUX 1 Override" }, { 403, "AUX 1 Ovr On/Off" },
                   { 404, "AUX 1 Ovr Mod" }, { 405, "AUX 2 Override" }, { 406, "AUX 2 Ovr On/Off" },
                   { 407, "AUX 2 Ovr Mod" }, { 408, "Multi Prog No" }, { 409, "Multi Bank No" }, { 410, "RFU Multi" },
                   { 399, "" }, { 411, "" } });
    // Slider letters run A..I for 300..308. 310 and 311 have names of their own, and the other ids
    // nearby fall back to "Index n".
    expectTexts ("sliderParamName",
                 ParDes::sliderParamName,
                 { { 300, "Slider A" }, { 304, "Slider E" }, { 308, "Slider I" }, { 309, "Index 309" },
                   { 310, "Arp Sw" }, { 311, "Sw Sw" }, { 312, "Index 312" }, { 299, "Index 299" } });
}
