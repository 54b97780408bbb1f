/*
 * Registers three openers, one for each export window. An opener builds its window on the stack,
 * fills the public fields from the caller's hand-over and only then starts the modal loop, so the
 * window finds its fields set when it is first shown. The window is destroyed when the loop ends,
 * and the openers return nothing to the caller.
 */
#include "reports/ZentaroExportWindows.h"

#include "framework/ZentaroExportWindows.h"
#include "reports/FormZentaroExportDataToHTML.h"
#include "reports/FormZentaroExportDataToTXT.h"
#include "reports/FormZentaroExportImages.h"

namespace {

// A template because the fields are reached by name on each window type; a window that lacks one
// of these five does not compile here.
template <typename Window>
void takeCommon(Window& AWindow, const TZentaroExportHandOver& AHandOver)
{
    AWindow.FiAllItems = AHandOver.FiAllItems;
    AWindow.FiMainFormItems = AHandOver.FiMainFormItems;
    AWindow.FiSelectedItems = AHandOver.FiSelectedItems;
    AWindow.FsMainFormFilter = AHandOver.FsMainFormFilter;
    AWindow.FstItemsIDs = AHandOver.FstItemsIDs;
}

// exec() returns only once the window is closed, which keeps the opener's stack object alive for
// as long as it is visible. Its result code is dropped.
void showModal(QDialog& AWindow)
{
    AWindow.setWindowModality(Qt::ApplicationModal);
    AWindow.exec();
}

} // namespace

void installExportWindows()
{
    SetZentaroExportWindowOpener(TZentaroExportWindow::ExportDataToTXT,
                                 [](QWidget*, const TZentaroExportHandOver& AHandOver) {
                                     TfrmZentaroExportDataToTXT window(nullptr);
                                     takeCommon(window, AHandOver);
                                     window.FsMainFormSortOrder = AHandOver.FsMainFormSortOrder;
                                     // The four field lists go to the text export; the HTML export
                                     // below takes just the first of them.
                                     window.FstExportFieldsMainForm = AHandOver.FstExportFieldsMainForm;
                                     window.FstExportFieldsQuantitiesMainForm = AHandOver.FstExportFieldsQuantitiesMainForm;
                                     window.FstExportFieldsPurchasesMainForm = AHandOver.FstExportFieldsPurchasesMainForm;
                                     window.FstExportFieldsSalesMainForm = AHandOver.FstExportFieldsSalesMainForm;
                                     showModal(window);
                                 });
    SetZentaroExportWindowOpener(TZentaroExportWindow::ExportDataToHTML,
                                 [](QWidget*, const TZentaroExportHandOver& AHandOver) {
                                     TfrmZentaroExportDataToHTML window(nullptr);
                                     takeCommon(window, AHandOver);
                                     window.FsMainFormSortOrder = AHandOver.FsMainFormSortOrder;
                                     window.FstExportFieldsMainForm = AHandOver.FstExportFieldsMainForm;
                                     showModal(window);
                                 });
    SetZentaroExportWindowOpener(TZentaroExportWindow::ExportImages,
                                 [](QWidget*, const TZentaroExportHandOver& AHandOver) {
                                     TfrmZentaroExportImages window(nullptr);
                                     takeCommon(window, AHandOver);
                                     // This window takes its sort order from
                                     // FstMainFormSortFields, where the other two take
                                     // FsMainFormSortOrder.
                                     window.FstMainFormSortFields = AHandOver.FstMainFormSortFields;
                                     showModal(window);
                                 });
}
