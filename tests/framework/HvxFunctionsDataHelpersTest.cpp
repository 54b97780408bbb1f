/*
 * Checks the general helper functions: text and number rules, picture recognition and loading,
 * hints and enabling of controls, and file and process calls. Most text rules are tables of input
 * and expected result, where the odd rows matter most because they pin down behaviour that callers
 * may rely on. The picture tests share one small sample, which encoded() turns into the bytes of
 * each format and the loaders then read back. Tests that write files use a temporary folder, and
 * the one that changes the shared settings puts the old values back at its end.
 */
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxSettings.h"
#include "platform/data/MemDataSet.h"
#include "support/TempDirTest.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The sources hold signs such as ¼ and ü as UTF-8, so the literals are decoded explicitly.
QString u8(const char* s) { return QString::fromUtf8(s); }

// ---- Text and number rules --------------------------------------------------------------

struct TextCase
{
    const char* input;
    const char* expected;
};

class FractionTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(FractionTextCases, GivesTheSortValueOrNothing)
{
    EXPECT_EQ(FractionTextToNumber(u8(GetParam().input)), u8(GetParam().expected)) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    Denominations, FractionTextCases,
    ::testing::Values(TextCase{"3/4", "0.75"}, TextCase{"-3/4", "-0.75"}, TextCase{"1/3", "0.333333333333333"},
                      TextCase{"¼", "0.24"}, TextCase{"2¼", "2.24"}, TextCase{"2.¼", "2.25"},
                      TextCase{"½", "0.49"}, TextCase{"1½", "1.49"}, TextCase{"1.½", "1.5"},
                      // the sign not at the end, and texts with no rule
                      TextCase{"½1", ""}, TextCase{"abc", ""}, TextCase{"", ""}, TextCase{"A½", ""}, TextCase{"x.¼", ""},
                      // numeric texts come back unchanged, blanks included
                      TextCase{"12", "12"}, TextCase{" 1,5 ", " 1,5 "},
                      // no division by zero and no fractions of fractions: no value, no exception
                      TextCase{"3/0", ""}, TextCase{"1.5/2", ""}, TextCase{"3/1,5", ""}, TextCase{"-/4", ""},
                      TextCase{"99999999999999999999/2", ""}));

TEST(HvxTextRules, ExtractDigitsTakesTheFirstRunOrAllDigits)
{
    // In "KM# 12a-3" the first run ends at the "a" and gives 12; with the flag off the 3 is joined
    // on as well and gives 123.
    struct { const char* text; bool first; const char* digits; } cases[] = {
        {"KM# 12a-3", true, "12"}, {"KM# 12a-3", false, "123"}, {"no digits", true, ""},
        {"", false, ""}, {"42", true, "42"}, {"x7", true, "7"}, {"١٢", false, ""} /* only 0-9 count */};
    for (const auto& c : cases)
        EXPECT_EQ(ExtractDigits(u8(c.text), c.first), u8(c.digits)) << c.text << " " << c.first;
}

TEST(HvxTextRules, IntegerAndNumericTexts)
{
    // Both functions look only at the characters, not at whether a number can be read. A lone "-"
    // passes as an integer and "--.," as numeric, so a true result does not promise that a
    // conversion will work. A minus inside the text, as in "1-2", rules out only the integer; a
    // blank rules out both.
    struct { const char* text; bool integer; bool numeric; } cases[] = {
        {"", false, false},   {"-", true, true},     {"-12", true, true},  {"007", true, true},
        {"1-2", false, true}, {"12a", false, false}, {"1,234.5", false, true}, {"--.,", false, true},
        {"1 2", false, false}, {" 1", false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsIntegerText(u8(c.text)), c.integer) << c.text;
        EXPECT_EQ(IsNumericText(u8(c.text)), c.numeric) << c.text;
    }
}

