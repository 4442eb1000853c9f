// The correction list and the posting of a chosen retention code, the
// entry-invoice check's statement, against the fixture correcao.sql.
#include "dirftestsupport.h"

#include <dirf/conferencianotaentrada.h>
#include <dirf/correcaoretencao.h>

#include <db/databaseerror.h>
#include <db/query.h>
#include <report/displayformat.h>
#include <ui/datasource.h>
#include <ui/tablegrid.h>

#include <QComboBox>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

namespace {

// Joins one query and one data source over the fixture's rows. Tests load the list with reopen(),
// change it through the data source, and compare what the list shows with what the database holds.
class CorrecaoTest : public DirfTest
{
protected:
    // The base set-up comes first because the rows need its connection. The query only gets its
    // text here; it is opened by each test's reopen(), which supplies the filters.
    void SetUp() override
    {
        DirfTest::SetUp();
        load(QStringLiteral("correcao.sql"));
        db().exec(QStringLiteral("INSERT INTO talvo.clausula_in (chave, numero) VALUES (10, 71), (10, 72)"));
        m_lista.setSql(dirf::correcao::impostoSemRetencaoSql());
        m_linhas.setQuery(&m_lista);
    }

    // "nota/tipo" of every listed row, in list order.
    QStringList linhas() const
    {
        // Reads through the data source rather than the query, so the result is what a grid on the
        // same source would show.
        QStringList result;
        for (int row = 0; row < m_linhas.rowCount(); ++row)
            result << QStringLiteral("%1/%2")
                          .arg(m_linhas.value(row, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).toInt())
                          .arg(m_linhas.value(row, QStringLiteral("CODIGO_TIPO_IMPOSTO")).toInt());
        return result;
    }

    // Gives -1 for a line that is not listed. The row holds for the current list only: for 2024,
    // 3/5 is row 0 and 1/5 is row 3, and another filter moves them.
    int rowOf(int nota, int tipo) const { return int(linhas().indexOf(QStringLiteral("%1/%2").arg(nota).arg(tipo))); }

    // The retention type stored for a tax line, as another session sees it.
    static QVariant tipoGravado(int nota, int tipo)
    {
        // A second connection does not see what the first has yet to commit, so a value posted
        // without its commit is not mistaken for a stored one.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(db().hostConnection(), QStringLiteral("correcao-other"));
        QVariant result;
        {
            // The inner block ends the life of the query before the connection is removed; Qt
            // requires that no query on a connection is left when removeDatabase() is called.
            EXPECT_TRUE(other.open());
            QSqlQuery q(other);
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT id_tipo_retencao_irrf FROM talvo_mat.tributacao_entrada "
                                              "WHERE sequencial_nota_entrada = %1 AND codigo_tipo_imposto = %2")
                                   .arg(nota)
                                   .arg(tipo)));
            // Without a row the result stays invalid, which isNull() reports just like a stored
            // NULL; callers that expect null cannot tell the two apart.
            if (q.next())
                result = q.value(0);
        }
        other.close();
        // This handle also counts as a use of the connection, so it is emptied before the removal.
        // That frees the name for the next call, which clones under the same one.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("correcao-other"));
        return result;
    }

    // Declared before the data source that points to it, so it is destroyed after it.
    db::Query m_lista{QStringLiteral("Data_Base")};
    ui::DataSource m_linhas;
};

TEST_F(CorrecaoTest, RowsWithoutCodeComeFirstWhateverTheirCompany)
{
    dirf::correcao::reopen(m_lista, 2024, 0, 0);
    // Key 10 holds 71 and 72: the inactive branch 73 is not listed; invoice 4
    // belongs to 2023 by its issue date, invoice 6 to 2025.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("3/5"), QStringLiteral("7/6"), QStringLiteral("2/5"),
                                     QStringLiteral("1/5"), QStringLiteral("1/6")}));
    // The three rows without a code are 3/5, 7/6 and 2/5, the first three of the list.
    EXPECT_EQ(dirf::correcao::countWithoutRetention(m_lista), 3);
    // The count travels as a column of the query, with the same total in every row.
    for (int row = 0; row < m_linhas.rowCount(); ++row)
        EXPECT_EQ(m_linhas.value(row, QStringLiteral("QTDE_SEM_RETENCAO")).toInt(), 3);
}

