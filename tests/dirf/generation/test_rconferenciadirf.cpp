// The checking report over the fixture correcao.sql: rows, groups, sums,
// header and footer texts, the logo hook, and the PDF as pdftotext reads it.
#include "dirftestsupport.h"

#include <dirf/rconferenciadirf.h>

#include <db/query.h>
#include <report/checkbox.h>
#include <report/imagebox.h>
#include <report/label.h>
#include <report/line.h>
#include <report/report.h>
#include <report/textmeasure.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Each test gets a freshly loaded database and a report form of its own. The tests drive the form
// directly: abre sets the query's parameters and opens it, then notas reads the rows or
// RB_Relatorio lays them out as pages or a PDF.
class RConferenciaTest : public DirfTest
{
protected:
    void SetUp() override
    {
        DirfTest::SetUp();
        // The library's Brazilian number formats.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        load(QStringLiteral("correcao.sql"));
        // Rows of this table pair a key with a company number, as setKey in reportandfile.h writes
        // them; here key 1 lists companies 71 and 72.
        db().exec(QStringLiteral("INSERT INTO talvo.clausula_in (chave, numero) VALUES (1, 71), (1, 72)"));
        m_form = new dirf::TF_RConferenciaDIRF;
    }
    void TearDown() override
    {
        // The fixture owns the form through a raw pointer, so it has to be deleted here after each
        // test.
        delete m_form;
        QLocale::setDefault(m_savedLocale);
    }

    // Reopens the report's query for a period. A zero tax type or supplier means no filter: with
    // both at 0 the 2024 period gives all five rows, with type 6 only the two of that type.
    void abre(const QDate &inicio, const QDate &fim, int tipoImposto = 0, int fornecedor = 0)
    {
        db::Query &q = *m_form->Q_Relatorio;
        // Tests call this several times on one form, so the previous result is closed before the
        // parameters change and open runs with the new values.
        q.close();
        q.param(QStringLiteral("DATA_INICIAL")).setDateTime(inicio.startOfDay());
        // This is the start of the last day, yet invoice 105 of 31/12 is expected in the 2024
        // rows: the end date counts as part of the period.
        q.param(QStringLiteral("DATA_FINAL")).setDateTime(fim.startOfDay());
        q.param(QStringLiteral("CODIGO_TIPO_IMPOSTO")).setFloat(tipoImposto);
        q.param(QStringLiteral("CODIGO_FORNECEDOR")).setFloat(fornecedor);
        q.param(QStringLiteral("TOTALIZA_MES_ANO")).setInteger(0);
        q.open();
    }

    // Gives one "invoice/tax type" entry per row in query order, such as 101/5. An invoice with
    // two taxes appears twice, so the list checks both the selection and the sorting.
    QStringList notas()
    {
        QStringList result;
        db::Query &q = *m_form->Q_Relatorio;
        for (q.first(); !q.eof(); q.next())
            result << q.fieldByName(QStringLiteral("NOTA_ENTRADA")).asString() + u'/' +
                          q.fieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).asString();
        // The walk ends at eof; going back to the first row leaves the query readable for the
        // caller.
        q.first();
        return result;
    }

    dirf::TF_RConferenciaDIRF *m_form = nullptr;
    // A default-constructed QLocale copies the default locale of that moment. The fixture object
    // is built before SetUp runs, so this holds the locale from before the Brazilian one.
    QLocale m_savedLocale;
};

TEST_F(RConferenciaTest, RowsOfTheYearOrderedByTaxCompanyCodeAndDate)
{
    abre(QDate(2024, 1, 1), QDate(2024, 12, 31));
    // IRRF: company 71, 1708 (101) before no code (102); company 72. CSRF:
    // 5952 before 105 (31/12, the year's last day) without code. The inactive
    // branch 73, the 2023 issue and the 2025 book date stay out.
    EXPECT_EQ(notas().join(u' '), QStringLiteral("101/5 102/5 201/5 101/6 105/6"));

    abre(QDate(2024, 1, 1), QDate(2024, 12, 31), 6, 0);
    EXPECT_EQ(notas().join(u' '), QStringLiteral("101/6 105/6"));
    abre(QDate(2024, 1, 1), QDate(2024, 12, 31), 0, 300);
    EXPECT_EQ(notas().join(u' '), QStringLiteral("102/5"));
    // Invoice 103, left out of 2024, is the one row of the year before.
    abre(QDate(2023, 1, 1), QDate(2023, 12, 31));
    EXPECT_EQ(notas().join(u' '), QStringLiteral("103/5"));

    abre(QDate(2024, 1, 1), QDate(2024, 12, 31));
    db::Query &q = *m_form->Q_Relatorio;
    // The empty loop stops at the first row of invoice 101, which is its type 5 row; the assertion
    // after it keeps the field reads off an exhausted query.
    for (; !q.eof() && q.fieldByName(QStringLiteral("NOTA_ENTRADA")).asInteger() != 101; q.next()) {
    }
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldByName(QStringLiteral("VENCIMENTOS_NOTA")).asString(), QStringLiteral("05/04/2024 - 05/05/2024"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("ORDENACAO_QUEBRA")).asString(), QStringLiteral("2024/03"));
    // The month name is padded with blanks to nine characters, here five letters and four blanks,
    // before the slash.
    EXPECT_EQ(q.fieldByName(QStringLiteral("TOTALIZA_MES_ANO")).asString(), QStringLiteral("MARÇO    / 2024"));
    EXPECT_FALSE(q.fieldByName(QStringLiteral("USUARIO")).asString().isEmpty());
}

