// The lookup dialogs over the demo companies.

#include "camera.h"
#include "shots.h"

#include <forms/pesquisaglobal.h>
#include <forms/pesquisaglobal2.h>
#include <forms/pesquisaglobal5.h>
#include <forms/pesquisaglobal5report.h>
#include <forms/pesquisamultiplaselecao5.h>

#include <db/query.h>
#include <ui/application.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/toolbutton.h>

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace screenshots {

namespace {

// Ends at the from clause, with no where or order by, so that shotLookups() can append a condition
// for the last picture. The computed column gives 2469.0 for company 2.
const QString companies = QStringLiteral(
    "select codigo_empresa, razao_social, tipo_pessoa, codigo_empresa * 1234.5 valor from talvo_fis.empresa");

// Employees, three of them "Gonçalves" at the demo's scale.
const QString employees =
    QStringLiteral("select codigo_funcionario, nome, situacao, codigo_empresa from talvo_rh.funcionario order by 1");

// Types an accented name in lower case into the dialog's search text and
// runs the search once the dialog is up ("&Maiúsculas": the whole text is
// upper-cased, as the database's UPPER makes the column).
std::function<bool()> searchFor(forms::LookupDialog &dialog, const std::function<void()> &search)
{
    // Made for takeModal()'s `ready`, which is called on each poll until it returns true.
    // `searched` lives inside the returned function and survives between polls: the first call
    // fills in the text, starts the search and answers false, the next one answers true and the
    // picture is taken. The dialog is held by reference and must outlive the function; `search` is
    // copied.
    return [&dialog, search, searched = false]() mutable {
        if (!searched) {
            dialog.RadioMaiuscula->setChecked(true);
            dialog.Word_Search->setText(QStringLiteral("gonçalves"));
            // Two rows or more end the search silently, the dialog open.
            ui::dispatch(search);
            searched = true;
            return false;
        }
        return true;
    };
}

} // namespace

// Runs in two rounds: first the accented searches over `employees`, then the dialogs over the
// companies and their branches. The F_ dialogs are shared objects, so what one picture sets on
// them is still there for the next, and the order of the steps matters.
void shotLookups(Camera &camera)
{
    // Each lookup searching an accented name.
    camera.takeModal(
        QStringLiteral("lookup_pesquisaglobal5_acentos"),
        [] { forms::F_PesquisaGlobal5->Open(employees, 1, 2, 3, forms::pgWordSearch, QString()); }, {},
        searchFor(*forms::F_PesquisaGlobal5, [] { forms::F_PesquisaGlobal5->B_Localiza->runClick(); }));
    camera.takeModal(
        QStringLiteral("lookup_pesquisaglobal2_acentos"),
        [] { forms::F_PesquisaGlobal2->Open(employees, 1, 2, 1, forms::pgWordSearch); }, {},
        searchFor(*forms::F_PesquisaGlobal2, [] { forms::F_PesquisaGlobal2->B_Pesquisa->click(); }));
    {
        // Lives in a block of its own, so the second round starts with a new dialog that has no
        // search text in it.
        forms::TF_PesquisaMultiplaSelecao5 multiple;
        camera.takeModal(
            QStringLiteral("lookup_pesquisamultiplaselecao5_acentos"),
            [&] { multiple.Open(employees, 1, 2, 3, forms::pgWordSearchMultiplaSelecao, QString()); }, {},
            searchFor(multiple, [&] { multiple.B_Localiza->runClick(); }));
    }
    // This dialog's Open() takes no arguments; the statement has to be in parametrosPesquisa
    // before it runs.
    forms::F_PesquisaGlobal5Report->parametrosPesquisa.Sql = employees;
    camera.takeModal(
        QStringLiteral("lookup_pesquisaglobal5report_acentos"), [] { forms::F_PesquisaGlobal5Report->Open(); }, {},
        searchFor(*forms::F_PesquisaGlobal5Report, [] { forms::F_PesquisaGlobal5Report->B_Localiza->runClick(); }));
    // Removes the "gonçalves" that searchFor() typed, which would otherwise remain in these shared
    // dialogs for the pictures below.
    for (forms::LookupDialog *dialog : std::initializer_list<forms::LookupDialog *>{
             forms::F_PesquisaGlobal5, forms::F_PesquisaGlobal2, forms::F_PesquisaGlobal5Report})
        dialog->Word_Search->clear();

    camera.takeModal(QStringLiteral("lookup_pesquisaglobal5"), [] {
        forms::F_PesquisaGlobal5->Word_Search->setText(QStringLiteral("ltda"));
        forms::F_PesquisaGlobal5->Open(companies, 1, 2, 3, forms::pgWordSearch, QStringLiteral("RAZAO_SOCIAL"));
    });
    camera.takeModal(QStringLiteral("lookup_pesquisaglobal2"),
                     [] { forms::F_PesquisaGlobal2->Open(companies, 1, 2, 1, forms::pgWordSearch); });

    forms::TF_PesquisaMultiplaSelecao5 multiple;
    // `ready` marks the rows and returns true in the same call, so the picture follows at once.
    // With fewer than two rows, or with a selection already there, it is taken as it stands.
    camera.takeModal(
        QStringLiteral("lookup_pesquisamultiplaselecao5"),
        [&] { multiple.Open(companies, 1, 1, 3, forms::pgWordSearchMultiplaSelecao, QString()); }, {},
        [&] {
            // Two rows marked, as a Ctrl+click leaves them.
            if (multiple.DataSource1->rowCount() < 2 || !multiple.DBGrid1->selectedRows().isEmpty())
                return true;
            // Select without Clear keeps row 0 marked when row 1 is added, and Rows widens the
            // single index to the whole row.
            for (int row : {0, 1})
                multiple.DBGrid1->selectionModel()->select(multiple.DataSource1->index(row, 0),
                                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
            return true;
        });

    // Marks in the SEL column, the active filter with both situations.
    forms::TParametrosPesquisa &report = forms::F_PesquisaGlobal5Report->parametrosPesquisa;
    // The constant `sel` gives the rows a column that can be marked below. Being the first column,
    // it makes "order by 2" sort by codigo_empresa_filial, which keeps the row order steady
    // between runs.
    report.Sql = QStringLiteral("select 0 sel, f.codigo_empresa_filial, e.razao_social, e.tipo_pessoa, f.ativo"
                                " from talvo_fis.filial f join talvo_fis.empresa e"
                                " on e.codigo_empresa = f.codigo_empresa_filial order by 2");
    report.utilizaMultiplasSelecao = true;
    camera.takeModal(
        QStringLiteral("lookup_pesquisaglobal5report"), [] { forms::F_PesquisaGlobal5Report->Open(); }, {},
        [] {
            forms::TF_PesquisaGlobal5Report &dialog = *forms::F_PesquisaGlobal5Report;
            if (dialog.DataSource1->rowCount() < 2)
                return true;
            // Takes two polls: the first ticks the box and returns false, the second finds it
            // ticked, sets the mark and lets the picture be taken. The row count is checked anew
            // each time, as the filter may change it. click() is used because setChecked() would
            // not emit clicked().
            if (!dialog.chkInativos->isChecked()) {
                dialog.chkInativos->click();
                return false;
            }
            dialog.DataSource1->setValue(1, QStringLiteral("SEL"), QStringLiteral("1"));
            return true;
        });

    // Works with `companies` because nothing follows its from clause; `employees` ends in an order
    // by, after which a where would be a syntax error. The leading space keeps the table name and
    // "where" apart.
    forms::F_PesquisaGlobal->Query->setSql(companies + QStringLiteral(" where upper(razao_social) like :WordSearch"));
    forms::F_PesquisaGlobal->WordSearch = true;
    camera.takeModal(QStringLiteral("lookup_pesquisaglobal"), [] { forms::F_PesquisaGlobal->Open(); });
}

} // namespace screenshots
