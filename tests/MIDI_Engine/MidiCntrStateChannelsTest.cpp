#include <gtest/gtest.h>

#include "MIDI_Engine/MidiCntrState.h"
#include "ProgramFactory.h"
#include "support/EngineFixture.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

using namespace testsupport;

TEST_F (EngineFixture, SelectingAChannelTellsTheInstrumentInAnyMode)
{
    offerInstrumentPorts();
    auto engine = startEngine();

    for (int mode : { 1, 2 })
    {
        engine->model.editMode = mode;
        fake->clearRecords();
        engine->selectChannel (9);

        EXPECT_EQ (engine->currentChannel, 10);
        ASSERT_TRUE (pumpUntil ([&]
                                { return fake->getBytesSentTo ("fake:V7310 Out").getSize() >= 8; }));
        const auto sent = fake->getBytesSentTo ("fake:V7310 Out");
        EXPECT_EQ (juce::String::toHexString (sent.getData(), (int) sent.getSize()), "f0 07 46 07 00 40 09 f7");
    }

    // A channel outside 0..15 changes nothing and sends nothing.
    fake->clearRecords();
    engine->selectChannel (16);
    pumpMessages (30);
    EXPECT_EQ (engine->currentChannel, 10);
    EXPECT_TRUE (fake->getSent().empty());
}

TEST_F (EngineFixture, LoadingAProgramSetsTheStripOnceAndNumbersTheProgram)
{
    auto engine = startEngine();
    auto& map = engine->getParamMap();

    for (int channel = 0; channel < 16; ++channel)
    {
        EXPECT_EQ (map.getValue (channel * 16 + 11), 1);
        EXPECT_EQ (map.getValue (channel * 16 + 14), 0);
        EXPECT_EQ (map.getValue (channel * 16 + 15), 1);
    }

    engine->loadChannelProgram (200, 3);
    EXPECT_EQ (map.getValue (59), 200);
    EXPECT_EQ (map.getValue (62), 1);
    EXPECT_EQ (map.getValue (63), 72);

    // The same program again does nothing, even to a row changed since.
    map.setValue (63, 5);
    engine->loadChannelProgram (200, 3);
    EXPECT_EQ (map.getValue (63), 5);

    EXPECT_EQ (engine->getChannelProgram (3), 200);
    map.setValue (59, 0);
    EXPECT_EQ (engine->getChannelProgram (3), 1);
}

