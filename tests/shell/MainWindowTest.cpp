#include <gtest/gtest.h>

#include "Main_Class/RZ8EditorApplication.h"
#include "support/TestEnvironment.h"

using namespace testsupport;

TEST (MainWindow, OpensBorderlessAtOriginWithItsNameAndSize)
{
    SKIP_WITHOUT_DISPLAY();

    RZ8EditorApplication::MainWindow window (RZ8EditorApplication::applicationName);
    pumpMessages (100);

    EXPECT_EQ (window.getName(), "V7310-61 Controller");
    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_NE (window.getPeer(), nullptr);
    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (0, 0, 1024, 768));
    EXPECT_EQ (window.getTitleBarHeight(), 0);
    EXPECT_TRUE (window.isResizable());
    EXPECT_FALSE (window.isUsingNativeTitleBar());
    EXPECT_EQ (window.getDesktopWindowStyleFlags() & juce::ComponentPeer::windowHasTitleBar, 0);

    // A resizable border but no corner resizer among the window's children.
    bool hasCornerResizer = false;
    for (auto* child : window.getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            hasCornerResizer = true;
    EXPECT_FALSE (hasCornerResizer);
}

TEST (MainWindow, ApplicationIdentity)
{
    EXPECT_STREQ (RZ8EditorApplication::applicationName, "V7310-61 Controller");
    EXPECT_STREQ (RZ8EditorApplication::applicationVersion, "1.0.2");
}
