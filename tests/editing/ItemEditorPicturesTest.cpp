// Item pictures: the fit rule on JPEGs made here, and the item editor's picture commands on a
// collection file (main pictures from files and the capture dialog, the additional pictures'
// order, removal, the front/back switch, failures that must lose nothing, and what a save
// writes).

#include "../collection/CollectionTestSupport.h"
#include "../support/ScriptedMessageService.h"

#include "data/DataModuleZentaroList.h"
#include "data/ZentaroPictureFit.h"
#include "editing/FormZentaroCollectionAddSingle.h"
#include "editing/FormZentaroDlgImageQuestion.h"
#include "editing/ZentaroPictureCapture.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxFunctions.h"
#include "platform/data/Query.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

namespace {

// A picture of smooth colours (compresses well) or of noise (compresses badly).
QImage makePicture(int AWidth, int AHeight, bool ANoise, QRgb ATint = qRgb(40, 120, 200))
{
    QImage picture(AWidth, AHeight, QImage::Format_RGB32);
    // The seed comes from the size alone, so a size always gives the same noise: 500 by 16 is
    // seeded with 3959516. Sizes found by trial, as in the noise test, are thus repeatable.
    if (ANoise) {
        QRandomGenerator random(AWidth * 7919 + AHeight);
        for (int y = 0; y < AHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            // Random colour with the top byte forced to ff, the value RGB32 pixels are expected to
            // carry.
            for (int x = 0; x < AWidth; ++x)
                line[x] = random.generate() | 0xff000000u;
        }
        return picture;
    }
    // The colours run from the tint in one corner to white in the other. Different tints give
    // different JPEG bytes, which is how the editor tests tell pictures apart.
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, AWidth, AHeight);
    gradient.setColorAt(0, QColor(ATint));
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

QByteArray jpegOf(const QImage& APicture, int AQuality = 90)
{
    // The buffer writes straight into bytes, so the finished JPEG can be returned once save is
    // done.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    APicture.save(&buffer, "JPEG", AQuality);
    return bytes;
}

QSize sizeOf(const QByteArray& AJpeg)
{
    QBuffer buffer;
    buffer.setData(AJpeg);
    buffer.open(QIODevice::ReadOnly);
    // The reader can take the size from the JPEG header, without decoding the pixels.
    return QImageReader(&buffer, "JPEG").size();
}

// ---- the fit rule

struct FitCase
{
    // Becomes the last part of the test's name, so it must consist of letters, digits and
    // underscores.
    const char* name;
    QSize source;
    bool noise;
    QSize large, small;   // the sizes of the two forms
    // When set, the bytes must be identical, so a second encoding fails the test even if the size
    // is right.
    bool largeAsRead;     // the large form is the source's own bytes
    bool smallAsRead;
};

class PictureFitTest : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(PictureFitTest, FormsKeepTheirLimits)
{
    const FitCase& c = GetParam();
    const QImage picture = makePicture(c.source.width(), c.source.height(), c.noise);
    const QByteArray source = jpegOf(picture);
    // Bytes can be kept as read just when they are within the limit. A source that is too big
    // would fail later with a misleading message, so the case is stopped here.
    if (c.largeAsRead) {
        ASSERT_LE(source.size(), PictureFit::LargeBytes) << "the case needs a smaller source";
    }
    // The flag picks the form: true gives the large one, false the small one.
    const QByteArray large = ResizePicture(true, source);
    const QByteArray small = ResizePicture(false, source);
    EXPECT_EQ(sizeOf(large), c.large);
    EXPECT_EQ(sizeOf(small), c.small);
    EXPECT_EQ(large == source, c.largeAsRead);
    EXPECT_EQ(small == source, c.smallAsRead);
    // A form is within its byte limit, or it is the quality-30 encoding of the fitted picture.
    QImage decoded;
    // Rebuilds the expected fallback independently: decode the source, scale it if the size
    // changed, and encode at quality 30.
    ASSERT_TRUE(decoded.loadFromData(source, "JPEG"));
    const std::tuple<const QByteArray&, int, QSize> forms[] = {{large, PictureFit::LargeBytes, c.large},
                                                               {small, PictureFit::SmallBytes, c.small}};
    for (const auto& [form, limit, size] : forms)
        if (form.size() > limit) {
            // An unchanged size skips scaling, so the pixels that get encoded are exactly the
            // decoded ones.
            const QImage fitted = size == c.source ? decoded
                                                   : decoded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            JpegImage q30;
            q30.assign(fitted, 30);
            // Compared byte by byte: above the limit, just the last quality step is allowed.
            EXPECT_EQ(form, q30.data()) << "over the limit but not the last quality step";
        }
    // Both forms from one decoding, on a worker thread, are the same forms.
    const TZentaroPictureForms both = FitPictureFormsInBackground(source);
    EXPECT_TRUE(both.Error.isEmpty());
    EXPECT_EQ(sizeOf(both.Large), c.large);
    EXPECT_EQ(sizeOf(both.Small), c.small);
    EXPECT_EQ(both.Large == source, c.largeAsRead);
}

// The width limits are 1900 and 600; the height follows and is cut to a whole number. For 1901 by
// 1000 the large height is 1000 * 1900 / 1901 = 999.47, so 999, and the small one 315.6, so 315. A
// 300 by 3000 picture stays as it is, since height alone never scales. For 4000 by 1 the height
// would be 0.475 and is held at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureFitTest,
    ::testing::Values(FitCase{"WidthAtTheLimit", {1900, 1000}, false, {1900, 1000}, {600, 315}, true, false},
                      FitCase{"OnePixelWider", {1901, 1000}, false, {1900, 999}, {600, 315}, false, false},
                      FitCase{"Large", {4000, 3000}, false, {1900, 1425}, {600, 450}, false, false},
                      FitCase{"Medium", {1200, 900}, false, {1200, 900}, {600, 450}, true, false},
                      FitCase{"HeightNeverScales", {300, 3000}, false, {300, 3000}, {300, 3000}, true, true},
                      FitCase{"OneLineStaysOneLine", {4000, 1}, false, {1900, 1}, {600, 1}, false, false}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(PictureFit, NoiseStepsDownToTheSmallLimitOrQuality30)
{
    // A noise picture 500 pixels wide of about 60 KB: narrow enough for both forms, too large
    // for the small one.
    QImage picture;
    QByteArray source;
    // Adds eight lines at a time until the JPEG reaches 60000 bytes. The height bound ends the
    // search if that never happens, and the two checks after the loop then tell whether the source
    // is usable.
    for (int height = 16; source.size() < 60000 && height < 1000; height += 8) {
        picture = makePicture(500, height, true);
        source = jpegOf(picture);
    }
    // The source has to lie between the two byte limits: too big for the small form, yet small
    // enough for the large form to keep it unchanged.
    ASSERT_GT(source.size(), PictureFit::SmallBytes);
    ASSERT_LE(source.size(), PictureFit::LargeBytes);
    EXPECT_EQ(ResizePicture(true, source), source);
    const QByteArray small = ResizePicture(false, source);
    // The bytes shrink through quality alone; 500 pixels is below the 600 limit, so the size
    // stays.
    EXPECT_EQ(sizeOf(small), picture.size());
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(source, "JPEG"));
    JpegImage q80, q30;
    q80.assign(decoded, 80);
    q30.assign(decoded, 30);
    // If quality 80 is still too big, the result must not be that encoding, which shows that the
    // search went on to lower qualities.
    if (q80.data().size() > PictureFit::SmallBytes) {
        EXPECT_NE(small, q80.data());
    }
    // Both ends are allowed: a form that fits, or quality 30 when even that does not fit.
    EXPECT_TRUE(small.size() <= PictureFit::SmallBytes || small == q30.data()) << small.size();
}

TEST(PictureFit, DataThatIsNoJpegIsRefused)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    makePicture(50, 50, false).save(&buffer, "PNG");
    // Three kinds of bad input: a valid picture of another format, plain bytes, and a JPEG cut off
    // after 300 bytes. ResizePicture throws for them, while FitPictureForms does not throw: it
    // fills Error and leaves Large empty.
    for (const QByteArray& bytes : {png, QByteArray(200, 'x'), jpegOf(makePicture(50, 50, false)).left(300)}) {
        EXPECT_THROW(ResizePicture(true, bytes), EInvalidGraphic);
        EXPECT_FALSE(FitPictureForms(bytes).Error.isEmpty());
        EXPECT_TRUE(FitPictureForms(bytes).Large.isEmpty());
    }
}