// A zero for supplier or tax type switches that filter off, while the year applies in each case.
// The count follows the filters: of the three lines without a code in 2024, tax type 6 leaves 7/6
// alone.
TEST_F(CorrecaoTest, FiltersOfZeroListEverything)
{
    struct Caso {
        const char *nome;
        double ano, fornecedor, tipoImposto;
        const char *esperado;
        // Expected count of listed lines without a code; 0 is also what an empty list must give,
        // although it has no row to read the count from.
        int semRetencao;
    };
    const Caso casos[] = {
        {"all", 2024, 0, 0, "3/5 7/6 2/5 1/5 1/6", 3}, {"tax type 6", 2024, 0, 6, "7/6 1/6", 1},
        {"supplier 300", 2024, 300, 0, "3/5", 1},      {"supplier 100, tax type 5", 2024, 100, 5, "2/5 1/5", 1},
        {"year 2023", 2023, 0, 0, "4/5", 0},           {"year 2026", 2026, 0, 0, "", 0},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        dirf::correcao::reopen(m_lista, caso.ano, caso.fornecedor, caso.tipoImposto);
        EXPECT_EQ(linhas().join(u' '), QString::fromLatin1(caso.esperado));
        EXPECT_EQ(dirf::correcao::countWithoutRetention(m_lista), caso.semRetencao);
    }
}

// One posting has to reach three places: the stored tax line, the row in the open list, and a
// finished transaction.
TEST_F(CorrecaoTest, ChosenCodeIsWrittenToTheTaxLineAndCommitted)
{
    dirf::correcao::reopen(m_lista, 2024, 0, 0);
    const int row = rowOf(3, 5);
    // The pair is the id of the retention type and its code: the id is stored in the tax line, the
    // code is shown in the list.
    dirf::correcao::postRetention(m_linhas, row, {4, 5952});

    EXPECT_EQ(tipoGravado(3, 5).toInt(), 4);
    // Both fields must change in the loaded row without a reload, so the user sees the choice at
    // once.
    EXPECT_EQ(m_linhas.value(row, QStringLiteral("ID_TIPO_RETENCAO_IRRF")).toInt(), 4);
    EXPECT_EQ(m_linhas.value(row, QStringLiteral("CODIGO_RETENCAO")).toInt(), 5952);
    // -1 means that no row is in edit any more.
    EXPECT_EQ(m_linhas.editRow(), -1);
    EXPECT_FALSE(m_db.inTransaction());
    // The other tax type of the invoice keeps its own.
    EXPECT_TRUE(tipoGravado(7, 6).isNull());
    // The count is the one of the last reload until the next.
    EXPECT_EQ(dirf::correcao::countWithoutRetention(m_lista), 3);
    // The reload computes the count again: 3 less the line just given a code makes 2.
    dirf::correcao::reopen(m_lista, 2024, 0, 0);
    EXPECT_EQ(dirf::correcao::countWithoutRetention(m_lista), 2);
}

// A lookup by code alone could not tell these types apart, so the id chosen has to be passed
// through to the database unchanged.
TEST_F(CorrecaoTest, TheChosenTypeIsStoredAmongTypesOfTheSameCode)
{
    dirf::correcao::reopen(m_lista, 2024, 0, 0);
    const int row = rowOf(1, 5);
    // Types 1, 2 and 3 all have the code 1708: the payment basis is chosen.
    dirf::correcao::postRetention(m_linhas, row, {3, 1708});

    EXPECT_EQ(m_linhas.value(row, QStringLiteral("CODIGO_RETENCAO")).toInt(), 1708);
    EXPECT_EQ(m_linhas.value(row, QStringLiteral("ID_TIPO_RETENCAO_IRRF")).toInt(), 3);
    EXPECT_EQ(tipoGravado(1, 5).toInt(), 3);
}