// A channel never keeps the previous program's data under a new number: a
// program the bank lacks empties the channel, and the same number again loads
// the bank's copy when that copy changed (but keeps the edits when it did not).
TEST_F (EngineFixture, AChannelNeverShowsAnotherProgramsData)
{
    auto engine = startEngine();
    auto& map = engine->getParamMap();
    auto& bank = engine->model.programBank->getBank();
    auto& edit = *engine->model.programEdits[3];
    const auto slot = [&] (int s)
    { return map.getValue (ChannelParamMap::stripRow (3, s)); };

    std::vector<int> stored;
    int absent = 0;
    for (int n = 1; n <= 8191 && (stored.size() < 2 || absent == 0); ++n)
        if (bank.isValid (n))
            stored.push_back (n);
        else if (absent == 0 && n > 1)
            absent = n;
    ASSERT_GE (stored.size(), 2u);
    ASSERT_GT (absent, 0);
    const int first = stored[0], second = stored[1];

    engine->loadChannelProgram (first, 3);
    ASSERT_GT (edit.getProgramImageSize(), 0);
    ASSERT_EQ (edit.getProgramName(), engine->model.programBank->getProgramName (first));
    map.setValue (ChannelParamMap::stripRow (3, ChannelParamMap::levelSlot), 99);

    engine->loadChannelProgram (absent, 3);
    EXPECT_EQ (edit.getProgramImageSize(), 0);
    EXPECT_EQ (edit.getProgramName(), "");
    EXPECT_EQ (engine->getChannelProgram (3), absent);
    EXPECT_EQ (slot (ChannelParamMap::programBankSlot), absent / 128);
    EXPECT_EQ (slot (ChannelParamMap::levelSlot), 0) << "not the previous program's level";
    for (int s : { ChannelParamMap::insertChainSlot, ChannelParamMap::aux1ChainSlot, ChannelParamMap::aux2ChainSlot })
        EXPECT_EQ (slot (s), 0);

    // Back to the first: the stored program whole, its layers too (the
    // emptied channel kept its storage, not its bytes)...
    const auto storedFirst = bank.extractObject (first);
    const auto expectStoredFirst = [&] (const char* when)
    {
        EXPECT_EQ (edit.getProgramImage(), storedFirst) << when;

        for (int layer = 0; layer < edit.getLayerCount(); ++layer)
            EXPECT_EQ (edit.getLayer (layer)->getImageBlock(),
                       juce::MemoryBlock (storedFirst.begin() + ObjProgramEditClass::getLayerOffset (layer),
                                          (size_t) ObjProgramEditClass::layerRecordSize))
                << when << ", layer " << layer;
    };

    engine->loadChannelProgram (first, 3);
    expectStoredFirst ("after a missing program");

    // ...edited locally, the same number keeps the edit...
    edit.setGlobalsFlag (1 - edit.getGlobalsFlag());
    edit.getLayer (0)->setLevel (edit.getLayer (0)->getLevel() ^ 1);
    const auto edited = edit.getProgramImage();
    engine->loadChannelProgram (first, 3);
    EXPECT_EQ (edit.getProgramImage(), edited);

    // ...another program and back gives the stored one again, not the edit...
    engine->loadChannelProgram (second, 3);
    engine->loadChannelProgram (first, 3);
    expectStoredFirst ("after another program");

    // ...until the bank holds another copy of it (a receive stored one).
    auto received = bank.extractObject (second);
    received.copyFrom ("Received Copy       ", 0, 20);
    bank.storeObject (first, received, {});
    engine->loadChannelProgram (first, 3);
    EXPECT_EQ (edit.getProgramName().trimEnd(), "Received Copy");
    EXPECT_EQ (edit.getProgramImage(), bank.extractObject (first));
}

TEST_F (EngineFixture, ControllerAssignmentsRecordEachControllerOnce)
{
    auto engine = startEngine();

    // Every factory program in the first few numbers: what the channel records
    // follows its table, first row wins, 0 and 32 never.
    int checkedRows = 0;

    for (int program = 1; program <= 64; ++program)
    {
        engine->loadChannelProgram (program, 0);
        const auto& table = engine->model.programEdits[0]->getVirtualParamTable();

        std::set<int> expected;
        std::map<int, juce::String> names;

        for (int row = 0; row < table.getAssignmentCount(); ++row)
        {
            const auto controller = table.getControllerSource (row);
            const auto subsystem = table.getSubsystem (row);

            if (controller < 0 || controller > 127 || controller == 0 || controller == 32 || subsystem < 1 || subsystem > 4
                || expected.count (controller) > 0)
                continue;

            expected.insert (controller);
            names[controller] = table.getParameterName (row);
        }

        std::set<int> recorded;

        for (auto list : { VP_HolderClass::synthList, VP_HolderClass::insertList, VP_HolderClass::aux1List, VP_HolderClass::aux2List })
            for (int slot = 0; slot < engine->vpHolder.getCount (list, 0); ++slot)
                EXPECT_TRUE (recorded.insert (engine->vpHolder.getAssignment (list, 0, slot)).second) << "program " << program;

        EXPECT_EQ (recorded, expected) << "program " << program;

        for (auto& [controller, name] : names)
            EXPECT_EQ (engine->getParamMap().getName (256 + controller), name);

        checkedRows += table.getAssignmentCount();
    }

    // Chains 0 on all three install nothing and still rebuild the lists.
    engine->applyChannelFxChains (0, 0, 0, 0);
    EXPECT_TRUE (engine->extractFxChain (0, 0).isEmpty());
    RecordProperty ("assignmentRowsChecked", checkedRows);
}

