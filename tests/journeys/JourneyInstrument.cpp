/*
 * Builds one simulated instrument out of four parts (master object, per-channel programs, setup
 * buffer and object-protocol peer), each of which installs its own handlers on the one
 * SimulatedInstrument. route() catches each part's handlers right after that part attaches, then
 * replaces them with dispatchers that hand every message to the part or parts it belongs to. The
 * peer's program bank starts as every non-empty program of the factory bank, and each channel
 * starts on program 1. Factory banks are loaded once per type and shared by every instrument in
 * the process.
 */
#include "journeys/JourneyInstrument.h"

#include "object_model/FactoryBanks.h"

namespace testsupport
{
namespace
{
using Kind = SimulatedInstrument::Kind;
using Handler = SimulatedInstrument::Handler;

// Kinds are compared with a message's number and name edit-buffer slots; types index the banks
// (factoryBank, the peer's objects).
constexpr int journeyProgramKind = 2;
constexpr int journeySetupKind = 11;
constexpr int journeyMasterKind = 4;
constexpr int journeyProgramType = 138;
constexpr int journeySetupType = 155;

// The setup request of the object protocol's multi info, which the banks answer.
bool isMultiInfoRequest (const SimulatedInstrument::Message& m)
{
    // All three fields must match; any other setup-kind request still goes to the setup buffer's
    // handler.
    return m.number == journeySetupKind && m.objectByte7 == 32 && m.subCode == 51;
}
} // namespace

JourneyInstrument::JourneyInstrument (FakeMidiBackend& backend, const juce::String& fromSystem, const juce::String& toSystem)
    : instrument (backend, fromSystem, toSystem)
{
    // Must come first: route() creates master and channelPrograms, which playProgram dereferences
    // below.
    route();

    // The peer holds the same bytes a fresh program ships with, so the two agree until a write
    // changes one side.
    const auto& programs = factoryBank (journeyProgramType);
    for (int n : storedPrograms())
        peer.addObject (journeyProgramType, n, programs.extractObject (n));

    // Playing program 1 on each channel also fills each channel's edit buffer from the peer's
    // copy.
    for (int channel = 0; channel < 16; ++channel)
        playProgram (channel, 1);
}

JourneyInstrument::~JourneyInstrument()
{
    // The parts go before the instrument's thread: nothing may call them after.
    for (auto kind : { Kind::objectRequest, Kind::objectProtocol, Kind::objectMessage, Kind::parameter, Kind::command,
                       Kind::programSelect })
        instrument.setHandler (kind, {});

    // Handlers are cleared first so no new message reaches a part; the wait then lets one already
    // running finish before the members it captured are destroyed.
    instrument.waitUntilIdle();
}

const ObjectBank& JourneyInstrument::factoryBank (int type)
{
    // Built lazily, one bank per type, and kept for the whole run; the lock makes concurrent
    // callers see one load per type, and map nodes never move, so returned references stay valid.
    static std::map<int, std::unique_ptr<ObjectBank>> banks;
    static juce::CriticalSection lock;
    const juce::ScopedLock sl (lock);

    auto& bank = banks[type];
    if (bank == nullptr)
    {
        bank = std::make_unique<ObjectBank>();
        // Numbers 1 through the type's last number are loaded from the built-in image.
        bank->loadBank (type, FactoryBanks::getFactoryImage (type), 1, FactoryBanks::getLastNumber (type));
    }
    return *bank;
}

juce::Array<int> JourneyInstrument::storedPrograms()
{
    const auto& programs = factoryBank (journeyProgramType);
    juce::Array<int> numbers;
    // Only valid numbers with a non-empty image are kept, so the constructor and
    // playDistinctPrograms never put a channel on an empty slot.
    for (int n : programs.listObjects (0, 0))
        if (programs.isValid (n) && ! programs.extractObject (n).isEmpty())
            numbers.add (n);
    return numbers;
}

void JourneyInstrument::playProgram (int channel, int program)
{
    // The image comes from the peer, not the factory bank, so a program changed by a named write
    // plays as it was written.
    master->setChannelProgram (channel, program);
    const auto image = peer.getObject (journeyProgramType, program);
    channelPrograms->setProgram (channel, image);
    peer.setEditBuffer (journeyProgramKind, channel, image);
}

void JourneyInstrument::route()
{
    // Each part installed its handlers on the one instrument; the last one
    // installed wins, so they are collected here and given their messages.
    master = std::make_unique<InstrumentObjects> (instrument);
    // Each getHandler right after a part attaches captures what that part just installed, before
    // the next part overwrites it; moving these lines would capture another part's handler.
    const Handler masterRequests = instrument.getHandler (Kind::objectRequest);
    channelPrograms = std::make_unique<InstrumentPrograms> (instrument);
    const Handler programRequests = instrument.getHandler (Kind::objectRequest);
    const Handler programParameters = instrument.getHandler (Kind::parameter);
    const Handler programMessages = instrument.getHandler (Kind::objectMessage);
    setupBuffer.attach (instrument);
    const Handler setupRequests = instrument.getHandler (Kind::objectRequest);
    const Handler setupCommands = instrument.getHandler (Kind::command);
    const Handler setupParameters = instrument.getHandler (Kind::parameter);
    const Handler zoneWrites = instrument.getHandler (Kind::objectMessage);
    peer.attach (instrument);
    const Handler protocolRequests = instrument.getHandler (Kind::objectRequest);
    const Handler nameWrites = instrument.getHandler (Kind::objectMessage);
    const Handler categoryParameters = instrument.getHandler (Kind::parameter);

    // For example number 4 goes to the master, 2 to the programs, 11 to the setup buffer unless it
    // is the multi info request; everything else, that request included, goes to the peer.
    instrument.setHandler (Kind::objectRequest,
                           [masterRequests, programRequests, setupRequests, protocolRequests] (SimulatedInstrument& i, const SimulatedInstrument::Message& m)
                           {
                               if (m.number == journeyMasterKind)
                                   masterRequests (i, m);
                               else if (m.number == journeyProgramKind)
                                   programRequests (i, m);
                               else if (m.number == journeySetupKind && ! isMultiInfoRequest (m))
                                   setupRequests (i, m);
                               else
                                   protocolRequests (i, m);
                           });

    instrument.setHandler (Kind::objectMessage,
                           [this, programMessages, zoneWrites, nameWrites] (SimulatedInstrument& i, const SimulatedInstrument::Message& m)
                           {
                               // The program and zone handlers apply the write first; the peer's
                               // edit buffers are then refreshed so that nameWrites stores the
                               // result.
                               programMessages (i, m);
                               zoneWrites (i, m);

                               // A named write stores the edit buffer as it is now, edits and all.
                               for (int channel = 0; channel < 16; ++channel)
                                   peer.setEditBuffer (journeyProgramKind, channel, channelPrograms->getProgram (channel));
                               // An empty setup buffer is not copied, so it never replaces the
                               // setup edit buffer the peer already holds.
                               if (setupBuffer.getZoneCount() > 0)
                                   peer.setEditBuffer (journeySetupKind, 0, setupBuffer.getImage());
                               nameWrites (i, m);
                           });

    instrument.setHandler (Kind::parameter,
                           [programParameters, categoryParameters, setupParameters] (SimulatedInstrument& i, const SimulatedInstrument::Message& m)
                           {
                               // Every parameter edit is offered to all three parts in turn.
                               programParameters (i, m);
                               categoryParameters (i, m);
                               setupParameters (i, m);
                           });

    // Commands are handed only to the setup buffer's handler.
    instrument.setHandler (Kind::command, setupCommands);

    // A setup selected is the one the setup edit buffer then holds, as the
    // instrument keeps it (a written one) or as it left the factory.
    instrument.setHandler (Kind::setupSelect,
                           [this] (SimulatedInstrument&, const SimulatedInstrument::Message& m)
                           {
                               // For example, a setup written earlier is found in the peer; a
                               // never-written one falls back to the factory image; if both are
                               // empty the buffer keeps what it held.
                               auto image = peer.getObject (journeySetupType, m.value);
                               if (image.isEmpty())
                                   image = factoryBank (journeySetupType).extractObject (m.value);
                               if (! image.isEmpty())
                                   setupBuffer.loadImage (image);
                           });

    instrument.setHandler (Kind::programSelect,
                           [this] (SimulatedInstrument&, const SimulatedInstrument::Message& m)
                           {
                               // Program selects on channels outside 0..15 are ignored.
                               if (juce::isPositiveAndBelow (m.channel, 16))
                                   playProgram (m.channel, m.value);
                           });
}
} // namespace testsupport
