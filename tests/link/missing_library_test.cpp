// The editor started from a folder without its device library keeps running and says why at
// every tick.

#include "link/link_test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(MissingLibrary, EditorPrintsAClearLineAtEachTickAndKeepsRunning) {
    linktest::app();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString editor = folder.filePath("velmora");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_BUILD_DIR "/velmora"), editor));
    QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QDir(folder.path()).mkpath("assets/alg"));  // everything but assets/lib

    QProcess run;
    // Its own runtime folder: the editor holds its one-editor lock there.
    ASSERT_TRUE(QDir().mkdir(folder.filePath("runtime"),
                             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", folder.filePath("runtime"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::SeparateChannels);
    run.start(editor, {});
    ASSERT_TRUE(run.waitForStarted(5000));
    EXPECT_FALSE(run.waitForFinished(1000))
        << "the editor ended: " << run.readAllStandardError().toStdString();
    ASSERT_EQ(run.state(), QProcess::Running);
    run.kill();
    ASSERT_TRUE(run.waitForFinished(5000));

    const QString errors = QString::fromUtf8(run.readAllStandardError());
    const QString expected =
        "device library not loaded: " + folder.filePath("assets/lib/libZuDEREroro.so") + ":";
    EXPECT_GE(errors.count(expected), 10) << errors.left(2000).toStdString();
}

}  // namespace
