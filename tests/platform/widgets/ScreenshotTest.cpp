// The screenshot support itself: where pictures go and which names it takes.

#include "support/gui/Screenshot.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(Screenshot, WritesTheWidgetAsAPngNamedInTheFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/shots";
    // Points the screenshot folder at a path inside the temporary folder for this test's scope
    // only.
    testsupport::ScopedEnv env("KESTROV_SCREENSHOT_DIR", folder);
    QWidget widget;
    widget.resize(300, 200);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, QColor(10, 200, 30));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);

    ASSERT_TRUE(testsupport::SaveScreenshot(widget, "plain-300x200"));
    const QImage saved(folder + "/plain-300x200.png");
    EXPECT_EQ(saved.size(), QSize(300, 200));
    EXPECT_EQ(saved.pixel(150, 100), qRgb(10, 200, 30));

    bool written = true;
    // A name with a path part fails the check without stopping the test, names the bad input,
    // returns false and writes nothing.
    EXPECT_NONFATAL_FAILURE(written = testsupport::SaveScreenshot(widget, "../x"), "../x");
    EXPECT_FALSE(written);
    // An upper-case name is refused the same way.
    EXPECT_NONFATAL_FAILURE(testsupport::SaveScreenshot(widget, "Upper"), "Upper");
    // Only the first, valid picture was written into the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"plain-300x200.png"});
    EXPECT_FALSE(QFile::exists(dir.path() + "/x.png"));
}

TEST(Screenshot, AFailedWriteFailsTheTest)
{
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The folder path runs through a plain file, so the folder can never be created.
    testsupport::ScopedEnv env("KESTROV_SCREENSHOT_DIR", dir.path() + "/file/shots");
    QWidget widget;
    widget.resize(10, 10);
    // The failure message must say that it cannot write.
    EXPECT_NONFATAL_FAILURE(testsupport::SaveScreenshot(widget, "blocked"), "cannot write");
}

}  // namespace
