/*
 * Produces the data and the layout that the report tests share. Rows are computed from their
 * index, so a test can work out the expected sums from the same rows it prints. A pipeline built
 * from them supplies named fields, and the report layout refers to those names in its groups, data
 * fields and sums. Rows must arrive sorted by tax and then company, because the layout groups on
 * these two fields in that order.
 */
#include "reportfixture.h"

#include <report/checkbox.h>
#include <report/datafield.h>
#include <report/imagebox.h>
#include <report/label.h>
#include <report/line.h>
#include <report/memo.h>
#include <report/sumfield.h>
#include <report/systemvalue.h>

#include <QDate>
#include <QImage>
#include <QPainter>

namespace talvo::test {

using namespace report;

// A count of 0 gives no rows, and the division by count is then never reached. The same count
// always gives the same rows.
std::vector<TaxRow> taxRows(int count)
{
    const QString taxes[] = {QStringLiteral("COFINS"), QStringLiteral("IRRF"), QStringLiteral("PIS")};
    std::vector<TaxRow> rows;
    for (int i = 0; i < count; ++i) {
        // Uneven group sizes: tax by thirds, company changing every 37 rows.
        TaxRow row;
        // With 300 rows, 0 to 99 are COFINS, 100 to 199 IRRF and 200 to 299 PIS.
        row.tax = taxes[std::min(2, i * 3 / count)];
        // Rows 0 to 36 belong to company 1, 37 to 73 to company 2, 74 to 110 to company 3, then 1
        // again. The runs ignore the tax boundaries, so groups differ in size.
        row.company = 1 + (i / 37) % 3;
        row.invoice = 1000 + i;
        // Row 20 gives 10000 + 3 * 1234 + 20 = 13722 cents.
        row.baseCents = 10000 + (i % 17) * 1234 + i;
        // Integer division drops the fraction, keeping whole cents: 13722 * 15 / 1000 is 205.
        row.taxCents = row.baseCents * 15 / 1000;
        // Invoice 1007 is row 7, so at least eight rows are needed for the long note to appear. Of
        // the other rows, every fifth gets a short note and the rest none.
        if (row.invoice == kLongNoteInvoice)
            row.note = QStringLiteral("Primeira linha\nSegunda linha\nTerceira\nQuarta\nQuinta");
        else if (i % 5 == 0)
            row.note = QStringLiteral("Obs. %1").arg(i);
        rows.push_back(row);
    }
    // Needed because companies do not rise within a tax: with 300 rows IRRF starts in the middle
    // of company 3 and returns to 1 at row 111. Unsorted, one company would form two groups. Being
    // stable, the sort keeps invoices ascending inside each group.
    std::stable_sort(rows.begin(), rows.end(), [](const TaxRow &a, const TaxRow &b) {
        return std::tie(a.tax, a.company) < std::tie(b.tax, b.company);
    });
    return rows;
}

// The sign is split off first so that the remainder is never negative: -5 cents becomes "-0,05".
QString brazilianAmount(qint64 cents)
{
    const bool negative = cents < 0;
    const qint64 magnitude = negative ? -cents : cents;
    QString integer = QString::number(magnitude / 100);
    // Works from the right, so an inserted point does not shift the places still to come: 1234567
    // becomes 1234.567, then 1.234.567. Three digits or fewer get none.
    for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
        integer.insert(i, u'.');
    return (negative ? QStringLiteral("-") : QString()) + integer + u',' +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// The values of a row are matched to the names by position, so both lists must change together.
std::unique_ptr<MemoryPipeline> taxPipeline(const std::vector<TaxRow> &rows)
{
    std::vector<QVariantList> values;
    for (const TaxRow &r : rows) {
        // The date is derived from the invoice: 1007 gives month 1 + 11 and day 1 + 27, 28
        // December 2024. Days stop at 28, so every month is valid. A row without a note passes a
        // null value, not an empty text.
        values.push_back({r.tax, r.company, QStringLiteral("(%1) - Empresa %1").arg(r.company), r.invoice,
                          QDateTime(QDate(2024, 1 + r.invoice % 12, 1 + r.invoice % 28), QTime()),
                          double(r.baseCents) / 100.0, double(r.taxCents) / 100.0,
                          r.note.isEmpty() ? QVariant() : QVariant(r.note)});
    }
    return std::make_unique<MemoryPipeline>(
        QStringList{QStringLiteral("DESCRICAO_IMPOSTO"), QStringLiteral("CODIGO_EMPRESA"),
                    QStringLiteral("RAZAO_SOCIAL_EMPRESA"), QStringLiteral("NOTA_ENTRADA"),
                    QStringLiteral("DATA_EMISSAO"), QStringLiteral("BASE_CALCULO"), QStringLiteral("IMPOSTO_CREDITADO"),
                    QStringLiteral("OBSERVACAO")},
        std::move(values));
}

// Amount columns share their edges from band to band: base ends at 165 in the detail and company
// footer, tax at 197 in detail, footers and summary. Moving one means moving the others.
void buildTaxReport(Report &report)
{
    const QString money = QStringLiteral("#,0.00;-#,0.00");
    report.pageSetup().orientation = QPageLayout::Portrait;
    report.pageSetup().margins = QMarginsF(6.35, 6.35, 6.35, 12.192);

    Band &header = report.pageHeader();
    header.setHeight(24);
    QImage logo(64, 32, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    // The temporary painter ends with this statement, so the drawing is finished before the image
    // is handed to the box.
    QPainter(&logo).fillRect(8, 8, 48, 16, Qt::yellow);
    auto &image = header.add<ImageBox>(QStringLiteral("Logo"), QRectF(0, 0, 30, 15));
    image.setImage(logo);
    image.setStretch(true);
    // The title comes from the constant that tests search for in the printed text.
    auto &title = header.add<Label>(QStringLiteral("Title"), QRectF(80, 0, 117, 7), QString::fromUtf16(kTitle));
    QFont titleFont(QStringLiteral("Arial"), 14, QFont::Bold);
    title.setFont(titleFont);
    title.setAlignment(Qt::AlignRight);
    header.add<Label>(QStringLiteral("CaptionEmpresa"), QRectF(35, 9, 40, 5), QStringLiteral("Empresa Contribuinte:"));
    header.add<Label>(QStringLiteral("ppLbEmpresa"), QRectF(80, 9, 100, 5), QStringLiteral("-"));
    header.add<CheckBox>(QStringLiteral("myCheckBox1"), QRectF(35, 16, 4, 4));
    header.add<Label>(QStringLiteral("CaptionCheck"), QRectF(41, 16, 60, 5), QStringLiteral("Totalizar por Mês/Ano"));
    header.add<Line>(QStringLiteral("HeaderLine"), QRectF(0, 23, 197, 1));

    // Added before the company group, which makes tax the outer level, matching the first sort key
    // of the rows.
    Group &tax = report.addGroup(QStringLiteral("DESCRICAO_IMPOSTO"));
    tax.header().setHeight(6);
    tax.header().add<Label>(QStringLiteral("CaptionImposto"), QRectF(0, 1, 20, 5), QStringLiteral("Imposto:"));
    // Written in lower case while the pipeline's name is in upper case, so the fixture also
    // exercises field lookup regardless of case.
    tax.header().add<DataField>(QStringLiteral("HdrTax"), QRectF(20, 1, 60, 5), QStringLiteral("descricao_imposto"));
    tax.footer().setHeight(6);
    tax.footer().add<Label>(QStringLiteral("CaptionTotalImposto"), QRectF(100, 1, 40, 5),
                            QStringLiteral("Total Imposto"));
    // The same field is summed in the company footer, here and in the summary; the band a sum
    // stands in decides which rows it covers.
    auto &sumTax = tax.footer().add<SumField>(QStringLiteral("SumTax"), QRectF(160, 1, 37, 5),
                                              QStringLiteral("IMPOSTO_CREDITADO"), money);
    sumTax.setAlignment(Qt::AlignRight);

    Group &company = report.addGroup(QStringLiteral("CODIGO_EMPRESA"));
    company.header().setHeight(6);
    company.header().add<Label>(QStringLiteral("CaptionEmpresaGrupo"), QRectF(0, 1, 20, 5), QStringLiteral("Empresa:"));
    company.header().add<DataField>(QStringLiteral("HdrCompany"), QRectF(20, 1, 80, 5),
                                    QStringLiteral("RAZAO_SOCIAL_EMPRESA"));
    company.footer().setHeight(6);
    company.footer().add<Label>(QStringLiteral("CaptionSubTotal"), QRectF(100, 1, 30, 5), QStringLiteral("SubTotal"));
    company.footer().add<DataField>(QStringLiteral("FtrCompany"), QRectF(130, 1, 10, 5),
                                    QStringLiteral("CODIGO_EMPRESA"));
    auto &sumBase = company.footer().add<SumField>(QStringLiteral("SumCompanyBase"), QRectF(140, 1, 25, 5),
                                                   QStringLiteral("BASE_CALCULO"), money);
    sumBase.setAlignment(Qt::AlignRight);
    auto &sumCompany = company.footer().add<SumField>(QStringLiteral("SumCompany"), QRectF(167, 1, 30, 5),
                                                      QStringLiteral("IMPOSTO_CREDITADO"), money);
    sumCompany.setAlignment(Qt::AlignRight);

    Band &detail = report.detail();
    detail.setHeight(4.5);
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(7);
    auto &invoice =
        detail.add<DataField>(QStringLiteral("Nota"), QRectF(0, 0, 15, 4.5), QStringLiteral("NOTA_ENTRADA"));
    invoice.setFont(small);
    invoice.setAlignment(Qt::AlignRight);
    // In this format mm is the month; minutes are written nn, as in the page footer's print time.
    detail
        .add<DataField>(QStringLiteral("Emissao"), QRectF(17, 0, 20, 4.5), QStringLiteral("DATA_EMISSAO"),
                        QStringLiteral("dd/mm/yyyy"))
        .setFont(small);
    // The box is one row high; the five-line note of invoice 1007 does not fit and makes this memo
    // stretch.
    detail.add<Memo>(QStringLiteral("Obs"), QRectF(40, 0, 60, 4.5), QStringLiteral("OBSERVACAO")).setFont(small);
    auto &base =
        detail.add<DataField>(QStringLiteral("Base"), QRectF(140, 0, 25, 4.5), QStringLiteral("BASE_CALCULO"), money);
    base.setFont(small);
    base.setAlignment(Qt::AlignRight);
    auto &value = detail.add<DataField>(QStringLiteral("Imposto"), QRectF(167, 0, 30, 4.5),
                                        QStringLiteral("IMPOSTO_CREDITADO"), money);
    value.setFont(small);
    value.setAlignment(Qt::AlignRight);

    report.summary().setHeight(7);
    report.summary().add<Label>(QStringLiteral("CaptionTotal"), QRectF(100, 1, 30, 5), QStringLiteral("Total"));
    report.summary()
        .add<SumField>(QStringLiteral("SumTotal"), QRectF(160, 1, 37, 5), QStringLiteral("IMPOSTO_CREDITADO"), money)
        .setAlignment(Qt::AlignRight);

    Band &footer = report.pageFooter();
    footer.setHeight(8);
    footer.add<Line>(QStringLiteral("FooterLine"), QRectF(0, 0, 197, 1));
    footer.add<Label>(QStringLiteral("Maker"), QRectF(0, 2, 50, 5), QStringLiteral("CORVANTA Software"));
    footer.add<SystemValue>(QStringLiteral("PrintedAt"), QRectF(60, 2, 40, 5), SystemValue::Kind::PrintDateTime,
                            QStringLiteral("dd/mm/yyyy h:nn"));
    footer.add<SystemValue>(QStringLiteral("PageNo"), QRectF(105, 2, 10, 5), SystemValue::Kind::PageNumber);
    footer.add<SystemValue>(QStringLiteral("PageCount"), QRectF(120, 2, 10, 5), SystemValue::Kind::PageCount);
    footer.add<SystemValue>(QStringLiteral("PageDesc"), QRectF(147, 2, 50, 5), SystemValue::Kind::PageSetDescription)
        .setAlignment(Qt::AlignRight);
}

} // namespace talvo::test
