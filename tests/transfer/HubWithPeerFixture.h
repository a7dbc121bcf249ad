#pragma once

#include "shell/HubTestFixture.h"
#include "support/ObjectProtocolPeer.h"
#include "transfer/TransferDialogFixture.h"

namespace testsupport
{
/** The hub on the simulated instrument, with a peer the test may attach to
    answer the object protocol; buttons clicked as the mouse clicks them. */
struct HubWithPeerFixture : public ConnectedHubFixture
{
    static void click (DovBut& button) { TransferDialogFixture::click (button); }

    void TearDown() override
    {
        instrument = nullptr; // before the peer it answers with
        ConnectedHubFixture::TearDown();
    }

    ObjectProtocolPeer peer;
};
} // namespace testsupport
