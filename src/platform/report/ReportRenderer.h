#pragma once

// Lays a template out over datasets into a page model.
//
//   ReportData data;
//   data.dataSets["frDBDataset"] = &mainList;   // any name the template uses
//   ReportDocument doc;
//   if (renderReport(tmpl, data, doc, control) == RenderResult::Done) ...
//
// The master band prints once per visible row of its dataset, in the dataset's order; each
// detail prints the rows of its dataset whose detail key equals the master row's key, and only
// when there are some. Page numbers and the page count are filled in by a second pass over the
// finished pages. The datasets are read by row, never moved, and must stay open and unchanged
// while the document (which references their pictures) is in use.

#include "platform/report/ReportDocument.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QString>

#include <atomic>
#include <functional>

class DataSet;

namespace report {

struct ReportData
{
    QHash<QString, const DataSet*> dataSets;
    QString moneyPattern;           // the display pattern of the "money" format
    QLocale locale;                 // numbers and dates
    QDate date;                     // [Date]; invalid: today
};

struct RenderControl
{
    const std::atomic<bool>* cancel = nullptr;   // tested between bands
    // Called now and then with the master rows done and their count.
    std::function<void(int done, int total)> progress;
};

enum class RenderResult { Done, Cancelled };

// Fills document anew; a cancelled run leaves it as it was.
RenderResult renderReport(const ReportTemplate& tmpl, const ReportData& data, ReportDocument& document,
                          const RenderControl& control = {});

} // namespace report