TEST_F (EngineFixture, AProgramWithTheLargestSegmentsNamesItsControllers)
{
    auto engine = startEngine();

    // Both counts at their largest, 65,535. Ids from 128 up cannot be asked for
    // (an assignment's id is one signed byte); ids 1 to 127 come last, twice.
    factorygen::ProgramPlan plan;
    plan.name = "Crafted";
    plan.layers.resize (1);
    constexpr int entries = 65535, named = 127;

    for (int d = 0; d < entries - 2 * named; ++d)
        plan.descriptions.push_back ({ 128 + d % 30000, 0xffff, {} });

    for (const auto* prefix : { "First ", "Second " })
        for (int id = 1; id <= named; ++id)
            plan.descriptions.push_back ({ id, 0, prefix + juce::String (id) });

    // Row a asks for id 127 - a % 128 (0 and below name nothing) and sets
    // controller 1 + a % 127: the first 127 rows name every controller.
    for (int a = 0; a < entries; ++a)
        plan.assignments.push_back ({ 1, 127 - a % 128, a % 100, 1 + a % 127 });

    const auto image = factorygen::buildProgramImage (plan).bytes;
    ASSERT_GT (image.getSize(), 780000u);
    constexpr int number = 4000, channel = 5;
    engine->model.programBank->getBank().insertObject (number, image);
    engine->loadChannelProgram (number, channel);

    std::vector<VirtualParamTable::Assignment> rows;
    engine->model.programEdits[channel]->getVirtualParamTable().copyAssignments (rows);
    ASSERT_EQ ((int) rows.size(), entries);

    for (const int a : { 0, 1, 126, 127, 128, 255, 40000, entries - 1 })
    {
        const auto id = 127 - a % 128;
        EXPECT_EQ (rows[(size_t) a].name, id >= 1 ? "First " + juce::String (id) : juce::String()) << a;
        EXPECT_EQ (rows[(size_t) a].source, 1 + a % 127) << a;
    }

    for (int controller = 1; controller <= named; ++controller)
    {
        if (controller == 32)
            continue; // bank select is never assigned

        EXPECT_EQ (engine->getParamMap().getName (ChannelParamMap::controllerRow (channel, controller)),
                   "First " + juce::String (128 - controller))
            << controller;
    }
}

TEST_F (EngineFixture, FxChainKindsAndCharacterCodes)
{
    auto engine = startEngine();
    auto& map = engine->getParamMap();
    map.setValue (0, 7);
    map.setValue (3, 8);
    map.setValue (6, 9);

    // Replacing a chain never writes the rows; an unknown kind does nothing.
    for (int kind : { 11, 12, 13, 14, 15 })
        engine->setChannelFxChain (100, kind, 0);

    EXPECT_EQ (map.getValue (0), 7);
    EXPECT_EQ (map.getValue (3), 8);
    EXPECT_EQ (map.getValue (6), 9);

    const std::pair<juce::String, int> codes[] { { "A", 65 }, { "~", 126 }, { "AB", 32 }, { "", 32 },
                                                 { juce::String::charToString ((juce::juce_wchar) 200), 32 } };

    for (auto& [text, code] : codes)
        EXPECT_EQ (MidiCntrState::getCharacterCode (text), code) << text;

    EXPECT_EQ (MidiCntrState::highSevenBits (200), 1);
    EXPECT_EQ (MidiCntrState::lowSevenBits (200), 72);
}

