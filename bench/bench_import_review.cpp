// Times of "Coin Search", the review of found records, on a web-search buffer of 10,000 rows
// with pictures (a front and a back picture on every row, 200 distinct ones, small 100 x 100 and
// large 400 x 400 JPEGs as the catalog sends them):
//
//   build/bench/bench_import_review [rows]
//
// Check All (every mark set and posted, with the progress bar and the window kept painting),
// the search text over all 18 searchable columns (a text found in a few rows, one found
// nowhere), a two-key sort by header clicks (Name, then Shift and Country), and the paint of
// the picture-card view's viewport at the large size: the first paint after switching (the
// cards are laid out, the pictures queued for the loader's worker), and the paint once every
// picture of the screen is in. The buffer lives in memory: there is no engine statement to
// compare with.

#include "data/DataModuleZentaroTemp.h"
#include "framework/HvxSettings.h"
#include "platform/data/MemDataSet.h"
#include "platform/ui/GridView.h"
#include "webcatalog/FormZentaroImportDataFromWeb.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

QByteArray picture(int i, int size)
{
    QImage img(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < size; ++x)
            line[x] = qRgb((x * 7 + i * 13 + y) % 256, (y * 3 + x / 3 + i) % 256, ((x ^ y) + i * 31) % 256);
    }
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    img.save(&out, "JPG", 85);
    return bytes;
}

