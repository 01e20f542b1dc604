// The maintenance tool run where no display can be opened: the completion text goes
// to stdout and the run succeeds.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "holidays/builtin_holidays.h"
#include "test_support.h"

namespace tk {
namespace {

TEST(SaizitsuTool, WithoutADisplayPrintsTheCompletionTextAndSucceeds) {
  struct Case {
    const char* name;
    const char* display;   // null: unset
    const char* platform;  // null: unset
  };
  const Case cases[] = {
      {"no display at all", nullptr, nullptr},
      {"a display nobody serves", ":77", nullptr},
      {"the user's platform list without a fallback", nullptr, "xcb"},
  };
  const QByteArray table = test::DataFile("Saizitsu.dat");
  ASSERT_FALSE(table.isEmpty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WorkDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_LOGGING_RULES"})
      env.remove(QString::fromLatin1(name));
    if (c.display) env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
    if (c.platform) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));

    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.setWorkingDirectory(dir.path());
    tool.start(QStringLiteral(TEKARIMO_SAIZITSU_TOOL), {});
    ASSERT_TRUE(tool.waitForStarted(10000));
    if (!tool.waitForFinished(60000)) {
      tool.kill();
      tool.waitForFinished();
      FAIL() << "the tool waits (a box was shown)";
    }
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(tool.exitCode(), 0) << err.toStdString();
    EXPECT_EQ(tool.readAllStandardOutput().toStdString(), "571\n" + Saizi2GetCompletionText().toStdString() + "\n");
    // The platforms tried on the way are not reported as faults.
    EXPECT_FALSE(err.contains("qt.qpa")) << err.toStdString();
    EXPECT_EQ(dir.Read("Saizitsu.dat"), table);
  }
}

}  // namespace
}  // namespace tk