TEST_F(RConferenciaTest, GroupsSubtotalsAndTotals)
{
    abre(QDate(2024, 1, 1), QDate(2024, 12, 31));
    const report::PageModel model = m_form->RB_Relatorio->generate();
    ASSERT_EQ(model.pageCount(), 1);
    const report::Page &page = model.pages.front();
    // Joins the texts of a component's printed items in page order. An empty item still leaves its
    // place between the bars, so missing codes stay visible in the expected strings.
    auto textos = [&](const char *name) {
        QStringList result;
        for (const report::PageItem *item : page.itemsOf(QString::fromLatin1(name)))
            result << item->text;
        return result.join(u'|');
    };
    // 297 is the long side of A4 in millimetres, so the page is landscape.
    EXPECT_EQ(page.size.width(), 297.0);
    EXPECT_EQ(textos("ppDBDescricaoImposto"), QStringLiteral("IRRF|CSRF"));
    EXPECT_EQ(textos("ppDBRazaoSocialEmpresa"),
              QStringLiteral("Talvo Indústria de Peças Ltda|Talvo Filial Sul Ltda|Talvo Indústria de Peças Ltda"));
    // Group 3 breaks on the retention code within the company.
    EXPECT_EQ(textos("ppDBSubTotalRetencao"), QStringLiteral("1708|||5952|"));
    // One subtotal per retention group: 15,00 + 4,50 + 30,00 for IRRF and 46,50 + 32,55 for CSRF,
    // which add up to the 128,55 of the grand total below.
    EXPECT_EQ(textos("ppSubTotalIMPOSTO_CREDITADO"), QStringLiteral("15,00|4,50|30,00|46,50|32,55"));
    EXPECT_EQ(textos("ppTotalImpostoBASE_CALCULO"), QStringLiteral("3.300,00|1.700,00"));
    EXPECT_EQ(textos("ppTotalIMPOSTO_CREDITADO"), QStringLiteral("128,55"));
    // Invoice 101 has a row under each of the two taxes, and both show the same due dates.
    EXPECT_EQ(textos("ppDBVENCIMENTOS_NOTA").count(QStringLiteral("05/04/2024 - 05/05/2024")), 2);
    EXPECT_EQ(textos("ppSystemVariablePagina"), QStringLiteral("Página 1 de 1"));
    EXPECT_FALSE(textos("ppDBUsuario").isEmpty());
}

// Amounts of fifteen digits stay whole: each number, in its row or in a
// sum, fits the box it is drawn in, in a smaller font where it must.
TEST_F(RConferenciaTest, FifteenDigitTotalsAreNeverCut)
{
    db().exec(QStringLiteral("UPDATE talvo_mat.tributacao_entrada SET base_calculo = 199999999999.99, "
                             "imposto_creditado = 199999999999.99"));
    abre(QDate(2024, 1, 1), QDate(2024, 12, 31));
    const report::PageModel model = m_form->RB_Relatorio->generate();
    ASSERT_EQ(model.pageCount(), 1);
    const report::Page &page = model.pages.front();
    const report::TextMeasure measure;
    // Matches only amounts with a decimal comma and two decimals, so codes, dates and page numbers
    // are not measured.
    const QRegularExpression numero(QStringLiteral("^-?[0-9.]+,[0-9]{2}$"));
    // Counts the amounts measured, so that the loop cannot pass by matching nothing; the floor is
    // base and tax for each of the five rows.
    int numeros = 0;
    for (const report::PageItem &item : page.items) {
        if (item.kind != report::PageItem::Kind::Text || !numero.match(item.text).hasMatch())
            continue;
        ++numeros;
        // The small tolerance absorbs floating-point rounding when a text fills its box exactly.
        EXPECT_LE(measure.width(item.font, item.text), item.rect.width() + 1e-6)
            << item.component.toStdString() << ": " << item.text.toStdString();
    }
    // Five rows, two tax types, three retention groups, the totals.
    EXPECT_GE(numeros, 2 * 5);
    const std::vector<const report::PageItem *> total = page.itemsOf(QStringLiteral("ppTotalIMPOSTO_CREDITADO"));
    ASSERT_EQ(total.size(), 1u);
    EXPECT_EQ(total.front()->text, QStringLiteral("999.999.999.999,95"));
}

