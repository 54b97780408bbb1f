#pragma once

// The field choice of a catalog import: which fields of the found records the insert writes.
//
// The review of found records holds the choice as its public flags FbName ... FbImageAdditional
// by deriving from TZentaroImportFieldFlags; the dialog "Select Fields for Import" and the insert
// read and write them through the table below, keyed by the two-digit ParameterFieldIndex of the
// list cdsImportCoinFields. Data only: no widgets.
//
//   class TfrmZentaroImportDataFromWeb : public QDialog, public TZentaroImportFieldFlags { ... };
//   if (bool* flag = ImportFieldFlag(review, QStringLiteral("17"))) *flag = false;  // Keyword
//   labIgnoredFields->setText(IgnoredImportFieldsText(review));

#include "framework/ZentaroImportFieldFlags.h"

#include <QCoreApplication>
#include <QString>

#include <array>

// One choosable field: its index in cdsImportCoinFields, its English caption (translated in the
// context "TZentaroImportFields") and its flag. Index "22" ("Image", the main pictures) has no
// flag: the main pictures are always imported and the field is never offered.
struct TZentaroImportField
{
    const char* index;
    const char* caption;
    bool TZentaroImportFieldFlags::*flag;
};

// The choosable fields in the order of the "Ignored Fields: " line.
inline constexpr std::array<TZentaroImportField, 22> kZentaroImportFields = {{
    {"01", QT_TRANSLATE_NOOP("TZentaroImportFields", "Name"), &TZentaroImportFieldFlags::FbName},
    {"02", QT_TRANSLATE_NOOP("TZentaroImportFields", "Country"), &TZentaroImportFieldFlags::FbCountry},
    {"03", QT_TRANSLATE_NOOP("TZentaroImportFields", "Series"), &TZentaroImportFieldFlags::FbSeries},
    {"04", QT_TRANSLATE_NOOP("TZentaroImportFields", "World Coins No."), &TZentaroImportFieldFlags::FbWorldCoinsNo},
    {"05", QT_TRANSLATE_NOOP("TZentaroImportFields", "Year of Issue"), &TZentaroImportFieldFlags::FbIssuedYear},
    {"06", QT_TRANSLATE_NOOP("TZentaroImportFields", "Date of Issue"), &TZentaroImportFieldFlags::FbIssuedDate},
    {"07", QT_TRANSLATE_NOOP("TZentaroImportFields", "Last Year of Issue"), &TZentaroImportFieldFlags::FbLastIssuedYear},
    {"08", QT_TRANSLATE_NOOP("TZentaroImportFields", "Last Date of Issue"), &TZentaroImportFieldFlags::FbLastIssuedDate},
    {"09", QT_TRANSLATE_NOOP("TZentaroImportFields", "Denomination"), &TZentaroImportFieldFlags::FbDenomination},
    {"10", QT_TRANSLATE_NOOP("TZentaroImportFields", "Currency"), &TZentaroImportFieldFlags::FbCurrency},
    {"11", QT_TRANSLATE_NOOP("TZentaroImportFields", "Distribution"), &TZentaroImportFieldFlags::FbDistribution},
    {"12", QT_TRANSLATE_NOOP("TZentaroImportFields", "Composition"), &TZentaroImportFieldFlags::FbComposition},
    {"13", QT_TRANSLATE_NOOP("TZentaroImportFields", "Weight"), &TZentaroImportFieldFlags::FbWeight},
    {"14", QT_TRANSLATE_NOOP("TZentaroImportFields", "Diameter"), &TZentaroImportFieldFlags::FbDiameter},
    {"18", QT_TRANSLATE_NOOP("TZentaroImportFields", "Edge"), &TZentaroImportFieldFlags::FbEdge},
    {"19", QT_TRANSLATE_NOOP("TZentaroImportFields", "Rim"), &TZentaroImportFieldFlags::FbRim},
    {"20", QT_TRANSLATE_NOOP("TZentaroImportFields", "Shape"), &TZentaroImportFieldFlags::FbShape},
    {"21", QT_TRANSLATE_NOOP("TZentaroImportFields", "Orientation"), &TZentaroImportFieldFlags::FbOrientation},
    {"15", QT_TRANSLATE_NOOP("TZentaroImportFields", "Mint"), &TZentaroImportFieldFlags::FbMint},
    {"16", QT_TRANSLATE_NOOP("TZentaroImportFields", "Mintage"), &TZentaroImportFieldFlags::FbMintage},
    {"17", QT_TRANSLATE_NOOP("TZentaroImportFields", "Keyword"), &TZentaroImportFieldFlags::FbKeywords},
    {"23", QT_TRANSLATE_NOOP("TZentaroImportFields", "Image (Additional)"), &TZentaroImportFieldFlags::FbImageAdditional},
}};

// The index of the main pictures, never offered in the choice.
inline constexpr const char* kImportFieldMainImageIndex = "22";

// The flag of a field index; nullptr for "22" and any index not in the table.
inline bool* ImportFieldFlag(TZentaroImportFieldFlags& AFlags, const QString& AIndex)
{
    for (const TZentaroImportField& field : kZentaroImportFields)
        if (AIndex == QLatin1String(field.index))
            return &(AFlags.*field.flag);
    return nullptr;
}

// The "Ignored Fields: " list: the translated captions of the fields switched off, in the
// table's order, joined by ", "; empty when every field is on.
inline QString IgnoredImportFieldsText(const TZentaroImportFieldFlags& AFlags)
{
    QString text;
    for (const TZentaroImportField& field : kZentaroImportFields) {
        if (AFlags.*field.flag)
            continue;
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += QCoreApplication::translate("TZentaroImportFields", field.caption);
    }
    return text;
}