TEST(HvxTextRules, NormalizeDecimalTextFollowsTheSeparator)
{
    // Points and commas alike become the given separator, so "1.234.5" keeps two of them and is
    // still no valid number. A separator that is neither of the two gives "0", but an empty text
    // stays empty.
    EXPECT_EQ(NormalizeDecimalText(" 1,5 ", "."), "1.5");
    EXPECT_EQ(NormalizeDecimalText("1.234.5", ","), "1,234,5");
    EXPECT_EQ(NormalizeDecimalText("1.5", "'"), "0");
    EXPECT_EQ(NormalizeDecimalText("", "."), "");
}

TEST(HvxTextRules, TrimAndCutAndSortName)
{
    EXPECT_EQ(TrimAndCut("  abc  ", -1), "abc");
    // The cut comes before the trim: the first four characters are "  ab", and trimming leaves
    // "ab". A length of -1 means no cut.
    EXPECT_EQ(TrimAndCut("  abcdef", 4), "ab");
    EXPECT_EQ(TrimAndCut("abc ", 10), "abc");

    const QStringList omit{"The", "Der"};
    EXPECT_EQ(GetSortName("The Coin of Rome", omit), "Coin of Rome");
    // The omitted word is matched without regard to case, and the blanks around it go too. It must
    // be a whole word, so "Theory" keeps its first three letters.
    EXPECT_EQ(GetSortName(" the  coin ", omit), "coin");
    EXPECT_EQ(GetSortName("The", omit), "The");        // the word alone stays whole
    EXPECT_EQ(GetSortName("Theory of x", omit), "Theory of x");
    EXPECT_EQ(GetSortName("Die Münze", omit), "Die Münze");
}

TEST(HvxTextRules, SettingsGiveTheOmittedWordsAndTheScrollbarMode)
{
    // Settings is shared by the whole test program, so both values are saved here and written back
    // at the end.
    const auto savedWords = Settings->SortOmitWord;
    const int savedMode = Settings->ScrollbarMode;
    Settings->SortOmitWord = QStringList{"La"};
    Settings->ScrollbarMode = 3;
    EXPECT_EQ(GetSortName("la Monnaie"), "Monnaie");
    EXPECT_EQ(GetSortName("The Coin"), "The Coin");
    // Both -1 and a call without an argument read the mode from the settings.
    EXPECT_EQ(GetScrollbarMode(-1), ui::ScrollbarMode::Hybrid);
    EXPECT_EQ(GetScrollbarMode(), ui::ScrollbarMode::Hybrid);
    // With no list set at all, no word is dropped, yet the blanks at the ends still go.
    Settings->SortOmitWord.reset();
    EXPECT_EQ(GetSortName(" la Monnaie "), "la Monnaie");
    Settings->SortOmitWord = savedWords;
    Settings->ScrollbarMode = savedMode;
}

TEST(HvxTextRules, FormatByteSizeDividesAboveAThousand)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
    // A value above 1000 is divided by 1024 and moves to the next unit: 1010 / 1024 is 0.986,
    // shown as 0.99 kb, while exactly 1000 stays in bytes. TB is the last unit, so 2000 TB has
    // nowhere to go and gives an empty text.
    EXPECT_EQ(FormatByteSize(1010, en), "0.99 kb");
    EXPECT_EQ(FormatByteSize(1000, en), "1000.00 bytes");
    EXPECT_EQ(FormatByteSize(1000, de), "1000,00 bytes");
    EXPECT_EQ(FormatByteSize(0, en), "0.00 bytes");
    EXPECT_EQ(FormatByteSize(5 * 1024 * 1024, en), "5.00 MB");
    EXPECT_EQ(FormatByteSize(qint64(3) << 40, en), "3.00 TB");
    EXPECT_EQ(FormatByteSize(qint64(2000) << 40, en), "");
}