// After a refusal the database is back to its old value while the row keeps the user's choice in
// edit, ready for another try.
TEST_F(CorrecaoTest, FailingUpdateIsRolledBackAndTheRowStaysInEdit)
{
    dirf::correcao::reopen(m_lista, 2024, 0, 0);
    const int row = rowOf(3, 5);
    try {
        dirf::correcao::postRetention(m_linhas, row, {5, 588});
        // Without this line a posting that went through would skip the handler, and the test would
        // go on as if it had been refused.
        FAIL() << "the trigger should refuse retention type 5";
    } catch (const db::DatabaseError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Retenção 588 recusada"))) << e.message().toStdString();
    }
    EXPECT_EQ(m_linhas.editRow(), row);
    // The list shows the refused 588 while the tax line below is still null: the rollback undoes
    // the database, not the row in edit.
    EXPECT_EQ(m_linhas.value(row, QStringLiteral("CODIGO_RETENCAO")).toInt(), 588);
    EXPECT_FALSE(m_db.inTransaction());
    EXPECT_TRUE(tipoGravado(3, 5).isNull());

    // The connection goes on working, and a later choice is posted.
    dirf::correcao::postRetention(m_linhas, row, {4, 5952});
    EXPECT_EQ(m_linhas.editRow(), -1);
    EXPECT_EQ(tipoGravado(3, 5).toInt(), 4);
}

// The drop-down lists each type with its description, starts on the type
// the row holds (not on the first of its code), and posts the chosen one.
TEST_F(CorrecaoTest, ChoiceInTheGridsDropDownPostsAtOnce)
{
    dirf::correcao::reopen(m_lista, 2024, 0, 0);
    // The position in this list is what the drop-down's currentIndex() reports, so type 1 is at 1
    // and type 3 at 2. The vector is declared before the grid because the grid's callbacks hold a
    // reference to it.
    const std::vector<ui::TableGridChoice> tipos = {
        {{QStringLiteral("588"), QStringLiteral("Trabalho sem vínculo")}, 5},
        {{QStringLiteral("1708"), QStringLiteral("Serviços profissionais (livro)")}, 1},
        {{QStringLiteral("1708"), QStringLiteral("Serviços profissionais (pagamento)")}, 3},
        {{QStringLiteral("5952"), QStringLiteral("CSRF")}, 4},
    };
    ui::TableGrid grid;
    grid.setColumns({{QStringLiteral("Nº Nota"), QStringLiteral("NOTA_ENTRADA"), 80},
                     {QStringLiteral("Retenção"), QStringLiteral("CODIGO_RETENCAO"), 80}});
    // The cell displays the code, but the choice is matched through the id field; this is how two
    // entries with the same code 1708 stay distinct.
    grid.setLookupColumn(QStringLiteral("CODIGO_RETENCAO"), QStringLiteral("ID_TIPO_RETENCAO_IRRF"),
                         [&tipos] { return tipos; }, QColor(255, 255, 202),
                         {QStringLiteral("Código"), QStringLiteral("Descrição")});
    // The callback receives the key of the chosen entry, not its text, and looks up the matching
    // code before posting. The write thus happens during the edit, with no separate save step.
    grid.setOnEdited([&](int row, const QString &, const QVariant &id) {
        for (const ui::TableGridChoice &tipo : tipos) {
            if (tipo.key == id)
                dirf::correcao::postRetention(m_linhas, row, {tipo.key, tipo.texts.front().toInt()});
        }
    });
    grid.setDataSource(&m_linhas);
    grid.resize(400, 300);
    grid.show();
    // Key events and the in-place editor need a window that is really on screen, so nothing is
    // sent before this succeeds.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    const int row = rowOf(1, 5); // type 1: 1708 by book date
    const QModelIndex cell = grid.view()->model()->index(row, 1);
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 202));
    // The invoice column has no lookup, so it must refuse editing.
    EXPECT_FALSE(grid.view()->model()->index(row, 0).flags() & Qt::ItemIsEditable);
    EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QStringLiteral("1708 - Serviços profissionais (livro)"));

    // Opens the drop-down with F2 as a keyboard user would and waits until it exists. It returns
    // null on failure, because ASSERT cannot be used in a lambda that returns a value; callers
    // must check the pointer before using it.
    auto abreLista = [&] {
        grid.view()->setCurrentIndex(cell);
        QTest::keyClick(grid.view(), Qt::Key_F2);
        QComboBox *list = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (list = grid.view()->findChild<QComboBox *>(QStringLiteral("LookupList"))) != nullptr; }));
        return list;
    };
    QComboBox *list = abreLista();
    ASSERT_NE(list, nullptr);
    // Index 1 belongs to type 1, the one the row holds.
    EXPECT_EQ(list->currentIndex(), 1);
    const QAbstractItemModel *itens = list->model();
    ASSERT_EQ(itens->columnCount(), 2);
    EXPECT_EQ(itens->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    EXPECT_EQ(itens->index(2, 1).data().toString(), QStringLiteral("Serviços profissionais (pagamento)"));
    QTest::keyClick(list, Qt::Key_Down); // chooses the payment basis

    // Down moves from index 1 to 2, whose key is 3. The value is read on the other connection, so
    // this waits for the commit and not just for the cell to change.
    EXPECT_TRUE(QTest::qWaitFor([] { return tipoGravado(1, 5).toInt() == 3; }));
    // The cell tells the two types of 1708 apart.
    EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QStringLiteral("1708 - Serviços profissionais (pagamento)"));
    // The old editor has to be gone first, or the next search by name would find it instead of the
    // new one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !grid.view()->findChild<QComboBox *>(QStringLiteral("LookupList")); }));
    list = abreLista();
    ASSERT_NE(list, nullptr);
    // Index 1 here would mean the list was positioned by the code 1708 instead of by the stored
    // type.
    EXPECT_EQ(list->currentIndex(), 2);
}

