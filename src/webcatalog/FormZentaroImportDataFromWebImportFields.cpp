/*
 * Connects the generic field check list to the import flags, reading them for the initial ticks
 * and writing them back through ApplyFieldList().
 */
#include "webcatalog/FormZentaroImportDataFromWebImportFields.h"

TfrmZentaroImportDataFromWebImportFields::TfrmZentaroImportDataFromWebImportFields(QWidget* parent)
    : TZentaroFieldChoiceDialog(parent, QStringLiteral("frmZentaroImportDataFromWebImportFields"))
{
    retranslate();
}

QString TfrmZentaroImportDataFromWebImportFields::Title() const
{
    return tr("Select Fields for Import");
}

bool TfrmZentaroImportDataFromWebImportFields::FieldOffered(const QString& AIndex) const
{
    return AIndex != QLatin1String(kImportFieldMainImageIndex);
}

bool TfrmZentaroImportDataFromWebImportFields::FieldSelected(const QString& AIndex) const
{
    // Without a review form, or for an index that has no flag, the field starts ticked.
    if (frmZentaroImportDataFromWeb)
        if (const bool* flag = ImportFieldFlag(*frmZentaroImportDataFromWeb, AIndex))
            return *flag;
    return true;
}

void TfrmZentaroImportDataFromWebImportFields::ApplyFieldList(TZentaroImportFieldFlags& AFlags) const
{
    ReadFieldList([&AFlags](const QString& AIndex, bool ASelected) {
        // An index without a flag yields null and is passed over.
        if (bool* flag = ImportFieldFlag(AFlags, AIndex))
            *flag = ASelected;
    });
}