TEST_F(RConferenciaTest, LogoIsFetchedOnceAndAFailureLeavesTheImageEmpty)
{
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    // Base64 lets the binary PNG travel inside the SQL text; the database decodes it back to
    // bytes.
    db().exec(QStringLiteral("UPDATE talvo_fis.empresa SET logotipo = decode('%1', 'base64') WHERE codigo_empresa = 71")
                  .arg(QString::fromLatin1(png.toBase64())));
    db().exec(QStringLiteral("SELECT talvo.pkg_talvo__set_empresa(71)"));

    m_form->RB_RelatorioBeforePrint();
    // The tag records that a fetch was tried, not that it succeeded: the second form below also
    // ends with 1, but without an image.
    EXPECT_EQ(m_form->ppImage1->tag(), 1);
    EXPECT_EQ(m_form->ppImage1->image().size(), QSize(20, 10));

    // Fetched once per report form: a changed logo is not read again.
    db().exec(QStringLiteral("UPDATE talvo_fis.empresa SET logotipo = decode('00', 'hex') WHERE codigo_empresa = 71"));
    m_form->RB_RelatorioBeforePrint();
    EXPECT_EQ(m_form->ppImage1->image().size(), QSize(20, 10));

    // A new form has not fetched yet, so it reads the logo as it now stands, a single zero byte
    // that is no image.
    dirf::TF_RConferenciaDIRF other;
    other.RB_RelatorioBeforePrint();
    EXPECT_EQ(other.ppImage1->tag(), 1);
    EXPECT_TRUE(other.ppImage1->image().isNull());
    db().exec(QStringLiteral("SELECT talvo.pkg_talvo__set_empresa(NULL)"));
}

// The header's rule stays clear of every text above it (the period's among
// them) and inside its band.
TEST_F(RConferenciaTest, TheHeadersRuleTouchesNoText)
{
    const report::Band &header = m_form->RB_Relatorio->pageHeader();
    // Every line of the header is checked against every label of the same band.
    for (const auto &rule : header.components()) {
        if (!dynamic_cast<const report::Line *>(rule.get()))
            continue;
        EXPECT_LE(rule->rect().bottom(), header.height()) << rule->name().toStdString();
        for (const auto &text : header.components()) {
            if (dynamic_cast<const report::Label *>(text.get())) {
                EXPECT_FALSE(rule->rect().intersects(text->rect()))
                    << rule->name().toStdString() << " " << text->name().toStdString();
            }
        }
    }
}

TEST_F(RConferenciaTest, PdfReadsAsTheReport)
{
    abre(QDate(2024, 1, 1), QDate(2024, 12, 31));
    // These header texts are set by hand because abre fills only the query, and the expected list
    // below looks for the period.
    m_form->ppLbEmpresa->setText(QStringLiteral("(71) Talvo Indústria de Peças Ltda"));
    m_form->ppLbl_Filiais->setText(QStringLiteral("72"));
    m_form->ppLbPeriodo->setText(QStringLiteral("01/01/2024 à 31/12/2024"));
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's file.
    const QString file =
        QDir::temp().filePath(QStringLiteral("rconferenciadirf-%1.pdf").arg(QCoreApplication::applicationPid()));
    m_form->RB_Relatorio->printToPdf(file);

    QProcess pdftotext;
    // With -layout the text keeps its placement on the page, and the final dash sends it to
    // standard output.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // Also fails when pdftotext could not be started, so the test needs that program on the path.
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QFile::remove(file);
    for (const char *expected :
         {"Relatório Conferência DIRF", "FIS004", "Empresa Contribuinte:", "Filiais:", "Período:",
          "01/01/2024 à 31/12/2024", "Totalizar por Mês/Ano", "Venc. Parcelas Título", "Pagamento Imposto",
          "SubTotal Retenção", "Total Imposto", "128,55", "CORVANTA Software", "Usuário:", "Página 1 de 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

} // namespace