// ---- the editor's commands

// Clicks a side of the next side question as soon as it is shown: 1 front, 2 back, 0 cancel.
void answerSide(int ASide)
{
    // Call this before the command that asks, because the question blocks its caller. The timer
    // checks every 5 ms and goes on until a question appears, even over later commands.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ASide] {
        auto* dlg = qobject_cast<TfrmZentaroDlgImageQuestion*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        // Stopped before the click, so that one call answers one question.
        timer->stop();
        timer->deleteLater();
        (ASide == 1 ? dlg->btnFront : ASide == 2 ? dlg->btnBack : dlg->btnCancel)->click();
    });
    timer->start();
}

// Opens the editor without a page: a query of its own stands for the page's list, with item 1 in
// edit state. File choices come from the scripted dialogs, and messages are collected instead of
// shown. The tests call the editor's commands and then read the list's fields for the main
// pictures and the images dataset for the additional ones.
class ItemPicturesTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        path = newDatabase();
        {
            // The attachment is dropped at the end of the block, before the data module opens the
            // file.
            auto att = attach(path);
            FillCollectionFixture(*att);
            att->execute(QStringLiteral("SET GENERATOR CON_COLLECTION_ID_GEN TO 100"));
        }
        Settings->DatabaseLockTimeout = 1;
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        lists->SetDataSetApplicationStart();
        list = std::make_unique<Query>();
        list->setObjectName(QStringLiteral("tabCollectionList"));
        // The two CAST columns add STATUS_ID and STATUS_NAME, here without a value, so the dataset
        // offers these fields beside the table's own.
        dm->DefineDataSet(*list, QStringLiteral("CON_COLLECTION"), QStringLiteral("CON_COLLECTION_ID_GEN"),
                          QStringLiteral("SELECT COL.*, CAST(NULL AS VARCHAR(200)) AS STATUS_ID, CAST(NULL AS VARCHAR(500)) "
                                         "AS STATUS_NAME FROM CON_COLLECTION COL ORDER BY COL.ID"));
        list->open();
        editor = std::make_unique<TfrmZentaroCollectionAddSingle>();
        ASSERT_TRUE(list->locate(QStringLiteral("ID"), 1));
        // The row is put into edit state before the editor receives the dataset, so the commands
        // below change an edit that is already open.
        list->edit();
        editor->SetValuesDefault();
        editor->SetDataSource(list.get());
        // Shown without a modal loop, so the tests can call commands directly.
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        images = editor->tabImages;
    }
    void TearDown() override
    {
        // A runner set by a test may refer to that test's local variables, so it must not outlive
        // the test.
        SetZentaroCaptureRunner({});
        // The editor uses the list and so goes first; images points into the editor and is not
        // valid after this.
        editor.reset();
        list.reset();
        lists.reset();
        DataModuleTest::TearDown();
    }
    // A small JPEG file of its own colour; its bytes are what an additional picture stores.
    QByteArray pictureFile(const QString& AName, QRgb ATint, QString* AFile = nullptr)
    {
        // 160 pixels is below both width limits, so the file's bytes are kept unchanged in the
        // large and the small form. That lets the tests compare whole byte arrays.
        const QByteArray bytes = jpegOf(makePicture(160, 120, false, ATint));
        const QString file = tempDir() + QLatin1Char('/') + AName;
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        if (AFile)
            *AFile = file;
        return bytes;
    }
    // Appends additional pictures through the Images tab's command.
    QList<QByteArray> addAdditional(int ACount)
    {
        QList<QByteArray> added;
        for (int i = 0; i < ACount; ++i) {
            QString file;
            // The file name comes from the position the picture will get and the colour from the
            // loop index: the first is extra1.jpg with (0, 200, 90), the second extra2.jpg with
            // (20, 180, 90).
            added << pictureFile(QStringLiteral("extra%1.jpg").arg(images->recordCount() + 1), qRgb(20 * i, 200 - 20 * i, 90), &file);
            // The scripted file dialog hands this out when the command asks for a file, so it has
            // to be set first.
            files.answer = file;
            editor->acnAddPictureFile2Execute();
        }
        return added;
    }
    // Sets a main picture through the ribbon's command.
    void setMain(const QString& AFile, int ASide)
    {
        // Both answers are prepared before the command runs, since it asks for the file and the
        // side while it works.
        files.answer = AFile;
        answerSide(ASide);
        editor->acnAddPictureFileExecute();
    }
    // The additional pictures' bytes in position order; positions must be 1..n.
    QList<QByteArray> additional()
    {
        QList<QByteArray> shown;
        int expected = 0;
        // The walk leaves the dataset at its end. A test that needs a focused row afterwards has
        // to call focusPosition again.
        for (images->first(); !images->eof(); images->next()) {
            // Checked on each read, so a gap or a double position shows up in whichever test
            // caused it.
            EXPECT_EQ(images->fieldByName(QStringLiteral("POS")).asInteger(), ++expected);
            shown << images->fieldByName(QStringLiteral("IMAGE")).asBytes();
        }
        return shown;
    }
    // Reads the row being edited, which can differ from the file until SaveRecord has run.
    QByteArray item(const char* AColumn) { return list->fieldByName(QString::fromLatin1(AColumn)).asBytes(); }
    void focusPosition(int APos) { ASSERT_TRUE(images->locate(QStringLiteral("POS"), APos)); }

    QString path;
    ScriptedFileDialogs files;
    ScriptedMessageService messages;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<Query> list;
    std::unique_ptr<TfrmZentaroCollectionAddSingle> editor;
    // Borrowed from the editor, which owns it.
    Query* images = nullptr;
};

