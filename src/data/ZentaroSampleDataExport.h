#pragma once

// The writer of the sample-data file ("SampleData.dat", read by ImportSampleData in
// data/ZentaroDataBaseManagment.h) from items of the collection: the developer's way of making
// the sample items a new database starts with.
//
// One record per item, in the order given: 38 fields, each on its own line as its value followed
// by ";" (the last without), then a line "-----". UTF-8, every line ending with CR LF. Fields:
// 0 NAME, 1 NAME_SORT, 2 the UNIQUE_NUMBER of the item's country (empty without one), 3 SERIES,
// 4 SERIES_SORT, 5 ISSUED_YEAR, 6 DENOMINATION, 7 CURRENCY, 8 MINTAGE, 9 MINT, 10 DISTRIBUTION,
// 11 WORLD_COINS_NUMBER, 12 CATALOG_NUMBER, 13 COLNECT_CATALOG_NUMBER, 14 FIRST_ISSUED_YEAR,
// 15 FIRST_ISSUED_DATE ("yyyy-mm-dd"), 16 LAST_ISSUED_YEAR, 17 LAST_ISSUED_DATE, 18 COMPOSITION,
// 19 COMPOSITION_DETAILS, 20 WEIGHT, 21 DIAMETER, 22 EDGE, 23 RIM, 24 SHAPE, 25 ORIENTATION,
// 26 MOTIF_OBVERSE, 27 MOTIF_REVERSE, 28 UNIQUE_NUMBER, 29 UNIQUE_GUID, 30 the UNIQUE_NUMBERs of
// the item's keywords joined by ",", 31 the STA_IDs of its status links joined by ",",
// 32 COLNECT_IMAGE_FRONT_URL, 33 IMAGE_FRONT_SMALL, 34 IMAGE_FRONT_LARGE, 35 COLNECT_IMAGE_BACK_URL,
// 36 IMAGE_BACK_SMALL, 37 IMAGE_BACK_LARGE. Pictures are standard Base64 in lines of 76
// characters; an empty picture is an empty field. Values are written as they stand: a ";" or a
// line break inside a value cannot be carried by the format.

#include <QByteArray>
#include <QList>
#include <QString>

class Connection;
class QIODevice;

// The name of the file in the chosen folder.
QString SampleDataExportFileName();
// Standard Base64 of ABytes in lines of 76 characters joined by CR LF (no line end after the last).
QByteArray SampleDataBase64Lines(const QByteArray& ABytes);
// Writes the records of the items AIds, read on AConnection, to AOut. An id without an item is
// skipped. Throws the database's error; what was written stays in AOut.
void WriteSampleData(Connection& AConnection, const QList<qint64>& AIds, QIODevice& AOut);