TEST(HvxTextRules, ScrollbarModeColourAndSkinFacts)
{
    // Numbers without a mode of their own, negative ones included, fall back to Classic.
    for (int v : {-5, 0, 1, 4})
        EXPECT_EQ(GetScrollbarMode(v), ui::ScrollbarMode::Classic) << v;
    EXPECT_EQ(GetScrollbarMode(2), ui::ScrollbarMode::Touch);
    EXPECT_EQ(GetScrollbarMode(3), ui::ScrollbarMode::Hybrid);

    EXPECT_TRUE(IsLightColor(Qt::white));
    EXPECT_TRUE(IsLightColor(QColor(200, 200, 200)));
    EXPECT_FALSE(IsLightColor(QColor(128, 128, 128)));
    EXPECT_FALSE(IsLightColor(Qt::black));
    EXPECT_EQ(MaxOf3(1, -2, 3), 3);
    EXPECT_EQ(MinOf3(1, -2, 3), -2);

    EXPECT_TRUE(IsDarkColorScheme("Office2013DarkGray"));
    EXPECT_FALSE(IsDarkColorScheme("Office2010Blue"));
    EXPECT_EQ(GetSkinStyleIndex("Caramel"), 3);
    EXPECT_EQ(GetSkinStyleIndex("iMaginary"), 5);
    EXPECT_EQ(GetSkinStyleIndex("Office2010Blue"), 0);
}

// ---- Pictures ---------------------------------------------------------------------------

QImage samplePicture(bool transparent = false)
{
    QImage image(10, 8, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(transparent ? Qt::transparent : QColor(Qt::darkBlue));
    QPainter p(&image);
    // Red fills only x 0 to 4 and y 0 to 3. Tests probe (1, 1) for red and (9, 7) for the
    // background, so the rectangle must keep covering the first and not the second.
    p.fillRect(0, 0, 5, 4, Qt::red);
    return image;
}

// Qt reads GIF but does not write it: a small GIF of the sample (four colours, LZW codes kept
// at three bits by a clear code after every two pixels).
QByteArray sampleGif(const QImage& image)
{
    const QColor palette[4] = {QColor(Qt::darkBlue), QColor(Qt::red), QColor(Qt::white), QColor(Qt::black)};
    QByteArray out("GIF89a");
    auto le16 = [&](int v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    le16(image.width());
    le16(image.height());
    out.append(char(0x81)).append('\0').append('\0');
    for (const QColor& c : palette)
        out.append(char(c.red())).append(char(c.green())).append(char(c.blue()));
    out.append(char(0x2C));
    le16(0), le16(0), le16(image.width()), le16(image.height());
    out.append('\0').append(char(2));
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    // Packs three-bit codes from the low end of each byte. The first codes are 4, 1, 1: 4 + (1 <<
    // 3) + (1 << 6) is 76, which fills a byte and leaves one bit over for the next.
    auto code = [&](int c) {
        bits |= quint32(c) << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // With two-bit pixels, 4 is the clear code and 5 the end code. Each clear empties the
            // decoder's table before it grows enough to need four-bit codes, which the fixed width
            // above could not supply.
            if (n++ % 2 == 0)
                code(4);
            // Anything that is not red is written as entry 0, dark blue, so this encoder suits
            // only the opaque sample.
            code(image.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0);
        }
    code(5);
    if (count > 0)
        data.append(char(bits & 0xFF));
    // A GIF data block starts with a one-byte length, so it holds 255 bytes at most; a block of
    // length zero ends the list.
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size())).append(block);
    }
    out.append('\0').append(char(0x3B));
    return out;
}

