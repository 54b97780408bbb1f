/*
 * Writes the chosen pages of a prepared report to an XLSX workbook by way of a text grid whose
 * column edges are shared by the pages. Progress is reported and cancellation checked before each
 * page. Once the workbook exists, each way out closes it, because closing both writes the file and
 * frees the book.
 */
#include "platform/ui/ReportExportXlsx.h"

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPainter.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <xlsxwriter.h>

namespace report {

bool WriteXlsx(const ExportJob& AJob, const QString& APath, QString* AError)
{
    const TextGrid grid = MakeTextGrid(*AJob.doc, AJob.pages);
    const QByteArray path = QFile::encodeName(APath);
    lxw_workbook* book = workbook_new(path.constData());
    auto fail = [&](const QString& AWhy) {
        if (AError)
            *AError = QStringLiteral("The file \"%1\" cannot be written.\n%2").arg(QDir::toNativeSeparators(APath), AWhy);
        return false;
    };
    if (!book)
        return fail(QString());
    // properties.author points into these bytes, so the array has to outlive the call that sets
    // the properties.
    QByteArray author = AJob.filter.Creator.toUtf8();
    lxw_doc_properties properties{};
    properties.author = author.data();
    workbook_set_properties(book, &properties);
    lxw_error error = LXW_NO_ERROR;
    int done = 0;
    for (const auto& page : grid.pages) {
        const PaintControl* control = AJob.control;
        if (control && control->progress)
            control->progress(done, int(grid.pages.size()));
        // Closing frees the book but also writes the file, so the removal has to come after it.
        // AError is left untouched.
        if (control && control->cancel && control->cancel->load()) {
            workbook_close(book);
            QFile::remove(APath);
            return false;
        }
        ++done;
        const QByteArray name = QStringLiteral("Page %1").arg(page.page + 1).toUtf8();
        lxw_worksheet* sheet = workbook_add_worksheet(book, name.constData());
        for (int c = 0; c < grid.columnCount(); ++c) {
            // The last column has no right neighbour and counts as 30 mm, which gives 15
            // characters; a 6 mm column would give 3 and is raised to 4.
            const double next = c + 1 < grid.columnCount() ? grid.columnLefts[size_t(c + 1)] : grid.columnLefts[size_t(c)] + 30;
            // About two millimetres per character of the default font.
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::max(4.0, (next - grid.columnLefts[size_t(c)]) / 2.0), nullptr);
        }
        for (size_t r = 0; r < page.rows.size() && error == LXW_NO_ERROR; ++r)
            for (int c = 0; c < page.rows[r].size() && error == LXW_NO_ERROR; ++c)
                if (!page.rows[r][c].isEmpty())
                    error = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), page.rows[r][c].toUtf8().constData(), nullptr);
    }
    // Closed even after a failed cell; that earlier error is then the one reported.
    const lxw_error closed = workbook_close(book);
    if (error != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(error)));
    if (closed != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(closed)));
    return true;
}

} // namespace report