TEST_F(ItemPicturesTest, ANewFrontPushesTheOldOneToPositionOneAndTheSaveWritesPositions)
{
    const QList<QByteArray> extra = addAdditional(2);
    QString f1;
    const QByteArray first = pictureFile(QStringLiteral("front1.jpg"), qRgb(200, 30, 30), &f1);
    // A PNG is read as JPEG: its picture is stored, not its bytes.
    const QString f2 = tempDir() + QStringLiteral("/front2.png");
    ASSERT_TRUE(makePicture(160, 120, false, qRgb(30, 200, 30)).save(f2, "PNG"));
    // The front was empty, so nothing is pushed out and the additional pictures stay as they were.
    setMain(f1, 1);
    EXPECT_EQ(item("IMAGE_FRONT_LARGE"), first);
    EXPECT_EQ(item("IMAGE_FRONT_SMALL"), first);
    EXPECT_EQ(additional(), extra);
    // The second front moves the first to position 1, and the two extra pictures go from 1 and 2
    // to 2 and 3.
    setMain(f2, 1);
    EXPECT_EQ(sizeOf(item("IMAGE_FRONT_LARGE")), QSize(160, 120));
    EXPECT_NE(item("IMAGE_FRONT_LARGE"), first);
    // The link belonged to the picture that was replaced, so it must be gone.
    EXPECT_TRUE(list->fieldByName(QStringLiteral("COLNECT_IMAGE_FRONT_URL")).isNull());
    EXPECT_EQ(additional(), (QList<QByteArray>{first, extra[0], extra[1]}));
    EXPECT_TRUE(editor->FbImagesChanged);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(editor->SaveRecord(false, false));
    // A separate attachment reads what was really committed and not what the editor still holds.
    auto att = attach(path);
    const auto rows = att->queryRows(QStringLiteral("SELECT POS, IMAGE, PRIMAR, SYNC, UNIQUE_GUID FROM CON_IMAGE WHERE COL_ID = 1 ORDER BY POS"));
    ASSERT_EQ(rows.size(), 3);
    const QList<QByteArray> expected{first, extra[0], extra[1]};
    // The loop index is 0-based and POS starts at 1. The rows must also carry PRIMAR 0, SYNC 1 and
    // an identifier in braces.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].at(0).toInt(), i + 1);
        EXPECT_EQ(rows[i].at(1).toByteArray(), expected[i]);
        EXPECT_EQ(rows[i].at(2).toInt(), 0);
        EXPECT_EQ(rows[i].at(3).toInt(), 1);
        EXPECT_TRUE(rows[i].at(4).toString().startsWith(QLatin1Char('{')));
    }
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT IMAGE_FRONT_LARGE FROM CON_COLLECTION WHERE ID = 1")).toByteArray(),
              item("IMAGE_FRONT_LARGE"));
}

