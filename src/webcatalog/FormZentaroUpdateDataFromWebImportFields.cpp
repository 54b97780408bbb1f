/*
 * Turns the shared field check list into a chooser of updatable fields. The index text of a row is
 * parsed to a number that decides whether the row is offered, and the same number addresses the
 * flag shown as its tick and written back by ApplyFieldList.
 */
#include "webcatalog/FormZentaroUpdateDataFromWebImportFields.h"

namespace {

// The field number of a ParameterFieldIndex, 0 for none of the updatable fields.
int updateFieldNumber(const QString& AIndex)
{
    bool ok = false;
    const int number = AIndex.toInt(&ok);
    // With a count of 23, "7" gives 7, while "24", "0" or text that is no number gives 0.
    return ok && number >= 1 && number <= kUpdateFieldCount ? number : 0;
}

} // namespace

TfrmZentaroUpdateDataFromWebImportFields::TfrmZentaroUpdateDataFromWebImportFields(QWidget* parent)
    : TZentaroFieldChoiceDialog(parent, QStringLiteral("frmZentaroUpdateDataFromWebImportFields"))
{
    // The base constructor leaves the captions unset, because it could not reach this class's
    // Title() yet.
    retranslate();
}

QString TfrmZentaroUpdateDataFromWebImportFields::Title() const
{
    return tr("Select Fields for Update");
}

bool TfrmZentaroUpdateDataFromWebImportFields::FieldOffered(const QString& AIndex) const
{
    return updateFieldNumber(AIndex) > 0;
}

bool TfrmZentaroUpdateDataFromWebImportFields::FieldSelected(const QString& AIndex) const
{
    // Without a choice every offered row starts ticked.
    return !frmZentaroUpdateDataFromWeb || frmZentaroUpdateDataFromWeb->flags[size_t(updateFieldNumber(AIndex))];
}

void TfrmZentaroUpdateDataFromWebImportFields::ApplyFieldList(TUpdateFieldChoice& AChoice) const
{
    ReadFieldList([&AChoice](const QString& AIndex, bool ASelected) {
        if (const int number = updateFieldNumber(AIndex))
            AChoice.flags[size_t(number)] = ASelected;
    });
}
