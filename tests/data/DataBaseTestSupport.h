#pragma once

#include "data/ZentaroDataBaseManagment.h"
#include "support/TempDirTest.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// The shipped seed files, read from the source tree.
inline QString sourceResourceFile(const QString& name)
{
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).filePath(QStringLiteral("../../Resource/") + name);
}

// The seed line encoding, written independently of the program's decoder.
inline QByteArray encodeSeedLine(const QString& text)
{
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";
    const QByteArray bytes = text.toLatin1();
    QByteArray out;
    quint32 acc = 0;
    int bits = 0;
    for (char c : bytes) {
        acc = (acc << 8) | quint8(c);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += alphabet[(acc >> bits) & 63];
        }
        acc &= (1u << bits) - 1;
    }
    if (bits)
        out += alphabet[(acc << (6 - bits)) & 63];
    return out;
}

// A test with a new, empty collection database (schema and first rows, no seed). The file is
// a copy of one made once by the creation code and kept beside the test program, one per
// schema text, so that the test processes share the work.
class NewDatabaseTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_TRUE(QFile::copy(patternDatabase(), dbPath()));
        QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
        fb::ConnectParams params;
        params.database = dbPath();
        att = fb::Attachment::attach(params);
    }
    void TearDown() override { att.reset(); }

    static NewDatabaseFacts patternFacts()
    {
        NewDatabaseFacts facts = NewDatabaseFacts::make(110);
        facts.databaseGuid = QStringLiteral("0F3B8E2A-6C1D-4A7B-9E5F-2D4C6B8A0E13");
        facts.created = QDate(2024, 2, 29);
        facts.systemStatusNames = {"Status", "Have", "Wish", "Trade", "Sell"};
        return facts;
    }

    static QString patternDatabase()
    {
        const NewDatabaseFacts facts = patternFacts();
        const QByteArray key =
            QCryptographicHash::hash(CreateDatabaseScript(facts).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures");
        const QString pattern = folder + QStringLiteral("/schema-") + QString::fromLatin1(key) + QStringLiteral(".fdb");
        if (QFileInfo::exists(pattern))
            return pattern;
        QDir().mkpath(folder);
        QTemporaryDir work(folder + QStringLiteral("/making-XXXXXX"));
        const QString made = QDir(work.path()).filePath(QStringLiteral("pattern.fdb"));
        CreateDatabaseOptions options;
        options.facts = facts;
        CreateDatabaseFile(made, options);
        // Another test process may have made it meanwhile: either file will do.
        if (!QFile::rename(made, pattern) && !QFileInfo::exists(pattern))
            ADD_FAILURE() << "cannot keep the pattern database";
        return pattern;
    }

    QVariant value(const QString& sql, const QVariantList& params = {}) { return att->queryValue(sql, params); }
    int count(const QString& sql, const QVariantList& params = {}) { return value(sql, params).toInt(); }

    std::unique_ptr<fb::Attachment> att;
};
