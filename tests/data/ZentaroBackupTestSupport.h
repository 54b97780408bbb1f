#pragma once

// Helpers of the backup tests: a database with items and pictures, a fingerprint of its whole
// content, and zip archives written by hand.

#include "DataModuleZentaroTestSupport.h"

#include "data/ZentaroBackup.h"

#include <QCryptographicHash>
#include <QDirIterator>

#include <zip.h>

class BackupTest : public DataModuleTest
{
protected:
    // A collection file with items, text and picture blobs.
    QString databaseWithItems(const QString& name = QStringLiteral("coins.fdb"), int items = 40)
    {
        const QString path = newDatabase(name);
        auto att = attach(path);
        for (int i = 0; i < items; ++i) {
            QByteArray picture(3000 + i, char(i));
            att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (UNIQUE_GUID, NAME, ISSUED_YEAR, NOTE, IMAGE_FRONT_SMALL) "
                                        "VALUES (?, ?, ?, ?, ?)"),
                         {NewGuid36(), QStringLiteral("Coin %1 'ä'").arg(i), 1900 + i,
                          QStringLiteral("Note of item %1").arg(i).repeated(20), picture});
        }
        return path;
    }

    // Row counts and content of every user table, as one text per table.
    QStringList fingerprint(const QString& path)
    {
        auto att = attach(path);
        QStringList out;
        const auto tables = att->queryRows(QStringLiteral(
            "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
            "AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
        for (const auto& row : tables) {
            const QString table = row[0].toString();
            const auto rows = att->queryRows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
            QCryptographicHash hash(QCryptographicHash::Sha1);
            for (const auto& r : rows)
                for (const QVariant& v : r)
                    hash.addData(v.isNull() ? QByteArray("<null>") : v.toString().toUtf8() + v.toByteArray());
            out << QStringLiteral("%1:%2:%3").arg(table).arg(rows.size()).arg(QString::fromLatin1(hash.result().toHex()));
        }
        return out;
    }

    static QByteArray fileHash(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(&f);
        return hash.result();
    }

    // Every file below the folder, relative to it.
    static QStringList filesBelow(const QString& folder)
    {
        QStringList out;
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(folder).relativeFilePath(it.next());
        out.sort();
        return out;
    }

    // A zip archive with the given entries (name, content).
    static void writeZip(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries)
    {
        int code = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(z, nullptr);
        for (const auto& [name, content] : entries) {
            // libzip copies nothing: the buffer lives until zip_close.
            auto* copy = new QByteArray(content);
            zip_source_t* src = zip_source_buffer(z, copy->constData(), zip_uint64_t(copy->size()), 0);
            ASSERT_GE(zip_file_add(z, name.constData(), src, ZIP_FL_ENC_RAW), 0) << name.constData();
            kept.emplace_back(copy);
        }
        // An archive without entries is written as an empty file by libzip; write the end
        // record by hand then.
        if (entries.isEmpty()) {
            zip_discard(z);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
            return;
        }
        ASSERT_EQ(zip_close(z), 0);
    }

    // The entry names of an archive.
    static QStringList zipEntries(const QString& path)
    {
        int code = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (!z)
            return {QStringLiteral("<not a zip>")};
        QStringList names;
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
            names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
        zip_discard(z);
        return names;
    }

    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static inline std::vector<std::unique_ptr<QByteArray>> kept;
};
