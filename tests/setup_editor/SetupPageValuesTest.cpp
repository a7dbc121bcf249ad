// The value a musician sets on a setup page is the value the instrument
// takes and the value the page shows again, read from the instrument's answer
// or from the setup edit buffer; and the MIX and ZONE pages read a zone's
// status alike.
#include "setup_editor/SetupEditFixture.h"

#include "setup_editor/Setp_Mix.h"
#include "setup_editor/Setp_Riff.h"
#include "setup_editor/Setp_Zone.h"

#include <map>

using namespace testsupport;

namespace
{
struct SetupPageValues : public SetupEditFixture
{
    /** The page's control for that parameter of the zone. */
    TavCont* controlFor (int parameter, int zone) const
    {
        if (auto* page = editor->getPage())
            for (auto* child : page->getChildren())
                if (auto* c = dynamic_cast<TavCont*> (child); c != nullptr && c->parameterNumber == parameter && c->a1 == zone)
                    return c;

        return nullptr;
    }
};

struct PageRows
{
    const char* name;
    int type;
    int modelPage;
    std::vector<int> parameters;
    bool keepsEditsInTheBuffer; // besides sending them
};
} // namespace

TEST_F (SetupPageValues, EveryRowShowsWhatItSentAtBothEndsAndBetweenAfterEitherReload)
{
    constexpr int zones = 6, zone = 2;
    const auto image = instrumentHolds (zones, 21);
    multi().setMultiImage (image);
    multi().takeUpdateCodes();
    openEditor();
    settle();
    editor->selectZone (zone);
    settle();
    const auto original = localZone (zone);

    // The range pairs, whose ends move each other, and the riff's Tempo, which
    // shares its field with Tempo Source, are left out.
    const PageRows pages[] = {
        { "ZONE", SetupEdit::zonePage, 43, { 2, 4, 11, 12, 13, 14, 19, 21, 22, 26, 28, 93, 31, 33, 36, 37 }, false },
        { "MIX", SetupEdit::mixPage, 43, { 2, 93, 26, 28, 21 }, true },
        { "RIFF", SetupEdit::riffPage, 35,
          { 257, 260, 262, 263, 264, 265, 270, 271, 272, 273, 274, 275, 276, 278, 288, 290, 291 }, false },
    };

    enum Point { lowest, middle, highest };

    for (const auto& page : pages)
    {
        SCOPED_TRACE (page.name);
        editor->createPage (zone, page.type);
        settle();

        for (auto point : { lowest, middle, highest })
        {
            SCOPED_TRACE (point);
            std::map<int, int> set;

            for (int parameter : page.parameters)
            {
                auto* c = controlFor (parameter, zone);
                ASSERT_NE (c, nullptr) << parameter;
                const int value = point == lowest ? c->getMinimum() : point == highest ? c->getMaximum()
                                                                                       : (c->getMinimum() + c->getMaximum()) / 2;
                c->setValueAndNotify (value, true, true);
                set[parameter] = value;
                pumpMessages (5);
            }

            settle();

            // What the instrument took, read as the edit buffer reads it.
            subObjZone held;
            held.setImage (instrumentSetup.getZone (zone));

            for (auto [parameter, value] : set)
                EXPECT_EQ (held.getParameter (page.modelPage, parameter), value) << "sent: " << parameter;

            // A page that keeps its edits shows them again from the buffer at once.
            if (page.keepsEditsInTheBuffer)
            {
                editor->createPage (zone, page.type);

                for (auto [parameter, value] : set)
                    EXPECT_EQ (controlFor (parameter, zone)->getValue(), value) << "buffer: " << parameter;

                settle();
            }

            // The zone as it was here, then asked for again: only the
            // instrument's answer brings the values.
            multi().setZoneImage (original, zone, false);
            editor->selectZone (zone);
            settle();

            for (auto [parameter, value] : set)
                EXPECT_EQ (controlFor (parameter, zone)->getValue(), value) << "instrument: " << parameter;

            // The page built again reads the buffer, which holds that answer now.
            editor->createPage (zone, page.type);

            for (auto [parameter, value] : set)
                EXPECT_EQ (controlFor (parameter, zone)->getValue(), value) << "reopened: " << parameter;

            settle();
        }
    }
}

TEST_F (SetupPageValues, MixAndZonePagesReadTheZoneStatusAlikeBeforeTheInstrumentAnswers)
{
    // The factory's first setup, and an instrument that answers nothing.
    engine->model.setupBank->loadSetupIntoMulti (1, multi());
    multi().takeUpdateCodes();
    instrument->setReplyFault (SimulatedInstrument::ReplyFault::silent);
    openEditor();
    settle();

    auto* zonePage = dynamic_cast<Setp_Zone*> (editor->getPage());
    ASSERT_NE (zonePage, nullptr);
    ASSERT_EQ (zonePage->getRow (Setp_Zone::statusRow)->getValueText(), "Active");

    const int count = multi().getZoneCount();
    std::vector<int> fromZonePage;
    for (int z = 0; z < count; ++z)
    {
        editor->selectZone (z);
        fromZonePage.push_back (zonePage->getRow (Setp_Zone::statusRow)->getValue());
    }

    editor->createPage (0, SetupEdit::mixPage);
    auto* mix = dynamic_cast<Setp_Mix*> (editor->getPage());
    ASSERT_NE (mix, nullptr);
    settle();

    for (int z = 0; z < count; ++z)
    {
        SCOPED_TRACE (z);
        auto* status = mix->getRow (Setp_Mix::statusRow, z);
        EXPECT_EQ (status->getValue(), fromZonePage[(size_t) z]);

        // An active zone of the shown group shows its strip.
        if (z < Setp_Mix::columnsShown)
        {
            EXPECT_EQ (mix->getRow (Setp_Mix::volumeRow, z)->isVisible(), status->getValue() == 2);
        }
    }

    saveRender (renderComponent (*editor), "SetupMixOffline");
}
