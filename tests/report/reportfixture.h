#pragma once

#include <report/memorypipeline.h>
#include <report/pagemodel.h>
#include <report/report.h>

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace talvo::test {

/// One row of the fixture report: amounts in cents so the expected sums are
/// exact.
struct TaxRow {
    QString tax;
    int company;
    int invoice;
    qint64 baseCents;
    qint64 taxCents;
    QString note;
};

/// Rows ordered by tax, then company: `count` rows over three taxes and
/// three companies; the row with invoice `kLongNoteInvoice` carries a note of
/// five lines.
std::vector<TaxRow> taxRows(int count);
constexpr int kLongNoteInvoice = 1007;
constexpr int kLongNoteLines = 5;

/// "1.234,56" from cents, written out independently of the engine's formats.
QString brazilianAmount(qint64 cents);

/// A report in the shape of the checking report: page header with logo,
/// title and check box; groups on tax and company with headers and footers
/// with sums; detail with a stretching memo; summary; page footer with the
/// date-time, page number, page count and "Página n de m".
void buildTaxReport(report::Report &report);
std::unique_ptr<report::MemoryPipeline> taxPipeline(const std::vector<TaxRow> &rows);

inline constexpr char16_t kTitle[] = u"Relatório Conferência DIRF";

/// Runs a test under the Brazilian locale (decimal comma, thousands point).
class BrazilianLocaleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    void TearDown() override { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

} // namespace talvo::test