TEST_F(ItemPicturesTest, AFailingNewFrontLosesNothing)
{
    const QList<QByteArray> extra = addAdditional(2);
    QString f1, f2;
    const QByteArray first = pictureFile(QStringLiteral("front1.jpg"), qRgb(200, 30, 30), &f1);
    const QByteArray second = pictureFile(QStringLiteral("front2.jpg"), qRgb(30, 200, 30), &f2);
    setMain(f1, 1);
    // After this the second file is the front and the first sits at position 1. This is the state
    // that each failure below must leave in place.
    setMain(f2, 1);
    const QList<QByteArray> before{first, extra[0], extra[1]};
    ASSERT_EQ(additional(), before);

    // A file that is no picture, one of an extension the program does not read, and a failure
    // while the old front moves to the additional pictures.
    const QString notPicture = tempDir() + QStringLiteral("/notes.jpg"), otherKind = tempDir() + QStringLiteral("/notes.txt");
    // The first file has a readable extension but no picture in it; the second is turned down for
    // its extension.
    for (const QString& file : {notPicture, otherKind}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'a'));
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        messages.clear();
        // Just the third round, which uses a good file, injects a failure of the dataset.
        bool armed = attempt == 2;
        // Kept so that the editor's own handler still runs from the wrapper and can be put back
        // afterwards.
        const DataSet::Event beforePost = images->beforePost;
        images->beforePost = [&armed, beforePost](DataSet& d) {
            if (armed && d.state() == DataSet::State::Insert) {
                // Switched off before throwing, so that rows posted while the editor restores the
                // old state are not hit as well.
                armed = false;
                throw DataSetError(QStringLiteral("Injected failure"));
            }
            beforePost(d);
        };
        QString good;
        pictureFile(QStringLiteral("front3.jpg"), qRgb(90, 90, 250), &good);
        setMain(attempt == 0 ? notPicture : attempt == 1 ? otherKind : good, 1);
        // The wrapper refers to armed, which ends with this round, so it has to be taken out here.
        images->beforePost = beforePost;
        ASSERT_EQ(messages.shown().size(), 1) << attempt;
        // The three failures are reported in the same way, with one message each that names the
        // form and the dataset.
        EXPECT_TRUE(messages.shown()[0].text.startsWith(QStringLiteral("Error at Posting Data.\r\nForm: frmZentaroCollectionAddSingle, "
                                                                        "DataSet: tabImages\r\nError Message: ")))
            << messages.shown()[0].text.toStdString();
        // The front is still the second picture, even in the round that failed while that picture
        // was being moved.
        EXPECT_EQ(item("IMAGE_FRONT_LARGE"), second) << attempt;
        EXPECT_EQ(additional(), before) << attempt;
        EXPECT_TRUE(editor->FbImagesChanged);
    }
    // What stayed is what a save writes.
    ASSERT_TRUE(editor->SaveRecord(false, false));
    // Three rows: the first front and the two extra pictures.
    EXPECT_EQ(valueIn(path, QStringLiteral("SELECT COUNT(*) FROM CON_IMAGE WHERE COL_ID = 1")).toInt(), 3);
}

