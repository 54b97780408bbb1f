#pragma once

// A web-search buffer of found records for the review's tests and showcase: 120 rows with
// names, countries, years, pictures (a coloured disc per side on every second row, an additional
// picture on every fifth), catalogue codes on every third row and every tenth row already in the
// collection, in the buffer of the working datasets' module.

#include "data/DataModuleZentaroTemp.h"
#include "platform/data/MemDataSet.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

#include <memory>

namespace ImportReviewFixture {

inline QByteArray discPicture(const QColor& AColour, const QString& AText, int ASide = 96)
{
    QImage image(ASide, ASide, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(AColour);
    p.setPen(QPen(AColour.darker(150), 3));
    p.drawEllipse(image.rect().adjusted(4, 4, -4, -4));
    p.setPen(Qt::black);
    QFont f = p.font();
    f.setPixelSize(ASide / 4);
    f.setBold(true);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, AText);
    p.end();
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "JPG", 85);
    return bytes;
}

// The module of the working datasets for one test: the program's own while one exists (a main
// window's), else one made here and removed with the holder, so no test finds what another
// left in it.
class Module
{
public:
    Module()
    {
        if (!DMZentaroTemp)
            m_own = std::make_unique<TDMZentaroTemp>();
    }
    TDMZentaroTemp& operator*() const { return *DMZentaroTemp; }
    TDMZentaroTemp* operator->() const { return DMZentaroTemp; }

private:
    std::unique_ptr<TDMZentaroTemp> m_own;
};

// Refills the buffer of dm with ARows found records (unchecked; the search's reset of the count).
inline MemDataSet& fill(TDMZentaroTemp& dm, int ARows = 120, bool APictures = true)
{
    dm.CreateImportCoinData();
    dm.FCheckedCount = 0;
    MemDataSet& ds = *dm.cdsImportCoinData;
    static const char* const kCountries[] = {"Austria", "Germany", "France", "Ireland", "Australia", "Italy"};
    static const char* const kNames[] = {"2 Euro Cent", "1 Schilling", "O'Brien Penny", "abc Commemorative", "5 euro", "10 Pfennig",
                                         "Silver Crown", "aXc Token"};
    QByteArray front[6], back[6];
    if (APictures)
        for (int c = 0; c < 6; ++c) {
            front[c] = discPicture(QColor::fromHsv(c * 60, 120, 230), QStringLiteral("F"));
            back[c] = discPicture(QColor::fromHsv(c * 60, 160, 200), QStringLiteral("B"));
        }
    DataSet::ControlsDisabled frozen(ds);
    for (int i = 0; i < ARows; ++i) {
        ds.append();
        const QString name = QString::fromLatin1(kNames[i % 8]) + QStringLiteral(" ") + QString::number(i);
        const QString year = QString::number(1950 + i % 60);
        ds.fieldByName(QStringLiteral("CHECKED")).setAsBoolean(false);
        ds.fieldByName(QStringLiteral("ID")).setAsString(QStringLiteral("id%1").arg(i, 5, 10, QLatin1Char('0')));
        ds.fieldByName(QStringLiteral("UNIQUE_NUMBER")).setAsString(QString::number(100000 + i));
        ds.fieldByName(QStringLiteral("NAME")).setAsString(name);
        ds.fieldByName(QStringLiteral("NAME_SORT")).setAsString(name.toUpper());
        ds.fieldByName(QStringLiteral("NAME_YEAR")).setAsString(name + QStringLiteral(" (") + year + QStringLiteral(") "));
        ds.fieldByName(QStringLiteral("COU_NAME")).setAsString(QString::fromLatin1(kCountries[i % 6]));
        ds.fieldByName(QStringLiteral("FIRST_ISSUED_YEAR")).setAsString(year);
        ds.fieldByName(QStringLiteral("LAST_ISSUED_YEAR")).setAsString(year);
        ds.fieldByName(QStringLiteral("DENOMINATION")).setAsString(QString::number(i % 5 + 1));
        ds.fieldByName(QStringLiteral("DENOMINATION_SORT")).setValue(double(i % 5 + 1));
        ds.fieldByName(QStringLiteral("DENOMINATION_SHOW")).setAsString(QString::number(i % 5 + 1) + QStringLiteral(" Unit"));
        ds.fieldByName(QStringLiteral("CURRENCY")).setAsString(QStringLiteral("Unit"));
        ds.fieldByName(QStringLiteral("COMPOSITION")).setAsString(i % 4 == 0 ? QStringLiteral("Silver") : QStringLiteral("Copper-nickel"));
        ds.fieldByName(QStringLiteral("WEIGHT")).setAsString(QString::number(3 + i % 7) + QStringLiteral(" g"));
        ds.fieldByName(QStringLiteral("DIAMETER")).setAsString(QString::number(18 + i % 12) + QStringLiteral(" mm"));
        ds.fieldByName(QStringLiteral("WORLD_COINS_NUMBER")).setAsString(QStringLiteral("KM# ") + QString::number(i + 1));
        ds.fieldByName(QStringLiteral("WORLD_COINS_NUMBER_K")).setAsInteger(i + 1);
        ds.fieldByName(QStringLiteral("KEYWORDS")).setAsString(i % 7 == 0 ? QStringLiteral("Animals, Ships") : QString());
        ds.fieldByName(QStringLiteral("CATALOG_CODES")).setAsString(i % 3 == 0 ? QStringLiteral("Dav: %1").arg(i) : QString());
        ds.fieldByName(QStringLiteral("IN_COLLECTION")).setAsInteger(i % 10 == 0 ? 1 : -1);
        const bool pictures = i % 2 == 0;
        ds.fieldByName(QStringLiteral("IMAGE_FRONT_EXISTS")).setAsBoolean(pictures);
        ds.fieldByName(QStringLiteral("IMAGE_BACK_EXISTS")).setAsBoolean(pictures);
        ds.fieldByName(QStringLiteral("IMAGE_ADD_EXISTS")).setAsBoolean(i % 5 == 0);
        if (pictures && APictures) {
            for (const char* f : {"IMAGE_FRONT_SMALL", "IMAGE_FRONT_LARGE"})
                ds.fieldByName(QString::fromLatin1(f)).setValue(front[i % 6]);
            for (const char* f : {"IMAGE_BACK_SMALL", "IMAGE_BACK_LARGE"})
                ds.fieldByName(QString::fromLatin1(f)).setValue(back[i % 6]);
        }
        if (i % 5 == 0 && APictures)
            ds.fieldByName(QStringLiteral("IMAGE_ADD")).setValue(front[(i + 3) % 6]);
        ds.post();
    }
    dm.FCheckedCount = 0;
    ds.first();
    return ds;
}

} // namespace ImportReviewFixture
