#include "shell/ZentaroSingleInstance.h"

#include "support/TempDirTest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QUuid>

namespace {

class SingleInstanceTest : public TempDirTest
{
protected:
    // A name of its own for every test, so runs never meet.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();

    static bool waitFor(const std::function<bool()>& condition)
    {
        QDeadlineTimer deadline(5000);
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
};

TEST_F(SingleInstanceTest, SecondStartAsksTheFirstToShowItself)
{
    auto first = std::make_unique<TSingleInstanceGuard>(id, tempDir());
    int requests = 0;
    first->OnShowRequested = [&] { ++requests; };
    ASSERT_TRUE(first->tryAcquire());
    EXPECT_TRUE(first->isPrimary());

    TSingleInstanceGuard second(id, tempDir());
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_FALSE(second.isPrimary());
    EXPECT_TRUE(second.notifyRunningInstance());
    EXPECT_TRUE(waitFor([&] { return requests == 1; }));

    // Once the first run ended, the next start is the first one again.
    first.reset();
    TSingleInstanceGuard third(id, tempDir());
    EXPECT_TRUE(third.tryAcquire());
}

TEST_F(SingleInstanceTest, LeftoversOfAKilledRunDoNotBlockTheNextStart)
{
    TSingleInstanceGuard probe(id, tempDir());
    // The lock file of a process that no longer exists, as a killed run leaves it.
    QProcess process;
    process.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(process.waitForStarted());
    const qint64 deadPid = process.processId();
    process.kill();
    process.waitForFinished();
    QByteArray content;
    {
        QLockFile lock(probe.lockFileName());
        ASSERT_TRUE(lock.tryLock(0));
        QFile f(probe.lockFileName());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        content = f.readAll();
    }
    const qsizetype lineEnd = content.indexOf('\n');
    ASSERT_GT(lineEnd, 0);
    content = QByteArray::number(deadPid) + content.mid(lineEnd);
    QFile lockFile(probe.lockFileName());
    ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly));
    lockFile.write(content);
    lockFile.close();
    // The socket file left behind (a plain file of that name is just as much in the way).
    QLocalServer::removeServer(probe.serverName());
    QLocalServer leftover;
    ASSERT_TRUE(leftover.listen(probe.serverName()));
    const QString socketPath = leftover.fullServerName();
    leftover.close();
    QFile stale(socketPath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    TSingleInstanceGuard next(id, tempDir());
    int requests = 0;
    next.OnShowRequested = [&] { ++requests; };
    ASSERT_TRUE(next.tryAcquire());
    TSingleInstanceGuard later(id, tempDir());
    EXPECT_FALSE(later.tryAcquire());
    EXPECT_TRUE(later.notifyRunningInstance());
    EXPECT_TRUE(waitFor([&] { return requests == 1; }));
}

TEST_F(SingleInstanceTest, NobodyListeningIsNoAnswer)
{
    TSingleInstanceGuard lonely(id, tempDir());
    EXPECT_FALSE(lonely.notifyRunningInstance(200));
}

} // namespace