TEST_F(ItemPicturesTest, MovesKeepPositionsOneToN)
{
    // A plain list serves as the model: each move is made in the editor and in this list, and the
    // two are compared.
    QList<QByteArray> order = addAdditional(5);
    struct Move
    {
        int from, to;
    };
    // Covers moves up and down, between neighbours and from end to end. Each move starts from the
    // order the one before it left.
    const Move moves[] = {{4, 2}, {2, 4}, {1, 5}, {5, 1}, {2, 1}, {5, 4}};
    for (const Move& m : moves) {
        editor->MovePicture(m.from, m.to);
        // The moved picture stays focused.
        EXPECT_EQ(images->fieldByName(QStringLiteral("POS")).asInteger(), m.to);
        // Positions start at 1 and list indexes at 0, so moving 4 to 2 is order.move(3, 1).
        order.move(m.from - 1, m.to - 1);
        EXPECT_EQ(additional(), order) << m.from << " to " << m.to;
    }
    // 4 of 5 to 2: old 2 and 3 become 3 and 4; 1 and 5 stay.
    const QList<QByteArray> start = additional();
    editor->MovePicture(4, 2);
    EXPECT_EQ(additional(), (QList<QByteArray>{start[0], start[3], start[1], start[2], start[4]}));

    // The commands on the focused row.
    struct Command
    {
        // A pointer to member lets the table name the action, which is then looked up on the
        // editor.
        QAction* TfrmZentaroCollectionAddSingle::*action;
        int at, to;  // to 0: nothing moves
    };
    // Last and Down at position 5 have nowhere to go and must leave the order alone.
    const Command commands[] = {{&TfrmZentaroCollectionAddSingle::acnPictureFirst, 3, 1},
                                {&TfrmZentaroCollectionAddSingle::acnPictureLast, 2, 5},
                                {&TfrmZentaroCollectionAddSingle::acnPictureLast, 5, 0},
                                {&TfrmZentaroCollectionAddSingle::acnPictureUp, 4, 3},
                                {&TfrmZentaroCollectionAddSingle::acnPictureDown, 1, 2},
                                {&TfrmZentaroCollectionAddSingle::acnPictureDown, 5, 0}};
    for (const Command& c : commands) {
        // Taken before the focus is set, because reading the pictures moves the dataset to its
        // end.
        QList<QByteArray> expected = additional();
        focusPosition(c.at);
        (editor.get()->*c.action)->trigger();
        if (c.to > 0)
            expected.move(c.at - 1, c.to - 1);
        EXPECT_EQ(additional(), expected) << c.at << " to " << c.to;
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(ItemPicturesTest, UpAtPositionOneExchangesWithTheChosenSide)
{
    const QList<QByteArray> extra = addAdditional(3);
    QString f1;
    const QByteArray front = pictureFile(QStringLiteral("front.jpg"), qRgb(200, 30, 30), &f1);
    setMain(f1, 1);
    // Gives the front a link, so the exchange below can show that it is cleared.
    list->fieldByName(QStringLiteral("COLNECT_IMAGE_FRONT_URL")).setAsString(QStringLiteral("https://example.org/f.jpg"));

    focusPosition(1);
    // Cancelling the question must leave both the list and the front unchanged.
    answerSide(0);
    editor->acnPictureUp->trigger();
    EXPECT_EQ(additional(), extra);
    EXPECT_EQ(item("IMAGE_FRONT_LARGE"), front);

    focusPosition(1);
    answerSide(1);
    editor->acnPictureUp->trigger();
    // The picture from position 1 is now the front in both forms, and the old front takes its
    // place at position 1, so the list keeps its length.
    EXPECT_EQ(item("IMAGE_FRONT_LARGE"), extra[0]);
    EXPECT_EQ(item("IMAGE_FRONT_SMALL"), extra[0]);
    EXPECT_TRUE(list->fieldByName(QStringLiteral("COLNECT_IMAGE_FRONT_URL")).isNull());
    EXPECT_EQ(additional(), (QList<QByteArray>{front, extra[1], extra[2]}));

    // An empty back takes the picture, which leaves the list.
    focusPosition(1);
    answerSide(2);
    // First at position 1 asks for a side just as Up does. The back has nothing to give in return,
    // so the list shrinks from three to two.
    editor->acnPictureFirst->trigger();
    EXPECT_EQ(item("IMAGE_BACK_LARGE"), front);
    EXPECT_EQ(additional(), (QList<QByteArray>{extra[1], extra[2]}));
}

TEST_F(ItemPicturesTest, RemovingPromotesTheFirstAdditionalPicture)
{
    const QList<QByteArray> extra = addAdditional(3);
    QString f1, b1;
    pictureFile(QStringLiteral("front.jpg"), qRgb(200, 30, 30), &f1);
    const QByteArray back = pictureFile(QStringLiteral("back.jpg"), qRgb(30, 30, 200), &b1);
    setMain(f1, 1);
    setMain(b1, 2);
    // Both sides were empty before, so setting them pushed nothing into the list and it still
    // holds the three extra pictures.
    const QList<QByteArray> four = additional();
    ASSERT_EQ(four.size(), 3);

    // Removing the front moves the picture at position 1 into it, and the two behind it become 1
    // and 2. The back must not change.
    answerSide(1);
    editor->acnRemovePictureExecute();
    EXPECT_EQ(item("IMAGE_FRONT_LARGE"), extra[0]);
    EXPECT_EQ(item("IMAGE_FRONT_SMALL"), extra[0]);
    EXPECT_EQ(additional(), (QList<QByteArray>{extra[1], extra[2]}));
    EXPECT_EQ(item("IMAGE_BACK_LARGE"), back);

    // The focused additional picture: the later ones close up.
    focusPosition(1);
    editor->acnRemovePicture2->trigger();
    EXPECT_EQ(additional(), (QList<QByteArray>{extra[2]}));
    // Focused again, since additional() left the dataset at its end.
    focusPosition(1);
    editor->acnRemovePicture2->trigger();
    EXPECT_TRUE(additional().isEmpty());

    // Without additional pictures a side simply becomes empty.
    answerSide(2);
    // With nothing to promote, the back becomes null in both forms, not an empty byte array.
    editor->acnRemovePictureExecute();
    EXPECT_TRUE(list->fieldByName(QStringLiteral("IMAGE_BACK_LARGE")).isNull());
    EXPECT_TRUE(list->fieldByName(QStringLiteral("IMAGE_BACK_SMALL")).isNull());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(ItemPicturesTest, SwitchingTwiceRestoresTheItem)
{
    QString f1;
    const QByteArray front = pictureFile(QStringLiteral("front.jpg"), qRgb(200, 30, 30), &f1);
    setMain(f1, 1);
    list->fieldByName(QStringLiteral("COLNECT_IMAGE_FRONT_URL")).setAsString(QStringLiteral("https://example.org/f.jpg"));
    list->fieldByName(QStringLiteral("IMAGE_FRONT_ID")).setAsString(QStringLiteral("F1"));
    list->fieldByName(QStringLiteral("COLNECT_IMAGE_FRONT_EXISTS")).setAsInteger(1);
    // The front and back fields that change places. SYNC is not among them: the switch sets it to
    // 1, so it is checked by itself below.
    const QStringList columns{"COLNECT_IMAGE_FRONT_EXISTS", "COLNECT_IMAGE_BACK_EXISTS", "COLNECT_IMAGE_FRONT_URL",
                              "COLNECT_IMAGE_BACK_URL", "IMAGE_FRONT_ID", "IMAGE_BACK_ID", "IMAGE_FRONT_SMALL",
                              "IMAGE_BACK_SMALL", "IMAGE_FRONT_LARGE", "IMAGE_BACK_LARGE"};
    QVariantList before;
    // Raw values are kept, so a null has to come back as the same value after the second switch.
    for (const QString& c : columns)
        before << list->fieldByName(c).value();

    editor->acnImagesSwitch->trigger();
    // Only a front picture: the front is empty, the back holds it in both forms.
    EXPECT_TRUE(list->fieldByName(QStringLiteral("IMAGE_FRONT_LARGE")).isNull());
    EXPECT_TRUE(list->fieldByName(QStringLiteral("IMAGE_FRONT_SMALL")).isNull());
    EXPECT_EQ(item("IMAGE_BACK_LARGE"), front);
    EXPECT_EQ(item("IMAGE_BACK_SMALL"), front);
    EXPECT_EQ(list->fieldByName(QStringLiteral("IMAGE_BACK_ID")).asString(), QStringLiteral("F1"));
    EXPECT_EQ(list->fieldByName(QStringLiteral("SYNC")).asInteger(), 1);

    // A second switch must bring back each listed field, including the ones that were empty.
    editor->acnImagesSwitch->trigger();
    for (int i = 0; i < columns.size(); ++i)
        EXPECT_EQ(list->fieldByName(columns[i]).value(), before[i]) << columns[i].toStdString();
}

TEST_F(ItemPicturesTest, CaptureOutputsAreStoredByTheFitRuleBackFirst)
{
    // The command is off as long as no capture runner is set.
    EXPECT_FALSE(editor->acnAddPictureDevice->isEnabled());
    QString f1, b1;
    const QByteArray oldFront = pictureFile(QStringLiteral("front.jpg"), qRgb(200, 30, 30), &f1);
    const QByteArray oldBack = pictureFile(QStringLiteral("back.jpg"), qRgb(30, 30, 200), &b1);
    setMain(f1, 1);
    setMain(b1, 2);
    const QList<QByteArray> extra = addAdditional(1);

    int runs = 0;
    // Fills both pictures on each run but returns true on the first run alone. The second run
    // therefore shows that pictures left behind by a cancelled dialog are ignored.
    SetZentaroCaptureRunner([&runs](QWidget*, TZentaroCaptureOutputs& AOutputs) {
        AOutputs.Front = makePicture(2400, 1600, false);
        AOutputs.Back = makePicture(800, 500, false, qRgb(10, 160, 60));
        return ++runs == 1;
    });
    // The enabled state is worked out here, so it has to be called again after the runner has been
    // set.
    editor->EnableCommands();
    ASSERT_TRUE(editor->acnAddPictureDevice->isEnabled());
    editor->acnAddPictureDevice->trigger();
    // 2400 by 1600 becomes 1900 wide, and 1600 * 1900 / 2400 = 1266.67 is cut to 1266. The back is
    // 800 wide, below 1900, so its large form keeps its size while the small one becomes 600 by
    // 375.
    EXPECT_EQ(sizeOf(item("IMAGE_FRONT_LARGE")), QSize(1900, 1266));
    EXPECT_EQ(sizeOf(item("IMAGE_FRONT_SMALL")), QSize(600, 400));
    EXPECT_EQ(sizeOf(item("IMAGE_BACK_LARGE")), QSize(800, 500));
    EXPECT_EQ(sizeOf(item("IMAGE_BACK_SMALL")), QSize(600, 375));
    // Storing the back first puts the old back at position 1; storing the front then puts the old
    // front before it. The other order would swap the first two entries.
    EXPECT_EQ(additional(), (QList<QByteArray>{oldFront, oldBack, extra[0]}));

    // A capture dialog closed without OK changes nothing.
    const QByteArray front = item("IMAGE_FRONT_LARGE");
    editor->acnAddPictureDevice->trigger();
    EXPECT_EQ(item("IMAGE_FRONT_LARGE"), front);
    EXPECT_EQ(additional().size(), 3);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST(ImageQuestion, ButtonsChooseTheSide)
{
    // 0 stands for the Cancel button, so callers can treat 0 as "no side chosen".
    for (int side : {0, 1, 2}) {
        answerSide(side);
        EXPECT_EQ(AskImageSide(nullptr, QStringLiteral("Add selected image to ?")), side);
    }
    TfrmZentaroDlgImageQuestion dlg;
    // A dialog nobody has answered already holds the value for Cancel.
    EXPECT_EQ(dlg.FimageType, 0);
    for (QPushButton* b : {dlg.btnFront, dlg.btnBack, dlg.btnCancel})
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
}

// Not a check: shows the side question in German (English with ZENTARO_ENGLISH=1) for a look.
//   screenshot out.png 5 -- env QT_QPA_PLATFORM=xcb build/tests/test_editing --gtest_also_run_disabled_tests --gtest_filter='ImageQuestionShowcase.*'
TEST(ImageQuestionShowcase, DISABLED_ShowsTheQuestion)
{
    std::unique_ptr<TDMHalvard> halvard;
    // Created just when no other code has done so; the lines below rely on the constructor having
    // set DMHalvard.
    if (!DMHalvard)
        halvard = std::make_unique<TDMHalvard>();
    DMHalvard->siLangDispatcher->loadAllFromFile(
        QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil"));
    // An unset variable reads as 0, so German is the default. The language is chosen before the
    // question text is translated further down.
    if (qEnvironmentVariableIntValue("ZENTARO_ENGLISH") != 1)
        DMHalvard->siLangDispatcher->setActiveLanguage(10);
    // Waits until somebody answers the dialog, so it cannot be part of an unattended run.
    AskImageSide(nullptr, QCoreApplication::translate("TfrmZentaroCollectionAddSingle", "Add selected image to ?"));
}

} // namespace