// A program change that leaves the channel's table as it was (a program the
// bank lacks decodes nothing) still leaves the channel exactly as a full
// rebuild would: whatever wrote its controller rows, names or lists since, and
// a layer filled since, is put right.
TEST_F (EngineFixture, AProgramChangePutsTheChannelsAssignmentsRightWhateverChangedThem)
{
    auto engine = startEngine();
    auto& map = engine->getParamMap();
    auto& bank = engine->model.programBank->getBank();
    auto& edit = *engine->model.programEdits[2];
    constexpr int channel = 2;

    // A program with assignments, and two numbers the bank lacks.
    int assigned = 0;
    std::vector<int> absent;

    for (int n = 1; n <= 8191 && (assigned == 0 || absent.size() < 2); ++n)
    {
        if (! bank.isValid (n))
        {
            if (absent.size() < 2)
                absent.push_back (n);
        }
        else if (assigned == 0)
        {
            engine->loadChannelProgram (n, channel);
            if (edit.getVirtualParamTable().getAssignmentCount() >= 4)
                assigned = n;
        }
    }

    ASSERT_GT (assigned, 0);
    ASSERT_EQ (absent.size(), 2u);

    struct ChannelView
    {
        std::vector<int> lists[VP_HolderClass::numLists];
        std::vector<int> values;
        juce::StringArray names;

        bool operator== (const ChannelView& o) const
        {
            return std::equal (std::begin (lists), std::end (lists), std::begin (o.lists)) && values == o.values && names == o.names;
        }
    };

    const auto view = [&]
    {
        ChannelView v;

        for (int list = 0; list < VP_HolderClass::numLists; ++list)
            for (int slot = 0; slot < engine->vpHolder.getCount ((VP_HolderClass::List) list, channel); ++slot)
                v.lists[list].push_back (engine->vpHolder.getAssignment ((VP_HolderClass::List) list, channel, slot));

        for (int controller = 0; controller < 128; ++controller)
        {
            v.values.push_back (map.getValue (ChannelParamMap::controllerRow (channel, controller)));
            v.names.add (map.getName (ChannelParamMap::controllerRow (channel, controller)));
        }

        return v;
    };

    engine->loadChannelProgram (assigned, channel);
    const auto expected = view();
    const auto firstNamed = engine->vpHolder.getAssignment (VP_HolderClass::synthList, channel, 0);
    ASSERT_GT (engine->vpHolder.getCount (VP_HolderClass::synthList, channel), 0);
    ASSERT_TRUE (map.getName (ChannelParamMap::controllerRow (channel, firstNamed)).isNotEmpty());

    juce::Array<int> columnValues;
    juce::StringArray columnNames;

    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };

    const Change changes[] = {
        { "nothing", [] {} },
        { "a controller value", [&] { map.setValue (ChannelParamMap::controllerRow (channel, firstNamed), 3); } },
        { "a value by the engine", [&] { engine->setParameter (ChannelParamMap::controllerRow (channel, firstNamed), 9, false, false, false, false); } },
        { "a name", [&] { map.setControllerName (ChannelParamMap::controllerRow (channel, firstNamed), "Other"); } },
        { "an emptied list", [&] { engine->vpHolder.clearChannel (channel); } },
        { "a list's count", [&] { engine->vpHolder.setCount (VP_HolderClass::aux2List, channel, 5); } },
        { "one more assignment", [&] { engine->vpHolder.addAux1Assignment (channel, 99, 1, "Extra", columnValues, columnNames, 0); } },
        { "all at once", [&]
          {
              map.setValue (ChannelParamMap::controllerRow (channel, firstNamed), 4);
              map.setControllerName (ChannelParamMap::controllerRow (channel, firstNamed), {});
              engine->vpHolder.clearChannel (channel);
          } },
    };

    for (const auto& change : changes)
    {
        for (int n : absent)
        {
            change.apply();
            engine->loadChannelProgram (n, channel);
            EXPECT_TRUE (view() == expected) << change.what << ", program " << n;
        }
    }

    // A layer filled after the channel was emptied is emptied by the next load.
    edit.setLayerImage (juce::MemoryBlock ((size_t) ObjProgramEditClass::layerRecordSize, true), 5, false);
    ASSERT_TRUE (edit.getLayer (5)->getImageBlock().getSize() > 0);
    engine->loadChannelProgram (absent[0], channel);
    EXPECT_EQ (edit.getLayer (5)->getImageBlock().getSize(), 0u);
}
