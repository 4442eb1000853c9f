#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace dirf {

/// What the checking report ("Relatório Conferência DIRF") is run for: the
/// DIRF form's parameters as its user sees them. Scratch key 1 holds the
/// company and its branches.
struct CheckingReportRequest {
    QString company;      ///< the company as the list shows it
    QStringList branches; ///< the branches as typed
    int calendarYear = 0;
    double taxTypeCode = 0;  ///< 0 for all
    QString taxTypeText;     ///< the code as its edit shows it, " - ", its description
    double supplierCode = 0; ///< 0 for all
    QString supplierText;    ///< the same for the supplier
    bool print = false;      ///< to the printer; else a preview on the screen
};

/// Runs the checking report for `request`: prints it, or previews it in a
/// window over `parent`. With no row says so and abandons the click
/// (talvo::SilentAbort); a calendar year that forms no date throws the
/// conversion error.
void runCheckingReport(const CheckingReportRequest &request, QWidget *parent);

} // namespace dirf
