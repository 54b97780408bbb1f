// The engine's lock folder of each user, and a collection that another process holds open.
//
// The cases that need a process of their own start this test program again with one disabled
// test, EngineChild.DISABLED_Run, told by its environment what to do:
//   ZENTARO_CHILD_CREATE=<file>  create a database there, print the lock folder, end;
//   ZENTARO_CHILD_HOLD=<file>    attach to it, print "attached", hold it until stdin closes.

#include "DataModuleZentaroTestSupport.h"

#include "platform/firebird/Firebird.h"
#include "platform/firebird/FirebirdLockFolder.h"

#include "data/ZentaroKnownDatabases.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <iostream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- The choice of folder ----------------------------------------------------------------

struct FolderCase
{
    const char* name;
    QString preset, runtime, cache;
    QString expected;
};

TEST(EngineLockFolder, ChoiceOfFolder)
{
    const QString uid = QString::number(::geteuid());
    const FolderCase cases[] = {
        {"set before: kept", "/srv/locks", "/run/user/1000", "/home/a/.cache", "/srv/locks"},
        {"runtime folder first", "", "/run/user/1000", "/home/a/.cache", "/run/user/1000/zentaro-firebird"},
        {"no runtime folder: the cache", "", "", "/home/a/.cache", "/home/a/.cache/zentaro-firebird"},
        {"neither: a folder of the user in the temporary folder", "", "", "", "/tmp/zentaro-firebird-" + uid},
    };
    for (const FolderCase& c : cases)
        EXPECT_EQ(fb::chooseLockFolder(c.preset, c.runtime, c.cache, QStringLiteral("/tmp")), c.expected) << c.name;
}

// ---- Runs in a process of their own --------------------------------------------------------

QProcess* startChild(const QProcessEnvironment& env)
{
    auto* child = new QProcess;
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=EngineChild.DISABLED_Run"), QStringLiteral("--gtest_also_run_disabled_tests")});
    return child;
}

// The environment of this process without a lock folder of its own.
QProcessEnvironment childEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    return env;
}

// The line the child printed that starts with `tag`, without it.
QString childLine(const QByteArray& output, const QString& tag)
{
    for (const QByteArray& line : output.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.startsWith(tag))
            return text.mid(tag.size());
    }
    return QString();
}

TEST(EngineChild, DISABLED_Run)
{
    const QString create = qEnvironmentVariable("ZENTARO_CHILD_CREATE");
    const QString hold = qEnvironmentVariable("ZENTARO_CHILD_HOLD");
    if (!create.isEmpty()) {
        fb::ConnectParams p;
        p.database = create;
        fb::Attachment::create(p)->detach();
        std::cout << "lock-folder:" << qEnvironmentVariable("FIREBIRD_LOCK").toStdString() << std::endl;
    } else if (!hold.isEmpty()) {
        fb::ConnectParams p;
        p.database = hold;
        auto att = fb::Attachment::attach(p);
        std::cout << "attached" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        att->detach();
    }
}

struct ChildFolderCase
{
    const char* name;
    QString preset;   // FIREBIRD_LOCK given to the child, relative to the test's folder
    QString runtime;  // XDG_RUNTIME_DIR; XDG_CACHE_HOME is always "cache"
    QString expected;
};

class EngineLockFolderProcessTest : public TempDirTest, public ::testing::WithParamInterface<ChildFolderCase>
{
};

// The engine of a new process keeps its lock files where the choice says, in a folder closed to
// everyone else; a folder set in the environment is taken as it is.
TEST_P(EngineLockFolderProcessTest, EngineKeepsItsLockFilesThere)
{
    const ChildFolderCase c = GetParam();
    const auto inTest = [this](const QString& relative) { return relative.isEmpty() ? QString() : tempPath(relative); };
    QProcessEnvironment env = childEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("ZENTARO_CHILD_CREATE"), dbPath());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), tempPath(QStringLiteral("cache")));
    if (!c.preset.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(inTest(c.preset)));
        env.insert(QStringLiteral("FIREBIRD_LOCK"), inTest(c.preset));
    }
    if (!c.runtime.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(inTest(c.runtime)));
        QFile::setPermissions(inTest(c.runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), inTest(c.runtime));
    }
    std::unique_ptr<QProcess> child(startChild(env));
    ASSERT_TRUE(child->waitForFinished(60000));
    ASSERT_EQ(child->exitCode(), 0);
    const QString folder = inTest(c.expected);
    EXPECT_EQ(childLine(child->readAllStandardOutput(), QStringLiteral("lock-folder:")), folder);

    // The lock table itself goes when the engine ends; its start-up mark stays.
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("fb_init"))))
        << "the engine did not start up in " << folder.toStdString();
    if (c.preset.isEmpty()) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, EngineLockFolderProcessTest,
    ::testing::Values(ChildFolderCase{"Preset", "preset", "run", "preset"},
                      ChildFolderCase{"Runtime", "", "run", "run/zentaro-firebird"},
                      ChildFolderCase{"Cache", "", "", "cache/zentaro-firebird"}),
    [](const ::testing::TestParamInfo<ChildFolderCase>& info) { return std::string(info.param.name); });

// ---- A collection held open by another process ---------------------------------------------

struct HolderCase
{
    const char* name;
    bool ownLockFolder;  // the holder keeps its lock files apart, as another user's program does
};

class DatabaseHeldElsewhereTest : public DataModuleTest, public ::testing::WithParamInterface<HolderCase>
{
};

TEST_P(DatabaseHeldElsewhereTest, OpeningSaysItIsOpenInAnotherProgramAndWritesNothing)
{
    const QString path = newDatabase();
    writeIni({});
    const QByteArray iniBefore = iniBytes();
    const QVariant lastRunBefore = valueIn(path, QStringLiteral("SELECT MAX(DATABASE_LAST_RUN) FROM COM_DATABASE"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (GetParam().ownLockFolder) {
        env.insert(QStringLiteral("FIREBIRD_LOCK"), tempPath(QStringLiteral("other-user-locks")));
        ASSERT_TRUE(QDir().mkpath(tempPath(QStringLiteral("other-user-locks"))));
    }
    env.insert(QStringLiteral("ZENTARO_CHILD_HOLD"), path);
    std::unique_ptr<QProcess> holder(startChild(env));
    QByteArray said;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        said += holder->readAllStandardOutput();
        return said.contains("attached\n") || holder->state() == QProcess::NotRunning;
    }, 60000));
    ASSERT_TRUE(said.contains("attached\n")) << "the holder did not attach: " << said.toStdString();
    ScriptedWaitUi boxes;

    EXPECT_FALSE(OpenDatabase(path));
    EXPECT_FALSE(dm->DatabaseOpen());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, TDMZentaro::DatabaseInUseMessage(path));
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("open in another program")));
    EXPECT_EQ(iniBytes(), iniBefore) << "not added to the known collections";

    holder->closeWriteChannel();
    ASSERT_TRUE(holder->waitForFinished(60000));
    EXPECT_EQ(holder->exitCode(), 0);
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT MAX(DATABASE_LAST_RUN) FROM COM_DATABASE")), lastRunBefore);

    // Closed there: it opens here.
    messages.clear();
    EXPECT_TRUE(OpenDatabase(path));
    EXPECT_TRUE(messages.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Holders, DatabaseHeldElsewhereTest,
                         ::testing::Values(HolderCase{"SameLockFolder", false}, HolderCase{"OwnLockFolder", true}),
                         [](const ::testing::TestParamInfo<HolderCase>& info) { return std::string(info.param.name); });

} // namespace
