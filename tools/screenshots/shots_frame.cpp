// The frame's forms: base forms, error dialog, inconsistency form with its
// report in the preview, the print dialog and the save dialog.

#include "camera.h"
#include "shots.h"

#include <dialogs/erro.h>
#include <dialogs/processarcontabilizacaoinconsistencia.h>
#include <forms/consultform5.h>
#include <forms/globalform5.h>
#include <forms/preview.h>
#include <forms/singleform5.h>

#include <base/error.h>
#include <db/query.h>
#include <report/pagemodel.h>
#include <report/pagepainter.h>
#include <report/report.h>
#include <report/viewer.h>
#include <ui/datasource.h>
#include <ui/dbgrid.h>
#include <ui/popupmenu.h>
#include <ui/savedialog.h>
#include <ui/toolbutton.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/stat.h>

namespace screenshots {

namespace {

void execSql(const QString &sql)
{
    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(sql);
    query.execSql();
}

// A consultation as descendants build them: a grid of the demo companies,
// with a number and a date column.
class DemoConsult : public forms::TF_Consult_Form5
{
public:
    DemoConsult()
    {
        setWindowTitle(QStringLiteral("Consulta de Empresas"));
        resize(640, 300);
        auto *query = new db::Query(QStringLiteral("Data_Base"), this);
        query->setSql(QStringList{QStringLiteral("select codigo_empresa, razao_social, tipo_pessoa,"),
                                  QStringLiteral("       codigo_empresa * 1234.5 valor, sysdate - codigo_empresa data"),
                                  QStringLiteral("  from talvo_fis.empresa"), QStringLiteral("/* Clausula WHERE */"),
                                  QStringLiteral("/* Clausula ORDER BY */"),
                                  QStringLiteral("ORDER BY codigo_empresa")});
        auto *source = new ui::DataSource(this);
        source->setQuery(query);
        auto *grid = new ui::DBGrid(this);
        grid->setDataSource(source);
        clientLayout()->addWidget(grid);
        query->open();
    }
};

// A working form with an edit and a memo in the client area.
class DemoSingle : public forms::TF_Single_Form5
{
public:
    DemoSingle()
    {
        setWindowTitle(QStringLiteral("Cadastro"));
        resize(420, 240);
        auto *edit = new QLineEdit(QStringLiteral("Empresa Demonstração"), this);
        auto *memo = new QPlainTextEdit(QStringLiteral("Observações"), this);
        clientLayout()->addWidget(edit);
        clientLayout()->addWidget(memo);
    }
};

// The first page of a report as a whole, at 100 dots per inch.
void takePage(Camera &camera, report::Report &report, const QString &name)
{
    const report::PageModel pages = report.generate();
    if (pages.pageCount() == 0)
        throw talvo::Error(QStringLiteral("%1: no page").arg(name));
    const report::Page &page = pages.pages.front();
    QImage picture((page.size * 100 / 25.4).toSize(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    report::PagePainter::paint(painter, page, picture.rect());
    painter.end();
    camera.save(picture, name);
}

void closeErrorDialog(QWidget *)
{
    dialogs::F_Erro->SpeedButton1Click();
}

} // namespace

void shotBaseForms(Camera &camera)
{
    forms::TF_Global_Form5 global;
    camera.take(&global, QStringLiteral("global_form5"));
    DemoSingle single;
    camera.take(&single, QStringLiteral("single_form5"));
    DemoConsult consult;
    camera.take(&consult, QStringLiteral("consult_form5"));
}

void shotErrorDialog(Camera &camera)
{
    const talvo::Error error(QStringLiteral("ORA-20999: Vencimento anterior à emissão"));
    camera.takeModal(
        QStringLiteral("error_dialog"), [&] { dialogs::F_Erro->Translate(nullptr, error); }, closeErrorDialog);
    // Its context menu, as a right click opens it: over the dialog, and alone.
    camera.takeModal(
        QString(), [&] { dialogs::F_Erro->Translate(nullptr, error); },
        [&camera](QWidget *dialog) {
            dialogs::F_Erro->PopupMenu1->popup(dialogs::F_Erro->mapToGlobal(QPoint(150, 60)));
            camera.takeWithPopup(dialog, dialogs::F_Erro->PopupMenu1, QStringLiteral("error_dialog_menu"));
            camera.take(dialogs::F_Erro->PopupMenu1, QStringLiteral("error_dialog_menu_items"));
            dialogs::F_Erro->PopupMenu1->hide();
            dialogs::F_Erro->SpeedButton1Click();
        });
}

void shotInconsistencies(Camera &camera)
{
    execSql(
        QStringLiteral("insert into talvo_fis.inconsistencia_contabil_pendente "
                       "(codigo_empresa, data, chave, especie, documento, descricao_erro) values "
                       "(1, timestamp '2026-03-01 00:00:00', 10452, 'DUPLICATA A PAGAR', 'DP 1520/1', "
                       "'Conta contábil de fornecedores sem saldo para a baixa.'), "
                       "(1, timestamp '2026-03-02 00:00:00', 10453, 'NFE', 'NF 12', 'Centro de custo não informado.'), "
                       "(2, timestamp '2026-03-15 00:00:00', 20877, 'CTE', 'CT 3', "
                       "'Histórico padrão inexistente para a operação; o lançamento contábil não pode ser gerado "
                       "sem o histórico, revise o cadastro da operação fiscal e repita a contabilização.')"));
    // The error dialog's accounting path shows the form modally.
    camera.takeModal(
        QStringLiteral("inconsistencies"),
        [] {
            dialogs::F_Erro->Translate(nullptr,
                                       talvo::Error(QStringLiteral("ORA-20100: CTB_ONLINE Lançamento recusado")));
        },
        [&camera](QWidget *modal) {
            auto *form = qobject_cast<dialogs::TF_ProcessarContabilizacaoInconsistencia *>(modal);
            if (!form)
                throw talvo::Error(QStringLiteral("the inconsistency form did not show"));
            // Its report in the preview, then the print dialog of the print button.
            forms::TF_Preview preview;
            form->Relatorio->setDeviceType(report::DeviceType::Screen);
            camera.takeModal(
                QStringLiteral("inconsistencies_report"), [&] { preview.Execute(*form->Relatorio); }, {},
                [&] { return preview.ppViewer1->pageCount() > 0; });
            takePage(camera, *form->Relatorio, QStringLiteral("inconsistencies_report_page"));
            camera.takeModal(QStringLiteral("print_dialog"), [form] { form->B_Imprime->runClick(); });
            form->close();
        });
}

namespace {

// Sets the modification time of `path`, a file or a folder, so that the
// picture does not change with the day it is taken.
void setModified(const QString &path, const QDateTime &time)
{
    const timespec stamp{time.toSecsSinceEpoch(), 0};
    const timespec times[2] = {stamp, stamp};
    if (utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        throw talvo::Error(QStringLiteral("cannot set the time of %1").arg(path));
}

} // namespace

void shotSaveDialog(Camera &camera)
{
    // The DIRF form's "Salvar em" dialog over a folder of earlier files, at
    // a path of the picture's folder (a temporary one would change the picture).
    QDir folder(QFileInfo(camera.path(QStringLiteral("save_dialog"))).dir().filePath(QStringLiteral("Declarações")));
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("Anteriores"));
    const struct {
        const char *name;
        int bytes;
        QDateTime modified;
    } files[] = {
        {"DIRF.txt", 48213, QDateTime(QDate(2026, 2, 27), QTime(16, 42))},
        {"DIRF_2024.txt", 1530000, QDateTime(QDate(2025, 2, 26), QTime(9, 15))},
    };
    for (const auto &file : files) {
        QFile written(folder.filePath(QString::fromUtf8(file.name)));
        if (!written.open(QIODevice::WriteOnly) || written.write(QByteArray(file.bytes, 'x')) != file.bytes)
            throw talvo::Error(QStringLiteral("cannot write %1").arg(written.fileName()));
        written.close();
        setModified(written.fileName(), file.modified);
    }
    setModified(folder.filePath(QStringLiteral("Anteriores")), QDateTime(QDate(2025, 3, 10), QTime(8, 0)));

    ui::SaveDialog dialog;
    dialog.setDefaultExt(QStringLiteral("TXT"));
    dialog.setFilter(QStringLiteral("Arquivo Texto (*.txt)|*.TXT|Todos (*.*)|*.*"));
    dialog.setInitialDir(folder.path());
    dialog.setFileName(QStringLiteral("DIRF.txt"));
    camera.takeModal(
        QStringLiteral("save_dialog"), [&] { dialog.Execute(); }, {},
        [] {
            const auto *list = QApplication::activeModalWidget()->findChild<QTreeView *>(QStringLiteral("treeView"));
            return list && list->model()->rowCount(list->rootIndex()) == 3;
        });
    folder.removeRecursively();
}

} // namespace screenshots
