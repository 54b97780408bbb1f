#pragma once

#include "data/ZentaroDataBaseManagment.h"
#include "support/TempDirTest.h"

#include <QDir>
#include <QFileInfo>

// The shipped seed files, read from the source tree.
inline QString sourceResourceFile(const QString& name)
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../Resource/") + name);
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

// A test with a fresh, empty collection database (schema and first rows, no seed).
class NewDatabaseTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        CreateDatabaseOptions options;
        options.facts = NewDatabaseFacts::make();
        CreateDatabaseFile(dbPath(), options);
        fb::ConnectParams params;
        params.database = dbPath();
        att = fb::Attachment::attach(params);
    }
    void TearDown() override { att.reset(); }

    QVariant value(const QString& sql, const QVariantList& params = {}) { return att->queryValue(sql, params); }
    int count(const QString& sql, const QVariantList& params = {}) { return value(sql, params).toInt(); }

    std::unique_ptr<fb::Attachment> att;
};
