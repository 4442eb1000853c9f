// The lookup dialogs over the demo companies.

#include "camera.h"
#include "shots.h"

#include <pesquisaglobal.h>
#include <pesquisaglobal2.h>
#include <pesquisaglobal5.h>
#include <pesquisamultiplaselecao5.h>

#include <db/query.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>

#include <QItemSelectionModel>
#include <QLineEdit>

namespace {

const QString companies = QStringLiteral(
    "select codigo_empresa, razao_social, tipo_pessoa, codigo_empresa * 1234.5 valor from talvo_fis.empresa");

} // namespace

void shotLookups(Camera &camera)
{
    camera.takeModal(QStringLiteral("lookup_pesquisaglobal5"), [] {
        F_PesquisaGlobal5->Word_Search->setText(QStringLiteral("ltda"));
        F_PesquisaGlobal5->Open(companies, 1, 2, 3, pgWordSearch, QStringLiteral("RAZAO_SOCIAL"));
    });
    camera.takeModal(QStringLiteral("lookup_pesquisaglobal2"),
                     [] { F_PesquisaGlobal2->Open(companies, 1, 2, 1, pgWordSearch); });

    TF_PesquisaMultiplaSelecao5 multiple;
    camera.takeModal(
        QStringLiteral("lookup_pesquisamultiplaselecao5"),
        [&] { multiple.Open(companies, 1, 1, 3, pgWordSearchMultiplaSelecao, QString()); }, {},
        [&] {
            // Two rows marked, as a Ctrl+click leaves them.
            if (multiple.DataSource1->rowCount() < 2 || !multiple.DBGrid1->selectedRows().isEmpty())
                return true;
            for (int row : {0, 1})
                multiple.DBGrid1->selectionModel()->select(multiple.DataSource1->index(row, 0),
                                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
            return true;
        });

    F_PesquisaGlobal->Query->setSql(companies + QStringLiteral(" where upper(razao_social) like :WordSearch"));
    F_PesquisaGlobal->WordSearch = true;
    camera.takeModal(QStringLiteral("lookup_pesquisaglobal"), [] { F_PesquisaGlobal->Open(); });
}