QByteArray encoded(const QImage& image, const char* format)
{
    if (qstrcmp(format, "GIF") == 0)
        return sampleGif(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes some formats through plugins, so a missing one is reported here with the format's
    // name rather than as a puzzling failure in the caller.
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

TEST(HvxPictures, RecognisesPicturesByTheirSignature)
{
    struct { const char* format; GraphicClass cls; } cases[] = {
        {"PNG", GraphicClass::Png}, {"JPEG", GraphicClass::Jpeg}, {"GIF", GraphicClass::Gif},
        {"TIFF", GraphicClass::Tiff}, {"ICO", GraphicClass::Icon}};
    for (const auto& c : cases) {
        const QByteArray bytes = encoded(samplePicture(), c.format);
        EXPECT_EQ(FindGraphicClass(bytes), c.cls) << c.format;
        QImage picture;
        ASSERT_NO_THROW(LoadPictureFromStream(bytes, picture)) << c.format;
        EXPECT_EQ(picture.size(), QSize(10, 8)) << c.format;
        EXPECT_GT(picture.pixelColor(1, 1).red(), 220) << c.format;   // JPEG is lossy: near red
        EXPECT_LT(picture.pixelColor(1, 1).green(), 40) << c.format;
    }
}

TEST(HvxPictures, BitmapsMetafilesAndShortDataAreInvalidImages)
{
    const QByteArray bmp = encoded(samplePicture(), "BMP");
    // The two metafiles are only signatures padded with zeros: enough to be recognised, with no
    // picture to load.
    QByteArray placeable(64, '\0');
    placeable[0] = char(0xD7), placeable[1] = char(0xCD), placeable[2] = char(0xC6), placeable[3] = char(0x9A);
    QByteArray emf(88, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    EXPECT_EQ(FindGraphicClass(bmp), GraphicClass::None);
    EXPECT_EQ(FindGraphicClass(placeable), GraphicClass::Metafile);
    EXPECT_EQ(FindGraphicClass(emf), GraphicClass::Metafile);
    // Cut to 43 bytes, even a real PNG is not recognised, although its signature is still there.
    EXPECT_EQ(FindGraphicClass(encoded(samplePicture(), "PNG").left(43)), GraphicClass::None);

    // Sixty bytes keep the PNG signature but lose the end of the file, so the data looks like a
    // PNG and cannot be decoded.
    QByteArray brokenPng = encoded(samplePicture(), "PNG").left(60);
    for (const QByteArray& data : {bmp, placeable, emf, brokenPng}) {
        QImage picture = samplePicture();
        // A try block instead of EXPECT_THROW, because the message of the exception is checked as
        // well.
        try {
            LoadPictureFromBlob(QVariant(data), picture);
            ADD_FAILURE() << "no exception for " << data.left(4).toHex().constData();
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.message(), "Invalid image");
        }
    }
}

TEST(HvxPictures, LoadsFromABlobField)
{
    MemDataSet cds;
    cds.addFieldDef("IMAGE", DataType::Blob);
    cds.createDataSet();
    cds.appendRecord({encoded(samplePicture(), "PNG")});
    cds.appendRecord({QVariant()});
    cds.appendRecord({encoded(samplePicture(), "BMP")});
    // One picture serves the three rows on purpose: the null row has to clear what the PNG row
    // loaded.
    QImage picture;
    cds.first();
    LoadPictureFromBlob(cds.fieldByName("IMAGE"), picture);
    EXPECT_EQ(picture.size(), QSize(10, 8));
    cds.next();
    LoadPictureFromBlob(cds.fieldByName("IMAGE"), picture);
    EXPECT_TRUE(picture.isNull());
    cds.next();
    EXPECT_THROW(LoadPictureFromBlob(cds.fieldByName("IMAGE"), picture), EInvalidGraphic);
}

TEST(HvxPictures, EmptyDataClearsThePicture)
{
    QImage picture = samplePicture();
    LoadPictureFromBlob(QVariant(), picture);
    EXPECT_TRUE(picture.isNull());
    picture = samplePicture();
    LoadPictureFromStream(QByteArray(), picture);
    EXPECT_TRUE(picture.isNull());
}

class HvxJpegFiles : public TempDirTest
{
protected:
    // The file is closed when f goes out of scope, so the bytes are on disk by the time the caller
    // uses the returned path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(tempPath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
};

TEST_F(HvxJpegFiles, ConvertsBitmapPngGifAndJpegFilesByExtension)
{
    // The mixed spellings show that the extension is compared without regard to case.
    struct { const char* name; const char* format; } cases[] = {
        {"a.bmp", "BMP"}, {"b.PNG", "PNG"}, {"c.Gif", "GIF"}, {"d.jpg", "JPEG"}, {"e.JPEG", "JPEG"}};
    for (const auto& c : cases) {
        const QByteArray bytes = encoded(samplePicture(), c.format);
        JpegImage jpeg;
        ASSERT_NO_THROW(LoadImageFileAsJpeg(write(c.name, bytes), jpeg)) << c.name;
        EXPECT_EQ(FindGraphicClass(jpeg.data()), GraphicClass::Jpeg) << c.name;
        EXPECT_EQ(jpeg.toImage().size(), QSize(10, 8)) << c.name;
        if (QByteArray(c.format) == "JPEG") {
            // Equal bytes mean that no second lossy encoding took place.
            EXPECT_EQ(jpeg.data(), bytes) << "a JPEG file keeps its bytes";
        }
    }
}

TEST_F(HvxJpegFiles, OtherExtensionsLeaveThePictureAndFailuresRaise)
{
    JpegImage jpeg;
    LoadImageFileAsJpeg(write("keep.jpg", encoded(samplePicture(), "JPEG")), jpeg);
    const QByteArray before = jpeg.data();
    // An extension outside the supported ones is passed over silently: no exception, and the old
    // picture stays, although the content is a valid TIFF.
    LoadImageFileAsJpeg(write("x.tif", encoded(samplePicture(), "TIFF")), jpeg);
    EXPECT_EQ(jpeg.data(), before);

    EXPECT_THROW(LoadImageFileAsJpeg(tempPath("missing.png"), jpeg), EInvalidGraphic);
    EXPECT_THROW(LoadImageFileAsJpeg(write("broken.png", "not a picture"), jpeg), EInvalidGraphic);
    // The extension decides how the content is read, so a valid PNG named .jpg raises. The check
    // below shows that none of the three failures touched the picture already loaded.
    EXPECT_THROW(LoadImageFileAsJpeg(write("png-named.jpg", encoded(samplePicture(), "PNG")), jpeg), EInvalidGraphic);
    EXPECT_EQ(jpeg.data(), before);
}

TEST_F(HvxJpegFiles, TransparentPngGoesOntoWhite)
{
    JpegImage jpeg;
    LoadImageFileAsJpeg(write("t.png", encoded(samplePicture(true), "PNG")), jpeg);
    // This corner lies outside the red rectangle and was transparent. JPEG has no alpha channel
    // and is lossy, hence a near-white limit instead of an exact colour.
    const QColor corner = jpeg.toImage().pixelColor(9, 7);
    EXPECT_GT(corner.lightness(), 240);
}

// ---- Controls ---------------------------------------------------------------------------

class QLabelSubclass : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
};

TEST(HvxControls, HintsForPlainLabelsAndButtons)
{
    QWidget form;
    auto* box = new QWidget(&form);
    auto* shortLabel = new QLabel("Database:", box);
    auto* longLabel = new QLabel(QString(50, 'x'), box);
    // A label of a derived class gets no hint. Q_OBJECT gives the subclass a class name of its own
    // in Qt's meta-object system.
    auto* derived = new QLabelSubclass("Derived", box);
    auto* save = new QPushButton("&Save", box);
    auto* blank = new QPushButton("   ", &form);
    auto* drop = new QToolButton(&form);
    drop->setText("Options");
    auto* check = new QCheckBox("Keep && close", &form);
    // An old hint is set first to show that a label with too long a text has its hint cleared, not
    // just left alone.
    longLabel->setToolTip("old");

    SetLabelHints(&form);
    SetControlHints(&form);

    EXPECT_EQ(shortLabel->toolTip(), "Database:");
    EXPECT_EQ(longLabel->toolTip(), "");
    EXPECT_EQ(derived->toolTip(), "");
    // The mnemonic "&" is dropped from the hint, while "&&" stands for a real ampersand and
    // becomes one. Push buttons also lose keyboard focus; the tool button and the check box keep
    // theirs.
    EXPECT_EQ(save->toolTip(), "Save");
    EXPECT_EQ(save->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(blank->toolTip(), "");
    EXPECT_EQ(drop->toolTip(), "Options");
    EXPECT_NE(drop->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(check->toolTip(), "Keep & close");
    EXPECT_NE(check->focusPolicy(), Qt::NoFocus);
}

TEST(HvxControls, DisabledControlsComeBackAfterTheGuard)
{
    QWidget ribbon, form;
    auto* ribbonButton = new QPushButton("Home", &ribbon);
    auto* panel = new QWidget(&form);
    auto* inner = new QPushButton("Inner", panel);
    {
        FormControlsDisabled guard(&ribbon, &form);
        EXPECT_FALSE(ribbonButton->isEnabled());
        EXPECT_FALSE(panel->isEnabled());
        // Qt disables the inner button along with its parent but sets WA_ForceDisabled only on
        // widgets disabled explicitly. That is why it comes back by itself when the panel is
        // enabled again.
        EXPECT_FALSE(inner->testAttribute(Qt::WA_ForceDisabled)) << "only direct children are switched";
    }
    EXPECT_TRUE(ribbonButton->isEnabled());
    EXPECT_TRUE(inner->isEnabled());

    // The plain functions do the same without the guard, so each disabling call needs its enabling
    // one. The ribbon may be null.
    DisableFormControls(nullptr, &form);
    EXPECT_FALSE(panel->isEnabled());
    EnableFormControls(nullptr, &form);
    EXPECT_TRUE(panel->isEnabled());
}

// ---- Files and processes ----------------------------------------------------------------

class HvxFiles : public TempDirTest {};

TEST_F(HvxFiles, SizesAndSilentDeletes)
{
    QDir(tempDir()).mkpath("sub/deeper");
    QFile f(tempPath("sub/deeper/five.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12345");
    // QFile buffers its writes, so the file must be closed before its size on disk is read.
    f.close();
    EXPECT_EQ(GetFileSize64(f.fileName()), 5);
    EXPECT_EQ(GetFileSize64(tempPath("none")), -1);

    DeleteFileSilently(f.fileName());
    EXPECT_FALSE(QFile::exists(f.fileName()));
    // A folder is deleted too, together with the subfolder still in it.
    DeleteFileSilently(tempPath("sub"));
    EXPECT_FALSE(QFileInfo::exists(tempPath("sub")));
    DeleteFileSilently(tempPath("never-there"));
    // An empty path must do nothing; the next check makes sure that the temporary folder itself
    // survived.
    DeleteFileSilently("");
    EXPECT_TRUE(QFileInfo::exists(tempDir()));
}

TEST_F(HvxFiles, RunsAProgramAndWaitsForItsExitCode)
{
    // The arguments are one string, and its quotes must keep "exit 3" together as a single
    // argument for sh to return 3.
    EXPECT_EQ(ShellExecuteWait(nullptr, "/bin/sh", "-c \"exit 3\"", seWait | seHidden), 3);
    EXPECT_EQ(ShellExecuteWait(nullptr, "/bin/sh", QString("-c \"touch '%1'\"").arg(tempPath("ran")), seWait), 0);
    EXPECT_TRUE(QFile::exists(tempPath("ran")));
    // A program that cannot be started gives -1 instead of an exit code.
    EXPECT_EQ(ShellExecuteWait(nullptr, tempPath("no-such-program"), "", seWait), -1);
    EXPECT_EQ(ShellExecuteWait(nullptr, "/bin/true", "", 0), 0);
    EXPECT_FALSE(GetMyDocumentsFolder().endsWith('/'));
}

} // namespace

#include "HvxFunctionsDataHelpersTest.moc"