// In the selected row the current cell is framed, so that a keyboard user
// sees which column F2 edits.
TEST_F(CorrecaoTest, TheGridFramesTheCurrentCell)
{
    dirf::correcao::reopen(m_lista, 2024, 0, 0);
    ui::TableGrid grid;
    grid.setColumns({{QStringLiteral("Nº Nota"), QStringLiteral("NOTA_ENTRADA"), 80},
                     {QStringLiteral("Razão Social"), QStringLiteral("RAZAO_SOCIAL"), 80}});
    grid.setDataSource(&m_linhas);
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTableView *view = grid.view();
    view->setCurrentIndex(view->model()->index(0, 1));
    // The whole row is selected, so its cells are all highlighted and the frame is what sets the
    // current one apart.
    ASSERT_TRUE(view->selectionModel()->isRowSelected(0, {}));
    // The frame is recognised by the colour of the highlighted text. Sampling close to the top
    // edge keeps the letters, drawn in that same colour, out of the count.
    const QColor frame = view->palette().color(QPalette::HighlightedText);
    // The frame's dots along the top edge of a cell, one pixel inside it.
    const auto framePixels = [&](int column) {
        // The viewport is grabbed rather than the view, since visualRect() gives its coordinates
        // relative to the viewport.
        const QImage image = view->viewport()->grab().toImage();
        const QRect cell = view->visualRect(view->model()->index(0, column));
        int count = 0;
        // A cell 80 pixels wide gives 77 samples. A dotted line matches in part of them, which is
        // why the checks ask for more than 20 and not for all.
        for (int x = cell.left() + 1; x < cell.right() - 1; ++x)
            count += image.pixelColor(x, cell.top() + 1) == frame;
        return count;
    };
    EXPECT_GT(framePixels(1), 20);
    EXPECT_EQ(framePixels(0), 0);
    // Moving the current cell within the same row must move the frame and leave nothing behind in
    // the old cell.
    view->setCurrentIndex(view->model()->index(0, 0));
    EXPECT_GT(framePixels(0), 20);
    EXPECT_EQ(framePixels(1), 0);
}