void fill(MemDataSet& ds, int rows)
{
    static const char* const countries[] = {"Austria", "Germany", "France", "Ireland", "Australia", "Italy", "Spain",
                                            "Portugal", "Belgium", "Netherlands", "Greece", "Finland"};
    static const char* const names[] = {"2 Euro Cent", "1 Schilling", "Penny", "Commemorative", "5 Euro", "10 Pfennig",
                                        "Silver Crown", "Token", "Half Dollar", "Thaler"};
    QList<QByteArray> small, large;
    for (int i = 0; i < 200; ++i) {
        small << picture(i, 100);
        large << picture(i, 400);
    }
    DataSet::ControlsDisabled frozen(ds);
    for (int i = 0; i < rows; ++i) {
        ds.append();
        const QString name = QString::fromLatin1(names[i % 10]) + u' ' + QString::number(i);
        ds.fieldByName(QStringLiteral("CHECKED")).setAsBoolean(false);
        ds.fieldByName(QStringLiteral("ID")).setAsString(QString::number(500000 + i));
        ds.fieldByName(QStringLiteral("UNIQUE_NUMBER")).setAsString(QString::number(100000 + i));
        ds.fieldByName(QStringLiteral("NAME")).setAsString(name);
        ds.fieldByName(QStringLiteral("NAME_SORT")).setAsString(name.toUpper());
        ds.fieldByName(QStringLiteral("NAME_YEAR")).setAsString(name + QStringLiteral(" (") + QString::number(1900 + i % 120) + u')');
        ds.fieldByName(QStringLiteral("COU_NAME")).setAsString(QString::fromLatin1(countries[i % 12]));
        ds.fieldByName(QStringLiteral("SERIES")).setAsString(QStringLiteral("Series ") + QString::number(i % 40));
        ds.fieldByName(QStringLiteral("FIRST_ISSUED_YEAR")).setAsString(QString::number(1900 + i % 120));
        ds.fieldByName(QStringLiteral("LAST_ISSUED_YEAR")).setAsString(QString::number(1900 + i % 120));
        ds.fieldByName(QStringLiteral("DENOMINATION")).setAsString(QString::number(i % 50));
        ds.fieldByName(QStringLiteral("CURRENCY")).setAsString(QStringLiteral("Currency ") + QString::number(i % 30));
        ds.fieldByName(QStringLiteral("COMPOSITION")).setAsString(i % 3 ? QStringLiteral("Copper-nickel") : QStringLiteral("Silver"));
        ds.fieldByName(QStringLiteral("WEIGHT")).setAsString(QString::number(2 + i % 20) + QStringLiteral(" g"));
        ds.fieldByName(QStringLiteral("DIAMETER")).setAsString(QString::number(15 + i % 25) + QStringLiteral(" mm"));
        for (const char* f : {"EDGE", "RIM", "SHAPE", "ORIENTATION", "MINT", "DISTRIBUTION"})
            ds.fieldByName(QString::fromLatin1(f)).setAsString(QStringLiteral("Value ") + QString::number(i % 9));
        ds.fieldByName(QStringLiteral("WORLD_COINS_NUMBER")).setAsString(QStringLiteral("KM# ") + QString::number(i));
        ds.fieldByName(QStringLiteral("KEYWORDS")).setAsString(QStringLiteral("Animals, Ships"));
        ds.fieldByName(QStringLiteral("IN_COLLECTION")).setAsInteger(i % 10 == 0 ? 1 : -1);
        ds.fieldByName(QStringLiteral("IMAGE_FRONT_EXISTS")).setAsBoolean(true);
        ds.fieldByName(QStringLiteral("IMAGE_BACK_EXISTS")).setAsBoolean(true);
        ds.fieldByName(QStringLiteral("IMAGE_FRONT_SMALL")).setValue(small[i % 200]);
        ds.fieldByName(QStringLiteral("IMAGE_BACK_SMALL")).setValue(small[(i + 7) % 200]);
        ds.fieldByName(QStringLiteral("IMAGE_FRONT_LARGE")).setValue(large[i % 200]);
        ds.fieldByName(QStringLiteral("IMAGE_BACK_LARGE")).setValue(large[(i + 7) % 200]);
        ds.post();
    }
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QTemporaryDir dir;
    Settings->IniGeneralUserSettings = dir.filePath(QStringLiteral("General.ini"));
    Settings->IniGridUserSettings = dir.filePath(QStringLiteral("Grid.ini"));
    Settings->IniGridUserSettingsDefault = dir.filePath(QStringLiteral("GridDefault.ini"));
    TDMZentaroTemp temp;
    QElapsedTimer t;
    t.start();
    fill(*temp.cdsImportCoinData, rows);
    std::printf("buffer of %d rows filled in %.0f ms\n", rows, ms(t));

    TfrmZentaroImportDataFromWeb form;
    form.resize(1280, 800);
    form.show();
    t.restart();
    form.FormShowTimer();
    std::printf("opening (count, sort by year, layouts, views bound): %.1f ms\n", ms(t));

    t.restart();
    form.RunCheckCommand(TfrmZentaroImportDataFromWeb::ccCheckAll);
    std::printf("Check All over %d rows: %.1f ms (selected %d)\n", rows, ms(t), temp.FCheckedCount);
    t.restart();
    form.RunCheckCommand(TfrmZentaroImportDataFromWeb::ccUncheckAll);
    std::printf("Uncheck All: %.1f ms\n", ms(t));

    for (const char* text : {"thaler 99", "no such text"}) {
        form.edtSearch->setText(QString::fromLatin1(text));
        form.cbSearchField->setCurrentIndex(0);
        t.restart();
        form.SearchExecute();
        std::printf("search \"%s\" over all fields: %.1f ms (%d rows shown)\n", text, ms(t),
                    temp.cdsImportCoinData->recordCount());
    }
    form.SearchClearExecute();

    form.SetView(TfrmZentaroImportDataFromWeb::vwDetailsPicture);
    t.restart();
    form.SortByColumn(QStringLiteral("NAME"), false);
    form.SortByColumn(QStringLiteral("COU_NAME"), true);
    std::printf("two-key sort (Name, Shift+Country): %.1f ms\n", ms(t));

    form.SetView(TfrmZentaroImportDataFromWeb::vwCardPicture);
    form.SetPictureSize(2);
    QApplication::processEvents();
    QWidget* viewport = form.view(TfrmZentaroImportDataFromWeb::vwCardPicture)->cardView()->viewport();
    QPixmap target(viewport->size());
    t.restart();
    viewport->render(&target);
    std::printf("picture cards (large), first viewport paint %dx%d (card layout, pictures queued): %.1f ms\n",
                viewport->width(), viewport->height(), ms(t));
    t.restart();
    viewport->render(&target);
    std::printf("picture cards (large), second paint (pictures still on their way): %.1f ms\n", ms(t));
    // Let the loader's worker decode the screenful and the views take the pictures in.
    for (int i = 0; i < 50; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    double best = 1e9, worst = 0;
    for (int i = 0; i < 10; ++i) {
        t.restart();
        viewport->render(&target);
        best = std::min(best, ms(t));
        worst = std::max(worst, ms(t));
    }
    std::printf("picture cards (large), viewport paint with every picture in: best %.1f ms, worst %.1f ms\n", best, worst);
    form.reject();
    return 0;
}
