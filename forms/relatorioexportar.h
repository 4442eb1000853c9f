#pragma once

#include <forms/consultform5.h>

#include <QPointer>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace db {
class Query;
}
namespace report {
class Report;
}
namespace ui {
class SaveDialog;
}

namespace forms {

class TF_Print_Form5;

/// The export dialog: the format ("Excel" or "PDF") and the target path;
/// "&Salvar" writes through a hidden TF_Print_Form5 and the dialog stays
/// open until the user leaves it.
class TF_RelatorioExportar : public TF_Consult_Form5
{
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget *parent = nullptr);
    ~TF_RelatorioExportar() override;

    QComboBox *cxComboFormaExportar;
    QLineEdit *caminho;
    QToolButton *b_arquivo;
    ui::SaveDialog *SaveDialog1;

    // Set by exportar_relatorio.
    db::Query *Q_Registro = nullptr;
    report::Report *ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    void FormShow() override;
    void B_LocalizaClick() override;
    void b_arquivoClick();

private:
    void FormCreate();
    void FormDestroy();
};

/// The dialog of the running export, and the hidden form that writes.
extern QPointer<TF_RelatorioExportar> F_RelatorioExportar;
extern QPointer<TF_Print_Form5> F_Print_Form5;

} // namespace forms