// A footer sum of fifteen digits is never cut: its column is widened to it,
// whether the columns fit their texts or keep their widths.
TEST_F(CorrecaoTest, TheGridsFooterSumsOfFifteenDigitsShowWhole)
{
    // Five listed rows of 199999999999.99 add up to 999999999999.95. The update has no condition,
    // so it changes the lines outside the list as well, but the footer sums the listed ones.
    db().exec(QStringLiteral("UPDATE talvo_mat.tributacao_entrada SET base_calculo = 199999999999.99, "
                             "imposto_creditado = 199999999999.99"));
    dirf::correcao::reopen(m_lista, 2024, 0, 0);
    // The expected sum holds for exactly five rows, so a change in the fixture stops the test here
    // with a clear cause.
    ASSERT_EQ(m_linhas.rowCount(), 5);
    const QStringList somas{QStringLiteral("BASE_CALCULO"), QStringLiteral("IMPOSTO_CREDITADO")};
    // A new grid is built for each mode, so a width reached in the first cannot carry over into
    // the second.
    for (const bool ajusta : {true, false}) {
        SCOPED_TRACE(ajusta ? "fit to contents" : "fixed widths");
        ui::TableGrid grid;
        grid.setColumns({{QStringLiteral("Nº Nota"), QStringLiteral("NOTA_ENTRADA"), 70},
                         {QStringLiteral("Razão Social"), QStringLiteral("RAZAO_SOCIAL"), 0},
                         {QStringLiteral("Base Cálculo"), QStringLiteral("BASE_CALCULO"), 95},
                         {QStringLiteral("Valor Imposto"), QStringLiteral("IMPOSTO_CREDITADO"), 95}});
        grid.setColumnsFitContents(ajusta);
        for (const QString &campo : somas) {
            grid.setColumnFormatter(campo, [](const QVariant &valor) {
                return report::formatFloat(QStringLiteral("#,0.00"), valor.toDouble());
            });
            // The format starts with a blank, which ends up in the footer text; the comparison
            // below trims it, while the width check measures the text with it.
            grid.addFooterSum(campo,
                              [](double soma) { return report::formatFloat(QStringLiteral(" ,0.00;- ,0.00"), soma); });
        }
        grid.setDataSource(&m_linhas);
        grid.resize(600, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        const QHeaderView *cabecalho = grid.view()->horizontalHeader();
        // Grid columns 2 and 3 carry the two sums, so subtracting 2 gives the position in the list
        // of fields.
        for (int coluna : {2, 3}) {
            const QString texto = grid.footerText(somas.at(coluna - 2));
            EXPECT_EQ(texto.trimmed(), QStringLiteral("999.999.999.999,95"));
            // The footer draws its text 4 pixels inside each side of the column.
            EXPECT_GE(cabecalho->sectionSize(coluna) - 8, grid.fontMetrics().horizontalAdvance(texto)) << coluna;
        }
    }
}

// The one query runs three times with different parameters: the year decides which invoices
// appear, and a flag of 0 gives none.
TEST_F(CorrecaoTest, EntryInvoicesToCorrectAreThoseOfTheCompanyAndActiveBranchesByBookYear)
{
    db::Query conferencia(QStringLiteral("Data_Base"));
    conferencia.setSql(dirf::conferencianota::sql());
    auto notas = [&](int ano, int flag) {
        // The parameters take effect when the query is opened, so an open one has to be closed
        // before they change.
        conferencia.close();
        conferencia.param(QStringLiteral("ANO_BASE")).setInteger(ano);
        conferencia.param(QStringLiteral("CODIGO_EMPRESA")).setInteger(71);
        conferencia.param(QStringLiteral("GERAR_DIRF_FORNECEDORES")).setInteger(flag);
        conferencia.open();
        QStringList result;
        // The loop leaves the query past its last row, so a caller that wants to read fields
        // afterwards has to go back to a row first.
        for (; !conferencia.eof(); conferencia.next())
            result << conferencia.fieldByName(QStringLiteral("NOTA_ENTRADA")).asString();
        return result;
    };
    EXPECT_EQ(notas(2024, 1), (QStringList{QStringLiteral("102"), QStringLiteral("201")}));
    // Returns from the end, where the lambda stopped, to the first of the two rows, invoice 102.
    conferencia.first();
    EXPECT_EQ(conferencia.fieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA")).asString(),
              QStringLiteral("(71) - Talvo Indústria de Peças Ltda"));
    EXPECT_EQ(conferencia.fieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).asString(),
              QStringLiteral("(300) - Carlos Autônomo"));
    EXPECT_EQ(conferencia.fieldByName(QStringLiteral("ANO_BASE")).asInteger(), 2024);
    EXPECT_EQ(notas(2025, 1), QStringList{QStringLiteral("104")});
    EXPECT_EQ(notas(2024, 0), QStringList{});
}

} // namespace
